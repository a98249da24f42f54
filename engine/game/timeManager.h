#pragma once
// The real-time side of the main loop: the clock that measures the passing
// of time, the time manager that turns it into time events, and the
// arithmetic every time event applies before it drives the game.
#include "base/types.h"

/// Elapsed whole milliseconds between advances; the fraction of a
/// millisecond is carried into the next interval, never lost.
class FrameTimer
{
public:
   FrameTimer();
   /// Milliseconds since the last advance (or construction).
   U32 getElapsedMS();
   /// The same, with its fraction and the carried fraction, without reading
   /// it as the interval's end.
   F64 peekElapsed() const;
   /// Starts the next interval at the last reading.
   void advance();
   /// Starts a fresh interval now, with no fraction carried.
   void restart();

private:
   bool mUsingPerfCounter = false;
   S64 mFrequency = 0;
   S64 mStartCounter = 0;
   S64 mCurrentCounter = 0;
   U32 mStartTick = 0;
   U32 mCurrentTick = 0;
   F64 mCarried = 0.0;
   F64 mPending = 0.0;
};

namespace TimeManager
{
/// The game clock starts with the main loop: time spent starting up is not
/// game time, so a schedule made by the entry script runs when it is due.
void start();

/// Posts a time event to the game object when more milliseconds than
/// `processInterval` have elapsed; otherwise the interval keeps growing.
void process();

/// Real milliseconds gathered since the last time event, with fraction.
F64 elapsedSinceEvent();

/// "pref::timeManagerProcessInterval" and "pref::backgroundSleepTime".
extern S32 processInterval;
extern S32 backgroundSleepTime;
}

/// The server's tick clock: a tick is reported whenever the accumulated
/// time, rounded down to 32 ms, differs from the tick mark (which stays 0).
class ProcessClock
{
public:
   bool advance(U32 step);
   U32 getTotalTime() const { return mTotalTime; }

private:
   U32 mTotalTime = 0;
   U32 mLastTick = 0;
};

namespace GameTime
{
/// Longest real interval one time event may cover.
constexpr U32 MaxElapsedMs = 1024;

/// "timeScale", "timeAdvance" and "frameSkip".
extern F32 timeScale;
extern S32 timeAdvance;
extern S32 frameSkip;

/// The event's milliseconds, clamped.
inline U32 clampElapsed(U32 elapsed)
{
   return elapsed > MaxElapsedMs ? MaxElapsedMs : elapsed;
}

/// The game step for a clamped interval: timeAdvance when set, else the
/// interval scaled by timeScale and truncated toward zero.
inline U32 step(U32 clamped, F32 scale, S32 advance)
{
   if (advance != 0)
      return U32(advance);
   return U32(S32(F32(clamped) * scale));
}

constexpr U32 NothingDue = 0xFFFFFFFFu;
/// Real time one idle wait may span at most: the next time event then
/// stays below MaxElapsedMs, so the game clock loses nothing.
constexpr U32 MaxIdleMs = 1000;

/// What the main loop is waiting for: game milliseconds until the next
/// scheduled event or tick, real milliseconds until the next update on the
/// real clock (from now), either NothingDue; `elapsed` real ms already
/// gathered since the last time event; the time settings.
struct Due
{
   U32 gameMs = NothingDue;
   U32 realMs = NothingDue;
   F64 elapsed = 0.0;
   F32 scale = 1.0f;
   S32 advance = 0;
   S32 interval = 0;
};

/// Whole real milliseconds the loop may wait before the time event that
/// brings the first due thing; never early, at most MaxIdleMs after the
/// last time event. With timeAdvance set the game runs on events, not real
/// time, so the wait is until the next event may be posted.
U32 idleWait(const Due& due);
}
