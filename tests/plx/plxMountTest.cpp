/*
 * Checks how scene objects hang on one another: link points with counted references, rigid and
 * soft mounts, refused mounts, and links resolved from dynamic IDs. The tests build small trees of
 * objects, mount them, then read back positions, scene order and parents. A mount call returns the
 * ID of the link point it used, or -1 when it is refused. Tests about motion either step the whole
 * scene or call the object's own mount update, with a step of 0.1.
 */
#include "plx/plxFixture.h"

TEST_F(PlxTest, LinkPointsShareOffsetsAndReuseIds)
{
   plxSceneObject* o = makeObject();
   set(o, "Size", "10 4");
   set(o, "Position", "100 50");
   EXPECT_EQ(o->addMountNode(plxVector(0.5f, 0)), 1);
   // Offsets count in half sizes from the centre: 100 + 0.5 * (10 / 2) = 102.5. Flipping in x
   // mirrors that to 100 - 2.5 = 97.5.
   EXPECT_VEC_NEAR(o->getMountNodeWorldPointVector(1), 102.5f, 50);
   o->setFlip(true, false);
   o->calculateMountNodes();
   EXPECT_VEC_NEAR(o->getMountNodeWorldPointVector(1), 97.5f, 50);
   o->removeAllMountNodes();

   EXPECT_EQ(o->addMountNode(plxVector(0, 0)), 1);
   EXPECT_EQ(o->addMountNode(plxVector(1, 1)), 2);
   // A difference of 0.00001 still counts as the same spot, so no third link point is made and ID
   // 1 now holds two references. That is why it outlives the first removal below and goes with the
   // second.
   EXPECT_EQ(o->addMountNode(plxVector(0, 0.00001f)), 1);
   o->removeMountNode(1);
   EXPECT_NE(o->findMountNode(1), nullptr);
   o->removeMountNode(1);
   EXPECT_EQ(o->findMountNode(1), nullptr);
   // ID 1 is free again, so it is handed out before 3, although 2 is still in use.
   EXPECT_EQ(o->addMountNode(plxVector(-1, 0)), 1);
   o->removeMountNode(7);
   EXPECT_TRUE(wasPrinted("plxSceneObject::removeMountNode() - Couldn't find mount-ID (7)"));
   // An unknown ID is refused by the setter, while the world point getter answers with zeros.
   EXPECT_FALSE(o->setMountNodeOffset(7, plxVector()));
   EXPECT_EQ(std::string(o->getMountNodeWorldPoint(7)), "0.000000 0.000000");
}

TEST_F(PlxTest, MountedChildrenFollowAndStandBehindTheirParents)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* child = makeObject(scene);
   plxSceneObject* grandChild = makeObject(scene);
   plxSceneObject* parent = makeObject(scene);
   set(parent, "Position", "10 0");
   // Mounted from the bottom up, so the second mount has to move an object that already carries a
   // child. The objects were made in the order child, grandChild, parent, which must end up
   // reversed in part.
   ASSERT_EQ(grandChild->mount(child, plxVector(), 0, true, true, true, true), 1);
   ASSERT_EQ(child->mount(parent, plxVector(1, 0), 0, true, true, true, true), 1);
   // The child moved behind its parent, and its own child came with it.
   EXPECT_EQ(scene->getSceneObjectAt(0), parent);
   EXPECT_EQ(scene->getSceneObjectAt(1), child);
   EXPECT_EQ(scene->getSceneObjectAt(2), grandChild);
   // The parent's half width is 5 here, so offset 1 gives 10 + 1 * 5 = 15. With force 0 the child
   // is there at once, without a step.
   EXPECT_VEC_NEAR(child->getPosition(), 15, 0);

   // A rigid child is placed on its link point every step and turns with its parent.
   set(child, "Rotation", "30");
   // The angle between child and parent is taken when mounting, so the child mounts again after
   // turning to 30. The parent's 45 then gives 30 + 45 = 75.
   child->dismount();
   ASSERT_NE(child->mount(parent, plxVector(1, 0), 0, true, true, true, true), -1);
   set(parent, "LinearVelocity", "10 0");
   set(parent, "Rotation", "45");
   scene->updateScene(0.1f);
   scene->updateScene(0.1f);
   // One step's travel over the two calls: 10 + 10 * 0.1 = 11.
   EXPECT_NEAR(parent->getPosition().x, 11, 1e-4);
   EXPECT_VEC_NEAR(child->getPosition(), parent->getMountNodeWorldPointVector(1).x, parent->getMountNodeWorldPointVector(1).y);
   EXPECT_NEAR(child->getRotation(), 75, 1e-3);
   EXPECT_VEC_NEAR(grandChild->getPosition(), child->getPosition().x, child->getPosition().y);

   // Inherited attributes come from the parent.
   set(parent, "Visible", "0");
   // A single step has to carry the parent's state down both levels.
   scene->updateScene(0.1f);
   EXPECT_FALSE(child->getVisible());
   EXPECT_FALSE(grandChild->getVisible());
}

