// screenShot on a real GL context (SDL's offscreen driver): the front buffer
// read back, written as PNG or JPEG, and read again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/consoleFixture.h"
#include "core/fileStream.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"
#include "support/tempDir.h"
#include "xgl/gBitmap.h"
#include "support/sharedCanvas.h"

namespace
{
class ScreenShotTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
   }
   // Scripts name their files relative to the game folder.
   TempDir root;
   InsideDir game{root.path() + "/game"};
};
}

TEST_F(ScreenShotTest, UnopenableAndOutsideFilesAreReported)
{
   // Names outside the game's folders fail as a file that cannot be opened;
   // a folder named like a drive is there, so only the refusal keeps it empty.
   // (Folders inside the game that do not exist yet are made, as for every
   // file a game writes.)
   std::filesystem::create_directories("c:");
   const std::string absolute = root / "abs.png";
   for (const std::string& path : {std::string("../up.png"), absolute, std::string("c:/shot.png")}) {
      printed().clear();
      Con::evaluatef("screenShot(\"%s\", \"PNG\");", path.c_str());
      EXPECT_TRUE(wasPrinted("Failed to open file '" + path + "'.")) << path;
      EXPECT_FALSE(std::filesystem::exists(path)) << path;
   }
   EXPECT_TRUE(std::filesystem::is_empty("c:"));
}

TEST_F(ScreenShotTest, FrontBufferToPngAndJpeg)
{
   if (!openSharedCanvas())
      GTEST_SKIP() << "no GL context can be made on this machine";

   // A width whose rows of three bytes are not a multiple of four.
   ASSERT_TRUE(Video::setScreenMode(641, 481, 32, false));
   ASSERT_EQ(Video::getResolution().w, 641u);

   glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   // A green square in the bottom-left corner shows the rows are flipped.
   glEnable(GL_SCISSOR_TEST);
   glScissor(0, 0, 10, 10);
   glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   glDisable(GL_SCISSOR_TEST);
   Video::swapBuffers();
   glFinish();

   struct Case
   {
      const char* format;
      bool jpeg;
   };
   for (const Case& c : {Case{"PNG", false}, Case{"JPEG", true}, Case{"jpeg", false}}) {
      SCOPED_TRACE(c.format);
      const std::string path = std::string("shot-") + c.format;
      Con::evaluatef("screenShot(\"%s\", \"%s\");", path.c_str(), c.format);
      FileStream in;
      ASSERT_TRUE(in.open(path.c_str(), File::Read));
      GBitmap shot;
      ASSERT_TRUE(c.jpeg ? shot.readJPEG(in) : shot.readPNG(in));
      EXPECT_EQ(shot.getWidth(), 641u);
      EXPECT_EQ(shot.getHeight(), 481u);
      const S32 tolerance = c.jpeg ? 12 : 2;
      ColorI top, corner;
      ASSERT_TRUE(shot.getColor(320, 10, top));
      EXPECT_NEAR(top.red, 255, tolerance);
      EXPECT_NEAR(top.green, 128, tolerance);
      EXPECT_NEAR(top.blue, 0, tolerance);
      ASSERT_TRUE(shot.getColor(3, 477, corner));
      EXPECT_NEAR(corner.red, 0, tolerance);
      EXPECT_NEAR(corner.green, 255, tolerance);
   }
}
