/*
 * Draws the plain button from its profile: first the skin or border, then the caption, then the
 * children. onWake decides between skin and border, so a change to the profile's bitmap shows up
 * only at the next wake.
 */
#include "gui/buttons/guiButtonCtrl.h"

#include "gui/core/guiProfileRender.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiButtonCtrl);

GuiButtonCtrl::GuiButtonCtrl()
{
   mExtent.set(140, 30);
   mButtonText = StringTable->insert("", true);
}

GuiButtonCtrl::~GuiButtonCtrl() = default;

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mUseBitmapSkin = false;
   // Four states of nine pieces each make 36; with fewer the border drawing is used.
   if (GuiControlProfile* profile = mProfile)
      mUseBitmapSkin = profile->constructBitmapArray() >= 36;
   return true;
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const ColorI textColor =
      !mActive ? profile->fontColorNA() : (mMouseOver ? profile->fontColorHL() : profile->fontColor());
   const RectI bounds(offset, mExtent);
   const bool down = mDepressed || mStateOn;
   if (mUseBitmapSkin) {
      // Hover is tested first, so the pressed frame 2 shows only while the pointer is elsewhere,
      // as on a toggle left on.
      const S32 state = mMouseOver ? 3 : (down ? 2 : (mActive ? 1 : 4));
      renderBitmapArrayFrame(bounds, state, profile);
   } else if (profile->mBorder != 0) {
      if (down)
         renderFilledBorder(bounds, profile->mBorderColorHL, profile->mFillColorHL);
      else
         renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
   }
   Point2I textAt = offset;
   if (mDepressed)
      textAt += Point2I(1, 1);
   xglSetModulationColor(textColor.toColorF());
   renderJustifiedText(textAt, mExtent, mButtonText);
   renderChildControls(offset, updateRect);
}
