// Bitmap files: every format written and read back, the conversions the
// readers make, and damaged files refused without reading or writing out of
// bounds. Fixtures are generated here with the image libraries themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "support/consoleFixture.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "support/tempDir.h"
#include "xgl/gBitmap.h"

namespace
{
typedef std::vector<U8> Bytes;

// The writer gets an 8 MiB scratch buffer, and the result is cut to the stream's final position.
// What a failing writer had already put out is therefore returned too, which lets callers check
// that a refused format wrote nothing. A mismatch with `expect` is recorded but does not stop the
// test.
Bytes writeWith(const std::function<bool(Stream&)>& writer, bool expect = true)
{
   Bytes bytes(8 << 20);
   MemStream out(U32(bytes.size()), bytes.data());
   EXPECT_EQ(writer(out), expect);
   bytes.resize(out.getPosition());
   return bytes;
}

// `bytes` is taken by value, so the stream reads from a private mutable copy and one fixture can
// feed several reads. The reader is a member pointer, so the same helper serves each format.
bool readWith(GBitmap& b, bool (GBitmap::*reader)(Stream&), Bytes bytes)
{
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   return (b.*reader)(in);
}

/// A bitmap of the format whose every byte depends on its position.
GBitmap* pattern(U32 w, U32 h, GBitmap::BitmapFormat format)
{
   // The caller owns the bitmap and has to delete it.
   GBitmap* b = new GBitmap(w, h, false, format);
   // Neighbouring bytes differ by 7, and by 8 at each multiple of five: byte 4 is 28 and byte 5 is
   // 36. Shifted rows or swapped channels therefore show up as mismatches. The fill covers
   // `byteSize`, and mip levels are made afterwards by the tests that need them.
   for (U32 i = 0; i < b->byteSize; i++)
      b->pixels[i] = U8(i * 7 + i / 5);
   return b;
}

// Compares the top level only, so mip levels and palettes need checks of their own. The ASSERT
// macros return from this helper, not from the calling test, which carries on after a mismatch.
void expectSame(const GBitmap& a, const GBitmap& b, U32 tolerance = 0)
{
   // Format and size have to agree before the loop below, because its byte count comes from `a`
   // alone and is used to index `b` as well.
   ASSERT_EQ(a.getFormat(), b.getFormat());
   ASSERT_EQ(a.width, b.width);
   ASSERT_EQ(a.height, b.height);
   const U64 n = U64(a.width) * a.height * a.bytesPerPixel;
   for (U64 i = 0; i < n; i++)
      ASSERT_NEAR(a.pixels[i], b.pixels[i], tolerance) << "byte " << i;
}

// --- fixtures made with libpng --------------------------------------------

void pngWriteToVector(png_structp png, png_bytep data, png_size_t n)
{
   // The pointer is the one `makePng` hands to `png_set_write_fn`, so the encoder's output is
   // appended straight to its vector.
   Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
   out->insert(out->end(), data, data + n);
}

// Describes one image for `makePng`. Empty vectors leave out their chunks, and the row length is
// not stored but worked out from the size of `pixels`.
struct PngSpec
{
   U32 width = 0, height = 0;
   int colorType = 0, depth = 0;
   Bytes pixels = {}; // rows packed at the file's own depth
   std::vector<png_color> palette = {};
   Bytes trnsAlpha = {};        // palette transparency
   png_color_16 trnsColor = {}; // grey or RGB transparency
   // A flag is needed because an all-zero `trnsColor` is itself a valid key (black), so the value
   // alone cannot say whether one was meant.
   bool trnsIsColor = false;
};

// Returns an empty vector when libpng reports an error, so callers check for that before reading.
// `height` must not be zero and `pixels` must hold whole rows, since the row length is a division
// of the two.
Bytes makePng(const PngSpec& s)
{
   Bytes out;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   // libpng reports errors by jumping back to this point, so it has to be set before the calls
   // that may fail. The write structures are freed here because the normal path is never reached.
   if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      return {};
   }
   png_set_write_fn(png, &out, pngWriteToVector, nullptr);
   png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   if (!s.palette.empty())
      png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
   // The list may be shorter than the palette. Entries it does not reach count as opaque, so
   // `{128}` with two colours gives alphas 128 and 255.
   if (!s.trnsAlpha.empty())
      png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
   if (s.trnsIsColor)
      png_set_tRNS(png, info, nullptr, 0, &s.trnsColor);
   // Writes the chunks set so far, so the palette and transparency have to be set before this call
   // and the rows come after it.
   png_write_info(png, info);
   // Works at any depth: two 16-bit RGB pixels in one row are 12 bytes, and two 1-bit grey pixels
   // are a single byte.
   const size_t rowBytes = s.pixels.size() / s.height;
   for (U32 y = 0; y < s.height; y++)
      png_write_row(png, const_cast<U8*>(s.pixels.data()) + y * rowBytes);
   png_write_end(png, nullptr);
   png_destroy_write_struct(&png, &info);
   return out;
}

// --- fixtures made with giflib --------------------------------------------

int gifWriteToVector(GifFileType* gif, const GifByteType* data, int n)
{
   Bytes* out = static_cast<Bytes*>(gif->UserData);
   out->insert(out->end(), data, data + n);
   // giflib takes any count other than the one it asked for as a write error, so the full length
   // is returned.
   return n;
}

// Describes a one-image GIF: the logical screen, then the rectangle of the image on it. `indices`
// needs `w` x `h` entries, one byte a pixel, each below 8 because `makeGif` uses a map of eight
// colours.
struct GifSpec
{
   int screenW = 0, screenH = 0, background = 0;
   int left = 0, top = 0, w = 0, h = 0;
   Bytes indices = {};
   // Writes a graphic control block even when no index is transparent, so the reader also meets a
   // block that changes nothing.
   bool extensionFirst = false;
   bool interlace = false;
   int transparent = -1; // the graphic control block's transparent index
};

