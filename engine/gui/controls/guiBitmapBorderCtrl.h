#pragma once
// A frame drawn around the children from eight pieces of the profile's
// bitmap array: four corners and four stretched edges.
#include "gui/core/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum
   {
      BorderTopLeft = 0,
      BorderTopRight = 1,
      BorderTop = 2,
      BorderLeft = 3,
      BorderRight = 4,
      BorderBottomLeft = 5,
      BorderBottom = 6,
      BorderBottomRight = 7,
      NumBitmaps = 8,
   };

   GuiBitmapBorderCtrl() = default;
   ~GuiBitmapBorderCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);

   /// Fails (and the control is deleted) when the profile's bitmap has fewer
   /// than eight pieces.
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

private:
   const RectI* mBitmapBounds = nullptr;
   TextureHandle mTextureHandle;
};