TEST_F(PlxTest, SoftMountsCoverTheirForceTimesTheStep)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* child = makeObject(scene);
   set(child, "Position", "-10 0");
   ASSERT_NE(child->mount(parent, plxVector(), 2, false, false, true, false), -1);
   child->updateMount(0.1f);
   // The share of the gap covered is force times step, 2 * 0.1 = 0.2, so the child goes from -10
   // to -10 + 0.2 * 10 = -8.
   EXPECT_VEC_NEAR(child->getPosition(), -8, 0);
   // Now force times step is 20 * 0.1 = 2. The share stops at the whole gap, otherwise the child
   // would shoot past its link point to 8.
   child->setMountForce(20);
   child->updateMount(0.1f);
   EXPECT_VEC_NEAR(child->getPosition(), 0, 0);

   // A rigid mount clears the forces a soft one would feel.
   scene->setConstantForceVector(plxVector(0, 100), false);
   // Force 0 makes the mount rigid. Only the pending force is dropped; the velocity set here
   // stays.
   child->setMountForce(0);
   child->getPhysics().setLinearVelocity(plxVector(1, 0));
   child->preIntegrate(0, 0.1f, nullptr);
   EXPECT_VEC_NEAR(child->getPhysics().getLinearVelocity(), 1, 0);
   child->setMountForce(5);
   child->preIntegrate(0, 0.1f, nullptr);
   // The soft mount lets the scene's force through: 100 * 0.1 = 10 is added in y.
   EXPECT_VEC_NEAR(child->getPhysics().getLinearVelocity(), 1, 10);
}

TEST_F(PlxTest, RefusedMountsChangeNothing)
{
   plxSceneGraph* scene = makeScene();
   plxSceneGraph* elsewhere = makeScene();
   plxSceneObject* a = makeObject(scene);
   plxSceneObject* b = makeObject(scene);
   plxSceneObject* c = makeObject(scene);
   plxSceneObject* far = makeObject(elsewhere);
   plxSceneObject* loose = makeObject();

   ASSERT_NE(b->mount(c, plxVector(), 0, true, true, true, true), -1);
   ASSERT_NE(a->mount(b, plxVector(), 0, true, true, true, true), -1);
   // A loop is refused, and the object keeps the mount it had.
   EXPECT_EQ(b->mount(a, plxVector(), 0, true, true, true, true), -1);
   EXPECT_TRUE(wasPrinted(std::string("plxSceneObject::mount() - Cannot mount to object that's mounted to me! ('") +
                          b->getIdString() + "')"));
   EXPECT_EQ(b->getMountParent(), c);
   // A refused mount must not leave a new link point behind on the intended parent.
   EXPECT_EQ(a->getMountNodes().size(), 0u);

   // Itself, another scene, no scene, no object and an unknown link point are each refused, and
   // none of them may take the object off b.
   EXPECT_EQ(a->mount(a, plxVector(), 0, true, true, true, true), -1);
   EXPECT_EQ(a->mount(far, plxVector(), 0, true, true, true, true), -1);
   EXPECT_EQ(loose->mount(a, plxVector(), 0, true, true, true, true), -1);
   EXPECT_EQ(a->mount(nullptr, plxVector(), 0, true, true, true, true), -1);
   EXPECT_EQ(a->mountToNode(b, 99, 0, true, true, true, true), -1);
   EXPECT_EQ(far->getMountNodes().size(), 0u);
   EXPECT_TRUE(wasPrinted("plxSceneObject::mount() - '99' is not in a valid mount node!"));
   EXPECT_TRUE(wasPrinted(std::string("plxSceneObject::mount() - Object '") + far->getIdString() +
                          "' is not in the same SceneGraph!"));
   EXPECT_EQ(a->getMountParent(), b);

   // Mounting twice on the same spot, then dismounting once, leaves the
   // link point with only its own reference.
   ASSERT_NE(a->mount(b, plxVector(), 0, true, true, true, true), -1);
   EXPECT_TRUE(a->dismount());
   ASSERT_NE(b->findMountNode(1), nullptr);
   // A count above 1 would mean that the second mount left a reference nobody gives back.
   EXPECT_EQ(b->findMountNode(1)->refCount, 1);
   EXPECT_EQ(b->getMountedChildCount(a), 0);
   EXPECT_FALSE(a->dismount());
}

