#pragma once
// The engine's in-memory image: one pixel format, a level-0 size and an
// optional chain of mip levels packed back to back in one block, plus the
// palette of an indexed image. Readers fill it, the texture manager uploads
// it, screenshots and font caches are written from it.
#include "core/resourceObject.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "base/types.h"
#include "xgl/gPalette.h"

class Stream;

class GBitmap : public ResourceInstance
{
public:
   enum BitmapFormat : U32
   {
      Palettized = 0,
      Intensity = 1,
      RGB = 2,
      RGBA = 3,
      Alpha = 4,
      RGB565 = 5,
      RGB5551 = 6,
      Luminance = 7,
   };

   enum Constants : U32
   {
      /// A chain of 12 levels ends at 1 x 1 from at most 2048 on a side.
      MaxMipLevels = 12,
      /// PNG rows the reader's row table holds.
      MaxPngRows = 2048,
      /// Writers refuse bitmaps this high or higher.
      MaxWriteRows = 4096,
   };

   /// The readers refuse images whose level 0 would exceed this many bytes,
   /// whatever a file claims, so that no damaged header can ask for memory
   /// the process cannot have (or sizes that overflow 32 bits).
   static constexpr U64 MaxReadBytes = U64(1) << 27;
   /// Nor images wider or higher than this.
   static constexpr U64 MaxReadSide = 0xFFFF;

   /// JPEG writer quality, 90 at start.
   static S32 jpegQuality;

   /// Why the last reader refused its file ("CMYK JPEG", "32-bit BMP"), or
   /// empty; whoever wants the reason clears it before the read.
   static const char* getReadRefusal();
   static void clearReadRefusal();
   /// Records why a reader refuses its file; false, for `return refuse(...)`.
   static bool refuse(const char* format, ...);
   /// Reads up to n bytes and returns how many arrived: a stream may end
   /// inside a read, and only the bytes read are handed to a decoder.
   static U32 readAvailable(Stream& stream, U32 n, void* buffer);

   GBitmap();
   GBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   GBitmap(const GBitmap& other);
   GBitmap& operator=(const GBitmap&) = delete;
   ~GBitmap() override;

   static U32 bytesPerPixelOf(BitmapFormat format);
   /// True when a level 0 of this size is one the readers accept.
   static bool isReadableSize(U64 width, U64 height, U32 bytesPerPixel);
   /// refuse() for a picture isReadableSize turns down: names its size and
   /// the limit it passes ("JPEG of 8192 x 8192 pixels, which take 192 MiB
   /// once read, over the limit of 128 MiB").
   static bool refuseSize(const char* kind, S64 width, S64 height, U32 bytesPerPixel);

   void allocateBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   void deleteImage();
   void setPalette(GPalette* palette);
   GPalette* getPalette() const { return palette; }

   BitmapFormat getFormat() const { return format; }
   U32 getNumMipLevels() const { return mipLevelCount; }
   U32 getBytesPerPixel() const { return bytesPerPixel; }
   U32 getWidth(U32 level = 0) const;
   U32 getHeight(U32 level = 0) const;
   U8* getBits(U32 level = 0) { return pixels + mipLevelOffsets[level]; }
   const U8* getBits(U32 level = 0) const { return pixels + mipLevelOffsets[level]; }
   U8* getAddress(S32 x, S32 y, U32 level = 0)
   {
      return getBits(level) + (U64(x) + U64(y) * getWidth(level)) * bytesPerPixel;
   }
   const U8* getAddress(S32 x, S32 y, U32 level = 0) const
   {
      return getBits(level) + (U64(x) + U64(y) * getWidth(level)) * bytesPerPixel;
   }

   bool getColor(U32 x, U32 y, ColorI& color) const;
   bool setColor(U32 x, U32 y, const ColorI& color);
   bool getColorBGR(U32 x, U32 y, ColorI& color) const;
   bool setColorBGR(U32 x, U32 y, const ColorI& color);

   void extrudeMipLevels(bool clearBorders = false);
   void extrudeMipLevelsDetail();
   bool setFormat(BitmapFormat format);
   void copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination);
   /// Null when both sides are already powers of two.
   GBitmap* createPaddedBitmap() const;
   /// A palettized bitmap's colours, every level, as RGB, or RGBA when its
   /// palette's type says it carries alpha; null for any other format.
   GBitmap* createUnpalettedBitmap() const;

   bool readDBM(Stream& stream);
   bool writeDBM(Stream& stream) const;
   bool readPNG(Stream& stream);
   bool writePNG(Stream& stream, bool hardCompression = false) const;
   bool writePNGUncompressed(Stream& stream) const;
   bool readJPEG(Stream& stream);
   bool writeJPEG(Stream& stream) const;
   bool readGIF(Stream& stream);
   bool readBMP(Stream& stream);
   bool writeBMP(Stream& stream) const;
   bool readBM8(Stream& stream);
   bool writeBM8(Stream& stream) const;

   /// A bitmap of the caller's own, found through the resource manager by
   /// name or by name with an image extension.
   static GBitmap* load(const char* name);
   /// Registers the bitmap constructors by file extension.
   static void registerResourceTypes();

   /// The reduction routines: one level from the one above.
   typedef void (*ExtrudeFn)(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth);
   typedef void (*ConvertFn)(U8* pixels, U32 pixelCount);
   /// Portable routines, or the vector ones where the processor allows.
   static void installRoutines(bool useVector);

   BitmapFormat format = RGB;
   U8* pixels = nullptr;
   U32 byteSize = 0;
   U32 width = 0;
   U32 height = 0;
   U32 bytesPerPixel = 3;
   U32 mipLevelCount = 0;
   U32 mipLevelOffsets[MaxMipLevels];
   GPalette* palette = nullptr;

private:
   bool writePNGCore(Stream& stream, S32 level, S32 strategy, S32 filters) const;
   /// The packed offsets and total size of `levels` levels; false when the
   /// total exceeds 32 bits.
   static bool layout(U32 width, U32 height, U32 bpp, U32 levels, U32* offsets, U64& total);
   static U32 fullChainLength(U32 width, U32 height);
};

/// Resource constructors, one per bitmap file extension.
ResourceInstance* constructBitmapJPG(Stream& stream);
ResourceInstance* constructBitmapGIF(Stream& stream);
ResourceInstance* constructBitmapBMP(Stream& stream);
ResourceInstance* constructBitmapBM8(Stream& stream);
ResourceInstance* constructBitmapDBM(Stream& stream);
ResourceInstance* constructBitmapPNG(Stream& stream);
