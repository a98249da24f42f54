#include <thread>

#include "support/simFixture.h"

namespace
{
std::vector<std::string>& calls()
{
   static std::vector<std::string> list;
   return list;
}

void record(SimObject*, S32 argc, const char** argv)
{
   std::string text = argv[0];
   for (S32 i = 1; i < argc; i++)
      text += std::string(" ") + argv[i];
   calls().push_back(text);
}

void chain(SimObject*, S32, const char**)
{
   calls().push_back("chain");
   Con::executef(4, "schedule", "0", "0", "record");
}

void selfDelete(SimObject* object, S32, const char**)
{
   calls().push_back("selfDelete");
   object->deleteObject();
   // Still usable until the pass ends.
   calls().push_back(object->isDeleted() ? "marked" : "alive");
}

class EventTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      calls().clear();
      Con::addCommand("record", record, "", 1, 0);
      Con::addCommand("chain", chain, "", 1, 0);
      Con::addCommand("SimObject", "recordMethod", record, "", 2, 0);
      Con::addCommand("SimObject", "selfDelete", selfDelete, "", 2, 0);
   }
};
}

TEST_F(EventTest, EventsRunInDueOrderAndPostingOrder)
{
   EXPECT_EQ(callFn({"schedule", "100", "0", "record", "first"}), "1");
   callFn({"schedule", "50", "0", "record", "early"});
   callFn({"schedule", "100", "0", "record", "second"});
   callFn({"schedule", "100", "0", "record", "third"});
   callFn({"schedule", "10", "0", "chain"});
   Sim::advanceTime(99);
   // What chain posts for its own time waits for the next advance.
   EXPECT_EQ(calls(), (std::vector<std::string>{"chain", "record early"}));
   Sim::advanceTime(1);
   EXPECT_EQ(calls().size(), 6u);
   EXPECT_EQ(calls()[2], "record");
   EXPECT_EQ(calls()[3], "record first");
   EXPECT_EQ(calls()[5], "record third");
   EXPECT_EQ(Sim::getCurrentTime(), 100u);
}

TEST_F(EventTest, DelaysAreWholeClampedMilliseconds)
{
   Sim::advanceTime(1000);
   U32 id = U32(std::stoi(callFn({"schedule", "500", "0", "record"})));
   Sim::advanceTime(200);
   EXPECT_EQ(callFn({"getEventTimeLeft", std::to_string(id).c_str()}), "300");
   EXPECT_EQ(callFn({"getScheduleDuration", std::to_string(id).c_str()}), "500");
   EXPECT_EQ(callFn({"getTimeSinceStart", std::to_string(id).c_str()}), "200");
   EXPECT_EQ(callFn({"isEventPending", std::to_string(id).c_str()}), "1");
   Sim::advanceTime(300);
   EXPECT_EQ(callFn({"isEventPending", std::to_string(id).c_str()}), "0");
   EXPECT_EQ(callFn({"getEventTimeLeft", std::to_string(id).c_str()}), "0");

   EXPECT_EQ(Sim::scheduleDelay("99.9"), 99u);
   EXPECT_EQ(Sim::scheduleDelay("-5"), 0u);
   EXPECT_EQ(Sim::scheduleDelay("1e12"), 0x7FFFFFFFu);
   EXPECT_EQ(Sim::scheduleDelay("nan"), 0u);
   U32 negative = U32(std::stoi(callFn({"schedule", "-1000", "0", "record", "now"})));
   EXPECT_EQ(Sim::getEventTimeLeft(negative), 0u);
   Sim::advanceTime(0);
   EXPECT_EQ(calls().back(), "record now");
   callFn({"cancel", "0"});
}

TEST_F(EventTest, ReferenceObjectsBoundTheCallsLifetime)
{
   SimObject* ref = make("Ref");
   EXPECT_EQ(callFn({"schedule", "10", "NoSuchRef", "record"}), "0");
   U32 viaRef = U32(std::stoi(callFn({"schedule", "10", "Ref", "record", "ref"})));
   U32 method = U32(std::stoi(call(ref, {"schedule", "10", "recordMethod", "x"})));
   U32 cancelled = U32(std::stoi(callFn({"schedule", "10", "0", "record", "cancelled"})));
   EXPECT_TRUE(Sim::isEventPending(viaRef));
   EXPECT_TRUE(Sim::isEventPending(method));
   callFn({"cancel", std::to_string(cancelled).c_str()});
   ref->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(viaRef));
   Sim::advanceTime(20);
   EXPECT_TRUE(calls().empty());

   SimObject* target = make();
   call(target, {"schedule", "5", "recordMethod", "y"});
   Sim::advanceTime(5);
   EXPECT_EQ(calls(), (std::vector<std::string>{std::string("recordMethod ") + target->getIdString() + " y"}));
}

TEST_F(EventTest, AnObjectDeletingItselfInItsCallIsFreedAfterThePass)
{
   SimObject* target = make();
   call(target, {"schedule", "1", "selfDelete"});
   call(target, {"schedule", "1", "recordMethod"});
   Sim::advanceTime(1);
   EXPECT_EQ(calls(), (std::vector<std::string>{"selfDelete", "marked"}));
}

TEST_F(EventTest, NamespacedCallsRunOnlyWhenTheFunctionExists)
{
   Con::addCommand("EvNs", "fn", record, "", 1, 0);
   callFn({"schedule", "1", "0", "EvNs::fn", "a"});
   callFn({"schedule", "1", "0", "EvNsMissing::fn", "b"});
   Sim::advanceTime(1);
   EXPECT_EQ(calls(), (std::vector<std::string>{"EvNs a"}));
}

TEST_F(EventTest, CallsFromOtherThreadsRunOnTheMainThread)
{
   Con::addCommand("answer", [](SimObject*, S32, const char**) -> const char* { return "42"; }, "", 1, 1);
   std::string result;
   std::thread worker([&] { result = Con::executef(1, "answer"); });
   while (result.empty()) {
      Sim::advanceTime(0);
      std::this_thread::yield();
   }
   worker.join();
   EXPECT_EQ(result, "42");
}
