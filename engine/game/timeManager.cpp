/*
 * Turns clock readings into time events and works out how long the caller may wait before the next
 * one. The shared gTimer measures from the last event: process reads its whole milliseconds and,
 * once they exceed the interval, moves the starting point forward and posts the event. Until then
 * the start stays put, so short passes add up and no time is lost. elapsedSinceEvent only peeks
 * and changes nothing.
 */
#include "game/timeManager.h"

#include <cmath>

#include "platform/gameInterface.h"
#include "platform/platformTime.h"

S32 TimeManager::processInterval = 0;
S32 TimeManager::backgroundSleepTime = 3000;

F32 GameTime::timeScale = 1.0f;
S32 GameTime::timeAdvance = 0;
S32 GameTime::frameSkip = 0;

namespace
{
FrameTimer gTimer;
}

FrameTimer::FrameTimer()
{
   // The monotonic clock reads the same on every processor, so the process
   // need not be held to one of them.
   mFrequency = Platform::getPerformanceFrequency();
   const S64 counter = mFrequency > 0 ? Platform::getPerformanceCounter() : 0;
   if (mFrequency > 0 && counter > 0) {
      mUsingPerfCounter = true;
      mStartCounter = mCurrentCounter = counter;
   }
   else
      mStartTick = mCurrentTick = Platform::getRealMilliseconds();
}

U32 FrameTimer::getElapsedMS()
{
   if (mUsingPerfCounter) {
      mCurrentCounter = Platform::getPerformanceCounter();
      const F64 value = F64(mCurrentCounter - mStartCounter) * 1000.0 / F64(mFrequency) + mCarried;
      // Rounding to F32 can lift a value just under a whole number up to it; mPending then turns
      // slightly negative and the next interval evens it out.
      const F64 whole = std::floor(F32(value));
      mPending = value - whole;
      return U32(whole);
   }
   mCurrentTick = Platform::getRealMilliseconds();
   return mCurrentTick - mStartTick;
}

F64 FrameTimer::peekElapsed() const
{
   if (mUsingPerfCounter)
      return F64(Platform::getPerformanceCounter() - mStartCounter) * 1000.0 / F64(mFrequency) + mCarried;
   return F64(Platform::getRealMilliseconds() - mStartTick);
}

void FrameTimer::restart()
{
   mStartCounter = mCurrentCounter = Platform::getPerformanceCounter();
   mStartTick = mCurrentTick = Platform::getRealMilliseconds();
   mCarried = mPending = 0.0;
}

void FrameTimer::advance()
{
   // Starts the next interval at the reading getElapsedMS took, not at the present time, so call
   // that first. The fraction it left over is carried along.
   mStartTick = mCurrentTick;
   mStartCounter = mCurrentCounter;
   mCarried = mPending;
}

void TimeManager::start()
{
   gTimer.restart();
}

F64 TimeManager::elapsedSinceEvent()
{
   return gTimer.peekElapsed();
}

// Returns milliseconds to wait from now, though the targets inside count from the last event.
U32 GameTime::idleWait(const Due& due)
{
   // Measured from the last time event: a time event can come no sooner
   // than the interval allows.
   const F64 earliest = F64(due.interval < 0 ? 0 : due.interval) + 1.0;
   F64 target = MaxIdleMs;
   if (due.advance != 0)
      target = earliest;
   else if (due.gameMs != NothingDue && due.scale > 0.0f) {
      // The first whole interval whose scaled, truncated step covers gameMs.
      F64 real = std::ceil(F64(due.gameMs) / F64(due.scale));
      // With gameMs 10 and scale 1.5, real starts at 7, and 10.5 truncates to 10, which is enough.
      // The search stops at target, since a later time would not be used.
      while (real > 0.0 && real < target && U32(S32(F32(real) * due.scale)) < due.gameMs)
         real += 1.0;
      if (real < target)
         target = real;
   }
   // realMs counts from now, so elapsed is added: 4 ms elapsed and 6 ms to go give a target of 10.
   if (due.realMs != NothingDue && due.elapsed + F64(due.realMs) < target)
      target = due.elapsed + F64(due.realMs);
   // Comes last so that no earlier deadline can undercut the interval.
   if (target < earliest)
      target = earliest;
   const F64 wait = std::ceil(target - due.elapsed);
   return wait > 0.0 ? U32(wait) : 0;
}

void TimeManager::process()
{
   const U32 elapsed = gTimer.getElapsedMS();
   // Strictly greater, so at the default interval of 0 an event needs at least 1 ms and
   // elapsedTime is not zero.
   if (elapsed > U32(processInterval)) {
      gTimer.advance();
      TimeEvent event;
      event.elapsedTime = elapsed;
      if (Game)
         Game->postEvent(event);
   }
}

bool ProcessClock::advance(U32 step)
{
   mTotalTime += step;
   // Clearing the low five bits rounds down to a multiple of 32 ms. With mLastTick at 32, a total
   // of 63 gives false and 64 gives true. mLastTick itself is left unchanged here.
   return (mTotalTime & ~31u) != mLastTick;
}
