#pragma once
// A scene window filling a fresh canvas over the shared offscreen GL window,
// with a camera that maps one world unit to one pixel (world = window point),
// and a scene object kind that fills its box with its blend colour so that
// pixels show what was drawn where.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"
#include "plx/core/plxQuadBatch.h"
#include "plx/view/plxSceneWindow.h"
#include "plxFixture.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"
#include "support/offscreenGL.h"

/// The names of the test quads in the order they were drawn.
inline std::vector<std::string>& drawLog()
{
   static std::vector<std::string> log;
   return log;
}

class plxTestQuad : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   DECLARE_CONOBJECT(plxTestQuad);
   void renderObject(const RectF& view, const RectF& clip) override
   {
      drawLog().push_back(getName() ? getName() : "?");
      lastClip = clip;
      if (batch) {
         // Untextured: the quad shows the batch's opaque white.
         batch->addQuad(worldCorners, nullptr, 0);
         Parent::renderObject(view, clip);
         return;
      }
      glDisable(GL_TEXTURE_2D);
      setBlendOptions();
      glBegin(GL_QUADS);
      for (const plxVector& corner : worldCorners)
         glVertex2f(corner.x, corner.y);
      glEnd();
      Parent::renderObject(view, clip);
   }
   RectF lastClip;
   plxQuadBatch* batch = nullptr;
};

class ViewTest : public PlxTest
{
protected:
   static constexpr S32 kWidth = 800;
   static constexpr S32 kHeight = 600;

   void SetUp() override
   {
      PlxTest::SetUp();
      oldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(dir.path().c_str()), 0);
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      GFont::registerResourceTypes();
      TextureManager::create();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      Platform::setWindowSize(kWidth, kHeight);
      drawLog().clear();
      canvas = new GuiCanvas;
      Canvas = canvas;
      ASSERT_TRUE(canvas->registerObject("Canvas"));
      run("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; modal = true; };"
          "new plxSceneGraph(ViewScene);"
          "new plxSceneWindow(View) { profile = GuiDefaultProfile; position = \"0 0\"; extent = \"800 600\"; };"
          "Canvas.setContent(View); View.setSceneGraph(ViewScene);");
      scene = static_cast<plxSceneGraph*>(Sim::findObject("ViewScene"));
      window = static_cast<plxSceneWindow*>(Sim::findObject("View"));
      ASSERT_TRUE(scene && window);
      window->setCurrentCameraArea(RectF(0, 0, kWidth, kHeight));
      printed().clear();
   }

   void TearDown() override
   {
      Sim::shutdown();
      ResourceManager::destroy();
      if (TextureManager::isCreated()) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      EXPECT_EQ(chdir(oldCwd.c_str()), 0);
      PlxTest::TearDown();
   }

   static std::string run(const std::string& script) { return Con::evaluate(script.c_str(), false); }

   /// A quad of `w` x `h` centred at (x, y) on `layer`, in `colour`.
   plxTestQuad* quad(const char* name, F32 x, F32 y, F32 w, F32 h, S32 layer, const ColorF& colour)
   {
      plxTestQuad* object = make<plxTestQuad>(name, Sim::getRootGroup());
      scene->addToScene(object);
      object->setSizeVector(plxVector(w, h));
      object->setPositionVector(plxVector(x, y));
      object->setLayer(layer);
      object->setBlendColour(colour);
      object->updateSpatialConfig(true);
      return object;
   }

   void render()
   {
      xglSetClipRect(RectI(0, 0, kWidth, kHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      canvas->renderFrame(false, false);
   }
   static ColorI pixel(S32 x, S32 y)
   {
      return backBufferPixel(x, y, kHeight);
   }
   static std::string rgb(const ColorI& c)
   {
      auto level = [](U8 v) { return v > 200 ? '1' : v < 40 ? '0' : 'h'; };
      return std::string{level(c.red), level(c.green), level(c.blue)};
   }

   void moveTo(S32 x, S32 y)
   {
      MouseMoveEvent e;
      e.xPos = x;
      e.yPos = y;
      canvas->processMouseMoveEvent(&e);
   }
   bool button(U8 action)
   {
      InputEvent e;
      e.deviceType = MouseDeviceType;
      e.objType = SI_BUTTON;
      e.objInst = KEY_BUTTON0;
      e.action = action;
      e.fValue = action == SI_MAKE ? 1.0f : 0.0f;
      return canvas->processInputEvent(&e);
   }

   GuiCanvas* canvas = nullptr;
   plxSceneGraph* scene = nullptr;
   plxSceneWindow* window = nullptr;
   TempDir dir;
   std::string oldCwd;
};
