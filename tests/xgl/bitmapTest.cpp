// The in-memory bitmap: layout of the mip chain, reductions, pixel access,
// conversion, copies, and the palette forms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memStream.h"
#include "xgl/gBitmap.h"

namespace
{
// Overwrites one mip level only, counting its bytes as width times height times bytesPerPixel with
// no padding between rows. Widening to U64 first keeps the product from wrapping in 32 bits.
void fill(GBitmap& b, U8 value, U32 level = 0)
{
   std::memset(b.getBits(level), value, U64(b.getWidth(level)) * b.getHeight(level) * b.bytesPerPixel);
}

// Copies the two bytes out with memcpy, so the pixel address needs no 16-bit alignment, and the
// value comes back in the machine's byte order. Meant for bitmaps of 2 bytes per pixel; with a
// smaller format it would mix in a neighbour.
U16 pixel16(const GBitmap& b, U32 x, U32 y, U32 level = 0)
{
   U16 v;
   std::memcpy(&v, b.getAddress(S32(x), S32(y), level), 2);
   return v;
}
}

TEST(GBitmapTest, MipChainLayout)
{
   GBitmap b(256, 64, true, GBitmap::RGB);
   ASSERT_EQ(b.getNumMipLevels(), 9u);
   // Each side halves until it reaches 1 and then stays there while the other side goes on
   // shrinking. Level 1 therefore starts at 256 * 64 * 3 = 49152, level 2 at 49152 + 128 * 32 * 3
   // = 61440, with no gaps between levels.
   const U32 sizes[9][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
   U32 offset = 0;
   for (U32 k = 0; k < 9; k++) {
      EXPECT_EQ(b.getWidth(k), sizes[k][0]) << k;
      EXPECT_EQ(b.getHeight(k), sizes[k][1]) << k;
      EXPECT_EQ(b.mipLevelOffsets[k], offset) << k;
      offset += sizes[k][0] * sizes[k][1] * 3;
   }
   EXPECT_EQ(b.byteSize, offset);
   // Table entries past the last level hold an all-ones marker rather than 0, since 0 is the valid
   // offset of level 0.
   for (U32 k = 9; k < GBitmap::MaxMipLevels; k++)
      EXPECT_EQ(b.mipLevelOffsets[k], 0xFFFFFFFFu);
   // New storage starts as 0xFF bytes. Later tests depend on this to tell a level that was
   // computed from one that was left alone.
   for (U32 i = 0; i < b.byteSize; i++)
      ASSERT_EQ(b.pixels[i], 0xFF) << i;

   // Asking for mips on a 1 x 1 bitmap still adds a second 1 x 1 level, hence 2 levels of 4 bytes
   // each.
   GBitmap one(1, 1, true, GBitmap::RGBA);
   EXPECT_EQ(one.getNumMipLevels(), 2u);
   EXPECT_EQ(one.byteSize, 8u);

   // A side of 4096 would need 13 levels; the table holds 12.
   GBitmap wide(4096, 1, true, GBitmap::Alpha);
   EXPECT_EQ(wide.getNumMipLevels(), GBitmap::MaxMipLevels);

   // Formats and their pixel sizes; the empty bitmap.
   const U32 bpp[8] = {1, 1, 3, 4, 1, 2, 2, 1};
   for (U32 f = 0; f < 8; f++)
      EXPECT_EQ(GBitmap::bytesPerPixelOf(GBitmap::BitmapFormat(f)), bpp[f]);
   // A value outside the enum falls back to 1 byte per pixel.
   EXPECT_EQ(GBitmap::bytesPerPixelOf(GBitmap::BitmapFormat(42)), 1u);
   GBitmap empty;
   EXPECT_EQ(empty.getFormat(), GBitmap::RGB);
   EXPECT_EQ(empty.getNumMipLevels(), 0u);
   EXPECT_EQ(empty.pixels, nullptr);
}

TEST(GBitmapTest, RelayoutKeepsLevelZero)
{
   GBitmap b(4, 4, false, GBitmap::RGB);
   for (U32 i = 0; i < b.byteSize; i++)
      b.pixels[i] = U8(i);
   // Allocating again with the same size and format but with a mip chain keeps the 48 bytes of
   // level 0 (4 * 4 * 3). The added levels hold the 0xFF fill, not reductions, until
   // extrudeMipLevels runs.
   b.allocateBitmap(4, 4, true, GBitmap::RGB);
   ASSERT_EQ(b.getNumMipLevels(), 3u);
   for (U32 i = 0; i < 48; i++)
      ASSERT_EQ(b.pixels[i], U8(i));
   EXPECT_EQ(b.getBits(1)[0], 0xFF);
   b.deleteImage();
   EXPECT_EQ(b.pixels, nullptr);
   EXPECT_EQ(b.width, 0u);
   EXPECT_EQ(b.byteSize, 0u);
}

TEST(GBitmapTest, ReductionsPerFormat)
{
   // 2 x 2 RGB: the portable mean rounds, the vector one truncates and only
   // takes sources of at least 4 x 2.
   GBitmap::installRoutines(false);
   GBitmap rgb(2, 2, false, GBitmap::RGB);
   // The inputs are picked so that rounding shows: red sums to 7 and blue to 255, which plain
   // truncation would turn into 1 and 63 instead of 2 and 64.
   const U8 src[12] = {1, 10, 0, 2, 10, 255, 2, 10, 0, 2, 11, 0};
   std::memcpy(rgb.pixels, src, 12);
   rgb.extrudeMipLevels();
   ASSERT_EQ(rgb.getNumMipLevels(), 2u);
   const U8* p = rgb.getBits(1);
   EXPECT_EQ(p[0], 2);  // (7 + 2) >> 2
   EXPECT_EQ(p[1], 10); // (41 + 2) >> 2
   EXPECT_EQ(p[2], 64); // (255 + 2) >> 2

   // The choice of routine is static and outlives this bitmap, so the portable one is put back
   // after these checks. Otherwise the rounded means expected further down would be computed by
   // the other routine.
   GBitmap::installRoutines(true);
   GBitmap wide(4, 2, false, GBitmap::RGB);
   // Only one pixel has red, with value 3: truncation gives 0, while rounding would give (3 + 2)
   // >> 2 = 1. The blue ramp differs in each column, so the two output pixels also prove that the
   // right 2 x 2 blocks were read.
   for (U32 x = 0; x < 4; x++)
      for (U32 y = 0; y < 2; y++)
         wide.setColor(x, y, ColorI(U8(x == 0 && y == 0 ? 3 : 0), 255, U8(x * 60 + y), 255));
   wide.extrudeMipLevels();
   EXPECT_EQ(wide.getBits(1)[0], 0);   // 3 >> 2, truncated
   EXPECT_EQ(wide.getBits(1)[1], 255);
   EXPECT_EQ(wide.getBits(1)[2], 30);  // (0 + 1 + 60 + 61) >> 2
   EXPECT_EQ(wide.getBits(1)[5], 150); // (120 + 121 + 180 + 181) >> 2
   GBitmap::installRoutines(false);

   // One row high: pairs, rounded; a 1 x 1 source is copied.
   GBitmap row(2, 1, true, GBitmap::RGBA);
   // With a single row, two pixels are averaged per channel, alpha included: (0 + 1 + 1) >> 1 = 1
   // and (255 + 254 + 1) >> 1 = 255.
   const U8 rowSrc[8] = {0, 1, 255, 9, 1, 2, 254, 10};
   std::memcpy(row.pixels, rowSrc, 8);
   row.extrudeMipLevels();
   ASSERT_EQ(row.getNumMipLevels(), 2u);
   const U8 rowWant[4] = {1, 2, 255, 10};
   EXPECT_EQ(std::memcmp(row.getBits(1), rowWant, 4), 0);
   GBitmap single(1, 1, false, GBitmap::RGB);
   single.setColor(0, 0, ColorI(7, 8, 9));
   single.extrudeMipLevels();
   EXPECT_EQ(std::memcmp(single.getBits(1), single.getBits(0), 3), 0);

   // 5551: channel means truncated, alpha bit cleared.
   GBitmap b5551(2, 2, false, GBitmap::RGB5551);
   // Channels are given as 5-bit values here. Red sums to 31 + 31 + 31 + 30 = 123 and 123 >> 2 =
   // 30, where rounding would give 31; green sums to 3 and becomes 0. All four sources have alpha
   // set, so the cleared bit in the result comes from the reduction.
   b5551.setColor(0, 0, ColorI(31, 0, 1, 255));
   b5551.setColor(1, 0, ColorI(31, 0, 0, 255));
   b5551.setColor(0, 1, ColorI(31, 3, 0, 255));
   b5551.setColor(1, 1, ColorI(30, 0, 0, 255));
   b5551.extrudeMipLevels();
   EXPECT_EQ(pixel16(b5551, 0, 0, 1), U16(30 << 11 | 0 << 6 | 0 << 1));

   // Palettized levels become index 0; coverage keeps the fill, while grey
   // levels (pictures) are averaged like colours.
   GBitmap pal(4, 4, false, GBitmap::Palettized);
   fill(pal, 9);
   pal.extrudeMipLevels();
   EXPECT_EQ(pal.getBits(1)[0], 0);
   EXPECT_EQ(pal.getBits(2)[0], 0);
   GBitmap alpha(4, 4, false, GBitmap::Alpha);
   fill(alpha, 9);
   alpha.extrudeMipLevels();
   EXPECT_EQ(alpha.getBits(1)[3], 0xFF);
   GBitmap grey(2, 2, false, GBitmap::Luminance);
   const U8 greySrc[4] = {10, 20, 30, 41};
   std::memcpy(grey.pixels, greySrc, 4);
   grey.extrudeMipLevels();
   EXPECT_EQ(grey.getBits(1)[0], 25); // (101 + 2) >> 2
}

TEST(GBitmapTest, PalettedBitmapsExpandToTheirColours)
{
   // Every level the bitmap holds (here 2 of a possible 3), through the
   // palette; a palette whose type is not 0 carries its alpha.
   GBitmap pal(4, 4, true, GBitmap::Palettized);
   // Shortening the count by hand proves that the expansion follows mipLevelCount and does not
   // work out a full chain from the size.
   pal.mipLevelCount = 2;
   fill(pal, 1);
   // Level 1 is 2 x 2, so byte 3 is its pixel (1, 1). Giving it an index unlike the rest shows
   // that lower levels are looked up themselves rather than reduced from level 0.
   pal.getBits(1)[3] = 2;
   GPalette* colours = new GPalette;
   colours->colors[1].set(10, 20, 30, 40);
   colours->colors[2].set(50, 60, 70, 80);
   pal.setPalette(colours);
   for (const U32 type : {0u, 1u}) {
      // The type is changed through the pointer after setPalette, so the second pass relies on the
      // bitmap using this same palette object and not a copy.
      colours->paletteType = type;
      GBitmap* expanded = pal.createUnpalettedBitmap();
      ASSERT_NE(expanded, nullptr);
      EXPECT_EQ(expanded->getFormat(), type ? GBitmap::RGBA : GBitmap::RGB);
      ASSERT_EQ(expanded->getNumMipLevels(), 2u);
      ColorI c;
      expanded->getColor(3, 3, c);
      EXPECT_EQ(c, ColorI(10, 20, 30, type ? 40 : 255));
      const U8* last = expanded->getAddress(1, 1, 1);
      EXPECT_EQ(std::vector<U8>(last, last + expanded->getBytesPerPixel()),
                (type ? std::vector<U8>{50, 60, 70, 80} : std::vector<U8>{50, 60, 70}));
      // The expanded bitmap is a separate object that the caller must delete.
      delete expanded;
   }
   GBitmap rgb(2, 2, false, GBitmap::RGB);
   // A bitmap that is not palettized yields null, so callers have to check the result before using
   // it.
   EXPECT_EQ(rgb.createUnpalettedBitmap(), nullptr);
}

TEST(GBitmapTest, ClearBordersAndDetailFade)
{
   GBitmap b(8, 8, false, GBitmap::RGB);
   fill(b, 200);
   // The flag zeroes the outer ring of each reduced level. Of the 4 x 4 level the inner 2 x 2
   // keeps 200; the 2 x 2 and 1 x 1 levels are nothing but border and turn fully black, while
   // level 0 keeps its edge.
   b.extrudeMipLevels(true);
   ASSERT_EQ(b.getNumMipLevels(), 4u);
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++) {
         const bool border = x == 0 || y == 0 || x == 3 || y == 3;
         EXPECT_EQ(b.getAddress(S32(x), S32(y), 1)[1], border ? 0 : 200) << x << "," << y;
      }
   for (U32 k = 2; k < 4; k++)
      for (U32 i = 0; i < b.getWidth(k) * b.getHeight(k) * 3; i++)
         EXPECT_EQ(b.getBits(k)[i], 0) << k;
   EXPECT_EQ(b.getBits(0)[0], 200);

   GBitmap detail(8, 8, false, GBitmap::RGB);
   fill(detail, 0);
   // Each level is pulled further towards mid grey 128. The same formula at level 3 would give (0
   // + 896) >> 3 = 112, so the 128 expected there shows that the last level is flat grey.
   detail.extrudeMipLevelsDetail();
   EXPECT_EQ(detail.getBits(1)[0], 64);  // (0 + 128) >> 1
   EXPECT_EQ(detail.getBits(2)[0], 96);  // (0 + 384) >> 2
   const U8* last = detail.getBits(3);
   EXPECT_EQ(last[0], 128);
   EXPECT_EQ(last[2], 128);
}