Bytes makeGif(const GifSpec& s)
{
   Bytes out;
   int error = 0;
   GifFileType* gif = EGifOpen(&out, gifWriteToVector, &error);
   GifColorType colors[8];
   // Index i becomes (30i, 100 + i, 255 - i), so index 3 is (90, 103, 252). The tests work out
   // expected colours from this, and green minus 100 gives the index back.
   for (int i = 0; i < 8; i++)
      colors[i] = {GifByteType(i * 30), GifByteType(100 + i), GifByteType(255 - i)};
   ColorMapObject* map = GifMakeMapObject(8, colors);
   // Graphic control blocks belong to the 89a version of the format, so that version is chosen
   // before the header goes out.
   EGifSetGifVersion(gif, true);
   EGifPutScreenDesc(gif, s.screenW, s.screenH, 3, s.background, map);
   // The block applies to the image that follows it, so it has to be written before the image
   // descriptor. A transparent index of -1 leaves its transparency flag off.
   if (s.extensionFirst || s.transparent >= 0) {
      GraphicsControlBlock block = {DISPOSAL_UNSPECIFIED, false, 0, s.transparent};
      GifByteType control[4];
      EGifGCBToExtension(&block, control);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
   }
   EGifPutImageDesc(gif, s.left, s.top, s.w, s.h, s.interlace, nullptr);
   // Rows go out in the order given. giflib does not reorder them for an interlaced image, so such
   // a fixture has to list its rows in stored order.
   for (int y = 0; y < s.h; y++)
      EGifPutLine(gif, const_cast<GifPixelType*>(s.indices.data()) + y * s.w, s.w);
   EGifCloseFile(gif, &error);
   // giflib keeps its own copy of the map for the file, so this one still has to be freed here.
   GifFreeMapObject(map);
   return out;
}

// Adds nothing to the console fixture. It is there for the captured output that `printed()` and
// `wasPrinted()` look through.
class BitmapFileTest : public ConsoleTest
{
};
}

TEST_F(BitmapFileTest, DbmRoundTripAndDamage)
{
   GBitmap* pal = pattern(6, 3, GBitmap::Palettized);
   pal->extrudeMipLevels();
   GPalette* palette = new GPalette;
   palette->paletteType = 3;
   palette->colors[17] = ColorI(1, 2, 3, 4);
   pal->setPalette(palette);
   Bytes file = writeWith([&](Stream& s) { return pal->writeDBM(s); });
   // The 72 bytes are 12 ahead of the pixel block, 12 after it for three 4-byte fields, and 48 for
   // a table of twelve level offsets. The palette's 1032 bytes are 256 colours of 4 bytes and 8
   // more. The offsets patched below rest on this layout.
   EXPECT_EQ(file.size(), 72 + pal->byteSize + 1032);

   GBitmap back;
   ASSERT_TRUE(readWith(back, &GBitmap::readDBM, file));
   EXPECT_EQ(back.getNumMipLevels(), pal->getNumMipLevels());
   EXPECT_EQ(std::memcmp(back.mipLevelOffsets, pal->mipLevelOffsets, sizeof(back.mipLevelOffsets)), 0);
   EXPECT_EQ(std::memcmp(back.pixels, pal->pixels, pal->byteSize), 0);
   ASSERT_NE(back.palette, nullptr);
   EXPECT_EQ(back.palette->paletteType, 3u);
   EXPECT_EQ(back.palette->colors[17], ColorI(1, 2, 3, 4));

   // The version is not checked; a converted bitmap's larger block reads back.
   Bytes other = file;
   other[0] = 9;
   GBitmap v9;
   EXPECT_TRUE(readWith(v9, &GBitmap::readDBM, other));
   GBitmap* rgb = pattern(4, 4, GBitmap::RGB);
   rgb->extrudeMipLevels();
   ASSERT_TRUE(rgb->setFormat(GBitmap::RGB5551));
   GBitmap b5551;
   EXPECT_TRUE(readWith(b5551, &GBitmap::readDBM, writeWith([&](Stream& s) { return rgb->writeDBM(s); })));
   // After the conversion the top level takes 4 x 4 x 2 = 32 bytes, so level 1 starts there and
   // not at 48, where three bytes a pixel would put it.
   EXPECT_EQ(b5551.mipLevelOffsets[1], 32u);
   delete rgb;

   // Damage: each field that sizes memory is checked against the others.
   const U32 n = pal->byteSize;
   // Changes one 4-byte field in a fresh copy, so each damaged file has a single fault and `file`
   // stays whole.
   auto patched = [&](size_t offset, U32 value) {
      Bytes b = file;
      std::memcpy(b.data() + offset, &value, 4);
      return b;
   };
   // The block size sits at 8 and the pixels start at 12, so the fields behind the block move with
   // `n`: width at 12 + n, level count at 20 + n, offset table at 24 + n. The entry 4 bytes
   // further is level 1, which belongs at 6 x 3 = 18 and not at 5.
   const Bytes damaged[] = {
      patched(8, n + 1000),          // block beyond the file
      patched(8, 0xFFFFFFF0),        // absurd block size
      patched(12 + n, 600),          // width whose levels exceed the block
      patched(20 + n, 13),           // more levels than the table holds
      patched(24 + n + 4, 5),        // a level offset not where the layout puts it
      patched(12 + n, 0),            // zero width with levels
      Bytes(file.begin(), file.begin() + 40), // cut in the pixel block
      Bytes(file.begin(), file.end() - 10),   // cut in the palette
   };
   for (const Bytes& d : damaged) {
      GBitmap b;
      EXPECT_FALSE(readWith(b, &GBitmap::readDBM, d));
      // A refused file must leave the bitmap without pixels, so that a caller cannot mistake a
      // half-read image for a good one.
      EXPECT_EQ(b.pixels, nullptr);
   }
   delete pal;
}

