/*
 * Checks the platform font layer through real installed faces: metrics, glyph coverage, lookup by
 * name or alias, scaling, listing and substitution for missing characters. Tests get a font from
 * open and wrap what getGlyph returns in a Glyph, which takes over the pixel buffer and frees it
 * at the end of the scope. The expected values depend on the installed DejaVu faces and the test
 * fonts, so a machine without them fails here even when the code is right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/platformFont.h"
#include "support/conCapture.h"

namespace
{
std::unique_ptr<PlatformFont> open(const char* face, U32 size)
{
   // A null result becomes an empty unique_ptr, so callers can test the font directly. Assert on
   // it before the first call through it.
   return std::unique_ptr<PlatformFont>(createPlatformFont(face, size, 0));
}

// Takes the shared record's image so each test frees what it was given.
struct Glyph
{
   PlatformFont::CharInfo info;
   std::unique_ptr<U8[]> image;
   // The record is copied but its imageData still points at the same buffer, which image now owns
   // and releases with delete[]. Wrapping one record twice would free the buffer twice.
   explicit Glyph(const PlatformFont::CharInfo& i) : info(i), image(i.imageData) {}
   // Rows are packed width bytes apart, with no padding and no range check. The image must not be
   // null, which it is for a space.
   U8 at(U32 x, U32 y) const { return image[y * info.width + x]; }
};

TEST(LinuxFont, AliasedFaceGivesMetricsAndCoverage)
{
   auto font = open("Arial", 32);
   ASSERT_TRUE(font);
   EXPECT_NEAR(font->getHeight(), 32, 1);
   EXPECT_GT(font->getBaseline(), font->getHeight() / 2);
   EXPECT_LT(font->getBaseline(), font->getHeight());
   EXPECT_TRUE(font->hasGlyph('A'));
   EXPECT_TRUE(font->hasGlyph("A"));
   EXPECT_FALSE(font->hasGlyph(UTF16(0)));

   Glyph a(font->getGlyph('A'));
   EXPECT_EQ(a.info.sheetIndex, 0);
   ASSERT_NE(a.image, nullptr);
   EXPECT_GT(a.info.width, 10u);
   EXPECT_LE(a.info.height, font->getBaseline() + 1);
   // originY is the distance from the baseline up to the top row, so equality with the height puts
   // the last row right on the baseline.
   EXPECT_EQ(a.info.originY, S32(a.info.height)) << "A sits on the baseline";
   EXPECT_GT(a.info.advance, S32(a.info.width) / 2);
   const U8* begin = a.image.get();
   const U8* end = begin + a.info.width * a.info.height;
   EXPECT_EQ(*std::max_element(begin, end), 255);
   // Rows run top first: the apex is at the top, the legs stand apart at the bottom.
   const U32 mid = a.info.width / 2, last = a.info.height - 1;
   EXPECT_GT(a.at(mid, 0), 0);
   EXPECT_EQ(a.at(mid, last), 0);
   // Two neighbouring columns are summed because smoothing or hinting may leave the outermost one
   // empty.
   EXPECT_GT(a.at(0, last) + a.at(1, last), 0);
   EXPECT_GT(a.at(a.info.width - 1, last) + a.at(a.info.width - 2, last), 0);

   // The UTF-8 form is the same glyph.
   Glyph a8(font->getGlyph("A\xC3\xA9"));
   EXPECT_EQ(a8.info.width, a.info.width);
   EXPECT_EQ(a8.info.advance, a.info.advance);
   // begin and end point into the buffer held by a, so a has to outlive this comparison.
   EXPECT_TRUE(std::equal(begin, end, a8.image.get()));

   Glyph space(font->getGlyph(' '));
   EXPECT_EQ(space.info.sheetIndex, 0);
   EXPECT_EQ(space.image, nullptr);
   EXPECT_EQ(space.info.width, 0u);
   EXPECT_EQ(space.info.height, 0u);
   EXPECT_GT(space.info.advance, 0);
}

TEST(LinuxFont, FacesFoundByNameOrAliasOnly)
{
   const struct
   {
      const char* face;
      bool found;
   } cases[] = {
      {"DejaVu Sans", true},      {"dejavu sans mono", true}, {"Arial", true},
      {"Lucida Console", true},   {"Monaco", true},           {"Courier", true},
      {"Helvetica", true},        {"No Such Face Here", false}, {"", false},
      // Installed, but pictures of 16 pixels only: no 14-pixel font.
      {"Color Bitmap Sample", false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(open(c.face, 14) != nullptr, c.found) << c.face;
   EXPECT_EQ(createPlatformFont(nullptr, 14, 0), nullptr);
   EXPECT_EQ(createPlatformFont("DejaVu Sans", 0, 0), nullptr);
}

TEST(LinuxFont, MonospaceAliasesResolveToAFixedPitchFace)
{
   auto advance = [](PlatformFont& font, UTF16 ch) {
      // The wrapper frees the image that comes with the record, though only the advance is wanted.
      Glyph g(font.getGlyph(ch));
      return g.info.advance;
   };
   for (const char* face : {"Lucida Console", "Courier"}) {
      auto font = open(face, 20);
      ASSERT_TRUE(font) << face;
      EXPECT_EQ(advance(*font, 'i'), advance(*font, 'W')) << face;
   }
   auto sans = open("Arial", 20);
   ASSERT_TRUE(sans);
   EXPECT_LT(advance(*sans, 'i'), advance(*sans, 'W'));
}

TEST(LinuxFont, SizeScalesMetricsAndGlyphs)
{
   auto small = open("DejaVu Sans", 12);
   auto large = open("DejaVu Sans", 48);
   ASSERT_TRUE(small && large);
   EXPECT_NEAR(small->getHeight(), 12, 1);
   EXPECT_NEAR(large->getHeight(), 48, 1);
   // 48 is four times 12, so a one-pixel rounding in the small font becomes four pixels here;
   // hence the tolerance of 4.
   EXPECT_NEAR(large->getBaseline(), 4 * small->getBaseline(), 4);
   Glyph a12(small->getGlyph('A'));
   Glyph a48(large->getGlyph('A'));
   EXPECT_NEAR(a48.info.height, 4 * a12.info.height, 4);
   EXPECT_NEAR(a48.info.advance, 4 * a12.info.advance, 4);
}

TEST(LinuxFont, EnumeratesFamiliesAndTheFacesOfOne)
{
   Vector<InternedString> families;
   enumeratePlatformFonts(families);
   auto has = [](const Vector<InternedString>& names, const std::string& name) {
      for (U32 i = 0; i < names.size(); ++i)
         if (name == names[i])
            return true;
      return false;
   };
   EXPECT_TRUE(has(families, "DejaVu Sans"));
   EXPECT_TRUE(has(families, "DejaVu Sans Mono"));

   Vector<InternedString> faces;
   enumeratePlatformFonts(faces, "DejaVu Sans Mono");
   EXPECT_TRUE(has(faces, "DejaVu Sans Mono"));
   EXPECT_TRUE(has(faces, "DejaVu Sans Mono Bold"));
   // rfind with position 0 can match only at the start, so this demands the family name as a
   // prefix of the listed face.
   for (U32 i = 0; i < faces.size(); ++i)
      EXPECT_EQ(std::string(faces[i]).rfind("DejaVu Sans Mono", 0), 0u) << faces[i];
}

// The test fonts (tests/support/fonts) add to the DejaVu ones a face with a
// tall bar for U+4E2D advancing 1.5 em, a wide bar for U+D55C advancing
// 1.2 em. A character no face has draws the font's own box, hollow inside.
TEST(LinuxFont, TakesACharacterItsFaceLacksFromAFaceThatHasIt)
{
   const struct
   {
      UTF16 ch;
      S32 advance; // 0: the font's own box
      // Advances are at size 20: 1.5 em gives 30 and 1.2 em gives 24.
      bool tall;
   } cases[] = {{0x4E2D, 30, true}, {0xD55C, 24, false}, {0x0378, 0, true}};
   for (const char* face : {"Arial", "DejaVu Sans"}) {
      auto font = open(face, 20);
      ASSERT_TRUE(font) << face;
      for (const auto& c : cases) {
         // The second round asks the same font for the same character again, so a repeated lookup
         // must match the first and hand out an image of its own.
         for (int twice = 0; twice < 2; ++twice) {
            EXPECT_TRUE(font->hasGlyph(c.ch));
            Glyph g(font->getGlyph(c.ch));
            ASSERT_NE(g.image, nullptr) << face << " U+" << std::hex << U32(c.ch);
            const U8 centre = g.at(g.info.width / 2, g.info.height / 2);
            if (c.advance) {
               EXPECT_EQ(g.info.advance, c.advance) << face << " U+" << std::hex << U32(c.ch);
               EXPECT_EQ(centre, 255) << "a solid bar, not a box: U+" << std::hex << U32(c.ch);
            } else {
               EXPECT_EQ(centre, 0) << "the box is hollow";
            }
            EXPECT_EQ(g.info.height > g.info.width, c.tall) << face << " U+" << std::hex << U32(c.ch);
         }
      }
   }
}

TEST(LinuxFont, AFamilyThatIsNotInstalledIsNamed)
{
   ConCapture capture;
   EXPECT_EQ(open("No Such Face Here", 14), nullptr);
   // take also empties the capture, so the check after opening Arial sees just what that call
   // printed.
   EXPECT_EQ(capture.take(), std::vector<std::string>{"Font family 'No Such Face Here' is not installed."});
   EXPECT_TRUE(open("Arial", 14));
   EXPECT_TRUE(capture.take().empty()) << "a face the engine aliases is no missing family";
}
}
