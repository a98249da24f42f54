// Uncompressed BMP files of 8 or 24 bits (Windows or OS/2 headers), and the
// engine's ".bm8" form of a palettized bitmap with its mip levels.
#include <cstring>

#include "core/stream.h"
#include "xgl/gBitmap.h"

namespace
{
constexpr U32 kInfoHeaderSize = 40;
constexpr U32 kCoreHeaderSize = 12;

void skipBytes(Stream& stream, U32 count)
{
   U8 scratch[256];
   while (count && stream.getStatus() == Stream::Ok) {
      const U32 n = count < sizeof(scratch) ? count : U32(sizeof(scratch));
      stream.read(n, scratch);
      count -= n;
   }
}
}

bool GBitmap::readBMP(Stream& stream)
{
   U16 type = 0, reserved1 = 0, reserved2 = 0, planes = 0, bitCount = 0;
   U32 fileSize = 0, pixelOffset = 0, headerSize = 0, compression = 0, imageSize = 0, colorsUsed = 0,
       colorsImportant = 0;
   S32 w = 0, h = 0, xResolution = 0, yResolution = 0;
   stream.read(&type);
   stream.read(&fileSize);
   stream.read(&reserved1);
   stream.read(&reserved2);
   stream.read(&pixelOffset);
   stream.read(&headerSize);
   // The OS/2 header (still written by ImageMagick's BMP2 and netpbm's
   // ppmtobmp -os2) has 16-bit sides, rows always bottom-up, no compression
   // or colour count, and 3-byte palette entries.
   const bool os2 = headerSize == kCoreHeaderSize;
   if (os2) {
      U16 coreWidth = 0, coreHeight = 0;
      stream.read(&coreWidth);
      stream.read(&coreHeight);
      stream.read(&planes);
      stream.read(&bitCount);
      w = coreWidth;
      h = coreHeight;
   } else {
      stream.read(&w);
      stream.read(&h);
      stream.read(&planes);
      stream.read(&bitCount);
      stream.read(&compression);
      stream.read(&imageSize);
      stream.read(&xResolution);
      stream.read(&yResolution);
      stream.read(&colorsUsed);
      stream.read(&colorsImportant);
   }

   // Only what this reader lays out correctly is accepted: 8 or 24 bits,
   // uncompressed, a sane size, at most 256 palette entries and rows that
   // start after the headers and inside the file.
   const bool topDown = h < 0;
   const U64 absH = topDown ? U64(-S64(h)) : U64(h);
   const BitmapFormat fileFormat = bitCount == 8 ? Palettized : RGB;
   if (stream.getStatus() != Stream::Ok || (!os2 && (headerSize < kInfoHeaderSize || headerSize > 4096)))
      return refuse("damaged BMP header");
   if (bitCount != 8 && bitCount != 24)
      return refuse("%u-bit BMP", U32(bitCount));
   if (compression != 0)
      return refuse("compressed BMP");
   if (colorsUsed > 256)
      return refuse("BMP palette of %u colours", colorsUsed);
   if (w <= 0 || !isReadableSize(U64(w), absH, bytesPerPixelOf(fileFormat)))
      return refuse("BMP of %d x %d pixels", w, h);
   if (!os2)
      skipBytes(stream, headerSize - kInfoHeaderSize);

   deleteImage();
   GPalette* filePalette = nullptr;
   if (fileFormat == Palettized) {
      filePalette = new GPalette;
      for (ColorI& c : filePalette->colors)
         c.set(0, 0, 0, 255);
      const U32 count = colorsUsed ? colorsUsed : 256;
      for (U32 i = 0; i < count; i++) {
         U8 bgrx[4] = {};
         stream.read(os2 ? 3 : 4, bgrx);
         filePalette->colors[i].set(bgrx[2], bgrx[1], bgrx[0], 255);
      }
   }
   // The rows start where the file header says: writers may leave a gap
   // after the palette, or count fewer colours than they write.
   const U32 rowsStart = stream.getPosition();
   if (pixelOffset < rowsStart) {
      delete filePalette;
      return refuse("damaged BMP: its rows would start at byte %u, inside its headers", pixelOffset);
   }
   if (pixelOffset > stream.getStreamSize()) {
      delete filePalette;
      return refuse("damaged BMP: its rows would start at byte %u, past its end", pixelOffset);
   }
   skipBytes(stream, pixelOffset - rowsStart);

   allocateBitmap(U32(w), U32(absH), false, fileFormat);
   setPalette(filePalette);

   const U32 rowBytes = U32(w) * bytesPerPixel;
   const U32 padding = (4 - rowBytes % 4) % 4;
   for (U32 j = 0; j < height && stream.getStatus() == Stream::Ok; j++) {
      U8* row = getAddress(0, S32(topDown ? j : height - 1 - j));
      stream.read(rowBytes, row);
      skipBytes(stream, padding);
   }
   if (format == RGB)
      for (U64 i = 0; i < U64(width) * height; i++) {
         U8* p = pixels + i * 3;
         const U8 t = p[0];
         p[0] = p[2];
         p[2] = t;
      }
   return true;
}

