// The mount tool: where a carried object snaps, what a click records
// (mount, path attachment or move) with undo and redo, the mirrored offset
// on a flipped parent, dismounting and detaching by script, and the scene's
// debug mode while the tool is active.
#include "editors/levelBuilder/tools/levelBuilderMountTool.h"
#include <vector>

#include "levelBuilderToolFixture.h"
#include "platform/event.h"
#include "plx/content/plxPath.h"

// Drives one tool through press, move and script calls on a small scene, then checks the object,
// the undo history and the script callback together. SetUp adds the tool and a crate well clear of
// the origin, where most tests put a parent or path. A test usually runs editObject, moveTo, then
// click; the click ends carrying and adds one named undo step, which undoStep and redoStep then
// replay. The order matters, because the click commits the place that the last move snapped to.
class MountToolTest : public LevelBuilderToolTest
{
protected:
   void SetUp() override
   {
      LevelBuilderToolTest::SetUp();
      // Each finished edit appends the object's name and a space, so the string shows both how
      // many edits ended and on which object: two on the crate read "Crate Crate ".
      Con::evaluate("function LevelBuilderMountTool::onFinishEdit(%this, %o) { $finished = $finished @ %o.getName() @ \" \"; }");
      Con::setVariable("$finished", "");
      tool = addTool<LevelBuilderMountTool>("Mounter");
      crate = box("Crate", -20, 0, 4, 4);
   }
   std::string finished() { return Con::getVariable("$finished"); }
   LevelBuilderMountTool* tool = nullptr;
   plxSceneObject* crate = nullptr;
};

TEST_F(MountToolTest, CandidatesSnapWithinReachUnlessShiftIsHeld)
{
   plxSceneObject* base = box("Base", 0, 0, 20, 10);
   base->addMountNode(plxVector(0.5f, 0));   // world (5, 0)
   plxPath* path = make<plxPath>("Track", Sim::getRootGroup());
   scene->addToScene(path);
   path->addNode(plxVector(-8, 3), 0, 0, -1);
   struct Case
   {
      const char* what;
      std::vector<plxSceneObject*> picks;
      plxVector pointer;
      bool free;
      // The pointer (6, 1) is about 1.4 units from the link point at (5, 0) and snaps to it. From
      // (1, -1) that point is about 4.1 away, too far, while the centre is about 1.4 away and
      // wins. From (-4, 4) the centre is about 5.7 away, so the pointer's own place comes back.
      plxVector expected;
   } cases[] = {
      {"near a link point", {base}, plxVector(6, 1), false, plxVector(5, 0)},
      {"shift follows the pointer", {base}, plxVector(6, 1), true, plxVector(6, 1)},
      {"the object's position while no link point is near", {base}, plxVector(1, -1), false, plxVector(0, 0)},
      {"nothing within reach", {base}, plxVector(-4, 4), false, plxVector(-4, 4)},
      {"a path node", {path}, plxVector(-7, 2), false, plxVector(-8, 3)},
      {"nothing under the pointer", {}, plxVector(6, 1), false, plxVector(6, 1)},
      {"the carried object is no candidate", {crate}, plxVector(-19, 0), false, plxVector(-19, 0)},
   };
   for (const Case& c : cases) {
      // The table uses std::vector for its brace lists; snapTarget takes the engine's Vector,
      // hence the copy.
      Vector<plxSceneObject*> picks;
      for (plxSceneObject* o : c.picks)
         picks.push_back(o);
      const plxVector got = LevelBuilderMountTool::snapTarget(c.pointer, picks, crate, c.free);
      EXPECT_NEAR(got.x, c.expected.x, 1e-4) << c.what;
      EXPECT_NEAR(got.y, c.expected.y, 1e-4) << c.what;
   }
}

TEST_F(MountToolTest, ClickOverAnObjectMountsItAndUndoPutsItBack)
{
   plxSceneObject* base = box("Base", 0, 0, 20, 10);
   base->addMountNode(plxVector(0.5f, 0));
   base->updateSpatialConfig(true);
   // A value other than 1 and 0.5 tells restoring the old alpha apart from resetting it to opaque
   // or leaving the carried one.
   crate->setBlendAlphaValue(0.8f);
   tool->editObject(crate);
   EXPECT_FLOAT_EQ(crate->getBlendColour().alpha, 0.5f);
   moveTo(at(6, 1));
   EXPECT_VEC_NEAR(crate->getPosition(), 5.0f, 0.0f);
   moveTo(at(6, 1), SI_LSHIFT);
   EXPECT_NEAR(crate->getPosition().x, 6.0f, PixelUnits);
   EXPECT_NEAR(crate->getPosition().y, 1.0f, PixelUnits);
   // The Shift move left the crate unsnapped, so a plain move must snap it again before the click.
   moveTo(at(6, 1));
   click(at(6, 1));
   EXPECT_EQ(crate->getMountParent(), base);
   EXPECT_VEC_NEAR(crate->getMountOffset(), 0.5f, 0.0f);
   EXPECT_EQ(tool->getCarriedObject(), nullptr);
   EXPECT_FLOAT_EQ(crate->getBlendColour().alpha, 0.8f);
   EXPECT_EQ(finished(), "Crate ");
   EXPECT_EQ(nextUndo(), "Mount Object");

   edit->undoStep();
   EXPECT_FALSE(crate->getIsMounted());
   // Undo returns to where the crate stood before editObject, not to a place it was carried
   // through.
   EXPECT_VEC_NEAR(crate->getPosition(), -20.0f, 0.0f);
   edit->redoStep();
   EXPECT_EQ(crate->getMountParent(), base);
   EXPECT_VEC_NEAR(crate->getPosition(), 5.0f, 0.0f);

   // Dismounting by script lands ten units right and below, and can be undone.
   LevelBuilderMountTool::dismountObject(edit, crate);
   EXPECT_FALSE(crate->getIsMounted());
   EXPECT_VEC_NEAR(crate->getPosition(), 15.0f, 10.0f);
   EXPECT_EQ(nextUndo(), "Dismount Object");
   edit->undoStep();
   EXPECT_EQ(crate->getMountParent(), base);
}