TEST_F(BitmapFileTest, PngRoundTripsAndWriterModes)
{
   for (GBitmap::BitmapFormat f : {GBitmap::RGB, GBitmap::RGBA, GBitmap::Alpha}) {
      SCOPED_TRACE(int(f));
      GBitmap* b = pattern(5, 3, f);
      // Mode 0 is the default writer, mode 1 passes true for the smallest-file search, and mode 2
      // writes uncompressed. All three have to give back the same pixels.
      for (int mode = 0; mode < 3; mode++) {
         Bytes file = writeWith([&](Stream& s) {
            return mode == 0 ? b->writePNG(s) : mode == 1 ? b->writePNG(s, true) : b->writePNGUncompressed(s);
         });
         GBitmap back;
         ASSERT_TRUE(readWith(back, &GBitmap::readPNG, file));
         expectSame(back, *b);
      }
      delete b;
   }
   // The smallest combination is chosen the same way every time.
   GBitmap* b = pattern(16, 16, GBitmap::RGB);
   Bytes first = writeWith([&](Stream& s) { return b->writePNG(s, true); });
   Bytes second = writeWith([&](Stream& s) { return b->writePNG(s, true); });
   Bytes normal = writeWith([&](Stream& s) { return b->writePNG(s); });
   Bytes stored = writeWith([&](Stream& s) { return b->writePNGUncompressed(s); });
   EXPECT_EQ(first, second);
   EXPECT_LE(first.size(), normal.size());
   // The raw pixels are 768 bytes. Without compression the file has to be larger than that, since
   // filter bytes and chunk headers are added.
   EXPECT_GT(stored.size(), 16u * 16 * 3);
   delete b;

   // Unsupported formats, too many rows, and a stream that fills up.
   GBitmap pal(2, 2, false, GBitmap::Palettized);
   writeWith([&](Stream& s) { return pal.writePNG(s); }, false);
   GBitmap tall(1, 4096, false, GBitmap::Alpha);
   Bytes none = writeWith([&](Stream& s) { return tall.writePNG(s); }, false);
   // The row limit has to be checked before the first write, so not even the PNG signature comes
   // out.
   EXPECT_TRUE(none.empty());
   GBitmap fine(64, 64, false, GBitmap::RGB);
   // The signature and header chunk take 33 bytes and fit, but 12288 bytes of pixels do not. The
   // failure therefore comes in the middle of the file, and the writer has to pass it on.
   U8 small[100];
   MemStream full(sizeof(small), small);
   EXPECT_FALSE(fine.writePNGUncompressed(full));
}

TEST_F(BitmapFileTest, PngReaderConversions)
{
   // Each case pairs a source image with the format and exact bytes the reader should make of it.
   // Both pixels differ, so an expansion applied to the wrong one is noticed.
   struct Case
   {
      const char* name;
      PngSpec spec;
      GBitmap::BitmapFormat format;
      Bytes expected; // the 2 x 1 result
   };
   // PNG stores 16-bit samples high byte first and the reader keeps the high byte: 0x12 0x34
   // becomes 0x12, and 1, 1 becomes 1.
   PngSpec rgb16{2, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 1, 1}};
   PngSpec palette{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{10, 20, 30}, {40, 50, 60}}, {128}};
   PngSpec paletteOpaque{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{10, 20, 30}, {40, 50, 60}}};
   PngSpec grey{2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}};
   // 0x40 is 01000000 in binary. Pixels fill a byte from the top bit, so the first is 0 and the
   // second is 1, which is widened to 255.
   PngSpec grey1bit{2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}};
   PngSpec greyAlpha{2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 100, 250, 255}};
   PngSpec greyTrns{2, 1, PNG_COLOR_TYPE_GRAY, 8, {5, 6}};
   greyTrns.trnsIsColor = true;
   // The fields are palette index, red, green, blue and grey, so the 5 is the grey key. The pixel
   // of value 5 gets alpha 0 and the pixel of value 6 gets 255.
   greyTrns.trnsColor = {0, 0, 0, 0, 5};
   PngSpec rgbTrns{2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}};
   rgbTrns.trnsIsColor = true;
   // Here the key is the red, green and blue in the middle: pixel (4, 5, 6) turns clear and keeps
   // its colour.
   rgbTrns.trnsColor = {0, 4, 5, 6, 0};
   const Case cases[] = {
      {"16-bit RGB", rgb16, GBitmap::RGB, {0x12, 0x56, 0x9A, 0xFF, 0, 1}},
      {"palette with transparency", palette, GBitmap::RGBA, {10, 20, 30, 128, 40, 50, 60, 255}},
      {"palette", paletteOpaque, GBitmap::RGB, {40, 50, 60, 10, 20, 30}},
      {"grey", grey, GBitmap::Alpha, {7, 200}},
      {"1-bit grey", grey1bit, GBitmap::Alpha, {0, 255}},
      {"grey with alpha", greyAlpha, GBitmap::RGBA, {9, 9, 9, 100, 250, 250, 250, 255}},
      {"grey with transparency", greyTrns, GBitmap::RGBA, {5, 5, 5, 0, 6, 6, 6, 255}},
      {"RGB with transparency", rgbTrns, GBitmap::RGBA, {1, 2, 3, 255, 4, 5, 6, 0}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Bytes file = makePng(c.spec);
      ASSERT_FALSE(file.empty());
      GBitmap b;
      ASSERT_TRUE(readWith(b, &GBitmap::readPNG, file));
      EXPECT_EQ(b.getFormat(), c.format);
      // The size is asserted first because the next line copies `byteSize` bytes for the
      // comparison. It also shows that the reader adds neither row padding nor mip levels.
      ASSERT_EQ(b.byteSize, c.expected.size());
      EXPECT_EQ(Bytes(b.pixels, b.pixels + b.byteSize), c.expected);
   }
}

