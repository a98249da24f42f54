// Paths: nodes and the box around them, attaching and its refusals, objects
// moved along straight lines and curves with their node and finish
// callbacks, objects that go away, and the level-file entries.
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "plx/content/plxPath.h"
#include "plx/plxFixture.h"

namespace
{
// Each test drives a path named Route in a scene of its own and checks it through C++ getters,
// through script methods with call(), and through a text log. Two script callbacks append to the
// global $log whenever an object reaches a node or finishes, and log() empties it on reading, so a
// second read shows just what came after the first. Nothing moves until run() steps the scene, so
// the usual order is nodes, attach, run, then log. A path must have a node before it accepts an
// object.
class PathTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene();
      // The name ties the path to the callbacks below, which are defined in the Route namespace.
      // Paths that a test makes under another name or none do not write to the log.
      path = make<plxPath>("Route", Sim::getRootGroup());
      scene->addToScene(path);
      // Script globals live outside the fixture object, so the log is emptied here before a test
      // can read it.
      Con::setVariable("$log", "");
      // The text goes through printf-style formatting, so %% is what leaves a single % for the
      // script variables. Reaching node 3 as an end of the route logs "PathAlpha3:1 ", and passing
      // node 1 logs "PathAlpha1:0 ".
      Con::evaluatef("function Route::onReachNode(%%this, %%o, %%node, %%end)"
                     "{ $log = $log @ %%o.getName() @ %%node @ \":\" @ %%end @ \" \"; }");
      Con::evaluatef("function Route::onPathFinished(%%this, %%o, %%node)"
                     "{ $log = $log @ %%o.getName() @ \" finished \" @ %%node @ \" \"; }");
   }

   /// Nodes at the corners of a square of side 20 from the origin.
   void square()
   {
      // Index -1 appends, so the corners become nodes 0 to 3 in this order. Each has rotation 0
      // and weight 10.
      for (plxVector at : {plxVector(0, 0), plxVector(20, 0), plxVector(20, 20), plxVector(0, 20)})
         path->addNode(at, 0, 10, -1);
   }

   // Script calls and log entries identify the object by this name. It may be null where a test
   // works with the pointer alone.
   plxSceneObject* follower(const char* name)
   {
      plxSceneObject* o = makeObject(scene, name);
      o->setSizeVector(plxVector(1, 1));
      return o;
   }

   // With the default step, an object of speed 100 covers 10 units a tick, so one side of the
   // square takes two ticks.
   void run(U32 steps, F32 dt = 0.1f)
   {
      for (U32 i = 0; i < steps; i++)
         scene->updateScene(dt);
   }

   static std::string log()
   {
      // The text is copied into a string before the variable is overwritten, since getVariable
      // returns a pointer to storage the path's script can change.
      std::string text = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return text;
   }

   plxSceneGraph* scene = nullptr;
   plxPath* path = nullptr;
};
}