TEST_F(MountToolTest, AMountOntoAFlippedParentMirrorsTheOffsetAndRedoLandsInTheSamePlace)
{
   plxSceneObject* base = box("Base", 0, 0, 20, 10);
   base->setFlipX(true);
   base->updateSpatialConfig(true);
   tool->editObject(crate);
   moveTo(at(4, 1));
   // Read before the click, while the crate is still unmounted. Ten is half the base's width, so x
   // 4 would give 0.4 and an expected mount offset of -0.4.
   const F32 localX = crate->getPosition().x / 10.0f;
   click(at(4, 1));
   ASSERT_EQ(crate->getMountParent(), base);
   EXPECT_NEAR(crate->getMountOffset().x, -localX, 1e-4);
   const plxVector mounted = crate->getPosition();
   edit->undoStep();
   edit->redoStep();
   // Mirroring the recorded offset a second time on redo would turn the sign back and put the
   // crate on the other side of the base.
   EXPECT_NEAR(crate->getMountOffset().x, -localX, 1e-4) << "the recorded offset is the one used";
   EXPECT_VEC_NEAR(crate->getPosition(), mounted.x, mounted.y);
}

TEST_F(MountToolTest, ClickOverNothingRecordsAMoveAndRightClickJustDrops)
{
   tool->editObject(crate);
   click(at(-20, 0) + Point2I(0, 40));
   EXPECT_EQ(nextUndo(), "Move Object") << "recorded even when the object did not move";
   EXPECT_EQ(history()->getUndoCount(), 1u);

   tool->editObject(crate);
   moveTo(at(30, 20));
   window->onRightMouseDown(event(at(30, 20)));
   EXPECT_EQ(tool->getCarriedObject(), nullptr);
   // A right click leaves the crate where it was carried and adds no undo step, yet still reports
   // the edit as finished.
   EXPECT_NEAR(crate->getPosition().x, 30.0f, PixelUnits);
   EXPECT_NEAR(crate->getPosition().y, 20.0f, PixelUnits);
   EXPECT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(finished(), "Crate Crate ");

   // Clicks without a carried object are not the tool's.
   click(at(30, 20));
   EXPECT_EQ(history()->getUndoCount(), 1u);
}

TEST_F(MountToolTest, ANodeOfAPathAttachesAndDismountingDetaches)
{
   plxPath* path = make<plxPath>("Track", Sim::getRootGroup());
   scene->addToScene(path);
   path->addNode(plxVector(10, 0), 0, 0, -1);
   path->addNode(plxVector(20, 4), 0, 0, -1);
   path->updateSpatialConfig(true);
   tool->editObject(crate);
   moveTo(at(11, 1));
   EXPECT_VEC_NEAR(crate->getPosition(), 10.0f, 0.0f);
   click(at(11, 1));
   ASSERT_EQ(crate->getAttachedPathId(), path->getId());
   const plxPath::PathedObject* record = path->findPathedObject(crate);
   ASSERT_TRUE(record);
   // The pointer (11, 1) is near the node at (10, 0), the first one added, so the attachment
   // starts at index 0.
   EXPECT_EQ(record->startNode, 0);
   EXPECT_EQ(record->loops, -1);
   EXPECT_EQ(nextUndo(), "Attach to Path");
   edit->undoStep();
   EXPECT_EQ(crate->getAttachedPathId(), 0u);
   EXPECT_VEC_NEAR(crate->getPosition(), -20.0f, 0.0f);
   edit->redoStep();
   EXPECT_EQ(crate->getAttachedPathId(), path->getId());

   LevelBuilderMountTool::dismountObject(edit, crate);
   EXPECT_EQ(crate->getAttachedPathId(), 0u);
   // The crate sat on the node at (10, 0), and the same ten-unit shift as for a dismount gives
   // (20, 10).
   EXPECT_VEC_NEAR(crate->getPosition(), 20.0f, 10.0f);
   EXPECT_EQ(nextUndo(), "Detach From Path");
   edit->undoStep();
   EXPECT_EQ(crate->getAttachedPathId(), path->getId());

   // An object on nothing is left alone.
   plxSceneObject* loose = box("Loose", 0, 20, 2, 2);
   const U32 steps = history()->getUndoCount();
   LevelBuilderMountTool::dismountObject(edit, loose);
   EXPECT_EQ(history()->getUndoCount(), steps);
   EXPECT_VEC_NEAR(loose->getPosition(), 0.0f, 20.0f);
}

TEST_F(MountToolTest, TheSceneShowsItsDebugModeWhileTheToolIsActive)
{
   EXPECT_EQ(scene->getDebugMask() & 4u, 4u);
   tool->editObject(crate);
   // The crate is still carried here, so removal itself has to end the edit. The tool is read
   // again below and must outlive its removal.
   edit->removeTool(tool);
   EXPECT_EQ(scene->getDebugMask() & 4u, 0u);
   EXPECT_EQ(tool->getCarriedObject(), nullptr) << "deactivation ends carrying";
   EXPECT_EQ(finished(), "Crate ");
}
