#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/platformGame.h"
#include "platform/platformTime.h"

namespace
{
// Any thread may ask; the message loop takes the request on the main thread.
std::atomic<bool> sQuitRequested{false};
std::atomic<S32> sQuitExitCode{0};
}

void Platform::postQuitMessage(S32 exitCode)
{
   sQuitExitCode.store(exitCode, std::memory_order_relaxed);
   sQuitRequested.store(true, std::memory_order_release);
   Platform::wakeIdleWait();
}

bool Platform::consumeQuitRequest(S32& exitCode)
{
   if (!sQuitRequested.exchange(false, std::memory_order_acquire))
      return false;
   exitCode = sQuitExitCode.load(std::memory_order_relaxed);
   return true;
}

bool Platform::quitRequested()
{
   return sQuitRequested.load(std::memory_order_acquire) || Platform::stopRequested();
}

void Platform::forceShutdown(S32 exitCode)
{
   // No destructors or exit handlers run; only buffered output is kept.
   std::fflush(nullptr);
   std::_Exit(exitCode);
}
