/*
 * Shows a scene object as a picture on a radio button's face, draws a caption over it and passes
 * mouse events on to script. A name set by script or through a field ends up in setSceneObject,
 * which resolves it to the pointer that drawing uses. onRender paints the face, lets
 * renderSceneObject map the object's world box onto the area inside the margin, then draws the
 * caption and the children. onWake decides whether frames come from the profile's bitmaps or from
 * flat fills.
 */
#include "editors/controls/guiPLXObjectCtrl.h"

#include "base/str.h"
#include "gui/core/guiProfileRender.h"
#include "platform/platformGL.h"
#include "plx/core/plxSceneObject.h"
#include "script/console.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(guiPLXObjectCtrl);

guiPLXObjectCtrl::guiPLXObjectCtrl()
   : mSceneObjectName(StringTable->insert("", true)), mCaption(StringTable->insert("", true))
{
   mButtonType = ButtonTypeRadio;
   mStateOn = false;
}

guiPLXObjectCtrl::~guiPLXObjectCtrl() = default;

void guiPLXObjectCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addField("renderMargin", TypeS32, Offset(mRenderMargin, guiPLXObjectCtrl));
   // The field system writes the name straight into the member, so the object pointer is brought
   // up to date afterwards by onFieldModified and afterFieldsApplied.
   addField("sceneObject", TypeString, Offset(mSceneObjectName, guiPLXObjectCtrl));
   endGroup("Misc");
}

void guiPLXObjectCtrl::setSceneObject(const char* name)
{
   // Dropped first, so a name that finds nothing, or an object of another class, leaves no earlier
   // object on show.
   mObject = nullptr;
   mSceneObjectName = StringTable->insert(name ? name : "", true);
   if (mSceneObjectName[0]) {
      SimObject* found = Sim::findObject(mSceneObjectName);
      if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(found))
         mObject = sceneObject;
   }
   setUpdate();
}

plxSceneObject* guiPLXObjectCtrl::getSceneObject() const
{
   return mObject;
}

void guiPLXObjectCtrl::setCaption(const char* caption)
{
   mCaption = StringTable->insert(caption ? caption : "", true);
}

void guiPLXObjectCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   // Looks the name up again once the parent is done: an object that was missing when the name was
   // set may exist by now.
   setSceneObject(mSceneObjectName);
}

void guiPLXObjectCtrl::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   // The object model sets declared fields one by one and reports each here;
   // a name given in a GUI file or assigned later takes effect at once.
   if (fieldName && Str::compareNoCase(fieldName, "sceneObject") == 0)
      setSceneObject(mSceneObjectName);
}

bool guiPLXObjectCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // Fewer than 36 bitmaps in the array, or no profile at all, selects flat fills in onRender and
   // renderSceneObject.
   mUseBitmapArray = profile && profile->constructBitmapArray() >= 36;
   setActiveState(true);
   return true;
}

void guiPLXObjectCtrl::onSleep()
{
   Parent::onSleep();
}

// ==========================================================================
// Mouse
// ==========================================================================
void guiPLXObjectCtrl::onMouseUp(const GuiEvent& event)
{
   // Even click counts make a double click: 2 and 4 call the script, 1 and 3 do not. The test
   // comes before the parent's handler, which may change mDepressed.
   if (mDepressed && event.mouseClickCount % 2 == 0)
      Con::executefObject(this, 1, "onDoubleClick");
   Parent::onMouseUp(event);
}

void guiPLXObjectCtrl::onMouseDragged(const GuiEvent&)
{
   // The drag goes to script alone, while the other mouse handlers here also call the parent's.
   Con::executefObject(this, 1, "onMouseDragged");
}

void guiPLXObjectCtrl::onMouseEnter(const GuiEvent& event)
{
   Con::executefObject(this, 1, "onMouseEnter");
   Parent::onMouseEnter(event);
}

void guiPLXObjectCtrl::onMouseLeave(const GuiEvent& event)
{
   Con::executefObject(this, 1, "onMouseLeave");
   Parent::onMouseLeave(event);
}

// ==========================================================================
// Drawing
// ==========================================================================
bool guiPLXObjectCtrl::fitToAspect(RectI& picture, F32 width, F32 height)
{
   // An object of no size has no aspect to keep (and would divide by zero).
   if (!(width > 0.0f) || !(height > 0.0f) || picture.extent.x <= 0 || picture.extent.y <= 0)
      return false;
   // In a square box of 100 by 100, an object of size 4 by 2 keeps the full width and gets the
   // height 2 / 4 * 100 = 50; the top moves down by 50 - 25 = 25, which centres it.
   if (width > height) {
      const S32 oldHeight = picture.extent.y;
      picture.extent.y = S32(height / width * F32(oldHeight));
      picture.point.y = picture.point.y + oldHeight / 2 - picture.extent.y / 2;
   } else {
      const S32 oldWidth = picture.extent.x;
      picture.extent.x = S32(width / height * F32(oldWidth));
      picture.point.x = picture.point.x + oldWidth / 2 - picture.extent.x / 2;
   }
   // Truncation can leave nothing of a thin object: size 300 by 1 in a box 100 high gives a height
   // of 0.
   return picture.extent.x > 0 && picture.extent.y > 0;
}

