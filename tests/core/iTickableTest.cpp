#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/iTickable.h"

namespace
{
// Records every call as a short word: "P" tick, "I<n>" interpolation by n/32,
// "A<ms>" time advance in milliseconds.
struct Recorder : ITickable
{
   std::vector<std::string> calls;
   std::function<void()> onTick;

   explicit Recorder(bool ticks = true) { setProcessTicks(ticks); }
   void interpolateTick(F32 delta) override { calls.push_back("I" + std::to_string(int(delta * 32.0f + 0.5f))); }
   void processTick() override
   {
      calls.push_back("P");
      if (onTick)
         onTick();
   }
   void advanceTime(F32 seconds) override { calls.push_back("A" + std::to_string(int(seconds * 1000.0f + 0.5f))); }
   std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

// The tick clock is global; bring it to a tick boundary so every case starts
// as the clock does at program start.
class TickClock : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Recorder probe;
      ITickable::advanceAll(0);
      const std::string last = probe.calls[probe.calls.size() - 2];
      ITickable::advanceAll(U32(std::stoi(last.substr(1))));
   }
};
}

TEST_F(TickClock, TenMillisecondStepsTickOnBoundaries)
{
   Recorder r;
   EXPECT_TRUE(ITickable::advanceAll(10));
   EXPECT_EQ(r.take(), (Calls{"P", "I22", "A10"}));
   EXPECT_FALSE(ITickable::advanceAll(10));
   EXPECT_EQ(r.take(), (Calls{"I12", "A10"}));
   EXPECT_FALSE(ITickable::advanceAll(10));
   EXPECT_EQ(r.take(), (Calls{"I2", "A10"}));
   EXPECT_TRUE(ITickable::advanceAll(10));
   EXPECT_EQ(r.take(), (Calls{"I0", "P", "I24", "A10"}));
   // No time: nothing processed, same remainder, zero seconds.
   EXPECT_FALSE(ITickable::advanceAll(0));
   EXPECT_EQ(r.take(), (Calls{"I24", "A0"}));
}

TEST_F(TickClock, TimeToNextTickNamesTheAdvanceThatProcessesOne)
{
   Recorder r;
   // At a boundary the next tick is processed by any advance at all.
   EXPECT_EQ(ITickable::timeToNextTick(), 1u);
   ITickable::advanceAll(10);
   EXPECT_EQ(ITickable::timeToNextTick(), 23u);
   ITickable::advanceAll(22);
   r.take();
   EXPECT_EQ(ITickable::timeToNextTick(), 1u);
   // One millisecond short of it processes nothing; the millisecond does.
   ITickable::advanceAll(0);
   EXPECT_EQ(r.take(), (Calls{"I0", "A0"}));
   ITickable::advanceAll(1);
   EXPECT_EQ(r.take(), (Calls{"P", "I31", "A1"}));
   EXPECT_EQ(ITickable::timeToNextTick(), 32u);
}

TEST(TickList, NoObjectsNoTickDue)
{
   EXPECT_EQ(ITickable::timeToNextTick(), ITickable::NoTickDue);
}

TEST_F(TickClock, LongStepRunsEveryTickItCovers)
{
   Recorder r;
   EXPECT_TRUE(ITickable::advanceAll(100));
   EXPECT_EQ(r.take(), (Calls{"P", "P", "P", "P", "I28", "A100"}));
   // From an exact boundary with no remainder there is no interpolation back to 0.
   ITickable::advanceAll(28);
   r.take();
   ITickable::advanceAll(32);
   EXPECT_EQ(r.take(), (Calls{"P", "I0", "A32"}));
}

TEST_F(TickClock, ObjectsNotProcessingTicksOnlySeeTime)
{
   Recorder idle(false);
   Recorder busy(true);
   ITickable::advanceAll(40);
   EXPECT_EQ(idle.take(), (Calls{"A40"}));
   EXPECT_EQ(busy.take(), (Calls{"P", "P", "I24", "A40"}));
   busy.setProcessTicks(false);
   EXPECT_FALSE(busy.isProcessingTicks());
   ITickable::advanceAll(40);
   EXPECT_EQ(busy.take(), (Calls{"A40"}));
}

TEST_F(TickClock, ListChangesDuringAPassAreSafe)
{
   Recorder first;
   std::unique_ptr<Recorder> added;
   std::unique_ptr<Recorder> doomed = std::make_unique<Recorder>();
   first.onTick = [&] {
      if (!added)
         added = std::make_unique<Recorder>();
      doomed.reset();
   };
   ITickable::advanceAll(64);
   // The object added by the first tick is reached in the same pass.
   EXPECT_EQ(first.take(), (Calls{"P", "P", "I0", "A64"}));
   ASSERT_TRUE(added);
   EXPECT_EQ(added->take(), (Calls{"P", "P", "I0", "A64"}));
   EXPECT_FALSE(doomed);
}
