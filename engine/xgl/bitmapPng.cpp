// PNG through libpng. The library's working memory comes from the frame
// allocator where it has room, so a read or write frees everything at once
// by restoring the watermark.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "script/console.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/stream.h"
#include "xgl/gBitmap.h"

namespace
{
constexpr U64 MaxPngPixels = U64(1) << 26;
constexpr png_uint_32 MaxPngAncillaryChunks = 128;
constexpr png_alloc_size_t MaxPngChunkBytes = 8u * 1024 * 1024;

// Every block carries a header that says where it came from: the frame
// allocator (freed by the watermark) or the heap, used when the frame
// allocator is absent or too small for the block.
constexpr U64 kFrameTag = 0x4652414D45424C4Bull;
constexpr U64 kHeapTag = 0x48454150424C4F43ull;
constexpr U32 kHeader = 16;

png_voidp pngMalloc(png_structp, png_alloc_size_t size)
{
   // No buffer a readable file needs comes near this (the largest is one
   // chunk of the allowed size); some chunk kinds are buffered whole at the
   // length the file claims, before any limit is checked, and a 2 GB claim
   // would be allocated and cleared before the read fails.
   if (size > 2 * MaxPngChunkBytes)
      return nullptr;
   const U32 total = U32(size) + kHeader;
   const U64 rounded = (U64(total) + 15) & ~U64(15);
   U8* block;
   U64 tag;
   if (FrameAllocator::getSize() && FrameAllocator::getWaterMark() + rounded <= FrameAllocator::getSize()) {
      block = static_cast<U8*>(FrameAllocator::alloc(total));
      tag = kFrameTag;
   } else {
      block = static_cast<U8*>(::operator new(total, std::nothrow));
      tag = kHeapTag;
   }
   if (!block)
      return nullptr;
   std::memcpy(block, &tag, sizeof(tag));
   return block + kHeader;
}

void pngFree(png_structp, png_voidp mem)
{
   if (!mem)
      return;
   U8* block = static_cast<U8*>(mem) - kHeader;
   U64 tag;
   std::memcpy(&tag, block, sizeof(tag));
   if (tag == kHeapTag)
      ::operator delete(block);
}

[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
   Con::errorf("Error reading PNG file:\n %s", message);
   GBitmap::refuse("damaged PNG: %s", message);
   png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (length > 0xFFFFFFFFull || GBitmap::readAvailable(*stream, U32(length), data) != length)
      png_error(png, "read past the end of the stream");
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (length > 0xFFFFFFFFull || !stream->write(U32(length), data))
      png_error(png, "write to the stream failed");
}

void pngFlush(png_structp) {}

png_structp createRead()
{
   return png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr, pngMalloc, pngFree);
}

png_structp createWrite()
{
   return png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr, pngMalloc,
                                    pngFree);
}

/// The part of the read that may leave through the error function.
bool decodePng(GBitmap& bitmap, Stream& stream, png_structp png, png_infop info, png_infop end)
{
   if (setjmp(png_jmpbuf(png)))
      return false;
   png_set_read_fn(png, &stream, pngRead);
   // A file's own claims never decide how much is allocated: a chunk that
   // says it holds gigabytes, or endless ancillary chunks are refused at
   // once. The picture's size is checked here below, before any row is
   // allocated, so that a picture too large is named as such.
   png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
   png_set_chunk_cache_max(png, MaxPngAncillaryChunks);
   png_set_chunk_malloc_max(png, MaxPngChunkBytes);
   png_set_sig_bytes(png, 8);
   png_read_info(png, info);

   bitmap.deleteImage();
   png_uint_32 w = 0, h = 0;
   int depth = 0, colorType = 0;
   png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
   if (U64(w) * h > MaxPngPixels)
      return GBitmap::refuse("PNG of %u x %u pixels, over the limit of %llu pixels", U32(w), U32(h),
                             static_cast<unsigned long long>(MaxPngPixels));

   if (depth == 16)
      png_set_strip_16(png);
   const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   if (transparent)
      png_set_expand(png);

   GBitmap::BitmapFormat format = GBitmap::RGB;
   switch (colorType) {
      case PNG_COLOR_TYPE_PALETTE:
         png_set_expand(png);
         format = transparent ? GBitmap::RGBA : GBitmap::RGB;
         break;
      case PNG_COLOR_TYPE_GRAY:
         png_set_expand(png);
         // Grey with a transparent level expands to grey and alpha, two
         // bytes a pixel: carry it as RGBA rather than overrun an Alpha row.
         if (transparent) {
            png_set_gray_to_rgb(png);
            format = GBitmap::RGBA;
         } else
            format = GBitmap::Alpha;
         break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
         png_set_expand(png);
         png_set_gray_to_rgb(png);
         format = GBitmap::RGBA;
         break;
      case PNG_COLOR_TYPE_RGB:
         png_set_expand(png);
         format = transparent ? GBitmap::RGBA : GBitmap::RGB;
         break;
      case PNG_COLOR_TYPE_RGB_ALPHA:
         png_set_expand(png);
         format = GBitmap::RGBA;
         break;
      default:
         break;
   }
   png_set_interlace_handling(png);
   png_read_update_info(png, info);

   // Said once, by whoever asked for the file, not at every attempt to read it.
   if (h > GBitmap::MaxPngRows)
      return GBitmap::refuse("PNG taller than 2048 pixels");
   const U32 bpp = GBitmap::bytesPerPixelOf(format);
   const png_size_t rowBytes = png_get_rowbytes(png, info);
   if (!GBitmap::isReadableSize(w, h, bpp))
      return GBitmap::refuseSize("PNG", w, h, bpp);
   if (rowBytes != png_size_t(w) * bpp)
      return GBitmap::refuse("PNG of %u x %u pixels", U32(w), U32(h));

   bitmap.allocateBitmap(w, h, false, format);
   png_bytep rows[GBitmap::MaxPngRows];
   for (U32 i = 0; i < h; i++)
      rows[i] = bitmap.getBits() + U64(i) * rowBytes;
   png_read_image(png, rows);
   png_read_end(png, end);
   return true;
}

