#include <cstdlib>
#include <set>

#include "plx/core/plxCollisionMaterialDatablock.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/plxFixture.h"

namespace
{
/// A trigger as the content objects make one: its collisions are processed
/// at once and never resolved; it counts the notices it gets.
struct Trigger : plxSceneObject
{
   U32 notices = 0;
   Trigger() { isTrigger = true; }
   void onCollisionNotice(plxCollisionStatus&) override { notices++; }
};

/// The numbers of a text, in order.
std::vector<F32> numbers(const char* text)
{
   std::vector<F32> out;
   char* end = nullptr;
   for (const char* p = text; *p; p = end) {
      const F32 value = std::strtof(p, &end);
      if (end == p) {
         end = const_cast<char*>(p) + 1;
         continue;
      }
      out.push_back(value);
   }
   return out;
}

#define EXPECT_NUMBERS(text, ...)                                 \
   do {                                                           \
      const std::vector<F32> got = numbers(text);                 \
      const std::vector<F32> want = {__VA_ARGS__};                \
      ASSERT_EQ(got.size(), want.size()) << (text);               \
      for (size_t i = 0; i < want.size(); i++)                    \
         EXPECT_NEAR(got[i], want[i], 1e-3) << (text) << " #" << i; \
   } while (0)

class PlxCollisionTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene();
      Con::setVariable("$log", "");
      Con::setVariable("$pref::PLX::dualCollisionCallbacks", "");
   }

   /// A 2 x 2 object at `at`, sending and receiving collisions.
   template <class T = plxSceneObject>
   T* body(plxVector at, plxVector velocity = plxVector(), const char* name = nullptr)
   {
      T* o = make<T>(name, Sim::getRootGroup());
      scene->addToScene(o);
      o->setSizeVector(plxVector(2, 2));
      o->setPositionVector(at);
      o->getPhysics().setLinearVelocity(velocity);
      o->setCollisionActive(true, true);
      o->updateSpatialConfig(true);
      return o;
   }

   /// The first step of an object never moves it; this one takes no time.
   void prime() { scene->updateScene(0.0f); }

   static std::string log() { return Con::getVariable("$log"); }

   plxSceneGraph* scene = nullptr;
};

/// Logs every argument of the callback, fields separated by "|".
void defineLoggingCallback(const char* name)
{
   Con::evaluatef("function %s::onCollision(%%this, %%dst, %%srcRef, %%dstRef, %%time, %%normal, %%count, %%contacts)"
                  "{ $log = $log @ \"%s|\" @ %%dst @ \"|\" @ %%time @ \"|\" @ %%normal @ \"|\" @ %%count @ \"|\" @ "
                  "%%contacts @ \";\"; }",
                  name, name);
}

std::vector<std::string> split(const std::string& text, char separator)
{
   std::vector<std::string> out(1);
   for (char c : text)
      if (c == separator)
         out.emplace_back();
      else
         out.back() += c;
   return out;
}
}