TEST_F(PathTest, NodesMakeTheBoxAndMoveAndScaleWithIt)
{
   // addNode returns the number of nodes after the insertion, not the index of the new one.
   EXPECT_EQ(path->addNode(plxVector(4, 6), 0, 10, -1), 1);
   // A single node has no extent of its own, so the box falls back to 10 x 10 around it.
   EXPECT_VEC_NEAR(path->getSize(), 10, 10);
   EXPECT_VEC_NEAR(path->getPosition(), 4, 6);
   // Index 7 is past the end of a one-node path, so the node is appended, just as with -1.
   path->addNode(plxVector(10, 6), 0, 10, 7);
   path->addNode(plxVector(10, 16), 0, 10, -1);
   EXPECT_EQ(path->addNode(plxVector(-2, 0), 45, 3, 0), 4);
   // Inserted first.
   EXPECT_VEC_NEAR(path->getPathNode(0).position, -2, 0);
   EXPECT_VEC_NEAR(path->getPathNode(1).position, 4, 6);
   // A bad index reads node 0.
   EXPECT_VEC_NEAR(path->getPathNode(99).position, -2, 0);
   // The script getter falls back to node 0 in the same way and lists x, y, rotation and weight.
   EXPECT_EQ(call(path, {"getNode", "-1"}), "-2.000000 0.000000 45.000000 3.000000");
   // The nodes span x from -2 to 10 and y from 0 to 16, which gives 12 x 16 around (4, 8).
   EXPECT_VEC_NEAR(path->getSize(), 12, 16);
   EXPECT_VEC_NEAR(path->getPosition(), 4, 8);

   // The centre goes from (4, 8) to (14, 18), so each node shifts by (10, 10) and node 0 goes from
   // (-2, 0) to (8, 10).
   path->setPositionVector(plxVector(14, 18));
   EXPECT_VEC_NEAR(path->getPathNode(0).position, 8, 10);
   // Going from 12 x 16 to 6 x 32 halves x and doubles y about the centre (14, 18). Node 0 was
   // (-6, -8) from the centre, is now (-3, -16) from it, and so lands on (11, 2).
   path->setSizeVector(plxVector(6, 32));
   EXPECT_VEC_NEAR(path->getPathNode(0).position, 11, 2);
   EXPECT_VEC_NEAR(path->getPathNode(3).position, 17, 34);
   EXPECT_GT(path->getPathNode(0).bezierLength, 0.0f);

   // Index 9 does not exist, so nothing is removed and the count stays 4. Unlike the getters,
   // removal does not fall back to node 0.
   EXPECT_EQ(path->removeNode(9), 4);
   EXPECT_EQ(call(path, {"removeNode", "0"}), "3");

   // Nodes in a line have no height; resizing must not scale by a zero.
   plxPath* line = make<plxPath>(nullptr, Sim::getRootGroup());
   scene->addToScene(line);
   line->addNode(plxVector(0, 5), 0, 10, -1);
   line->addNode(plxVector(10, 5), 0, 10, -1);
   // The width doubles from 10 to 20 about x = 5, so node 1 goes from 10 to 15. The height is 0,
   // and a factor of 4 / 0 would be infinite, so y has to stay 5.
   line->setSizeVector(plxVector(20, 4));
   EXPECT_VEC_NEAR(line->getPathNode(1).position, 15, 5);
   EXPECT_TRUE(std::isfinite(line->getPathNode(0).catmullLength));
}

TEST_F(PathTest, TheBoxFollowsEveryChangeOfTheNodesBeforeANodeIsAdded)
{
   // Each change, then a node inside the square: the box must be that of the
   // nodes as they are now, not as they were when it was last measured.
   struct Step
   {
      const char* what;
      std::function<void()> change;
   };
   // The lambdas hold path by reference and run later, inside the loop. Each one starts from a
   // newly built square, so the order of the rows does not matter.
   const Step steps[] = {
      {"nothing", [] {}},
      {"the path moved", [&] { path->setPositionVector(plxVector(100, -40)); }},
      {"the path resized", [&] { path->setSizeVector(plxVector(6, 50)); }},
      {"a corner removed", [&] { path->removeNode(2); }},
      {"a corner dragged", [&] { path->setNode(0, plxVector(-30, 7), 0, 10); }},
      {"the nodes cleared", [&] { path->clear(); }},
   };
   for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      path->clear();
      square();
      step.change();
      // The new node goes half a unit from node 0 so that it falls within the present box and
      // cannot stretch it. A box left over from before the change would then show up as a wrong
      // size. A cleared path has no node 0 to read, hence the fixed point.
      const plxVector inside = path->getNodeCount() ? path->getPathNode(0).position : plxVector(3, 4);
      path->addNode(inside + plxVector(0.5f, 0.5f), 0, 10, 1);
      // The expected box is worked out from the node positions alone, independently of what the
      // path has stored.
      plxVector low = path->getPathNode(0).position, high = low;
      for (S32 i = 0; i < path->getNodeCount(); i++) {
         const plxVector& at = path->getPathNode(i).position;
         low.x = std::min(low.x, at.x), low.y = std::min(low.y, at.y);
         high.x = std::max(high.x, at.x), high.y = std::max(high.y, at.y);
      }
      // This is the cleared path, whose one node gets the fallback size. Removing a corner still
      // leaves four nodes once the new one is in.
      if (path->getNodeCount() == 1)
         EXPECT_VEC_NEAR(path->getSize(), 10, 10);
      else
         EXPECT_VEC_NEAR(path->getSize(), high.x - low.x, high.y - low.y);
      EXPECT_VEC_NEAR(path->getPosition(), (low.x + high.x) / 2, (low.y + high.y) / 2);
   }
}

