// Old 8-bit fonts: packing tallest first into sheets cut to their content,
// measuring bytes, the ".gft" file and its refusal of files that do not hold
// together, and building one from the machine's platform font.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/memStream.h"
#include "xgl/gOldFont.h"
#include "fontFixture.h"

namespace
{
// Checks GOldFont, which takes finished pictures by byte code and places them in sheets when pack
// is called, so the inserts must come first. Most tests share one small font with known sizes,
// which makes places and widths exact. written and readBack carry it through memory, and the
// refusal cases change single bytes of that output. The last test builds fonts from a real face
// and goes through ResourceManager, where a purge forces the next create to read the file.
std::vector<U8> image(U32 width, U32 height, U8 value)
{
   return std::vector<U8>(width * height, value);
}

/// Glyphs 'a' (12 high), 'b' (30 high) and 'c' (20 high), a space and a tab-free W.
GOldFont* threeGlyphs()
{
   GOldFont* font = new GOldFont;
   // Each picture has its own value, so a pixel read from the sheet tells whose picture it is.
   const std::vector<U8> a = image(10, 12, 0xA0), b = image(10, 30, 0xB0), c = image(10, 20, 0xC0);
   font->insertBitmap('a', a.data(), 10, 10, 12, 1, 12, 11);
   font->insertBitmap('b', b.data(), 10, 10, 30, 1, 30, 11);
   font->insertBitmap('c', c.data(), 10, 10, 20, 1, 20, 11);
   // The space has no picture, so null is passed with zero sizes, and it still advances by 4.
   font->insertBitmap(' ', nullptr, 0, 0, 0, 0, 0, 4);
   // Sets the line height to 32 and the baseline to 26 as it packs. The glyphs went in as a, b, c,
   // so a different order in the sheet comes from sorting by height.
   font->pack(32, 26);
   return font;
}

// The fixed 1 MB buffer is cut to what was written, because the refusal cases find the table by
// counting from the end.
std::vector<U8> written(const GOldFont* font)
{
   std::vector<U8> buffer(1 << 20);
   MemStream out(U32(buffer.size()), buffer.data());
   EXPECT_TRUE(font->write(out));
   buffer.resize(out.getPosition());
   return buffer;
}

// Gives null for refused bytes, and otherwise a font the caller must delete.
GOldFont* readBack(std::vector<U8> bytes)
{
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   GOldFont* font = new GOldFont;
   if (!font->read(in)) {
      delete font;
      return nullptr;
   }
   return font;
}
} // namespace

class GOldFontTest : public FontTest
{
};

TEST_F(GOldFontTest, PacksTallestFirstIntoASheetCutToItsContent)
{
   GOldFont* font = threeGlyphs();
   const GOldFont::CharInfo* b = font->getCharInfo('b');
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(b->sheetX, 0) << "the 30-high glyph comes first";
   // By height the order is b with 30, c with 20 and a with 12; each is 10 wide, so they start at
   // 0, 10 and 20.
   EXPECT_EQ(font->getCharInfo('c')->sheetX, 10);
   EXPECT_EQ(font->getCharInfo('a')->sheetX, 20);
   ASSERT_EQ(font->getSheetCount(), 1u);
   const GBitmap* sheet = font->getSheetTexture(0).getBitmap();
   ASSERT_NE(sheet, nullptr);
   EXPECT_EQ(sheet->getWidth(), 256u);
   EXPECT_EQ(sheet->getHeight(), 64u) << "content under 64 rows";
   // Row 29 is the last of b, and row 11 below is the last of a, so both pictures are shown to be
   // complete.
   EXPECT_EQ(*sheet->getAddress(5, 29), 0xB0);
   EXPECT_EQ(*sheet->getAddress(25, 11), 0xA0);
   EXPECT_EQ(*sheet->getAddress(25, 12), 0) << "below a glyph the sheet is clear";
   delete font;

   // Rows of 60-high glyphs fill a sheet; the rest opens a second one.
   GOldFont* many = new GOldFont;
   const std::vector<U8> big = image(100, 60, 9);
   // Two 100-wide glyphs fit across 256 and four rows of 60 fit in 240, so eight fill the first
   // sheet. The other two make one row of 60 in a sheet 64 high.
   for (U32 code = 'A'; code < 'A' + 10; code++)
      many->insertBitmap(U8(code), big.data(), 100, 100, 60, 0, 60, 101);
   many->pack(64, 50);
   EXPECT_EQ(many->getSheetCount(), 2u) << "four rows of two, then the last two";
   EXPECT_EQ(many->getSheetTexture(0).getBitmap()->getHeight(), 256u);
   EXPECT_EQ(many->getSheetTexture(1).getBitmap()->getHeight(), 64u);
   delete many;
}

