#include <algorithm>

#include "plx/core/plxSceneObjectSet.h"
#include "plx/plxFixture.h"
#include "core/memStream.h"

namespace
{
class PlxSetTest : public PlxTest
{
protected:
   plxSceneObject* at(plxSceneGraph* scene, F32 x, F32 y, F32 size = 2)
   {
      plxSceneObject* object = makeObject(scene);
      object->setSizeVector(plxVector(size, size));
      object->setPositionVector(plxVector(x, y));
      object->updateSpatialConfig(true);
      return object;
   }
   template <class T>
   T* group(const char* name = nullptr)
   {
      return make<T>(name, Sim::getRootGroup());
   }
};
}

TEST_F(PlxSetTest, SetsMoveTurnAndFlipTheirMembersAboutTheirCentre)
{
   plxSceneObjectSet* empty = group<plxSceneObjectSet>();
   EXPECT_EQ(call(empty, {"getSize"}), "0.000000 0.000000");
   EXPECT_EQ(call(empty, {"getPosition"}), "0.000000 0.000000");

   plxSceneGraph* scene = makeScene();
   plxSceneObject* left = at(scene, 0, 0);
   plxSceneObject* right = at(scene, 4, 0);
   plxSceneObjectSet* set = group<plxSceneObjectSet>();
   set->addObject(left);
   set->addObject(right);
   EXPECT_EQ(call(set, {"getSize"}), "6.000000 2.000000");

   call(set, {"setPositionX", "10"});
   EXPECT_VEC_NEAR(left->getPosition(), 8, 0);
   EXPECT_VEC_NEAR(right->getPosition(), 12, 0);
   EXPECT_EQ(call(set, {"getPosition"}), "10.000000 0.000000");

   // A quarter turn takes the member above the centre to its right.
   plxSceneObject* top = at(scene, 10, -2);
   set->addObject(top);
   const plxVector centre = set->getBoundsCentre();
   const plxVector above = top->getPosition() - centre;
   call(set, {"setRotation", "90"});
   EXPECT_VEC_NEAR(top->getPosition() - centre, -above.y, 0);
   EXPECT_NEAR(top->getRotation(), 90, 1e-3);
   EXPECT_NEAR(set->getSetRotation(), 90, 1e-3);
   // The next request turns by the difference only.
   call(set, {"setRotation", "180"});
   EXPECT_NEAR(top->getRotation(), 180, 1e-3);

   // Every call toggles, whatever its argument.
   const F32 x = left->getPosition().x;
   call(set, {"setFlipX", "false"});
   EXPECT_TRUE(left->getFlipX());
   EXPECT_NEAR(left->getPosition().x, 2 * set->getBoundsCentre().x - x, 1e-4);
   call(set, {"setFlipX", "false"});
   EXPECT_FALSE(left->getFlipX());
   EXPECT_EQ(call(set, {"getFlipX"}), "0");
}

TEST_F(PlxSetTest, SetsResizeAndRelayerTheirMembers)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* left = at(scene, 0, 0);
   plxSceneObject* right = at(scene, 4, 0);
   plxSceneObject* turned = at(scene, 2, 0);
   turned->setSizeVector(plxVector(2, 1));
   turned->setRotation(90);
   turned->updateSpatialConfig(true);
   plxSceneObjectSet* set = group<plxSceneObjectSet>();
   set->addObject(left);
   set->addObject(right);
   set->addObject(turned);

   // Twice as wide: sizes and spacing double along x; the turned member's
   // width follows the set's height instead.
   call(set, {"setWidth", "12"});
   EXPECT_VEC_NEAR(left->getSize(), 4, 2);
   EXPECT_VEC_NEAR(turned->getSize(), 2, 2);
   EXPECT_NEAR(right->getPosition().x - left->getPosition().x, 8, 1e-4);
   EXPECT_NEAR(set->getBounds().extent.x, 12, 1e-4);

   left->setLayer(3);
   right->setLayer(3);
   turned->setLayer(3);
   EXPECT_EQ(call(set, {"getLayer"}), "3");
   turned->setLayer(4);
   EXPECT_EQ(call(set, {"getLayer"}), "0");
   // A request equal to the remembered value is still carried out.
   call(set, {"setLayer", "0"});
   EXPECT_EQ(turned->getLayer(), 0);
   call(set, {"setGraphGroup", "6"});
   EXPECT_EQ(call(set, {"getGraphGroup"}), "6");

   // A set of no size has no scale to resize by.
   call(group<plxSceneObjectSet>(), {"setHeight", "6"});
   EXPECT_TRUE(wasPrinted("plxSceneObjectSet::resizeMembers() - Cannot resize a set without width or height!"));

   // Sets holding each other are walked once each.
   plxSceneObjectSet* loop = group<plxSceneObjectSet>();
   loop->addObject(set);
   set->addObject(loop);
   Vector<plxSceneObject*> members;
   loop->collectSceneObjects(members);
   EXPECT_EQ(members.size(), 3u);
}

