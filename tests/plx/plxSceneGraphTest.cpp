#include <algorithm>
#include <functional>

#include "plx/content/plxTrigger.h"
#include "plx/plxFixture.h"
#include "base/str.h"

namespace
{
/// Records the passes it is stepped in.
struct Probe : plxSceneObject
{
   std::vector<F32> steps;
   U32 pre = 0, post = 0;
   void preIntegrate(F32 t, F32 dt, plxDebugStats* s) override
   {
      pre++;
      plxSceneObject::preIntegrate(t, dt, s);
   }
   void integrateObject(F32 t, F32 dt, plxDebugStats* s) override
   {
      steps.push_back(dt);
      plxSceneObject::integrateObject(t, dt, s);
   }
   void postIntegrate(F32, F32, plxDebugStats*) override { post++; }
};

/// A probe that may leave the passes as a plain object does.
struct RestingProbe : Probe
{
   bool restsBetweenSteps() const override { return true; }
};

/// A new object of kind T in the root group and in `scene`.
template <class T = plxSceneObject>
T* spawn(plxSceneGraph* scene)
{
   T* object = new T;
   EXPECT_TRUE(object->registerObject());
   Sim::getRootGroup()->addObject(object);
   scene->addToScene(object);
   return object;
}
}

TEST_F(PlxTest, UpdatesStepByElapsedTimeOrInFixedSteps)
{
   plxSceneGraph* scene = makeScene();
   Probe* p = spawn<Probe>(scene);

   // Default: one variable step per update; more than a second is dropped.
   scene->updateScene(1.5f);
   EXPECT_EQ(p->steps, std::vector<F32>{1.0f});
   EXPECT_NEAR(scene->getDroppedTime(), 0.5f, 1e-6);
   EXPECT_NEAR(scene->getSceneTime(), 1.0f, 1e-6);

   // Fixed rate: 5 ms steps nothing and carries; the next 10 ms runs one step.
   p->steps.clear();
   scene->setScenePhysicsFPSActive(true);
   scene->updateScene(0.005f);
   EXPECT_TRUE(p->steps.empty());
   EXPECT_NEAR(scene->getTimeCarry(), 0.005f, 1e-6);
   EXPECT_EQ(scene->getFramesDown(), 1u);
   scene->updateScene(0.01f);
   EXPECT_EQ(p->steps, std::vector<F32>{0.0125f});
   EXPECT_NEAR(scene->getTimeCarry(), 0.0025f, 1e-6);

   // Below the limit rate: as many fixed steps as fit, up to the maximum.
   p->steps.clear();
   scene->setScenePhysicsFPSActive(false);
   ASSERT_TRUE(scene->setScenePhysicsLimitFPS(10));
   scene->updateScene(0.2f - 0.0025f);
   EXPECT_EQ(p->steps, (std::vector<F32>{0.0125f, 0.0125f, 0.0125f}));
   EXPECT_NEAR(scene->getTimeCarry(), 0.1625f, 1e-5);
   EXPECT_EQ(scene->getDebugStats().physicsIterations, 3u);

   // A paused scene stands still and keeps its carry.
   p->steps.clear();
   scene->setScenePause(true);
   const F32 time = scene->getSceneTime();
   scene->updateScene(0.1f);
   EXPECT_TRUE(p->steps.empty());
   EXPECT_EQ(scene->getSceneTime(), time);
   EXPECT_NEAR(scene->getTimeCarry(), 0.1625f, 1e-5);
}

