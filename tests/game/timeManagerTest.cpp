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
