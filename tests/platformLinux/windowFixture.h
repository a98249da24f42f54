#pragma once
// A started console, the window layer on SDL's dummy driver (no display
// needed), and a game object that keeps every record posted to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/scriptLibraries.h"
#include "script/console.h"
#include "platform/gameInterface.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxGLWindow.h"
#include "platformLinux/linuxWindow.h"

class CapturingGame : public GameInterface
{
public:
   std::vector<InputEvent> inputs;
   std::vector<MouseMoveEvent> moves;
   std::vector<std::string> lines;
   std::vector<U16> lineSizes;

   void processInputEvent(InputEvent* e) override { inputs.push_back(*e); }
   void processMouseMoveEvent(MouseMoveEvent* e) override { moves.push_back(*e); }
   void processConsoleEvent(ConsoleEvent* e) override
   {
      lines.push_back(e->data);
      lineSizes.push_back(e->size);
   }
   /// Dispatches what was posted.
   void flush() { processEvents(); }
};

class WindowTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      static bool started = false;
      if (!started) {
         Con::setTerminalEcho(false);
         Con::init();
         ScriptLibraries::registerAll();
         started = true;
      }
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      LinuxWindow::init();
      // The window layer's video waits for a window; these tests feed it
      // events as a window would.
      ASSERT_TRUE(LinuxWindow::startVideo());
      game = new CapturingGame;
   }

   void TearDown() override
   {
      // A display device opened by a test starts SDL video on its own count;
      // left running, later tests in the process would find a keyboard.
      GLWindow::stopVideo();
      LinuxWindow::shutdown();
      delete game;
      Game = nullptr;
   }

   std::vector<InputEvent>& posted()
   {
      game->flush();
      return game->inputs;
   }

   CapturingGame* game = nullptr;
};
