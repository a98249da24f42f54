// Fonts: measuring, breaking and wrapping by exact advances of a fake face,
// packing glyphs into sheets, the ".uft" cache file (and its refusal of files
// that do not hold together), strips, and fonts made and reloaded through the
// cache with the machine's own platform font.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "support/scopedEnv.h"
#include "xgl/fontSupport.h"
#include "fontFixture.h"

namespace
{
// Checks GFont against exact numbers from a fake face, then against a real face and files on disk.
// Asking for a character the first time adds its glyph to a sheet, so the order of the getCharInfo
// calls decides glyph indexes and sheet places. writeFont and readFont carry a font through
// memory, while UftFields builds the same format by hand so that one field can be wrong. Tests
// that use GFont::create let their handles go out of scope and then purge ResourceManager, since
// they expect the cache file after that.
std::vector<U32> toStd(const Vector<U32>& v)
{
   return std::vector<U32>(v.begin(), v.end());
}

/// A font written to memory; size is the bytes the writer produced.
struct Written
{
   std::vector<U8> bytes;
};

// The stream writes into a fixed 4 MB buffer, which is then cut to the stream's position so that
// tests can count bytes back from the end. A failed write is recorded but does not stop the test.
Written writeFont(GFont* font)
{
   std::vector<U8> buffer(4 << 20);
   MemStream out(U32(buffer.size()), buffer.data());
   EXPECT_TRUE(font->write(out));
   buffer.resize(out.getPosition());
   return {buffer};
}

// Returns null when the font refuses the bytes, and otherwise a font the caller must delete. The
// bytes are a private copy that dies on return, so the font may not depend on them afterwards.
GFont* readFont(std::vector<U8> bytes)
{
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   GFont* font = new GFont;
   if (!font->read(in)) {
      delete font;
      return nullptr;
   }
   return font;
}

// Treats the pictures as half-open rectangles, so neighbours that share an edge do not overlap:
// one at x 0 with width 20 and one at x 20 are apart. The widths are cast because adding an
// unsigned width to a signed place would make the comparison unsigned.
bool overlaps(const GFont::CharInfo& a, const GFont::CharInfo& b)
{
   return a.sheetIndex == b.sheetIndex && a.sheetX < b.sheetX + S32(b.width) && b.sheetX < a.sheetX + S32(a.width) &&
          a.sheetY < b.sheetY + S32(b.height) && b.sheetY < a.sheetY + S32(a.height);
}
} // namespace

// Adds no state to the shared fixture; it gives these tests a suite name of their own.
class GFontTest : public FontTest
{
};

TEST_F(GFontTest, MeasuresAdvancesTabsAndTheLastOverhang)
{
   FakePlatformFont* fake = new FakePlatformFont;
   // The values are width, height, x origin, y origin and advance. W is 12 wide but advances 10,
   // so its picture reaches 2 past the pen.
   fake->shapes['W'] = {12, 10, 0, 10, 10};
   fake->missing.insert(0x2603);
   GFont* font = fontOver(fake);

   const UTF16 abc[] = {'a', 'b', 'c', 0};
   EXPECT_EQ(font->measureTextN16(abc, 2), 18u) << "exactly two of three characters";
   EXPECT_EQ(font->measureText("abc"), 27u);
   EXPECT_EQ(font->measureText("a\tb"), 9u + 3 * 5 + 9) << "a tab is three spaces";
   // The literal is split because a hex escape takes as many hex digits as follow, and the b would
   // be read as part of the last byte.
   EXPECT_EQ(font->measureText("a\xE2\x98\x83"
                               "b"),
             18u)
      << "a character the face cannot render counts 0";
   // The plain measure sums advances, 9 + 10 = 19. The exact one adds the 2 by which a final W
   // passes its advance, giving 21.
   EXPECT_EQ(font->measureText("aW"), 19u);
   EXPECT_EQ(font->measureTextExact("aW"), 21u) << "the last glyph's overhang";
   EXPECT_EQ(font->measureTextExact("Wa"), 19u) << "only the last glyph's";
   // The count is in bytes, not characters: h takes one and the accented e two, so the result is 2
   // * 9.
   EXPECT_EQ(font->measureTextN("h\xC3\xA9llo", 3), 18u) << "three bytes are two characters";
   EXPECT_EQ(font->measureText(""), 0u);
   EXPECT_EQ(font->measureText(nullptr), 0u);
   EXPECT_EQ(font->measureTextN16(abc, 0), 0u);

   // An unrenderable character is reported in three ways, and callers must test for -1 before
   // using it as a sheet or glyph index.
   EXPECT_FALSE(font->hasGlyph(0x2603));
   EXPECT_EQ(font->getCharInfo(0x2603).sheetIndex, -1) << "no glyph gives an empty record";
   EXPECT_EQ(font->getGlyphIndex(0x2603), -1);
   delete font;
}

