/*
 * Checks the simulation's event queue: when delayed calls run, in what order, and what cancels
 * them. Tests post events through the script functions or Sim::postEvent, move the clock with
 * Sim::advanceTime and then read a shared list that the callbacks and event classes fill. The
 * clock moves only through advanceTime, so times are exact and nothing waits on real time. An
 * event posted during an advance for the moment already reached is held until the next advance,
 * and many of the expected lists depend on that.
 */
#include <algorithm>
#include <random>
#include <thread>

#include "support/simFixture.h"

namespace
{
std::vector<std::string>& eventCalls()
{
   static std::vector<std::string> list;
   return list;
}

// Joins the function name and its arguments with spaces, so one string shows the whole call.
void recordCall(SimObject*, S32 argc, const char** argv)
{
   std::string text = argv[0];
   for (S32 i = 1; i < argc; i++)
      text += std::string(" ") + argv[i];
   eventCalls().push_back(text);
}

// Posts with no delay from inside a running event, which is the case that has to wait for the next
// advance.
void chain(SimObject*, S32, const char**)
{
   eventCalls().push_back("chain");
   Con::executef(4, "schedule", "0", "0", "recordCall");
}

// Touches the object after deleting it, which works only because objects deleted during a pass are
// freed when the pass ends.
void selfDelete(SimObject* object, S32, const char**)
{
   eventCalls().push_back("selfDelete");
   object->deleteObject();
   // Still usable until the pass ends.
   eventCalls().push_back(object->isDeleted() ? "marked" : "alive");
}

class EventTest : public SimTest
{
protected:
   void SetUp() override
   {
      // The list is static and outlives each test, so it is emptied here.
      SimTest::SetUp();
      eventCalls().clear();
      // A maximum of 0 means no upper limit on the argument count.
      Con::addCommand("recordCall", recordCall, "", 1, 0);
      Con::addCommand("chain", chain, "", 1, 0);
      Con::addCommand("SimObject", "recordMethod", recordCall, "", 2, 0);
      Con::addCommand("SimObject", "selfDelete", selfDelete, "", 2, 0);
   }
};
}

TEST_F(EventTest, EventsRunInDueOrderAndPostingOrder)
{
   EXPECT_EQ(callFn({"schedule", "100", "0", "recordCall", "first"}), "1");
   callFn({"schedule", "50", "0", "recordCall", "early"});
   callFn({"schedule", "100", "0", "recordCall", "second"});
   callFn({"schedule", "100", "0", "recordCall", "third"});
   callFn({"schedule", "10", "0", "chain"});
   Sim::advanceTime(99);
   // What chain posts for its own time waits for the next advance.
   EXPECT_EQ(eventCalls(), (std::vector<std::string>{"chain", "recordCall early"}));
   Sim::advanceTime(1);
   // The two calls from before, then the one chain posted, then the three due at 100.
   EXPECT_EQ(eventCalls().size(), 6u);
   EXPECT_EQ(eventCalls()[2], "recordCall");
   EXPECT_EQ(eventCalls()[3], "recordCall first");
   EXPECT_EQ(eventCalls()[5], "recordCall third");
   EXPECT_EQ(Sim::getCurrentTime(), 100u);
}

TEST_F(EventTest, DelaysAreWholeClampedMilliseconds)
{
   Sim::advanceTime(1000);
   // Posted at 1000 and due at 1500. At 1200 that leaves 300 to go, with 200 of the 500 gone.
   U32 id = U32(std::stoi(callFn({"schedule", "500", "0", "recordCall"})));
   Sim::advanceTime(200);
   EXPECT_EQ(callFn({"getEventTimeLeft", std::to_string(id).c_str()}), "300");
   EXPECT_EQ(callFn({"getScheduleDuration", std::to_string(id).c_str()}), "500");
   EXPECT_EQ(callFn({"getTimeSinceStart", std::to_string(id).c_str()}), "200");
   EXPECT_EQ(callFn({"isEventPending", std::to_string(id).c_str()}), "1");
   Sim::advanceTime(300);
   EXPECT_EQ(callFn({"isEventPending", std::to_string(id).c_str()}), "0");
   // An event that has run answers like an unknown one: not pending, no time left.
   EXPECT_EQ(callFn({"getEventTimeLeft", std::to_string(id).c_str()}), "0");

   // Fractions are cut off, not rounded. Negative and not-a-number delays become 0, and huge ones
   // stop at the largest signed 32-bit value.
   EXPECT_EQ(Sim::scheduleDelay("99.9"), 99u);
   EXPECT_EQ(Sim::scheduleDelay("-5"), 0u);
   EXPECT_EQ(Sim::scheduleDelay("1e12"), 0x7FFFFFFFu);
   EXPECT_EQ(Sim::scheduleDelay("nan"), 0u);
   U32 negative = U32(std::stoi(callFn({"schedule", "-1000", "0", "recordCall", "now"})));
   EXPECT_EQ(Sim::getEventTimeLeft(negative), 0u);
   Sim::advanceTime(0);
   EXPECT_EQ(eventCalls().back(), "recordCall now");
   // 0 is what schedule returns when it posts nothing, so scripts may well pass it to cancel.
   callFn({"cancel", "0"});
}