TEST_F(PlxTest, AMountIsRefusedExactlyWhenItWouldCloseALoop)
{
   // The tree root <- a <- (a1, a2 <- a21), root <- b <- b1, plus a loose
   // object that was mounted on a2 once and let go (it still stands in a's
   // part of the scene list).
   enum { root, a, a1, a2, a21, b, b1, loose, count };
   struct Case
   {
      // Refusal is expected exactly when the parent stands below the child. For {a, a21} the way
      // up from a21 is a2, then a, so it closes a loop; for {a1, a21} it is a2, a, root and never
      // meets a1.
      int child, parent;
      bool refused;
   } cases[] = {
      {root, a21, true}, {a, a21, true},   {a, a2, true},      {a2, a21, true},  {root, b1, true},
      {a21, root, false}, {a, b1, false},  {b1, a2, false},    {a2, a, false},   {a, loose, false},
      {loose, a21, false}, {b, a1, false}, {a1, a21, false},
   };
   for (const Case& c : cases) {
      plxSceneGraph* scene = makeScene();
      plxSceneObject* o[count];
      for (plxSceneObject*& object : o)
         object = makeObject(scene);
      // The links go from the root outwards, and loose comes last so that it lands within a's part
      // of the list. The case {a, loose} then fails if scene order alone is taken as proof of a
      // mount.
      const int links[][2] = {{a, root}, {a1, a}, {a2, a}, {a21, a2}, {b, root}, {b1, b}, {loose, a2}};
      for (const auto& link : links)
         ASSERT_NE(o[link[0]]->mount(o[link[1]], plxVector(), 0, true, true, true, true), -1);
      o[loose]->dismount();
      // Null for root, which has no parent, so a refused root must still have none.
      plxSceneObject* before = o[c.child]->getMountParent();
      const S32 id = o[c.child]->mount(o[c.parent], plxVector(), 0, true, true, true, true);
      EXPECT_EQ(id == -1, c.refused) << c.child << " on " << c.parent;
      EXPECT_EQ(o[c.child]->getMountParent(), c.refused ? before : o[c.parent]) << c.child << " on " << c.parent;
      scene->deleteObject();
   }
}

TEST_F(PlxTest, RemovedLinkPointsLetTheirChildrenGo)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* child = makeObject(scene);
   plxSceneObject* other = makeObject(scene);
   const S32 id = parent->addMountNode(plxVector(1, 1));
   // The link point has one reference from addMountNode() and gets a second from this mount, so
   // two removals are needed below.
   ASSERT_EQ(child->mountToNode(parent, id, 0, true, true, true, true), id);
   ASSERT_NE(other->mount(parent, plxVector(-1, -1), 0, true, true, true, true), -1);

   // Dropping references until the link point goes takes its child off.
   parent->removeMountNode(id);
   parent->removeMountNode(id);
   EXPECT_FALSE(child->getIsMounted());
   EXPECT_TRUE(other->getIsMounted());
   set(parent, "LinkPoints", "0 0");
   // Setting the field replaces the whole list, so the link point at (-1, -1) goes and takes its
   // child off as well.
   EXPECT_FALSE(other->getIsMounted());
   scene->updateScene(0.1f);
   scene->updateScene(0.1f);
   EXPECT_EQ(parent->getMountedChildCount(other), 0);
}

TEST_F(PlxTest, MountLinksResolveByTheirDynamicIds)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* first = makeObject(scene);
   plxSceneObject* second = makeObject(scene);
   plxSceneObject* child = makeObject(scene);
   set(first, "mountID", "5");
   set(second, "mountID", "5");
   set(child, "mountToID", "5");
   child->resolveMountLinks();
   // Both objects carry mount ID 5; the one made later is chosen.
   EXPECT_EQ(child->getMountParent(), second);
}
