#pragma once
// A level builder over a scene shown in a 400 x 300 window whose camera sees
// world (-50, -37.5) to (50, 37.5): four pixels a world unit, window point
// (200, 150) at the origin. Tools are added, activated and fed mouse events
// through the window as the canvas would.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/plxFixture.h"

/// Local points come from whole pixels: a pixel and a half off at most.
#define EXPECT_LOCAL_NEAR(v, ex, ey)          \
   do {                                       \
      EXPECT_NEAR((v).x, (ex), 0.06) << #v;   \
      EXPECT_NEAR((v).y, (ey), 0.06) << #v;   \
   } while (0)

class LevelBuilderToolTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene("ToolScene");
      edit = make<LevelBuilderSceneEdit>("ToolEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("ToolWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      resetCamera();
      edit->setLastWindow(window);
   }

   template <class T>
   T* addTool(const char* name)
   {
      T* tool = make<T>(name, Sim::getRootGroup());
      EXPECT_TRUE(edit->addTool(tool, false));
      EXPECT_TRUE(edit->activateTool(tool));
      return tool;
   }

   /// Ends any camera move and puts the camera back on the fixture's view.
   void resetCamera()
   {
      window->stopCameraMove();
      window->setCurrentCameraPosition(0, 0, 100, 75);
      window->updateCurrentView();
   }

   /// A scene object of `w` x `h` world units centred at (x, y).
   plxSceneObject* box(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      plxSceneObject* o = makeObject(scene, name);
      o->setSizeVector(plxVector(w, h));
      o->setPositionVector(plxVector(x, y));
      o->updateSpatialConfig(true);
      return o;
   }

   /// The window point of a world point (about four pixels a unit from the
   /// window's middle).
   Point2I at(F32 x, F32 y) const
   {
      const plxVector p = window->worldToWindowPoint(plxVector(x, y));
      return Point2I(plxSceneWindow::toWindowCoord(p.x), plxSceneWindow::toWindowCoord(p.y));
   }

   /// Pointer positions are whole pixels, a quarter unit apart.
   static constexpr F32 PixelUnits = 0.3f;

   GuiEvent event(Point2I point, U8 clicks = 1, U8 modifier = 0)
   {
      GuiEvent e;
      e.mousePoint = point;
      e.mouseClickCount = clicks;
      e.modifier = modifier;
      return e;
   }
   void down(Point2I p, U8 clicks = 1, U8 modifier = 0) { window->onMouseDown(event(p, clicks, modifier)); }
   void drag(Point2I p, U8 modifier = 0) { window->onMouseDragged(event(p, 1, modifier)); }
   void up(Point2I p) { window->onMouseUp(event(p)); }
   void moveTo(Point2I p, U8 modifier = 0) { window->onMouseMove(event(p, 0, modifier)); }
   void click(Point2I p, U8 clicks = 1)
   {
      down(p, clicks);
      up(p);
   }
   void rightClick(Point2I p)
   {
      window->onRightMouseDown(event(p));
      window->onRightMouseUp(event(p));
   }

   UndoManager* history() { return edit->getUndoManager(); }
   std::string nextUndo() { return history()->getNextUndoName(); }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
};