TEST_F(PlxTest, PhysicsRateSettersRefuseValuesThatCannotStep)
{
   plxSceneGraph* scene = makeScene();
   EXPECT_FALSE(scene->setScenePhysicsTargetFPS(0));
   EXPECT_FALSE(scene->setScenePhysicsLimitFPS(-1));
   EXPECT_FALSE(scene->setScenePhysicsMaxIterations(-3));
   EXPECT_FALSE(scene->setScenePhysicsTargetFPS(INFINITY));
   EXPECT_EQ(scene->getScenePhysicsTargetFPS(), 80.0f);
   EXPECT_EQ(scene->getScenePhysicsLimitFPS(), 0.5f);
   EXPECT_EQ(scene->getScenePhysicsMaxIterations(), 3);
   EXPECT_TRUE(wasPrinted("plxSceneGraph::setScenePhysicsTargetFPS() - FPS must be greater than zero! (0.000000)"));
   // The fields go through the same checks.
   set(scene, "scenePhysicsTargetFPS", "0");
   EXPECT_EQ(get(scene, "scenePhysicsTargetFPS"), "80");
   set(scene, "scenePhysicsTargetFPS", "40");
   EXPECT_EQ(scene->getScenePhysicsTargetFPS(), 40.0f);

   // No iterations still runs one step.
   Probe* p = spawn<Probe>(scene);
   ASSERT_TRUE(scene->setScenePhysicsMaxIterations(0));
   ASSERT_TRUE(scene->setScenePhysicsLimitFPS(100));
   scene->updateScene(0.5f);
   EXPECT_EQ(p->steps.size(), 1u);

   EXPECT_FALSE(scene->initialise(0, 256, true, true));
   EXPECT_FALSE(scene->initialise(20, 4096, true, true));
   EXPECT_EQ(scene->getSceneObjectCount(), 1u);
   EXPECT_TRUE(scene->initialise(10, 16, false, false));
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);
   EXPECT_EQ(scene->getContainer().getBinCount(), 16u);
}

TEST_F(PlxTest, TheStepFilterFollowsStateAndMounts)
{
   plxSceneGraph* scene = makeScene();
   Probe* disabled = spawn<Probe>(scene);
   Probe* paused = spawn<Probe>(scene);
   disabled->setEnabledFlag(false);
   paused->setPaused(true);
   // A new object is stepped once through all three passes whatever its state.
   scene->updateScene(0.1f);
   EXPECT_EQ(disabled->steps.size(), 1u);
   EXPECT_EQ(disabled->pre, 1u);
   EXPECT_EQ(disabled->post, 1u);
   EXPECT_EQ(paused->steps.size(), 1u);
   scene->updateScene(0.1f);
   EXPECT_EQ(disabled->steps.size(), 1u);
   EXPECT_EQ(paused->steps.size(), 1u);

   // Mounted and owned, the parent's state counts.
   plxSceneObject* parent = makeObject(scene);
   ASSERT_NE(disabled->mount(parent, plxVector(), 0, true, true, true, false), -1);
   ASSERT_NE(paused->mount(parent, plxVector(), 0, true, true, true, false), -1);
   scene->updateScene(0.1f);
   EXPECT_EQ(disabled->steps.size(), 2u);
   EXPECT_EQ(paused->steps.size(), 2u);
   disabled->setMountOwned(false);
   paused->setMountOwned(false);
   scene->updateScene(0.1f);
   EXPECT_EQ(disabled->steps.size(), 2u);
   EXPECT_EQ(paused->steps.size(), 2u);

   // Edit mode keeps the integrate pass only.
   Probe* editing = spawn<Probe>(scene);
   scene->setEditCount(1);
   scene->updateScene(0.1f);
   EXPECT_EQ(editing->steps.size(), 1u);
   EXPECT_EQ(editing->pre, 0u);
   EXPECT_EQ(editing->post, 0u);
}

