// GIF through giflib: the first image of the file, placed on its logical
// screen.
#include <gif_lib.h>

#include <cstring>

#include "core/stream.h"
#include "xgl/gBitmap.h"

namespace
{
int gifRead(GifFileType* gif, GifByteType* buffer, int length)
{
   if (length <= 0)
      return 0;
   return int(GBitmap::readAvailable(*static_cast<Stream*>(gif->UserData), U32(length), buffer));
}

/// Interlaced images store every 8th row from 0, every 8th from 4, every
/// 4th from 2, then every 2nd from 1: the image row of file row i.
U32 interlacedRow(U32 i, U32 height)
{
   static const U32 start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
   for (U32 pass = 0; pass < 4; pass++) {
      const U32 rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
      if (i < rows)
         return start[pass] + i * step[pass];
      i -= rows;
   }
   return 0;
}

bool damaged(int error)
{
   const char* why = GifErrorString(error);
   return GBitmap::refuse("damaged GIF: %s", why ? why : "unknown error");
}

bool decodeGif(GBitmap& bitmap, GifFileType* gif)
{
   // The transparent colour is the one the graphic control block before
   // the image names; the screen's background colour is only a colour.
   S32 transparentIndex = -1;
   GifRecordType type;
   do {
      if (DGifGetRecordType(gif, &type) == GIF_ERROR)
         return damaged(gif->Error);
      if (type == TERMINATE_RECORD_TYPE)
         return GBitmap::refuse("GIF without an image");
      if (type == EXTENSION_RECORD_TYPE) {
         int code;
         GifByteType* block = nullptr;
         if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return damaged(gif->Error);
         GraphicsControlBlock control;
         if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparentIndex = control.TransparentColor;
         while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
               return damaged(gif->Error);
      }
   } while (type != IMAGE_DESC_RECORD_TYPE);
   if (DGifGetImageDesc(gif) == GIF_ERROR)
      return damaged(gif->Error);

   const U32 screenW = U32(gif->SWidth), screenH = U32(gif->SHeight);
   const GifImageDesc& desc = gif->Image;
   const U32 imageW = desc.Width > 0 ? U32(desc.Width) : screenW;
   const U32 imageH = desc.Height > 0 ? U32(desc.Height) : screenH;
   const U32 left = U32(desc.Left), top = U32(desc.Top);
   // Tools that save a transparent picture store only its opaque part and
   // place it on the screen; the screen around an image is clear, as other
   // readers show it, whatever its background colour says.
   const bool covers = left == 0 && top == 0 && imageW >= screenW && imageH >= screenH;
   const bool transparent = transparentIndex >= 0;
   const GBitmap::BitmapFormat format = transparent || !covers ? GBitmap::RGBA : GBitmap::RGB;
   if (!GBitmap::isReadableSize(screenW, screenH, GBitmap::bytesPerPixelOf(format)))
      return GBitmap::refuseSize("GIF", screenW, screenH, GBitmap::bytesPerPixelOf(format));
   if (!GBitmap::isReadableSize(imageW, imageH, 1))
      return GBitmap::refuseSize("GIF image", imageW, imageH, 1);
   const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
   if (!map || !map->Colors || map->ColorCount <= 0)
      return GBitmap::refuse("GIF without a colour map");

   U8* indices = new U8[U64(imageW) * imageH];
   bool ok = true;
   for (U32 y = 0; ok && y < imageH; y++)
      ok = DGifGetLine(gif, indices + U64(y) * imageW, int(imageW)) != GIF_ERROR;
   if (!ok) {
      delete[] indices;
      return damaged(gif->Error);
   }

   bitmap.allocateBitmap(screenW, screenH, false, format);
   if (!covers)
      std::memset(bitmap.getBits(), 0, bitmap.byteSize);
   const U32 bpp = bitmap.getBytesPerPixel();
   // The image is clipped to the screen; indices beyond the colour map read
   // as black rather than past its end.
   for (U32 i = 0; i < imageH; i++) {
      const U32 y = top + (desc.Interlace ? interlacedRow(i, imageH) : i);
      if (y >= screenH)
         continue;
      const U8* src = indices + U64(i) * imageW;
      for (U32 x = 0; x < imageW && left + x < screenW; x++) {
         U8* dst = bitmap.getAddress(S32(left + x), S32(y));
         const U32 index = src[x];
         GifColorType c = {0, 0, 0};
         if (index < U32(map->ColorCount))
            c = map->Colors[index];
         if (transparent && index == U32(transparentIndex)) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
            continue;
         }
         dst[0] = c.Red;
         dst[1] = c.Green;
         dst[2] = c.Blue;
         if (bpp == 4)
            dst[3] = 255;
      }
   }
   delete[] indices;
   return true;
}
}

bool GBitmap::readGIF(Stream& stream)
{
   int error = 0;
   GifFileType* gif = DGifOpen(&stream, gifRead, &error);
   if (!gif)
      return damaged(error);
   const bool ok = decodeGif(*this, gif);
   DGifCloseFile(gif, &error);
   if (!ok)
      deleteImage();
   return ok;
}