TEST_F(EventTest, ReferenceObjectsBoundTheCallsLifetime)
{
   SimObject* ref = make("Ref");
   // A reference object that cannot be found means no event is posted, and the id is 0.
   EXPECT_EQ(callFn({"schedule", "10", "NoSuchRef", "recordCall"}), "0");
   U32 viaRef = U32(std::stoi(callFn({"schedule", "10", "Ref", "recordCall", "ref"})));
   U32 method = U32(std::stoi(call(ref, {"schedule", "10", "recordMethod", "x"})));
   U32 cancelled = U32(std::stoi(callFn({"schedule", "10", "0", "recordCall", "cancelled"})));
   EXPECT_TRUE(Sim::isEventPending(viaRef));
   EXPECT_TRUE(Sim::isEventPending(method));
   callFn({"cancel", std::to_string(cancelled).c_str()});
   // Deleting the object drops both the call that names it as reference and the call on its own
   // method. The third was cancelled by id, so nothing is left to run.
   ref->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(viaRef));
   Sim::advanceTime(20);
   EXPECT_TRUE(eventCalls().empty());

   SimObject* target = make();
   call(target, {"schedule", "5", "recordMethod", "y"});
   Sim::advanceTime(5);
   // A method call receives the object's id as its first argument, ahead of those given to
   // schedule.
   EXPECT_EQ(eventCalls(), (std::vector<std::string>{std::string("recordMethod ") + target->getIdString() + " y"}));
}

TEST_F(EventTest, AnObjectDeletingItselfInItsCallIsFreedAfterThePass)
{
   SimObject* target = make();
   call(target, {"schedule", "1", "selfDelete"});
   // Due at the same time but posted later, so the object is already marked deleted when its turn
   // comes and the call is dropped.
   call(target, {"schedule", "1", "recordMethod"});
   Sim::advanceTime(1);
   EXPECT_EQ(eventCalls(), (std::vector<std::string>{"selfDelete", "marked"}));
}

TEST_F(EventTest, NamespacedCallsRunOnlyWhenTheFunctionExists)
{
   Con::addCommand("EvNs", "fn", recordCall, "", 1, 0);
   callFn({"schedule", "1", "0", "EvNs::fn", "a"});
   // The function does not exist, so the call is skipped when it falls due.
   callFn({"schedule", "1", "0", "EvNsMissing::fn", "b"});
   Sim::advanceTime(1);
   // The callback sees the namespace, not the function name, as argv[0].
   EXPECT_EQ(eventCalls(), (std::vector<std::string>{"EvNs a"}));
}

TEST_F(EventTest, CallsFromOtherThreadsRunOnTheMainThread)
{
   Con::addCommand("answer", [](SimObject*, S32, const char**) -> const char* { return "42"; }, "", 1, 1);
   std::string result;
   // executef waits on the worker until the main thread has run the call, then returns its result.
   std::thread worker([&] { result = Con::executef(1, "answer"); });
   while (result.empty()) {
      // An advance of 0 is enough to run the waiting call. Joining the worker without advancing
      // would never finish.
      Sim::advanceTime(0);
      std::this_thread::yield();
   }
   worker.join();
   EXPECT_EQ(result, "42");
}