TEST_F(PlxTest, MembershipListsSerialsAndSceneChanges)
{
   plxSceneGraph* first = makeScene();
   plxSceneGraph* second = makeScene();
   ASSERT_TRUE(second->initialise(20, 256, true, false));
   plxSceneObject* a = makeObject(first);
   plxSceneObject* b = makeObject(first);
   EXPECT_EQ(first->getSceneObjectCount(), 2u);
   EXPECT_EQ(first->getSceneObjectAt(1), b);
   EXPECT_EQ(first->getSceneObjectAt(2), nullptr);
   EXPECT_TRUE(first->isMember(a));

   // Moving scenes; serials count down when the last added is at the back.
   for (plxSceneObject* o : {a, b})
      second->addToScene(o);
   plxSceneObject* c = makeObject(second);
   EXPECT_EQ(first->getSceneObjectCount(), 0u);
   EXPECT_FALSE(first->isMember(a));
   EXPECT_EQ(second->getSceneObjectCount(), 3u);
   // The scene's own tile map took serial 0 under the default sorting,
   // before initialise turned last-in-front sorting off.
   EXPECT_EQ(a->getSceneOrderSerial(), 0);
   EXPECT_EQ(b->getSceneOrderSerial(), -1);
   EXPECT_EQ(c->getSceneOrderSerial(), -2);
   EXPECT_EQ(get(c, "scenegraph"), second->getIdString());

   // A layer beyond 31 cannot join; the object has left its old scene.
   set(c, "Layer", "40");
   EXPECT_EQ(c->getLayer(), 0);
   EXPECT_TRUE(wasPrinted("plxSceneObject::setLayer() - Invalid Layer '40' (0-31)."));

   second->removeFromScene(c);
   EXPECT_EQ(c->getSceneGraph(), nullptr);
   second->removeFromScene(c);
   EXPECT_TRUE(wasPrinted(std::string("plxSceneGraph::removeFromScene() - Object '") + c->getIdString() +
                          "' is not in a SceneGraph!."));

   // The scene set's own add puts an object into the scene.
   first->addObject(c);
   EXPECT_EQ(c->getSceneGraph(), first);

   // Deleting a scene deletes its objects.
   const SimObjectId aId = a->getId();
   second->deleteObject();
   EXPECT_EQ(Sim::findObject(aId), nullptr);
   EXPECT_EQ(plxSceneTicker::get().getSceneGraphs().size(), 1u);
}

TEST_F(PlxTest, PositionsFollowTheObjectListThroughEveryChange)
{
   // Every position, looked up after each change of the list, against the
   // list itself: arrivals, departures at either end and in the middle, and
   // a mount that moves a child behind its parent.
   plxSceneGraph* scene = makeScene();
   std::vector<plxSceneObject*> made;
   for (S32 i = 0; i < 60; i++)
      made.push_back(makeObject(scene));
   auto agrees = [&](const char* after) {
      Vector<plxSceneObject*> listed;
      scene->getSceneObjects(listed);
      ASSERT_EQ(listed.size(), scene->getSceneObjectCount()) << after;
      // From the back, so the look-ups near the end come before any listing.
      for (U32 i = listed.size(); i-- > 0;)
         ASSERT_EQ(scene->getSceneObjectAt(i), listed[i]) << after << ", position " << i;
      EXPECT_EQ(scene->getSceneObjectAt(listed.size()), nullptr) << after;
   };
   agrees("the objects were made");
   scene->removeFromScene(made[59]);
   EXPECT_EQ(scene->getSceneObjectAt(58), made[58]) << "the last one left";
   scene->removeFromScene(made[0]);
   EXPECT_EQ(scene->getSceneObjectAt(0), made[1]) << "the first one left";
   agrees("both ends left");
   made[30]->deleteObject();
   agrees("one in the middle was deleted");
   ASSERT_GE(made[5]->mount(made[58], plxVector(0, 0), 0, false, false, false, false), 0);
   EXPECT_EQ(scene->getSceneObjectAt(scene->getSceneObjectCount() - 1), made[5]) << "mounted behind its parent";
   agrees("a child mounted");
   makeObject(scene);
   agrees("one more arrived");
}