TEST_F(BitmapFileTest, PngRowLimitAndDamage)
{
   // The limit itself is still accepted: 2048 rows load and 2049 are refused. The larger size
   // comes last, so the reason checked after the loop is the one it left behind.
   for (U32 rows : {2048u, 2049u}) {
      PngSpec s{1, rows, PNG_COLOR_TYPE_GRAY, 8, Bytes(rows, 3)};
      GBitmap b;
      EXPECT_EQ(readWith(b, &GBitmap::readPNG, makePng(s)), rows == 2048) << rows;
   }
   // The reader only says why; whoever asked for the file prints it, once.
   EXPECT_STREQ(GBitmap::getReadRefusal(), "PNG taller than 2048 pixels");
   EXPECT_FALSE(wasPrinted("taller than 2048"));

   // Using the frame allocator when it exists, and giving all of it back.
   if (!FrameAllocator::getSize())
      FrameAllocator::init(3 << 20);
   GBitmap* b = pattern(9, 7, GBitmap::RGBA);
   Bytes file = writeWith([&](Stream& s) { return b->writePNG(s); });
   // The reader may borrow from the frame allocator, but this mark has to be restored after a good
   // read and after each failed one below. Otherwise every damaged file would use up some of the
   // shared space.
   const U32 mark = FrameAllocator::getWaterMark();
   GBitmap back;
   ASSERT_TRUE(readWith(back, &GBitmap::readPNG, file));
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   expectSame(back, *b);

   Bytes badSignature = file;
   badSignature[1] = 'Q';
   Bytes badCrc = file;
   // The signature takes 8 bytes and the header chunk's length, type and data take 21, so its
   // checksum lies at 29 to 32. Flipping bits in byte 30 leaves the header's fields as they were
   // but breaks the checksum.
   badCrc[30] ^= 0x55;
   for (const Bytes& d : {badSignature, badCrc, Bytes(file.begin(), file.begin() + file.size() / 2), Bytes()}) {
      GBitmap damaged;
      EXPECT_FALSE(readWith(damaged, &GBitmap::readPNG, d));
      EXPECT_EQ(damaged.pixels, nullptr);
      EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   }
   // A header claiming a size beyond what the reader takes.
   PngSpec wide{40000, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(160000, 1)};
   Bytes wideFile = makePng(wide);
   U32 hugeWidth = 0x00FFFFFF;
   // The width is the first header field, at 8 + 4 + 4 = 16, stored high byte first. The loop
   // writes 00, FF, FF, FF.
   for (int i = 0; i < 4; i++)
      wideFile[16 + i] = U8(hugeWidth >> (24 - 8 * i));
   GBitmap huge;
   EXPECT_FALSE(readWith(huge, &GBitmap::readPNG, wideFile));
   delete b;
}

TEST_F(BitmapFileTest, JpegRoundTripsRefusalsAndTruncation)
{
   GBitmap rgb(64, 32, false, GBitmap::RGB);
   // A smooth ramp (red up to 252, green up to 248) loses little in JPEG compression, which is why
   // a tolerance of 12 a channel is enough below.
   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 64; x++)
         rgb.setColor(x, y, ColorI(U8(x * 4), U8(y * 8), 128));
   Bytes file = writeWith([&](Stream& s) { return rgb.writeJPEG(s); });
   GBitmap back;
   ASSERT_TRUE(readWith(back, &GBitmap::readJPEG, file));
   expectSame(back, rgb, 12);

   // Quality follows the setting.
   GBitmap noisy(64, 64, false, GBitmap::RGB);
   // Noise compresses badly, so the file size reacts clearly to the quality setting. A smooth
   // picture would show less of a difference.
   for (U32 i = 0; i < noisy.byteSize; i++)
      noisy.pixels[i] = U8((i * 2654435761u) >> 13);
   // The quality is a static shared by all writers. Nothing between here and the restore can leave
   // the test early, since `writeWith` only records failures, so later writes get the old value
   // back.
   const S32 saved = GBitmap::jpegQuality;
   Bytes high = writeWith([&](Stream& s) { return noisy.writeJPEG(s); });
   GBitmap::jpegQuality = 20;
   Bytes low = writeWith([&](Stream& s) { return noisy.writeJPEG(s); });
   GBitmap::jpegQuality = saved;
   EXPECT_LT(low.size(), high.size());

   GBitmap grey(8, 8, false, GBitmap::Alpha);
   std::memset(grey.pixels, 77, grey.byteSize);
   GBitmap greyBack;
   ASSERT_TRUE(readWith(greyBack, &GBitmap::readJPEG, writeWith([&](Stream& s) { return grey.writeJPEG(s); })));
   expectSame(greyBack, grey, 2);

   GBitmap rgba(4, 4, false, GBitmap::RGBA);
   GBitmap tall(1, 4096, false, GBitmap::RGB);
   // Four channels and too many rows are both refused before any output, hence the empty results.
   EXPECT_TRUE(writeWith([&](Stream& s) { return rgba.writeJPEG(s); }, false).empty());
   EXPECT_TRUE(writeWith([&](Stream& s) { return tall.writeJPEG(s); }, false).empty());

   // Cut short, the image still decodes with a warning; empty or foreign
   // input fails without ending the process.
   GBitmap cut;
   EXPECT_TRUE(readWith(cut, &GBitmap::readJPEG, Bytes(file.begin(), file.begin() + file.size() * 2 / 3)));
   EXPECT_EQ(cut.width, 64u);
   EXPECT_TRUE(wasPrinted("JPEG: Premature end of JPEG file"));
   // The first 40 bytes of the good file end inside its headers, so unlike the two-thirds cut
   // there is no picture data to decode.
   for (const Bytes& d : {Bytes(), Bytes{1, 2, 3, 4, 5}, Bytes(file.begin(), file.begin() + 40)}) {
      GBitmap bad;
      EXPECT_FALSE(readWith(bad, &GBitmap::readJPEG, d));
      EXPECT_EQ(bad.pixels, nullptr);
   }

   // A CMYK image is refused.
   jpeg_compress_struct c;
   jpeg_error_mgr err;
   // The error handler has to be in place before `jpeg_create_compress`, which may already report
   // through it.
   c.err = jpeg_std_error(&err);
   jpeg_create_compress(&c);
   unsigned char* mem = nullptr;
   unsigned long memSize = 0;
   // libjpeg allocates this buffer itself and reports pointer and size when compression finishes.
   // The caller owns it and releases it with `free` once the bytes have been copied.
   jpeg_mem_dest(&c, &mem, &memSize);
   c.image_width = 2;
   c.image_height = 2;
   c.input_components = 4;
   c.in_color_space = JCS_CMYK;
   // The defaults depend on the input colour space, so that has to be set before this call.
   jpeg_set_defaults(&c);
   jpeg_start_compress(&c, TRUE);
   // Eight bytes are one row of two 4-channel pixels. The same row is written twice for the height
   // of 2.
   U8 cmyk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   for (int y = 0; y < 2; y++) {
      JSAMPROW row = cmyk;
      jpeg_write_scanlines(&c, &row, 1);
   }
   jpeg_finish_compress(&c);
   jpeg_destroy_compress(&c);
   GBitmap cmykBitmap;
   EXPECT_FALSE(readWith(cmykBitmap, &GBitmap::readJPEG, Bytes(mem, mem + memSize)));
   free(mem);
}

