#pragma once
// Fonts under test: a platform font of the test's own whose glyphs have the
// sizes a test asks for (so packing and measuring have exact answers), and a
// fixture with a resource folder of its own and the texture manager started.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/resManager.h"
#include "platform/platformFont.h"
#include "support/consoleFixture.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"

/// Glyphs of fixed sizes: every unit but 0 (and those marked missing) renders, each glyph's image is
/// filled with one value so that it can be recognised in a sheet.
class FakePlatformFont : public PlatformFont
{
public:
   struct Shape
   {
      U32 width;
      U32 height;
      S32 originX;
      S32 originY;
      S32 advance;
   };

   U32 lineHeight = 16;
   U32 lineBaseline = 12;
   Shape standard = {8, 10, 1, 10, 9};
   std::map<UTF16, Shape> shapes;
   /// Units this face cannot render.
   std::set<UTF16> missing;

   /// The value every pixel of a unit's image holds.
   static U8 fill(UTF16 ch) { return U8(100 + ch % 150); }

   bool hasGlyph(const UTF8* text) const override { return text && text[0]; }
   bool hasGlyph(UTF16 ch) const override { return ch != 0 && !missing.count(ch); }
   U32 getHeight() const override { return lineHeight; }
   U32 getBaseline() const override { return lineBaseline; }
   CharInfo& getGlyph(const UTF8* text) override { return getGlyph(UTF16(U8(text[0]))); }
   CharInfo& getGlyph(UTF16 ch) override
   {
      static CharInfo info;
      auto it = shapes.find(ch);
      const Shape s = it != shapes.end() ? it->second : (ch == ' ' ? Shape{0, 0, 0, 0, 5} : standard);
      info = {0, 0, 0, s.width, s.height, s.originX, s.originY, s.advance, nullptr};
      if (s.width && s.height) {
         info.imageData = new U8[s.width * s.height];
         std::memset(info.imageData, fill(ch), s.width * s.height);
      }
      return info;
   }
   bool create(const char*, U32, U32) override { return true; }
};

class FontTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      GFont::registerResourceTypes();
      TextureManager::create();
   }

   void TearDown() override
   {
      // Fonts still held write their caches now, while the folder exists.
      ResourceManager::destroy();
      if (TextureManager::isCreated()) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      ConsoleTest::TearDown();
   }

   /// A font of its own over a fake platform font, which the font then owns.
   static GFont* fontOver(FakePlatformFont* fake)
   {
      GFont* font = new GFont;
      font->initFromPlatformFont(fake, "Fake", 16, 0);
      return font;
   }

   static bool printedContaining(const std::string& part)
   {
      for (const PrintedLine& line : printed())
         if (line.text.find(part) != std::string::npos)
            return true;
      return false;
   }

   TempDir mDir;
   std::string mOldCwd;
};
