#include <SDL.h>

#include "base/settings.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformGame.h"
#include "platform/platformInputDevices.h"
#include "platform/platformTime.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxGLWindow.h"
#include "platformLinux/linuxIdle.h"
#include "platformLinux/linuxRedBook.h"
#include "platformLinux/linuxStopRequest.h"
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

bool Platform::process()
{
   LinuxWindow::processActivation();
   if (gTerminalConsole)
      gTerminalConsole->process();

   bool quit = !LinuxWindow::pumpEvents();
   S32 exitCode = 0;
   if (Platform::consumeQuitRequest(exitCode))
      quit = true;
   if (LinuxStopRequest::consume())
      quit = true;
   if (quit && Game) {
      QuitEvent event;
      Game->postEvent(event);
      // A game on its way out waits for nothing.
      return false;
   }

   U32 limit = LinuxIdle::takeLimit();
   const bool playing = Game && Game->isJournalReading();
   const LinuxPlatformState& s = gPlatformState;
   if (s.windowInitialised && s.window && !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS)) {
      // In the background the game waits for input rather than run at full speed.
      const S32 wait = Settings::getInt("$pref::backgroundSleepTime");
      if (!playing && wait > 0)
         LinuxWindow::waitForWindowEvent(U32(wait));
      return false;
   }
   // A played journal runs as fast as it can.
   if (playing)
      return false;
   // Nothing needs a pass before the game's next due time (with a window in
   // front, its next frame among them), or before input arrives. Joysticks
   // are only read, not heard, so they keep the pass each millisecond.
   if (Game && Game->hasPendingEvents())
      return false;
   if (InputDevices::getJoystickCount() > 0 && limit > 1)
      limit = 1;
   const U32 network = LinuxNet::idleLimit();
   if (network < limit)
      limit = network;
   if (s.windowInitialised)
      return LinuxWindow::waitForEvents(limit);
   return LinuxIdle::wait(limit);
}
