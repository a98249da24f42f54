// The camera tool without a display: the area it edits, drags that move and
// resize it (with the tool's inverted modifiers), its own history during an
// activation, the one step an activation leaves in the editor's history, and
// steps that outlive the tool.
#include <gtest/gtest.h>

#include <cmath>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderCameraTool.h"
#include "platform/event.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/plxFixture.h"

class CameraToolTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      Con::evaluate("function LevelBuilderCameraTool::onCameraChanged(%this, %p, %s) { $cam = $cam @ %p @ \"/\" @ %s @ \";\"; }"
                    "function LevelBuilderSceneEdit::onCameraChanged(%this, %a, %b, %c, %d)"
                    "{ $edit = %a @ \"/\" @ %b @ \"/\" @ %c @ \"/\" @ %d; }");
      Con::setVariable("$cam", "");
      Con::setVariable("$edit", "");
      scene = makeScene("CameraScene");
      edit = make<LevelBuilderSceneEdit>("CameraEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("CameraWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      window->setCurrentCameraPosition(0, 0, 100, 75);
      tool = make<LevelBuilderCameraTool>("CameraTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(tool, false));
      other = make<LevelBuilderBaseTool>("OtherTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(other, true));
   }

   /// Activates the tool and lets the view arrive: two pixels a unit, the
   /// origin at window point (200, 150).
   void activate()
   {
      ASSERT_TRUE(edit->activateTool(tool));
      window->completeCameraMove();
      window->updateCurrentView();
   }
   void deactivate() { ASSERT_TRUE(edit->activateTool(other)); }
   void drag(Point2I from, Point2I to, U8 modifier = 0)
   {
      GuiEvent event;
      event.modifier = modifier;
      event.mousePoint = from;
      window->onMouseDown(event);
      event.mousePoint = to;
      window->onMouseDragged(event);
      window->onMouseUp(event);
   }
   std::string field(const char* name) { return get(scene, name); }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderCameraTool* tool = nullptr;
   LevelBuilderBaseTool* other = nullptr;
};

TEST_F(CameraToolTest, ActivationFramesTwiceTheAreaAndAnUnchangedOneLeavesNoStep)
{
   window->applyCurrentCameraZoom(2.0f);
   const F32 zoom = window->getCurrentCamera().zoom;
   activate();
   EXPECT_EQ(tool->getCameraSize(), Point2F(100, 75)) << "no fields: the default area";
   EXPECT_NEAR(window->getCurrentCameraRect().extent.x, 200.0f, 0.5f);
   EXPECT_NEAR(window->getCurrentCamera().zoom, 1.0f, 1e-6);

   deactivate();
   EXPECT_EQ(field("cameraPosition"), "0.000000 0.000000");
   EXPECT_EQ(field("cameraSize"), "100.000000 75.000000");
   EXPECT_EQ(Con::getVariable("$edit"),
             std::string("0.000000 0.000000/100.000000 75.000000/0.000000 0.000000/100.000000 75.000000"));
   EXPECT_EQ(edit->getUndoManager()->getUndoCount(), 0u);
   window->completeCameraMove();
   EXPECT_NEAR(window->getCurrentCamera().zoom, zoom, 1e-6) << "the zoom of before comes back";

   // Fields of exactly two numbers are read; anything else keeps the last area.
   set(scene, "cameraPosition", "10 20");
   set(scene, "cameraSize", "40 30 7");
   activate();
   EXPECT_EQ(tool->getCameraPosition(), Point2F(10, 20));
   EXPECT_EQ(tool->getCameraSize(), Point2F(100, 75));
}

TEST_F(CameraToolTest, DragsAreStepsOfTheToolAndTheActivationOneStepOfTheEditor)
{
   activate();
   // A press inside the area moves it, snapped to the grid of 5.
   drag(Point2I(200, 150), Point2I(221, 150));
   EXPECT_EQ(tool->getCameraPosition(), Point2F(10, 0));
   EXPECT_EQ(Con::getVariable("$cam"), std::string("10.000000 0.000000/100.000000 75.000000;"));
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 1u);

   // A press off the area and its handles moves nothing, still reports, and records nothing.
   Con::setVariable("$cam", "");
   drag(Point2I(5, 5), Point2I(60, 40));
   EXPECT_EQ(tool->getCameraPosition(), Point2F(10, 0));
   EXPECT_EQ(Con::getVariable("$cam"), std::string("10.000000 0.000000/100.000000 75.000000;"));
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 1u);

   // Undo while active takes back the drag only, never the editor's history.
   edit->undoStep();
   EXPECT_EQ(tool->getCameraPosition(), Point2F(0, 0));
   edit->redoStep();
   EXPECT_EQ(tool->getCameraPosition(), Point2F(10, 0));

   deactivate();
   EXPECT_EQ(tool->getUndoManager()->getUndoCount(), 0u) << "the tool's history ends with the activation";
   UndoManager* history = edit->getUndoManager();
   ASSERT_EQ(history->getUndoCount(), 1u);
   EXPECT_STREQ(history->getNextUndoName(), "Camera Change");
   EXPECT_EQ(field("cameraPosition"), "10.000000 0.000000");
   history->undoLast();
   EXPECT_EQ(field("cameraPosition"), "0.000000 0.000000");

   // The step outlives the tool: it still writes the scene, without a callback.
   tool->deleteObject();
   Con::setVariable("$cam", "");
   history->redoLast();
   EXPECT_EQ(field("cameraPosition"), "10.000000 0.000000");
   EXPECT_EQ(Con::getVariable("$cam"), std::string(""));
   // And does nothing once the scene is gone.
   scene->deleteObject();
   history->undoLast();
   EXPECT_EQ(history->getRedoCount(), 1u);
}

