#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/platformAssert.h"
#include "platform/platformAlert.h"
#include "platformLinux/linuxSdl.h"
#include "platformLinux/linuxWindow.h"

// A message box when a display exists; otherwise the title and text go to
// standard error and the call returns at once, so nothing blocks a test run.
// QUESSA_HEADLESS_ALERTS (set, not "0") takes the second road even with a display.
namespace
{
bool displayExists()
{
   // Test runs switch boxes off: with a display around (a developer's desktop,
   // a test's X server) a box would wait for a click that never comes.
   const char* headless = std::getenv("QUESSA_HEADLESS_ALERTS");
   if (headless && *headless && std::strcmp(headless, "0") != 0)
      return false;
   if (LinuxSdl::isLoaded() && SDL_WasInit(SDL_INIT_VIDEO))
      return !LinuxWindow::isHeadlessDriver(SDL_GetCurrentVideoDriver());
   if (LinuxWindow::isHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
      return false;
   const char* x11 = std::getenv("DISPLAY");
   const char* wayland = std::getenv("WAYLAND_DISPLAY");
   return (x11 && *x11) || (wayland && *wayland);
}

void printAlert(const char* title, const char* message)
{
   std::fprintf(stderr, "%s: %s\n", title ? title : "", message ? message : "");
   std::fflush(stderr);
}

enum Choice
{
   Failed = -1,
   Negative = 0,
   Positive = 1,
};

// Positive for the first button; the second (when given) is also the escape key's.
Choice ask(const char* title, const char* message, Uint32 flags, const char* positive, const char* negative)
{
   if (!displayExists()) {
      printAlert(title, message);
      return Failed;
   }
   SDL_MessageBoxButtonData buttons[2] = {};
   int count = 0;
   buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | (negative ? 0u : U32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)),
                       Positive, positive};
   if (negative)
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Negative, negative};
   SDL_MessageBoxData box = {};
   box.flags = flags;
   box.title = title ? title : "";
   box.message = message ? message : "";
   box.numbuttons = count;
   box.buttons = buttons;
   if (LinuxSdl::isLoaded() && SDL_WasInit(SDL_INIT_VIDEO))
      SDL_ShowCursor(SDL_ENABLE);
   int chosen = Negative;
   if (SDL_ShowMessageBox(&box, &chosen) != 0) {
      printAlert(title, message);
      return Failed;
   }
   return chosen == Positive ? Positive : Negative;
}
}

void Platform::alertOK(const char* title, const char* message)
{
   ask(title, message, SDL_MESSAGEBOX_INFORMATION, "OK", nullptr);
}

bool Platform::alertOKCancel(const char* title, const char* message)
{
   return ask(title, message, SDL_MESSAGEBOX_INFORMATION, "OK", "Cancel") == Positive;
}

bool Platform::alertRetry(const char* title, const char* message)
{
   return ask(title, message, SDL_MESSAGEBOX_INFORMATION, "Retry", "Cancel") == Positive;
}

bool Platform::alertYesNo(const char* title, const char* message)
{
   return ask(title, message, SDL_MESSAGEBOX_INFORMATION, "Yes", "No") == Positive;
}

namespace
{
// Failed checks ask in a dialog when a display exists.
class AlertAssert : public PlatformAssert
{
public:
   bool displayMessage(const char* title, const char* message, bool retry) override
   {
      if (retry)
         return Platform::alertRetry(title, message);
      Platform::alertOK(title, message);
      return false;
   }
};
}

PlatformAssert* Platform::createAssertHandler()
{
   return new AlertAssert();
}
