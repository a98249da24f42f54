#pragma once
// The drawing kinds over image maps made from small generated pictures: an
// orthographic world view on the shared offscreen context, pixels read back
// by world point, and stream records split into the scene object's part and
// the kind's own.
#include <string>

#include "plx/core/plxSceneGraph.h"
#include "plx/plxStreamFixture.h"
#include "plxImageMapFixture.h"
#include "xgl/dgl.h"

class SpriteTest : public ImageMapTest
{
protected:
   void SetUp() override
   {
      ImageMapTest::SetUp();
      if (IsSkipped())
         return;
      // Four 8 x 8 cells, shown texel for texel.
      writeImage("stripCells", pattern(32, 8));
      strip = makeImageMap("FourCells", {{"imageName", "stripCells"}, {"cellWidth", "8"}, {"cellHeight", "8"},
                                     {"filterMode", "NONE"}});
      ASSERT_NE(strip, nullptr);
      scene = makeScene();
   }

   /// World x from `left` and y from `top` at `unitsPerPixel`, y down the
   /// 800 x 600 window, cleared to black.
   void worldView(F32 left, F32 top, F32 unitsPerPixel)
   {
      xglSetCanonicalState();
      glViewport(0, 0, 800, 600);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(left, left + 800 * unitsPerPixel, top + 600 * unitsPerPixel, top, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glDisable(GL_BLEND);
      glColor4f(1, 1, 1, 1);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      viewLeft = left;
      viewTop = top;
      viewScale = unitsPerPixel;
   }

   /// The colour drawn at a world point.
   ColorI pixelAt(F32 x, F32 y) const
   {
      const S32 px = S32((x - viewLeft) / viewScale);
      const S32 py = S32((y - viewTop) / viewScale);
      U8 p[4] = {};
      glReadBuffer(GL_BACK);
      glReadPixels(px, 599 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      return ColorI(p[0], p[1], p[2], 255);
   }

   /// Draws an object as the scene's view would, with the view's rectangle.
   static void draw(plxSceneObject* object)
   {
      const RectF view(-1000, -1000, 2000, 2000);
      object->renderObject(view, view);
      plxSceneObject::resetBlendOptions();
   }

   template <class T>
   T* makeKind(const char* name = nullptr)
   {
      T* object = make<T>(name, Sim::getRootGroup());
      scene->addToScene(object);
      return object;
   }

   /// The record `object` writes under `key`, and the length of the scene
   /// object's part of it (what a plain object with the same settings writes).
   static std::string recordOf(plxSceneObject* object, U32 key)
   {
      return written([&](Stream& s) { return object->saveStream(s, key, 1); });
   }
   static size_t baseLengthOf(plxSceneObject* object, U32 key)
   {
      return written([&](Stream& s) { return object->plxSceneObject::saveStream(s, key, 1); }).size();
   }
   static bool loadInto(plxSceneObject* object, const std::string& bytes)
   {
      Reader in(bytes);
      Vector<plxSceneObject*> none;
      return object->loadStream(in.stream, plxLoadContext{object->getSceneGraph(), &none, false});
   }

   plxImageMapDatablock* strip = nullptr;
   plxSceneGraph* scene = nullptr;
   F32 viewLeft = 0, viewTop = 0, viewScale = 1;
};
