#pragma once
// A picture of any size, held as a grid of 256 x 256 texel textures and
// stretched over the control or repeated at its own size. The picture is
// loaded only while the control is awake.
#include "gui/core/guiControl.h"
#include "xgl/textureManager.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiChunkedBitmapCtrl();
   ~GuiChunkedBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);
   static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   void setBitmap(const char* name);
   /// Draws the whole picture stretched into (origin, size); the last chunk
   /// column and row end exactly at the region's edge.
   void renderRegion(const Point2I& origin, const Point2I& size);

   const char* getBitmapName() const { return mBitmapName; }
   ChunkedTexture* getPicture() const { return mChunkedTexture.getObject(); }

protected:
   InternedString mBitmapName;
   bool mUseVariable = false;
   bool mTile = false;
   ChunkedTextureHandle mChunkedTexture;
};