TEST_F(PlxSetTest, GroupsOwnAPlaceInTheSceneStructure)
{
   plxSceneGraph* scene = makeScene();
   plxSceneGraph* other = makeScene();
   plxSceneObjectGroup* outer = group<plxSceneObjectGroup>("PlxOuter");
   plxSceneObjectGroup* inner = group<plxSceneObjectGroup>();
   plxSceneObject* a = makeObject();
   plxSceneObject* b = makeObject(scene);
   outer->addObject(inner);
   inner->addObject(a);
   EXPECT_EQ(plxSceneObjectGroup::getObjectGroup(a), inner);
   EXPECT_EQ(inner->getParentGroup(), outer);

   outer->addObject(outer);
   EXPECT_TRUE(wasPrinted("plxSceneObjectGroup::addObject - (" + std::string(outer->getIdString()) + ") can't add self!"));
   inner->addObject(outer);
   EXPECT_TRUE(wasPrinted("plxSceneObjectGroup::addObject - (" + std::string(outer->getIdString()) + ") can't add parent!"));
   EXPECT_EQ(outer->getParentGroup(), nullptr);

   // A group joining a scene brings its members, nested ones too; only the
   // group itself is a direct member of the scene's set.
   call(scene, {"addToScene", "PlxOuter"});
   EXPECT_EQ(a->getSceneGraph(), scene);
   EXPECT_EQ(inner->getSceneGraph(), scene);
   EXPECT_TRUE(scene->isMember(outer));
   EXPECT_FALSE(scene->isMember(a));
   EXPECT_TRUE(scene->isContained(a));

   // An object of the scene joining the group leaves the scene's own set;
   // one of another scene follows the group into its scene.
   inner->addObject(b);
   EXPECT_FALSE(scene->isMember(b));
   plxSceneObject* c = makeObject(other);
   inner->addObject(c);
   EXPECT_EQ(c->getSceneGraph(), scene);

   // Added to the scene directly, an object leaves its group.
   scene->addObject(b);
   EXPECT_EQ(b->getSceneObjectGroup(), nullptr);
   EXPECT_TRUE(scene->isMember(b));
   // Removed from the scene, an object leaves its group as well.
   scene->removeFromScene(c);
   EXPECT_FALSE(inner->isMember(c));

   // Leaving the scene, the group takes its members out and keeps them.
   scene->removeGroupFromScene(outer);
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   EXPECT_TRUE(inner->isMember(a));
   EXPECT_FALSE(scene->isMember(outer));
   scene->removeGroupFromScene(outer);
   EXPECT_TRUE(wasPrinted("plxSceneGraph::removeFromScene() - Object '" + std::string(outer->getIdString()) +
                          "' is not in a SceneGraph!."));

   // A deleted member leaves its group; a deleted group leaves its members
   // without one.
   a->deleteObject();
   EXPECT_EQ(inner->size(), 0u);
   inner->addObject(b);
   outer->deleteObject();
   EXPECT_EQ(inner->getParentGroup(), nullptr);
   inner->deleteObject();
   EXPECT_EQ(b->getSceneObjectGroup(), nullptr);
}

namespace
{
/// The rectangle around every scene object a set collects, as they read now.
RectF walkedBounds(plxSceneObjectSet* set)
{
   Vector<plxSceneObject*> objects;
   set->collectSceneObjects(objects);
   if (objects.empty())
      return RectF(0, 0, 0, 0);
   const RectF& first = objects[0]->getAreaRect();
   F32 left = first.point.x, top = first.point.y;
   F32 right = left + first.extent.x, bottom = top + first.extent.y;
   for (plxSceneObject* object : objects) {
      const RectF& r = object->getAreaRect();
      left = std::min(left, r.point.x);
      top = std::min(top, r.point.y);
      right = std::max(right, r.point.x + r.extent.x);
      bottom = std::max(bottom, r.point.y + r.extent.y);
   }
   return RectF(left, top, right - left, bottom - top);
}
}