TEST_F(GFontTest, FindsWhereTextBreaks)
{
   GFont* font = fontOver(new FakePlatformFont); // glyphs 8 wide, advance 9; space advance 5
   // The rule is that a glyph fits while the sum of advances stays within the width. For "aa aaa"
   // in 35 the sums run 9, 18, 23, 32, 41, so the break is at 4, or at 3 when it must fall after
   // the space. In "a\ta" the tab takes one space advance, 9 + 5 = 14, unlike the three that
   // measureText gives it.
   struct Case
   {
      const char* text;
      U32 n;
      U32 width;
      bool onSpace;
      U32 want;
   } cases[] = {
      {"aaaa", 4, 27, false, 3},
      {"aaa", 3, 26, false, 2}, // the third needs its advance, not only its width
      {"aa aaa", 6, 35, false, 4},
      {"aa aaa", 6, 35, true, 3}, // back to just after the space
      {"aaaa", 4, 35, true, 3},   // no space seen: where it stopped
      {"a\ta", 3, 14, false, 2},  // a tab is a space here
      {"aaaa", 2, 100, false, 2},
      {"", 0, 100, false, 0},
   };
   // The text, width and mode are added to the failure message because the loop would otherwise
   // not show which case failed.
   for (const Case& c : cases)
      EXPECT_EQ(font->findBreakPos(c.text, c.n, c.width, c.onSpace), c.want)
         << c.text << " in " << c.width << (c.onSpace ? " on space" : "");
   delete font;
}

TEST_F(GFontTest, WrapsAtSpacesLineFeedsAndInsideLongWords)
{
   FakePlatformFont* fake = new FakePlatformFont;
   // W is the widest glyph here at 12, which is what makes a wrap width of 11 too narrow even for
   // text without a W.
   fake->shapes['W'] = {12, 10, 0, 10, 10};
   GFont* font = fontOver(fake);
   // Starts and lengths are offsets into the text. In "aaa bbb ccc" at 40 the first b would end at
   // 41, so the line ends before the space and the next starts after it. In "aaa   bbb" the second
   // space ends at 37 and the third at 42, so the line is cut at offset 4 and the remaining spaces
   // are skipped. Two line feeds in a row give a line of length 0.
   struct Case
   {
      const char* text;
      U32 width;
      std::vector<U32> starts;
      std::vector<U32> lengths;
   } cases[] = {
      {"aaa bbb ccc", 40, {0, 4, 8}, {3, 3, 3}},
      {"aaaaaaaaa", 40, {0, 4, 8}, {4, 4, 1}},
      {"ab\ncd", 40, {0, 3}, {2, 2}},
      {"ab\n\ncd", 40, {0, 3, 4}, {2, 0, 2}},
      {"aaa   bbb", 40, {0, 6}, {4, 3}}, // breaks at the last space that fits
      {"ab", 11, {}, {}}, // narrower than a W: no lines
      {"", 40, {}, {}},
   };
   for (const Case& c : cases) {
      // Cleared for each case, so the message checked below must come from this call, including
      // the cases that give no lines.
      printed().clear();
      Vector<U32> starts, lengths;
      font->wrapString(c.text, c.width, starts, lengths);
      EXPECT_EQ(toStd(starts), c.starts) << c.text;
      EXPECT_EQ(toStd(lengths), c.lengths) << c.text;
      EXPECT_TRUE(wasPrinted("GFont::wrapString(): Not yet converted to be UTF-8 safe"));
   }
   delete font;
}

