#pragma once
// A scene window filling the GUI fixture's fresh canvas, with a camera that
// maps one world unit to one pixel (world = window point), and a scene object
// kind that fills its box with its blend colour so that pixels show what was
// drawn where.
#include <string>
#include <vector>

#include "gui/guiFixture.h"
#include "platform/platformGL.h"
#include "plx/core/plxQuadBatch.h"
#include "plx/view/plxSceneWindow.h"
#include "plxFixture.h"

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

class ViewTest : public PlxTestOn<GuiTest>
{
protected:
   void SetUp() override
   {
      PlxTestOn<GuiTest>::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      drawLog().clear();
      run("new plxSceneGraph(ViewScene);"
          "new plxSceneWindow(View) { profile = GuiDefaultProfile; position = \"0 0\"; extent = \"800 600\"; };"
          "Canvas.setContent(View); View.setSceneGraph(ViewScene);");
      scene = static_cast<plxSceneGraph*>(Sim::findObject("ViewScene"));
      window = static_cast<plxSceneWindow*>(Sim::findObject("View"));
      ASSERT_TRUE(scene && window);
      window->setCurrentCameraArea(RectF(0, 0, kWidth, kHeight));
      printed().clear();
   }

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

   static std::string rgb(const ColorI& c)
   {
      auto level = [](U8 v) { return v > 200 ? '1' : v < 40 ? '0' : 'h'; };
      return std::string{level(c.red), level(c.green), level(c.blue)};
   }

   plxSceneGraph* scene = nullptr;
   plxSceneWindow* window = nullptr;
};