TEST_F(PlxCollisionTest, CollisionsReachBothObjectsScriptsBeforeTheResponse)
{
   defineLoggingCallback("PlxSrc");
   defineLoggingCallback("PlxDst");
   plxSceneObject* src = body({0, 0}, {10, 0}, "PlxSrc");
   plxSceneObject* dst = body({5, 0}, {}, "PlxDst");
   src->setCollisionCallback(true);
   dst->setCollisionCallback(true);
   prime();
   scene->updateScene(1.0f);

   const std::vector<std::string> calls = split(log(), ';');
   ASSERT_EQ(calls.size(), 3u) << log();
   const std::vector<std::string> s = split(calls[0], '|'), d = split(calls[1], '|');
   ASSERT_EQ(s.size(), 6u);
   ASSERT_EQ(d.size(), 6u);
   // The source first, naming the destination; the face contact at x = 4.
   EXPECT_EQ(s[0], "PlxSrc");
   EXPECT_EQ(s[1], dst->getIdString());
   EXPECT_NUMBERS(s[2].c_str(), 0.3f);
   EXPECT_NUMBERS(s[3].c_str(), -1, 0);
   EXPECT_EQ(s[4], "2");
   EXPECT_NUMBERS(s[5].c_str(), 4, 1, 4, -1);
   // Then the destination, naming the source, with its own points and the
   // same normal.
   EXPECT_EQ(d[0], "PlxDst");
   EXPECT_EQ(d[1], src->getIdString());
   EXPECT_NUMBERS(d[3].c_str(), -1, 0);
   EXPECT_NUMBERS(d[5].c_str(), 4, 1, 4, -1);

   // The response came after: the source stopped at the contact (CLAMP).
   EXPECT_NEAR(src->getPosition().x, 3, 1e-3);
   EXPECT_VEC_NEAR(src->getPhysics().getLinearVelocity(), 0, 0);
   EXPECT_EQ(scene->getDebugStats().objectsActualCollisions, 1u);
   EXPECT_EQ(scene->getDebugStats().objectsContacts, 2u);

   // Without dual callbacks only the source hears of it.
   Con::setVariable("$log", "");
   Con::setVariable("$pref::PLX::dualCollisionCallbacks", "0");
   src->setPositionVector(plxVector(0, 0));
   src->getPhysics().setLinearVelocity(plxVector(10, 0));
   scene->updateScene(1.0f);
   EXPECT_EQ(split(log(), ';').size(), 2u) << log();
   EXPECT_EQ(log().rfind("PlxSrc|", 0), 0u) << log();
}

TEST_F(PlxCollisionTest, PhysicsFlagsChooseWhatTheResponseMoves)
{
   plxSceneObject* src = body({0, 0}, {10, 0});
   plxSceneObject* dst = body({5, 0}, {-1, 0});
   dst->setCollisionActiveSend(false);
   prime();

   // The destination takes no response: the source is clamped (it goes on
   // with the destination, which pushes it), the destination keeps its
   // velocity.
   dst->setCollisionPhysics(true, false);
   scene->updateScene(1.0f);
   EXPECT_VEC_NEAR(src->getPhysics().getLinearVelocity(), -1, 0);
   EXPECT_VEC_NEAR(dst->getPhysics().getLinearVelocity(), -1, 0);

   // Neither: nothing handles the collision and the source runs the whole
   // step.
   auto restart = [&] {
      src->setPositionVector(plxVector(0, 0));
      src->getPhysics().setLinearVelocity(plxVector(10, 0));
      src->updateSpatialConfig(true);
      dst->setPositionVector(plxVector(5, 0));
      dst->getPhysics().setLinearVelocity(plxVector());
      dst->updateSpatialConfig(true);
   };
   restart();
   src->setCollisionPhysics(false, true);
   scene->updateScene(1.0f);
   EXPECT_EQ(scene->getDebugStats().objectsActualCollisions, 1u);
   EXPECT_NEAR(src->getPosition().x, 10, 1e-4);
   EXPECT_NEAR(dst->getPosition().x, 5, 1e-4);

   // Suppressed objects neither send nor receive, whatever their flags.
   src->setCollisionPhysics(true, true);
   dst->setCollisionPhysics(true, true);
   for (plxSceneObject* quiet : {src, dst}) {
      restart();
      quiet->setCollisionSuppress(true);
      scene->updateScene(1.0f);
      EXPECT_EQ(scene->getDebugStats().objectsActualCollisions, 0u);
      EXPECT_NEAR(src->getPosition().x, 10, 1e-4);
      quiet->setCollisionSuppress(false);
   }
}