TEST(GBitmapTest, ConversionTo5551)
{
   GBitmap b(2, 1, true, GBitmap::RGB);
   b.setColor(0, 0, ColorI(255, 255, 255));
   b.setColor(1, 0, ColorI(0, 0, 0));
   // The mips are built before the conversion so that level 1 holds (255 + 0 + 1) >> 1 = 128,
   // which shows that setFormat converts the whole chain.
   b.extrudeMipLevels();
   ASSERT_TRUE(b.setFormat(GBitmap::RGB5551));
   EXPECT_EQ(b.getFormat(), GBitmap::RGB5551);
   EXPECT_EQ(b.bytesPerPixel, 2u);
   // 255 >> 3 = 31 fills all three 5-bit fields and the alpha bit in bit 0 is set, giving 0xFFFF.
   // Black keeps only that alpha bit.
   EXPECT_EQ(pixel16(b, 0, 0), 0xFFFF);
   EXPECT_EQ(pixel16(b, 1, 0), 0x0001);
   // Offsets are recomputed for the new pixel size: level 0 is now 2 pixels of 2 bytes.
   EXPECT_EQ(b.mipLevelOffsets[1], 4u);
   EXPECT_EQ(pixel16(b, 0, 0, 1), U16((16 << 11) | (16 << 6) | (16 << 1) | 1)); // 128 >> 3

   // Asking for the format already held succeeds, while going back to RGB, or starting from RGBA,
   // is refused.
   EXPECT_TRUE(b.setFormat(GBitmap::RGB5551));
   EXPECT_FALSE(b.setFormat(GBitmap::RGB));
   GBitmap rgba(1, 1, false, GBitmap::RGBA);
   EXPECT_FALSE(rgba.setFormat(GBitmap::RGB5551));
   GBitmap rgb(1, 1, false, GBitmap::RGB);
   EXPECT_TRUE(rgb.setFormat(GBitmap::Alpha));
   EXPECT_EQ(rgb.getFormat(), GBitmap::RGB);
}

