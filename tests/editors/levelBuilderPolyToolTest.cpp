// The collision polygon tool without a display: convexity, regular
// polygons, where clicks place vertices, the tool's own history while an
// edit lasts, and what finishing, cancelling and deleting leave behind.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderPolyTool.h"
#include "plx/plxFixture.h"

namespace
{
Vector<plxVector> points(std::initializer_list<F32> xy)
{
   Vector<plxVector> out;
   for (auto it = xy.begin(); it != xy.end(); it += 2)
      out.push_back(plxVector(*it, *(it + 1)));
   return out;
}
}

/// Local points read back from window pixels, one pixel apart.
#define EXPECT_POLY_LOCAL_NEAR(v, ex, ey)   \
   do {                                     \
      EXPECT_NEAR((v).x, (ex), 0.03) << #v; \
      EXPECT_NEAR((v).y, (ey), 0.03) << #v; \
   } while (0)

class PolyToolTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      Con::evaluate("function refreshTreeView() {}"
                    "function LevelBuilderSceneEdit::onObjectChanged(%this, %o) { $changed = $changed @ %o.getName(); }");
      Con::setVariable("$changed", "");
      scene = makeScene("PolyScene");
      edit = make<LevelBuilderSceneEdit>("PolyEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("PolyWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      // Four pixels a unit, the world's origin at window point (200, 150).
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      window->setCurrentCameraPosition(0, 0, 100, 75);
      tool = make<LevelBuilderPolyTool>("PolyTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(tool, true));
      ASSERT_TRUE(edit->activateTool(tool));
      // Its area spans window points (160, 110) to (240, 190).
      box = makeObject(scene, "Box");
      box->setPositionVector(plxVector(0, 0));
      box->setSizeVector(plxVector(20, 20));
      box->updateSpatialConfig(true);
   }
   void press(S32 x, S32 y, U8 clicks = 1)
   {
      LevelBuilderMouseStatus status;
      status.guiEvent.mousePoint.set(x, y);
      status.guiEvent.mouseClickCount = clicks;
      tool->onMouseDown(window, status);
   }
   void release(S32 x, S32 y)
   {
      LevelBuilderMouseStatus status;
      status.guiEvent.mousePoint.set(x, y);
      tool->onMouseUp(window, status);
   }
   void dragTo(S32 x, S32 y)
   {
      LevelBuilderMouseStatus status;
      status.guiEvent.mousePoint.set(x, y);
      tool->onMouseDragged(window, status);
   }
   void click(S32 x, S32 y)
   {
      press(x, y);
      release(x, y);
   }
   /// The window point of a local point.
   Point2I at(F32 x, F32 y) { return tool->localToWindow(plxVector(x, y)); }
   const Vector<plxVector>& polygon() { return box->getPhysics().getCollisionPolyBasis(); }
   UndoManager* history() { return edit->getUndoManager(); }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderPolyTool* tool = nullptr;
   plxSceneObject* box = nullptr;
};