TEST_F(PlxCollisionTest, TriggersAreProcessedAtOnceAndNeverBlock)
{
   plxSceneObject* src = body({0, 0}, {10, 0});
   Trigger* trigger = body<Trigger>({3, 0});
   plxSceneObject* wall = body({7, 0});
   wall->getPhysics().setImmovable(true);
   prime();
   scene->updateScene(1.0f);
   EXPECT_EQ(trigger->notices, 1u);
   EXPECT_VEC_NEAR(trigger->getPosition(), 3, 0);
   // The wall behind it is the collision of the pass.
   EXPECT_NEAR(src->getPosition().x, 5, 1e-3);
   EXPECT_EQ(scene->getDebugStats().objectsActualCollisions, 2u);
}

TEST_F(PlxCollisionTest, IterationLimitsCountTheMovesToAContact)
{
   plxSceneObject* ball = body({0, 0}, {30, 0});
   for (F32 x : {-5.0f, 5.0f})
      body({x, 0})->getPhysics().setImmovable(true);
   ball->getPhysics().setCollisionResponse(plxResponseBounce);
   prime();

   // Without a limit the step is used up, bounce after bounce.
   scene->updateScene(1.0f);
   EXPECT_GT(scene->getDebugStats().objectsActualCollisions, 4u);
   EXPECT_LE(std::fabs(ball->getPosition().x), 3.001f);
   EXPECT_NEAR(ball->getPhysics().getLinearVelocity().len(), 30, 1e-3);

   // A limit ends the step at its last contact: the ball stands against a
   // wall, turned round, and has not left it.
   for (U32 limit : {1u, 2u}) {
      ball->getPhysics().setCollisionMaxIterations(limit);
      ball->setPositionVector(plxVector(0, 0));
      ball->getPhysics().setLinearVelocity(plxVector(30, 0));
      ball->updateSpatialConfig(true);
      scene->updateScene(1.0f);
      EXPECT_EQ(scene->getDebugStats().objectsActualCollisions, limit);
      EXPECT_NEAR(std::fabs(ball->getPosition().x), 3, 1e-3) << limit;
      EXPECT_NEAR(ball->getPhysics().getLinearVelocity().x, limit == 1 ? -30 : 30, 1e-3) << limit;
   }
}

TEST_F(PlxCollisionTest, ContactsPresentAtTheStartTakeTheirVelocityBeforeTheObjectMoves)
{
   // A box in a corner: standing on a floor and against a wall, pushed into
   // both. Each contact is resolved and told once, whatever the limit (only
   // moves to a contact count against it), and the box does not move.
   defineLoggingCallback("PlxCornered");
   plxSceneObject* box = body({0, 0}, {}, "PlxCornered");
   box->setCollisionCallback(true);
   plxSceneObject* floor = body({0, 2});
   plxSceneObject* wall = body({2, 0});
   for (plxSceneObject* solid : {floor, wall}) {
      solid->getPhysics().setImmovable(true);
      solid->setCollisionActiveSend(false);
   }
   prime();
   for (U32 limit : {0u, 1u}) {
      SCOPED_TRACE(limit);
      Con::setVariable("$log", "");
      box->getPhysics().setCollisionMaxIterations(limit);
      box->getPhysics().setLinearVelocity(plxVector(10, 10));
      scene->updateScene(0.5f);
      EXPECT_VEC_NEAR(box->getPosition(), 0, 0);
      EXPECT_VEC_NEAR(box->getPhysics().getLinearVelocity(), 0, 0);
      const std::vector<std::string> calls = split(log(), ';');
      ASSERT_EQ(calls.size(), 3u) << log();
      std::set<std::string> met = {split(calls[0], '|')[1], split(calls[1], '|')[1]};
      EXPECT_EQ(met, (std::set<std::string>{floor->getIdString(), wall->getIdString()}));
   }
}

