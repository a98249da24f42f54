/*
 * Shows one content control under a caption that can fold it away. Folding shrinks the pane to the
 * caption height and hides the content, while mSavedExtent keeps the size to return to. A press on
 * the caption arms mCaptionPressed, and a release there while it is armed toggles the state
 * through setCollapsed. onWake settles the caption text and measures mCaptionPieceSize, which
 * layout, hit tests and drawing rely on.
 */
#include "gui/forms/guiPaneControl.h"

#include <algorithm>

#include "gui/forms/guiCaptionBar.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
{
   mCaption = StringTable->insert("A Pane");
   mCaptionID = StringTable->insert("");
   mMinExtent = Point2I(10, 10);
   mActive = true;
}

GuiPaneControl::~GuiPaneControl() = default;

void GuiPaneControl::declareFields()
{
   Parent::declareFields();
   addField("caption", TypeString, Offset(mCaption, GuiPaneControl));
   addField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl));
   addField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl));
   addField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl));
}

void GuiPaneControl::setCaptionID(const char* name)
{
   if (!name || !*name)
      return;
   // The name is that of a console variable holding a string number; -1 marks a variable that is
   // not set, and the caption then stays as it is.
   const S32 id = Con::getIntVariable(name, -1);
   if (id == -1)
      return;
   // The name is kept rather than the number, so that onWake can look both up again.
   mCaptionID = fieldText(name);
   setCaptionID(id);
}

void GuiPaneControl::setCaptionID(S32 id)
{
   // An id without text leaves the current caption in place.
   if (const char* text = getLangString(id))
      mCaption = StringTable->insert(text, true);
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Looked up at each wake, so a caption ID that resolves replaces a caption set by hand.
   if (mCaptionID && *mCaptionID)
      setCaptionID(mCaptionID);
   GuiControlProfile* profile = mProfile;
   if (profile)
      profile->constructBitmapArray();
   mCaptionPieceSize = GuiCaptionBar::pieceSize(profile);
   return true;
}

void GuiPaneControl::onSleep()
{
   Parent::onSleep();
}

void GuiPaneControl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // Called before and after the change, so that both the old and the new area are redrawn.
   setUpdate();
   mPosition = newPosition;
   mExtent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
   // Only the width is carried over: a folded pane's height is just its caption, and the full
   // height must survive for unfolding.
   mSavedExtent.x = mExtent.x;
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
   setUpdate();
   // Only the first child is laid out, below the caption. A folded pane leaves it alone, so its
   // content keeps its size.
   if (size() && !mCollapsed)
      if (GuiControl* content = childAt(0))
         content->resizeControl(Point2I(0, mCaptionPieceSize.y),
                                Point2I(newExtent.x, newExtent.y - mCaptionPieceSize.y));
}

void GuiPaneControl::setCollapsed(bool collapse)
{
   if (!size() || !mCollapsable || collapse == mCollapsed)
      return;
   GuiControl* content = childAt(0);
   if (!collapse) {
      // Cleared before the resize, which would otherwise skip the content.
      mCollapsed = false;
      resizeControl(mPosition, mSavedExtent);
      content->setVisibility(true);
   }
   else {
      // Saved before shrinking. A pane of 200 by 300 with a caption of 20 becomes 200 by 20;
      // widened to 250 while folded, it unfolds to 250 by 300.
      mSavedExtent = mExtent;
      // Set before the resize, or the content would be squeezed to a height of 0.
      mCollapsed = true;
      resizeControl(mPosition, Point2I(mExtent.x, mCaptionPieceSize.y));
      content->setVisibility(false);
   }
}

// ==========================================================================
// Mouse
// ==========================================================================
bool GuiPaneControl::inCaption(const Point2I& canvasPoint) const
{
   const Point2I local = globalToLocalCoord(canvasPoint);
   // The far edges are exclusive: on a caption 20 high, y 19 is inside and 20 is not.
   return local.x >= 0 && local.x < mExtent.x && local.y >= 0 && local.y < mCaptionPieceSize.y;
}

void GuiPaneControl::onMouseDown(const GuiEvent& event)
{
   if (!mCollapsable || !inCaption(event.mousePoint))
      return;
   mouseLock();
   mCaptionPressed = true;
   setUpdate();
}

void GuiPaneControl::onMouseMove(const GuiEvent& event)
{
   if (!mCollapsable)
      return;
   mCaptionHover = inCaption(event.mousePoint);
   // While the mouse is locked, moving off the caption disarms the press and moving back arms it
   // again.
   if (isMouseLocked())
      mCaptionPressed = mCaptionHover;
}

void GuiPaneControl::onMouseEnter(const GuiEvent&)
{
   if (!mCollapsable)
      return;
   mCaptionHover = true;
   if (isMouseLocked())
      mCaptionPressed = true;
}

void GuiPaneControl::onMouseLeave(const GuiEvent&)
{
   if (!mCollapsable)
      return;
   mCaptionHover = false;
   if (isMouseLocked())
      mCaptionPressed = false;
}

void GuiPaneControl::onMouseUp(const GuiEvent& event)
{
   if (!mCollapsable || !mActive)
      return;
   mouseUnlock();
   setUpdate();
   // Both tests are needed: a release on the caption without an armed press does not toggle the
   // pane.
   if (inCaption(event.mousePoint) && mCaptionPressed)
      setCollapsed(!mCollapsed);
   mCaptionPressed = false;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // Counted as 0 without a profile, which keeps the drawing below from reaching for one.
   const size_t pieces = profile ? size_t(profile->getBitmapArrayRects().size()) : 0;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (profile && pieces >= 2 && mCollapsable) {
      const XglTexture texture = xglTextureOf(profile->getTexture());
      xglResetModulationColor();
      // Piece 0 marks a folded pane, piece 1 an open one.
      xglDrawBitmapRegion(texture, offset, profile->getBitmapArrayRects()[mCollapsed ? 0 : 1]);
   }
   const char* caption = mCaption ? mCaption : "";
   const Point2I textAt = offset + Point2I(mCaptionPieceSize.x, 0);
   S32 barStart = textAt.x;
   // A font implies a profile, so the profile can be used freely once the font is checked.
   auto drawCaption = [&]() {
      if (!font)
         return;
      const ColorI color = mCaptionHover ? profile->fontColorHL() : profile->fontColor();
      xglSetModulationColor(color.toColorF());
      xglDrawText(font, textAt, caption, profile->mFontColors);
   };
   // Decides order and start of the bar. Beside the text, the caption comes first and the bar
   // follows it: a piece of 20 and text of 60 start it at 80. Behind the text, the bar starts at
   // 20 and the caption is drawn over it.
   if (!mBarBehindText) {
      drawCaption();
      if (font)
         barStart = mAddSaturate(barStart, S32(font->measureText(caption)));
   }
   if (pieces >= 5)
      GuiCaptionBar::render(profile, barStart, offset.y, mAddSaturate(offset.x, mExtent.x), mCaptionPieceSize.y);
   if (mBarBehindText)
      drawCaption();
   xglResetModulationColor();
   if (!mCollapsed)
      renderChildControls(offset, updateRect);
}