TEST_F(GFontTest, PacksGlyphsIntoRowsAndSheets)
{
   FakePlatformFont* fake = new FakePlatformFont; // line height 16
   // The heights of 10 and 12 are below the line height of 16, so rows advance by 16 and the
   // expected places follow from that.
   for (UTF16 c = 'a'; c <= 'm'; c++)
      fake->shapes[c] = {20, 10, 0, 10, 21};
   for (UTF16 c = 0x100; c < 0x100 + 16; c++)
      fake->shapes[c] = {200, 12, 0, 12, 201};
   GFont* font = fontOver(fake);

   // Twelve 20-wide glyphs end at 240; the thirteenth would pass 255 and opens a row.
   for (UTF16 c = 'a'; c <= 'l'; c++)
      font->getCharInfo(c);
   // l is the twelfth glyph, so it starts at 11 * 20 = 220. The next would end at 260.
   EXPECT_EQ(font->getCharInfo('l').sheetX, 220);
   // Taken as a copy because later getCharInfo calls add glyphs, and a reference into a growing
   // list could dangle.
   const GFont::CharInfo m = font->getCharInfo('m');
   EXPECT_EQ(m.sheetX, 0);
   EXPECT_EQ(m.sheetY, 16);

   // One 200-wide glyph per row; the row whose bottom reaches 256 goes to a new sheet.
   for (UTF16 c = 0x100; c < 0x100 + 16; c++)
      font->getCharInfo(c);
   // Found by search rather than written as a constant, since the letters placed before have
   // already used part of the first sheet.
   S32 firstOnSecondSheet = -1;
   for (UTF16 c = 0x100; c < 0x100 + 16; c++)
      if (font->getCharInfo(c).sheetIndex == 1 && firstOnSecondSheet < 0)
         firstOnSecondSheet = c - 0x100;
   EXPECT_EQ(font->getSheetCount(), 2u);
   ASSERT_GE(firstOnSecondSheet, 0);
   const GFont::CharInfo moved = font->getCharInfo(UTF16(0x100 + firstOnSecondSheet));
   EXPECT_EQ(moved.sheetY, 0);
   // Rows are 16 apart, so the row at 224 ends at 240. The next would end at exactly 256, and that
   // already counts as too far.
   EXPECT_EQ(font->getCharInfo(UTF16(0x100 + firstOnSecondSheet - 1)).sheetY, 224) << "the last row that fits";

   // Every glyph's picture is where its record says, and no two overlap.
   const Vector<GFont::CharInfo>& glyphs = font->getGlyphs();
   // The step from m straight to 0x100 matters: asking for a character in between would add a
   // glyph that the test did not plan.
   for (UTF16 c = 'a'; c < 0x100 + 16; c = (c == 'm' ? 0x100 : c + 1)) {
      const GFont::CharInfo& g = font->getCharInfo(c);
      const GBitmap* sheet = font->getSheetTexture(U32(g.sheetIndex)).getBitmap();
      ASSERT_NE(sheet, nullptr);
      // The first and last pixels of the picture are compared with the fill value of its
      // character, so a shifted or overwritten picture shows up at one of the corners.
      EXPECT_EQ(*sheet->getAddress(g.sheetX, g.sheetY), FakePlatformFont::fill(c));
      EXPECT_EQ(*sheet->getAddress(g.sheetX + S32(g.width) - 1, g.sheetY + S32(g.height) - 1),
                FakePlatformFont::fill(c));
   }
   // Compares each pair once. The 13 letters and 16 wide glyphs give 29 * 28 / 2 = 406 pairs.
   for (U32 i = 0; i < glyphs.size(); i++)
      for (U32 j = i + 1; j < glyphs.size(); j++)
         EXPECT_FALSE(overlaps(glyphs[i], glyphs[j])) << i << " and " << j;
   EXPECT_TRUE(font->isDirty());
   delete font;
}

TEST_F(GFontTest, GlyphsTallerThanTheLineOrLargerThanASheetNeverOverrunIt)
{
   FakePlatformFont* fake = new FakePlatformFont; // line height 16
   fake->shapes['T'] = {100, 40, 0, 30, 101};
   fake->shapes['a'] = {100, 10, 0, 10, 101};
   fake->shapes['b'] = {100, 10, 0, 10, 101};
   fake->shapes['X'] = {300, 20, 0, 20, 77};
   fake->shapes['Y'] = {20, 257, 0, 20, 78};
   for (UTF16 c = 0x200; c < 0x210; c++)
      fake->shapes[c] = {200, 60, 0, 50, 201};
   GFont* font = fontOver(fake);

   font->getCharInfo('T');
   font->getCharInfo('a');
   const GFont::CharInfo b = font->getCharInfo('b');
   // T and a fill the first row up to 200, so b, which would end at 300, opens a new one. That row
   // must start at 40, the height of T; a step of the line height 16 would draw b over T.
   EXPECT_EQ(b.sheetY, 40) << "the next row starts below the tall glyph";
   const GBitmap* sheet = font->getSheetTexture(0).getBitmap();
   // Row 39 is the last of T's 40 rows and lies just above b.
   EXPECT_EQ(*sheet->getAddress(0, 39), FakePlatformFont::fill('T'));

   // Rows of tall glyphs move to a new sheet before they would pass its bottom.
   for (UTF16 c = 0x200; c < 0x210; c++) {
      // Each glyph is 60 high and too wide to share a row with another like it. Four such rows
      // take 240 of the 256 rows, and a fifth would end at 300.
      const GFont::CharInfo& g = font->getCharInfo(c);
      EXPECT_LE(g.sheetY + S32(g.height), 256) << std::hex << U32(c);
   }

   printed().clear();
   // X is too wide and Y is one row too high, so both limits are tested. The sheet count is read
   // before the call to show that a glyph that cannot fit does not open a new sheet.
   for (UTF16 big : {UTF16('X'), UTF16('Y')}) {
      const U32 sheets = font->getSheetCount();
      const GFont::CharInfo g = font->getCharInfo(big);
      EXPECT_EQ(g.width, 0u);
      EXPECT_EQ(g.height, 0u);
      EXPECT_EQ(g.advance, big == 'X' ? 77 : 78) << "it still moves the pen";
      EXPECT_EQ(font->getSheetCount(), sheets);
   }
   EXPECT_TRUE(printedContaining("is larger than a glyph sheet"));
   delete font;
}

