#include "platformLinux/linuxStopRequest.h"

#include <SDL.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

#include "platform/platformTime.h"
#include "platformLinux/linuxAlert.h"
#include "platformLinux/linuxSdl.h"
#include "platformLinux/linuxWindow.h"

namespace
{
std::atomic<U32> sSignals{0};
std::atomic<int> sFirstSignal{0};
std::atomic<bool> sSignalPending{false};
bool sCloseSeen = false;
U32 sLastLook = 0;

void onStopSignal(int signal)
{
   // The first request is answered where the game next looks; a second one
   // ends the process at once, for a game that never gets to look.
   if (sSignals.fetch_add(1, std::memory_order_relaxed) > 0)
      _exit(128 + signal);
   sFirstSignal.store(signal, std::memory_order_relaxed);
   sSignalPending.store(true, std::memory_order_relaxed);
   // A game waiting for the player to close an alert waits no longer.
   LinuxAlert::closeForStop();
}

/// Whether the window's queue holds a quit or a close of the window.
bool closeWaiting()
{
   SDL_PumpEvents();
   if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
      return true;
   SDL_Event events[64];
   const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
   for (int i = 0; i < count; i++)
      if (events[i].window.event == SDL_WINDOWEVENT_CLOSE)
         return true;
   return false;
}
}

void LinuxStopRequest::catchSignals(bool catching)
{
   // SDL's own handlers would only queue a quit, which nobody reads while a
   // script runs.
   if (catching)
      setenv(SDL_HINT_NO_SIGNAL_HANDLERS, "1", 1);
   for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction action = {};
      sigaction(signal, nullptr, &action);
      const bool ours = action.sa_handler == onStopSignal;
      if (catching ? action.sa_handler != SIG_DFL : !ours)
         continue;
      action = {};
      action.sa_handler = catching ? onStopSignal : SIG_DFL;
      sigemptyset(&action.sa_mask);
      sigaction(signal, &action, nullptr);
   }
}

bool LinuxStopRequest::consume()
{
   const bool closed = sCloseSeen;
   sCloseSeen = false;
   return sSignalPending.exchange(false, std::memory_order_relaxed) || closed;
}

int LinuxStopRequest::stopSignal()
{
   return sFirstSignal.load(std::memory_order_relaxed);
}

bool Platform::stopRequested()
{
   if (sSignalPending.load(std::memory_order_relaxed) || sCloseSeen)
      return true;
   if (!gPlatformState.window || !LinuxSdl::isLoaded())
      return false;
   const U32 now = Platform::getRealMilliseconds();
   if (now - sLastLook < StopLookMs)
      return false;
   sLastLook = now;
   sCloseSeen = closeWaiting();
   return sCloseSeen;
}