TEST_F(PolyToolTest, ConvexityAndRegularPolygons)
{
   const struct
   {
      Vector<plxVector> list;
      bool convex;
      const char* what;
   } cases[] = {
      {points({}), true, "no points"},
      {points({-1, -1, 1, -1, 1, 1, -1, 1}), true, "a box one way"},
      {points({-1, 1, 1, 1, 1, -1, -1, -1}), true, "a box the other way"},
      {points({-1, -1, 0, -0.5f, 1, -1, 1, 1, -1, 1}), false, "a dent"},
      {points({0, 0, 1, 0, 2, 0}), true, "a line: every turn zero"},
      {points({-1, -1, 0, -1, 1, -1, 1, 1, -1, 1}), false, "a point on an edge of a clockwise-on-screen box"},
      {points({-1, 1, 1, 1, 1, -1, 0, -1, -1, -1}), true, "the same point when the other turns are negative"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(LevelBuilderPolyTool::isConvex(c.list), c.convex) << c.what;

   tool->setPolyPrimitive(3);
   ASSERT_EQ(tool->getVertexCount(), 3);
   EXPECT_VEC_NEAR(tool->getVertices()[0], -1, 0);
   EXPECT_NEAR(tool->getVertices()[1].x, 0.5f, 1e-3);
   EXPECT_NEAR(tool->getVertices()[1].y, -0.866f, 1e-3);
   EXPECT_NEAR(tool->getVertices()[2].y, 0.866f, 1e-3);
   tool->setPolyPrimitive(4);
   EXPECT_VEC_NEAR(tool->getVertices()[0], -1, -1);
   EXPECT_VEC_NEAR(tool->getVertices()[2], 1, 1);
   tool->setPolyPrimitive(2);
   tool->setPolyPrimitive(65);
   EXPECT_EQ(tool->getVertexCount(), 4) << "refused counts leave the list";
   tool->setPolyPrimitive(64);
   EXPECT_TRUE(LevelBuilderPolyTool::isConvex(tool->getVertices()));
}

TEST_F(PolyToolTest, ClicksAddVerticesOnlyWhereThePolygonStaysConvex)
{
   tool->editObject(box);
   ASSERT_EQ(tool->getEditedObject(), box);
   EXPECT_EQ(tool->getVertexCount(), 0) << "the default box starts an empty list";
   EXPECT_EQ(at(-1, -1), Point2I(160, 110));
   // Window extents are truncated, so a pixel may go either way.
   EXPECT_NEAR(at(1, 1).x, 240, 1);
   EXPECT_NEAR(at(1, 1).y, 190, 1);
   EXPECT_POLY_LOCAL_NEAR(tool->windowToLocal(Point2I(200, 130)), 0, -0.5f);
   EXPECT_POLY_LOCAL_NEAR(tool->windowToLocal(Point2I(100, 130)), 0, 0); // outside the object

   click(170, 120);
   click(230, 120);
   EXPECT_EQ(tool->getVertexCount(), 2) << "the first two always go in";
   click(200, 180);
   ASSERT_EQ(tool->getVertexCount(), 3);
   // A point inside the triangle makes it concave wherever it goes.
   click(200, 140);
   EXPECT_EQ(tool->getVertexCount(), 3);
   // A click outside the object adds nothing; a click on a vertex selects it.
   click(100, 100);
   click(170, 120);
   EXPECT_EQ(tool->getVertexCount(), 3);
   // The corner goes where the outline stays convex: between the second and third.
   click(230, 180);
   ASSERT_EQ(tool->getVertexCount(), 4);
   EXPECT_POLY_LOCAL_NEAR(tool->getVertices()[2], 0.75f, 0.75f);
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 4u);
   EXPECT_STREQ(tool->getUndoManager()->getNextUndoName(), "Add Vertex");

   // A drag that would dent the polygon leaves the vertex; one that keeps it
   // convex moves it.
   press(200, 180);
   dragTo(200, 125);
   EXPECT_POLY_LOCAL_NEAR(tool->getVertices()[3], 0, 0.75f);
   dragTo(200, 190);
   release(200, 190);
   EXPECT_POLY_LOCAL_NEAR(tool->getVertices()[3], 0, 1);
   EXPECT_STREQ(tool->getUndoManager()->getNextUndoName(), "Move Vertex");

   // A right click removes a vertex.
   LevelBuilderMouseStatus status;
   status.guiEvent.mousePoint = at(0, 1);
   EXPECT_TRUE(tool->onRightMouseDown(window, status));
   EXPECT_EQ(tool->getVertexCount(), 3);
   EXPECT_STREQ(tool->getUndoManager()->getNextUndoName(), "Remove Vertex");

   // The scene edit's undo steps the tool's history while the tool is active.
   edit->undoStep();
   EXPECT_EQ(tool->getVertexCount(), 4);
   edit->undoStep();
   EXPECT_POLY_LOCAL_NEAR(tool->getVertices()[3], 0, 0.75f);
   edit->redoStep();
   EXPECT_POLY_LOCAL_NEAR(tool->getVertices()[3], 0, 1);
   EXPECT_EQ(history()->getUndoCount(), 0u);

   // A full list takes nothing more.
   tool->setPolyPrimitive(64);
   click(200, 150);
   EXPECT_EQ(tool->getVertexCount(), 64);
   EXPECT_EQ(tool->findInsertionIndex(Point2I(200, 150)), -1);
}

TEST_F(PolyToolTest, FinishingAppliesThePolygonAsOneStepAndCancellingRestores)
{
   box->setRotation(30);
   box->setFlip(true, false);
   const RectF before = window->getCurrentCameraRect();
   tool->editObject(box);
   EXPECT_FLOAT_EQ(box->getRotation(), 0.0f);
   EXPECT_FALSE(box->getFlipX());
   EXPECT_TRUE(window->getIsCameraMoving());
   tool->setPolyPrimitive(3);
   tool->cancelEdit();
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   EXPECT_EQ(tool->getVertexCount(), 0);
   EXPECT_NEAR(box->getRotation(), 30.0f, 1e-3);
   EXPECT_TRUE(box->getFlipX());
   EXPECT_EQ(polygon().size(), 4u);
   EXPECT_VEC_NEAR(window->getTargetCamera().area.point, before.point.x, before.point.y);
   EXPECT_VEC_NEAR(window->getTargetCamera().area.extent, before.extent.x, before.extent.y);
   EXPECT_EQ(history()->getUndoCount(), 0u);

   // Fewer than three vertices: nothing applied, no step.
   tool->editObject(box);
   click(170, 120);
   tool->finishEdit();
   EXPECT_EQ(polygon().size(), 4u);
   EXPECT_EQ(history()->getUndoCount(), 0u);
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 0u) << "vertex steps end with the edit";

   edit->acquireObjectInternal(box);
   tool->editObject(box);
   tool->setPolyPrimitive(3);
   tool->finishEdit();
   ASSERT_EQ(polygon().size(), 3u);
   EXPECT_VEC_NEAR(polygon()[0], -1, 0);
   EXPECT_NEAR(box->getRotation(), 30.0f, 1e-3);
   EXPECT_STREQ(Con::getVariable("$changed"), "Box");
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_STREQ(history()->getNextUndoName(), "Collision Poly");

   // A triangle is loaded into the next edit.
   tool->editObject(box);
   EXPECT_EQ(tool->getVertexCount(), 3);
   tool->finishEdit();
   EXPECT_EQ(history()->getUndoCount(), 1u) << "an unchanged polygon adds no step";

   // Outside the tool, the scene edit's history steps the whole polygon.
   tool->onDeactivate();
   history()->undoLast();
   EXPECT_EQ(polygon().size(), 4u);
   history()->redoLast();
   EXPECT_EQ(polygon().size(), 3u);

   // Deleting the object takes its steps.
   box->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
}