TEST_F(BitmapFileTest, FilesCutShortHandTheDecoderOnlyTheirOwnBytes)
{
   // A file stream reports success for a read that the end of the file cuts
   // short; the decoders must see only the bytes that are there, every run.
   TempDir dir;
   // Goes through a real file because `readWith` uses a memory stream, and the behaviour tested
   // here belongs to file streams. Each call overwrites the same file.
   auto readFile = [&](const Bytes& bytes, bool (GBitmap::*reader)(Stream&), GBitmap& b) {
      dir.put("cut", std::string(bytes.begin(), bytes.end()));
      FileStream stream;
      EXPECT_TRUE(stream.open((dir / "cut").c_str(), File::Read));
      return (b.*reader)(stream);
   };
   GBitmap noisy(64, 64, false, GBitmap::RGB);
   // Noise makes the coded scan most of the file, so cutting it in half lands inside the scan and
   // not in the headers.
   for (U32 i = 0; i < noisy.byteSize; i++)
      noisy.pixels[i] = U8((i * 2654435761u) >> 13);
   const Bytes jpeg = writeWith([&](Stream& s) { return noisy.writeJPEG(s); });
   GBitmap whole;
   ASSERT_TRUE(readWith(whole, &GBitmap::readJPEG, jpeg));

   // Without its end marker the picture is whole; cut inside the scan it
   // still loads. Both warn, and read the same twice.
   for (const size_t cut : {jpeg.size() - 2, jpeg.size() / 2}) {
      GBitmap first, second;
      // Drops the lines of the previous cut, so the count of 2 below covers just these two reads.
      printed().clear();
      ASSERT_TRUE(readFile(Bytes(jpeg.begin(), jpeg.begin() + cut), &GBitmap::readJPEG, first)) << cut;
      ASSERT_TRUE(readFile(Bytes(jpeg.begin(), jpeg.begin() + cut), &GBitmap::readJPEG, second)) << cut;
      EXPECT_EQ(printed().size(), 2u) << "one warning a read";
      EXPECT_TRUE(wasPrinted("JPEG: Premature end of JPEG file"));
      // Had the decoder been given stale buffer contents behind the end of the file, two reads of
      // the same bytes could differ.
      expectSame(first, second);
      // Only the two-byte end marker is missing in this case, so all the picture data is there.
      // The half file has lost data and can only be compared with itself.
      if (cut == jpeg.size() - 2)
         expectSame(first, whole);
   }

   // A GIF or PNG cut inside its image is refused, and says why.
   GifSpec gifSpec{16, 16, 0, 0, 0, 16, 16, Bytes(256)};
   for (U32 i = 0; i < 256; i++)
      gifSpec.indices[i] = U8((i * 37) % 7);
   const Bytes gif = makeGif(gifSpec);
   const Bytes png = writeWith([&](Stream& s) { return noisy.writePNG(s); });
   GBitmap cutGif, cutPng;
   // The refusal text is static and outlives a read, so an older reason is cleared before the
   // check.
   GBitmap::clearReadRefusal();
   EXPECT_FALSE(readFile(Bytes(gif.begin(), gif.end() - 20), &GBitmap::readGIF, cutGif));
   // `rfind` with position 0 can only match at the start, so this tests the prefix and leaves the
   // rest of the message open.
   EXPECT_EQ(std::string(GBitmap::getReadRefusal()).rfind("damaged GIF: ", 0), 0u) << GBitmap::getReadRefusal();
   EXPECT_FALSE(readFile(Bytes(png.begin(), png.begin() + png.size() / 2), &GBitmap::readPNG, cutPng));
   EXPECT_EQ(std::string(GBitmap::getReadRefusal()), "damaged PNG: read past the end of the stream");
}

