// Text on a real GL context (SDL's offscreen driver): glyph pixels land where
// the text measures, in the colours its codes pick, one sheet after another;
// read back from the back buffer. Faces differ per machine, so positions are
// checked against the font's own measurements, never against fixed pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/platformGL.h"
#include "xgl/dgl.h"
#include "fontFixture.h"
#include "support/offscreenGL.h"

namespace
{

// Draws strings with a real face or a fake one, reads the whole screen back, and checks where the
// lit pixels lie and which colours they have. The fixture flips GL's bottom-up rows and gives the
// tests two tools: the box around lit pixels, and a check that a region holds a single hue.
// Expected positions come from the font's measurements, except for the fake font, whose sizes the
// test sets itself. Every test starts from a cleared screen and white modulation.
struct Box
{
   // The edges start inverted, so the first lit pixel replaces all four through min and max. If
   // none is found, right stays -1, which marks the box as empty.
   S32 left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
   bool empty() const { return right < 0; }
   // Both edges are inside the box, hence the + 1. The result means nothing for an empty box.
   S32 width() const { return right - left + 1; }
   S32 height() const { return bottom - top + 1; }
};

class DglTextTest : public FontTest
{
protected:
   // The font is created last, so a skip leaves the handle empty. A missing face is a fatal
   // failure, and the test body then does not run with a null font.
   void SetUp() override
   {
      FontTest::SetUp();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      xglSetModulationColor(ColorF(1, 1, 1, 1));
      xglSetCanonicalState();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      xglSetClipRect(RectI(0, 0, kScreenWidth, kScreenHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      font = GFont::create("Arial", 24, "cache", 0);
      ASSERT_TRUE(font) << "the machine has no face for Arial";
   }

   void TearDown() override
   {
      // The font is released before the base class tears down; left to the member's destructor, it
      // would outlive that step.
      font = GFontHandle();
      FontTest::TearDown();
   }

   /// The screen's pixels, rows from the top.
   static std::vector<ColorI> screen()
   {
      std::vector<U8> raw(kScreenWidth * kScreenHeight * 4);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
      std::vector<ColorI> pixels(kScreenWidth * kScreenHeight);
      for (S32 y = 0; y < kScreenHeight; y++)
         for (S32 x = 0; x < kScreenWidth; x++) {
            // Screen row y sits at row height - 1 - y of the data: on a 600-row screen, y 0 is
            // read from row 599.
            const U8* p = &raw[((kScreenHeight - 1 - y) * kScreenWidth + x) * 4];
            pixels[y * kScreenWidth + x] = ColorI(p[0], p[1], p[2], 255);
         }
      return pixels;
   }

   // The cutoff drops the faintest smoothed edge pixels. A pure red pixel counts from 61 upward.
   static bool lit(const ColorI& c) { return c.red + c.green + c.blue > 60; }

   /// The box around the lit pixels inside a region.
   static Box litBox(const std::vector<ColorI>& pixels, const RectI& region = RectI(0, 0, kScreenWidth, kScreenHeight))
   {
      Box box;
      for (S32 y = region.point.y; y < region.point.y + region.extent.y; y++)
         for (S32 x = region.point.x; x < region.point.x + region.extent.x; x++)
            if (lit(pixels[y * kScreenWidth + x])) {
               box.left = std::min(box.left, x);
               box.right = std::max(box.right, x);
               box.top = std::min(box.top, y);
               box.bottom = std::max(box.bottom, y);
            }
      return box;
   }

   /// Whether every lit pixel of a region is a shade of `hue` (its other
   /// channels stay dark), and at least one is lit.
   static bool allLitAre(const std::vector<ColorI>& pixels, const RectI& region, const ColorI& hue)
   {
      // Without this flag a region where nothing was drawn would pass.
      bool any = false;
      for (S32 y = region.point.y; y < region.point.y + region.extent.y; y++)
         for (S32 x = region.point.x; x < region.point.x + region.extent.x; x++) {
            const ColorI& c = pixels[y * kScreenWidth + x];
            if (!lit(c))
               continue;
            any = true;
            const S32 got[3] = {c.red, c.green, c.blue}, want[3] = {hue.red, hue.green, hue.blue};
            // Only channels that are zero in the hue are tested, with up to 40 allowed. Brightness
            // is free, so smoothed edges pass; a hue with no zero channel would accept any lit
            // pixel.
            for (S32 i = 0; i < 3; i++)
               if (want[i] == 0 && got[i] > 40)
                  return false;
         }
      return any;
   }

   GFontHandle font;
};

// Text codes count from 1, so code 1 picks entry 0 and code 2 picks entry 1.
const ColorI kTable[10] = {ColorI(255, 0, 0),   ColorI(0, 255, 0),   ColorI(0, 0, 255),   ColorI(255, 255, 0),
                           ColorI(0, 255, 255), ColorI(255, 0, 255), ColorI(128, 0, 0),   ColorI(0, 128, 0),
                           ColorI(0, 0, 128),   ColorI(128, 128, 0)};
} // namespace

TEST_F(DglTextTest, ColouredTextLandsWhereItMeasures)
{
   const Point2I at(40, 50);
   // The escape ends at H, which is no hex digit, so the string is one code byte and three
   // letters. The code adds nothing to the advance, which must equal that of the bare letters.
   const U32 advance = xglDrawText(font.getFont(), at, "\x01HWH", kTable);
   EXPECT_EQ(advance, font->measureText("HWH"));
   const std::vector<ColorI> pixels = screen();
   const Box box = litBox(pixels);
   ASSERT_FALSE(box.empty()) << "nothing was drawn";
   EXPECT_GE(box.left, at.x);
   EXPECT_LE(box.right, at.x + S32(font->measureTextExact("HWH")));
   EXPECT_GE(box.top, at.y);
   EXPECT_LE(box.bottom, at.y + S32(font->getHeight()));
   EXPECT_GT(box.width(), box.height()) << "three capitals side by side";
   EXPECT_TRUE(allLitAre(pixels, RectI(0, 0, kScreenWidth, kScreenHeight), kTable[0])) << "all of it in red";
   EXPECT_EQ(xglGetModulationColor(), kTable[0]) << "the code changed the colour for what comes next";
}

TEST_F(DglTextTest, ColourCodesSwitchResetSaveAndRestore)
{
   // The order matters: setting the modulation colour also sets the text reset colour, so the blue
   // must be set afterwards.
   xglSetModulationColor(ColorF(1, 1, 1, 1));
   xglSetTextResetColor(ColorF(0, 0, 1, 1));
   GFont* f = font.getFont();
   const S32 h = S32(f->getHeight());
   // red H, green H, (reset) blue H, save, red H, restore: blue H again.
   const char* text = "\x01H\x02H\x0fH\x10\x01H\x11H";
   const U32 advance = xglDrawText(f, Point2I(10, 100), text, kTable);
   // The string has five letters and six code bytes, and only the letters move the pen.
   EXPECT_EQ(advance, 5 * f->measureText("H"));
   const std::vector<ColorI> pixels = screen();
   const S32 w = S32(f->measureText("H"));
   const ColorI want[5] = {kTable[0], kTable[1], ColorI(0, 0, 255), kTable[0], ColorI(0, 0, 255)};
   // Each H has its own cell, w pixels wide, starting at 10 + i * w, so a colour that changes one
   // glyph early or late fails in that cell.
   for (S32 i = 0; i < 5; i++)
      EXPECT_TRUE(allLitAre(pixels, RectI(10 + i * w, 100, w, h), want[i])) << "glyph " << i;

   // Codes past the highest index, or without a table, change nothing.
   glClear(GL_COLOR_BUFFER_BIT);
   xglSetModulationColor(ColorF(0, 1, 0, 1));
   // Code 3 asks for entry 2 while the highest index allowed is 1, so the green stays.
   xglDrawText(f, Point2I(10, 100), "\x03H", kTable, 1);
   xglDrawText(f, Point2I(10 + w, 100), "\x01H", nullptr);
   const std::vector<ColorI> green = screen();
   EXPECT_TRUE(allLitAre(green, RectI(10, 100, 2 * w, h), ColorI(0, 255, 0)));
}

TEST_F(DglTextTest, TabsAndExactByteCounts)
{
   GFont* f = font.getFont();
   // A tab advances by three spaces, so the expected width is a, three spaces and b.
   const S32 space = f->getCharInfo(' ').advance;
   EXPECT_EQ(xglDrawText(f, Point2I(10, 10), "a\tb"), f->measureText("a") + 3 * U32(space) + f->measureText("b"));
   // A count of zero gives the start x, 123, whereas the drawn strings in this test give only
   // their width.
   EXPECT_EQ(xglDrawTextN(f, Point2I(123, 10), "abc", 0), 123u) << "nothing asked: the start comes back";

   // Two bytes of "\xC3\xA9X" are the e-acute alone: the X is not drawn.
   glClear(GL_COLOR_BUFFER_BIT);
   // The count is in bytes, not characters: the accented letter takes two in UTF-8.
   const U32 advance = xglDrawTextN(f, Point2I(10, 200), "\xC3\xA9X", 2);
   EXPECT_EQ(advance, f->measureText("\xC3\xA9"));
   const Box box = litBox(screen());
   ASSERT_FALSE(box.empty());
   EXPECT_LE(box.right, 10 + S32(f->measureTextExact("\xC3\xA9")));

   // In UTF-16 the accented letter is a single unit, yet the advance must match that of the UTF-8
   // string.
   const UTF16 wide[] = {0xE9, 'X', 0};
   EXPECT_EQ(xglDrawText16(f, Point2I(10, 300), wide), f->measureText("\xC3\xA9X"));
   EXPECT_EQ(xglDrawTextN16(f, Point2I(10, 400), wide, 0xFFFFFFFFu), f->measureText("\xC3\xA9X"))
      << "a count past the terminator stops there";
}

TEST_F(DglTextTest, RotatedTextTurnsAboutItsStart)
{
   GFont* f = font.getFont();
   xglDrawText(f, Point2I(400, 300), "HHHH", nullptr, 9, 90.0f);
   const Box box = litBox(screen());
   ASSERT_FALSE(box.empty());
   EXPECT_GT(box.height(), box.width()) << "a quarter turn stands the line up";
   // Up means smaller y, so the line must end no lower than its start at 300. Two pixels are
   // allowed for rounding and smoothing.
   EXPECT_LE(box.bottom, 300 + 2) << "turned the way bitmaps turn: the line runs up from its start";
   EXPECT_GE(box.left, 400 - 2);
}

TEST_F(DglTextTest, TextSpanningSeveralSheetsDrawsEveryGlyph)
{
   FakePlatformFont* fake = new FakePlatformFont;
   fake->standard = {100, 100, 0, 100, 110};
   GFont* big = fontOver(fake);
   const char* text = "ABCDEF"; // four glyphs a sheet: six need two
   const U32 advance = xglDrawText(big, Point2I(10, 150), text);
   // Each fake glyph advances 110 pixels, so six give 660, all within an 800-pixel screen.
   EXPECT_EQ(advance, 6u * 110);
   EXPECT_EQ(big->getSheetCount(), 2u);
   const std::vector<ColorI> pixels = screen();
   for (S32 i = 0; i < 6; i++) {
      // Samples one pixel per glyph on row 112, 50 pixels in from each start: x 60, 170 and so on
      // to 610. Glyphs 4 and 5 are on the second sheet and would stay dark if only the first were
      // drawn.
      const ColorI& c = pixels[(150 + 12 - 100 + 50) * kScreenWidth + 10 + i * 110 + 50];
      EXPECT_TRUE(lit(c)) << "glyph " << i;
   }
   // The test owns this font. The checks above do not leave the function on failure, so the delete
   // is still reached.
   delete big;
}