TEST_F(PlxTest, SafeDeletesWaitForTheNextUpdateAndForReadiness)
{
   Con::evaluate("function PlxDeleteScene::onSafeDelete(%this, %id) { $deleted = $deleted SPC %id; }");
   plxSceneGraph* scene = makeScene("PlxDeleteScene");
   Probe* slow = spawn<Probe>(scene);
   plxSceneObject* quick = makeObject(scene);
   const SimObjectId slowId = slow->getId(), quickId = quick->getId();
   scene->updateScene(0.1f);

   slow->setSafeDeleteReady(false);
   slow->safeDeleteObject();
   quick->safeDeleteObject();
   quick->safeDeleteObject();
   EXPECT_EQ(scene->getDeleteRequestCount(), 2u);
   EXPECT_TRUE(Sim::findObject(quickId));

   Con::setVariable("$deleted", "");
   scene->updateScene(0.1f);
   EXPECT_EQ(Sim::findObject(quickId), nullptr);
   EXPECT_EQ(std::string(Con::getVariable("$deleted")), std::string(" ") + std::to_string(quickId));
   // Not yet ready: still queued and still stepped.
   EXPECT_EQ(Sim::findObject(slowId), slow);
   const size_t steps = slow->steps.size();
   scene->updateScene(0.1f);
   EXPECT_GT(slow->steps.size(), steps);

   slow->setSafeDeleteReady(true);
   scene->updateScene(0.1f);
   EXPECT_EQ(Sim::findObject(slowId), nullptr);

   // Outside a scene the object goes at once; an owner-managed one stays.
   plxSceneObject* loose = makeObject();
   const SimObjectId looseId = loose->getId();
   loose->safeDeleteObject();
   EXPECT_EQ(Sim::findObject(looseId), nullptr);
}

TEST_F(PlxTest, CallbacksMayDeleteWhatTheUpdateIsWorkingOn)
{
   // Each object of the chain deletes itself and the next one from its target
   // callback; the scene's callback deletes a queued object before the scene
   // would, and the last update deletes the scene itself.
   Con::evaluate("function PlxKiller::onPositionTarget(%this) { if (isObject(%this.victim)) %this.victim.delete(); "
                 "%this.delete(); }");
   Con::evaluate("function PlxChaosScene::onSafeDelete(%this, %id) { %id.delete(); $safeDeletes++; }");
   Con::evaluate("function PlxChaosScene::onUpdateScene(%this) { if ($killScene) %this.delete(); }");
   plxSceneGraph* scene = makeScene("PlxChaosScene");
   std::vector<plxSceneObject*> objects;
   for (int i = 0; i < 6; i++) {
      plxSceneObject* o = makeObject(scene);
      set(o, "class", "PlxKiller");
      o->linkNamespaces();
      objects.push_back(o);
   }
   for (int i = 0; i + 1 < 6; i++)
      set(objects[i], "victim", objects[i + 1]->getIdString());
   for (plxSceneObject* o : objects) {
      o->getPhysics().setLinearVelocity(plxVector(10, 0));
      o->getPhysics().setPositionTarget(plxVector(1, 0), true, true, true, 0.1f);
   }
   scene->updateScene(0.05f);
   scene->updateScene(0.2f);
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);

   plxSceneObject* queued = makeObject(scene);
   const SimObjectId queuedId = queued->getId();
   queued->safeDeleteObject();
   Con::setIntVariable("$safeDeletes", 0);
   scene->updateScene(0.1f);
   EXPECT_EQ(Con::getIntVariable("$safeDeletes"), 1);
   EXPECT_EQ(Sim::findObject(queuedId), nullptr);

   const SimObjectId sceneId = scene->getId();
   makeObject(scene);
   Con::setBoolVariable("$killScene", true);
   plxSceneTicker::get().advanceTime(0.1f);
   Con::setBoolVariable("$killScene", false);
   EXPECT_EQ(Sim::findObject(sceneId), nullptr);
}

