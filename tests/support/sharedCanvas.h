#pragma once
// The game window opens once per process, so every GL test shares one: the
// first caller opens it on SDL's offscreen driver, as createCanvas does but
// without a GUI canvas object, and it stays open, at 800x600, until every test
// has run. GUI tests make their own canvas objects over it.
#include <gtest/gtest.h>

#include "support/consoleFixture.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxGLWindow.h"
#include "support/offscreenGL.h"

/// True while the shared window holds a real GL context. Needs the console
/// started (a ConsoleTest's SetUp).
inline bool openSharedCanvas()
{
   static const bool open = [] {
      preferOffscreenOpenGL();
      const bool made = Platform::initVideo(800, 600, "xgl") && Video::getResolutionList()[0];
      const bool accelerated = made && ConsoleTest::wasPrinted("   Accelerated OpenGL display device detected.");
      // Closed while the test program still runs: after main returns, the
      // services the device needs are already gone.
      struct CloseCanvas : ::testing::Environment
      {
         void TearDown() override
         {
            Video::destroy();
            GLBinding::unbind();
            GLWindow::stopVideo();
         }
      };
      ::testing::AddGlobalTestEnvironment(new CloseCanvas);
      return accelerated;
   }();
   if (!open)
      return false;
   // A test may change the mode or leave an error raised; the next one starts
   // from the shared size with no error pending.
   if (Video::getResolution().w != 800 || Video::getResolution().h != 600)
      Video::setScreenMode(800, 600, 32, false);
   for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++)
      ;
   return true;
}