bool GBitmap::writeBMP(Stream& stream) const
{
   if ((format != Palettized && format != RGB) || !pixels)
      return false;
   const U32 bitCount = format == Palettized ? 8 : 24;
   const U32 rowBytes = width * bytesPerPixel;
   const U32 padding = (4 - rowBytes % 4) % 4;
   const U32 imageSize = (rowBytes + padding) * height;
   const U32 paletteBytes = format == Palettized ? 1024 : 0;
   stream.write(U16(0x4D42));
   stream.write(U32(54 + paletteBytes + imageSize));
   stream.write(U16(0));
   stream.write(U16(0));
   stream.write(U32(54 + paletteBytes));
   stream.write(kInfoHeaderSize);
   stream.write(width);
   stream.write(height);
   stream.write(U16(1));
   stream.write(U16(bitCount));
   stream.write(U32(0));
   stream.write(imageSize);
   for (U32 i = 0; i < 4; i++)
      stream.write(U32(0));
   if (format == Palettized)
      for (U32 i = 0; i < 256; i++) {
         const ColorI c = palette ? palette->colors[i] : ColorI(0, 0, 0, 0);
         const U8 bgrx[4] = {c.blue, c.green, c.red, 0};
         stream.write(4, bgrx);
      }
   U8* row = new U8[rowBytes + padding];
   std::memset(row, 0, rowBytes + padding);
   for (U32 j = 0; j < height; j++) {
      const U8* src = getAddress(0, S32(height - 1 - j));
      std::memcpy(row, src, rowBytes);
      if (format == RGB)
         for (U32 x = 0; x < width; x++) {
            row[x * 3] = src[x * 3 + 2];
            row[x * 3 + 2] = src[x * 3];
         }
      stream.write(rowBytes + padding, row);
   }
   delete[] row;
   return stream.getStatus() == Stream::Ok;
}

bool GBitmap::readBM8(Stream& stream)
{
   U32 size = 0, w = 0, h = 0, bpp = 0, levels = 0;
   stream.read(&size);
   stream.read(&w);
   stream.read(&h);
   stream.read(&bpp);
   stream.read(&levels);
   // The level table and the block must be the packed layout of this size,
   // or the offsets would point past the block.
   if (stream.getStatus() != Stream::Ok || bpp != 1 || levels == 0 || levels > MaxMipLevels ||
       !isReadableSize(w, h, 1))
      return false;
   U32 offsets[MaxMipLevels], expected[MaxMipLevels];
   U64 total = 0;
   layout(w, h, 1, levels, expected, total);
   for (U32 k = 0; k < levels; k++) {
      stream.read(&offsets[k]);
      if (offsets[k] != expected[k])
         return false;
   }
   if (size != total || stream.getStatus() != Stream::Ok)
      return false;

   GPalette* filePalette = new GPalette;
   filePalette->read(stream);
   deleteImage();
   format = Palettized;
   bytesPerPixel = 1;
   width = w;
   height = h;
   mipLevelCount = levels;
   for (U32 k = 0; k < MaxMipLevels; k++)
      mipLevelOffsets[k] = k < levels ? offsets[k] : 0xFFFFFFFF;
   palette = filePalette;
   byteSize = size;
   pixels = new U8[size];
   std::memset(pixels, 0xFF, size);
   stream.read(size, pixels);
   return true;
}

bool GBitmap::writeBM8(Stream& stream) const
{
   if (format != Palettized || !pixels)
      return false;
   stream.write(byteSize);
   stream.write(width);
   stream.write(height);
   stream.write(bytesPerPixel);
   stream.write(mipLevelCount);
   for (U32 k = 0; k < mipLevelCount; k++)
      stream.write(mipLevelOffsets[k]);
   GPalette empty;
   (palette ? palette : &empty)->write(stream);
   stream.write(byteSize, pixels);
   return true;
}
