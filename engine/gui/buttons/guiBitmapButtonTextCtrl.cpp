/*
 * Draws the picture of the current state, then the caption, then the children on top.
 */
#include "gui/buttons/guiBitmapButtonTextCtrl.h"

#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

GuiBitmapButtonTextCtrl::GuiBitmapButtonTextCtrl() = default;
GuiBitmapButtonTextCtrl::~GuiBitmapButtonTextCtrl() = default;

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const TextureHandle& picture = pictureFor(currentState());
   GuiControlProfile* profile = mProfile;
   // With a picture but no profile, the parent draws the picture without a caption.
   if (!picture || !profile) {
      Parent::onRender(offset, updateRect);
      return;
   }
   xglResetModulationColor();
   xglDrawBitmapStretched(xglTextureOf(picture), RectI(offset, mExtent));
   Point2I textAt = offset + profile->mTextOffset;
   // Only a press shifts the caption; a button that is merely on keeps it in place.
   if (mDepressed)
      textAt += Point2I(1, 1);
   xglSetModulationColor(profile->fontColor().toColorF());
   renderJustifiedText(textAt, mExtent, mButtonText);
   renderChildControls(offset, updateRect);
}