TEST_F(PathTest, AttachingRefusesSelfOtherPathsAndAnEmptyPathAndClampsNodes)
{
   plxSceneObject* a = follower("PathAlpha");
   EXPECT_FALSE(path->attachObject(a, 10, 1, true, 0, 0, plxPath::WRAP, 0, false));
   EXPECT_TRUE(wasPrinted("plxPath::attachObject - The path has no nodes!"));
   square();
   EXPECT_FALSE(path->attachObject(path, 10, 1, true, 0, 0, plxPath::WRAP, 0, false));
   EXPECT_TRUE(wasPrinted("plxPath::attachObject - Can't attach to self!"));
   // Nodes out of range are not moved to the nearest valid one: a bad start becomes the first node
   // and a bad end the last. Start 7 therefore gives 0 and end -5 gives 3.
   ASSERT_TRUE(path->attachObject(a, 10, 1, true, 7, -5, plxPath::WRAP, 0, true));
   EXPECT_EQ(call(path, {"getStartNode", "PathAlpha"}), "0");
   EXPECT_EQ(call(path, {"getEndNode", "PathAlpha"}), "3");
   EXPECT_EQ(a->getAttachedPathId(), path->getId());

   plxPath* other = make<plxPath>(nullptr, Sim::getRootGroup());
   scene->addToScene(other);
   other->addNode(plxVector(), 0, 10, -1);
   // An object follows one path at a time, so this path refuses it although it has a node. The
   // same call succeeds at the end of the test, once the object has been detached.
   EXPECT_FALSE(other->attachObject(a, 10, 1, true, 0, 0, plxPath::WRAP, 0, false));

   // Setters with bad nodes change nothing; good ones restart the object.
   call(path, {"setStartNode", "PathAlpha", "9"});
   EXPECT_EQ(path->findPathedObject(a)->startNode, 0);
   // The restart takes effect at once: the object stands on node 2 without the scene being
   // stepped.
   call(path, {"setStartNode", "PathAlpha", "2"});
   EXPECT_VEC_NEAR(a->getPosition(), 20, 20);
   call(path, {"setMoveForward", "PathAlpha", "0"});
   EXPECT_EQ(call(path, {"getMoveForward", "PathAlpha"}), "0");
   // Mode names are accepted in any case and reported in capitals.
   call(path, {"setFollowMode", "PathAlpha", "restart"});
   EXPECT_EQ(call(path, {"getFollowMode", "PathAlpha"}), "RESTART");

   // Removing nodes pulls the object's nodes back in range; the last one
   // detaches everything.
   path->removeNode(3);
   // Nodes 0 and 1 remain, so the start node 2 is out of range and goes back to 0, not to the
   // nearest node 1.
   path->removeNode(2);
   EXPECT_EQ(path->findPathedObject(a)->startNode, 0);
   path->removeNode(0);
   path->removeNode(0);
   EXPECT_TRUE(wasPrinted("plxPath has no nodes. Detaching all objects."));
   EXPECT_EQ(path->getAttachedObjectCount(), 0);
   // Id 0 stands for no path, which is what makes the object free to join another one.
   EXPECT_EQ(a->getAttachedPathId(), 0u);
   EXPECT_TRUE(other->attachObject(a, 10, 1, true, 0, 0, plxPath::WRAP, 0, false));
}