TEST_F(GFontTest, CacheFileRoundTripKeepsGlyphsSheetsAndTheCursor)
{
   GFont* font = fontOver(new FakePlatformFont);
   // The characters cover two drawn glyphs, a space without a picture and a code far from the
   // rest, which leaves a long unmapped gap in the table.
   for (UTF16 c : {UTF16('A'), UTF16('B'), UTF16(' '), UTF16(0x263A)})
      font->getCharInfo(c);
   Written file = writeFont(font);

   GFont* back = readFont(file.bytes);
   // A fatal check, because everything below uses the pointer.
   ASSERT_NE(back, nullptr);
   EXPECT_STREQ(back->getFaceName(), "Fake");
   EXPECT_EQ(back->getSize(), 16u);
   EXPECT_EQ(back->getHeight(), font->getHeight());
   EXPECT_EQ(back->getBaseline(), font->getBaseline());
   EXPECT_EQ(back->getDescent(), font->getDescent());
   EXPECT_FALSE(back->isDirty());
   // The platform font is not part of the file, so a font just read can serve its stored glyphs
   // but cannot draw new ones.
   EXPECT_EQ(back->getPlatformFont(), nullptr);
   ASSERT_EQ(back->getGlyphs().size(), font->getGlyphs().size());
   for (UTF16 c : {UTF16('A'), UTF16('B'), UTF16(' '), UTF16(0x263A)}) {
      EXPECT_EQ(back->getGlyphIndex(c), font->getGlyphIndex(c));
      const GFont::CharInfo& a = font->getCharInfo(c);
      const GFont::CharInfo& b = back->getCharInfo(c);
      // Both records are put into vectors of one signed type, so a single comparison covers eight
      // fields and a failure prints them together.
      EXPECT_EQ(std::vector<S32>({a.sheetIndex, a.sheetX, a.sheetY, S32(a.width), S32(a.height), a.originX,
                                  a.originY, a.advance}),
                std::vector<S32>({b.sheetIndex, b.sheetX, b.sheetY, S32(b.width), S32(b.height), b.originX,
                                  b.originY, b.advance}));
      // The space has width 0 and therefore no pixel to look up.
      if (b.width) {
         EXPECT_EQ(*back->getSheetTexture(U32(b.sheetIndex)).getBitmap()->getAddress(b.sheetX, b.sheetY),
                   FakePlatformFont::fill(c));
      }
   }
   // Counted before the unknown C is asked for, so it reflects just what the file held.
   EXPECT_EQ(back->getMappedCount(), 4u);
   EXPECT_FALSE(back->hasGlyph('C')) << "without a platform font nothing is added";
   EXPECT_EQ(back->getCharInfo('C').sheetIndex, -1);

   // The cursor comes back too: a glyph added later goes after the others.
   back->initPlatformFontAfterRead();
   ASSERT_NE(back->getPlatformFont(), nullptr);
   const GFont::CharInfo added = back->getCharInfo('Q');
   // A picture of width 0 at the corner of another would pass the overlap check, so a real width
   // is required first.
   ASSERT_GT(added.width, 0u);
   for (UTF16 c : {UTF16('A'), UTF16('B'), UTF16(0x263A)})
      EXPECT_FALSE(overlaps(added, back->getCharInfo(c))) << std::hex << U32(c);
   delete back;
   delete font;
}

