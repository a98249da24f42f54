#include <SDL.h>

#include "base/settings.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformGame.h"
#include "platform/platformTime.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxGLWindow.h"
#include "platformLinux/linuxRedBook.h"
#include "platformLinux/linuxWindow.h"

// The input devices are started, read and stopped by the game around these
// steps: SDL's keyboard and mouse exist only once the window layer is up.
void Platform::init()
{
   Settings::set("$platform", "linux");
   gTerminalConsole = new TerminalConsole();
   LinuxWindow::init();
   LinuxRedBook::enumerate();
}

void Platform::shutdown()
{
   gPlatformState.eventsEnabled = false;
   Platform::releaseInstanceGuard();
   Platform::lockMouse(false);
   Video::destroy();
   GLWindow::stopVideo();
   LinuxWindow::shutdown();
   delete gTerminalConsole;
   gTerminalConsole = nullptr;
}

void Platform::process()
{
   LinuxWindow::processActivation();
   if (gTerminalConsole)
      gTerminalConsole->process();

   bool quit = !LinuxWindow::pumpEvents();
   S32 exitCode = 0;
   if (Platform::consumeQuitRequest(exitCode))
      quit = true;
   if (quit && Game) {
      QuitEvent event;
      Game->postEvent(event);
   }

   const bool playing = Game && Game->isJournalReading();
   const LinuxPlatformState& s = gPlatformState;
   if (s.windowInitialised && s.window && !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS)) {
      // In the background the game waits for input rather than run at full speed.
      const S32 wait = Settings::getInt("$pref::backgroundSleepTime");
      if (!playing && wait > 0)
         SDL_WaitEventTimeout(nullptr, wait);
   } else if (!playing) {
      // An idle game waits a moment each pass rather than spin, with or without
      // a window; a played journal runs as fast as it can.
      Platform::sleep(1);
   }
}
