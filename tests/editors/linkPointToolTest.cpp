// The link point tool on a 20 x 10 object at the origin (window rectangle
// 160, 130 to 240, 170): adding, dragging and removing link points with
// their history steps, dismounting a child by right click, and the framing
// of the edited object.
#include "editors/levelBuilder/tools/levelBuilderLinkPointTool.h"
#include "levelBuilderToolFixture.h"

// Exercises the link point tool with mouse events sent through the window, then checks the ship's
// mount nodes, the camera and the undo history. Link point offsets are fractions of the object's
// half size, so on the 20 x 10 ship world (5, 0) is local (0.5, 0). Starting an edit sets the
// camera moving to frame the object, so a test that clicks afterwards must put the camera back
// first, or its window points would no longer match the fixture's view.
class LinkPointToolTest : public LevelBuilderToolTest
{
protected:
   void SetUp() override
   {
      LevelBuilderToolTest::SetUp();
      tool = addTool<LevelBuilderLinkPointTool>("Links");
      ship = box("Ship", 0, 0, 20, 10);
   }
   // Starts the edit and at once cancels the framing move, which keeps four pixels to a world unit
   // for the clicks that follow.
   void editing(plxSceneObject* object)
   {
      tool->editObject(object);
      resetCamera();
   }
   LevelBuilderLinkPointTool* tool = nullptr;
   plxSceneObject* ship = nullptr;
};

TEST_F(LinkPointToolTest, EditingFramesTheObjectUnrotatedAndRestoresItAfter)
{
   EXPECT_STREQ(tool->getToolName(), "Mount Tool");
   ship->setRotation(30);
   ship->updateSpatialConfig(true);
   // An unusual view, 40 units wide, so that its return after the edit can be recognised.
   window->setCurrentCameraPosition(5, 5, 40, 30);
   tool->editObject(ship);
   EXPECT_FLOAT_EQ(ship->getRotation(), 0.0f);
   EXPECT_TRUE(window->getIsCameraMoving());
   // The camera is still on its way, so the target is read and not the current view.
   const RectF target = window->getTargetCamera().area;
   EXPECT_NEAR(target.point.x + target.extent.x / 2, 0.0f, 1e-4);
   // Lower bounds: 20 + 2 = 22 wide and 10 + 2 = 12 high.
   EXPECT_GE(target.extent.x, 22.0f) << "the area grown by one unit on every side";
   EXPECT_GE(target.extent.y, 12.0f);
   tool->finishEdit();
   EXPECT_FLOAT_EQ(ship->getRotation(), 30.0f);
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   EXPECT_NEAR(window->getTargetCamera().area.extent.x, 40.0f, 1e-3) << "back to the saved area";
}

TEST_F(LinkPointToolTest, ClickAddsDragMovesAndOneStepKeepsTheFinalOffset)
{
   editing(ship);
   down(at(5, 0));
   ASSERT_EQ(ship->getMountNodes().size(), 1u);
   EXPECT_LOCAL_NEAR(ship->getMountNodes()[0].localOffset, 0.5f, 0.0f);
   // The press has just added the point, and the same drag carries it on. World (-5, 2.5) over
   // half sizes 10 and 5 gives local (-0.5, 0.5).
   drag(at(-5, 2.5f));
   up(at(-5, 2.5f));
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(nextUndo(), "Add Link Point");
   const S32 id = ship->getMountNodes()[0].id;

   edit->undoStep();
   EXPECT_EQ(ship->getMountNodes().size(), 0u);
   edit->redoStep();
   ASSERT_EQ(ship->getMountNodes().size(), 1u);
   // Redo brings the point back under its old id, which is what mountToNode takes to name a link
   // point.
   EXPECT_EQ(ship->getMountNodes()[0].id, id);
   EXPECT_LOCAL_NEAR(ship->getMountNodes()[0].localOffset, -0.5f, 0.5f);

   // Pressing a handle and letting go records nothing; dragging it records a move.
   click(at(-5, 2.5f));
   EXPECT_EQ(history()->getUndoCount(), 1u);
   down(at(-5, 2.5f));
   drag(at(9.9f, -4.9f));
   up(at(9.9f, -4.9f));
   EXPECT_EQ(nextUndo(), "Move Link Point");
   EXPECT_LOCAL_NEAR(ship->getMountNodes()[0].localOffset, 1.0f, -1.0f);
   // A drag leaving the object leaves the link point where it was.
   down(at(9.9f, -4.9f));
   drag(at(30, 0));
   up(at(30, 0));
   // The two steps are the add and the first move. The drag to x 30, past the ship's edge at 10,
   // adds none, so the undo below takes back the first move.
   EXPECT_EQ(history()->getUndoCount(), 2u);
   edit->undoStep();
   EXPECT_LOCAL_NEAR(ship->getMountNodes()[0].localOffset, -0.5f, 0.5f);
}

