// Triggers: the objects recorded in one step against those of the step
// before raise "onEnter", "onStay" and "onLeave" in order; switches, repeated
// notices, occupants deleted between steps, a body crossing a trigger in a
// scene, and the "2DTR" record.
#include <gtest/gtest.h>

#include "plx/content/plxTrigger.h"
#include "plx/plxStreamFixture.h"

namespace
{
// Each test gets a scene holding one trigger named Gate, whose script callbacks append to the
// global $log. A test drives the trigger through step() or by hand, then compares what log()
// returns with the exact text expected.
class TriggerTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene();
      trigger = make<plxTrigger>("Gate", Sim::getRootGroup());
      scene->addToScene(trigger);
      Con::setVariable("$log", "");
      // The text passes through a printf-style format, so %% leaves a single % for the script
      // variables and each %s takes the callback name. For "onEnter", an object named TrgAlpha
      // adds "onEnter:TrgAlpha " with its trailing space, which the expected strings must include.
      for (const char* callback : {"onEnter", "onStay", "onLeave"})
         Con::evaluatef("function Gate::%s(%%this, %%o) { $log = $log @ \"%s:\" @ %%o.getName() @ \" \"; }", callback,
                        callback);
   }

   plxSceneObject* named(const char* name) { return makeObject(scene, name); }

   /// One step as the scene runs it, with `touching` colliding with the trigger.
   void step(std::initializer_list<plxSceneObject*> touching)
   {
      // The order matters: notices belong between preIntegrate, which begins the step, and
      // postIntegrate, after which the callbacks have been raised.
      trigger->preIntegrate(0, 0.1f, nullptr);
      for (plxSceneObject* other : touching) {
         plxCollisionStatus status;
         // Either side of the record may be the trigger.
         status.sourceObject = other;
         status.destinationObject = trigger;
         trigger->onCollisionNotice(status);
      }
      trigger->postIntegrate(0, 0.1f, nullptr);
   }

   // Reading also empties $log, so each call returns only what was raised since the last one. A
   // bare log() call discards the output of a set-up step.
   static std::string log()
   {
      std::string text = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return text;
   }

   plxSceneGraph* scene = nullptr;
   plxTrigger* trigger = nullptr;
};
}

TEST_F(TriggerTest, EnterStayAndLeaveFollowTheStepsInOrder)
{
   plxSceneObject* a = named("TrgAlpha");
   plxSceneObject* b = named("TrgBravo");
   step({a});
   EXPECT_EQ(log(), "onEnter:TrgAlpha ");
   step({a, b});
   EXPECT_EQ(log(), "onStay:TrgAlpha onEnter:TrgBravo ");
   step({b});
   EXPECT_EQ(log(), "onLeave:TrgAlpha onStay:TrgBravo ");
   step({});
   EXPECT_EQ(log(), "onLeave:TrgBravo ");
   step({});
   EXPECT_EQ(log(), "");

   // Each list keeps the order of its step: the step before's for staying
   // and leaving, this one's for entering.
   plxSceneObject* c = named("TrgCharlie");
   plxSceneObject* d = named("TrgDelta");
   step({a, b, c});
   log();
   // The step before recorded a, b, c. Walking that list gives a stays, b leaves, c stays; only
   // then does the newcomer d enter.
   step({d, c, a});
   EXPECT_EQ(log(), "onStay:TrgAlpha onLeave:TrgBravo onStay:TrgCharlie onEnter:TrgDelta ");
   // The list walked is now d, c, a, the order of the last step's notices rather than the order in
   // which the objects first entered.
   step({b, d});
   EXPECT_EQ(log(), "onStay:TrgDelta onLeave:TrgCharlie onLeave:TrgAlpha onEnter:TrgBravo ");
   // Empties the trigger, so that the next step with a raises onEnter again.
   step({});
   log();

   // Two notices for one object in one step record it once.
   step({a, a});
   EXPECT_EQ(log(), "onEnter:TrgAlpha ");
   EXPECT_EQ(trigger->getCurrentOccupants().size(), 1u);
   // The trigger as the source of the record counts the same.
   trigger->preIntegrate(0, 0.1f, nullptr);
   plxCollisionStatus status;
   // step() makes the trigger the destination, so the reversed record is built by hand. Object a
   // is still an occupant from the step before, hence onStay.
   status.sourceObject = trigger;
   status.destinationObject = a;
   trigger->onCollisionNotice(status);
   trigger->postIntegrate(0, 0.1f, nullptr);
   EXPECT_EQ(log(), "onStay:TrgAlpha ");
}

TEST_F(TriggerTest, SwitchesSilenceTheirOwnCallbackOnly)
{
   plxSceneObject* a = named("TrgAlpha");
   struct Case
   {
      const char* method;
      const char* value;
      // Text before the bar comes from the first step, text after it from the second and third.
      // With the enter callback off, the first part is empty and the string starts with the bar.
      const char* want;
   };
   const Case cases[] = {
      {"setStayCallback", "0", "onEnter:TrgAlpha |onLeave:TrgAlpha "},
      {"setEnterCallback", "false", "|onStay:TrgAlpha onLeave:TrgAlpha "},
      {"setLeaveCallback", "0", "onEnter:TrgAlpha |onStay:TrgAlpha "},
   };
   for (const Case& c : cases) {
      // Called without a value, each setter turns its callback on, which undoes the switch left
      // off by the previous case.
      call(trigger, {"setEnterCallback"});
      call(trigger, {"setStayCallback"});
      call(trigger, {"setLeaveCallback"});
      call(trigger, {c.method, c.value});
      step({a});
      std::string seen = log() + "|";
      step({a});
      // The empty step raises the leave and also clears the occupant, so the next case begins with
      // an entry.
      step({});
      seen += log();
      EXPECT_EQ(seen, c.want) << c.method;
   }
   // The last case left this switch off, so the method and the field must both report it.
   EXPECT_EQ(call(trigger, {"getLeaveCallback"}), "0");
   EXPECT_EQ(get(trigger, "LeaveCallback"), "0");
   set(trigger, "StayCallback", "0");
   EXPECT_FALSE(trigger->getStayCallback());
}