TEST_F(CameraToolTest, HandlesResizeAboutTheCentreUnlessCtrlAndKeepTheShapeUnlessShift)
{
   struct Case
   {
      U8 modifier;
      Point2F position, size;
   } cases[] = {
      // Bottom-right handle (300, 225) dragged 20 units right.
      {0, Point2F(0, 0), Point2F(140, 105)},
      {SI_LCTRL | SI_LSHIFT, Point2F(10, 0), Point2F(120, 75)},
      {SI_LSHIFT, Point2F(0, 0), Point2F(140, 75)},
   };
   for (const Case& c : cases) {
      tool->setCameraPosition(Point2F(0, 0));
      tool->setCameraSize(Point2F(100, 75));
      activate();
      drag(Point2I(299, 224), Point2I(340, 225), c.modifier);
      EXPECT_NEAR(tool->getCameraPosition().x, c.position.x, 0.01f) << int(c.modifier);
      EXPECT_NEAR(tool->getCameraPosition().y, c.position.y, 0.01f) << int(c.modifier);
      EXPECT_NEAR(tool->getCameraSize().x, c.size.x, 0.01f) << int(c.modifier);
      EXPECT_NEAR(tool->getCameraSize().y, c.size.y, 0.01f) << int(c.modifier);
      deactivate();
      edit->getUndoManager()->clearAllActions();
      set(scene, "cameraPosition", "");
      set(scene, "cameraSize", "");
   }
}

TEST_F(CameraToolTest, AnAreaWithoutHeightNeverGivesNotANumber)
{
   Con::evaluate("CameraTool.setCameraSize(\"5 0\");");
   EXPECT_EQ(std::string(Con::evaluate("return CameraTool.getCameraSize();")), "5.000000 0.000000");
   Con::evaluate("CameraTool.setCameraPosition(\"10 20\");");
   EXPECT_EQ(std::string(Con::evaluate("return CameraTool.getCameraPosition();")), "10.000000 20.000000");
   Con::evaluate("CameraTool.setCameraPosition(\"0 0\");");
   activate();
   drag(Point2I(200, 150), Point2I(260, 200));
   drag(Point2I(210, 110), Point2I(260, 200), SI_LSHIFT);
   EXPECT_TRUE(std::isfinite(tool->getCameraSize().x) && std::isfinite(tool->getCameraSize().y));
   EXPECT_TRUE(std::isfinite(tool->getCameraPosition().x) && std::isfinite(tool->getCameraPosition().y));
}
