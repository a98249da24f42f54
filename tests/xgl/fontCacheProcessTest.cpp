// A font cache written by one process is all a second process needs: the
// test runs this program twice in a folder of its own. The first run builds
// the font from the platform font, draws coloured text and leaves the cache
// file behind; the second runs with fontconfig given no fonts at all, so no
// platform font can be made, loads the cache and must draw the same pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "platform/platformGL.h"
#include "support/consoleFixture.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"

namespace
{
const char* const kDirVariable = "QUESSA_FONT_CHILD_DIR";
const char* const kRoleVariable = "QUESSA_FONT_CHILD_ROLE";
const S32 kRegionWidth = 320, kRegionHeight = 64;

std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The value of a "name=value" line of a result file.
std::string field(const std::string& text, const std::string& name)
{
   const size_t at = text.find(name + "=");
   if (at == std::string::npos)
      return "";
   const size_t start = at + name.size() + 1;
   return text.substr(start, text.find('\n', start) - start);
}

class ChildProcess : public ConsoleTest
{
};
} // namespace

// Run only as the child of the test below (disabled in ordinary runs).
TEST_F(ChildProcess, DISABLED_DrawsWithTheFontCache)
{
   const char* dir = std::getenv(kDirVariable);
   const char* role = std::getenv(kRoleVariable);
   ASSERT_TRUE(dir && role);
   ASSERT_EQ(chdir(dir), 0);
   std::ofstream result(std::string("result-") + role + ".txt");
   if (!openSharedCanvas()) {
      result << "nogl\n";
      return;
   }
   ResourceManager::create();
   GBitmap::registerResourceTypes();
   GFont::registerResourceTypes();
   TextureManager::create();
   {
      GFontHandle font = GFont::create("Arial", 20, "cache", 0);
      result << "font=" << (font ? 1 : 0) << "\n";
      if (font) {
         result << "platform=" << (font->getPlatformFont() ? 1 : 0) << "\n";
         xglSetModulationColor(ColorF(1, 1, 1, 1));
         xglSetCanonicalState();
         glMatrixMode(GL_MODELVIEW);
         glLoadIdentity();
         xglSetClipRect(RectI(0, 0, 800, 600));
         glClearColor(0, 0, 0, 1);
         glClear(GL_COLOR_BUFFER_BIT);
         const ColorI table[10] = {ColorI(255, 0, 0), ColorI(0, 255, 0)};
         result << "advance=" << xglDrawText(font.getFont(), Point2I(8, 8), "\x01Quessa \x02glyphs", table) << "\n";
         std::vector<U8> pixels(kRegionWidth * kRegionHeight * 4);
         glReadBuffer(GL_BACK);
         glPixelStorei(GL_PACK_ALIGNMENT, 1);
         glReadPixels(0, 600 - kRegionHeight, kRegionWidth, kRegionHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
         std::ofstream(std::string("pixels-") + role + ".bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
      }
   }
   // Without any platform font a face that is not cached runs the whole
   // fallback chain and yields no font.
   printed().clear();
   GFontHandle uncached = GFont::create("lucida console", 20, "cache", 0);
   result << "uncached=" << (uncached ? 1 : 0) << "\n";
   result << "utterly=" << (wasPrinted("Font fallback utterly failed.") ? 1 : 0) << "\n";
   uncached = GFontHandle();
   // Dirty fonts write their cache now.
   ResourceManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
}

TEST(FontCacheProcess, ASecondProcessDrawsTheSamePixelsFromTheCacheAlone)
{
   TempDir dir;
   const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
   // fontconfig with no font folders: no face can be found at all.
   dir.put("no-fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
   auto run = [&](const char* role, const std::string& extra) {
      std::ostringstream command;
      command << extra << " " << kDirVariable << "='" << dir.path() << "' " << kRoleVariable << "=" << role << " '"
              << self << "' --gtest_also_run_disabled_tests --gtest_filter=ChildProcess.DISABLED_DrawsWithTheFontCache"
              << " > '" << dir.path() << "/log-" << role << ".txt' 2>&1";
      return std::system(command.str().c_str());
   };

   ASSERT_EQ(run("write", ""), 0) << readFile(dir / "log-write.txt");
   const std::string wrote = readFile(dir / "result-write.txt");
   if (wrote == "nogl\n")
      GTEST_SKIP() << "no GL context can be made on this machine";
   ASSERT_NE(wrote.find("font=1\nplatform=1\n"), std::string::npos) << wrote;
   ASSERT_TRUE(std::filesystem::exists(dir / "cache/Arial 20 (ansi).uft"));

   ASSERT_EQ(run("read", "FONTCONFIG_FILE='" + dir / "no-fonts.conf" + "'"), 0) << readFile(dir / "log-read.txt");
   const std::string read = readFile(dir / "result-read.txt");
   EXPECT_NE(read.find("font=1\nplatform=0\n"), std::string::npos) << "loaded without a platform font: " << read;
   EXPECT_NE(read.find("uncached=0\nutterly=1\n"), std::string::npos) << read;

   const std::string before = readFile(dir / "pixels-write.bin");
   const std::string after = readFile(dir / "pixels-read.bin");
   ASSERT_EQ(before.size(), size_t(kRegionWidth * kRegionHeight * 4));
   U32 red = 0, green = 0;
   for (size_t i = 0; i < before.size(); i += 4) {
      const U8 r = U8(before[i]), g = U8(before[i + 1]), b = U8(before[i + 2]);
      if (r > 100 && g < 40 && b < 40)
         red++;
      if (g > 100 && r < 40 && b < 40)
         green++;
   }
   EXPECT_GT(red, 20u) << "the first word is drawn in red";
   EXPECT_GT(green, 20u) << "the second in green";
   EXPECT_TRUE(before == after) << "the cached glyphs draw exactly as the fresh ones";
   EXPECT_EQ(field(wrote, "advance"), field(read, "advance"));
}