TEST_F(PlxCollisionTest, ABoxOnARisingPlatformRidesOnItsTopWhicheverStepsFirst)
{
   // A box on a rising platform meets it either after it has risen (found
   // overlapping) or before (found touching, about to rise): both ways it
   // ends each step on the platform's top. The box is pressed onto it by a
   // controller that gives it the platform's velocity and a push, as a
   // platformer's does, or by gravity alone, rising slower than the
   // platform after each step's pull.
   struct Case
   {
      bool platformFirst;
      bool controlled;
   };
   for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
      SCOPED_TRACE(testing::Message() << "platform first " << c.platformFirst << ", controlled " << c.controlled);
      scene = makeScene();
      plxSceneObject* platform = nullptr;
      if (c.platformFirst)
         platform = body({0, 2}, {0, -30});
      plxSceneObject* box = body({0, 0});
      if (!c.platformFirst)
         platform = body({0, 2}, {0, -30});
      platform->getPhysics().setImmovable(true);
      platform->setCollisionActiveSend(false);
      if (!c.controlled) {
         box->setConstantForceVector(plxVector(0, 1100));
         box->setConstantForceGravitic(true);
      }
      prime();
      for (U32 step = 0; step < 30; step++) {
         if (c.controlled)
            box->getPhysics().setLinearVelocity(platform->getPhysics().getLinearVelocity() + plxVector(0, 50));
         scene->updateScene(0.016f);
         EXPECT_NEAR(platform->getPosition().y - box->getPosition().y, 2.0f, 0.05f) << step;
      }
      EXPECT_LT(box->getPosition().y, -12.0f);
   }
}

TEST_F(PlxCollisionTest, CastsAgreeWithTheStep)
{
   plxSceneObject* src = body({0, 0}, {10, 0});
   plxSceneObject* far = body({8, 0});
   plxSceneObject* upper = body({5, -1});
   plxSceneObject* lower = body({5, 1});
   (void)far;

   // The list: every collision, earliest first; the two at 0.3 in the
   // order they were found.
   std::string list = call(src, {"castCollisionList", "1"});
   std::vector<std::string> ids = split(list, ' ');
   ASSERT_EQ(ids.size(), 4u) << list;
   EXPECT_EQ(ids[3], "");
   EXPECT_EQ(ids[2], far->getIdString());
   const std::string lastOfTheTie = ids[1];
   EXPECT_TRUE(lastOfTheTie == upper->getIdString() || lastOfTheTie == lower->getIdString());
   EXPECT_TRUE(src->getCollisionStatusList().empty());

   // The single cast: the later of the tie, its time, where the source
   // meets it and the normal.
   const std::string cast = call(src, {"castCollision", "0.5"});
   EXPECT_EQ(cast.substr(0, cast.find(' ')), lastOfTheTie);
   EXPECT_NUMBERS(cast.c_str() + cast.find(' '), 0.3f, 3, 0, -1, 0);
   EXPECT_EQ(call(src, {"castCollision", "0.25"}), "");
   EXPECT_VEC_NEAR(src->getPosition(), 0, 0);

   // The step processes the same collision.
   defineLoggingCallback("PlxCaster");
   src->assignName("PlxCaster");
   src->linkNamespaces();
   src->setCollisionCallback(true);
   prime();
   scene->updateScene(0.5f);
   EXPECT_EQ(split(split(log(), ';')[0], '|')[1], lastOfTheTie);

   // Outside a scene nothing is cast.
   scene->removeFromScene(src);
   EXPECT_EQ(call(src, {"castCollision", "1"}), "");
   EXPECT_EQ(call(src, {"castCollisionList", "1"}), "");
}

TEST_F(PlxCollisionTest, CastListsStopWhereTheirTextIsFull)
{
   plxSceneObject* src = body({0, 0}, {1, 0});
   for (int i = 0; i < 900; i++)
      body({0.5f, 0});
   const std::string list = call(src, {"castCollisionList", "1"});
   EXPECT_TRUE(wasPrinted("plxSceneObject::castCollisionList() - Too many collisions to return to scripts!"));
   EXPECT_LT(list.size(), 4096u);
   EXPECT_GT(list.size(), 4090u);
   EXPECT_EQ(list.back(), ' ');
   EXPECT_TRUE(src->getCollisionStatusList().empty());
}