TEST_F(BitmapFileTest, GifFirstImageOnItsScreen)
{
   // Background index 0: RGB, every pixel its map colour.
   GifSpec opaque{2, 2, 0, 0, 0, 2, 2, {0, 1, 2, 3}, true};
   GBitmap a;
   ASSERT_TRUE(readWith(a, &GBitmap::readGIF, makeGif(opaque)));
   EXPECT_EQ(a.getFormat(), GBitmap::RGB);
   ColorI c;
   a.getColor(1, 1, c);
   // Pixel (1, 1) is the fourth index, 3, which gives (90, 103, 252).
   EXPECT_EQ(c, ColorI(90, 103, 252));

   // Transparent index 5 in the graphic control block: RGBA, index 5 clear;
   // the screen around a smaller image is clear.
   GifSpec keyed{4, 3, 0, 1, 1, 2, 2, {5, 1, 2, 5}};
   keyed.transparent = 5;
   GBitmap b;
   ASSERT_TRUE(readWith(b, &GBitmap::readGIF, makeGif(keyed)));
   EXPECT_EQ(b.getFormat(), GBitmap::RGBA);
   // The 2 x 2 image starts at (1, 1), so this is its first pixel, with the transparent index 5.
   // (2, 1) is index 1 and drawn, while (0, 0) and (3, 2) lie outside the image.
   b.getColor(1, 1, c);
   EXPECT_EQ(c, ColorI(0, 0, 0, 0));
   b.getColor(2, 1, c);
   EXPECT_EQ(c, ColorI(30, 101, 254, 255));
   b.getColor(0, 0, c);
   EXPECT_EQ(c, ColorI(0, 0, 0, 0));
   b.getColor(3, 2, c);
   EXPECT_EQ(c, ColorI(0, 0, 0, 0));

   // The screen's background index is only a colour: its pixels are drawn.
   GifSpec background{2, 1, 5, 0, 0, 2, 1, {5, 1}};
   GBitmap e;
   ASSERT_TRUE(readWith(e, &GBitmap::readGIF, makeGif(background)));
   EXPECT_EQ(e.getFormat(), GBitmap::RGB);
   e.getColor(0, 0, c);
   // Index 5 is (150, 105, 250), the map colour, even though the screen names the same index as
   // its background.
   EXPECT_EQ(c, ColorI(150, 105, 250));

   // Interlaced rows land where they belong.
   GifSpec inter{1, 5, 0, 0, 0, 1, 5, {0, 4, 2, 1, 3}, false, true};
   GBitmap d;
   ASSERT_TRUE(readWith(d, &GBitmap::readGIF, makeGif(inter)));
   for (U32 y = 0; y < 5; y++) {
      // Interlacing stores row 0 first, then 4, then 2, then 1 and 3. The fixture's indices follow
      // that order, so each row should hold its own number and have green 100 + y.
      d.getColor(0, y, c);
      EXPECT_EQ(c.green, 100 + y) << y;
   }

   // An image placed past the screen's edge is clipped to it; without a
   // transparent colour the screen around it is clear all the same.
   Bytes file = makeGif(GifSpec{3, 3, 0, 0, 0, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}});
   // The signature and screen descriptor take 6 + 7 bytes and the eight map colours 24, so the
   // search starts at 37. Starting past the map keeps a colour byte of 0x2C from being taken for
   // the image separator.
   const size_t desc = 13 + 8 * 3; // header, global map
   size_t at = desc;
   while (at < file.size() && file[at] != 0x2C)
      at++;
   ASSERT_LT(at, file.size());
   // Left and top are 16-bit little-endian fields right behind the separator, so setting their low
   // bytes is enough for small values.
   file[at + 1] = 2; // left
   file[at + 3] = 2; // top
   GBitmap clipped;
   ASSERT_TRUE(readWith(clipped, &GBitmap::readGIF, file));
   EXPECT_EQ(clipped.getFormat(), GBitmap::RGBA);
   clipped.getColor(2, 2, c);
   // With the 3 x 3 image moved to (2, 2) on a 3 x 3 screen, only its first pixel still lands on
   // the screen.
   EXPECT_EQ(c, ColorI(30, 101, 254, 255));
   clipped.getColor(1, 1, c);
   EXPECT_EQ(c, ColorI(0, 0, 0, 0));

   Bytes good = makeGif(opaque);
   // Thirty bytes end inside the colour map, which runs from 13 to 37, and the second input stops
   // right after the signature.
   for (const Bytes& damaged : {Bytes(good.begin(), good.begin() + 30), Bytes{'G', 'I', 'F', '8', '9', 'a'}, Bytes()}) {
      GBitmap bad;
      EXPECT_FALSE(readWith(bad, &GBitmap::readGIF, damaged));
      EXPECT_EQ(bad.pixels, nullptr);
   }
}