TEST_F(LinkPointToolTest, RightClickRemovesALinkPointOrDismountsAChildUnderThePointer)
{
   // Added directly on the object, so the history starts empty.
   const S32 id = ship->addMountNode(plxVector(0.5f, 0));
   editing(ship);
   rightClick(at(5, 0));
   EXPECT_EQ(ship->getMountNodes().size(), 0u);
   EXPECT_EQ(nextUndo(), "Remove Link Point");
   edit->undoStep();
   ASSERT_EQ(ship->getMountNodes().size(), 1u);
   EXPECT_EQ(ship->getMountNodes()[0].id, id);

   plxSceneObject* pod = box("Pod", 0, 0, 2, 2);
   ASSERT_NE(pod->mountToNode(ship, id, 0, true, true, false, false), -1);
   pod->updateSpatialConfig(true);
   EXPECT_VEC_NEAR(pod->getPosition(), 5.0f, 0.0f);
   // The pod's centre and the link point are both at (5, 0). The child is taken first, and the
   // link point is left in place.
   rightClick(at(5, 0));
   EXPECT_FALSE(pod->getIsMounted());
   EXPECT_EQ(ship->getMountNodes().size(), 1u) << "the link point stays";
   // The dismounted pod lands ten units away on both axes, and undo and redo must restore each
   // position exactly.
   EXPECT_VEC_NEAR(pod->getPosition(), 15.0f, 10.0f);
   EXPECT_EQ(nextUndo(), "Dismount Object");
   edit->undoStep();
   EXPECT_EQ(pod->getMountParent(), ship);
   EXPECT_VEC_NEAR(pod->getPosition(), 5.0f, 0.0f);
   edit->redoStep();
   EXPECT_FALSE(pod->getIsMounted());
   EXPECT_VEC_NEAR(pod->getPosition(), 15.0f, 10.0f);

   // Deleting the child takes its step out of the history.
   ASSERT_EQ(history()->getUndoCount(), 1u);
   // The dismount is the one step left: recording it dropped the undone removal from the redo
   // side.
   pod->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
}

TEST_F(LinkPointToolTest, DoubleClicksAcquireAnObjectAndEndTheEditOutsideIt)
{
   click(at(30, 30));
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   click(at(0, 0));
   EXPECT_EQ(tool->getEditedObject(), nullptr) << "a single click does nothing";
   click(at(0, 0), 2);
   EXPECT_EQ(tool->getEditedObject(), ship);
   EXPECT_TRUE(edit->isAcquiredObject(ship));
   // Acquiring the ship started the framing move; without this reset, the point for (30, 30) would
   // be worked out in a moving view.
   resetCamera();
   click(at(30, 30), 2);
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   // Neither double click left a link point behind.
   EXPECT_EQ(ship->getMountNodes().size(), 0u);

   // Relinquished while edited: the edit ends.
   tool->editObject(ship);
   edit->relinquishObject(ship);
   EXPECT_EQ(tool->getEditedObject(), nullptr);
}
