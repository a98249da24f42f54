// Drawing shape instances on the shared offscreen canvas: a square facing the
// viewer, read back from the frame buffer, drawn opaque, faded by its
// object's visibility or the instance's alpha, and not at all at detail -1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/memStream.h"
#include "core/resManager.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeFile.h"
#include "kiln/kilnShapeInstance.h"
#include "platform/platformGL.h"
#include "support/consoleFixture.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "xgl/dgl.h"
#include "xgl/textureManager.h"

namespace
{
using namespace kilnfile;
const S32 kWidth = 800, kHeight = 600;

// A square in the x-y plane, wound clockwise as the viewer sees it (shapes
// draw with clockwise front faces), with one untextured material.
Shape facingSquare(float visibility)
{
   Shape s = squareShape();
   Mesh& m = s.meshes[0];
   m.verts = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
   m.norms.assign(4, {0, 0, 1});
   s.objectStates = {{visibility, 0, 0}};
   return s;
}

std::unique_ptr<KilnShape> readBytes(Bytes bytes)
{
   auto shape = std::make_unique<KilnShape>();
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   if (!shape->read(stream))
      return nullptr;
   return shape;
}

class KilnRender : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      TextureManager::create();
      mCreated = true;
      xglSetCanonicalState();
      xglSetViewport(RectI(0, 0, kWidth, kHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(-4, 4, -3, 3, -10, 10);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
   }
   void TearDown() override
   {
      if (mCreated) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      ResourceManager::destroy();
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      ConsoleTest::TearDown();
   }

   static S32 grey(S32 x, S32 y)
   {
      U8 p[4] = {};
      glReadBuffer(GL_BACK);
      glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      EXPECT_NEAR(p[0], p[1], 2);
      EXPECT_NEAR(p[1], p[2], 2);
      return p[0];
   }

   /// Draws the square with the visibility of its object and the instance
   /// set up by the caller; returns the centre and a corner outside it.
   std::pair<S32, S32> draw(float visibility, void (*prepare)(KilnShapeInstance&))
   {
      auto shape = readBytes(writeShape(facingSquare(visibility)));
      EXPECT_TRUE(shape);
      if (!shape)
         return {-1, -1};
      KilnShapeInstance instance(shape.get(), false);
      prepare(instance);
      instance.animate();
      instance.render();
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      return {grey(kWidth / 2, kHeight / 2), grey(20, 20)};
   }

   TempDir mDir;
   std::string mOldCwd;
   bool mCreated = false;
};
}

TEST_F(KilnRender, OpaqueSquareFillsItsArea)
{
   const auto [centre, corner] = draw(1.0f, [](KilnShapeInstance&) {});
   EXPECT_GT(centre, 250);
   EXPECT_EQ(corner, 0);
   // The square spans x in [-1, 1] of [-4, 4]: a quarter of the width.
   EXPECT_GT(grey(kWidth / 2 - 90, kHeight / 2), 250);
   EXPECT_EQ(grey(kWidth / 2 - 110, kHeight / 2), 0);
}

TEST_F(KilnRender, FadesAndHiddenLevels)
{
   struct Case
   {
      const char* what;
      float visibility;
      void (*prepare)(KilnShapeInstance&);
      S32 low, high;
   };
   const Case cases[] = {
      {"no detail", 1.0f, [](KilnShapeInstance& i) { i.setCurrentDetail(-1, 1.0f); }, 0, 0},
      {"instance alpha", 1.0f, [](KilnShapeInstance& i) { i.setAlphaAlways(0.5f); }, 110, 145},
      {"object half visible", 0.5f, [](KilnShapeInstance&) {}, 110, 145},
      {"object nearly invisible", 0.005f, [](KilnShapeInstance&) {}, 0, 0},
   };
   for (const Case& c : cases) {
      glClear(GL_COLOR_BUFFER_BIT);
      const auto [centre, corner] = draw(c.visibility, c.prepare);
      EXPECT_GE(centre, c.low) << c.what;
      EXPECT_LE(centre, c.high) << c.what;
      EXPECT_EQ(corner, 0) << c.what;
   }
}