namespace
{
/// Notes its name and the time it sees, and may post a follow-up event.
class NoteEvent : public SimEvent
{
public:
   NoteEvent(std::string name, std::string next = "", U32 nextDelay = 0)
      : mName(std::move(name)), mNext(std::move(next)), mNextDelay(nextDelay)
   {
   }
   void process(SimObject* object) override
   {
      eventCalls().push_back(mName + "@" + std::to_string(Sim::getCurrentTime()));
      // A follow-up with the same name gets that name as its own next, so it repeats for good. Any
      // other follow-up gets an empty next and ends the sequence. The delay counts from the time
      // this event sees.
      if (!mNext.empty())
         Sim::postEvent(object, new NoteEvent(mNext, mNext == mName ? mNext : "", mNextDelay),
                        Sim::getCurrentTime() + mNextDelay);
   }

private:
   std::string mName, mNext;
   U32 mNextDelay;
};

std::string joined(const std::vector<std::string>& list)
{
   std::string text;
   for (const std::string& item : list)
      text += (text.empty() ? "" : " ") + item;
   return text;
}
}

TEST_F(EventTest, TheClockNeverGoesBackAndEventsRunInDueOrder)
{
   struct Post
   {
      // The clock starts at 0 in each case, so for these first posts the delay is also the due
      // time.
      U32 delay;
      const char* name;
      const char* posts; // what it posts when it runs ("" for nothing; its own name repeats itself)
      U32 postDelay;
   };
   struct Case
   {
      const char* what;
      std::vector<Post> posts;
      std::vector<U32> advances;
      std::vector<const char*> seen; // after each advance
   };
   // In the first case the advance runs to 200. At 150 a posts x for 150, which is held; b runs at
   // 180. The next advance goes to 216: x runs first and sees 200, not 150, then c at 210. In the
   // second case y is due at 150 + 10 = 160, later than the time a sees, so it runs in the same
   // advance, ahead of b.
   const Case cases[] = {
      {"a zero delay inside a call waits for the advance to end and then sees the time it reached",
       {{150, "a", "x", 0}, {180, "b", "", 0}, {210, "c", "", 0}},
       {200, 16},
       {"a@150 b@180", "x@200 c@210"}},
      {"a later delay inside a call runs in the same advance, in due order",
       {{150, "a", "y", 10}, {180, "b", "", 0}},
       {200},
       {"a@150 y@160 b@180"}},
      {"a call due exactly at the end of the advance posts for that time: it runs first next time",
       {{200, "a", "x", 0}, {205, "b", "", 0}},
       {200, 0, 10},
       {"a@200", "x@200", "b@205"}},
      {"a call posting itself with no delay runs once per advance",
       {{10, "r", "r", 0}, {12, "t", "", 0}},
       {20, 5, 5},
       {"r@10 t@12", "r@20", "r@25"}},
      {"equal due times run in posting order, held calls before calls posted after them",
       {{50, "a", "x", 0}, {50, "b", "", 0}, {50, "c", "z", 0}},
       {60, 0},
       {"a@50 b@50 c@50", "x@60 z@60"}},
   };
   for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      // A fresh queue puts the clock back to 0 and drops what the last case left over, such as the
      // event that keeps reposting itself.
      Sim::shutdownEventQueue();
      Sim::initEventQueue();
      eventCalls().clear();
      for (const Post& post : test.posts)
         Sim::postEvent(Sim::getRootGroup(), new NoteEvent(post.name, post.posts, post.postDelay), post.delay);
      std::vector<std::string> seen;
      for (U32 step : test.advances) {
         // Cleared before each step, so each entry holds only what that advance ran.
         eventCalls().clear();
         Sim::advanceTime(step);
         seen.push_back(joined(eventCalls()));
      }
      EXPECT_EQ(seen, std::vector<std::string>(test.seen.begin(), test.seen.end()));
   }
}

