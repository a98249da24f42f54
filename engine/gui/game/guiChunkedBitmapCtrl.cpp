/*
 * Loads a picture on waking, from the bitmap field or the bound variable, and lets go of it on
 * sleeping. Drawing either stretches it once over the control or repeats it at its own size, and
 * both ways go through renderRegion, which places the chunks one by one. Changing the name while
 * awake runs a sleep and a wake to swap the picture.
 */
#include "gui/game/guiChunkedBitmapCtrl.h"

#include <algorithm>

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl()
{
   mBitmapName = StringTable->insert("", false);
}

GuiChunkedBitmapCtrl::~GuiChunkedBitmapCtrl()
{
   mChunkedTexture = ChunkedTextureHandle();
}

void GuiChunkedBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl));
   addField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl));
   addField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl));
   endGroup("Misc");
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   const bool awake = mAwake;
   // Asleep, only the name is stored and the next wake loads it. With useVariable set, the wake
   // reads the variable and not this name.
   if (awake)
      onSleep();
   mBitmapName = fieldText(name ? name : "");
   if (awake)
      onWake();
   setUpdate();
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   const char* name = mUseVariable ? getVariable() : mBitmapName;
   // An empty name leaves an empty handle, and the wake still succeeds.
   mChunkedTexture = (name && name[0]) ? ChunkedTextureHandle(ChunkedTexture::load(name)) : ChunkedTextureHandle();
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   mChunkedTexture = ChunkedTextureHandle();
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::renderRegion(const Point2I& origin, const Point2I& size)
{
   ChunkedTexture* picture = mChunkedTexture.getObject();
   // Zero sizes are turned away before the divisions below.
   if (!picture || !picture->chunksAcross || !picture->chunksDown || !picture->width || !picture->height)
      return;
   const F32 sx = F32(size.x) / F32(picture->width);
   const F32 sy = F32(size.y) / F32(picture->height);
   const F32 chunk = F32(ChunkedTexture::ChunkSize);
   xglResetModulationColor();
   for (U32 i = 0; i < picture->chunksAcross; i++)
      for (U32 j = 0; j < picture->chunksDown; j++) {
         TextureHandle texture = mChunkedTexture.getChunkTexture(i, j);
         const XglTexture piece = xglTextureOf(texture);
         // Both edges of a chunk are rounded from the region's origin, so neighbours meet without
         // gaps. A picture 300 wide stretched to 600 from 0 has a scale of 2: the first chunk
         // covers 0 to 512 and the last takes the remaining 88.
         const S32 x0 = S32(F32(origin.x) + sx * chunk * F32(i));
         const S32 y0 = S32(F32(origin.y) + sy * chunk * F32(j));
         const S32 w = i + 1 == picture->chunksAcross
                          ? origin.x + size.x - x0
                          : S32(F32(origin.x) + sx * (chunk * F32(i) + F32(piece.bitmapWidth))) - x0;
         const S32 h = j + 1 == picture->chunksDown
                          ? origin.y + size.y - y0
                          : S32(F32(origin.y) + sy * (chunk * F32(j) + F32(piece.bitmapHeight))) - y0;
         xglDrawBitmapStretched(piece, RectI(x0, y0, w, h));
      }
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   ChunkedTexture* picture = mChunkedTexture.getObject();
   if (!picture) {
      Parent::onRender(offset, updateRect);
      return;
   }
   if (!mTile)
      renderRegion(offset, mExtent);
   else {
      const S64 w = S64(picture->width), h = S64(picture->height);
      // A picture without size would never step forward. Only the tiles
      // inside the area being drawn are drawn: a script's extent may be far
      // larger than a screen.
      if (w > 0 && h > 0) {
         // Dividing and multiplying rounds down to a tile start. With an offset of 100, an update
         // starting at 700 and tiles 256 wide, 600 becomes 512; an update 300 wide ends at 900, so
         // tiles are drawn at 512 and 768.
         const S64 firstX = std::max<S64>(0, (S64(updateRect.point.x) - offset.x) / w * w);
         const S64 firstY = std::max<S64>(0, (S64(updateRect.point.y) - offset.y) / h * h);
         const S64 endX = std::min<S64>(mExtent.x, S64(updateRect.point.x) + updateRect.extent.x - offset.x);
         const S64 endY = std::min<S64>(mExtent.y, S64(updateRect.point.y) + updateRect.extent.y - offset.y);
         for (S64 y = firstY; y < endY; y += h)
            for (S64 x = firstX; x < endX; x += w)
               renderRegion(Point2I(mClampToS32(offset.x + x), mClampToS32(offset.y + y)), Point2I(S32(w), S32(h)));
      }
   }
   renderChildControls(offset, updateRect);
}
