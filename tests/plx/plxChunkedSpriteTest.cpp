// Chunked images and chunked sprites: the datablock's load, the sprite's
// setters, the chunks drawn once and tiled, and the "2DCS" record.
#include <gtest/gtest.h>

#include "plx/content/plxChunkedSprite.h"
#include "plxSpriteFixture.h"

namespace
{
// Adds two builders to the sprite fixture: one registers a chunked image datablock from a written
// image, the other places a chunked sprite by its corner rather than its centre.
class ChunkedSpriteTest : public SpriteTest
{
protected:
   plxChunkedImageDatablock* makeChunkedImage(const char* name, const char* image)
   {
      plxChunkedImageDatablock* datablock = new plxChunkedImageDatablock;
      set(datablock, "imageName", image);
      // The image name has to be set before this call, because registration loads the bitmap and
      // fails when it can't. A refused datablock belongs to no group yet, so it is deleted here
      // and the caller gets null.
      if (!datablock->registerObject(name)) {
         delete datablock;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(datablock);
      return datablock;
   }

   /// A sprite over the world rectangle at (x, y) of w x h.
   plxChunkedSprite* spriteOver(F32 x, F32 y, F32 w, F32 h)
   {
      plxChunkedSprite* sprite = makeKind<plxChunkedSprite>();
      sprite->setSizeVector(plxVector(w, h));
      // Positions are centres: the rectangle at (100, 50) of 600 x 300 is placed at (400, 200).
      sprite->setPositionVector(plxVector(x + w / 2, y + h / 2));
      sprite->updateSpatialConfig(true);
      return sprite;
   }
};
}

TEST_F(ChunkedSpriteTest, AChunkedImageLoadsItsBitmapInChunksOrIsRefused)
{
   writeImage("big", pattern(600, 300));
   plxChunkedImageDatablock* big = makeChunkedImage("Big", "big");
   ASSERT_NE(big, nullptr);
   EXPECT_TRUE(big->getIsAdded());
   const ChunkedTextureHandle handle = big->getChunkedTexture();
   ASSERT_NE(handle.getObject(), nullptr);
   // Counts round up: 600 pixels take three chunks and 300 take two, so the last column and row
   // are only partly filled.
   EXPECT_EQ(handle.getObject()->chunksAcross, 3u);
   EXPECT_EQ(handle.getObject()->chunksDown, 2u);

   EXPECT_EQ(makeChunkedImage("Missing", "noSuchImage"), nullptr);
   EXPECT_TRUE(wasPrinted("plxChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
}

TEST_F(ChunkedSpriteTest, TheSpriteTakesOnlyValidChunkedImagesAndRepeatsOfOneOrMore)
{
   writeImage("big", pattern(600, 300));
   ASSERT_NE(makeChunkedImage("Big", "big"), nullptr);
   plxChunkedSprite* sprite = makeKind<plxChunkedSprite>();
   // Clearing first means the emptiness check below sees only what the next call printed.
   printed().clear();
   EXPECT_FALSE(sprite->setChunkedImage(""));
   EXPECT_TRUE(printed().empty());
   EXPECT_EQ(call(sprite, {"setChunkedImage", "Big"}), "1");
   EXPECT_EQ(call(sprite, {"setChunkedImage", "FourCells"}), "0");
   EXPECT_TRUE(wasPrinted("plxChunkedSprite::setChunkedImage() - plxChunkedImageDatablock Datablock is invalid! "
                          "(UNKNOWN!)"));
   EXPECT_NE(sprite->getChunkedImage(), nullptr) << "the previous image stays";

   struct Case
   {
      std::vector<const char*> args;
      // The repeats expected after the call, whether it was accepted or not.
      U32 x, y;
      const char* warning;
   };
   const char* parameters = "plxChunkedSprite::setRepeat() - Invalid number of parameters!";
   const char* lessThanOne = "plxChunkedSprite::setRepeat() - Repeats cannot be less than one!";
   // The rows run in order on one sprite, so a call with the wrong number of parameters expects
   // the 4 and 5 left by the row before. A count below one is raised to 1 with a warning while the
   // other is still taken: "0 4" gives 1 and 4.
   const Case cases[] = {
      {{"setRepeat", "3 2"}, 3, 2, nullptr},   {{"setRepeat", "4", "5"}, 4, 5, nullptr},
      {{"setRepeat", "3"}, 4, 5, parameters},  {{"setRepeat", "3 2", "1"}, 4, 5, parameters},
      {{"setRepeat", "0 4"}, 1, 4, lessThanOne}, {{"setRepeat", "-3", "2"}, 1, 2, lessThanOne},
   };
   for (const Case& c : cases) {
      printed().clear();
      call(sprite, c.args);
      EXPECT_EQ(sprite->getRepeatX(), c.x) << c.args[1];
      EXPECT_EQ(sprite->getRepeatY(), c.y) << c.args[1];
      if (c.warning)
         EXPECT_TRUE(wasPrinted(c.warning)) << c.args[1];
      else
         EXPECT_TRUE(printed().empty()) << c.args[1];
   }
}

TEST_F(ChunkedSpriteTest, EveryChunkLandsWhereItsPixelsBelongWithTheLastOnesCut)
{
   writeImage("big", pattern(600, 300));
   ASSERT_NE(makeChunkedImage("Big", "big"), nullptr);
   plxChunkedSprite* sprite = spriteOver(100, 50, 600, 300);
   ASSERT_TRUE(sprite->setChunkedImage("Big"));
   // One image pixel covers one world unit here, so image pixel (x, y) is read at (100 + x, 50 +
   // y), plus a half to hit its centre.
   worldView(0, 0, 1);
   draw(sprite);
   // Inside each of the 3 x 2 chunks, and at the last pixels of the cut ones.
   for (U32 y : {5u, 200u, 260u, 299u})
      for (U32 x : {10u, 300u, 520u, 599u})
         EXPECT_EQ(pixelAt(100.5f + F32(x), 50.5f + F32(y)), colourAt(x, y)) << "pixel " << x << "," << y;
   // Just beyond the right edge at 100 + 600, and on the next line the bottom edge at 50 + 300,
   // the background must show.
   EXPECT_EQ(pixelAt(700.5f, 100), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixelAt(200, 350.5f), ColorI(0, 0, 0, 255));
}

TEST_F(ChunkedSpriteTest, RepeatsTileTheWholeImageAcrossAndDown)
{
   writeImage("wide", pattern(300, 100));
   ASSERT_NE(makeChunkedImage("Wide", "wide"), nullptr);
   // Two repeats each way over 600 x 200 make tiles of 300 x 100, the image's own size, so colours
   // can be compared exactly.
   plxChunkedSprite* sprite = spriteOver(100, 50, 600, 200);
   ASSERT_TRUE(sprite->setChunkedImage("Wide"));
   sprite->setRepeat(2, 2);
   worldView(0, 0, 1);
   draw(sprite);
   // Each tile is sampled near both ends: pixel 280 of tile 1,1 is read at (680.5, 240.5).
   for (U32 row = 0; row < 2; row++)
      for (U32 column = 0; column < 2; column++)
         for (U32 x : {20u, 280u})
            EXPECT_EQ(pixelAt(100.5f + F32(column * 300 + x), 50.5f + F32(row * 100 + 90)), colourAt(x, 90))
               << "tile " << column << "," << row << " pixel " << x;
}

TEST_F(ChunkedSpriteTest, ASpriteWithoutAChunkedImageDrawsNothing)
{
   writeImage("wide", pattern(300, 100));
   plxChunkedImageDatablock* wide = makeChunkedImage("Wide", "wide");
   ASSERT_NE(wide, nullptr);
   plxChunkedSprite* sprite = spriteOver(100, 50, 300, 100);
   // With every debug bit set, the sprite's centre at (250, 100) must still stay black.
   sprite->enableDebugModes(~0u);
   worldView(0, 0, 1);
   draw(sprite);
   EXPECT_EQ(pixelAt(250, 100), ColorI(0, 0, 0, 255));
   ASSERT_TRUE(sprite->setChunkedImage("Wide"));
   // The sprite must drop its reference when the datablock goes, or the next draw would use a
   // deleted object.
   wide->deleteObject();
   EXPECT_EQ(sprite->getChunkedImage(), nullptr) << "the deleted datablock is let go";
   draw(sprite);
   EXPECT_EQ(pixelAt(250, 100), ColorI(0, 0, 0, 255));
}

TEST_F(ChunkedSpriteTest, TheChunkedSpriteRecordHoldsTheImageAndTheRepeats)
{
   writeImage("wide", pattern(300, 100));
   ASSERT_NE(makeChunkedImage("WideImage", "wide"), nullptr);
   plxChunkedSprite* sprite = makeKind<plxChunkedSprite>();
   // The length of what precedes the sprite's own part, so that substr(base) starts at the "2DCS"
   // tag.
   const size_t base = baseLengthOf(sprite, 6);
   // Without an image the flag is false and no name follows it, only the two repeats at their
   // default of 1.
   EXPECT_EQ(recordOf(sprite, 5).substr(base),
             Bytes().raw("2DCS").operator<<(U32(1)).operator<<(false).operator<<(U32(1)).operator<<(U32(1)).str());
   ASSERT_TRUE(sprite->setChunkedImage("WideImage"));
   sprite->setRepeat(3, 2);
   const std::string record = recordOf(sprite, 7);
   Bytes own;
   // With an image the flag is true, followed by the name's length in one byte, 9 for "WideImage",
   // its letters without a terminator, and the repeats.
   own.raw("2DCS") << U32(1) << true << U8(9);
   own.raw("WideImage") << U32(3) << U32(2);
   EXPECT_EQ(record.substr(base), own.str());

   plxChunkedSprite* loaded = makeKind<plxChunkedSprite>();
   ASSERT_TRUE(loadInto(loaded, record));
   EXPECT_NE(loaded->getChunkedImage(), nullptr);
   EXPECT_EQ(loaded->getRepeatX(), 3u);
   EXPECT_EQ(loaded->getRepeatY(), 2u);
   // Counts past the signed range are as refused as negative ones.
   std::string huge = record;
   // The record ends with two 4-byte counts, so size - 8 is the horizontal one. 0xFFFFFFF0 reads
   // as -16 when signed, and the repeat stays at 1.
   patch(huge, record.size() - 8, U32(0xFFFFFFF0));
   plxChunkedSprite* clamped = makeKind<plxChunkedSprite>();
   ASSERT_TRUE(loadInto(clamped, huge));
   EXPECT_EQ(clamped->getRepeatX(), 1u);
   // Every cut, from none of the sprite's own part to all but its last byte, must fail to load. A
   // new sprite each time keeps a partial load from affecting the next.
   for (size_t cut = base; cut < record.size(); cut++)
      EXPECT_FALSE(loadInto(makeKind<plxChunkedSprite>(), record.substr(0, cut))) << "cut at " << cut;
}
