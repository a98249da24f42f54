#include <gtest/gtest.h>

#include <vector>

#include "game/timeManager.h"
#include "platform/gameInterface.h"
#include "platform/platformTime.h"

TEST(TimeEvent, ElapsedIsClampedThenScaledOrReplaced)
{
   struct Case
   {
      U32 elapsed;
      F32 scale;
      S32 advance;
      U32 clamped;
      U32 step;
   } cases[] = {
      {5000, 1.0f, 0, 1024, 1024}, // a long pause is one event of 1024 ms
      {5000, 0.5f, 0, 1024, 512},
      {33, 0.5f, 0, 33, 16},       // truncated; the virtual clock still moves 33
      {33, 1.0f, 10, 33, 10},      // a fixed step whatever the interval
      {1024, 2.0f, 0, 1024, 2048},
      {7, 0.0f, 0, 7, 0},
   };
   for (const Case& c : cases) {
      const U32 clamped = GameTime::clampElapsed(c.elapsed);
      EXPECT_EQ(clamped, c.clamped);
      EXPECT_EQ(GameTime::step(clamped, c.scale, c.advance), c.step) << c.elapsed << " x " << c.scale;
   }
}

TEST(TimeEvent, ServerClockTicksOnceThirtyTwoMillisecondsAccumulated)
{
   ProcessClock clock;
   EXPECT_FALSE(clock.advance(10));
   EXPECT_FALSE(clock.advance(21));
   // The tick mark never moves, so every event from here on reports a tick.
   EXPECT_TRUE(clock.advance(1));
   EXPECT_TRUE(clock.advance(0));
   EXPECT_EQ(clock.getTotalTime(), 32u);
}

namespace
{
struct TimeSink : GameInterface
{
   std::vector<U32> elapsed;
   void processTimeEvent(TimeEvent* e) override { elapsed.push_back(e->elapsedTime); }
};
}

TEST(TimeEvent, TimeManagerPostsOnlyAfterTheIntervalAndLosesNoTime)
{
   TimeSink game;
   // Start a fresh interval: the clock has run since the program loaded.
   Platform::sleep(2);
   TimeManager::process();
   const U32 start = Platform::getRealMilliseconds();
   game.processEvents();
   game.elapsed.clear();
   TimeManager::processInterval = 20;
   // The bounds use the clock around the last process() call, not after the
   // sleep that follows it: a loaded machine may oversleep by many ms.
   U32 before = start, after = start;
   while (after - start < 200) {
      before = Platform::getRealMilliseconds();
      TimeManager::process();
      after = Platform::getRealMilliseconds();
      Platform::sleep(1);
   }
   TimeManager::processInterval = 0;
   game.processEvents();
   ASSERT_FALSE(game.elapsed.empty());
   U32 total = 0;
   for (U32 ms : game.elapsed) {
      EXPECT_GT(ms, 20u);
      total += ms;
   }
   // The events together cover the real time that passed, less the last
   // unfinished interval.
   EXPECT_LE(total, after - start + 2);
   EXPECT_GE(total + 21 + 2, before - start);
}

TEST(IdleWait, WaitsForTheFirstDueThingAndNeverPastIt)
{
   using GameTime::Due;
   using GameTime::NothingDue;
   auto due = [](U32 gameMs, U32 realMs, F64 elapsed, F32 scale = 1.0f, S32 advance = 0, S32 interval = 0) {
      Due d;
      d.gameMs = gameMs;
      d.realMs = realMs;
      d.elapsed = elapsed;
      d.scale = scale;
      d.advance = advance;
      d.interval = interval;
      return d;
   };
   struct Case
   {
      const char* what;
      Due due;
      U32 wait;
   } cases[] = {
      {"nothing due: the longest wait, below the 1024 ms clamp", due(NothingDue, NothingDue, 0.0), 1000},
      {"the longest wait counts from the last time event", due(NothingDue, NothingDue, 200.5), 800},
      {"a schedule 100 ms ahead", due(100, NothingDue, 0.0), 100},
      {"part of it has passed already", due(100, NothingDue, 30.2), 70},
      {"half speed doubles the real wait", due(16, NothingDue, 0.0, 0.5f), 32},
      {"a truncated step must still cover it", due(10, NothingDue, 0.0, 0.3f), 34},
      {"due now: the next time event", due(0, NothingDue, 0.4), 1},
      {"due now and a millisecond gathered", due(0, NothingDue, 1.5), 0},
      {"no event before the interval ends", due(5, NothingDue, 0.0, 1.0f, 0, 20), 21},
      {"a real-clock update", due(NothingDue, 50, 10.0), 50},
      {"the earlier of the two", due(80, 50, 10.0), 50},
      {"a fixed step runs on events", due(500, NothingDue, 0.0, 1.0f, 10), 1},
      {"a stopped game clock waits on nothing", due(5, NothingDue, 0.0, 0.0f), 1000},
      {"far ahead: capped", due(5000, NothingDue, 0.0), 1000},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GameTime::idleWait(c.due), c.wait) << c.what;

   // Whatever the scale, the time event after the wait moves the game by at
   // least what was due, unless the wait had to stop at its cap.
   for (F32 scale : {0.1f, 0.3f, 0.7f, 1.0f, 1.3f, 3.0f})
      for (U32 gameMs = 0; gameMs < 200; ++gameMs)
         for (F64 elapsed : {0.0, 0.5, 7.25}) {
            const U32 wait = GameTime::idleWait(due(gameMs, NothingDue, elapsed, scale));
            const U32 event = U32(elapsed + wait); // whole ms; the fraction is carried
            if (event >= GameTime::MaxIdleMs)
               continue;
            EXPECT_GE(GameTime::step(GameTime::clampElapsed(event), scale, 0), gameMs)
               << gameMs << " at x" << scale << " after " << elapsed;
         }
}
