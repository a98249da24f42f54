// Dynamic textures on a real GL context: a rectangle of the back buffer
// copied into a texture and drawn elsewhere, resizing, surviving a device
// kill and resurrect, and drawing a control into the texture while the
// screen under it is kept.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platformGL.h"
#include "support/sharedCanvas.h"
#include "support/simFixture.h"
#include "xgl/dgl.h"
#include "xgl/dynamicTexture.h"
#include "xgl/textureManager.h"
#include "support/offscreenGL.h"
#include "support/testColours.h"

namespace
{

class DynamicTextureTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      TextureManager::create();
      xglSetModulationColor(ColorF(1, 1, 1, 1));
      xglSetCanonicalState();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      xglSetClipRect(RectI(0, 0, kScreenWidth, kScreenHeight));
      clear();
   }

   void TearDown() override
   {
      if (TextureManager::isCreated()) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      SimTest::TearDown();
   }

   static void clear()
   {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   static ColorI pixel(S32 x, S32 y)
   {
      return backBufferPixel(x, y, kScreenHeight);
   }

   static void expectAt(S32 x, S32 y, const ColorI& want)
   {
      const ColorI got = pixel(x, y);
      const bool near = std::abs(got.red - want.red) < 8 && std::abs(got.green - want.green) < 8 &&
                        std::abs(got.blue - want.blue) < 8;
      EXPECT_TRUE(near) << "at " << x << "," << y << ": " << S32(got.red) << " " << S32(got.green) << " "
                        << S32(got.blue);
   }

   /// Red top left, green top right, blue along the bottom of a 64 x 32 area.
   static void paintPattern(S32 x, S32 y)
   {
      xglDrawRectFill(RectI(x, y, 32, 16), kRed);
      xglDrawRectFill(RectI(x + 32, y, 32, 16), kGreen);
      xglDrawRectFill(RectI(x, y + 16, 64, 16), kBlue);
   }

   static void expectPattern(S32 x, S32 y)
   {
      expectAt(x + 8, y + 8, kRed);
      expectAt(x + 40, y + 8, kGreen);
      expectAt(x + 30, y + 24, kBlue);
   }

   /// The copy is upside down in the texture; drawing flips it back.
   static void drawTexture(const DynamicTexture& texture, const RectI& at)
   {
      xglSetClipRect(RectI(0, 0, kScreenWidth, kScreenHeight));
      xglDrawBitmapStretched(xglTextureOf(texture.getTextureHandle()), at, XglFlipY);
   }
};

/// A stand-in for the GUI: a control is a filled rectangle.
struct FillRenderer : DynamicTextureControlRenderer
{
   RectI bounds = RectI(200, 200, 64, 32);
   S32 renders = 0;
   RectI getControlBounds(SimObject*) override { return bounds; }
   void renderControl(SimObject*, const Point2I& offset, const RectI& update) override
   {
      renders++;
      xglDrawRectFill(RectI(offset, update.extent), kYellow);
   }
};
} // namespace

TEST_F(DynamicTextureTest, CopiesARectangleOfTheBackBuffer)
{
   DynamicTexture texture;
   texture.update();
   EXPECT_FALSE(texture.getTextureHandle()) << "nothing to copy before a rectangle is set";

   paintPattern(100, 50);
   texture.setUpdateRect(RectI(100, 50, 64, 32));
   EXPECT_EQ(texture.getUpdateRect().point.y, kScreenHeight - 32 - 50) << "GL counts rows from the bottom";
   texture.update();
   clear();
   drawTexture(texture, RectI(300, 300, 64, 32));
   expectPattern(300, 300);
   expectAt(300 + 70, 300 + 8, kBlack);
}

TEST_F(DynamicTextureTest, ShrinkingKeepsTheTextureAndGrowingReplacesIt)
{
   DynamicTexture texture(RectI(0, 0, 64, 32));
   const TextureObject* object = texture.getTextureHandle().getObject();
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->downloadWidth, 64u);

   texture.setUpdateRect(RectI(10, 10, 40, 20));
   EXPECT_EQ(texture.getTextureHandle().getObject(), object);
   EXPECT_EQ(object->bitmapWidth, 40u) << "drawing uses the rectangle's part of the texture";
   EXPECT_EQ(object->bitmapHeight, 20u);
   texture.setUpdateRect(RectI(30, 30, 40, 20));
   EXPECT_EQ(texture.getUpdateRect().point.x, 30);

   texture.setUpdateRect(RectI(0, 0, 100, 40));
   const TextureObject* grown = texture.getTextureHandle().getObject();
   ASSERT_NE(grown, nullptr);
   EXPECT_GE(grown->downloadWidth, 100u);
   EXPECT_EQ(texture.getTextureWidth(), 100u);

   // And a grown copy shows the whole of the larger rectangle.
   paintPattern(0, 0);
   xglDrawRectFill(RectI(64, 0, 36, 40), kYellow);
   texture.update();
   clear();
   drawTexture(texture, RectI(400, 100, 100, 40));
   expectPattern(400, 100);
   expectAt(400 + 80, 100 + 20, kYellow);
}

TEST_F(DynamicTextureTest, SurvivesADeviceKillAndResurrect)
{
   DynamicTexture texture(RectI(100, 50, 64, 32));
   texture.setUpdateRect(RectI(100, 50, 48, 24));
   TextureManager::kill();
   EXPECT_FALSE(texture.getTextureHandle()) << "the texture goes with the device";
   TextureManager::resurrect();
   const TextureHandle handle = texture.getTextureHandle();
   ASSERT_TRUE(handle);
   EXPECT_NE(handle.getGLTextureName(), 0u);
   EXPECT_EQ(handle.getObject()->bitmapWidth, 48u) << "still only the rectangle's part";

   texture.setUpdateRect(RectI(100, 50, 64, 32));
   paintPattern(100, 50);
   texture.update();
   clear();
   drawTexture(texture, RectI(300, 300, 64, 32));
   expectPattern(300, 300);
}

TEST_F(DynamicTextureTest, RendersAControlAndKeepsTheScreenUnderIt)
{
   FillRenderer renderer;
   DynamicTexture::setControlRenderer(&renderer);
   SimObject* control = make<SimObject>();
   DynamicTexture texture;

   paintPattern(200, 200);
   texture.renderGuiControl(control, true);
   EXPECT_EQ(renderer.renders, 1);
   expectPattern(200, 200);
   ASSERT_NE(texture.getCompanion(), nullptr);
   drawTexture(texture, RectI(500, 400, 64, 32));
   expectAt(520, 410, kYellow);

   // Bound to its control, the texture follows the control on every GUI pass;
   // a one-shot copy happens once.
   texture.attachToControl(control);
   DynamicTexture::updateAllGuiBound();
   EXPECT_EQ(renderer.renders, 2);
   texture.addToOneShotList();
   DynamicTexture::updateAllOneShot();
   DynamicTexture::updateAllOneShot();

   // A deleted control is simply not drawn any more.
   control->deleteObject();
   DynamicTexture::updateAllGuiBound();
   EXPECT_EQ(renderer.renders, 2);
   DynamicTexture::setControlRenderer(nullptr);
}
