// png2jpg: a PNG split into a JPEG of its colour and, with alpha, a JPEG of
// its alpha, named after the PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/consoleFixture.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "support/tempDir.h"
#include "xgl/gBitmap.h"

namespace
{
class Png2JpgTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      savedQuality = GBitmap::jpegQuality;
      ResourceManager::create();
   }
   // png2jpg leaves its quality in force; the next test starts from the default.
   void TearDown() override
   {
      GBitmap::jpegQuality = savedQuality;
      ResourceManager::destroy();
      ConsoleTest::TearDown();
   }
   void writePng(const std::string& name, GBitmap::BitmapFormat format)
   {
      GBitmap bitmap(3, 2, false, format);
      for (U32 y = 0; y < 2; y++)
         for (U32 x = 0; x < 3; x++) {
            U8* p = bitmap.getAddress(S32(x), S32(y));
            for (U32 c = 0; c < bitmap.getBytesPerPixel(); c++)
               p[c] = c == 0 ? 200 : (c == 3 ? 70 : 30);
         }
      FileStream out;
      ASSERT_TRUE(out.open((dir + "/" + name).c_str(), File::Write));
      ASSERT_TRUE(bitmap.writePNG(out));
   }
   // Scripts name the picture relative to the game folder.
   S32 convert(const std::string& name, const char* quality = nullptr)
   {
      if (quality)
         return std::atoi(Con::evaluatef("return png2jpg(\"%s\", \"%s\");", name.c_str(), quality));
      return std::atoi(Con::evaluatef("return png2jpg(\"%s\");", name.c_str()));
   }
   static void expectJpeg(const std::string& path, GBitmap::BitmapFormat format, U8 first)
   {
      FileStream in;
      ASSERT_TRUE(in.open(path.c_str(), File::Read)) << path;
      GBitmap bitmap;
      ASSERT_TRUE(bitmap.readJPEG(in));
      EXPECT_EQ(bitmap.getFormat(), format);
      EXPECT_EQ(bitmap.getWidth(), 3u);
      EXPECT_EQ(bitmap.getHeight(), 2u);
      EXPECT_NEAR(bitmap.getAddress(1, 1)[0], first, 12);
   }
   bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
   TempDir root;
   const std::string dir = root.path() + "/game";
   InsideDir inside{dir};
   S32 savedQuality = 0;
};
} // namespace

TEST_F(Png2JpgTest, RgbaSplitsIntoColourAndAlphaJpegs)
{
   writePng("pic.png", GBitmap::RGBA);
   EXPECT_EQ(convert("pic.png"), 0);
   EXPECT_TRUE(wasPrinted("Converting file: pic.png"));
   EXPECT_TRUE(wasPrinted("texture: width=3, height=2\n"));
   expectJpeg("pic.jpg", GBitmap::RGB, 200);
   expectJpeg("pic.alpha.jpg", GBitmap::Alpha, 70);
   // The alpha image is written at quality 60, which stays in force.
   EXPECT_EQ(GBitmap::jpegQuality, 60);
}

TEST_F(Png2JpgTest, NamesAndQualityOfRgbInput)
{
   // The search for ".png" has case, and everything after it is dropped.
   writePng("a.PNG", GBitmap::RGB);
   EXPECT_EQ(convert("a.PNG", "75"), 0);
   EXPECT_EQ(GBitmap::jpegQuality, 75);
   expectJpeg("a.PNG.jpg", GBitmap::RGB, 200);
   EXPECT_FALSE(exists("a.PNG.alpha.jpg"));
   EXPECT_FALSE(wasPrinted("texture: width=3, height=2\n"));

   writePng("b.png.old", GBitmap::RGB);
   EXPECT_EQ(convert("b.png.old"), 0);
   EXPECT_EQ(GBitmap::jpegQuality, 90);
   expectJpeg("b.jpg", GBitmap::RGB, 200);
}

TEST_F(Png2JpgTest, FailuresAreReportedWithMinusOne)
{
   writePng("gray.png", GBitmap::Alpha);
   std::ofstream("text.png") << "not a picture";
   writePng("blocked.png", GBitmap::RGB);
   writePng("../up.png", GBitmap::RGB);
   const std::string outside = root / "up.png";
   std::filesystem::create_directories("blocked.jpg");
   // A folder named like a drive, holding a picture, is still refused.
   std::filesystem::create_directories("c:");
   writePng("c:/up.png", GBitmap::RGB);
   struct Case
   {
      std::string name;
      std::string message;
   };
   const Case cases[] = {
      {"missing.png", "Error: unable to open file: missing.png for reading\n"},
      {"text.png", "Error: unable to read text.png as a .PNG\n"},
      {"gray.png", "Error: gray.png is not a 24 or 32-bit .PNG\n"},
      {"blocked.png", "Error: unable to open file: blocked.jpg for writing\n"},
      // Pictures outside the game's folders are not read, so nothing is
      // written beside them either.
      {"../up.png", "Error: unable to open file: ../up.png for reading\n"},
      {outside, "Error: unable to open file: " + outside + " for reading\n"},
      {"c:/up.png", "Error: unable to open file: c:/up.png for reading\n"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      printed().clear();
      EXPECT_EQ(convert(c.name), -1);
      EXPECT_TRUE(wasPrinted(c.message));
   }
   EXPECT_FALSE(exists("gray.jpg"));
   EXPECT_FALSE(std::filesystem::exists(root / "up.jpg"));
   EXPECT_FALSE(exists("c:/up.jpg"));
}
