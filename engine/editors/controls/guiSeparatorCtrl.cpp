/*
 * Draws a two-pixel bevelled bar through the control, upright or level, and breaks a level one
 * around its caption. onRender chooses among the three layouts and sends each bar through
 * renderBar, which skips empty ones.
 */
#include "editors/controls/guiSeparatorCtrl.h"

#include "gui/core/guiProfileRender.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace
{
const EnumTable::Enums sSeparatorTypeEnums[] = {
   {GuiSeparatorCtrl::separatorTypeVertical, "Vertical"},
   {GuiSeparatorCtrl::separatorTypeHorizontal, "Horizontal"},
};
// The count must match the rows of the table above.
const EnumTable sSeparatorTypeTable(2, sSeparatorTypeEnums);
}

GuiSeparatorCtrl::GuiSeparatorCtrl()
{
   mText = StringTable->insert("", true);
   mExtent.set(12, 35);
}

void GuiSeparatorCtrl::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, Offset(mText, GuiSeparatorCtrl));
   addField("Type", TypeEnum, Offset(mSeparatorType, GuiSeparatorCtrl), 1, &sSeparatorTypeTable);
   addField("BorderMargin", TypeS32, Offset(mMargin, GuiSeparatorCtrl));
   addField("Invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
   addField("LeftMargin", TypeS32, Offset(mLeftMargin, GuiSeparatorCtrl));
}

void GuiSeparatorCtrl::renderBar(const RectI& bounds)
{
   // An empty bar draws nothing rather than a frame turned inside out.
   if (bounds.extent.x > 0 && bounds.extent.y > 0)
      renderBevelFrame(bounds, mProfile);
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GuiControlProfile* profile = mProfile;
   if (mInvisible || !profile)
      return;
   GFont* font = profile->getFont();
   // A caption needs a font and a type other than vertical; otherwise the type alone decides what
   // is drawn.
   if (mText && *mText && mSeparatorType != separatorTypeVertical && font) {
      S32 x = offset.x + mMargin;
      // Centres the bar on the text line: a font height of 16 gives (16 - 2) / 2 = 7.
      const S32 y = offset.y + (S32(font->getHeight()) - 2) / 2;
      if (mLeftMargin > 0) {
         renderBar(RectI(x, y, mLeftMargin, 2));
         x += mLeftMargin;
      }
      xglSetModulationColor(profile->fontColor().toColorF());
      // xglDrawText returns where the text ended, and the second bar starts there. If the caption
      // reaches the right edge, the remaining width is zero or less and renderBar draws nothing.
      x = S32(xglDrawText(font, Point2I(x, offset.y), mText, profile->mFontColors, 9, 0.0f));
      renderBar(RectI(x, y, offset.x + mExtent.x - x, 2));
   } else if (mSeparatorType == separatorTypeHorizontal)
      renderBar(RectI(offset.x + mMargin, offset.y + mExtent.y / 2, mExtent.x - 2 * mMargin, 2));
   else
      renderBar(RectI(offset.x + mExtent.x / 2, offset.y + mMargin, 2, mExtent.y - 2 * mMargin));
   renderChildControls(offset, updateRect);
}
