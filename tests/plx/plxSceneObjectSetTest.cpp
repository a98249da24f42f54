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