TEST_F(PolyToolTest, DoubleClicksStartAndEndEditsAndObjectsLeavingEndThem)
{
   LevelBuilderMouseStatus status;
   status.guiEvent.mousePoint.set(200, 150);
   status.firstPickedObject = box;
   status.guiEvent.mouseClickCount = 1;
   EXPECT_TRUE(tool->onMouseDown(window, status));
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   status.guiEvent.mouseClickCount = 2;
   tool->onMouseDown(window, status);
   EXPECT_EQ(tool->getEditedObject(), box) << "acquired through the scene edit";
   EXPECT_TRUE(edit->isAcquiredObject(box));

   // A second acquisition is refused while editing, unless the tool overrides the window.
   plxSceneObject* other = makeObject(scene, "Other");
   EXPECT_FALSE(tool->onAcquireObject(other));

   tool->setPolyPrimitive(4);
   press(300, 10, 2);
   EXPECT_EQ(tool->getEditedObject(), nullptr) << "a double click outside finishes";

   tool->editObject(box);
   edit->relinquishObject(box);
   EXPECT_EQ(tool->getEditedObject(), nullptr);

   // Nothing under the point: the press is left to others.
   status.firstPickedObject = nullptr;
   EXPECT_FALSE(tool->onMouseDown(window, status));

   // The tool's own history is re-registered after a script deletes it.
   tool->getUndoManager()->deleteObject();
   ASSERT_NE(tool->getUndoManager(), nullptr);
   EXPECT_TRUE(tool->getUndoManager()->isProperlyAdded());
}