TEST_F(GOldFontTest, MeasuresBytesTabsAndBreaks)
{
   GOldFont* font = threeGlyphs();
   EXPECT_EQ(font->measureText("abc"), 33u);
   EXPECT_EQ(font->measureTextN("abc", 2), 22u);
   // The space advances 4, so the tab adds 12 between two letters of 11.
   EXPECT_EQ(font->measureText("a\tb"), 11u + 12 + 11) << "a tab is three spaces";
   EXPECT_EQ(font->measureText("a#b"), 22u) << "a byte without a glyph counts 0";
   EXPECT_EQ(font->measureTextExact("a"), 11u) << "no overhang: width 10, advance 11";
   EXPECT_EQ(font->findBreakPos("aaaa", 4, 33, false), 3u);
   // The sums are 11, 22, 26 and then 37, past 35. The stop at 3 is already just after the space.
   EXPECT_EQ(font->findBreakPos("aa aa", 5, 35, true), 3u);
   Vector<U32> starts, lengths;
   // The first b would end at 48, past 40, so the line has 3 letters and the next starts after the
   // space at 4.
   font->wrapString("aaa bbb", 40, starts, lengths);
   ASSERT_EQ(starts.size(), 2u);
   EXPECT_EQ(lengths[0], 3u);
   EXPECT_EQ(starts[1], 4u);
   delete font;
}

TEST_F(GOldFontTest, FileRoundTripAndRefusals)
{
   GOldFont* font = threeGlyphs();
   const std::vector<U8> bytes = written(font);
   GOldFont* back = readBack(bytes);
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->getHeight(), 32u);
   EXPECT_EQ(back->getBaseline(), 26u);
   // The text takes in the three letters, the space and the tab, so a lost advance would change
   // the sum.
   EXPECT_EQ(back->measureText("abc \t"), font->measureText("abc \t"));
   const GOldFont::CharInfo* c = back->getCharInfo('c');
   ASSERT_NE(c, nullptr);
   EXPECT_EQ(*back->getSheetTexture(0).getBitmap()->getAddress(c->sheetX, c->sheetY), 0xC0);
   delete back;

   // Offsets in the file: version 0, height 4, baseline 8, count 12, then
   // 9-byte records from 16; the table is the last 512 bytes.
   const U32 record = 16;
   struct Case
   {
      const char* what;
      std::function<void(std::vector<U8>&)> spoil;
   } cases[] = {
      {"version 2", [](std::vector<U8>& b) { b[0] = 2; }},
      {"a glyph on a missing sheet", [](std::vector<U8>& b) { b[record] = 3; }},
      {"a glyph past the sheet's edge", [](std::vector<U8>& b) { b[record + 2] = 250; }},
      {"a glyph below the sheet's last row", [](std::vector<U8>& b) { b[record + 3] = 60; }},
      {"a table entry past the glyphs", [](std::vector<U8>& b) { b[b.size() - 2] = 9; }},
      {"more glyphs than bytes", [](std::vector<U8>& b) { b[12] = 0; b[13] = 2; }},
      {"a cut-off file", [](std::vector<U8>& b) { b.pop_back(); }},
   };
   for (const Case& k : cases) {
      // A new copy for each case, so the changes do not add up.
      std::vector<U8> spoilt = bytes;
      k.spoil(spoilt);
      GOldFont* refused = readBack(spoilt);
      EXPECT_EQ(refused, nullptr) << k.what;
      delete refused;
   }
   delete font;
}

TEST_F(GOldFontTest, BuiltFromThePlatformFontAndCachedAsAFile)
{
   // A missing name or a size of 0 gives null instead of a font.
   EXPECT_EQ(createGdiFont(nullptr, 14), nullptr);
   EXPECT_EQ(createGdiFont("Arial", 0), nullptr);

   GOldFont* built = createGdiFont("Arial", 16);
   ASSERT_NE(built, nullptr) << "the machine has no face for Arial";
   EXPECT_TRUE(built->hasGlyph('A'));
   EXPECT_TRUE(built->hasGlyph(' '));
   EXPECT_FALSE(built->hasGlyph('\n')) << "codes below 32 are not built";
   EXPECT_FALSE(built->hasGlyph(0x81)) << "unassigned in Windows-1252";
   EXPECT_TRUE(built->hasGlyph(0x80)) << "the euro sign";
   EXPECT_GT(built->measureText("WWW"), built->measureText("W"));
   EXPECT_GE(built->getSheetCount(), 1u);
   EXPECT_EQ(built->getCharInfo(' ')->width, 0u);
   EXPECT_GT(built->getCharInfo(' ')->advance, 0);
   delete built;

   {
      GOldFontHandle font = GOldFont::create("Arial", 16, "fonts");
      ASSERT_TRUE(font);
      // The file is there while the handle is still alive, so create itself writes it and does not
      // wait for the purge.
      EXPECT_TRUE(std::filesystem::exists("fonts/Arial_16.gft"));
   }
   ResourceManager->purge();
   GOldFontHandle again = GOldFont::create("Arial", 16, "fonts");
   ASSERT_TRUE(again);
   EXPECT_TRUE(again->hasGlyph('A')) << "read back from the file";

   // A face the machine lacks becomes Arial of the same size.
   GOldFontHandle other = GOldFont::create("No Such Face", 16, "fonts");
   // The same pointer shows that the fallback finds the font already loaded, which is why again
   // must still be held here.
   EXPECT_EQ(other.getFont(), again.getFont());
}