TEST_F(BitmapFileTest, BmpRoundTripsLayoutAndDamage)
{
   GBitmap rgb(3, 2, false, GBitmap::RGB);
   for (U32 y = 0; y < 2; y++)
      for (U32 x = 0; x < 3; x++)
         rgb.setColor(x, y, ColorI(U8(x), U8(y), U8(100 + x + y * 3)));
   Bytes file = writeWith([&](Stream& s) { return rgb.writeBMP(s); });
   // Rows of 9 bytes padded to 12, bottom-up, blue first.
   ASSERT_EQ(file.size(), 54u + 24);
   EXPECT_EQ(file[0], 'B');
   EXPECT_EQ(file[1], 'M');
   // The pixels start at 54, behind headers of 14 and 40 bytes. The first stored row is the bottom
   // one, y = 1, so blue is 100 + 0 + 3 = 103.
   EXPECT_EQ(file[54], 103); // pixel (0, 1): blue
   EXPECT_EQ(file[56], 0);   // red
   EXPECT_EQ(file[54 + 9], 0); // fill
   GBitmap back;
   ASSERT_TRUE(readWith(back, &GBitmap::readBMP, file));
   expectSame(back, rgb);

   GBitmap* pal = pattern(5, 3, GBitmap::Palettized);
   GPalette* palette = new GPalette;
   palette->colors[7] = ColorI(1, 2, 3, 99);
   pal->setPalette(palette);
   Bytes palFile = writeWith([&](Stream& s) { return pal->writeBMP(s); });
   EXPECT_EQ(palFile.size(), 54u + 1024 + 8 * 3);
   GBitmap palBack;
   ASSERT_TRUE(readWith(palBack, &GBitmap::readBMP, palFile));
   expectSame(palBack, *pal);
   // The alpha of 99 is not kept: colours from a BMP palette come back opaque.
   EXPECT_EQ(palBack.palette->colors[7], ColorI(1, 2, 3, 255));

   // Top-down rows (negative height) are read the right way up.
   Bytes topDown = file;
   // The height is the signed field at offset 22. With -2 the row stored first becomes the top
   // one, so (0, 0) now has the blue 103 that was at (0, 1).
   const S32 negative = -2;
   std::memcpy(topDown.data() + 22, &negative, 4);
   GBitmap flipped;
   ASSERT_TRUE(readWith(flipped, &GBitmap::readBMP, topDown));
   ColorI c;
   flipped.getColor(0, 0, c);
   EXPECT_EQ(c, ColorI(0, 1, 103));

   // A short file keeps what was read and the fill elsewhere.
   GBitmap cut;
   // The 12 bytes left after the headers are exactly one padded row. It is the bottom row, so y =
   // 1 is read and y = 0 keeps the white fill.
   ASSERT_TRUE(readWith(cut, &GBitmap::readBMP, Bytes(file.begin(), file.begin() + 54 + 12)));
   cut.getColor(0, 1, c);
   EXPECT_EQ(c, ColorI(0, 1, 103));
   cut.getColor(0, 0, c);
   EXPECT_EQ(c, ColorI(255, 255, 255));

   // Takes a size because some fields are 2 bytes wide. Writing 4 bytes at offset 28 would also
   // overwrite the compression field at 30.
   auto patched = [](Bytes b, size_t offset, U32 value, U32 size) {
      std::memcpy(b.data() + offset, &value, size);
      return b;
   };
   // The patched offsets are the standard header fields: 10 start of rows, 14 info header size, 18
   // width, 22 height, 28 bits a pixel, 30 compression and 46 colours used. 0x80000000 is a height
   // that has no positive counterpart in 32 bits. The rows of `file` end exactly at 54 + 24, so a
   // start one byte later overruns it.
   const Bytes damaged[] = {
      patched(palFile, 46, 300, 4),        // more colours than a palette holds
      patched(file, 18, 0x7FFFFFFF, 4),    // absurd width
      patched(file, 22, 0x80000000u, 4),   // absurd top-down height
      patched(file, 28, 2, 2),             // 2 bits a pixel
      patched(file, 30, 1, 4),             // run-length coded at 24 bits
      patched(file, 30, 3, 4),             // bit fields at 24 bits
      patched(palFile, 30, 2, 4),          // 4-bit codes at 8 bits
      patched(file, 30, 4, 4),             // a JPEG inside
      patched(file, 14, 12, 4),            // short info header
      patched(palFile, 10, 54 + 512, 4),   // rows inside the palette
      patched(file, 10, 54 + 24 + 1, 4),   // rows past the end
      Bytes(file.begin(), file.begin() + 20),
   };
   for (const Bytes& d : damaged) {
      GBitmap bad;
      EXPECT_FALSE(readWith(bad, &GBitmap::readBMP, d));
      EXPECT_EQ(bad.pixels, nullptr);
   }
   GBitmap alpha(1, 1, false, GBitmap::Alpha);
   writeWith([&](Stream& s) { return alpha.writeBMP(s); }, false);
   delete pal;
}

TEST_F(BitmapFileTest, BmpRunLengthCodesRunsJumpsAndLiterals)
{
   // A file of the given depth and coding: headers, a palette of 16
   // greys (index i is grey 10 i), then the codes.
   auto coded = [](S32 width, S32 height, U16 bits, U32 compression, const Bytes& codes) {
      // 54 header bytes and 16 palette entries of 4 bytes, so the codes begin at 118, the value
      // stored at offset 10.
      Bytes b(54 + 64);
      auto put = [&b](size_t at, U32 value, U32 size) { std::memcpy(b.data() + at, &value, size); };
      b[0] = 'B';
      b[1] = 'M';
      put(10, 54 + 64, 4);
      put(14, 40, 4);
      put(18, U32(width), 4);
      put(22, U32(height), 4);
      put(26, 1, 2);
      put(28, bits, 2);
      put(30, compression, 4);
      put(46, 16, 4);
      for (U32 i = 0; i < 16; i++)
         b[54 + i * 4] = b[55 + i * 4] = b[56 + i * 4] = U8(10 * i);
      b.insert(b.end(), codes.begin(), codes.end());
      return b;
   };
   // Lists raw palette indices, top row first, so a misplaced code shows up as a misplaced number.
   auto indices = [](const GBitmap& b) {
      std::vector<U8> out;
      for (U32 y = 0; y < b.getHeight(); y++)
         for (U32 x = 0; x < b.getWidth(); x++)
            out.push_back(*b.getAddress(S32(x), S32(y)));
      return out;
   };
   // Rows are coded from the bottom up. In the first case 2, 5 draws two 5s and 0, 3 starts the
   // literal 7, 8, 9, whose 9 falls off the four-pixel row and is followed by a pad byte. 0, 0
   // moves up a row, 0, 2, 1, 1 jumps one right and one up, 1, 6 draws a 6 in the top row, and 0,
   // 1 ends the picture.
   struct Case
   {
      const char* what;
      Bytes file;
      std::vector<U8> rows; // top row first
   } cases[] = {
      {"8 bits: a run, an odd literal (padded) cut at the row's end, a jump up, and the end",
       coded(4, 3, 8, 1, {2, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 1, 1, 1, 6, 0, 1}),
       {0, 6, 0, 0, 0, 0, 0, 0, 5, 5, 7, 8}},
      {"4 bits: a run of two alternating indices, then a literal of three",
       coded(5, 1, 4, 2, {2, 0x12, 0, 3, 0x34, 0x50, 0, 1}), {1, 2, 3, 4, 5}},
      {"codes that stop early leave the rest at index 0", coded(3, 2, 8, 1, {3, 4}), {0, 0, 0, 4, 4, 4}},
      {"a jump past the last row ends it", coded(2, 2, 8, 1, {1, 9, 0, 2, 0, 200, 1, 3}), {0, 0, 9, 0}},
   };
   for (const Case& c : cases) {
      GBitmap b;
      ASSERT_TRUE(readWith(b, &GBitmap::readBMP, c.file)) << c.what;
      EXPECT_EQ(b.getFormat(), GBitmap::Palettized) << c.what;
      EXPECT_EQ(indices(b), c.rows) << c.what;
      ColorI colour;
      b.getColor(0, b.getHeight() - 1, colour);
      // Checks that the palette was read along with the indices. The bottom left pixel is entry
      // size - width in `rows`: in the first case entry 12 - 4 = 8 holds index 5, which is grey
      // 50.
      EXPECT_EQ(colour.red, U8(10 * c.rows[c.rows.size() - b.getWidth()])) << c.what;
   }
}