TEST_F(PlxTest, ClearingAndRemovingHandleMountedChildren)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* owned = makeObject(scene);
   plxSceneObject* free = makeObject(scene);
   ASSERT_NE(owned->mount(parent, plxVector(1, 0), 0, true, true, true, true), -1);
   ASSERT_NE(free->mount(parent, plxVector(-1, 0), 0, true, true, false, true), -1);
   const SimObjectId ownedId = owned->getId();

   scene->removeFromScene(parent);
   EXPECT_FALSE(owned->getIsMounted());
   EXPECT_FALSE(free->getIsMounted());
   EXPECT_TRUE(owned->getSafeDeletePending());
   EXPECT_FALSE(free->getSafeDeletePending());
   scene->updateScene(0.1f);
   EXPECT_EQ(Sim::findObject(ownedId), nullptr);
   EXPECT_TRUE(Sim::findObject(free->getId()));

   scene->clearSceneObjects(false);
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);
   EXPECT_TRUE(Sim::findObject(free->getId()));
}

namespace
{
/// An object left at rest, and a change made to it or near it: what the
/// object does in the steps after the change.
struct RestCase
{
   const char* name;
   /// Run on the scene and its two objects before the first step.
   std::function<void(plxSceneGraph*, plxSceneObject*, plxSceneObject*)> setup;
   /// Run once the subject has had three steps to come to rest.
   std::function<void(plxSceneGraph*, plxSceneObject*, plxSceneObject*)> change;
};

/// The subject's place, turn and velocity after each step, its callbacks,
/// and whether it still exists; whether it was at rest when the change came.
struct RestRun
{
   std::string record;
   bool restedBeforeChange = false;
};

RestRun runRestCase(const RestCase& c, bool restAllowed, plxSceneGraph* scene)
{
   scene->setRestAllowed(restAllowed);
   Con::setVariable("$restLog", "");
   // A 2 x 2 subject that sends and receives collisions, with a 2 x 2
   // neighbour 4 units to its right that only receives them.
   plxSceneObject* subject = spawn(scene);
   subject->setClassNamespace("PlxRestSubject");
   subject->linkNamespaces();
   subject->setSizeVector(plxVector(2, 2));
   subject->setCollisionActive(true, true);
   subject->setCollisionCallback(true);
   plxSceneObject* neighbour = spawn(scene);
   neighbour->setSizeVector(plxVector(2, 2));
   neighbour->setPositionVector(plxVector(4, 0));
   neighbour->setCollisionActive(false, true);
   neighbour->getPhysics().setImmovable(true);
   Con::setVariable("$restNeighbour", neighbour->getIdString());
   if (c.setup)
      c.setup(scene, subject, neighbour);
   const SimObjectId id = subject->getId();
   RestRun run;
   char line[256];
   for (U32 step = 0; step < 10; step++) {
      if (step == 4) {
         run.restedBeforeChange = subject->isResting();
         c.change(scene, subject, neighbour);
      }
      scene->updateScene(0.1f);
      if (!Sim::findObject(id)) {
         run.record += "gone;";
         continue;
      }
      const plxPhysics& p = subject->getPhysics();
      Str::format(line, sizeof(line), "%.4f %.4f %.3f %.4f %.4f|%s;", F64(p.getPosition().x), F64(p.getPosition().y),
                  F64(p.getRotation()), F64(p.getLinearVelocity().x), F64(p.getLinearVelocity().y),
                  Con::getVariable("$restLog"));
      run.record += line;
      Con::setVariable("$restLog", "");
   }
   return run;
}
}

