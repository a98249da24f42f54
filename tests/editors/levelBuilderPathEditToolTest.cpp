// The path edit tool without a display: where clicks insert nodes, node and
// handle drags with their history steps, removal, and steps that lose their
// path.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderPathEditTool.h"
#include "plx/plxFixture.h"

class PathEditToolTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      Con::evaluate("function refreshTreeView() {}");
      scene = makeScene("PathScene");
      edit = make<LevelBuilderSceneEdit>("PathEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("PathWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      tool = make<LevelBuilderPathEditTool>("PathTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(tool, true));
      ASSERT_TRUE(edit->activateTool(tool));
      path = make<plxPath>("Path", Sim::getRootGroup());
      scene->addToScene(path);
      tool->editObject(path);
      ASSERT_EQ(tool->getEditedPath(), path);
   }
   bool send(S32 code, F32 x, F32 y)
   {
      LevelBuilderMouseStatus status;
      status.event = code;
      status.worldPoint.set(x, y);
      switch (code) {
      case LevelBuilderMouseStatus::LeftDown: return tool->onMouseDown(window, status);
      case LevelBuilderMouseStatus::LeftDragged: return tool->onMouseDragged(window, status);
      case LevelBuilderMouseStatus::LeftUp: return tool->onMouseUp(window, status);
      default: return tool->onRightMouseUp(window, status);
      }
   }
   void click(F32 x, F32 y)
   {
      send(LevelBuilderMouseStatus::LeftDown, x, y);
      send(LevelBuilderMouseStatus::LeftUp, x, y);
   }
   void drag(F32 fromX, F32 fromY, F32 toX, F32 toY)
   {
      send(LevelBuilderMouseStatus::LeftDown, fromX, fromY);
      send(LevelBuilderMouseStatus::LeftDragged, toX, toY);
      send(LevelBuilderMouseStatus::LeftUp, toX, toY);
   }
   void nodes(std::initializer_list<F32> xs)
   {
      path->clear();
      for (F32 x : xs)
         path->addNode(plxVector(x, 0), 0, 10, -1);
   }
   UndoManager* history() { return edit->getUndoManager(); }
   const plxPath::PathNode& node(S32 i) { return path->getPathNode(i); }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderPathEditTool* tool = nullptr;
   plxPath* path = nullptr;
};

TEST_F(PathEditToolTest, ClicksInsertBetweenTheNodesTheyLieBetween)
{
   // Nodes along the x axis, the click point, and the index it goes before.
   const struct
   {
      std::initializer_list<F32> xs;
      F32 x, y;
      S32 index;
   } cases[] = {
      {{}, 3, 3, -1},             // no nodes: appended
      {{0}, 5, 5, 0},             // one node: before it
      {{0, 10}, 5, 0, 2},         // halfway on a two-node loop: after the last, before the first
      {{0, 10, 20}, 6, 0, 1},     // between nodes 0 and 1
      {{0, 10, 20}, 14, 0, 2},    // between nodes 1 and 2
      {{0, 10, 20}, -4, 0, 3},    // beyond the first: after the last
   };
   for (const auto& c : cases) {
      nodes(c.xs);
      EXPECT_EQ(LevelBuilderPathEditTool::findInsertionIndex(path, Point2F(c.x, c.y)), c.index)
         << c.xs.size() << " nodes, click at " << c.x;
   }

   // Through the mouse: the first click appends, the second goes before it.
   path->clear();
   click(3, 3);
   click(-7, 1);
   ASSERT_EQ(path->getNodeCount(), 2);
   EXPECT_VEC_NEAR(node(0).position, -7, 1);
   EXPECT_VEC_NEAR(node(1).position, 3, 3);
   EXPECT_FLOAT_EQ(node(0).weight, 10.0f);
   EXPECT_EQ(history()->getUndoCount(), 2u);
   EXPECT_STREQ(history()->getNextUndoName(), "Add Path Node");

   // Undo takes the node out; redo puts it back where it was, as it was.
   path->setNode(0, node(0).position, 30, 6);
   history()->undoLast();
   history()->undoLast();
   EXPECT_EQ(path->getNodeCount(), 0);
   history()->redoLast();
   history()->redoLast();
   ASSERT_EQ(path->getNodeCount(), 2);
   EXPECT_VEC_NEAR(node(0).position, -7, 1);
   EXPECT_FLOAT_EQ(node(0).rotation, 0.0f);
   EXPECT_FLOAT_EQ(node(0).weight, 10.0f);
}

