/*
 * Runs a panel with a caption bar above one content control. onWake measures the caption pieces
 * into mCaptionPieceSize, and resizing, mouse tests and drawing all work from that size.
 * resizeControl decides whether the caption needs shortening and keeps the result for onRender. A
 * press on the caption bar locks the mouse and, on a movable form, starts a move that the drags
 * carry out through resizeControl until the button is released; other presses are handed to the
 * child under them.
 */
#include "gui/forms/guiFormCtrl.h"

#include <algorithm>

#include "base/log.h"
#include "core/iTickable.h"
#include "sim/simBase.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileRender.h"
#include "gui/forms/guiCaptionBar.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiFormCtrl);

GuiFormCtrl::GuiFormCtrl()
{
   mCaption = StringTable->insert("[none]");
   mContentLibrary = StringTable->insert("");
   mContent = StringTable->insert("");
   mMinExtent = Point2I(10, 10);
   mActive = true;
   setCanSaveDynamicFields(true);
}

GuiFormCtrl::~GuiFormCtrl() = default;

void GuiFormCtrl::declareFields()
{
   // The form's own fields are listed before those of every control.
   addField("Caption", TypeString, Offset(mCaption, GuiFormCtrl));
   addField("ContentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
   addField("Content", TypeString, Offset(mContent, GuiFormCtrl));
   addField("Movable", TypeBool, Offset(mMovable, GuiFormCtrl));
   addField("HasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl));
   Parent::declareFields();
}

bool GuiFormCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The menu bar is made here alone, so turning HasMenu on after registration adds none. A
   // failure to make it does not stop the form from registering.
   if (mHasMenu && !mMenuBar) {
      // The menu bar belongs to the editors; a build without them has none.
      ConsoleObject* made = AbstractClassRep::create("GuiMenuBar");
      // Covers both a class that could not be created and one that is no control; deleting null
      // does nothing.
      GuiControl* menu = dynamic_cast<GuiControl*>(made);
      if (!menu) {
         delete made;
         return true;
      }
      // The fields are set before registerObject, so that registration already finds the profile
      // and class in place.
      menu->setFieldValue("profile", "GuiFormMenuBarProfile");
      menu->setFieldValue("horizSizing", "right");
      menu->setFieldValue("vertSizing", "bottom");
      menu->setFieldValue("extent", "16 16");
      menu->setFieldValue("minExtent", "16 16");
      menu->setFieldValue("position", "0 0");
      menu->setFieldValue("class", "FormMenuBarClass");
      if (!menu->registerObject()) {
         delete menu;
         return true;
      }
      if (ITickable* ticking = dynamic_cast<ITickable*>(menu))
         ticking->setProcessTicks(true);
      mMenuBar = menu;
      addObject(menu);
   }
   return true;
}

U32 GuiFormCtrl::contentCount() const
{
   // The menu bar is discounted only while it is a child of this form. With the menu and one panel
   // the size is 2 and the count 1.
   GuiControl* menu = mMenuBar;
   const U32 menus = menu && menu->getGroup() == this ? 1u : 0u;
   return size() > menus ? size() - menus : 0u;
}

void GuiFormCtrl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   // A control that is already a child passes, since adding it again does not raise the count. A
   // second content control goes to the form's parent instead; without a parent it is added
   // nowhere.
   if (child && child->getGroup() != this && contentCount() >= 1) {
      Con::warnf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      if (GuiControl* parent = getParentControl())
         parent->addObject(object);
      return;
   }
   // A form's plain content is not saved with it; nested forms are.
   if (child)
      child->setCanSave(dynamic_cast<GuiFormCtrl*>(child) != nullptr);
   Parent::addObject(object);
}

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // The bitmap array has to exist before pieceSize reads it.
   if (profile)
      profile->constructBitmapArray();
   mCaptionPieceSize = GuiCaptionBar::pieceSize(profile);
   return true;
}

void GuiFormCtrl::onSleep()
{
   Parent::onSleep();
}

void GuiFormCtrl::setCaption(const char* caption)
{
   mCaption = StringTable->insert(caption ? caption : "", true);
}

S32 GuiFormCtrl::getMenuID() const
{
   GuiControl* menu = mMenuBar;
   // 0 stands for a form without a menu bar.
   return menu ? S32(menu->getId()) : 0;
}

void GuiFormCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The parent class goes first, so that the width used below is the one the form really got.
   Parent::resizeControl(newPosition, newExtent);
   GuiControlProfile* profile = mProfile;
   // Without these there is nothing to measure against, and the onResize callback is not raised
   // either.
   if (!mAwake || !profile || profile->getBitmapArrayRects().empty())
      return;
   GFont* font = profile->getFont();
   // A form 200 wide with an end piece of 8 and a caption piece of 20 leaves 172. onRender gives
   // the text the same width, so the two sums must stay in step.
   const S32 room = mExtent.x - GuiCaptionBar::pieceWidth(profile, 4) - mCaptionPieceSize.x;
   const char* caption = mCaption ? mCaption : "";
   if (font && S32(font->measureText(caption)) > room) {
      mCaptionShortened = true;
      mShortCaption = GuiCaptionBar::shorten(font, caption, room);
   }
   else
      mCaptionShortened = false;
   // Dragging also comes through here, so script gets onResize for moves that leave the size
   // alone.
   callIfDefined("onResize");
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiFormCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mCaptionHover = local.y < mCaptionPieceSize.y;
}

void GuiFormCtrl::onMouseEnter(const GuiEvent& event)
{
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mCaptionHover = local.y < mCaptionPieceSize.y;
}

void GuiFormCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   mCaptionHover = false;
}

void GuiFormCtrl::onMouseDown(const GuiEvent& event)
{
   // The forwarded press may delete this form; the guard lets isRemoved() be asked after it.
   Sim::DeleteGuard guard;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (local.y < mCaptionPieceSize.y) {
      mouseLock();
      // The mouse is locked for a fixed form too, but only a movable one starts to move.
      mMovingForm = mMovable;
      setUpdate();
   }
   // Recorded for any press; onMouseDragged works from these two values.
   mBoundsAtPress = RectI(mPosition, mExtent);
   mPressPoint = event.mousePoint;
   if (mMovingForm)
      return;
   // Elsewhere the press goes to the control under it, once: a child that
   // hands its presses up to its parent would bring it straight back here.
   if (mForwardingPress)
      return;
   GuiControl* hit = findHitControl(local);
   if (hit && hit != this) {
      // The flag is up just for the length of the call, and is left alone if the form was removed
      // meanwhile.
      mForwardingPress = true;
      hit->onMouseDown(event);
      if (!isRemoved())
         mForwardingPress = false;
   }
}

void GuiFormCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   GuiControl* parent = getParentControl();
   if (!root || !parent || !mMovingForm)
      return;
   // Measured from where the press began, not from the last drag, so clamping at an edge does not
   // build up an error. A form at (10, 10) pressed at (100, 50) and dragged to (130, 45) goes to
   // (40, 5).
   Point2I position = mBoundsAtPress.point + (event.mousePoint - mPressPoint);
   const Point2I room = parent->getExtent() - mExtent;
   // The upper limit first: a form larger than its parent rests at 0.
   position.x = std::max(0, std::min(position.x, room.x));
   position.y = std::max(0, std::min(position.y, room.y));
   // Marks the area the form is about to leave, so it has to come before the move.
   root->addUpdateRegion(localToGlobalCoord(Point2I(0, 0)), mExtent);
   resizeControl(position, mExtent);
}

void GuiFormCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   mouseUnlock();
   setUpdate();
   mMovingForm = false;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   const S32 captionHeight = mCaptionPieceSize.y;
   const RectI content(offset.x, offset.y + captionHeight, mExtent.x, mExtent.y - captionHeight);
   if (profile) {
      if (profile->mOpaque)
         xglDrawRectFill(content, profile->mFillColor);
      if (profile->mBorder)
         renderProfileBorder(content, profile);
   }
   // Nothing but (at most) the menu bar: the form says it is empty.
   if (contentCount() == 0 && profile && profile->getFont()) {
      xglSetModulationColor(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      renderJustifiedText(content.point, content.extent, "[none]");
   }
   if (profile && profile->getBitmapArrayRects().size() >= 5) {
      xglResetModulationColor();
      // With a menu the bar starts after the first caption piece, leaving that corner to the menu
      // bar; otherwise it starts just inside the border.
      const S32 x = mAddSaturate(offset.x, mHasMenu ? mCaptionPieceSize.x : profile->mBorderThickness + 1);
      GuiCaptionBar::render(profile, x, offset.y, mAddSaturate(offset.x, mExtent.x), captionHeight);
      const char* text = mCaptionShortened ? mShortCaption.c_str() : (mCaption ? mCaption : "");
      const ColorI color = mCaptionHover ? profile->fontColorHL() : profile->fontColor();
      xglSetModulationColor(color.toColorF());
      renderJustifiedText(offset + Point2I(mCaptionPieceSize.x, 0),
                          Point2I(mExtent.x - GuiCaptionBar::pieceWidth(profile, 4) - mCaptionPieceSize.x, captionHeight),
                          text);
   }
   xglResetModulationColor();
   // Children are drawn last, over the bar and background, and with the text colour reset so that
   // it does not tint them.
   renderChildControls(offset, updateRect);
}