TEST_F(PlxTest, AnObjectAtRestAnswersEveryChangeAsOneSteppedEveryStep)
{
   // An object with nothing to do leaves the step's passes; every change
   // that gives it something to do brings it back in time for the step
   // after the change, which then goes exactly as it goes for an object
   // stepped every step.
   Con::evaluate("function PlxRestSubject::onCollision(%this, %other) { $restLog = $restLog @ \"hit \" @ "
                 "(%other $= $restNeighbour ? \"neighbour\" : %other) @ \" \"; }");
   Con::evaluate("function PlxRestSubject::onWorldLimit(%this, %mode, %wall) { $restLog = $restLog @ %wall @ \" \"; }");
   using Objects = plxSceneObject*;
   const RestCase cases[] = {
      {"velocity", nullptr, [](plxSceneGraph*, Objects s, Objects) { s->getPhysics().setLinearVelocity({10, 0}); }},
      {"turn", nullptr, [](plxSceneGraph*, Objects s, Objects) { s->getPhysics().setAngularVelocity(90); }},
      {"auto rotation", nullptr, [](plxSceneGraph*, Objects s, Objects) { s->getPhysics().setAutoRotation(45); }},
      {"own force", nullptr, [](plxSceneGraph*, Objects s, Objects) { s->setConstantForceVector({0.2f, 0}); }},
      {"scene force", nullptr,
       [](plxSceneGraph* g, Objects, Objects) { g->setConstantForceVector({0.2f, 0}, false); }},
      {"gathered force", nullptr,
       [](plxSceneGraph*, Objects s, Objects) { s->getPhysics().accumulateNetForce({3, 0}); }},
      {"impulse", nullptr, [](plxSceneGraph*, Objects s, Objects) { s->getPhysics().addImpulse({0.1f, 0}); }},
      {"no longer immovable",
       [](plxSceneGraph* g, Objects s, Objects) {
          g->setConstantForceVector({0, 10}, true);
          s->getPhysics().setImmovable(true);
       },
       [](plxSceneGraph*, Objects s, Objects) { s->getPhysics().setImmovable(false); }},
      {"given mass",
       [](plxSceneGraph* g, Objects s, Objects) {
          g->setConstantForceVector({0, 10}, true);
          s->setDensity(0);
       },
       [](plxSceneGraph*, Objects s, Objects) { s->setDensity(0.01f); }},
      {"lifetime", nullptr, [](plxSceneGraph*, Objects s, Objects) { s->setLifetime(0.25f); }},
      {"world limit", nullptr,
       [](plxSceneGraph*, Objects s, Objects) { s->setWorldLimit(plxLimitNull, {-0.5f, -5}, {5, 5}, true); }},
      {"moved onto its neighbour", nullptr,
       [](plxSceneGraph*, Objects s, Objects) { s->setPositionVector({3, 0}); }},
      {"neighbour moved onto it", nullptr,
       [](plxSceneGraph*, Objects, Objects n) { n->setPositionVector({1, 0}); }},
      {"neighbour coming at it", nullptr,
       [](plxSceneGraph*, Objects, Objects n) { n->getPhysics().setLinearVelocity({-25, 0}); }},
      {"neighbour takes collisions again",
       [](plxSceneGraph*, Objects, Objects n) {
          n->setPositionVector({1, 0});
          n->setCollisionActiveReceive(false);
       },
       [](plxSceneGraph*, Objects, Objects n) { n->setCollisionActiveReceive(true); }},
      {"mounted on a mover", nullptr,
       [](plxSceneGraph* g, Objects s, Objects) {
          plxSceneObject* carrier = spawn(g);
          carrier->setPositionVector({0, -10});
          carrier->getPhysics().setLinearVelocity({0, 5});
          s->mount(carrier, {0, 0}, 0, true, false, true, false);
       }},
      {"paused and let go", nullptr,
       [](plxSceneGraph*, Objects s, Objects) {
          s->setPaused(true);
          s->getPhysics().setLinearVelocity({10, 0});
          s->setPaused(false);
       }},
   };
   for (const RestCase& c : cases) {
      SCOPED_TRACE(c.name);
      const RestRun stepped = runRestCase(c, false, makeScene());
      const RestRun resting = runRestCase(c, true, makeScene());
      EXPECT_TRUE(resting.restedBeforeChange);
      EXPECT_FALSE(stepped.restedBeforeChange);
      EXPECT_EQ(resting.record, stepped.record);
   }
}

