/*
 * Allocates, converts, shrinks, stores and loads in-memory images whose mip levels lie back to
 * back in one block. One layout calculation gives the level offsets, and allocation, format
 * change, palette expansion and the check of a DBM file all rely on it. The resource constructors
 * run one reader on a fresh bitmap, then hand the bitmap over or delete it and leave a reason in a
 * text buffer shared by the whole process. RGB reduction and the 5551 conversion go through
 * function pointers, which start on the portable routines and can be switched by the processor
 * setup.
 */
#include "xgl/gBitmap.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/resManager.h"
#include "core/stream.h"
#include "base/platformAssert.h"
#include "platform/platformProcessor.h"
#include "xgl/pictureFormat.h"

S32 GBitmap::jpegQuality = 90;

namespace
{
// An empty string means that no reason is on record, which is what constructWith tests before it
// adds a general one.
char sReadRefusal[256] = "";
}

const char* GBitmap::getReadRefusal()
{
   return sReadRefusal;
}

void GBitmap::clearReadRefusal()
{
   sReadRefusal[0] = '\0';
}

// A longer text is cut to 255 characters and its terminator. No argument may point into the buffer
// getReadRefusal returns, because the new text is formatted over the old one.
bool GBitmap::refuse(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(sReadRefusal, sizeof(sReadRefusal), format, args);
   va_end(args);
   return false;
}

U32 GBitmap::readAvailable(Stream& stream, U32 n, void* buffer)
{
   // The count is taken from how far the stream position moves, not from the result of the read:
   // from 60 to 100 is 40 bytes, even if 100 were asked for.
   const U32 before = stream.getPosition();
   // A file stream that ends inside the read still reports success.
   if (!stream.read(n, buffer) && stream.getStatus() != Stream::EOS)
      return 0;
   const U32 after = stream.getPosition();
   // A position that moved backwards counts as 0 instead of wrapping to a huge unsigned number,
   // and the cap keeps the result within the n bytes of the buffer.
   return after >= before ? std::min(after - before, n) : 0;
}