void guiPLXObjectCtrl::renderSceneObject(plxSceneObject* object, Point2I offset, const RectI& updateRect,
                                         bool opaque)
{
   GuiControlProfile* profile = mProfile;
   RectI picture(updateRect.point + Point2I(mRenderMargin, mRenderMargin),
                 updateRect.extent - Point2I(2 * mRenderMargin, 2 * mRenderMargin));
   const RectI content(offset + Point2I(mRenderMargin, mRenderMargin),
                       mExtent - Point2I(2 * mRenderMargin, 2 * mRenderMargin));
   // A face no wider than its margins has no room for the picture.
   if (content.extent.x <= 0 || content.extent.y <= 0 || picture.extent.x <= 0 || picture.extent.y <= 0)
      return;
   // The backing is painted before fitToAspect shrinks the picture, so the strips beside the
   // object are covered too.
   if (opaque) {
      if (mUseBitmapArray)
         renderBitmapArrayFrame(picture, 4, profile);
      else
         xglDrawRectFill(picture, profile->mFillColorNA);
   }

   const plxVector* corners = object->getWorldCorners();
   // World units per pixel over the whole face. With content at x 10, 100 wide, and corners at 0
   // and 50, sx is 0.5; a picture from x 30 to 90 then shows the world from 20 * 0.5 = 10 to -20 *
   // 0.5 + 50 = 40.
   const F32 sx = (corners[1].x - corners[0].x) / F32(content.extent.x);
   const F32 sy = (corners[2].y - corners[0].y) / F32(content.extent.y);
   F32 left = F32(picture.point.x - content.point.x) * sx + corners[0].x;
   F32 right = F32(picture.point.x + picture.extent.x - (content.point.x + content.extent.x)) * sx + corners[1].x;
   F32 top = F32(picture.point.y - content.point.y) * sy + corners[0].y;
   F32 bottom = F32(picture.point.y + picture.extent.y - (content.point.y + content.extent.y)) * sy + corners[2].y;

   // Fitted only now, because the world range above is worked out from the picture's place before
   // it shrinks.
   const plxVector& size = object->getSize();
   if (!fitToAspect(picture, size.x, size.y))
      return;
   if (left > right)
      std::swap(left, right);
   if (top > bottom)
      std::swap(top, bottom);
   // The negated comparison refuses NaN along with an empty range, which glOrtho does not accept.
   if (!(right > left) || !(bottom > top))
      return;

   // Both matrices and the viewport are saved, since the rest of the GUI goes on drawing with
   // them. After the swaps `bottom` is the larger y, so world y grows down the face.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glOrtho(left, right, bottom, top, 0.0, 32.0);
   const RectI savedViewport = xglGetViewport();
   xglSetViewport(picture);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);

   const RectF view(-left, -top, right - left, bottom - top);
   object->renderObject(view, view);

   // State is put back with the modelview matrix current at the end. The depth test goes off as
   // well, so the GUI drawing that follows is not depth tested.
   glDisable(GL_DEPTH_TEST);
   glDisable(GL_ALPHA_TEST);
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   xglSetViewport(savedViewport);
}

void guiPLXObjectCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const bool opaque = profile->mOpaque;
   if (opaque) {
      // Pressed or on wins over hover. The flat fill has only two colours, so states 2 and 3 look
      // the same there.
      const S32 state = (mDepressed || mStateOn) ? 3 : (mMouseOver ? 2 : 1);
      const RectI face(offset, mExtent);
      if (mUseBitmapArray)
         renderBitmapArrayFrame(face, state, profile);
      else
         xglDrawRectFill(face, state == 1 ? profile->mFillColor : profile->mFillColorHL);
   }

   // Without an object the stored name is dropped too, for instance after the object has been
   // deleted.
   if (plxSceneObject* object = mObject)
      renderSceneObject(object, offset, updateRect, opaque);
   else
      mSceneObjectName = StringTable->insert("", true);

   // The caption starts an eighth of the height down, 8 pixels for a height of 64. The black pass
   // comes first so that the coloured one lies over it.
   const S32 down = mExtent.y / 8;
   xglSetModulationColor(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
   renderJustifiedText(Point2I(offset.x + 1, offset.y + down + 1), mExtent - Point2I(2, 2), mCaption);
   xglSetModulationColor(profile->fontColor().toColorF());
   renderJustifiedText(Point2I(offset.x + 2, offset.y + down + 2), mExtent - Point2I(4, 4), mCaption);

   renderChildControls(offset, updateRect);
}