TEST_F(PlxTest, ObjectsAtRestLeaveTheStepUntilSomethingNearThemMoves)
{
   // A long row of coins 20 units apart (triggers, each with a picture that
   // takes no part in collisions) and a walker running along it 18 units a
   // step, so that it often meets a coin in a bin it has not reached: once
   // settled, a step takes what moves and the few coins it comes near, and
   // every coin it runs through is entered as when every object is stepped.
   Con::evaluate("function PlxRestCoin::onEnter(%this, %other) { $restTaken = $restTaken SPC %this.index; }");
   const U32 coins = 400;
   std::string taken[2];
   for (bool restAllowed : {false, true}) {
      plxSceneGraph* scene = makeScene();
      scene->setRestAllowed(restAllowed);
      for (U32 i = 0; i < coins; i++) {
         const plxVector at(F32(i) * 20.0f + 10.0f, 0.0f);
         plxTrigger* coin = spawn<plxTrigger>(scene);
         coin->setClassNamespace("PlxRestCoin");
         coin->linkNamespaces();
         set(coin, "index", std::to_string(i).c_str());
         coin->setSizeVector(plxVector(4, 4));
         coin->setPositionVector(at);
         plxSceneObject* picture = makeObject(scene);
         picture->setSizeVector(plxVector(4, 4));
         picture->setPositionVector(at);
      }
      plxSceneObject* walker = makeObject(scene);
      walker->setSizeVector(plxVector(2, 2));
      walker->setCollisionActive(true, true);
      walker->getPhysics().setLinearVelocity(plxVector(900, 0));
      Con::setVariable("$restTaken", "");
      for (U32 step = 0; step < 100; step++) {
         scene->updateScene(0.02f);
         if (restAllowed && step >= 2) {
            EXPECT_GE(scene->getRestingCount(), 2 * coins - 6) << step;
         }
      }
      taken[restAllowed] = Con::getVariable("$restTaken");
   }
   EXPECT_EQ(taken[1], taken[0]);
   EXPECT_EQ(std::count(taken[1].begin(), taken[1].end(), ' '), 89);
}

TEST_F(PlxTest, AStillLevelsStepsVisitWhatMovesAndWhatItComesNear)
{
   // Probes 20 units apart along a level, every other one sending
   // collisions, and a walker passing 8 units above the first 50 in 50
   // steps: once settled, the passes visit only the senders the walker
   // comes near, as many on a level four times as long, where every probe
   // is visited in every step when rest is refused.
   auto visits = [this](U32 probes, bool restAllowed) {
      plxSceneGraph* scene = makeScene();
      scene->setRestAllowed(restAllowed);
      std::vector<RestingProbe*> row;
      for (U32 i = 0; i < probes; i++) {
         RestingProbe* p = spawn<RestingProbe>(scene);
         p->setSizeVector(plxVector(4, 4));
         p->setPositionVector(plxVector(F32(i) * 20.0f + 10.0f, 0.0f));
         p->setCollisionActive(i % 2 == 0, true);
         row.push_back(p);
      }
      plxSceneObject* walker = makeObject(scene);
      walker->setSizeVector(plxVector(2, 2));
      walker->setPositionVector(plxVector(0, 10));
      walker->setCollisionActive(true, false);
      walker->getPhysics().setLinearVelocity(plxVector(1000, 0));
      auto passes = [&row] {
         size_t n = 0;
         for (const RestingProbe* p : row)
            n += p->pre + p->steps.size() + p->post;
         return n;
      };
      for (U32 step = 0; step < 3; step++)
         scene->updateScene(0.02f);
      const size_t settled = passes();
      for (U32 step = 0; step < 50; step++)
         scene->updateScene(0.02f);
      return passes() - settled;
   };
   EXPECT_EQ(visits(500, false), 500u * 50 * 3);
   const size_t shortLevel = visits(500, true), longLevel = visits(2000, true);
   EXPECT_EQ(longLevel, shortLevel);
   // The 25 senders it passes, each for a few steps.
   EXPECT_GT(shortLevel, 0u);
   EXPECT_LE(shortLevel, 25u * 3 * 4);
}
