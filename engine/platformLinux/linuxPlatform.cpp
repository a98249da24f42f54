#include <SDL.h>

#include "script/console.h"
#include "game/timeManager.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformGame.h"
#include "platform/platformTime.h"
#include "input/inputManager.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxGLWindow.h"
#include "platformLinux/linuxRedBook.h"
#include "platformLinux/linuxWindow.h"

namespace
{
// The window hands key translation and device ownership to the input layer.
void connectInputToWindow()
{
   gInputServices.keyCodeFromVirtualKey = [](U32 virtualKey) { return Input::translateVirtualKey(U8(virtualKey)); };
   gInputServices.keyCodeFromScanCode = [](U32 scanCode) { return Input::translateScanCode(U8(scanCode)); };
   gInputServices.mouseReadByDevice = [] {
      return Input::isActive() && Input::getManager() && Input::getManager()->isMouseActive();
   };
   gInputServices.keyboardReadByDevice = [] {
      return Input::isActive() && Input::getManager() && Input::getManager()->isKeyboardActive();
   };
   gInputServices.activate = &Input::activate;
   gInputServices.deactivate = &Input::deactivate;
}
}

void Platform::init()
{
   Con::setVariable("$platform", "linux");
   gWinConsole = new WinConsole();
   // SDL's keyboard and mouse exist only once its video is up, so the window
   // layer starts before the input devices.
   LinuxWindow::init();
   if (!gWinConsole->isEnabled())
      Input::init();
   connectInputToWindow();
   LinuxRedBook::enumerate();
}

void Platform::shutdown()
{
   gPlatformState.queueEnabled = false;
   Platform::releaseInstanceGuard();
   Platform::lockMouse(false);
   Video::destroy();
   GLWindow::stopVideo();
   gInputServices = InputServices();
   Input::destroy();
   LinuxWindow::shutdown();
   delete gWinConsole;
   gWinConsole = nullptr;
}

void Platform::process()
{
   LinuxWindow::processActivation();
   if (gWinConsole)
      gWinConsole->process();

   bool quit = !LinuxWindow::pumpMessages();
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
      const S32 wait = TimeManager::backgroundSleepTime;
      if (!playing && wait > 0)
         SDL_WaitEventTimeout(nullptr, wait);
   } else if (!playing) {
      // An idle game waits a moment each pass rather than spin, with or without
      // a window; a played journal runs as fast as it can.
      Platform::sleep(1);
   }
   Input::process();
}
