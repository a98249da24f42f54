/*
 * Holds one amount, set by script or read from the bound variable before each frame, and both ways
 * pass through clampedProgress. Drawing turns it into a bar width and leaves the text and children
 * to the parent.
 */
#include "gui/game/guiProgressCtrl.h"

#include <algorithm>

#include "base/str.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiProgressCtrl);

namespace
{
// Null or empty text counts as 0, and "1.5" becomes 1.
F32 clampedProgress(const char* text)
{
   const F32 value = text && text[0] ? Str::toFloat(text) : 0.0f;
   // A NaN is no amount at all.
   if (!(value == value))
      return 0.0f;
   return std::clamp(value, 0.0f, 1.0f);
}
}

GuiProgressCtrl::GuiProgressCtrl() = default;
GuiProgressCtrl::~GuiProgressCtrl() = default;

const char* GuiProgressCtrl::getScriptValue()
{
   // The text lives in a member, so the returned pointer outlasts the call but the next call
   // overwrites it.
   Str::format(mValueText, sizeof(mValueText), "%g", double(mProgress));
   return mValueText;
}

void GuiProgressCtrl::setScriptValue(const char* value)
{
   mProgress = clampedProgress(value);
   setUpdate();
}

void GuiProgressCtrl::onPreRender()
{
   // The bound variable is the amount here, never the text.
   const char* value = getVariable();
   if (!value)
      return;
   const F32 progress = clampedProgress(value);
   // A redraw is asked for only when the amount has changed.
   if (progress != mProgress) {
      mProgress = progress;
      setUpdate();
   }
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // The width is cut to whole pixels: 0.5 of 75 fills 37.
   const S32 width = S32(mProgress * F32(mExtent.x));
   if (profile && width > 0)
      xglDrawRectFill(RectI(offset, Point2I(width, mExtent.y)), profile->mFillColor);
   if (profile && profile->mBorder)
      xglDrawRect(RectI(offset, mExtent), profile->mBorderColor);
   // The text over the bar, then the children.
   Parent::onRender(offset, updateRect);
}