TEST_F(PathEditToolTest, NodesMoveWithSnappingAndRightClicksRemoveThem)
{
   nodes({0, 20});
   // A press and release on a node records nothing.
   click(0.5f, 0.5f);
   EXPECT_EQ(history()->getUndoCount(), 0u);
   EXPECT_EQ(path->getNodeCount(), 2);

   drag(20, 0, 9.3f, 0.4f);
   EXPECT_VEC_NEAR(node(1).position, 10, 0);
   EXPECT_STREQ(history()->getNextUndoName(), "Move Path Node");
   edit->setSnapToGridX(false);
   edit->setSnapToGridY(false);
   drag(10, 0, 12.5f, 3.25f);
   EXPECT_VEC_NEAR(node(1).position, 12.5f, 3.25f);
   history()->undoLast();
   history()->undoLast();
   EXPECT_VEC_NEAR(node(1).position, 20, 0);
   history()->redoLast();
   EXPECT_VEC_NEAR(node(1).position, 10, 0);

   // Right clicks off the nodes do nothing; on one they remove it.
   EXPECT_TRUE(send(LevelBuilderMouseStatus::RightUp, 5, 5));
   EXPECT_EQ(path->getNodeCount(), 2);
   send(LevelBuilderMouseStatus::RightUp, 0, 1);
   ASSERT_EQ(path->getNodeCount(), 1);
   EXPECT_STREQ(history()->getNextUndoName(), "Remove Path Node");
   history()->undoLast();
   ASSERT_EQ(path->getNodeCount(), 2);
   EXPECT_VEC_NEAR(node(0).position, 0, 0);

   // A move recorded for a node that is gone does nothing.
   path->removeNode(1);
   history()->undoLast();
   history()->redoLast();
   EXPECT_EQ(path->getNodeCount(), 1);
   EXPECT_VEC_NEAR(node(0).position, 0, 0);

   // Other windows and a tool without a path take nothing.
   LevelBuilderMouseStatus status;
   LevelBuilderSceneWindow* other = make<LevelBuilderSceneWindow>(nullptr, Sim::getRootGroup());
   EXPECT_FALSE(tool->onMouseDown(other, status));
   tool->finishEdit();
   EXPECT_EQ(tool->getEditedPath(), nullptr);
   EXPECT_FALSE(tool->onMouseDown(window, status));
}

TEST_F(PathEditToolTest, BezierHandlesTurnAndStretchNodes)
{
   path->addNode(plxVector(0, 0), 90, 10, -1);
   // Rotation 90 lays the handle along x: ends at -5 and 5.
   Point2F minusEnd, plusEnd;
   LevelBuilderPathEditTool::getHandleEnds(node(0), minusEnd, plusEnd);
   EXPECT_VEC_NEAR(minusEnd, -5, 0);
   EXPECT_VEC_NEAR(plusEnd, 5, 0);
   EXPECT_EQ(LevelBuilderPathEditTool::findHandle(node(0), Point2F(-3, 1)), -1);
   EXPECT_EQ(LevelBuilderPathEditTool::findHandle(node(0), Point2F(7.9f, 0)), 1);
   EXPECT_EQ(LevelBuilderPathEditTool::findHandle(node(0), Point2F(8, 0)), 0);

   // On a linear path the handle is not there: the press adds a node.
   click(5, 0);
   EXPECT_EQ(path->getNodeCount(), 2);
   history()->undoLast();
   ASSERT_EQ(path->getNodeCount(), 1);

   path->setPathType(plxPath::BEZIER);
   send(LevelBuilderMouseStatus::LeftDown, 5, 0);
   send(LevelBuilderMouseStatus::LeftDragged, 4, 0);
   EXPECT_FLOAT_EQ(node(0).weight, 8.0f) << "twice the distance to the node";
   EXPECT_NEAR(node(0).rotation, 90.0f, 1e-3);
   send(LevelBuilderMouseStatus::LeftDragged, 0, 4);
   send(LevelBuilderMouseStatus::LeftUp, 0, 4);
   EXPECT_NEAR(node(0).rotation, 180.0f, 1e-3);
   LevelBuilderPathEditTool::getHandleEnds(node(0), minusEnd, plusEnd);
   EXPECT_VEC_NEAR(plusEnd, 0, 4);
   EXPECT_EQ(path->getNodeCount(), 1);
   EXPECT_STREQ(history()->getNextUndoName(), "Rotate Path Node");
   history()->undoLast();
   EXPECT_NEAR(node(0).rotation, 90.0f, 1e-3);
   EXPECT_FLOAT_EQ(node(0).weight, 10.0f);
   history()->redoLast();
   EXPECT_NEAR(node(0).rotation, 180.0f, 1e-3);
   EXPECT_FLOAT_EQ(node(0).weight, 8.0f);
}

TEST_F(PathEditToolTest, DeletingThePathTakesItsStepsAndEndsTheEdit)
{
   click(0, 0);
   click(20, 0);
   drag(20, 0, 30, 0);
   // A press still pending when the path goes.
   send(LevelBuilderMouseStatus::LeftDown, 40, 40);
   ASSERT_EQ(history()->getUndoCount(), 3u);
   path->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
   EXPECT_EQ(tool->getEditedPath(), nullptr);
   EXPECT_FALSE(send(LevelBuilderMouseStatus::LeftUp, 40, 40));

   // Finishing recomputes the box from the nodes.
   plxPath* second = make<plxPath>(nullptr, Sim::getRootGroup());
   scene->addToScene(second);
   tool->editObject(second);
   click(0, 0);
   click(20, 10);
   tool->onDeactivate();
   EXPECT_EQ(tool->getEditedPath(), nullptr);
   EXPECT_VEC_NEAR(second->getPosition(), 10, 5);
   EXPECT_VEC_NEAR(second->getSize(), 20, 10);
   // Without a window the tool takes no path.
   tool->editObject(second);
   EXPECT_EQ(tool->getEditedPath(), nullptr);
}