// A group read after every change: a change of membership gives the bounds
// of its members as they stand at the look; members moving meanwhile leave
// the bounds as they were until the membership changes again.
TEST_F(PlxSetTest, AGroupReadAsItFillsHoldsItsMembersAsTheyStand)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObjectGroup* g = group<plxSceneObjectGroup>("PlxFilled");
   call(scene, {"addToScene", "PlxFilled"});
   auto expectWalked = [&](const char* what) {
      SCOPED_TRACE(what);
      const RectF bounds = g->getBounds();
      const RectF want = walkedBounds(g);
      EXPECT_EQ(bounds.point.x, want.point.x);
      EXPECT_EQ(bounds.point.y, want.point.y);
      EXPECT_EQ(bounds.extent.x, want.extent.x);
      EXPECT_EQ(bounds.extent.y, want.extent.y);
   };
   auto moveTo = [](plxSceneObject* object, F32 x, F32 y) {
      object->setPositionVector(plxVector(x, y));
      object->updateSpatialConfig(true);
   };

   plxSceneObject* a = at(scene, 0.1f, 0.3f);
   g->addObject(a);
   expectWalked("one member");
   EXPECT_EQ(call(g, {"getSize"}), "2.000000 2.000000");
   plxSceneObject* b = at(scene, 5.7f, 1.1f, 3);
   g->addObject(b);
   expectWalked("a second member");

   // A member moving alone changes nothing until the membership does.
   const RectF before = g->getBounds();
   moveTo(a, -3.3f, 0.2f);
   EXPECT_EQ(g->getBounds().point.x, before.point.x);
   EXPECT_EQ(g->getBounds().extent.x, before.extent.x);
   g->addObject(at(scene, 1, 8.9f));
   expectWalked("a join after a member moved");

   // A newcomer that moves before the look counts where it stands then.
   plxSceneObject* d = at(scene, 2, 2);
   g->addObject(d);
   moveTo(d, 14.2f, -6.5f);
   expectWalked("a newcomer moved before the look");
   g->addObject(at(scene, 3, 3));
   moveTo(d, 15, -7);
   g->addObject(at(scene, 4, 4));
   expectWalked("a counted member moved between two joins");

   // One from outside any scene follows the group into its own.
   plxSceneObject* loose = makeObject();
   loose->setPositionVector(plxVector(-20, 30));
   g->addObject(loose);
   EXPECT_EQ(loose->getSceneGraph(), scene);
   expectWalked("a member from outside the scene");

   g->removeObject(b);
   expectWalked("a member left");
   g->addObject(at(scene, 0, 0));
   expectWalked("a join after a member left");

   // While the scene is held, a moved member's area is refreshed when read.
   scene->setEditCount(1);
   a->setPositionVector(plxVector(-40, -40));
   g->addObject(at(scene, 1, 1));
   expectWalked("a member moved in a held scene");
   scene->setEditCount(0);

   // Members of a set among the members move without a word to the group.
   plxSceneObjectSet* inner = group<plxSceneObjectSet>();
   plxSceneObject* innerMember = at(scene, 5, 5);
   inner->addObject(innerMember);
   g->addObject(inner);
   expectWalked("a set joined");
   moveTo(innerMember, 60, 60);
   g->addObject(at(scene, 2, 2));
   expectWalked("a member of a member set moved");

   // Sent to the other end, the members are met in another order.
   g->reorderObject(d, g->first());
   moveTo(d, -70, 0);
   g->addObject(at(scene, 3, 3));
   expectWalked("a join after a reorder");
}

TEST_F(PlxSetTest, GroupsLinkTheirNamespacesAndNumberTheirMembersForScriptText)
{
   Con::evaluate("function PlxGroupClass::onAdd(%this) { $plxGroupAdded = %this.getName(); }"
                 "function PlxGroupClass::onRemove(%this) { $plxGroupRemoved = 1; }"
                 "function PlxGroupClass::where(%this) { return \"class\"; }"
                 "new plxSceneObjectGroup(PlxNamedGroup) { class = PlxGroupClass; };");
   EXPECT_STREQ(Con::getVariable("$plxGroupAdded"), "PlxNamedGroup");
   plxSceneObjectGroup* named = dynamic_cast<plxSceneObjectGroup*>(Sim::findObject("PlxNamedGroup"));
   ASSERT_NE(named, nullptr);
   EXPECT_EQ(call(named, {"where"}), "class");

   plxSceneObject* first = makeObject();
   plxSceneObject* second = makeObject();
   set(second, "mountID", "7");
   named->addObject(first);
   named->addObject(second);
   U8 buffer[4096] = {};
   MemStream out(sizeof(buffer), buffer);
   named->write(out, 0);
   EXPECT_EQ(get(first, "mountID"), "1");
   EXPECT_EQ(get(second, "mountID"), "7");

   named->deleteObject();
   EXPECT_STREQ(Con::getVariable("$plxGroupRemoved"), "1");
}