TEST(GBitmapTest, PixelAccessPerFormat)
{
   struct Case
   {
      GBitmap::BitmapFormat format;
      ColorI set;
      bool settable;
      ColorI got;
      bool gettable;
   };
   // The one-byte formats store the alpha of the given colour and read it back in all four
   // channels. RGB5551 takes and returns raw 5-bit channels without scaling them to 8 bits, but
   // its single alpha bit reads back as 0 or 255.
   const Case cases[] = {
      {GBitmap::Intensity, ColorI(1, 2, 3, 77), true, ColorI(77, 77, 77, 77), true},
      {GBitmap::Alpha, ColorI(1, 2, 3, 78), true, ColorI(78, 78, 78, 78), true},
      {GBitmap::Luminance, ColorI(1, 2, 3, 79), true, ColorI(79, 79, 79, 79), true},
      {GBitmap::RGB, ColorI(1, 2, 3, 4), true, ColorI(1, 2, 3, 255), true},
      {GBitmap::RGBA, ColorI(1, 2, 3, 4), true, ColorI(1, 2, 3, 4), true},
      {GBitmap::RGB5551, ColorI(31, 2, 17, 1), true, ColorI(31, 2, 17, 255), true},
      {GBitmap::RGB5551, ColorI(3, 2, 1, 0), true, ColorI(3, 2, 1, 0), true},
      {GBitmap::RGB565, ColorI(1, 2, 3, 4), false, ColorI(), false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(int(c.format));
      GBitmap b(3, 2, false, c.format);
      EXPECT_EQ(b.setColor(2, 1, c.set), c.settable);
      ColorI got(0, 0, 0, 0);
      EXPECT_EQ(b.getColor(2, 1, got), c.gettable);
      if (c.gettable) {
         EXPECT_EQ(got, c.got);
      }
      // On a 3 x 2 bitmap these are the first column and the first row past the edge; coordinates
      // equal to the width or height are refused, not clamped.
      EXPECT_FALSE(b.getColor(3, 0, got));
      EXPECT_FALSE(b.getColor(0, 2, got));
      EXPECT_FALSE(b.setColor(3, 0, c.set));
   }
   GBitmap rgb(1, 1, false, GBitmap::RGB);
   // The BGR forms swap red and blue on the way in and again on the way out, so a matching pair
   // returns the original colour while a plain read shows the swap.
   rgb.setColorBGR(0, 0, ColorI(10, 20, 30));
   ColorI c;
   rgb.getColor(0, 0, c);
   EXPECT_EQ(c, ColorI(30, 20, 10));
   rgb.getColorBGR(0, 0, c);
   EXPECT_EQ(c, ColorI(10, 20, 30));

   // Palettized: read through the palette, written as the nearest entry.
   GBitmap pal(2, 1, false, GBitmap::Palettized);
   // Without a palette an index cannot be turned into a colour, so the read fails.
   EXPECT_FALSE(pal.getColor(0, 0, c));
   GPalette* palette = new GPalette;
   palette->colors[5] = ColorI(200, 0, 0, 255);
   palette->colors[6] = ColorI(0, 0, 200, 255);
   pal.setPalette(palette);
   // Squared distance to entry 6 is 10 * 10 + 20 * 20 = 500, against 190 * 190 + 180 * 180 = 68500
   // for entry 5.
   EXPECT_TRUE(pal.setColor(1, 0, ColorI(10, 0, 180)));
   EXPECT_EQ(pal.pixels[1], 6);
   EXPECT_TRUE(pal.getColor(1, 0, c));
   EXPECT_EQ(c, ColorI(0, 0, 200, 255));

   // Copying duplicates both the pixels and the palette, so a change to one bitmap does not reach
   // the other.
   GBitmap copy(pal);
   ASSERT_NE(copy.palette, nullptr);
   EXPECT_NE(copy.palette, pal.palette);
   EXPECT_NE(copy.pixels, pal.pixels);
   EXPECT_EQ(copy.palette->colors[5], ColorI(200, 0, 0, 255));
   EXPECT_EQ(copy.pixels[1], 6);
}

TEST(GBitmapTest, CopyRectAndPadding)
{
   GBitmap src(4, 4, false, GBitmap::RGB);
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
         src.setColor(x, y, ColorI(U8(x), U8(y), 0));
   GBitmap dst(3, 3, false, GBitmap::RGB);
   fill(dst, 9);
   // Source (2, 1) lands on (1, 0) and (3, 3) on (2, 2). The 2 x 3 block just fits both bitmaps,
   // and column 0 of the target keeps its fill of 9.
   dst.copyRect(&src, RectI(2, 1, 2, 3), Point2I(1, 0));
   ColorI c;
   dst.getColor(1, 0, c);
   EXPECT_EQ(c, ColorI(2, 1, 0));
   dst.getColor(2, 2, c);
   EXPECT_EQ(c, ColorI(3, 3, 0));
   dst.getColor(0, 0, c);
   EXPECT_EQ(c, ColorI(9, 9, 9));

   // Out of range, negative or mismatched: nothing changes.
   GBitmap before(dst);
   GBitmap alpha(4, 4, false, GBitmap::Alpha);
   // In order: past the source's right edge, past the target's, a negative source, a negative
   // target, a different format, and a width whose byte count, 0x7FFFFFFF * 3, does not fit in 32
   // bits. A rectangle that overhangs is dropped whole, not clipped.
   const struct
   {
      const GBitmap* source;
      RectI rect;
      Point2I at;
   } refused[] = {{&src, RectI(3, 0, 2, 1), Point2I(0, 0)}, {&src, RectI(0, 0, 2, 2), Point2I(2, 0)},
                  {&src, RectI(-1, 0, 2, 2), Point2I(0, 0)}, {&src, RectI(0, 0, 1, 1), Point2I(0, -1)},
                  {&alpha, RectI(0, 0, 1, 1), Point2I(0, 0)}, {&src, RectI(0, 0, 0x7FFFFFFF, 1), Point2I(0, 0)}};
   for (const auto& r : refused) {
      dst.copyRect(r.source, r.rect, r.at);
      EXPECT_EQ(std::memcmp(dst.pixels, before.pixels, dst.byteSize), 0);
   }

   // Both sides are already powers of two, so there is nothing to pad and the result is null.
   EXPECT_EQ(src.createPaddedBitmap(), nullptr);
   GBitmap odd(3, 2, false, GBitmap::RGB);
   for (U32 y = 0; y < 2; y++)
      for (U32 x = 0; x < 3; x++)
         odd.setColor(x, y, ColorI(U8(x * 10 + y), 0, 0));
   GBitmap* padded = odd.createPaddedBitmap();
   ASSERT_NE(padded, nullptr);
   EXPECT_EQ(padded->width, 4u);
   EXPECT_EQ(padded->height, 2u);
   EXPECT_EQ(padded->getNumMipLevels(), 1u);
   // The added column repeats the last real one: (3, 1) takes the value of (2, 1), which is 2 * 10
   // + 1 = 21.
   padded->getColor(3, 1, c);
   EXPECT_EQ(c.red, 21);
   padded->getColor(1, 0, c);
   EXPECT_EQ(c.red, 10);
   delete padded;
   GBitmap tall(2, 3, false, GBitmap::Alpha);
   tall.setColor(1, 2, ColorI(0, 0, 0, 42));
   padded = tall.createPaddedBitmap();
   ASSERT_NE(padded, nullptr);
   // Height 3 grows to 4, and the new row 3 repeats row 2.
   EXPECT_EQ(padded->getAddress(1, 3)[0], 42);
   delete padded;
}

TEST(GPaletteTest, EmbeddedAndRiffForms)
{
   GPalette p;
   p.paletteType = 7;
   for (U32 i = 0; i < 256; i++)
      p.colors[i] = ColorI(U8(i), U8(255 - i), U8(i * 3), U8(i ^ 0x55));
   std::vector<U8> buffer(2048);
   MemStream out(U32(buffer.size()), buffer.data());
   ASSERT_TRUE(p.write(out));
   // 256 colours of 4 bytes take 1024 bytes and the remaining 8 surround them. The stream read
   // back is exactly this long, so read may not need more than write produced.
   EXPECT_EQ(out.getPosition(), 1032u);
   MemStream in(1032, buffer.data());
   GPalette q;
   ASSERT_TRUE(q.read(in));
   EXPECT_EQ(q.paletteType, 7u);
   EXPECT_EQ(std::memcmp(q.colors, p.colors, sizeof(p.colors)), 0);

   MemStream riffOut(U32(buffer.size()), buffer.data());
   ASSERT_TRUE(p.writeMSPal(riffOut));
   ASSERT_EQ(riffOut.getPosition(), 1048u);
   // Sizes are little-endian: 0x0410 = 1040 is the file less its first 8 bytes, and 0x0404 = 1028
   // is a 4-byte version and count plus 1024 bytes of entries. The count is stored as 0x0100 =
   // 256.
   EXPECT_EQ(std::memcmp(buffer.data(), "RIFF\x10\x04\0\0PAL data\x04\x04\0\0\0\x03\0\x01", 24), 0);
   MemStream riffIn(1048, buffer.data());
   GPalette r;
   // A nonzero start value shows that readMSPal resets the type. Alpha does not survive this form
   // either: entry 200 had 200 ^ 0x55 = 157 and comes back as 0, while blue is 600 wrapped to 88.
   r.paletteType = 9;
   ASSERT_TRUE(r.readMSPal(riffIn));
   EXPECT_EQ(r.paletteType, 0u);
   EXPECT_EQ(r.colors[200], ColorI(200, 55, U8(600), 0));

   // A file that starts with the form type itself is read too; other ids and
   // short files are refused.
   MemStream bare(1048 - 8, buffer.data() + 8);
   EXPECT_TRUE(r.readMSPal(bare));
   buffer[8] = 'X';
   MemStream wrong(1048, buffer.data());
   EXPECT_FALSE(r.readMSPal(wrong));
   // The form type is restored so that the next refusal can only come from the stream ending at
   // 600 of the 1048 bytes.
   buffer[8] = 'P';
   MemStream shortFile(600, buffer.data());
   EXPECT_FALSE(r.readMSPal(shortFile));
}
