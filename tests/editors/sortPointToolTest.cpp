// The sort point tool on a 20 x 10 object at the origin (window rectangle
// 160, 130 to 240, 170): clicks and drags place the sort point in local
// units, a click outside resets it, and only a press that moved it is a step.
#include "editors/levelBuilder/tools/levelBuilderSortPointTool.h"
#include "levelBuilderToolFixture.h"

class SortPointToolTest : public LevelBuilderToolTest
{
protected:
   void SetUp() override
   {
      LevelBuilderToolTest::SetUp();
      tool = addTool<LevelBuilderSortPointTool>("Sorter");
      ship = box("Ship", 0, 0, 20, 10);
      ship->setRotation(45);
      tool->editObject(ship);
      resetCamera();
   }
   LevelBuilderSortPointTool* tool = nullptr;
   plxSceneObject* ship = nullptr;
};

TEST_F(SortPointToolTest, ClicksAndDragsPlaceTheSortPointAsOneStep)
{
   EXPECT_STREQ(tool->getToolName(), "Sort Point Tool");
   EXPECT_FLOAT_EQ(ship->getRotation(), 0.0f);
   down(at(5, 0));
   EXPECT_LOCAL_NEAR(ship->getSortPoint(), 0.5f, 0.0f);
   drag(at(-9.9f, 4.9f));
   drag(at(40, 0)) ;   // outside: ignored
   up(at(40, 0));
   EXPECT_LOCAL_NEAR(ship->getSortPoint(), -1.0f, 1.0f);
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(nextUndo(), "Moved Sort Point");

   // A click where the sort point already is records nothing.
   click(at(-9.9f, 4.9f));
   EXPECT_EQ(history()->getUndoCount(), 1u);

   // A click outside the object resets it to the centre.
   click(at(30, 0));
   EXPECT_LOCAL_NEAR(ship->getSortPoint(), 0.0f, 0.0f);
   EXPECT_EQ(history()->getUndoCount(), 2u);
   edit->undoStep();
   EXPECT_LOCAL_NEAR(ship->getSortPoint(), -1.0f, 1.0f);
   edit->undoStep();
   EXPECT_LOCAL_NEAR(ship->getSortPoint(), 0.0f, 0.0f);
   edit->redoStep();
   EXPECT_LOCAL_NEAR(ship->getSortPoint(), -1.0f, 1.0f);

   tool->finishEdit();
   EXPECT_FLOAT_EQ(ship->getRotation(), 45.0f);
   // Without an edit, clicks over nothing are not the tool's.
   click(at(40, 30));
   EXPECT_EQ(history()->getUndoCount(), 1u);

   // The object's deletion takes its steps with it.
   ship->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
   EXPECT_EQ(history()->getRedoCount(), 0u);
}