TEST_F(TriggerTest, AnOccupantDeletedBetweenStepsDropsOutSilently)
{
   plxSceneObject* a = named("TrgAlpha");
   plxSceneObject* b = named("TrgBravo");
   step({a, b});
   EXPECT_EQ(log(), "onEnter:TrgAlpha onEnter:TrgBravo ");
   a->deleteObject();
   // Object a was recorded in the step before and is missing now, yet no onLeave is expected
   // because it no longer exists.
   step({b});
   EXPECT_EQ(log(), "onStay:TrgBravo ");
   // Deleted after the notice of its step, before the callbacks.
   trigger->preIntegrate(0, 0.1f, nullptr);
   plxCollisionStatus status;
   status.sourceObject = b;
   status.destinationObject = trigger;
   trigger->onCollisionNotice(status);
   // At this point b is in both the previous step's record and this one's, so neither onStay nor
   // onLeave may be raised for it.
   b->deleteObject();
   trigger->postIntegrate(0, 0.1f, nullptr);
   EXPECT_EQ(log(), "");
}

TEST_F(TriggerTest, ABodyCrossingTheTriggerInASceneEntersStaysAndLeaves)
{
   EXPECT_TRUE(trigger->getCollisionActiveSend());
   EXPECT_TRUE(trigger->getIsTrigger());
   trigger->setSizeVector(plxVector(4, 4));
   trigger->updateSpatialConfig(true);
   plxSceneObject* runner = named("TrgRunner");
   runner->setSizeVector(plxVector(1, 1));
   runner->setPositionVector(plxVector(-5, 0));
   runner->setCollisionActive(true, true);
   // At 10 units a second and 0.1 seconds an update, the runner moves about 1 unit each time.
   // Fourteen updates carry it from -5 to about 9, well past the trigger.
   runner->setLinearVelocityVector(plxVector(10, 0));
   runner->updateSpatialConfig(true);
   std::string all;
   for (int i = 0; i < 14; i++) {
      scene->updateScene(0.1f);
      all += log();
   }
   EXPECT_EQ(all.find("onEnter:TrgRunner "), 0u) << all;
   EXPECT_NE(all.find("onStay:TrgRunner "), std::string::npos) << all;
   // "onLeave:TrgRunner " is 18 characters long, so this requires the leave to be the very last
   // entry.
   EXPECT_EQ(all.rfind("onLeave:TrgRunner "), all.size() - 18) << all;
   EXPECT_EQ(all.find("onLeave:TrgRunner "), all.rfind("onLeave:TrgRunner ")) << "left once: " << all;
   EXPECT_GT(runner->getPosition().x, 2.5f) << "the trigger does not stop what passes";
}

TEST_F(TriggerTest, TheRecordHoldsTheThreeSwitches)
{
   // The qualified call writes only the base class part, whose length marks where the trigger's
   // own record begins. Each later save takes a new key, since a repeated key writes nothing.
   const size_t base = written([&](Stream& s) { return trigger->plxSceneObject::saveStream(s, 3, 1); }).size();
   const std::string fresh = written([&](Stream& s) { return trigger->saveStream(s, 4, 1); });
   EXPECT_EQ(fresh.substr(base), (Bytes().raw("2DTR") << U32(3) << true << true << true).str());
   trigger->setEnterCallback(false);
   trigger->setStayCallback(false);
   trigger->setLeaveCallback(false);
   const std::string record = written([&](Stream& s) { return trigger->saveStream(s, 5, 1); });
   EXPECT_EQ(record.substr(base), (Bytes().raw("2DTR") << U32(3) << false << false << false).str());
   EXPECT_EQ(written([&](Stream& s) { return trigger->saveStream(s, 5, 1); }), "") << "same key, nothing written";

   plxTrigger* loaded = make<plxTrigger>(nullptr, Sim::getRootGroup());
   scene->addToScene(loaded);
   Vector<plxSceneObject*> none;
   {
      // A new trigger has its switches on, so finding them off afterwards shows that the values
      // came from the record.
      Reader in(record);
      ASSERT_TRUE(loaded->loadStream(in.stream, plxLoadContext{scene, &none, false}));
   }
   EXPECT_FALSE(loaded->getEnterCallback() || loaded->getStayCallback() || loaded->getLeaveCallback());

   // A cut record fails and stores none of the three.
   plxTrigger* cut = make<plxTrigger>(nullptr, Sim::getRootGroup());
   scene->addToScene(cut);
   // Dropping the last byte cuts into the final switch. The first two could still be read as
   // false, so finding them true shows that nothing is stored until the whole record has been
   // read.
   Reader in(record.substr(0, record.size() - 1));
   EXPECT_FALSE(cut->loadStream(in.stream, plxLoadContext{scene, &none, false}));
   EXPECT_TRUE(cut->getEnterCallback() && cut->getStayCallback());
   std::string version = record;
   // The version follows the four-byte "2DTR" tag, hence base + 4. The rest of the record stays
   // whole, so the version alone causes the failure.
   patch(version, base + 4, U32(2));
   Reader wrong(version);
   EXPECT_FALSE(cut->loadStream(wrong.stream, plxLoadContext{scene, &none, false}));
   EXPECT_TRUE(wasPrinted("plxTrigger::loadStream() - Could not find handler for Version 2!"));
}
