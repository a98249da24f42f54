// A scene held for editing (edit count above zero) no longer steps paused
// objects, and nothing steps between an editor's change and its next read:
// whatever reads spatial data must see the object where it was put.
#include "plxFixture.h"

namespace
{
class HeldSceneTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene();
      object = makeObject(scene);
      object->setSizeVector(plxVector(4, 4));
      object->updateSpatialConfig(true);
      // Stepped once, so that pausing it keeps the step away from it.
      scene->updateScene(0.01f);
   }

   bool pickedAt(F32 x, F32 y)
   {
      const bool found = scene->pickPointObjects(plxVector(x, y), ~0u, ~0u, false, nullptr, true) > 0;
      scene->clearPickLists();
      return found;
   }

   plxSceneGraph* scene = nullptr;
   plxSceneObject* object = nullptr;
};

TEST_F(HeldSceneTest, EveryQueryFindsWhatTheSettersMovedWithoutAStep)
{
   struct Change
   {
      const char* what;
      void (*apply)(plxSceneObject*);
      plxVector at;
   };
   const Change changes[] = {
      {"position", [](plxSceneObject* o) { o->setPositionVector(plxVector(100, 50)); }, plxVector(100, 50)},
      {"size", [](plxSceneObject* o) { o->setSizeVector(plxVector(40, 40)); }, plxVector(15, 15)},
      {"rotation",
       [](plxSceneObject* o) {
          o->setSizeVector(plxVector(20, 2));
          o->updateSpatialConfig(true);
          o->setRotation(90);
       },
       plxVector(0, 8)},
   };
   struct Query
   {
      const char* what;
      bool (*finds)(plxSceneGraph*, plxSceneObject*, const plxVector&);
   };
   const Query queries[] = {
      {"point", [](plxSceneGraph* s, plxSceneObject*, const plxVector& p) {
          return s->pickPointObjects(p, ~0u, ~0u, false, nullptr, true) > 0;
       }},
      {"line", [](plxSceneGraph* s, plxSceneObject*, const plxVector& p) {
          return s->pickLineObjects(p - plxVector(0.5f, 0), p + plxVector(0.5f, 0), ~0u, ~0u, false, nullptr);
       }},
      {"rectangle", [](plxSceneGraph* s, plxSceneObject*, const plxVector& p) {
          return s->pickAreaObjects(p - plxVector(0.5f, 0.5f), p + plxVector(0.5f, 0.5f), ~0u, ~0u, false, nullptr,
                                    true) > 0;
       }},
      {"circle", [](plxSceneGraph* s, plxSceneObject*, const plxVector& p) {
          return s->pickRadiusObjects(p, 0.5f, ~0u, ~0u, false, nullptr) > 0;
       }},
      {"its own area", [](plxSceneGraph*, plxSceneObject* o, const plxVector& p) {
          const RectF& r = o->getAreaRect();
          return r.point.x < p.x && p.x < r.point.x + r.extent.x && r.point.y < p.y && p.y < r.point.y + r.extent.y;
       }},
   };
   // Objects paused in a held scene are not stepped at all.
   object->setPaused(true);
   scene->setEditCount(1);
   for (const Change& change : changes)
      for (const Query& query : queries) {
         SCOPED_TRACE(std::string(change.what) + " / " + query.what);
         object->setSizeVector(plxVector(4, 4));
         object->setRotation(0);
         object->setPositionVector(plxVector());
         object->updateSpatialConfig(true);
         change.apply(object);
         EXPECT_TRUE(query.finds(scene, object, change.at));
         scene->clearPickLists();
      }
}

TEST_F(HeldSceneTest, FlipsMountsAndStaleDataFromBeforeTheHoldAreCaughtUp)
{
   // Stale before the hold begins: the hold takes it in.
   object->setPositionVector(plxVector(60, 0));
   scene->setEditCount(1);
   EXPECT_TRUE(pickedAt(60, 0));

   // A flip exchanges the corners without a step.
   object->setSizeVector(plxVector(10, 2));
   object->updateSpatialConfig(true);
   const plxVector left = object->getWorldCorners()[0];
   object->setFlipX(true);
   EXPECT_VEC_NEAR(object->getWorldCorners()[1], left.x, left.y);

   // A paused parent moved by an editor carries its rigid child in the next
   // held step, and its link point reads where it now is.
   object->setPaused(true);
   plxSceneObject* child = makeObject(scene);
   ASSERT_NE(child->mount(object, plxVector(1, 0), 0, false, true, false, false), -1);
   object->setPositionVector(plxVector(-40, 10));
   EXPECT_VEC_NEAR(object->getMountNodeWorldPointVector(1), -45, 10);
   object->setPositionVector(plxVector(-80, 10));
   scene->updateScene(0.1f);
   EXPECT_VEC_NEAR(child->getPosition(), -85, 10);
}

TEST_F(HeldSceneTest, ARunningSceneIsLeftToItsStepAndLeavingObjectsAreForgotten)
{
   // Running: the step alone refreshes, as it always has.
   object->setPaused(true);
   object->setPositionVector(plxVector(100, 0));
   EXPECT_EQ(scene->getStaleSpatialsCount(), 0u);
   EXPECT_FALSE(pickedAt(100, 0));
   EXPECT_NEAR(object->getAreaRect().point.x, -2, 1e-4);

   // Held: an object listed stale that leaves, moves to another scene or is
   // deleted is dropped from the list.
   scene->setEditCount(1);
   EXPECT_TRUE(pickedAt(100, 0));
   plxSceneObject* leaving = makeObject(scene);
   plxSceneObject* moving = makeObject(scene);
   plxSceneObject* deleted = makeObject(scene);
   for (plxSceneObject* o : {leaving, moving, deleted, object})
      o->setPositionVector(plxVector(200, 0));
   EXPECT_EQ(scene->getStaleSpatialsCount(), 4u);
   scene->removeFromScene(leaving);
   makeScene()->addToScene(moving);
   deleted->deleteObject();
   EXPECT_EQ(scene->getStaleSpatialsCount(), 1u);
   EXPECT_TRUE(pickedAt(200, 0));

   // A disabled object stays stale (and unpicked) until it is enabled, even
   // through the bare flag.
   object->setEnabled(false);
   object->setPositionVector(plxVector(300, 0));
   EXPECT_FALSE(pickedAt(300, 0));
   object->setEnabledFlag(true);
   EXPECT_TRUE(pickedAt(300, 0));

   // Released: the list goes with the hold.
   object->setPositionVector(plxVector(400, 0));
   scene->setEditCount(0);
   EXPECT_EQ(scene->getStaleSpatialsCount(), 0u);
   EXPECT_FALSE(pickedAt(400, 0));
}
} // namespace