TEST_F(GFontTest, CodeUnitTableIsStoredPackedAndBigEndian)
{
   // No mapped unit: F = 0x7FFFFFFF, L = 0 and nothing after them.
   GFont* empty = fontOver(new FakePlatformFont);
   Written none = writeFont(empty);
   // With first greater than last the table is empty, and these two little-endian numbers end the
   // file.
   const std::vector<U8> tail(none.bytes.end() - 8, none.bytes.end());
   EXPECT_EQ(tail, std::vector<U8>({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
   GFont* back = readFont(none.bytes);
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->getMappedCount(), 0u);
   delete back;
   delete empty;

   // Only 'A' -> glyph 0: F = L = 0x41 and the packed form of 00 00 00 00.
   GFont* one = fontOver(new FakePlatformFont);
   // A is the first glyph asked for, so it gets index 0, and the table has one entry of four zero
   // bytes.
   one->getCharInfo('A');
   Written file = writeFont(one);
   const U8 zeros[4] = {0, 0, 0, 0};
   // compressBound gives the largest size the result may need; compress2 then replaces it with the
   // real size, which is what goes into the file.
   uLongf packedSize = compressBound(4);
   std::vector<U8> packed(packedSize);
   // The files are compared byte for byte, so the packing level here has to give the same bytes as
   // the font's writer.
   ASSERT_EQ(compress2(packed.data(), &packedSize, zeros, 4, 9), Z_OK);
   // Four bytes pack into well under 256, so the size fits in its low byte and the other three are
   // 0.
   std::vector<U8> want = {0x41, 0, 0, 0, 0x41, 0, 0, 0, U8(packedSize), 0, 0, 0};
   want.insert(want.end(), packed.begin(), packed.begin() + packedSize);
   // Must hold before the next line steps back from the end, or the iterator would leave the
   // buffer.
   ASSERT_GE(file.bytes.size(), want.size());
   EXPECT_EQ(std::vector<U8>(file.bytes.end() - want.size(), file.bytes.end()), want);
   delete one;
}

namespace
{
/// A ".uft" file written field by field, so a test can spoil any field.
struct UftFields
{
   U32 version = 3;
   // Each row is sheet, x, y, width, height, x origin, y origin and advance. The first glyph is
   // drawn, the second is an empty one that just advances by 5.
   std::vector<std::vector<S32>> glyphs = {{0, 0, 0, 8, 10, 1, 10, 9}, {0, 0, 0, 0, 0, 0, 0, 5}};
   U32 sheets = 1;
   // At -1 the real number of sheets is written. Another value lies about the count while the
   // sheets that follow stay the same.
   S32 claimedSheets = -1;
   // The x, y and sheet where the next glyph would go; 8 is just right of the first glyph.
   std::vector<S32> cursor = {8, 0, 0};
   U32 first = 0x20, last = 0x41;
   std::vector<S32> table; // defaults: ' ' -> 1, 'A' -> 0
   // Runs on the packed bytes before their size is written, so the size still matches and the
   // damage is in the content alone.
   std::function<void(std::vector<U8>&)> spoilBlock;
   bool truncate = false;

   // Writes the fields in the order the reader takes them, so a field added to the format must be
   // added here at the same place. The object is not changed.
   std::vector<U8> bytes() const
   {
      std::vector<U8> buffer(1 << 20);
      MemStream out(U32(buffer.size()), buffer.data());
      out.write(version);
      out.writeString("Probe");
      for (U32 v : {16u, 0u, 16u, 12u, 12u, 4u})
         out.write(v);
      out.write(U32(glyphs.size()));
      for (const std::vector<S32>& g : glyphs) {
         // The sheet number is stored in 16 bits and the other seven values in 32.
         out.write(U16(g[0]));
         for (U32 i = 1; i < 8; i++)
            out.write(g[i]);
      }
      out.write(U32(claimedSheets >= 0 ? U32(claimedSheets) : sheets));
      for (U32 s = 0; s < sheets; s++) {
         GBitmap sheet(256, 256, false, GBitmap::Alpha);
         sheet.writePNG(out);
      }
      for (S32 v : cursor)
         out.write(v);
      out.write(first);
      out.write(last);
      // A range with first above last has no table after it, neither a size nor a block.
      if (last >= first) {
         std::vector<S32> entries = table;
         if (entries.empty()) {
            // For 0x20 to 0x41 this makes 34 entries: 1 for the space, 0 for A and -1, meaning no
            // glyph, for the 32 between.
            entries.assign(last - first + 1, -1);
            entries.front() = 1;
            entries.back() = 0;
         }
         std::vector<U8> raw;
         // The highest byte goes first. An entry of 1 becomes 00 00 00 01, and -1 becomes FF FF FF
         // FF through the unsigned cast.
         for (S32 e : entries)
            for (S32 shift : {24, 16, 8, 0})
               raw.push_back(U8(U32(e) >> shift));
         uLongf size = compressBound(uLong(raw.size()));
         std::vector<U8> block(size);
         compress2(block.data(), &size, raw.data(), uLong(raw.size()), 9);
         block.resize(size);
         if (spoilBlock)
            spoilBlock(block);
         out.write(U32(block.size()));
         out.write(U32(block.size()), block.data());
      }
      // Dropping one byte cuts the end of the packed table when there is one, while its stated
      // size still includes that byte.
      buffer.resize(out.getPosition() - (truncate ? 1 : 0));
      return buffer;
   }
};
} // namespace

TEST_F(GFontTest, CacheFilesThatDoNotHoldTogetherAreRefused)
{
   {
      // Reading the unchanged file first shows that the refusals below come from the spoilt field
      // and not from the hand-written format.
      GFont* good = readFont(UftFields().bytes());
      ASSERT_NE(good, nullptr) << "the unspoilt file reads";
      EXPECT_EQ(good->getGlyphIndex('A'), 0);
      EXPECT_EQ(good->getGlyphIndex(' '), 1);
      delete good;
   }
   // Each case breaks one rule. A glyph at x 250 with width 8 would end at 258, past 256. With two
   // glyphs the highest valid index is 1, so an entry of 2 is refused. For the wrong length the
   // range 0x20 to 0x40 calls for 33 entries, but 34 are packed.
   struct Case
   {
      const char* what;
      std::function<void(UftFields&)> spoil;
      // Null where the test does not check what is printed.
      const char* message;
   } cases[] = {
      {"another version", [](UftFields& s) { s.version = 2; }, nullptr},
      {"a glyph on a missing sheet", [](UftFields& s) { s.glyphs[0][0] = 1; }, nullptr},
      {"a glyph past the sheet's edge", [](UftFields& s) { s.glyphs[0][1] = 250; }, nullptr},
      {"a glyph at a negative place", [](UftFields& s) { s.glyphs[0][2] = -1; }, nullptr},
      {"a glyph larger than a sheet", [](UftFields& s) { s.glyphs[0][3] = 300; }, nullptr},
      {"a pen advance no glyph has", [](UftFields& s) { s.glyphs[1][7] = 2113929221; }, nullptr},
      {"a glyph drawn far off its pen", [](UftFields& s) { s.glyphs[0][5] = -2000000000; }, nullptr},
      {"a glyph drawn far above its baseline", [](UftFields& s) { s.glyphs[0][6] = 1 << 20; }, nullptr},
      {"an empty glyph on a missing sheet", [](UftFields& s) { s.glyphs[1][0] = 7; }, nullptr},
      {"more sheets than glyphs could fill", [](UftFields& s) { s.claimedSheets = 9; }, nullptr},
      {"a table entry past the glyphs", [](UftFields& s) { s.table = {1, 2}; s.last = 0x21; }, "invalid remap"},
      {"a table entry below -1", [](UftFields& s) { s.table = {-2}; s.last = 0x20; }, "invalid remap"},
      {"a range beyond 16 bits", [](UftFields& s) { s.first = 0x10000; s.last = 0x10001; }, nullptr},
      {"a cursor on a missing sheet", [](UftFields& s) { s.cursor = {0, 0, 4}; }, nullptr},
      {"a cursor beyond the sheet", [](UftFields& s) { s.cursor = {300, 0, 0}; }, nullptr},
      {"a spoilt packed table", [](UftFields& s) { s.spoilBlock = [](std::vector<U8>& b) { b[b.size() / 2] ^= 0x55; }; },
       nullptr},
      {"a packed table of the wrong length", [](UftFields& s) { s.last = 0x40; s.table = std::vector<S32>(0x22, -1); },
       "invalid remap"},
      {"a cut-off file", [](UftFields& s) { s.truncate = true; }, nullptr},
   };
   for (const Case& c : cases) {
      // Fresh fields for each case, so one spoilt value does not carry over to the next.
      UftFields fields;
      c.spoil(fields);
      printed().clear();
      GFont* font = readFont(fields.bytes());
      EXPECT_EQ(font, nullptr) << c.what;
      // Does nothing in the expected case of null, and frees the font if a bad file was accepted.
      delete font;
      if (c.message) {
         EXPECT_TRUE(printedContaining(c.message)) << c.what;
      }
   }
}

TEST_F(GFontTest, StripsExportAndImportEveryGlyph)
{
   FakePlatformFont* fake = new FakePlatformFont;
   fake->shapes['B'] = {6, 14, 0, 14, 7};
   GFont* font = fontOver(fake);
   const UTF16 units[] = {'A', 'B', ' ', 'C'};
   // Copies of the records, because the import below changes the font's own.
   std::vector<GFont::CharInfo> before;
   for (UTF16 c : units)
      before.push_back(font->getCharInfo(c));
   const U32 padding = 2, kerning = 1;
   ASSERT_TRUE(font->exportStrip("strip.png", padding, kerning));

   GBitmap* strip = GBitmap::load("strip.png");
   ASSERT_NE(strip, nullptr);
   // Each cell is the glyph's width plus padding on both sides and the kerning, so + 5. The space
   // keeps a cell of 5 though it has no picture; the sum is 13 + 11 + 5 + 13 = 42.
   EXPECT_EQ(strip->getWidth(), (8 + 5) + (6 + 5) + (0 + 5) + (8 + 5));
   EXPECT_EQ(strip->getHeight(), 14u + 2 * padding) << "B reaches from the line's top (12 - 14 = -2) to 12";
   delete strip;

   printed().clear();
   EXPECT_FALSE(font->importStrip("missing.png", padding, kerning));
   EXPECT_TRUE(wasPrinted("GFont::importStrip - could not load file 'missing.png'!"));
   EXPECT_EQ(font->getCharInfo('A').width, 8u) << "a missing strip leaves the font alone";

   // The strip does not carry its padding and kerning as far as this call goes, so the values must
   // match those of the export or the cells would be cut at the wrong places.
   ASSERT_TRUE(font->importStrip("strip.png", padding, kerning));
   for (U32 i = 0; i < 4; i++) {
      const GFont::CharInfo& was = before[i];
      const GFont::CharInfo& now = font->getCharInfo(units[i]);
      if (!was.width) {
         EXPECT_EQ(now.width, 0u);
         continue;
      }
      // The whole cell becomes the glyph: A goes from 8 x 10 to 13 x 14, and its advance grows by
      // the kerning from 9 to 10.
      EXPECT_EQ(now.width, was.width + 2 * padding + kerning);
      EXPECT_EQ(now.height, was.height + 2 * padding);
      EXPECT_EQ(now.advance, was.advance + S32(kerning));
      // The picture still lands where it did.
      EXPECT_EQ(now.originX + S32(padding + kerning), was.originX);
      EXPECT_EQ(now.originY - S32(padding), was.originY);
      const GBitmap* sheet = font->getSheetTexture(U32(now.sheetIndex)).getBitmap();
      // The old top left pixel now lies 3 right and 2 down in the cell, after the kerning and
      // padding.
      EXPECT_EQ(*sheet->getAddress(now.sheetX + S32(padding + kerning), now.sheetY + S32(padding)),
                FakePlatformFont::fill(units[i]));
      EXPECT_EQ(*sheet->getAddress(now.sheetX, now.sheetY), 0) << "padding is clear";
   }
   // Glyphs added afterwards go after the imported ones.
   const GFont::CharInfo added = font->getCharInfo('Z');
   for (UTF16 c : units)
      EXPECT_FALSE(overlaps(added, font->getCharInfo(c)));
   EXPECT_TRUE(font->isDirty());
   delete font;
}

TEST_F(GFontTest, CreatedFontsAreCachedAndReadBackFromTheCache)
{
   char path[256];
   ASSERT_TRUE(GFont::getCachePath(path, sizeof(path), "cache", "Arial", 14, 0));
   EXPECT_STREQ(path, "cache/Arial 14 (ansi).uft");

   // Kept outside the block so that the width can be compared after the first font is gone.
   U32 width = 0;
   {
      GFontHandle font = GFont::create("Arial", 14, "cache", 0);
      ASSERT_TRUE(font) << "the machine has no face for Arial";
      EXPECT_NE(font->getPlatformFont(), nullptr);
      EXPECT_STREQ(font->getCachePath(), "cache/Arial 14 (ansi).uft");
      // The font has a sheet even before a character is measured.
      EXPECT_EQ(font->getSheetCount(), 1u);
      width = font->measureText("Hello");
      EXPECT_GT(width, 0u);
      EXPECT_GT(font->measureText("Hello, world"), width) << "a longer text is wider";
      EXPECT_GT(font->getHeight(), font->getBaseline());
   }
   // The handle went out of scope above, so the purge can drop the font, which then writes its
   // file. With the handle still alive the next create could return the same font and show nothing
   // about the cache.
   ResourceManager->purge();
   ASSERT_TRUE(std::filesystem::exists("cache/Arial 14 (ansi).uft")) << "dirty fonts save themselves";

   GFontHandle again = GFont::create("Arial", 14, "cache", 0);
   ASSERT_TRUE(again);
   // Checked before anything is measured, as a new glyph would make the font dirty.
   EXPECT_FALSE(again->isDirty()) << "read from the cache";
   EXPECT_EQ(again->getMappedCount(), 9u) << "H, e, l, o, the comma, the space, w, r and d";
   EXPECT_EQ(again->measureText("Hello"), width);

}

TEST_F(GFontTest, WithoutAFolderFontsAreKeptInTheDataFolderOrNowhere)
{
   // No folder set: the font folder of the player's data folder, never
   // beside the game (nor the file system's root).
   const std::string data = mDir.path() + "/data";
   // Larger than the buffer in the previous test because the path starts with the test's temporary
   // folder.
   char path[1024];
   {
      ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
      ASSERT_TRUE(GFont::getCachePath(path, sizeof(path), "", "Arial", 12, 0));
      EXPECT_EQ(std::string(path), data + "/quessa/fonts/Arial 12 (ansi).uft");
      {
         // The inner block ends the handle before the purge, while the environment setting is
         // still in force for the read that follows.
         GFontHandle font = GFont::create("Arial", 12, "", 0);
         ASSERT_TRUE(font);
         EXPECT_TRUE(font->keepsFile());
         // One measured character is enough to make the font worth saving, and gives the count of
         // 1 checked below.
         font->measureText("x");
      }
      ResourceManager->purge();
      EXPECT_TRUE(std::filesystem::exists(path));
      GFontHandle again = GFont::create("Arial", 12, "", 0);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->getMappedCount(), 1u) << "read back from the data folder";
   }
   EXPECT_FALSE(std::filesystem::exists("Arial 12 (ansi).uft"));

   // No data folder either: the game's folder is read, nothing is written.
   ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
   ScopedEnv noHome("HOME", nullptr);
   ASSERT_TRUE(GFont::getCachePath(path, sizeof(path), nullptr, "Arial", 13, 0));
   EXPECT_STREQ(path, "./Arial 13 (ansi).uft");
   {
      // Size 13 keeps this font apart from the size 12 one, so neither that font nor its file can
      // answer the request.
      GFontHandle font = GFont::create("Arial", 13, nullptr, 0);
      ASSERT_TRUE(font);
      EXPECT_FALSE(font->keepsFile());
      font->measureText("x");
   }
   ResourceManager->purge();
   EXPECT_FALSE(std::filesystem::exists("Arial 13 (ansi).uft"));
}

TEST_F(GFontTest, AStaleOrForeignCacheIsRebuiltAndNoCacheLeavesTheGameTree)
{
   std::filesystem::create_directories("cache");
   {
      // The block closes the file before the font is created. It holds nothing but an old version
      // number, four bytes in all.
      FileStream out;
      ASSERT_TRUE(out.open("cache/Arial 14 (ansi).uft", File::Write));
      out.write(U32(2));
   }
   {
      GFontHandle font = GFont::create("Arial", 14, "cache", 0);
      ASSERT_TRUE(font);
      EXPECT_NE(font->getPlatformFont(), nullptr);
      EXPECT_EQ(font->getMappedCount(), 0u) << "built afresh";
      // Adds a glyph, so the rebuilt font has something to save over the stale file.
      font->measureText("a");
   }
   ResourceManager->purge();
   {
      FileStream in;
      ASSERT_TRUE(in.open("cache/Arial 14 (ansi).uft", File::Read));
      U32 version = 0;
      in.read(&version);
      EXPECT_EQ(version, 3u) << "the rebuilt font replaced the stale file";
   }

   // Two folders deep, so the two steps up in the face name would lead exactly to the working
   // folder, where the test then looks for the file.
   std::filesystem::create_directories("deep/cache");
   printed().clear();
   {
      GFontHandle font = GFont::create("../../outside", 14, "deep/cache", 0);
      ASSERT_TRUE(font) << "the face falls back";
      // Makes the font dirty, so that a save is attempted and its refusal can be seen in the
      // printed text.
      font->measureText("a");
   }
   ResourceManager->purge();
   EXPECT_FALSE(std::filesystem::exists("outside 14 (ansi).uft"));
   EXPECT_TRUE(printedContaining("could not open 'deep/cache/../../outside 14 (ansi).uft'"));
   EXPECT_TRUE(wasPrinted("Loading platform font failed, trying font fallbacks..."));
}

TEST_F(GFontTest, StatusReportNamesSheetsCodesAndThePlatformFont)
{
   GFont* font = fontOver(new FakePlatformFont);
   font->getCharInfo('A');
   font->getCharInfo('z');
   font->dumpInfo();
   EXPECT_TRUE(wasPrinted("   'Fake' 16pt"));
   EXPECT_TRUE(wasPrinted("      - 1 texture sheets, 2 mapped characters."));
   EXPECT_TRUE(wasPrinted("      - Codepoints range from 0x41 to 0x7a."));
   EXPECT_TRUE(wasPrinted("      - Platform font is present."));
   GFont* bare = fontOver(new FakePlatformFont);
   // Passing through memory gives a font with no platform font and no mapped characters, the
   // opposite of the first report.
   GFont* back = readFont(writeFont(bare).bytes);
   delete bare;
   ASSERT_NE(back, nullptr);
   // Drops the first font's lines, so the checks below see just the second report.
   printed().clear();
   back->dumpInfo();
   EXPECT_TRUE(wasPrinted("      - No mapped codepoints."));
   EXPECT_TRUE(wasPrinted("      - Platform font is not present."));
   delete back;
   delete font;
}

TEST(FontSupportTest, DrawnPixelsCountsWhatTheGlyphsCoverOnce)
{
   // A grey sheet drawn in a 10 x 10 block at (20, 20), and a pixel no glyph covers.
   GBitmap grey(256, 256, false, GBitmap::Alpha);
   // The counts depend on the whole sheet, so it is set to 0 before the block is drawn.
   std::memset(grey.getBits(), 0, 256 * 256);
   for (S32 y = 20; y < 30; y++)
      std::memset(grey.getAddress(20, y), 200, 10);
   *grey.getAddress(200, 200) = 255;
   // Sets sheet 0 and a rectangle; the origins and the advance stay 0 because these cases vary the
   // rectangle alone.
   auto glyph = [](S32 x, S32 y, U32 w, U32 h) { return GFont::CharInfo{0, x, y, w, h, 0, 0, 0, nullptr}; };
   const GFont::CharInfo whole = glyph(20, 20, 10, 10), half = glyph(25, 20, 10, 10), claim = glyph(0, 0, 255, 255),
                         outside = glyph(250, 250, 10, 10);
   EXPECT_EQ(FontSupport::drawnPixels(grey, {&whole}), 100u);
   // This glyph covers columns 25 to 34, but the block ends at 29, so 5 * 10 pixels count.
   EXPECT_EQ(FontSupport::drawnPixels(grey, {&half}), 50u);
   EXPECT_EQ(FontSupport::drawnPixels(grey, {&whole, &half}), 100u) << "overlapping glyphs count a pixel once";
   // The claim covers columns and rows 0 to 254, which takes in the 100 pixels of the block and
   // the single one at (200, 200).
   EXPECT_EQ(FontSupport::drawnPixels(grey, {&claim, &claim}), 101u) << "a claim is worth what it draws";
   EXPECT_EQ(FontSupport::drawnPixels(grey, {&outside}), 0u) << "a glyph reaching past the sheet counts nothing";
   EXPECT_EQ(FontSupport::drawnPixels(grey, {}), 0u);

   // Where a sheet has alpha, colour under alpha 0 is not drawn.
   GBitmap rgba(256, 256, false, GBitmap::RGBA);
   std::memset(rgba.getBits(), 0, 256 * 256 * 4);
   // One pixel has colour but alpha 0, the other is black with alpha 1. A result of 1 shows that
   // alpha decides, and that the faintest value counts.
   const U8 clearRed[4] = {255, 0, 0, 0}, faint[4] = {0, 0, 0, 1};
   std::memcpy(rgba.getAddress(0, 0), clearRed, 4);
   std::memcpy(rgba.getAddress(1, 0), faint, 4);
   EXPECT_EQ(FontSupport::drawnPixels(rgba, {&claim}), 1u);
}