TEST_F(PathTest, ReverseGoesBackAndForthAndReportsItsEnds)
{
   square();
   plxSceneObject* a = follower("PathAlpha");
   // The object starts at node 0 with node 3 as its end. The zero after the mode is the loop
   // count, meaning no limit.
   call(path, {"attachObject", "PathAlpha", "100", "1", "0", "3", "REVERSE", "0", "1"});
   // There and back is six sides, 120 units or 12 ticks, so 24 ticks leave ample room for the
   // entries compared below.
   run(24);
   const std::string seen = log();
   // Seven entries of 13 characters make 91; later ones are ignored. Node 0 is reported with 0 at
   // the start but with 1 on the return, when it is the end of the way back.
   EXPECT_EQ(seen.substr(0, 91), "PathAlpha0:0 PathAlpha1:0 PathAlpha2:0 PathAlpha3:1 PathAlpha2:0 PathAlpha1:0 PathAlpha0:1 ") << seen;
   (void)a;
}

TEST_F(PathTest, EveryObjectFinishesOnceEvenInTheSameTick)
{
   square();
   plxSceneObject* a = follower("PathAlpha");
   plxSceneObject* b = follower("PathBravo");
   plxSceneObject* c = follower("PathCharlie");
   // The first two objects share speed, nodes and loop count, so they finish in the same tick.
   // Handling the first must not make the pass skip the second. The third has no loop limit and
   // keeps the path busy afterwards.
   path->attachObject(a, 100, 1, true, 0, 1, plxPath::WRAP, 2, true);
   path->attachObject(b, 100, 1, true, 0, 1, plxPath::WRAP, 2, true);
   path->attachObject(c, 100, 1, true, 0, 3, plxPath::WRAP, 0, true);
   run(40);
   const std::string seen = log();
   EXPECT_NE(seen.find("PathAlpha finished 1 "), std::string::npos) << seen;
   EXPECT_NE(seen.find("PathBravo finished 1 "), std::string::npos) << seen;
   // The first and the last occurrence coincide exactly when the text appears once.
   EXPECT_EQ(seen.find("PathAlpha finished"), seen.rfind("PathAlpha finished")) << "once, though C keeps reaching nodes: " << seen;
   EXPECT_NEAR((a->getPosition() - plxVector(20, 0)).len(), 0.0f, 1.0f);
   EXPECT_VEC_NEAR(a->getPhysics().getLinearVelocity(), 0, 0);
}

TEST_F(PathTest, CurvesPlaceTheObjectAndSegmentsOfNoLengthAreCrossedAtOnce)
{
   square();
   path->setPathType(plxPath::CATMULL);
   plxSceneObject* a = follower("PathAlpha");
   // At speed 5 the four ticks cover about 2 units, well inside the first segment. On the straight
   // side y would stay 0, so a negative y shows that the curve is followed.
   path->attachObject(a, 5, 1, true, 0, 3, plxPath::WRAP, 0, true);
   run(1, 0.1f);
   run(3, 0.1f);
   // On the spline between node 0 and 1, which bows outwards.
   EXPECT_GT(a->getPosition().x, 0.5f);
   EXPECT_LT(a->getPosition().y, 0.0f);

   // All nodes in one place: every length is 0, and the object stays finite.
   plxPath* point = make<plxPath>("Point", Sim::getRootGroup());
   scene->addToScene(point);
   for (int i = 0; i < 3; i++)
      point->addNode(plxVector(3, 3), 0, 0, -1);
   point->setPathType(plxPath::CATMULL);
   EXPECT_EQ(point->getPathNode(1).catmullLength, 0.0f);
   plxSceneObject* b = follower("PathBravo");
   // Progress measured as distance over segment length would be 0 / 0 here, and the resulting NaN
   // would stay in the position and rotation from then on.
   point->attachObject(b, 5, 1, true, 0, 2, plxPath::WRAP, 0, true);
   run(5);
   EXPECT_TRUE(std::isfinite(b->getPosition().x) && std::isfinite(b->getPosition().y));
   EXPECT_TRUE(std::isfinite(b->getRotation()));
}

