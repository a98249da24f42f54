#pragma once
// A named cursor image with a hot spot, drawn by the canvas where the mouse
// points. The image loads on its first drawing.
#include "math/mPoint2.h"
#include "sim/simObject.h"
#include "xgl/textureManager.h"

class GuiCursor : public SimObject
{
   typedef SimObject Parent;

public:
   GuiCursor() = default;
   ~GuiCursor() override;
   DECLARE_CONOBJECT(GuiCursor);
   static void declareFields();

   bool onAdd() override;

   /// Draws the image unscaled with its top-left corner at `point` minus the
   /// render offset scaled by the image size. Nothing when the image cannot
   /// be loaded.
   void render(const Point2I& point);

   const Point2I& getHotSpot() const { return mHotSpot; }
   /// 1 x 1 until the image is loaded, then its size.
   const Point2I& getExtent() const { return mExtent; }

   Point2I mHotSpot = Point2I(0, 0);
   Point2F mRenderOffset = Point2F(0.0f, 0.0f);
   InternedString mBitmapName = nullptr;

private:
   Point2I mExtent = Point2I(1, 1);
   TextureHandle mTextureHandle;
};