TEST_F(PlxCollisionTest, CallbacksMayDeleteOrRemoveEitherObject)
{
   struct Case
   {
      const char* what;
      const char* body;
   };
   const Case cases[] = {
      {"source deletes itself", "%this.delete();"},
      {"source deletes the destination", "%dst.delete();"},
      {"source deletes both", "%dst.delete(); %this.delete();"},
      {"source leaves the scene", "%this.removeFromScene();"},
      {"destination leaves the scene", "%dst.removeFromScene();"},
      {"the scene is cleared", "%this.getSceneGraph().clearScene();"},
      {"the scene is deleted", "%this.getSceneGraph().delete();"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Con::evaluatef("function PlxWrecker::onCollision(%%this, %%dst) { $log = $log @ \"hit;\"; %s }", c.body);
      if (!scene)
         scene = makeScene();
      plxSceneObject* src = body({0, 0}, {10, 0}, "PlxWrecker");
      plxSceneObject* dst = body({5, 0}, {-10, 0});
      // Both send, so each would find the other; the destination kills on contact.
      dst->getPhysics().setCollisionResponse(plxResponseKill);
      src->setCollisionCallback(true);
      const SimObjectId srcId = src->getId(), dstId = dst->getId(), sceneId = scene->getId();
      prime();
      {
         Sim::DeleteGuard guard;
         scene->updateScene(0.5f);
      }
      if (!Sim::findObject(sceneId)) {
         scene = nullptr;
         continue;
      }
      scene->updateScene(0.5f);
      EXPECT_NE(log().find("hit;"), std::string::npos);
      if (plxSceneObject* s = dynamic_cast<plxSceneObject*>(Sim::findObject(srcId)))
         s->deleteObject();
      if (plxSceneObject* d = dynamic_cast<plxSceneObject*>(Sim::findObject(dstId)))
         d->deleteObject();
      Con::setVariable("$log", "");
   }
}

TEST_F(PlxCollisionTest, WorldLimitModesActOnTheCrossedWall)
{
   Con::evaluate("function PlxLimited::onWorldLimit(%this, %mode, %wall) { $log = $log @ %mode @ \" \" @ %wall @ \";\"; }");
   struct Case
   {
      plxWorldLimitMode mode;
      const char* label;
   };
   const Case cases[] = {{plxLimitNull, "NULL"},   {plxLimitRigid, "RIGID"}, {plxLimitBounce, "BOUNCE"},
                         {plxLimitClamp, "CLAMP"}, {plxLimitSticky, "STICKY"}, {plxLimitKill, "KILL"}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      Con::setVariable("$log", "");
      plxSceneObject* o = body({45, 0}, {20, 5}, "PlxLimited");
      o->setCollisionActive(false, false);
      o->getPhysics().setFriction(0);
      ASSERT_TRUE(o->setWorldLimit(c.mode, plxVector(-50, -50), plxVector(50, 50), true));
      const SimObjectId id = o->getId();
      prime();
      for (int i = 0; i < 5 && Sim::findObject(id); i++)
         scene->updateScene(0.1f);
      ASSERT_EQ(log().substr(0, log().find(';')), std::string(c.label) + " right") << log();
      if (c.mode == plxLimitKill) {
         EXPECT_EQ(Sim::findObject(id), nullptr);
         continue;
      }
      const plxVector v = o->getPhysics().getLinearVelocity();
      const F32 x = o->getPosition().x;
      switch (c.mode) {
      case plxLimitNull:
         EXPECT_GT(x, 50.0f);
         EXPECT_VEC_NEAR(v, 20, 5);
         break;
      case plxLimitRigid:
      case plxLimitBounce:
         EXPECT_VEC_NEAR(v, -20, 5);
         EXPECT_LE(x, 49.0f + 1e-3f);
         break;
      case plxLimitClamp:
         // Sliding along the edge.
         EXPECT_VEC_NEAR(v, 0, 5);
         EXPECT_NEAR(x, 49, 1e-3);
         break;
      default:
         EXPECT_VEC_NEAR(v, 0, 0);
         EXPECT_NEAR(x, 49, 1e-3);
      }
      o->deleteObject();
   }
}

TEST_F(PlxCollisionTest, WorldLimitsHandleCornersAndInvalidModes)
{
   Con::evaluate("function PlxCorner::onWorldLimit(%this, %mode, %wall) { $log = $log @ %mode @ \" \" @ %wall @ \";\"; }");
   plxSceneObject* o = body({48, 48}, {20, 20}, "PlxCorner");
   o->setWorldLimit(plxLimitBounce, plxVector(-50, -50), plxVector(50, 50), true);
   prime();
   scene->updateScene(0.1f);
   EXPECT_EQ(log(), "BOUNCE right;BOUNCE bottom;");
   EXPECT_VEC_NEAR(o->getPhysics().getLinearVelocity(), -20, -20);

   // A field holding no mode acts like NULL, with an empty label.
   Con::setVariable("$log", "");
   set(o, "WorldLimitMode", "sideways");
   o->setPositionVector(plxVector(48, 0));
   o->getPhysics().setLinearVelocity(plxVector(20, 0));
   scene->updateScene(0.1f);
   EXPECT_EQ(log(), " right;");
   EXPECT_VEC_NEAR(o->getPhysics().getLinearVelocity(), 20, 0);

   // The callback may delete the object in the middle of its step.
   Con::evaluate("function PlxCorner::onWorldLimit(%this) { %this.delete(); }");
   o->setWorldLimit(plxLimitBounce, plxVector(-50, -50), plxVector(50, 50), true);
   const SimObjectId id = o->getId();
   scene->updateScene(0.1f);
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(PlxCollisionTest, BallsInABounceLimitKeepTheirEnergyOverAThousandTicks)
{
   // Each wall hit multiplies the speed by the restitution: balls with 1
   // keep it, balls with 0.5 halve it per recorded hit.
   Con::evaluate("function PlxBall::onWorldLimit(%this) { $hits[%this]++; }");
   std::vector<plxSceneObject*> balls;
   std::vector<F32> speeds;
   for (int i = 0; i < 16; i++) {
      plxSceneObject* b = body({F32(i * 5 - 40), F32((i * 7) % 60 - 30)}, {}, nullptr);
      Con::setVariable(("$hits" + std::string(b->getIdString())).c_str(), "0");
      set(b, "class", "PlxBall");
      b->linkNamespaces();
      b->setCollisionActive(false, false);
      const plxVector v(F32((i * 37) % 61 - 30), F32((i * 53) % 47 - 23));
      b->getPhysics().setLinearVelocity(v);
      b->setRestitution(i % 4 == 3 ? 0.5f : 1.0f);
      b->setWorldLimit(plxLimitBounce, plxVector(-50, -40), plxVector(50, 40), true);
      balls.push_back(b);
      speeds.push_back(v.len());
   }
   prime();
   for (int tick = 0; tick < 1000; tick++)
      scene->updateScene(1.0f / 60.0f);
   for (size_t i = 0; i < balls.size(); i++) {
      SCOPED_TRACE(i);
      plxSceneObject* b = balls[i];
      const S32 hits = Con::getIntVariable(("$hits" + std::string(b->getIdString())).c_str());
      EXPECT_GT(hits, 0);
      const F32 want = speeds[i] * std::pow(b->getPhysics().getRestitution(), F32(hits));
      EXPECT_NEAR(b->getPhysics().getLinearVelocity().len(), want, 1e-3f * speeds[i] + 1e-4f);
      // Never further out than one step of motion.
      const F32 slack = speeds[i] / 60.0f + 1e-3f;
      EXPECT_GE(b->getWorldClipRect().point.x, -50 - slack);
      EXPECT_LE(b->getWorldClipRect().point.x + 2, 50 + slack);
      EXPECT_GE(b->getWorldClipRect().point.y, -40 - slack);
      EXPECT_LE(b->getWorldClipRect().point.y + 2, 40 + slack);
   }
}

/// A datablock with its own id in the datablock group, as scripts make one.
template <class T>
T* datablock(const char* name)
{
   T* d = new T;
   d->assignId();
   EXPECT_TRUE(d->registerObject(name));
   Sim::getDataBlockGroup()->addObject(d);
   return d;
}

TEST_F(PlxCollisionTest, CollisionMaterialsApplyThroughTheCheckedSetters)
{
   plxCollisionMaterialDatablock* heavy = datablock<plxCollisionMaterialDatablock>("PlxHeavy");
   set(heavy, "mass", "50");
   set(heavy, "friction", "0.7");
   set(heavy, "damping", "0.25");
   plxSceneObject* o = body({0, 0});
   o->setSizeVector(plxVector(10, 10));
   call(o, {"setCollisionMaterial", "PlxHeavy"});
   // Automatic mass wins: 10 x 10 at density 0.01.
   EXPECT_NEAR(o->getPhysics().getMass(), 1.0f, 1e-4);
   EXPECT_NEAR(o->getPhysics().getFriction(), 0.7f, 1e-6);
   EXPECT_NEAR(o->getPhysics().getDamping(), 0.25f, 1e-6);

   plxCollisionMaterialDatablock* bad = datablock<plxCollisionMaterialDatablock>("PlxBouncy");
   set(bad, "restitution", "1.5");
   set(bad, "automassinertia", "0");
   set(bad, "mass", "50");
   set(bad, "immovable", "1");
   o->setRestitution(0.25f);
   call(o, {"setCollisionMaterial", "PlxBouncy"});
   EXPECT_TRUE(wasPrinted("plxSceneObject::setRestitution() - Restitution must be in the range (0->1)! (1.500000)"));
   EXPECT_NEAR(o->getPhysics().getRestitution(), 0.25f, 1e-6);
   EXPECT_NEAR(o->getPhysics().getMass(), 50, 1e-4);
   EXPECT_TRUE(o->getPhysics().getImmovable());

   datablock<plxSceneObjectDatablock>("PlxNotAMaterial");
   call(o, {"setCollisionMaterial", "PlxNotAMaterial"});
   EXPECT_TRUE(wasPrinted(
      "plxSceneObject::setCollisionMaterial() - Invalid plxCollisionMaterialDatablock datablock (PlxNotAMaterial)"));
   EXPECT_NEAR(o->getPhysics().getMass(), 50, 1e-4);
   call(o, {"setCollisionMaterial", ""});
}

TEST_F(PlxCollisionTest, ABoxUnderAnotherStaysOnASinkingPlatform)
{
   // Two boxes pulled hard onto a slowly sinking platform, the lower one
   // stepped first: each step it touches the upper one falling onto it. The
   // upper one looks for its own collisions and stands on the lower one;
   // the lower one is not dragged down with it into the platform.
   plxSceneObject* platform = body({0, 4}, {0, 1.4f});
   platform->setSizeVector(plxVector(20, 2));
   platform->getPhysics().setImmovable(true);
   platform->setCollisionActiveSend(false);
   platform->updateSpatialConfig(true);
   plxSceneObject* lower = body({0, 2});
   plxSceneObject* upper = body({0.3f, 0});
   for (plxSceneObject* box : {lower, upper}) {
      box->setConstantForceVector(plxVector(0, 2800));
      box->setConstantForceGravitic(true);
   }
   prime();
   for (U32 step = 0; step < 10; step++) {
      scene->updateScene(0.025f);
      EXPECT_NEAR(platform->getPosition().y - lower->getPosition().y, 2.0f, 0.05f) << step;
      EXPECT_NEAR(lower->getPosition().y - upper->getPosition().y, 2.0f, 0.05f) << step;
   }
}