TEST_F(PathTest, ObjectsThatGoAwayOrAreDetachedInCallbacksLeaveThePassSound)
{
   square();
   plxSceneObject* a = follower("PathAlpha");
   plxSceneObject* b = follower("PathBravo");
   plxSceneObject* c = follower("PathCharlie");
   for (plxSceneObject* o : {a, b, c})
      path->attachObject(o, 100, 1, true, 0, 3, plxPath::WRAP, 0, true);
   // This deletion happens between ticks, and the path drops the object without waiting for the
   // next one.
   b->deleteObject();
   EXPECT_EQ(path->getAttachedObjectCount(), 2);
   // The first node reached detaches every object and deletes one of them.
   Con::evaluatef("function Route::onReachNode(%%this, %%o, %%node, %%end)"
                  "{ $log = $log @ %%o.getName(); %%this.detachObject(PathAlpha); %%this.detachObject(PathCharlie); PathAlpha.delete(); }");
   run(3);
   // One name means one callback: the third object was detached before its turn in the pass, so it
   // must not be reported.
   EXPECT_EQ(log(), "PathAlpha");
   EXPECT_EQ(path->getAttachedObjectCount(), 0);
   EXPECT_FALSE(Sim::findObject("PathAlpha"));
   EXPECT_EQ(c->getAttachedPathId(), 0u);
   // A path deleted lets its objects go.
   path->attachObject(c, 100, 1, true, 0, 3, plxPath::WRAP, 0, true);
   // The object outlives its path here. The member path points to a deleted object from now on and
   // must not be used again.
   path->deleteObject();
   EXPECT_EQ(c->getAttachedPathId(), 0u);
}

// Each object keeps its own record whatever comes and goes around it:
// detaching puts the last record in the freed place, objects that went away
// drop out in order, and a newcomer may live where a deleted one did.
TEST_F(PathTest, EveryObjectFindsItsOwnRecordAsOthersComeAndGo)
{
   square();
   std::vector<plxSceneObject*> objects;
   for (const char* name : {"PathA", "PathB", "PathC", "PathD", "PathE"}) {
      objects.push_back(follower(name));
      // The speeds 10, 20, 30, 40 and 50 serve as tags: reading one back shows whose record was
      // found.
      path->attachObject(objects.back(), F32(10 * objects.size()), 1, true, 0, 3, plxPath::WRAP, 0, true);
   }
   auto order = [&] {
      std::string names;
      for (S32 i = 0; i < path->getAttachedObjectCount(); i++)
         names += std::string(path->getAttachedObject(i)->getName()) + " ";
      return names;
   };
   // The last record, PathE, takes the place of PathB. Looking up PathE by its old position would
   // then fail.
   path->detachObject(objects[1]);
   EXPECT_EQ(order(), "PathA PathE PathC PathD ");
   // Deletion closes the gap and keeps the order, unlike detaching, so PathD moves up instead of
   // PathE being moved.
   objects[2]->deleteObject();
   EXPECT_EQ(order(), "PathA PathE PathD ");
   EXPECT_EQ(path->getSpeed(objects[0]), 10);
   EXPECT_EQ(path->getSpeed(objects[4]), 50);
   EXPECT_EQ(path->getSpeed(objects[3]), 40);
   EXPECT_EQ(path->getSpeed(objects[1]), 0) << "detached";
   path->setSpeed(objects[4], 55);
   path->setLoops(objects[3], 7);
   EXPECT_EQ(path->getSpeed(objects[4]), 55);
   EXPECT_EQ(call(path, {"getLoops", "PathD"}), "7");
   EXPECT_EQ(call(path, {"getLoops", "PathA"}), "0");

   // Deleted and made again, attached, deleted unseen by the path.
   for (int i = 0; i < 4; i++) {
      // The allocator may hand out the address of the object just deleted. A lookup by address
      // alone could then return the old record, which the changing speeds 5 to 8 would reveal.
      plxSceneObject* passing = follower(nullptr);
      path->attachObject(passing, 5.0f + i, 1, true, 0, 3, plxPath::WRAP, 0, true);
      EXPECT_EQ(path->getSpeed(passing), 5.0f + i);
      passing->deleteObject();
   }
   plxSceneObject* late = follower("PathLate");
   path->attachObject(late, 70, 1, true, 1, 3, plxPath::WRAP, 0, true);
   EXPECT_EQ(path->getSpeed(late), 70);
   EXPECT_EQ(path->findPathedObject(late)->startNode, 1);
   run(1);
   EXPECT_EQ(order(), "PathA PathE PathD PathLate ");
   for (plxSceneObject* o : {objects[0], objects[3], objects[4], late})
      EXPECT_EQ(path->findPathedObject(o)->object.getObject(), o);
}

