/*
 * Checks the platform mutex, semaphore and thread wrappers through what callers can observe:
 * return values, counters and flags. Mutexes and semaphores are opaque void* handles, so the tests
 * pair each create with a destroy. Non-blocking calls ask whether something can be taken without
 * hanging the run. Most thread tests pass a Gate to waitForGate, which keeps running until the
 * gate opens, so the test controls how long the thread lives.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"
#include "platform/platformTime.h"

namespace
{
// Runs fn on a plain std::thread and returns its result, so a check about
// "another thread" never depends on the Thread class under test.
template <typename Fn>
bool onOtherThread(Fn fn)
{
   bool result = false;
   std::thread t([&] { result = fn(); });
   t.join();
   return result;
}
}

TEST(Mutex, RecursiveForOwnerExclusiveForOthers)
{
   void* m = Mutex::create();
   ASSERT_TRUE(Mutex::lock(m, true));
   EXPECT_TRUE(Mutex::lock(m, false)); // same thread: re-entry succeeds
   EXPECT_FALSE(onOtherThread([&] { return Mutex::lock(m, false); }));
   // Two successful locks need two unlocks: the depth drops from 2 to 1 here, and another thread
   // can lock only once it reaches 0.
   Mutex::unlock(m);
   // Still held once by this thread.
   EXPECT_FALSE(onOtherThread([&] { return Mutex::lock(m, false); }));
   Mutex::unlock(m);
   EXPECT_TRUE(onOtherThread([&] {
      bool taken = Mutex::lock(m, false);
      if (taken)
         Mutex::unlock(m);
      return taken;
   }));
   Mutex::destroy(m);
}

TEST(Mutex, SerialisesConcurrentUpdates)
{
   void* m = Mutex::create();
   U64 counter = 0;
   std::vector<std::thread> threads;
   for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
         for (int i = 0; i < 20000; ++i) {
            Mutex::lock(m, true);
            // Read and write are split to widen the race: unguarded, two threads could both read
            // 10 and both store 11, leaving the total below 4 * 20000 = 80000.
            U64 v = counter;
            counter = v + 1;
            Mutex::unlock(m);
         }
      });
   for (auto& t : threads)
      t.join();
   EXPECT_EQ(counter, 80000u);
   Mutex::destroy(m);
}

TEST(Semaphore, CountsAndNonBlockingAcquire)
{
   void* s = Semaphore::create(2);
   EXPECT_TRUE(Semaphore::acquire(s, false));
   EXPECT_TRUE(Semaphore::acquire(s, false));
   EXPECT_FALSE(Semaphore::acquire(s, false));
   // The failed third acquire used nothing up, so two releases take the count from 0 back to 2.
   Semaphore::release(s);
   Semaphore::release(s);
   EXPECT_TRUE(Semaphore::acquire(s, true));
   EXPECT_TRUE(Semaphore::acquire(s, false));
   EXPECT_FALSE(Semaphore::acquire(s, false));
   Semaphore::destroy(s);
}

TEST(Semaphore, ReleasedByAnotherThreadWakesWaiter)
{
   void* s = Semaphore::create(0);
   std::atomic<bool> woke{false};
   std::thread waiter([&] {
      Semaphore::acquire(s, true);
      woke = true;
   });
   Platform::sleep(20);
   EXPECT_FALSE(woke.load());
   Semaphore::release(s);
   waiter.join();
   EXPECT_TRUE(woke.load());
   Semaphore::destroy(s);
}

namespace
{
struct Gate
{
   std::atomic<bool> open{false};
   std::atomic<int> runs{0};
   std::atomic<bool> finished{false};
};

S32 waitForGate(void* arg)
{
   Gate* g = static_cast<Gate*>(arg);
   g->runs++;
   while (!g->open.load())
      Platform::sleep(1);
   // Set last, so seeing it true proves the function ran to its end.
   g->finished = true;
   return 7;
}
}

TEST(Thread, LifecycleStartIsAliveJoin)
{
   Gate gate;
   Thread thread(waitForGate, &gate, false);
   EXPECT_FALSE(thread.isAlive());
   thread.start();
   EXPECT_TRUE(thread.isAlive());
   thread.start(); // running: no second run
   // start() may return before the function is entered, so wait for the first run to register
   // before counting.
   while (gate.runs.load() == 0)
      Platform::sleep(1);
   EXPECT_EQ(gate.runs.load(), 1);
   gate.open = true;
   thread.join();
   EXPECT_TRUE(gate.finished.load());
   EXPECT_FALSE(thread.isAlive());

   // A finished thread may be started again.
   gate.finished = false;
   // The gate is still open, so this run ends without waiting.
   thread.start();
   thread.join();
   EXPECT_EQ(gate.runs.load(), 2);
   EXPECT_TRUE(gate.finished.load());
}

TEST(Thread, DestructorWaitsForRunningFunction)
{
   Gate gate;
   {
      Thread thread(waitForGate, &gate, true);
      std::thread opener([&] {
         Platform::sleep(30);
         gate.open = true;
      });
      // The detached thread still refers to gate, which outlives that use because Thread's
      // destructor waits for the opening.
      opener.detach();
   }
   EXPECT_TRUE(gate.finished.load());
}

TEST(Thread, RunWithoutFunctionAndOverriddenRun)
{
   Thread empty(nullptr, nullptr, false);
   EXPECT_EQ(empty.run(nullptr), 0);

   struct Worker : Thread
   {
      std::atomic<void*> seen{nullptr};
      Worker() : Thread(nullptr, this, false) {}
      // Joining here keeps seen and the run override in place until the thread ends; the base
      // destructor runs after both are gone.
      ~Worker() override { join(); }
      S32 run(void* arg) override
      {
         seen = arg;
         return 1;
      }
   } worker;
   worker.start();
   worker.join();
   EXPECT_EQ(worker.seen.load(), &worker);
}