TEST_F(EventTest, AHeldCallIsPendingDueNowAndCancellable)
{
   struct Poster : SimEvent
   {
      // Points at a variable in the test, which can then ask about the posted event after this one
      // has run.
      U32* posted;
      explicit Poster(U32* out) : posted(out) {}
      void process(SimObject* object) override
      {
         *posted = Sim::postEvent(object, new NoteEvent("held"), Sim::getCurrentTime());
         EXPECT_TRUE(Sim::isEventPending(*posted));
         EXPECT_EQ(Sim::getEventTimeLeft(*posted), 0u);
      }
   };
   U32 first = 0, second = 0;
   Sim::postEvent(Sim::getRootGroup(), new Poster(&first), 10);
   Sim::postEvent(Sim::getRootGroup(), new Poster(&second), 20);
   // Both posters run in this advance, at 10 and 20, and what they post is held until after 30.
   Sim::advanceTime(30);
   EXPECT_TRUE(Sim::isEventPending(first));
   EXPECT_EQ(Sim::getEventTimeLeft(first), 0u);
   EXPECT_EQ(Sim::getScheduleDuration(first), 20u) << "posted at 10, runs at 30";
   U32 due = 0;
   ASSERT_TRUE(Sim::getNextEventTime(due));
   // A held event counts as due at the time the clock has reached, not at the 10 it was posted
   // for.
   EXPECT_EQ(due, 30u);
   Sim::cancelEvent(second);
   Sim::advanceTime(0);
   EXPECT_EQ(eventCalls(), (std::vector<std::string>{"held@30"}));
   EXPECT_FALSE(Sim::isEventPending(first));

   // An event posted from outside an advance for a time already past is due now.
   const U32 late = Sim::postEvent(Sim::getRootGroup(), new NoteEvent("late"), 5);
   EXPECT_EQ(Sim::getEventTimeLeft(late), 0u);
   Sim::advanceTime(1);
   // The clock has moved on to 31, but the event saw 30, the time when it was posted. It never
   // sees the 5 it asked for, as that would turn the clock back.
   EXPECT_EQ(eventCalls().back(), "late@30");
}

TEST_F(EventTest, ManyEventsFireInTheOrderOfTheirDueTimesAndPosting)
{
   // 200,000 events at random times on a few objects, some cancelled (most
   // of them, at times) and one object deleted, against a model sorted by
   // (due time, posting order).
   struct Recorder : SimEvent
   {
      std::vector<U32>* log;
      explicit Recorder(std::vector<U32>* out) : log(out) {}
      // sequenceCount is the id that postEvent returned for this event, so the log can be compared
      // with the model directly.
      void process(SimObject*) override { log->push_back(sequenceCount); }
   };
   std::vector<SimObject*> owners{Sim::getRootGroup(), make(), make(), make()};
   std::vector<U32> fired;
   struct Posted
   {
      U32 time, sequence;
      size_t owner;
   };
   std::vector<Posted> model;
   // The fixed seed makes every run use the same times, owners and steps.
   std::mt19937 random(42);
   for (U32 i = 0; i < 200000; i++) {
      const U32 time = random() % 50000;
      const size_t owner = random() % owners.size();
      const U32 sequence = Sim::postEvent(owners[owner], new Recorder(&fired), time);
      model.push_back({time, sequence, owner});
   }
   std::vector<Posted> kept;
   for (const Posted& p : model) {
      // Cancels every seventh id and nearly all of owner 1's events. Events of owner 3 that are
      // not cancelled are left out of kept too, because deleting that object below must drop them.
      if (p.sequence % 7 == 0 || (p.owner == 1 && p.time > 1000))
         Sim::cancelEvent(p.sequence);
      else if (p.owner != 3)
         kept.push_back(p);
   }
   owners[3]->deleteObject();
   // The sort has to be stable: kept is in posting order, and events with equal times must stay
   // that way.
   std::stable_sort(kept.begin(), kept.end(), [](const Posted& a, const Posted& b) { return a.time < b.time; });
   U32 first = 0;
   ASSERT_TRUE(Sim::getNextEventTime(first));
   EXPECT_EQ(first, kept.front().time);
   // Uneven steps from 0 to 499 put the ends of the advances at arbitrary points between events.
   // All due times are below 50000, so every event has run when the loop ends.
   while (Sim::getCurrentTime() < 50000)
      Sim::advanceTime(random() % 500);
   ASSERT_EQ(fired.size(), kept.size());
   for (size_t i = 0; i < kept.size(); i++)
      ASSERT_EQ(fired[i], kept[i].sequence) << "at " << i;
   // The queue must be empty now, with no cancelled event still counted as the next one.
   EXPECT_FALSE(Sim::getNextEventTime(first));
}
