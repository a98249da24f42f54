// Static sprites: one image-map frame drawn over the object's corners, the
// setters' refusals, the "2DSS" record and a deleted image map.
#include <gtest/gtest.h>

#include "platform/platformGL.h"
#include "plx/content/plxStaticSprite.h"
#include "plxSpriteFixture.h"

TEST_F(SpriteTest, AStaticSpriteDrawsItsFrameTexelForTexelOverItsCorners)
{
   plxStaticSprite* sprite = makeKind<plxStaticSprite>();
   ASSERT_TRUE(sprite->setImageMap("FourCells", 1));
   sprite->setSizeVector(plxVector(8, 8));
   sprite->setPositionVector(plxVector(4, 4));
   sprite->updateSpatialConfig(true);
   // Ten pixels to the unit: each texel of the 8 x 8 frame covers 10 x 10.
   worldView(-10, -10, 0.1f);
   draw(sprite);
   for (U32 y = 0; y < 8; y += 3)
      for (U32 x = 0; x < 8; x += 3)
         EXPECT_EQ(pixelAt(F32(x) + 0.5f, F32(y) + 0.5f), colourAt(8 + x, y)) << "texel " << x << "," << y;
   EXPECT_EQ(pixelAt(-0.5f, 4), ColorI(0, 0, 0, 255)) << "nothing left of the area";

   // Flipped across, the frame's right edge comes first.
   sprite->setFlipX(true);
   sprite->updateSpatialConfig(true);
   worldView(-10, -10, 0.1f);
   draw(sprite);
   EXPECT_EQ(pixelAt(0.5f, 0.5f), colourAt(15, 0));

   // The blend colour tints what is drawn.
   sprite->setFlipX(false);
   sprite->updateSpatialConfig(true);
   sprite->setBlending(true, 1, 0);
   sprite->setBlendColour(ColorF(0, 1, 0, 1));
   worldView(-10, -10, 0.1f);
   draw(sprite);
   glColor4f(1, 1, 1, 1);
   const ColorI tinted = colourAt(8 + 2, 5);
   EXPECT_EQ(pixelAt(2.5f, 5.5f), ColorI(0, tinted.green, 0, 255));
}

namespace
{
/// A column of 8 x 8 sprites in one layer, sorted along y so that each is
/// drawn over the one before and covers its lower half.
class SpriteColumnTest : public SpriteTest
{
protected:
   /// Adds the next sprite of the column; false when its frame is refused.
   bool stack(const char* map, U32 frame, const ColorF& tint)
   {
      plxStaticSprite* sprite = makeKind<plxStaticSprite>();
      if (!sprite->setImageMap(map, frame))
         return false;
      sprite->setBlendColour(tint);
      sprite->setSizeVector(plxVector(8, 8));
      sprite->setPositionVector(plxVector(4, 4 + F32(stacked++) * 4));
      sprite->updateSpatialConfig(true);
      return true;
   }
   /// Draws the scene as its view would; the number of objects drawn.
   U32 drawColumn()
   {
      scene->setLayerSortMode(0, 1);
      scene->updateScene(0.01f);
      worldView(-10, -10, 0.1f);
      plxDebugStats stats;
      const U32 drawn = scene->renderView(RectF(-1000, -1000, 2000, 2000), ~0u, ~0u, stats);
      plxSceneObject::resetBlendOptions();
      return drawn;
   }

   U32 stacked = 0;
};
}

TEST_F(SpriteColumnTest, SpritesDrawnByTheSceneKeepTheirOrderThroughTheBatch)
{
   // A second picture on a page of its own: switching to it ends a batch.
   writeImage("otherCells", pattern(8, 8, 200));
   ASSERT_NE(makeImageMap("OtherCell", {{"imageName", "otherCells"}, {"cellWidth", "8"}, {"cellHeight", "8"}, {"filterMode", "NONE"}}), nullptr);
   // Plain, tinted, plain of another page, plain again of the first page.
   const ColorF white(1, 1, 1, 1);
   ASSERT_TRUE(stack("FourCells", 0, white));
   ASSERT_TRUE(stack("FourCells", 1, ColorF(0, 1, 0, 1)));
   ASSERT_TRUE(stack("OtherCell", 0, white));
   ASSERT_TRUE(stack("FourCells", 2, white));
   EXPECT_EQ(drawColumn(), 4u);
   EXPECT_EQ(pixelAt(2.5f, 1.5f), colourAt(2, 1)) << "the first sprite's top half";
   const ColorI tinted = colourAt(8 + 2, 1);
   EXPECT_EQ(pixelAt(2.5f, 5.5f), ColorI(0, tinted.green, 0, 255)) << "the tinted sprite over the first";
   EXPECT_EQ(pixelAt(2.5f, 9.5f), colourAt(2, 1, 200)) << "the other page's sprite over the tinted one";
   EXPECT_EQ(pixelAt(2.5f, 13.5f), colourAt(16 + 2, 1)) << "the last sprite over the other page's";
   EXPECT_EQ(pixelAt(2.5f, 17.5f), colourAt(16 + 2, 5)) << "the last sprite's lower half";
}

