#include "platformLinux/linuxAlert.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/log.h"
#include "base/platformAssert.h"
#include "platform/platformAlert.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxSdl.h"
#include "platformLinux/linuxStopRequest.h"
#include "platformLinux/linuxWindow.h"

// A message box when a display exists, its text printed to the console
// first; otherwise the title and text go to standard error and the call
// returns at once, so nothing blocks a test run. QUESSA_HEADLESS_ALERTS (set,
// not "0") takes the second road even with a display.
namespace
{
// What the game and the box's process share, in one page both see: the
// box's process id, and whether the game was told to stop. Either side
// writes its own first and then reads the other's, so a stop that comes
// while the box's process starts is seen by one of them.
struct SharedBox
{
   std::atomic<pid_t> child{0};
   std::atomic<int> stop{0};
};
SharedBox* sShared = nullptr;
std::atomic<bool> sShowing{false};
pthread_t sShowingThread;
pid_t sGamePid = 0;

void inForkedChild()
{
   if (!sShowing.load() || !pthread_equal(pthread_self(), sShowingThread))
      return;
   // The box goes with the game, even one killed outright; and a Ctrl-C at
   // the terminal, which reaches the box's process too, ends it.
   prctl(PR_SET_PDEATHSIG, SIGKILL);
   if (getppid() != sGamePid)
      _exit(1);
   signal(SIGINT, SIG_DFL);
   signal(SIGTERM, SIG_DFL);
   sShared->child.store(getpid());
   if (sShared->stop.load())
      _exit(1);
}

bool shareWithBoxes()
{
   static bool tried = false;
   if (!tried) {
      tried = true;
      void* page = mmap(nullptr, sizeof(SharedBox), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      if (page != MAP_FAILED) {
         sShared = new (page) SharedBox();
         pthread_atfork(nullptr, nullptr, inForkedChild);
      }
   }
   return sShared != nullptr;
}

/// SDL's box, shown where a stop signal can close it.
int showBox(const SDL_MessageBoxData& box, int& chosen)
{
   if (!shareWithBoxes())
      return SDL_ShowMessageBox(&box, &chosen);
   sShared->child.store(0);
   sShared->stop.store(0);
   sGamePid = getpid();
   sShowingThread = pthread_self();
   sShowing.store(true);
   // A signal that came before the box was asked for closes it too.
   const int result = LinuxStopRequest::stopSignal() ? -1 : SDL_ShowMessageBox(&box, &chosen);
   sShowing.store(false);
   sShared->child.store(0);
   return result;
}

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

// Positive for the first button; the second (when given) is also the escape
// key's. With `echo` the box's text is printed to the console (and so to the
// log) before the box shows: a player who closes it, or a game stopped
// under it, keeps what it said.
Choice ask(const char* title, const char* message, Uint32 flags, const char* positive, const char* negative, bool echo)
{
   if (!displayExists()) {
      printAlert(title, message);
      return Failed;
   }
   if (echo)
      Con::errorf("%s: %s", title ? title : "", message ? message : "");
   // A game on its way out after a stop signal opens no box.
   if (LinuxStopRequest::stopSignal())
      return Failed;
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
   int shown = showBox(box, chosen);
   if (shown != 0 && !LinuxStopRequest::stopSignal()) {
      // The box is drawn by a process of its own, which a display busy with
      // other programs' clients now and then turns away: it is asked once
      // more before the game goes on without its answer.
      Platform::sleep(200);
      if (!LinuxStopRequest::stopSignal())
         shown = showBox(box, chosen);
   }
   if (shown != 0) {
      if (!LinuxStopRequest::stopSignal()) {
         if (!echo)
            printAlert(title, message);
         // Say why: a box that never showed is otherwise taken for one the
         // player closed.
         Con::errorf("The alert box could not be shown: %s", SDL_GetError());
      }
      return Failed;
   }
   return chosen == Positive ? Positive : Negative;
}
}

void Platform::alertOK(const char* title, const char* message)
{
   ask(title, message, SDL_MESSAGEBOX_INFORMATION, "OK", nullptr, true);
}

bool Platform::alertOKCancel(const char* title, const char* message)
{
   return ask(title, message, SDL_MESSAGEBOX_INFORMATION, "OK", "Cancel", true) == Positive;
}

bool Platform::alertRetry(const char* title, const char* message)
{
   return ask(title, message, SDL_MESSAGEBOX_INFORMATION, "Retry", "Cancel", true) == Positive;
}

bool Platform::alertYesNo(const char* title, const char* message)
{
   return ask(title, message, SDL_MESSAGEBOX_INFORMATION, "Yes", "No", true) == Positive;
}

namespace
{
// Failed checks ask in a dialog when a display exists. The check's line is
// on the console already.
class AlertAssert : public PlatformAssert
{
public:
   bool displayMessage(const char* title, const char* message, bool retry) override
   {
      const Choice choice = retry ? ask(title, message, SDL_MESSAGEBOX_INFORMATION, "Retry", "Cancel", false)
                                  : ask(title, message, SDL_MESSAGEBOX_INFORMATION, "OK", nullptr, false);
      // A stop signal closed the box: the process ends as a stopped game
      // does, not as one whose player gave up on the check.
      if (const int signal = LinuxStopRequest::stopSignal())
         Platform::forceShutdown(128 + signal);
      return retry && choice == Positive;
   }
};
}

void LinuxAlert::closeForStop()
{
   if (!sShared || !sShowing.load())
      return;
   sShared->stop.store(1);
   const pid_t child = sShared->child.load();
   if (child > 0)
      kill(child, SIGKILL);
}

PlatformAssert* Platform::createAssertHandler()
{
   return new AlertAssert();
}
