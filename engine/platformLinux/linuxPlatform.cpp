#include "console/console.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformGame.h"
#include "platform/platformTime.h"
#include "platform/platformWindowHooks.h"

void Platform::init()
{
   Con::setVariable("$platform", "linux");
   WindowHooks::init();
}

void Platform::shutdown()
{
   WindowHooks::lockMouse(false);
   WindowHooks::shutdown();
}

void Platform::process()
{
   WindowHooks::pumpMessages();
   S32 exitCode = 0;
   if (Platform::consumeQuitRequest(exitCode) && Game) {
      QuitEvent quit;
      Game->postEvent(quit);
   }
   // An idle game waits a moment each pass rather than spin, with or without
   // a window; a played journal runs as fast as it can.
   if (!Game || !Game->isJournalReading())
      Platform::sleep(1);
   WindowHooks::processInputDevices();
}