TEST_F(BitmapFileTest, Bm8RoundTripAndDamage)
{
   GBitmap* pal = pattern(8, 4, GBitmap::Palettized);
   pal->extrudeMipLevels();
   GPalette* palette = new GPalette;
   palette->paletteType = 2;
   palette->colors[255] = ColorI(9, 8, 7, 6);
   pal->setPalette(palette);
   Bytes file = writeWith([&](Stream& s) { return pal->writeBM8(s); });
   const U32 levels = pal->getNumMipLevels();
   // Unlike a DBM file, this one stores offsets only for the levels present. An 8 x 4 bitmap has
   // four levels with 32 + 8 + 2 + 1 = 43 bytes of pixels, so the file is 20 + 16 + 1032 + 43 =
   // 1111 bytes.
   EXPECT_EQ(file.size(), 20 + 4 * levels + 1032 + pal->byteSize);
   GBitmap back;
   ASSERT_TRUE(readWith(back, &GBitmap::readBM8, file));
   EXPECT_EQ(back.getFormat(), GBitmap::Palettized);
   EXPECT_EQ(back.getNumMipLevels(), levels);
   EXPECT_EQ(std::memcmp(back.mipLevelOffsets, pal->mipLevelOffsets, sizeof(back.mipLevelOffsets)), 0);
   EXPECT_EQ(std::memcmp(back.pixels, pal->pixels, pal->byteSize), 0);
   EXPECT_EQ(back.palette->colors[255], ColorI(9, 8, 7, 6));
   EXPECT_EQ(back.palette->paletteType, 2u);

   auto patched = [&](size_t offset, U32 value) {
      Bytes b = file;
      std::memcpy(b.data() + offset, &value, 4);
      return b;
   };
   // The offset table starts at 20, so 24 is the entry for level 1, which has to be 32, the size
   // of the 8 x 4 top level.
   const Bytes damaged[] = {
      patched(0, pal->byteSize * 100), // block size not the layout's
      patched(4, 1000),                // width beyond the block
      patched(12, 3),                  // three bytes a pixel
      patched(16, 13),                 // more levels than the table
      patched(16, 0),
      patched(24, 7),                  // level 1 not after level 0
   };
   for (const Bytes& d : damaged) {
      GBitmap bad;
      EXPECT_FALSE(readWith(bad, &GBitmap::readBM8, d));
      EXPECT_EQ(bad.pixels, nullptr);
   }
   GBitmap rgb(1, 1, false, GBitmap::RGB);
   writeWith([&](Stream& s) { return rgb.writeBM8(s); }, false);
   delete pal;
}

TEST_F(BitmapFileTest, ResourceConstructorsAndLoadByName)
{
   TempDir dir;
   char cwd[4096];
   const std::string oldCwd = getcwd(cwd, sizeof(cwd));
   // The names loaded below are relative, so the test moves into its own directory first and goes
   // back at the end, before `dir` is removed.
   ASSERT_EQ(chdir(dir.path().c_str()), 0);
   ResourceManager::create();
   // The types have to be registered before the first load, since the manager finds the reader for
   // a file through them.
   GBitmap::registerResourceTypes();

   GBitmap* b = pattern(3, 3, GBitmap::RGB);
   Bytes png = writeWith([&](Stream& s) { return b->writePNG(s); });
   Bytes bmp = writeWith([&](Stream& s) { return b->writeBMP(s); });
   dir.put("art/a/pic.png", std::string(png.begin(), png.end()));
   dir.put("art/pic.bmp", std::string(bmp.begin(), bmp.end()));
   dir.put("art/broken.png", "not a png");
   // PNG bytes under a .gif name: the load further down has to fail, because the extension chooses
   // the reader and the contents do not.
   dir.put("art/other.gif", std::string(png.begin(), png.end()));

   // Found with an added extension; a/b/c/n falls back to a/b/n.
   GBitmap* found = GBitmap::load("art/a/pic");
   ASSERT_NE(found, nullptr);
   expectSame(*found, *b);
   // A bitmap from `load` belongs to the caller, while one reached through a `ResourceHandle`
   // stays with the manager and is not deleted here.
   delete found;
   // There is no art/x folder, so the name falls back to art/pic and finds the BMP, which holds
   // the same pixels as the PNG.
   GBitmap* fallback = GBitmap::load("art/x/pic");
   ASSERT_NE(fallback, nullptr);
   expectSame(*fallback, *b);
   delete fallback;
   EXPECT_EQ(GBitmap::load("pic"), nullptr);
   EXPECT_EQ(GBitmap::load("art/broken.png"), nullptr);
   EXPECT_EQ(GBitmap::load("art/other"), nullptr);

   // Shared through the manager.
   ResourceHandle handle("art/pic.bmp");
   ASSERT_TRUE(bool(handle));
   ASSERT_NE(handle.get<GBitmap>(), nullptr);
   expectSame(*handle.get<GBitmap>(), *b);
   // The handle has to let go of the bitmap before the manager that holds it is destroyed.
   handle.unlock();

   ResourceManager::destroy();
   EXPECT_EQ(chdir(oldCwd.c_str()), 0);
   delete b;
}