TEST_F(SpriteColumnTest, TintedSpritesShareTheBatchOfPlainOnesInDrawOrder)
{
   // Plain and tinted in turn, one of them half transparent.
   const ColorF tints[] = {ColorF(1, 1, 1, 1), ColorF(0, 1, 0, 1), ColorF(1, 1, 1, 1),
                           ColorF(1, 0.5f, 0.25f, 1), ColorF(1, 1, 1, 1), ColorF(0.5f, 1, 1, 0.5f)};
   const U32 count = sizeof(tints) / sizeof(tints[0]);
   for (U32 i = 0; i < count; i++)
      ASSERT_TRUE(stack("FourCells", i % 4, tints[i]));
   GLBinding::enableMetrics(true);
   gGLState.primitiveCounts[0] = 0;
   EXPECT_EQ(drawColumn(), count);
   const S32 draws = gGLState.primitiveCounts[0];
   GLBinding::enableMetrics(false);
   EXPECT_EQ(draws, 1) << "one page, one layer: one call draws all of them";

   // Each sprite's texel (2, 1) shows in its upper half, over the sprite
   // before it (black behind the first), as one drawn alone would show it.
   ColorF behind(0, 0, 0, 1);
   for (U32 i = 0; i < count; i++) {
      const ColorF texel = colourAt(8 * (i % 4) + 2, 1).toColorF();
      const ColorF& tint = tints[i];
      if (i > 0) {
         // What the sprite before left at the same place of its lower half.
         const ColorF before = colourAt(8 * ((i - 1) % 4) + 2, 5).toColorF();
         const ColorF& t = tints[i - 1];
         behind = ColorF(before.red * t.red, before.green * t.green, before.blue * t.blue, 1);
      }
      const ColorF want(texel.red * tint.red * tint.alpha + behind.red * (1 - tint.alpha),
                        texel.green * tint.green * tint.alpha + behind.green * (1 - tint.alpha),
                        texel.blue * tint.blue * tint.alpha + behind.blue * (1 - tint.alpha), 1);
      const ColorI got = pixelAt(2.5f, 1.5f + F32(i) * 4);
      const ColorI wanted = want.toColorI();
      EXPECT_NEAR(got.red, wanted.red, 1) << "sprite " << i;
      EXPECT_NEAR(got.green, wanted.green, 1) << "sprite " << i;
      EXPECT_NEAR(got.blue, wanted.blue, 1) << "sprite " << i;
   }
}

TEST_F(SpriteTest, AStaticSpriteRefusesWhatItCannotShowAndKeepsWhatItHad)
{
   plxStaticSprite* sprite = makeKind<plxStaticSprite>();
   printed().clear();
   EXPECT_FALSE(sprite->setImageMap("", 0));
   EXPECT_FALSE(sprite->setImageMap(nullptr, 0));
   EXPECT_TRUE(printed().empty()) << "an empty name is refused silently";

   EXPECT_FALSE(sprite->setFrame(0));
   EXPECT_TRUE(wasPrinted(
      "plxStaticSprite::setFrame() - Cannot set Frame without existing plxImageMapDatablock Datablock!"));
   EXPECT_FALSE(sprite->setImageMap("NoSuchMap", 0));
   EXPECT_TRUE(wasPrinted("plxStaticSprite::setImageMap() - plxImageMapDatablock Datablock is invalid! (NoSuchMap); "
                          "later uses of this name are not reported."));

   ASSERT_TRUE(sprite->setImageMap("FourCells", 2));
   EXPECT_FALSE(sprite->setImageMap("FourCells", 4));
   EXPECT_TRUE(wasPrinted(
      "plxStaticSprite::setImageMap() - Invalid Frame #4 for plxImageMapDatablock Datablock! (FourCells)"));
   EXPECT_FALSE(sprite->setFrame(U32(-1)));
   EXPECT_TRUE(wasPrinted(std::string("plxStaticSprite::setFrame() - Invalid Frame #-1 for plxImageMapDatablock "
                                      "Datablock! (") + sprite->getIdString() + ")"));
   EXPECT_EQ(sprite->getFrame(), 2u);
   EXPECT_STREQ(sprite->getImageMapName(), "FourCells");

   // The fields go through the same setters and read back what they stored.
   set(sprite, "frame", "3");
   EXPECT_EQ(get(sprite, "frame"), "3");
   set(sprite, "frame", "9");
   EXPECT_EQ(get(sprite, "frame"), "3");
   set(sprite, "imageMap", "NoSuchMap");
   EXPECT_EQ(get(sprite, "imageMap"), "FourCells");
   set(sprite, "imageMap", "FourCells");
   EXPECT_EQ(sprite->getFrame(), 0u);

   EXPECT_EQ(call(sprite, {"setImageMap", "FourCells", "1"}), "1");
   EXPECT_EQ(call(sprite, {"getFrame"}), "1");
   EXPECT_EQ(call(sprite, {"getImageMap"}), "FourCells");
}