TEST_F(PathTest, LevelEntriesAttachByMountIdInBothForms)
{
   plxSceneObject* a = follower("PathAlpha");
   plxSceneObject* b = follower("PathBravo");
   set(a, "mountID", "7");
   set(b, "mountID", "8");
   set(path, "nodeCount", "3");
   // An entry holds x, y, rotation and weight. The field name goes through the string table
   // because fields are identified by their interned pointer.
   path->setDataField(StringTable->insert("node"), "0", "0 0 0 10");
   path->setDataField(StringTable->insert("node"), "1", "30 0 90 4");
   path->setDataField(StringTable->insert("node"), "2", "30 30 0 10");
   set(path, "objectCount", "3");
   // The words are mount id, start node, end node, speed, direction, orient, rotation offset,
   // loops and mode. The next entry has eight words instead of nine because the offset is absent,
   // so its 2 is the loop count.
   path->setDataField(StringTable->insert("object"), "0", "7 1 2 12.5 -1 1 45 3 REVERSE");
   path->setDataField(StringTable->insert("object"), "1", "8 2 0 4 1 0 2 restart");
   path->setDataField(StringTable->insert("object"), "2", "99 0 1 4 1 0 2 WRAP");
   // Until this call the entries are just stored fields. The nodes and attachments are made here,
   // when the objects carrying the mount ids exist.
   path->resolveMountLinks();
   EXPECT_EQ(path->getNodeCount(), 3);
   EXPECT_EQ(path->getPathNode(1).weight, 4.0f);
   ASSERT_EQ(path->getAttachedObjectCount(), 2) << "an entry naming no object is skipped";
   const plxPath::PathedObject* ra = path->findPathedObject(a);
   ASSERT_TRUE(ra);
   EXPECT_EQ(ra->rotationOffset, 45.0f);
   EXPECT_EQ(ra->loops, 3);
   EXPECT_EQ(ra->direction, -1);
   // Sent to its start.
   EXPECT_VEC_NEAR(a->getPosition(), 30, 0);
   const plxPath::PathedObject* rb = path->findPathedObject(b);
   ASSERT_TRUE(rb);
   EXPECT_EQ(rb->rotationOffset, 0.0f) << "the older form has no offset";
   EXPECT_EQ(rb->followMode, plxPath::RESTART);
   EXPECT_FALSE(rb->orient);
   // The entries are used up by the call, so reading the counts back gives empty strings.
   EXPECT_EQ(get(path, "nodeCount") + get(path, "objectCount"), "");

   // A count far beyond the entries stops at the first one missing.
   plxPath* other = make<plxPath>(nullptr, Sim::getRootGroup());
   scene->addToScene(other);
   set(other, "nodeCount", "2000000000");
   other->setDataField(StringTable->insert("node"), "0", "1 1 0 10");
   other->resolveMountLinks();
   EXPECT_EQ(other->getNodeCount(), 1);
}

TEST_F(PathTest, ObjectsWaitAtTheirStartWhileTheSceneIsEdited)
{
   square();
   plxSceneObject* a = follower("PathAlpha");
   path->attachObject(a, 100, 1, true, 1, 3, plxPath::WRAP, 0, true);
   // A non-zero edit count holds the object back. Five ticks at speed 100 would otherwise carry it
   // 50 units along the path.
   scene->setEditCount(1);
   run(5);
   scene->setEditCount(0);
   EXPECT_VEC_NEAR(a->getPosition(), 20, 0);
   // Not even the start node is reported while the object waits.
   EXPECT_EQ(log(), "");
}
