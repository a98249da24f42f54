// The OpenGL device on a real context: SDL's offscreen driver gives one
// through the system GL without any X server.
#include <cstdlib>
#include <string>

#include "game/engineGame.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxGLWindow.h"
#include "support/tempDir.h"
#include "videoFixture.h"
#include "support/offscreenGL.h"

namespace
{
bool callBool(const char* name, std::vector<const char*> args)
{
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (!c->group && !c->className && std::string(c->funcName) == name && c->bc) {
         args.insert(args.begin(), name);
         return c->bc(nullptr, S32(args.size()), args.data());
      }
   return false;
}

class OpenGLDeviceTest : public VideoConsoleTest
{
protected:
   void SetUp() override
   {
      VideoConsoleTest::SetUp();
      preferOffscreenOpenGL();
      // Console variables outlive a case; each starts as a game that asked nothing.
      Con::setVariable("$pref::Video::disableVerticalSync", "");
      // createCanvas registers the canvas object "Canvas" with the Sim.
      Sim::init();
      addRootGroups();
   }
   void TearDown() override
   {
      Sim::shutdown();
      Video::destroy();
      GLBinding::unbind();
      GLWindow::stopVideo();
      Platform::releaseInstanceGuard();
      VideoConsoleTest::TearDown();
   }
};
}

TEST_F(OpenGLDeviceTest, CreateCanvasActivatesOpenGLAndDrawsIntoTheBackBuffer)
{
   bool made = callBool("createCanvas", {"Quessa test"});
   EXPECT_TRUE(printed("Video Init:"));
   EXPECT_TRUE(printed("   Accelerated D3D device not detected."));
   EXPECT_TRUE(printed("   Voodoo 2 display device not detected."));
   if (!printed("   Accelerated OpenGL display device detected.")) {
      EXPECT_FALSE(made);
      GTEST_SKIP() << "no GL context can be made on this machine";
   }
   ASSERT_TRUE(made);
   EXPECT_TRUE(printed("Activating the OpenGL display device..."));
   EXPECT_GE(indexOf("OpenGL Init: Enabled Extensions"), 0);
   EXPECT_GE(indexOf("OpenGL Init: Disabled Extensions"), 0);
   EXPECT_TRUE(printed("Pixel format set:"));
   Resolution res = Video::getResolution();
   EXPECT_EQ(res.w, 800u);
   EXPECT_EQ(res.h, 600u);
   EXPECT_FALSE(Video::isFullScreen());
   EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "OpenGL");
   EXPECT_NE(std::string(Video::getDriverInfo()).find('\t'), std::string::npos);

   glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   glReadBuffer(GL_BACK);
   U8 pixel[4] = {};
   glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
   EXPECT_LE(pixel[0], 2);
   EXPECT_GE(pixel[1], 253);
   EXPECT_LE(pixel[2], 2);
   Video::swapBuffers();
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

   // Refusals and mode changes.
   lines().clear();
   EXPECT_FALSE(Video::setScreenMode(320, 200, 32, false));
   EXPECT_TRUE(printed("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!", 1));
   EXPECT_TRUE(Video::setScreenMode(640, 480, 32, false));
   EXPECT_TRUE(printed("Setting screen mode to 640x480x32 (w)..."));
   EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "640 480 32");

   // Full screen picks the closest listed mode, and the context survives.
   EXPECT_TRUE(Video::toggleFullScreen());
   EXPECT_TRUE(Video::isFullScreen());
   Resolution listed = Video::getCurrentDevice()->resolutions()[0];
   EXPECT_EQ(Video::getResolution(), listed);
   glClear(GL_COLOR_BUFFER_BIT);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   EXPECT_TRUE(Video::toggleFullScreen());
   EXPECT_FALSE(Video::isFullScreen());

   // The game's wish for vertical sync is kept whether or not the driver
   // can apply it: frames are paced in its place only while it holds.
   EXPECT_TRUE(Video::getCurrentDevice()->getVerticalSyncWanted());
   EXPECT_EQ(Video::setVerticalSync(false), gGLState.extSwapControl);
   EXPECT_FALSE(Video::getCurrentDevice()->getVerticalSyncWanted());
   Video::setVerticalSync(true);
   EXPECT_TRUE(Video::getCurrentDevice()->getVerticalSyncWanted());
}

TEST_F(OpenGLDeviceTest, AGameThatTurnsVerticalSyncOffIsHeardOnEveryDriver)
{
   Con::setBoolVariable("$pref::Video::disableVerticalSync", true);
   if (!callBool("createCanvas", {"Quessa test"}))
      GTEST_SKIP() << "no GL context can be made on this machine";
   EXPECT_FALSE(Video::getCurrentDevice()->getVerticalSyncWanted());
}