TEST_F(SpriteTest, AStaticSpriteWhoseImageMapIsDeletedShowsNothing)
{
   plxStaticSprite* sprite = makeKind<plxStaticSprite>();
   ASSERT_TRUE(sprite->setImageMap("FourCells", 1));
   sprite->setSizeVector(plxVector(8, 8));
   sprite->updateSpatialConfig(true);
   EXPECT_EQ(strip->getReferenceCount(), 2) << "the sprite holds the pages";
   strip->deleteObject();
   EXPECT_EQ(sprite->getImageMap(), nullptr);
   EXPECT_EQ(call(sprite, {"getImageMap"}), "");
   worldView(-10, -10, 0.1f);
   draw(sprite);
   EXPECT_EQ(pixelAt(0, 0), ColorI(0, 0, 0, 255));
   // Saved now, it records no image map.
   const std::string record = recordOf(sprite, 5);
   EXPECT_EQ(record.substr(baseLengthOf(sprite, 6)), Bytes().raw("2DSS").operator<<(U32(3)).operator<<(false).str());
}

TEST_F(SpriteTest, TheStaticSpriteRecordFollowsTheObjectRecordAndLoadsBack)
{
   plxStaticSprite* sprite = makeKind<plxStaticSprite>();
   ASSERT_TRUE(sprite->setImageMap("FourCells", 3));
   sprite->setPositionVector(plxVector(7, -2));
   const std::string record = recordOf(sprite, 5);
   const size_t base = baseLengthOf(sprite, 6);
   Bytes own;
   own.raw("2DSS") << U32(3) << true << U8(9);
   own.raw("FourCells") << U32(3);
   EXPECT_EQ(record.substr(base), own.str());
   EXPECT_EQ(recordOf(sprite, 5), "") << "written once under a key";

   plxStaticSprite* loaded = makeKind<plxStaticSprite>();
   ASSERT_TRUE(loadInto(loaded, record));
   EXPECT_EQ(loaded->getImageMap(), strip);
   EXPECT_EQ(loaded->getFrame(), 3u);
   EXPECT_VEC_NEAR(loaded->getPosition(), 7, -2);

   // A frame the image map no longer has is reported; the record still loads.
   std::string past = record;
   patch(past, record.size() - 4, U32(8));
   plxStaticSprite* other = makeKind<plxStaticSprite>();
   EXPECT_TRUE(loadInto(other, past));
   EXPECT_EQ(other->getImageMap(), nullptr);

   // Cut anywhere in its own part, the record fails.
   for (size_t cut = base; cut < record.size(); cut++)
      EXPECT_FALSE(loadInto(makeKind<plxStaticSprite>(), record.substr(0, cut))) << "cut at " << cut;
   std::string version = record;
   patch(version, base + 4, U32(2));
   EXPECT_FALSE(loadInto(makeKind<plxStaticSprite>(), version));
   EXPECT_TRUE(wasPrinted("plxStaticSprite::loadStream() - Could not find handler for Version 2!"));
   std::string header = record;
   header[base] = 'X';
   EXPECT_FALSE(loadInto(makeKind<plxStaticSprite>(), header));
   EXPECT_TRUE(wasPrinted("plxStaticSprite::loadStream() - Invalid Stream Header ID!"));
}
