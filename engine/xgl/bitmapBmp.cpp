// BMP files as the tools that write them make them: 1, 4 and 8 bits with a
// palette (plain or run-length coded), 16 and 32 bits with the default
// channel layout or bit masks (with or without alpha), and 24 bits; Windows
// headers of every version and the OS/2 one. And the engine's ".bm8" form of
// a palettized bitmap with its mip levels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/stream.h"
#include "xgl/gBitmap.h"

namespace
{
constexpr U32 kInfoHeaderSize = 40;
constexpr U32 kCoreHeaderSize = 12;
/// The longest header read: the fifth version has 124 bytes.
constexpr U32 kMaxHeaderSize = 4096;

enum Compression : U32
{
   BI_RGB = 0,
   BI_RLE8 = 1,
   BI_RLE4 = 2,
   BI_BITFIELDS = 3,
   BI_JPEG = 4,
   BI_PNG = 5,
   BI_ALPHABITFIELDS = 6,
};

void skipBytes(Stream& stream, U32 count)
{
   U8 scratch[256];
   while (count && stream.getStatus() == Stream::Ok) {
      const U32 n = count < sizeof(scratch) ? count : U32(sizeof(scratch));
      stream.read(n, scratch);
      count -= n;
   }
}

U32 littleEndian32(const U8* bytes)
{
   return U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
}

/// One channel of a 16- or 32-bit pixel: its bits, scaled to 0..255.
class Channel
{
public:
   explicit Channel(U32 mask = 0) : mMask(mask)
   {
      while (mask && !(mask & 1)) {
         mask >>= 1;
         mShift++;
      }
      mMax = mask;
   }
   bool present() const { return mMask != 0; }
   U8 operator()(U32 pixel) const
   {
      return mMax ? U8((U64((pixel & mMask) >> mShift) * 255 + mMax / 2) / mMax) : 0;
   }

private:
   U32 mMask;
   U32 mShift = 0;
   U32 mMax = 0;
};

/// Palette indices of a run-length coded picture, written into `index`
/// (rows as the file counts them: bottom-up); pixels the codes skip stay 0.
/// It ends at the end-of-picture code, past the last row, or where the
/// stream ends.
void decodeRunLengths(Stream& stream, bool fourBits, U32 width, U32 height, U8* index)
{
   U32 x = 0, y = 0;
   auto put = [&](U8 value) {
      if (x < width && y < height)
         index[U64(y) * width + x] = value;
      x++;
   };
   while (y < height) {
      U8 code[2];
      if (GBitmap::readAvailable(stream, 2, code) != 2)
         return;
      if (code[0]) {
         // A run: one index, or two alternating ones of four bits each.
         for (U32 i = 0; i < code[0]; i++)
            put(fourBits ? U8(i & 1 ? code[1] & 0x0F : code[1] >> 4) : code[1]);
         continue;
      }
      switch (code[1]) {
         case 0: // end of the row
            x = 0;
            y++;
            break;
         case 1: // end of the picture
            return;
         case 2: { // a jump right and up
            U8 delta[2];
            if (GBitmap::readAvailable(stream, 2, delta) != 2)
               return;
            x += delta[0];
            y += delta[1];
            break;
         }
         default: { // that many indices as they are, padded to a 16-bit word
            const U32 count = code[1];
            const U32 bytes = fourBits ? (count + 1) / 2 : count;
            U8 literal[256];
            if (GBitmap::readAvailable(stream, (bytes + 1) & ~1u, literal) != ((bytes + 1) & ~1u))
               return;
            for (U32 i = 0; i < count; i++)
               put(fourBits ? U8(i & 1 ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
            break;
         }
      }
   }
}
}

bool GBitmap::readBMP(Stream& stream)
{
   U16 type = 0, reserved1 = 0, reserved2 = 0, planes = 0, bitCount = 0;
   U32 fileSize = 0, pixelOffset = 0, headerSize = 0, compression = BI_RGB, imageSize = 0, colorsUsed = 0,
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
   // What follows the first 40 bytes of a later Windows header: the bit
   // masks first (from 52 bytes on; the alpha mask from 56 on).
   std::vector<U8> rest;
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
      if (headerSize >= kInfoHeaderSize && headerSize <= kMaxHeaderSize) {
         rest.resize(headerSize - kInfoHeaderSize);
         if (!rest.empty())
            stream.read(U32(rest.size()), rest.data());
      }
   }
   if (stream.getStatus() != Stream::Ok ||
       (!os2 && (headerSize < kInfoHeaderSize || headerSize > kMaxHeaderSize)))
      return refuse("damaged BMP header");

   // Which coding goes with which depth, as the format defines them.
   const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
   const bool masked = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
   if (!indexed && bitCount != 16 && bitCount != 24 && bitCount != 32)
      return refuse("%u-bit BMP", U32(bitCount));
   if (compression == BI_JPEG || compression == BI_PNG)
      return refuse("BMP holding a %s picture", compression == BI_JPEG ? "JPEG" : "PNG");
   if (compression > BI_ALPHABITFIELDS || (compression == BI_RLE8 && bitCount != 8) ||
       (compression == BI_RLE4 && bitCount != 4) || (masked && bitCount != 16 && bitCount != 32))
      return refuse("%u-bit BMP of compression %u", U32(bitCount), compression);
   if (colorsUsed > 256)
      return refuse("BMP palette of %u colours", colorsUsed);

   // The channels of 16 and 32 bits: the masks the file gives, else the
   // default layouts (5 bits each, and 8 bits each with alpha in the top
   // byte, which writers such as Pillow fill and others leave 0).
   U32 masks[4] = {0, 0, 0, 0};
   if (bitCount == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
   } else if (bitCount == 32) {
      masks[0] = 0x00FF0000;
      masks[1] = 0x0000FF00;
      masks[2] = 0x000000FF;
      masks[3] = 0xFF000000;
   }
   if (masked) {
      const U32 count = compression == BI_ALPHABITFIELDS ? 4 : 3;
      masks[3] = 0;
      for (U32 i = 0; i < count; i++)
         if ((i + 1) * 4 <= rest.size())
            masks[i] = littleEndian32(&rest[i * 4]);
         else
            stream.read(&masks[i]);
      // Later headers carry an alpha mask of their own.
      if (count == 3 && rest.size() >= 16)
         masks[3] = littleEndian32(&rest[12]);
   }
   const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
   const BitmapFormat fileFormat = indexed ? Palettized : alpha.present() ? RGBA : RGB;

   const bool topDown = h < 0;
   const U64 absH = topDown ? U64(-S64(h)) : U64(h);
   if (w <= 0 || !isReadableSize(U64(w), absH, bytesPerPixelOf(fileFormat)))
      return refuseSize("BMP", w, topDown ? S64(absH) : h, bytesPerPixelOf(fileFormat));

   deleteImage();
   GPalette* filePalette = nullptr;
   if (indexed) {
      filePalette = new GPalette;
      for (ColorI& c : filePalette->colors)
         c.set(0, 0, 0, 255);
      const U32 count = colorsUsed ? colorsUsed : 1u << bitCount;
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
   auto rowOf = [&](U32 fileRow) { return getAddress(0, S32(topDown ? fileRow : height - 1 - fileRow)); };

   if (compression == BI_RLE8 || compression == BI_RLE4) {
      std::vector<U8> indices(U64(width) * height, 0);
      decodeRunLengths(stream, compression == BI_RLE4, width, height, indices.data());
      for (U32 j = 0; j < height; j++)
         std::memcpy(rowOf(j), &indices[U64(j) * width], width);
      return true;
   }

   // Rows are padded to a multiple of 4 bytes; a file that ends early keeps
   // the rows it has (the rest of the bitmap its fill value).
   const U32 rowBytes = U32((U64(width) * bitCount + 31) / 32 * 4);
   std::vector<U8> fileRow(rowBytes);
   bool anyAlpha = false;
   for (U32 j = 0; j < height; j++) {
      std::fill(fileRow.begin(), fileRow.end(), 0);
      const U32 got = readAvailable(stream, rowBytes, fileRow.data());
      if (!got)
         break;
      U8* out = rowOf(j);
      const U8* in = fileRow.data();
      for (U32 x = 0; x < width; x++) {
         switch (bitCount) {
            case 1:
               out[x] = (in[x / 8] >> (7 - x % 8)) & 1;
               break;
            case 4:
               out[x] = x & 1 ? in[x / 2] & 0x0F : in[x / 2] >> 4;
               break;
            case 8:
               out[x] = in[x];
               break;
            case 24:
               out[x * 3] = in[x * 3 + 2];
               out[x * 3 + 1] = in[x * 3 + 1];
               out[x * 3 + 2] = in[x * 3];
               break;
            default: {
               const U32 pixel = bitCount == 16 ? U32(in[x * 2]) | U32(in[x * 2 + 1]) << 8 : littleEndian32(in + x * 4);
               U8* p = out + x * bytesPerPixel;
               p[0] = red(pixel);
               p[1] = green(pixel);
               p[2] = blue(pixel);
               if (format == RGBA) {
                  p[3] = alpha(pixel);
                  anyAlpha = anyAlpha || p[3];
               }
               break;
            }
         }
      }
      if (got < rowBytes)
         break;
   }
   // An alpha channel that is 0 everywhere was left unfilled by its writer:
   // the picture is opaque, as other readers show it.
   if (format == RGBA && !anyAlpha)
      for (U64 i = 0; i < U64(width) * height; i++)
         pixels[i * 4 + 3] = 255;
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