namespace
{
// Halves a side once per level and stops at 1, so 5 gives 5, 2, 1, 1. A shift by 32 or more is
// undefined in C++, hence the test on level. A side of 0 also comes out as 1.
U32 levelSide(U32 side, U32 level)
{
   U32 s = level < 32 ? side >> level : 0;
   return s ? s : 1;
}

// Means of 2 x 2 blocks, channel by channel; where the source is one pixel
// wide or one row high the pair is averaged, and a single pixel is copied.
template <bool Round>
void extrudeChannels(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth, U32 channels)
{
   // An odd side is rounded down, so its last column or row has no part in the result: 5 columns
   // become 2, made from columns 0 to 3.
   const U32 dw = levelSide(srcWidth, 1), dh = levelSide(srcHeight, 1);
   const U64 srcRow = U64(srcWidth) * channels;
   for (U32 y = 0; y < dh; y++) {
      // With a single source row, y1 falls back to y0 so that c and d stay inside the source; x1
      // does the same for a single column.
      const U32 y0 = y * 2, y1 = srcHeight > 1 ? y * 2 + 1 : y0;
      for (U32 x = 0; x < dw; x++) {
         const U32 x0 = x * 2, x1 = srcWidth > 1 ? x * 2 + 1 : x0;
         const U8* a = src + y0 * srcRow + x0 * channels;
         const U8* b = src + y0 * srcRow + x1 * channels;
         const U8* c = src + y1 * srcRow + x0 * channels;
         const U8* d = src + y1 * srcRow + x1 * channels;
         // Rounding adds half the divisor before the shift: 1, 2, 2 and 2 sum to 7, and (7 + 2) >>
         // 2 is 2, where plain truncation gives 1.
         for (U32 ch = 0; ch < channels; ch++) {
            if (srcWidth == 1 && srcHeight == 1)
               *dst++ = a[ch];
            else if (srcWidth == 1)
               *dst++ = U8((a[ch] + c[ch] + (Round ? 1 : 0)) >> 1);
            else if (srcHeight == 1)
               *dst++ = U8((a[ch] + b[ch] + (Round ? 1 : 0)) >> 1);
            else
               *dst++ = U8((a[ch] + b[ch] + c[ch] + d[ch] + (Round ? 2 : 0)) >> 2);
         }
      }
   }
}

void extrudeRGB_C(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth)
{
   extrudeChannels<true>(src, dst, srcHeight, srcWidth, 3);
}

void extrudeRGBA_C(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth)
{
   extrudeChannels<true>(src, dst, srcHeight, srcWidth, 4);
}

// The vector form sums each pair of rows sixteen bytes at a time, then adds
// the horizontal pairs; it truncates, as the scalar mean with rounding does not.
void extrudeRGB_Vector(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth)
{
   // The code below needs whole 2 x 2 blocks: one row would make dh 0 and one column would make dw
   // 0, and nothing would be written. The scalar routine handles those thin levels near the end of
   // a chain.
   if (srcWidth < 4 || srcHeight < 2) {
      extrudeRGB_C(src, dst, srcHeight, srcWidth);
      return;
   }
   const U32 dw = srcWidth >> 1, dh = srcHeight >> 1;
   const U32 rowBytes = srcWidth * 3, usedBytes = dw * 6;
   U16 sums[2048 * 3 * 2 + 16];
   // One 16-bit sum is kept for each source byte used. The stack array holds 12304 sums, enough
   // for a row 4096 pixels wide (12288); wider rows take heap memory, freed after the last row.
   U16* heapSums = usedBytes > sizeof(sums) / sizeof(sums[0]) ? new U16[usedBytes] : nullptr;
   U16* s = heapSums ? heapSums : sums;
   const __m128i zero = _mm_setzero_si128();
   for (U32 y = 0; y < dh; y++) {
      const U8* r0 = src + U64(y * 2) * rowBytes;
      const U8* r1 = r0 + rowBytes;
      U32 i = 0;
      // Bytes are widened to 16 bits before the addition because two of them can reach 510. The
      // unaligned loads and stores are needed since rows of 3-byte pixels can start at any
      // address.
      for (; i + 16 <= usedBytes; i += 16) {
         __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
         __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
         _mm_storeu_si128(reinterpret_cast<__m128i*>(s + i),
                          _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
         _mm_storeu_si128(reinterpret_cast<__m128i*>(s + i + 8),
                          _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
      }
      for (; i < usedBytes; i++)
         s[i] = U16(r0[i] + r1[i]);
      // Each output pixel uses six sums, three channels of the left column and then three of the
      // right: red of pixel 1 is s[6] + s[9]. Four values of 255 make 1020, and 1020 >> 2 is 255,
      // so the result fits a byte.
      for (U32 x = 0; x < dw; x++)
         for (U32 ch = 0; ch < 3; ch++)
            *dst++ = U8((s[x * 6 + ch] + s[x * 6 + 3 + ch]) >> 2);
   }
   delete[] heapSums;
}

// Copying the two bytes works at any address, where a cast to a 16-bit pointer would need an
// aligned one. The value is in the machine's own byte order, and store16 writes it back the same
// way.
U16 load16(const U8* p)
{
   U16 v;
   std::memcpy(&v, p, 2);
   return v;
}

void store16(U8* p, U16 v)
{
   std::memcpy(p, &v, 2);
}

void extrude5551_C(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth)
{
   const U32 dw = levelSide(srcWidth, 1), dh = levelSide(srcHeight, 1);
   for (U32 y = 0; y < dh; y++) {
      const U32 y0 = y * 2, y1 = srcHeight > 1 ? y * 2 + 1 : y0;
      for (U32 x = 0; x < dw; x++) {
         const U32 x0 = x * 2, x1 = srcWidth > 1 ? x * 2 + 1 : x0;
         const U16 px[4] = {load16(src + (U64(y0) * srcWidth + x0) * 2), load16(src + (U64(y0) * srcWidth + x1) * 2),
                            load16(src + (U64(y1) * srcWidth + x0) * 2), load16(src + (U64(y1) * srcWidth + x1) * 2)};
         // A source of one pixel also takes the pair path: px[2] is then the same pixel as px[0],
         // so the mean gives its colour back.
         const bool pair = srcWidth == 1 || srcHeight == 1;
         U16 out = 0;
         // Each 5-bit field is taken out, averaged and put back by itself, so a carry from one
         // colour cannot spill into the next. n is the shift that divides the sum, 1 for two
         // pixels and 2 for four.
         for (U32 shift : {11u, 6u, 1u}) {
            U32 sum, n;
            if (pair) {
               // The second of the pair is b along a row, c down a column.
               sum = ((px[0] >> shift) & 31) + ((px[srcWidth == 1 ? 2 : 1] >> shift) & 31);
               n = 1;
            } else {
               sum = ((px[0] >> shift) & 31) + ((px[1] >> shift) & 31) + ((px[2] >> shift) & 31) + ((px[3] >> shift) & 31);
               n = 2;
            }
            out |= U16((sum >> n) << shift);
         }
         store16(dst, out);
         dst += 2;
      }
   }
}

void convertTo5551_C(U8* pixels, U32 pixelCount)
{
   // Each 3-byte source lies at or after its 2-byte destination, so the
   // conversion runs in place front to back.
   for (U32 i = 0; i < pixelCount; i++) {
      const U8* s = pixels + U64(i) * 3;
      // The top five bits of each channel are kept and the lowest bit is set, which getColor reads
      // as alpha 255. For example 255, 128, 8 become 31, 16, 1 and pack to 0xFC03.
      const U16 v = U16((s[0] >> 3) << 11 | (s[1] >> 3) << 6 | (s[2] >> 3) << 1 | 1);
      store16(pixels + U64(i) * 2, v);
   }
}

// Both pointers hold a valid routine from the start, so bitmaps can be reduced and converted
// before installRoutines has run.
GBitmap::ExtrudeFn sExtrudeRGB = extrudeRGB_C;
GBitmap::ConvertFn sConvert5551 = convertTo5551_C;

// The constructor of this one static object hands installRoutines to the processor code during
// static initialisation, so no explicit call is needed here.
struct InstallerRegistration
{
   InstallerRegistration() { Processor::setMipExtrusionInstaller(&GBitmap::installRoutines); }
} sInstallerRegistration;
}

void GBitmap::installRoutines(bool useVector)
{
   sExtrudeRGB = useVector ? extrudeRGB_Vector : extrudeRGB_C;
   // One conversion serves both: the compiler vectorises its loop already.
   sConvert5551 = convertTo5551_C;
}

// --------------------------------------------------------------------------

GBitmap::GBitmap()
{
   // 0xFFFFFFFF marks a level that does not exist. The offsets of levels at or above mipLevelCount
   // must not be used with getBits.
   for (U32& o : mipLevelOffsets)
      o = 0xFFFFFFFF;
}

GBitmap::GBitmap(U32 w, U32 h, bool mips, BitmapFormat f) : GBitmap()
{
   allocateBitmap(w, h, mips, f);
}

// Makes a deep copy: pixels and palette get memory of their own, so either bitmap can be destroyed
// or changed without touching the other. The offsets can be copied as they are because they count
// from the start of the block.
GBitmap::GBitmap(const GBitmap& other) : ResourceInstance()
{
   format = other.format;
   byteSize = other.byteSize;
   width = other.width;
   height = other.height;
   bytesPerPixel = other.bytesPerPixel;
   mipLevelCount = other.mipLevelCount;
   std::memcpy(mipLevelOffsets, other.mipLevelOffsets, sizeof(mipLevelOffsets));
   if (other.pixels) {
      pixels = new U8[byteSize];
      std::memcpy(pixels, other.pixels, byteSize);
   }
   if (other.palette) {
      palette = new GPalette;
      palette->paletteType = other.palette->paletteType;
      std::memcpy(palette->colors, other.palette->colors, sizeof(palette->colors));
   }
}

GBitmap::~GBitmap()
{
   deleteImage();
}

U32 GBitmap::bytesPerPixelOf(BitmapFormat f)
{
   switch (f) {
      case RGB:
         return 3;
      case RGBA:
         return 4;
      case RGB565:
      case RGB5551:
         return 2;
      default:
         return 1;
   }
}

bool GBitmap::isReadableSize(U64 w, U64 h, U32 bpp)
{
   // The sides are checked before the product, so w * h * bpp is only computed for sides up to
   // 65535 and cannot overflow 64 bits.
   return w > 0 && h > 0 && w <= MaxReadSide && h <= MaxReadSide && w * h * bpp <= MaxReadBytes;
}

bool GBitmap::refuseSize(const char* kind, S64 w, S64 h, U32 bpp)
{
   typedef long long Long;
   if (w <= 0 || h <= 0)
      return refuse("%s of %lld x %lld pixels", kind, Long(w), Long(h));
   if (U64(w) > MaxReadSide || U64(h) > MaxReadSide)
      return refuse("%s of %lld x %lld pixels, over the limit of %lld pixels a side", kind, Long(w), Long(h),
                    Long(MaxReadSide));
   // The size is rounded up to whole MiB, so a picture one byte over the limit is reported as 129
   // MiB and not as 128 against a limit of 128.
   const U64 mib = U64(1) << 20;
   return refuse("%s of %lld x %lld pixels, which take %lld MiB once read, over the limit of %lld MiB", kind, Long(w),
                 Long(h), Long((U64(w) * U64(h) * bpp + mib - 1) / mib), Long(MaxReadBytes / mib));
}

U32 GBitmap::fullChainLength(U32 w, U32 h)
{
   // At least two levels, then down to 1 x 1, never more than the table holds.
   U32 levels = 2;
   // levels - 1 is the last level so far, and the loop goes on while either of its sides is above
   // 1. 256 x 64 gets 9 levels, 1 x 1 still gets 2, and 4096 x 4096 stops at 12 with a last level
   // of 2 x 2.
   while ((levelSide(w, levels - 1) > 1 || levelSide(h, levels - 1) > 1) && levels < MaxMipLevels)
      levels++;
   return levels;
}

// Level k starts where level k - 1 ends, with no padding between rows or levels. A 4 x 4 RGB chain
// of three levels has offsets 0, 48 and 60 and a total of 63. The sum is kept in 64 bits so that
// passing the 32-bit range is noticed before an offset is cut short.
bool GBitmap::layout(U32 w, U32 h, U32 bpp, U32 levels, U32* offsets, U64& total)
{
   total = 0;
   for (U32 k = 0; k < levels; k++) {
      offsets[k] = U32(total);
      total += U64(levelSide(w, k)) * levelSide(h, k) * bpp;
      if (total > 0xFFFFFFFFull)
         return false;
   }
   return true;
}

// Existing pixels are carried over as raw bytes, up to the smaller of the two sizes, with no
// regard to a new width or format. With both unchanged, level 0 survives when a chain is added,
// which extrudeMipLevels depends on. The palette is left alone.
void GBitmap::allocateBitmap(U32 w, U32 h, bool mips, BitmapFormat f)
{
   U8* oldPixels = pixels;
   const U32 oldSize = byteSize;

   const U32 bpp = bytesPerPixelOf(f);
   const U32 levels = mips ? fullChainLength(w, h) : 1;
   U32 offsets[MaxMipLevels];
   U64 total = 0;
   // This test comes before any member is changed, so a size that does not fit leaves the bitmap
   // as it was.
   if (!layout(w, h, bpp, levels, offsets, total)) {
      AssertFatal(false, "GBitmap::allocateBitmap: bitmap too large");
      return;
   }

   format = f;
   width = w;
   height = h;
   bytesPerPixel = bpp;
   mipLevelCount = levels;
   for (U32 k = 0; k < MaxMipLevels; k++)
      mipLevelOffsets[k] = k < levels ? offsets[k] : 0xFFFFFFFF;
   byteSize = U32(total);
   pixels = new U8[byteSize];
   // Bytes that the old pixels do not cover stay 0xFF, so new levels are white until they are
   // filled in.
   std::memset(pixels, 0xFF, byteSize);
   if (oldPixels) {
      std::memcpy(pixels, oldPixels, oldSize < byteSize ? oldSize : byteSize);
      delete[] oldPixels;
   }
}

// The palette goes with the pixels, while format and bytesPerPixel keep their values. The pointers
// are cleared, so a second call, or the destructor after it, does no harm.
void GBitmap::deleteImage()
{
   delete[] pixels;
   pixels = nullptr;
   byteSize = 0;
   width = 0;
   height = 0;
   mipLevelCount = 0;
   delete palette;
   palette = nullptr;
}

// The bitmap takes ownership and later deletes the palette, so it must come from new and belong to
// no other bitmap. Null removes the present one, and passing the current palette again does not
// delete it.
void GBitmap::setPalette(GPalette* newPalette)
{
   if (newPalette != palette)
      delete palette;
   palette = newPalette;
}

// An empty bitmap reports a width of 1 here, because levelSide never returns 0. Code that has to
// recognise an empty bitmap must test pixels or the width member.
U32 GBitmap::getWidth(U32 level) const
{
   return levelSide(width, level);
}

U32 GBitmap::getHeight(U32 level) const
{
   return levelSide(height, level);
}

// --------------------------------------------------------------------------
// Pixels

bool GBitmap::getColor(U32 x, U32 y, ColorI& c) const
{
   // The bounds are those of level 0, the only level these colour functions reach. Whenever false
   // is returned, c has not been changed.
   if (!pixels || x >= width || y >= height)
      return false;
   const U8* p = getAddress(S32(x), S32(y));
   switch (format) {
      case Palettized:
         if (!palette)
            return false;
         c = palette->colors[p[0]];
         return true;
      case Intensity:
      case Alpha:
      case Luminance:
         // The single value fills all four channels. setColor stores the alpha channel for these
         // formats, so a colour read here can be written back unchanged.
         c.set(p[0], p[0], p[0], p[0]);
         return true;
      case RGB:
         c.set(p[0], p[1], p[2], 255);
         return true;
      case RGBA:
         c.set(p[0], p[1], p[2], p[3]);
         return true;
      case RGB5551: {
         const U16 v = load16(p);
         // The 5-bit channels are handed out unscaled, as 0 to 31, and setColor expects the same
         // range. Only alpha is widened, to 0 or 255.
         c.set(U8((v >> 11) & 31), U8((v >> 6) & 31), U8((v >> 1) & 31), (v & 1) ? 255 : 0);
         return true;
      }
      default:
         return false;
   }
}

bool GBitmap::setColor(U32 x, U32 y, const ColorI& c)
{
   if (!pixels || x >= width || y >= height)
      return false;
   U8* p = getAddress(S32(x), S32(y));
   switch (format) {
      case Palettized: {
         // The nearest palette entry by red, green and blue.
         if (!palette)
            return false;
         // The strict comparison below keeps the lowest index among equally near entries. The
         // largest possible distance is 3 * 255 * 255 = 195075, so the first entry always replaces
         // the starting value.
         U32 best = 0, bestDistance = 0xFFFFFFFF;
         for (U32 i = 0; i < 256; i++) {
            const ColorI& e = palette->colors[i];
            const S32 dr = S32(e.red) - c.red, dg = S32(e.green) - c.green, db = S32(e.blue) - c.blue;
            const U32 d = U32(dr * dr + dg * dg + db * db);
            if (d < bestDistance) {
               bestDistance = d;
               best = i;
            }
         }
         p[0] = U8(best);
         return true;
      }
      case Intensity:
      case Alpha:
      case Luminance:
         p[0] = c.alpha;
         return true;
      case RGB:
         p[0] = c.red;
         p[1] = c.green;
         p[2] = c.blue;
         return true;
      case RGBA:
         p[0] = c.red;
         p[1] = c.green;
         p[2] = c.blue;
         p[3] = c.alpha;
         return true;
      case RGB5551:
         // The colours are masked to their low five bits, not scaled down, and any alpha other
         // than 0 sets the lowest bit.
         store16(p, U16((((c.red & 31u) << 5 | (c.green & 31u)) << 5 | (c.blue & 31u)) << 1 | (c.alpha != 0)));
         return true;
      default:
         return false;
   }
}

bool GBitmap::getColorBGR(U32 x, U32 y, ColorI& c) const
{
   if (!getColor(x, y, c))
      return false;
   const U8 r = c.red;
   c.red = c.blue;
   c.blue = r;
   return true;
}

bool GBitmap::setColorBGR(U32 x, U32 y, const ColorI& c)
{
   return setColor(x, y, ColorI(c.blue, c.green, c.red, c.alpha));
}

// --------------------------------------------------------------------------
// Mip levels and conversion

void GBitmap::extrudeMipLevels(bool clearBorders)
{
   if (!pixels)
      return;
   // A bitmap with only level 0 first gets a full chain. Each later level is then made from the
   // one just before it, so the loop has to run from large to small.
   if (mipLevelCount == 1)
      allocateBitmap(width, height, true, format);

   for (U32 k = 1; k < mipLevelCount; k++) {
      const U8* src = getBits(k - 1);
      U8* dst = getBits(k);
      switch (format) {
         case RGB:
            sExtrudeRGB(src, dst, getHeight(k - 1), getWidth(k - 1));
            break;
         case RGBA:
            extrudeRGBA_C(src, dst, getHeight(k - 1), getWidth(k - 1));
            break;
         case RGB5551:
            extrude5551_C(src, dst, getHeight(k - 1), getWidth(k - 1));
            break;
         case Luminance:
            // Grey pictures are pictures: a level far away is their mean, not white.
            extrudeChannels<true>(src, dst, getHeight(k - 1), getWidth(k - 1), 1);
            break;
         case Palettized:
            // Palette indices are not amounts that can be averaged, so the smaller levels are
            // filled with index 0.
            std::memset(dst, 0, U64(getWidth(k)) * getHeight(k));
            break;
         default:
            break;
      }
   }

   // Borders are cleared only after the whole chain is built; done earlier, the zeros would be
   // averaged into the smaller levels. Level 0 is not touched.
   if (clearBorders)
      for (U32 k = 1; k < mipLevelCount; k++) {
         const U32 w = getWidth(k), h = getHeight(k);
         U8* bits = getBits(k);
         // A level under three pixels on either side is all border, so it is cleared completely.
         if (w < 3 || h < 3) {
            std::memset(bits, 0, U64(w) * h * bytesPerPixel);
            continue;
         }
         const U64 row = U64(w) * bytesPerPixel;
         std::memset(bits, 0, row);
         std::memset(bits + (h - 1) * row, 0, row);
         for (U32 y = 1; y + 1 < h; y++) {
            std::memset(bits + y * row, 0, bytesPerPixel);
            std::memset(bits + y * row + row - bytesPerPixel, 0, bytesPerPixel);
         }
      }
}

void GBitmap::extrudeMipLevelsDetail()
{
   AssertFatal(format == RGB, "GBitmap::extrudeMipLevelsDetail: only RGB bitmaps fade to grey");
   if (!pixels || format != RGB)
      return;
   if (mipLevelCount == 1)
      allocateBitmap(width, height, true, format);
   // The chain is finished before any fading. Fading inside this loop would pass the grey on to
   // the next level and add to it again there.
   for (U32 k = 1; k < mipLevelCount; k++)
      extrudeRGB_C(getBits(k - 1), getBits(k), getHeight(k - 1), getWidth(k - 1));

   for (U32 k = 1; k + 1 < mipLevelCount; k++) {
      U8* bits = getBits(k);
      const U64 n = U64(getWidth(k)) * getHeight(k) * bytesPerPixel;
      // Level k keeps 1 / 2^k of its own colour and takes the rest from mid grey, 128. A value of
      // 200 becomes (200 + 128) >> 1 = 164 at level 1 and (200 + 384) >> 2 = 146 at level 2.
      const U32 grey = ((1u << k) - 1) * 128;
      for (U64 i = 0; i < n; i++)
         bits[i] = U8((bits[i] + grey) >> k);
   }
   U8* last = getBits(mipLevelCount - 1);
   last[0] = last[1] = last[2] = 128;
}

bool GBitmap::setFormat(BitmapFormat target)
{
   if (target == format)
      return true;
   if (format != RGB)
      return false;
   if (target == RGB5551 && pixels) {
      // The levels are packed without gaps, so all of them can be converted as one run of pixels;
      // level by level, each would need its new offset first.
      U64 count = 0;
      for (U32 k = 0; k < mipLevelCount; k++)
         count += U64(getWidth(k)) * getHeight(k);
      sConvert5551(pixels, U32(count));
      format = RGB5551;
      bytesPerPixel = 2;
   }
   U64 total;
   U32 offsets[MaxMipLevels];
   // The offsets depend on the bytes per pixel and must be worked out again: in a 4 x 4 chain,
   // level 1 moves from byte 48 to byte 32.
   layout(width, height, bytesPerPixel, mipLevelCount, offsets, total);
   for (U32 k = 0; k < mipLevelCount; k++)
      mipLevelOffsets[k] = offsets[k];
   return true;
}

void GBitmap::copyRect(const GBitmap* src, const RectI& r, const Point2I& at)
{
   if (!src || src->format != format || !src->pixels || !pixels)
      return;
   // Sums are made in 64 bits so that a large position plus extent cannot wrap and pass the
   // checks. A rectangle that is empty or reaches outside either bitmap copies nothing at all; it
   // is not clipped.
   const S64 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > S64(src->width) || y + h > S64(src->height))
      return;
   if (at.x < 0 || at.y < 0 || at.x + w > S64(width) || at.y + h > S64(height))
      return;
   for (S64 row = 0; row < h; row++)
      std::memcpy(getAddress(at.x, S32(at.y + row)), src->getAddress(S32(x), S32(y + row)), U64(w) * bytesPerPixel);
}

GBitmap* GBitmap::createPaddedBitmap() const
{
   auto isPow2 = [](U32 v) { return v && !(v & (v - 1)); };
   auto nextPow2 = [](U32 v) {
      U32 p = 1;
      while (p < v)
         p <<= 1;
      return p;
   };
   // Null also comes back for a bitmap without pixels, so the caller goes on using the original in
   // both cases. A new bitmap belongs to the caller.
   if (!pixels || (isPow2(width) && isPow2(height)))
      return nullptr;
   GBitmap* padded = new GBitmap(nextPow2(width), nextPow2(height), false, format);
   if (palette)
      padded->setPalette(new GPalette(*palette));
   const U32 bpp = bytesPerPixel;
   // The picture stays at the top left and its last column is repeated to the right, so filtering
   // at the edge meets the same colour. A width of 100 grows to 128, and columns 100 to 127 repeat
   // column 99.
   for (U32 y = 0; y < height; y++) {
      U8* dst = padded->getAddress(0, S32(y));
      std::memcpy(dst, getAddress(0, S32(y)), U64(width) * bpp);
      for (U32 x = width; x < padded->width; x++)
         std::memcpy(dst + U64(x) * bpp, dst + U64(width - 1) * bpp, bpp);
   }
   // The last picture row is copied from the padded bitmap, where it has already been widened, so
   // the lower right corner is filled too. This has to follow the loop above.
   const U64 row = U64(padded->width) * bpp;
   for (U32 y = height; y < padded->height; y++)
      std::memcpy(padded->getAddress(0, S32(y)), padded->getAddress(0, S32(height - 1)), row);
   return padded;
}

GBitmap* GBitmap::createUnpalettedBitmap() const
{
   if (format != Palettized || !pixels)
      return nullptr;
   // A palette that carries alpha (any type but 0) keeps it; without a
   // palette the indices stand for grey levels.
   const bool alpha = palette && palette->paletteType != 0;
   const BitmapFormat colourFormat = alpha ? RGBA : RGB;
   const U32 bpp = bytesPerPixelOf(colourFormat);
   // The same levels as this bitmap, however many it holds.
   U32 offsets[MaxMipLevels];
   U64 total = 0;
   if (!layout(width, height, bpp, mipLevelCount, offsets, total))
      return nullptr;
   // The fields are set by hand because allocateBitmap can only make one level or a full chain,
   // while this copy must have exactly the source's number of levels.
   GBitmap* colour = new GBitmap;
   colour->format = colourFormat;
   colour->width = width;
   colour->height = height;
   colour->bytesPerPixel = bpp;
   colour->mipLevelCount = mipLevelCount;
   for (U32 k = 0; k < MaxMipLevels; k++)
      colour->mipLevelOffsets[k] = k < mipLevelCount ? offsets[k] : 0xFFFFFFFF;
   colour->byteSize = U32(total);
   colour->pixels = new U8[colour->byteSize];
   for (U32 k = 0; k < mipLevelCount; k++) {
      const U8* src = getBits(k);
      U8* dst = colour->getBits(k);
      const U64 count = U64(getWidth(k)) * getHeight(k);
      for (U64 i = 0; i < count; i++, dst += bpp) {
         const ColorI c = palette ? palette->colors[src[i]] : ColorI(src[i], src[i], src[i], 255);
         dst[0] = c.red;
         dst[1] = c.green;
         dst[2] = c.blue;
         if (alpha)
            dst[3] = c.alpha;
      }
   }
   return colour;
}

// --------------------------------------------------------------------------
// The native file

bool GBitmap::writeDBM(Stream& stream) const
{
   stream.write(U32(3));
   stream.write(U32(format));
   stream.write(byteSize);
   if (byteSize)
      stream.write(byteSize, pixels);
   stream.write(width);
   stream.write(height);
   stream.write(mipLevelCount);
   for (U32 k = 0; k < MaxMipLevels; k++)
      stream.write(mipLevelOffsets[k]);
   // A palettized bitmap without a palette still writes one, because readDBM expects a palette
   // after the offsets for this format.
   if (format == Palettized) {
      GPalette empty;
      (palette ? palette : &empty)->write(stream);
   }
   return stream.getStatus() == Stream::Ok;
}

namespace
{
/// True when `bytes` more can be read from a stream that knows its size.
bool fitsInStream(Stream& stream, U64 bytes)
{
   // Without a known position the size cannot be checked in advance, and a short stream is left to
   // the status test after the reads. The test pos <= size keeps the subtraction below from
   // wrapping.
   if (!stream.hasCapability(Stream::StreamPosition))
      return true;
   const U32 pos = stream.getPosition(), size = stream.getStreamSize();
   return pos <= size && bytes <= U64(size - pos);
}
}

bool GBitmap::readDBM(Stream& stream)
{
   // The old image goes first, so after a failed read the bitmap is empty and does not still hold
   // the previous picture.
   deleteImage();
   U32 version = 0, fileFormat = 0, size = 0;
   stream.read(&version);
   stream.read(&fileFormat);
   stream.read(&size);
   const U32 bpp = bytesPerPixelOf(BitmapFormat(fileFormat));
   // A full chain adds less than a third to level 0.
   if (stream.getStatus() != Stream::Ok || U64(size) > MaxReadBytes * 2 || !fitsInStream(stream, size))
      return false;
   U8* block = new U8[size];
   stream.read(size, block);
   U32 w = 0, h = 0, levels = 0, offsets[MaxMipLevels];
   stream.read(&w);
   stream.read(&h);
   stream.read(&levels);
   for (U32& o : offsets)
      stream.read(&o);

   // The layout must be the packed one that this size describes, inside the
   // block, or later access would run off its end.
   bool valid = stream.getStatus() == Stream::Ok;
   // No levels means an empty bitmap, accepted only when both sides and the size are 0 as well;
   // its block is freed below and pixels stays null.
   if (valid && levels == 0)
      valid = w == 0 && h == 0 && size == 0;
   else if (valid) {
      U32 expected[MaxMipLevels];
      U64 total = 0;
      // The order matters: levels is checked before layout writes that many entries into expected,
      // and the sides are checked before they are multiplied.
      valid = levels <= MaxMipLevels && isReadableSize(w, h, bpp) && layout(w, h, bpp, levels, expected, total) &&
              total <= size;
      for (U32 k = 0; valid && k < levels; k++)
         valid = offsets[k] == expected[k];
   }
   GPalette* filePalette = nullptr;
   if (valid && fileFormat == Palettized) {
      filePalette = new GPalette;
      valid = filePalette->read(stream);
   }
   // Nothing has been stored in the bitmap up to here, so a refusal only has to free the two local
   // allocations.
   if (!valid) {
      delete[] block;
      delete filePalette;
      return false;
   }

   format = BitmapFormat(fileFormat);
   bytesPerPixel = bpp;
   pixels = levels ? block : nullptr;
   if (!levels)
      delete[] block;
   byteSize = size;
   width = w;
   height = h;
   mipLevelCount = levels;
   for (U32 k = 0; k < MaxMipLevels; k++)
      mipLevelOffsets[k] = k < levels ? offsets[k] : 0xFFFFFFFF;
   palette = filePalette;
   return true;
}

// --------------------------------------------------------------------------
// Loading by name and the resource constructors

GBitmap* GBitmap::load(const char* name)
{
   if (!name || !ResourceManager)
      return nullptr;
   static const char* const extensions[] = {"", ".jpg", ".png", ".gif", ".bmp"};
   std::string base = name;
   for (;;) {
      for (const char* ext : extensions) {
         const std::string path = base + ext;
         if (!ResourceManager->find(path.c_str()))
            continue;
         // The first name that is found ends the search, even if it then fails to load or is no
         // bitmap; other extensions and folders are not tried after it.
         ResourceInstance* instance = ResourceManager->loadInstance(path.c_str());
         GBitmap* bitmap = dynamic_cast<GBitmap*>(instance);
         // A resource of another kind is deleted here because the caller only gets null and could
         // not free it.
         if (!bitmap)
            delete instance;
         return bitmap;
      }
      // a/b/c/n is searched again as a/b/n.
      const size_t last = base.rfind('/');
      if (last == std::string::npos || last == 0)
         return nullptr;
      // Erasing from the second last slash up to the last one removes one folder. a/b/c/n is
      // followed by a/b/n and a/n, and there the search ends, so the bare name n is not tried.
      const size_t dir = base.rfind('/', last - 1);
      if (dir == std::string::npos)
         return nullptr;
      base.erase(dir, last - dir);
   }
}

namespace
{
/// `format` names what the reader reads when its files can be told by their
/// first bytes: a file of another format is refused as that, in place of
/// the reader's own complaint that it is damaged.
template <bool (GBitmap::*Reader)(Stream&)>
ResourceInstance* constructWith(Stream& stream, const char* format = nullptr)
{
   if (const char* found = format ? PictureFormat::identifyOther(stream, format) : nullptr) {
      GBitmap::refuse("it is a %s picture, not a %s", found, format);
      return nullptr;
   }
   GBitmap* bitmap = new GBitmap;
   if ((bitmap->*Reader)(stream))
      return bitmap;
   delete bitmap;
   // A reader that recorded its own reason keeps it. A reason left from an earlier file would also
   // be kept, so it has to be cleared before the load if the text is to describe this file.
   if (!*GBitmap::getReadRefusal())
      GBitmap::refuse("damaged file");
   return nullptr;
}
}

ResourceInstance* constructBitmapJPG(Stream& stream)
{
   return constructWith<&GBitmap::readJPEG>(stream, "JPEG");
}

ResourceInstance* constructBitmapGIF(Stream& stream)
{
   return constructWith<&GBitmap::readGIF>(stream, "GIF");
}

ResourceInstance* constructBitmapBMP(Stream& stream)
{
   return constructWith<&GBitmap::readBMP>(stream, "BMP");
}

// BM8 and DBM pass no format name, so their streams go straight to the reader without a look at
// what other format they might be.
ResourceInstance* constructBitmapBM8(Stream& stream)
{
   return constructWith<&GBitmap::readBM8>(stream);
}

ResourceInstance* constructBitmapDBM(Stream& stream)
{
   return constructWith<&GBitmap::readDBM>(stream);
}

ResourceInstance* constructBitmapPNG(Stream& stream)
{
   return constructWith<&GBitmap::readPNG>(stream, "PNG");
}

// Without a resource manager nothing is registered and no error is given, so this has to be called
// once the manager exists.
void GBitmap::registerResourceTypes()
{
   if (!ResourceManager)
      return;
   ResourceManager->registerExtension(".jpg", constructBitmapJPG);
   ResourceManager->registerExtension(".jpeg", constructBitmapJPG);
   ResourceManager->registerExtension(".gif", constructBitmapGIF);
   ResourceManager->registerExtension(".bmp", constructBitmapBMP);
   ResourceManager->registerExtension(".bm8", constructBitmapBM8);
   ResourceManager->registerExtension(".dbm", constructBitmapDBM);
   ResourceManager->registerExtension(".png", constructBitmapPNG);
}
