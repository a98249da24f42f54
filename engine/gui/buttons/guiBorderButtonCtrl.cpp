/*
 * Draws nested one-pixel-apart frames from the button flags, and only the children when inactive
 * or without a profile.
 */
#include "gui/buttons/guiBorderButtonCtrl.h"

#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

GuiBorderButtonCtrl::GuiBorderButtonCtrl() = default;
GuiBorderButtonCtrl::~GuiBorderButtonCtrl() = default;

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (mActive && profile) {
      const ColorI color = profile->fontColorHL();
      // On a 20 by 20 button the hover frame is 16 by 16, inside the pressed frames of 20 and 18,
      // so both can show together.
      if (mMouseOver)
         xglDrawRect(RectI(offset + Point2I(2, 2), mExtent - Point2I(4, 4)), color);
      if (mStateOn || mDepressed) {
         xglDrawRect(RectI(offset, mExtent), color);
         xglDrawRect(RectI(offset + Point2I(1, 1), mExtent - Point2I(2, 2)), color);
      }
   }
   renderChildControls(offset, updateRect);
}