/// Colour, colour with alpha, or one byte of grey (coverage or grey level).
bool pngWritable(const GBitmap& bitmap)
{
   const GBitmap::BitmapFormat f = bitmap.getFormat();
   return (f == GBitmap::RGB || f == GBitmap::RGBA || f == GBitmap::Alpha || f == GBitmap::Luminance) &&
          bitmap.pixels && bitmap.getHeight() < GBitmap::MaxWriteRows;
}

bool encodePng(const GBitmap& bitmap, Stream& stream, png_structp png, png_infop info, S32 level, S32 strategy,
               S32 filters)
{
   if (setjmp(png_jmpbuf(png)))
      return false;
   png_set_write_fn(png, &stream, pngWrite, pngFlush);
   png_set_compression_strategy(png, strategy);
   png_set_compression_window_bits(png, 15);
   png_set_compression_level(png, level);
   png_set_filter(png, 0, filters);
   const int colorType = bitmap.getFormat() == GBitmap::RGB    ? PNG_COLOR_TYPE_RGB
                         : bitmap.getFormat() == GBitmap::RGBA ? PNG_COLOR_TYPE_RGB_ALPHA
                                                               : PNG_COLOR_TYPE_GRAY;
   png_set_IHDR(png, info, bitmap.getWidth(), bitmap.getHeight(), 8, colorType, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   png_bytep rows[GBitmap::MaxWriteRows];
   for (U32 i = 0; i < bitmap.getHeight(); i++)
      rows[i] = const_cast<U8*>(bitmap.getAddress(0, S32(i)));
   png_write_image(png, rows);
   png_write_end(png, nullptr);
   return true;
}
}

bool GBitmap::readPNG(Stream& stream)
{
   U8 signature[8];
   if (readAvailable(stream, 8, signature) != 8 || png_sig_cmp(signature, 0, 8))
      return refuse("not a PNG file");
   const U32 mark = FrameAllocator::getWaterMark();
   png_structp png = createRead();
   png_infop info = png ? png_create_info_struct(png) : nullptr;
   png_infop end = info ? png_create_info_struct(png) : nullptr;
   bool ok = false;
   if (end)
      ok = decodePng(*this, stream, png, info, end);
   if (png)
      png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
   FrameAllocator::setWaterMark(mark);
   if (!ok)
      deleteImage();
   return ok;
}

bool GBitmap::writePNGCore(Stream& stream, S32 level, S32 strategy, S32 filters) const
{
   if (!pngWritable(*this))
      return false;
   const U32 mark = FrameAllocator::getWaterMark();
   png_structp png = createWrite();
   png_infop info = png ? png_create_info_struct(png) : nullptr;
   bool ok = false;
   if (info)
      ok = encodePng(*this, stream, png, info, level, strategy, filters);
   if (png)
      png_destroy_write_struct(&png, info ? &info : nullptr);
   FrameAllocator::setWaterMark(mark);
   return ok;
}

bool GBitmap::writePNG(Stream& stream, bool hardCompression) const
{
   if (!hardCompression)
      return writePNGCore(stream, 6, 0, PNG_ALL_FILTERS);

   if (!pngWritable(*this))
      return false;
   // Every combination is tried into memory; the smallest (the earliest on a
   // tie) is then written for real.
   const U32 bufferSize = 4194304;
   U8* buffer = new U8[bufferSize];
   MemStream memory(bufferSize, buffer);
   static const S32 filterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                    PNG_FILTER_PAETH, PNG_ALL_FILTERS};
   S32 bestLevel = 6, bestStrategy = 0, bestFilters = PNG_ALL_FILTERS;
   U32 bestSize = 0xFFFFFFFF;
   for (S32 level = 0; level <= 9; level++)
      for (S32 strategy = 0; strategy <= 1; strategy++)
         for (S32 filters : filterSets) {
            memory.setPosition(0);
            if (!writePNGCore(memory, level, strategy, filters))
               continue;
            const U32 size = memory.getPosition();
            if (size < bestSize) {
               bestSize = size;
               bestLevel = level;
               bestStrategy = strategy;
               bestFilters = filters;
            }
         }
   delete[] buffer;
   return writePNGCore(stream, bestLevel, bestStrategy, bestFilters);
}

bool GBitmap::writePNGUncompressed(Stream& stream) const
{
   return writePNGCore(stream, 0, 0, PNG_FILTER_NONE);
}
