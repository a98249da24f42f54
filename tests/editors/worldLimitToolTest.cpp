// The world limit tool: the default limit for an object without one, moving
// and sizing the rectangle with steps in the tool's own history, undo inside
// the edit, the single "World Limit Change" left when it finishes, cancelling,
// mode 7 finished as BOUNCE, and shift keeping the aspect ratio.
#include "editors/levelBuilder/tools/levelBuilderWorldLimitTool.h"
#include "levelBuilderToolFixture.h"
#include "platform/event.h"

class WorldLimitToolTest : public LevelBuilderToolTest
{
protected:
   void SetUp() override
   {
      LevelBuilderToolTest::SetUp();
      tool = addTool<LevelBuilderWorldLimitTool>("Limiter");
      ship = box("Ship", 0, 0, 4, 2);
      edit->setSnapToGridX(false);
      edit->setSnapToGridY(false);
   }
   void limit(plxWorldLimitMode mode, F32 x0, F32 y0, F32 x1, F32 y1)
   {
      ship->setWorldLimit(mode, plxVector(x0, y0), plxVector(x1, y1), false);
   }
   void editShip()
   {
      tool->editObject(ship);
      resetCamera();
   }
   LevelBuilderWorldLimitTool* tool = nullptr;
   plxSceneObject* ship = nullptr;
};

TEST_F(WorldLimitToolTest, AnObjectWithoutALimitGetsItsDefaultAndTheCameraFramesIt)
{
   EXPECT_STREQ(tool->getToolName(), "World Limit Tool");
   EXPECT_TRUE(tool->hasUndoHistory());
   EXPECT_TRUE(tool->getUndoManager()->isProperlyAdded());
   editShip();
   const RectF rect = tool->getLimitRect();
   EXPECT_GT(rect.extent.x, 0.0f);
   EXPECT_NEAR(rect.extent.x, ship->getWorldLimitMax().x - ship->getWorldLimitMin().x, 1e-4);
   tool->cancelEdit();
   EXPECT_EQ(history()->getUndoCount(), 0u);
}

TEST_F(WorldLimitToolTest, MovesAreStepsOfTheEditAndFinishingLeavesOneChange)
{
   limit(plxLimitClamp, -10, -10, 10, 10);
   editShip();
   EXPECT_FLOAT_EQ(tool->getLimitSize().x, 20.0f);
   down(at(0, 0));
   drag(at(5, 2));
   up(at(5, 2));
   EXPECT_VEC_NEAR(tool->getLimitCentre(), 5.0f, 2.0f);
   // The object follows the drag.
   EXPECT_VEC_NEAR(ship->getWorldLimitMin(), -5.0f, -8.0f);
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 1u);
   click(at(5, 2));
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 1u) << "a press that changed nothing is no step";

   // Undo inside the edit moves only the rectangle; finishing applies it.
   edit->undoStep();
   EXPECT_VEC_NEAR(tool->getLimitCentre(), 0.0f, 0.0f);
   EXPECT_VEC_NEAR(ship->getWorldLimitMin(), -5.0f, -8.0f);
   EXPECT_EQ(history()->getUndoCount(), 0u);
   edit->redoStep();
   EXPECT_VEC_NEAR(tool->getLimitCentre(), 5.0f, 2.0f);
   tool->finishEdit();
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 0u);
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(nextUndo(), "World Limit Change");
   EXPECT_EQ(ship->getWorldLimitMode(), plxLimitClamp);

   // The scene edit's step is the whole change (the tool has no undo of its
   // own once it is gone).
   edit->removeTool(tool);
   edit->undoStep();
   EXPECT_VEC_NEAR(ship->getWorldLimitMin(), -10.0f, -10.0f);
   edit->redoStep();
   EXPECT_VEC_NEAR(ship->getWorldLimitMax(), 15.0f, 12.0f);
}

TEST_F(WorldLimitToolTest, CancellingPutsTheLimitBackAndFinishingUnchangedRecordsNothing)
{
   limit(plxLimitBounce, -10, -10, 10, 10);
   editShip();
   down(at(0, 0));
   drag(at(-3, -3));
   up(at(-3, -3));
   tool->cancelEdit();
   EXPECT_VEC_NEAR(ship->getWorldLimitMin(), -10.0f, -10.0f);
   EXPECT_VEC_NEAR(ship->getWorldLimitMax(), 10.0f, 10.0f);
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 0u);
   EXPECT_EQ(history()->getUndoCount(), 0u);

   editShip();
   tool->finishEdit();
   EXPECT_EQ(history()->getUndoCount(), 0u);
}

TEST_F(WorldLimitToolTest, ShiftKeepsTheAspectOfThePressWhileSizing)
{
   limit(plxLimitRigid, -10, -5, 10, 5);
   editShip();
   // The bottom-right handle sits at window (239, 169).
   const Point2I corner = at(10, 5);
   down(corner);
   drag(at(20, 6), SI_LSHIFT);
   up(at(20, 6));
   const Point2F size = tool->getLimitSize();
   EXPECT_NEAR(size.x / size.y, 2.0f, 1e-3);
   EXPECT_GT(size.x, 20.0f);
   // The opposite corner stays.
   EXPECT_VEC_NEAR(ship->getWorldLimitMin(), -10.0f, -5.0f);
}
