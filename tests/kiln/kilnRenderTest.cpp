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
#include "kiln/kilnLastDetail.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnShapeBytes.h"
#include "kiln/kilnShapeInstance.h"
#include "platform/platformGL.h"
#include "support/consoleFixture.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"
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

TEST_F(KilnRender, MetricsCountShapeTrianglesApart)
{
   GLBinding::enableMetrics(true);
   const S32 before = gGLState.triangleCounts[3];
   const S32 otherBefore = gGLState.triangleCounts[0];
   draw(1.0f, [](KilnShapeInstance&) {});
   GLBinding::enableMetrics(false);
   EXPECT_EQ(gGLState.triangleCounts[3] - before, 2);
   EXPECT_EQ(gGLState.triangleCounts[0], otherBefore);
   EXPECT_EQ(gGLState.metricsBucket, 0);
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

// ---------------------------------------------------------------------------
// Billboard details
// ---------------------------------------------------------------------------
TEST_F(KilnRender, BillboardPicturesAndTheirChoice)
{
   Shape s = squareShape(); // a square facing along y, half the picture wide
   s.radius = 2.0f;
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   KilnShapeInstance instance(shape.get(), false);
   KilnLastDetail billboard(&instance, 8, 0, 0.0f, false, 0, 16);
   ASSERT_EQ(billboard.getPictureCount(), 8u);

   // Pictures that face the square show it opaque in their middle; where it
   // is not, the picture is clear.
   U32 faceOn = 0;
   for (GBitmap* picture : billboard.bitmaps) {
      ASSERT_TRUE(picture);
      ASSERT_EQ(picture->getWidth(), 16u);
      ASSERT_EQ(picture->getBytesPerPixel(), 4u);
      const U8* centre = picture->getAddress(8, 8);
      const U8* corner = picture->getAddress(0, 0);
      EXPECT_EQ(corner[3], 0);
      if (centre[3] == 255) {
         faceOn++;
         EXPECT_GT(centre[0], 200);
      }
   }
   EXPECT_GE(faceOn, 1u);

   // The viewing direction picks the picture; the factor 0.999 keeps the
   // index below the count.
   MatrixF m(true);
   m.setPosition(Point3F(1, 0, 0));
   billboard.chooseView(m);
   EXPECT_EQ(billboard.bitmapIndex, 5);
   m.setPosition(Point3F(-1, 0, 0));
   billboard.chooseView(m);
   EXPECT_EQ(billboard.bitmapIndex, 1);
   m.setPosition(Point3F(0, -1, 0));
   billboard.chooseView(m);
   EXPECT_EQ(billboard.bitmapIndex, 7);
}

TEST_F(KilnRender, BillboardPoles)
{
   auto shape = readBytes(writeShape(squareShape()));
   ASSERT_TRUE(shape);
   KilnShapeInstance instance(shape.get(), false);
   KilnLastDetail billboard(&instance, 4, 1, 0.3f, true, 0, 8);
   ASSERT_EQ(billboard.getPictureCount(), 4u * 3u + 2u);
   MatrixF m(true);
   m.setPosition(Point3F(0, 0, 1));
   billboard.chooseView(m);
   EXPECT_EQ(billboard.bitmapIndex, 12);
   m.setPosition(Point3F(0, 0, -1));
   billboard.chooseView(m);
   EXPECT_EQ(billboard.bitmapIndex, 13);
}

TEST_F(KilnRender, BillboardWithoutPictureSizeHasNoPictures)
{
   auto shape = readBytes(writeShape(squareShape()));
   ASSERT_TRUE(shape);
   KilnShapeInstance instance(shape.get(), false);
   KilnLastDetail billboard(&instance, 4, 0, 0.0f, false, 0, 0);
   ASSERT_EQ(billboard.getPictureCount(), 4u);
   for (U32 i = 0; i < 4; i++) {
      EXPECT_EQ(billboard.bitmaps[i], nullptr);
      EXPECT_EQ(billboard.textures[i], nullptr);
   }
   glClear(GL_COLOR_BUFFER_BIT);
   billboard.render(1.0f);
   EXPECT_EQ(grey(kWidth / 2, kHeight / 2), 0);
}

TEST_F(KilnRender, BillboardDetailDrawsItsPicture)
{
   // Details: the square, then a billboard of 8 pictures, 32 pixels, of detail 0.
   Shape s = squareShape();
   s.radius = 2.0f;
   s.details.push_back({2, -1, 8 | (32 << 23), 4.0f});
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   KilnShapeInstance instance(shape.get(), true);
   ASSERT_EQ(shape->billboardDetails.size(), 2u);
   ASSERT_TRUE(shape->billboardDetails[1]);

   // Drawn as the scene object does: an orthographic view in engine axes.
   glClear(GL_COLOR_BUFFER_BIT);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   xglSetFrustum(-4, 4, -3, 3, -10, 10, true);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   // Seen from straight along -y: the first picture, taken facing the square.
   glTranslatef(-0.01f, -5.0f, 0.0f);
   instance.setCurrentDetail(1, 1.0f);
   instance.render();
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   EXPECT_GT(grey(kWidth / 2, kHeight / 2), 200);
   EXPECT_EQ(grey(20, 20), 0);
}

TEST_F(KilnRender, SortedMeshWalksItsClusters)
{
   // The facing square as a sorted mesh: one cluster holding its strip.
   Shape s = facingSquare(1.0f);
   Mesh& m = s.meshes[0];
   m.type = 3;
   m.clusters = {{0, 1, {0, 0, 1}, 0.0f, -1, -1}};
   m.startCluster = {0};
   m.firstVerts = {0};
   m.numVerts = {4};
   m.firstTVerts = {0};
   auto shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   {
      KilnShapeInstance instance(shape.get(), false);
      instance.animate();
      instance.render();
   }
   EXPECT_GT(grey(kWidth / 2, kHeight / 2), 250);

   // A cluster that names itself as its child ends the walk instead of
   // looping for ever.
   m.clusters[0].front = m.clusters[0].back = 0;
   shape = readBytes(writeShape(s));
   ASSERT_TRUE(shape);
   glClear(GL_COLOR_BUFFER_BIT);
   KilnShapeInstance instance(shape.get(), false);
   instance.animate();
   instance.render();
   EXPECT_GT(grey(kWidth / 2, kHeight / 2), 250);
}

TEST_F(KilnRender, MaterialTexturesLoadFromBesideTheShape)
{
   GBitmap red(16, 16, false, GBitmap::RGB);
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 16; x++) {
         U8* p = red.getAddress(x, y);
         p[0] = 255;
         p[1] = p[2] = 0;
      }
   static U8 png[1 << 16];
   MemStream out(sizeof(png), png, false, true);
   ASSERT_TRUE(red.writePNG(out));
   mDir.put("shapes/skin.png", std::string(reinterpret_cast<char*>(png), out.getPosition()));
   const Bytes shapeFile = writeShape(facingSquare(1.0f));
   mDir.put("shapes/box.kln", std::string(shapeFile.begin(), shapeFile.end()));

   KilnShape::registerResourceType();
   GBitmap::registerResourceTypes();
   ResourceHandle resource("shapes/box.kln");
   ASSERT_TRUE(resource.get<KilnShape>());
   {
      KilnShapeInstance instance(resource, true);
      ASSERT_TRUE(instance.getMaterialList());
      EXPECT_NE(instance.getMaterialList()->getMaterial(0).getGLTextureName(), 0u);
      instance.animate();
      instance.render();
   }
   U8 p[4] = {};
   glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
   EXPECT_GT(p[0], 240);
   EXPECT_LT(p[1], 16);
   EXPECT_LT(p[2], 16);
}
