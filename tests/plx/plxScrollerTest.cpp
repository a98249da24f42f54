// Scrollers: the image map they take, repeats and speeds, the offset they
// integrate, the image drawn repeated and shifted, and the "2DSC" record.
#include <gtest/gtest.h>

#include "plx/content/plxScroller.h"
#include "plxSpriteFixture.h"

namespace
{
// glGetFloatv writes sixteen floats for this query, so an array passed with it needs room for a
// full 4 x 4 matrix.
constexpr GLenum kModelViewMatrix = 0x0BA6;

// Fixture for the scroller tests. Each test starts with the Backdrop image map already built, and
// places scrollers by their top left corner through scrollerOver.
class ScrollerTest : public SpriteTest
{
protected:
   void SetUp() override
   {
      SpriteTest::SetUp();
      // A skip raised in the base SetUp returns from that function alone, so this one has to stop
      // by itself before it builds an image map.
      if (IsSkipped())
         return;
      // One frame filling a 64 x 32 page, so a texture period is the image.
      writeImage("skyImage", pattern(64, 32, 9));
      // FULL mode is the one setImageMap accepts. The drawing test also needs the frame to reach
      // texture coordinate 1 on both axes, so that one period is exactly 64 by 32 texels.
      sky = makeImageMap("Backdrop", {{"imageName", "skyImage"}, {"imageMode", "FULL"}, {"filterPad", "0"},
                                 {"filterMode", "NONE"}});
      ASSERT_NE(sky, nullptr);
   }

   // Takes the top left corner, while the object is positioned by its centre: (0, 0, 20, 10) puts
   // it at (10, 5). The spatial update comes last, once size and position are both set.
   plxScroller* scrollerOver(F32 x, F32 y, F32 w, F32 h)
   {
      plxScroller* scroller = makeKind<plxScroller>();
      scroller->setSizeVector(plxVector(w, h));
      scroller->setPositionVector(plxVector(x + w / 2, y + h / 2));
      scroller->updateSpatialConfig(true);
      return scroller;
   }

   plxImageMapDatablock* sky = nullptr;
};
}

TEST_F(ScrollerTest, AScrollerTakesOnlyAValidImageMapInFullMode)
{
   plxScroller* scroller = makeKind<plxScroller>();
   EXPECT_FALSE(scroller->setImageMap("NoSuchMap"));
   EXPECT_TRUE(wasPrinted("plxScroller::setImageMap() - Invalid plxImageMapDatablock datablock (NoSuchMap)"));
   // FourCells does exist, so it gets past the first check and is refused for its mode, with a
   // message of its own.
   EXPECT_FALSE(scroller->setImageMap("FourCells"));
   EXPECT_TRUE(wasPrinted("plxScroller::setImageMap() - plxImageMapDatablock datablock *must* be in FULL mode! "
                          "(FourCells)"));
   EXPECT_EQ(call(scroller, {"getImageMap"}), "");
   call(scroller, {"setImageMap", "Backdrop"});
   EXPECT_EQ(call(scroller, {"getImageMap"}), "Backdrop");
   EXPECT_EQ(get(scroller, "imageMap"), "Backdrop");
   // The scroller must notice that its datablock has gone: the getter then gives an empty name
   // instead of reaching through a stale pointer.
   sky->deleteObject();
   EXPECT_EQ(call(scroller, {"getImageMap"}), "");
}

TEST_F(ScrollerTest, RepeatsSpeedsAndPositionsTakeTheirFormsAndLimits)
{
   plxScroller* scroller = scrollerOver(0, 0, 20, 10);
   printed().clear();
   // A zero repeat is reported and raised to 0.0001, and the valid y value of the same call is
   // still taken.
   scroller->setRepeat(0, 2);
   EXPECT_TRUE(wasPrinted("plxScroller::setRepeat() - Repeats must be greater than zero!"));
   EXPECT_FLOAT_EQ(scroller->getRepeatX(), 0.0001f);
   EXPECT_FLOAT_EQ(scroller->getRepeatY(), 2.0f);

   struct Case
   {
      std::vector<const char*> args;
      const char* method;
      const char* want;
   };
   // The rows run in order on one scroller, so a refused call is judged by what earlier rows left.
   // The lone "8" leaves x at the 4 from setScrollX, and the mixed "1", "2 3" leaves y at 7.
   const Case cases[] = {
      {{"setRepeat", "2 4"}, "getRepeatX", "2"},       {{"setRepeat", "3", "5"}, "getRepeatY", "5"},
      {{"setRepeatX", "6"}, "getRepeatX", "6"},        {{"setRepeatY", "7"}, "getRepeatY", "7"},
      {{"setScroll", "1 -2"}, "getScrollY", "-2"},     {{"setScrollX", "4"}, "getScrollX", "4"},
      {{"setScrollY", "3"}, "getScrollY", "3"},        {{"setScroll", "8"}, "getScrollX", "4"},
      {{"setScroll", "1 2", "3"}, "getScrollY", "3"},  {{"setRepeat", "1", "2 3"}, "getRepeatY", "7"},
   };
   for (const Case& c : cases) {
      call(scroller, c.args);
      EXPECT_EQ(call(scroller, {c.method}), c.want) << c.args[0] << " " << c.args[1];
   }
   EXPECT_TRUE(wasPrinted("plxScroller::setScroll() - Invalid number of parameters!"));
   EXPECT_TRUE(wasPrinted("plxScroller::setRepeat() - Invalid number of parameters!"));

   // Zero degrees points up the screen, towards negative y, and 90 points right: x is speed times
   // sine, y is minus speed times cosine. A full turn with speed 5 therefore gives (0, -5).
   scroller->setScrollPolar(90, 5);
   EXPECT_NEAR(scroller->getScrollX(), 5, 1e-4);
   EXPECT_NEAR(scroller->getScrollY(), 0, 1e-4);
   call(scroller, {"setScrollPolar", "360", "5"});
   EXPECT_NEAR(scroller->getScrollX(), 0, 1e-4);
   EXPECT_NEAR(scroller->getScrollY(), -5, 1e-4);

   // Positions are world units turned into texture periods: 2 copies over
   // 20 units make 10 units one period.
   scroller->setRepeat(2, 1);
   call(scroller, {"setScrollPosition", "15 -2.5"});
   // 15 units over a period of 10 are 1.5 periods, of which the fraction 0.5 is kept. A negative
   // offset keeps its sign: -2.5 over 10 is -0.25.
   EXPECT_NEAR(scroller->getScrollPositionX(), 0.5f, 1e-5);
   EXPECT_NEAR(scroller->getScrollPositionY(), -0.25f, 1e-5);
   // One component leaves the other as it is.
   call(scroller, {"setScrollPositionX", "2.5"});
   EXPECT_NEAR(scroller->getScrollPositionX(), 0.25f, 1e-5);
   EXPECT_NEAR(scroller->getScrollPositionY(), -0.25f, 1e-5);
   set(scroller, "scrollPositionY", "5");
   EXPECT_NEAR(scroller->getScrollPositionY(), 0.5f, 1e-5);
   EXPECT_NEAR(scroller->getScrollPositionX(), 0.25f, 1e-5);
   // An object of no extent keeps the offset at zero.
   scroller->setSizeVector(plxVector(0, 0));
   // With no width there is no period to divide by, so the result has to be a plain zero and not
   // an infinity or NaN.
   scroller->setScrollPosition(3, 3);
   EXPECT_EQ(scroller->getScrollPositionX(), 0.0f);
}

TEST_F(ScrollerTest, TheOffsetMovesAndWrapsOnlyWithAnImageMap)
{
   plxScroller* scroller = scrollerOver(0, 0, 20, 10);
   scroller->setRepeat(2, 1);
   scroller->setScroll(10, -5);
   scroller->setLinearVelocityVector(plxVector(1, 0));
   scroller->integrateObject(0, 0.5f, nullptr);
   scroller->integrateObject(0, 0.5f, nullptr);
   EXPECT_EQ(scroller->getScrollPositionX(), 0.0f);
   // The object does not move either.
   EXPECT_VEC_NEAR(scroller->getPosition(), 10, 5);

   ASSERT_TRUE(scroller->setImageMap("Backdrop"));
   scroller->integrateObject(0, 0.25f, nullptr);
   // At 10 units a second, 0.25 seconds cover 2.5 units, a quarter of the 10 unit period. In y,
   // -1.25 units over a period of 10 give -0.125.
   EXPECT_NEAR(scroller->getScrollPositionX(), 0.25f, 1e-5);
   EXPECT_NEAR(scroller->getScrollPositionY(), -0.125f, 1e-5);
   scroller->integrateObject(0, 0.75f, nullptr);
   EXPECT_NEAR(scroller->getScrollPositionX(), 0.0f, 1e-5) << "a whole period wraps to nothing";
   EXPECT_NEAR(scroller->getScrollPositionY(), -0.5f, 1e-5);
}

TEST_F(ScrollerTest, TheImageIsDrawnRepeatedAndShiftedAndTheViewIsLeftAlone)
{
   const ImageMapTexCoords& t = sky->getFrameTexCoords(0);
   ASSERT_EQ(t.right, 1.0f);
   ASSERT_EQ(t.bottom, 1.0f);
   // 128 units hold two copies of a 64 texel image, so one world unit shows one texel. World y 60
   // is ten below the top edge and shows row 10.
   plxScroller* scroller = scrollerOver(100, 50, 128, 32);
   ASSERT_TRUE(scroller->setImageMap("Backdrop"));
   scroller->setRepeat(2, 1);
   worldView(0, 0, 1);
   draw(scroller);
   for (U32 copy = 0; copy < 2; copy++)
      for (U32 x : {5u, 40u, 63u})
         EXPECT_EQ(pixelAt(100.5f + F32(copy * 64 + x), 60.5f), colourAt(x, 10, 9)) << "copy " << copy << " x " << x;

   // A quarter period on: each pixel shows the texel 16 further along.
   scroller->setScrollPosition(16, 0);
   worldView(0, 0, 1);
   // Moves the view away from where worldView left it, so that the comparison below covers a
   // matrix the scroller could not restore by simply resetting it.
   glTranslatef(4, 0, 0);
   GLfloat before[16], after[16];
   glGetFloatv(kModelViewMatrix, before);
   draw(scroller);
   glGetFloatv(kModelViewMatrix, after);
   for (U32 i = 0; i < 16; i++)
      EXPECT_EQ(before[i], after[i]) << "model-view element " << i;
   EXPECT_EQ(pixelAt(104.5f + 5, 60.5f), colourAt(21, 10, 9));
   // Pixel 114 plus the shift of 16 is 130, and 130 less two periods of 64 is texel 2.
   EXPECT_EQ(pixelAt(104.5f + 64 + 50, 60.5f), colourAt(2, 10, 9)) << "wrapped round";

   // Without its image map the scroller draws nothing.
   sky->deleteObject();
   worldView(0, 0, 1);
   draw(scroller);
   EXPECT_EQ(pixelAt(110, 60), ColorI(0, 0, 0, 255));
}

TEST_F(ScrollerTest, TheScrollerRecordHoldsRepeatsSpeedsAndTheImageMapButNoPosition)
{
   plxScroller* scroller = scrollerOver(0, 0, 20, 10);
   // Measured under key 6 because a record is written once for each key; using 5 here would leave
   // nothing for the save below.
   const size_t base = baseLengthOf(scroller, 6);
   EXPECT_EQ(recordOf(scroller, 5).substr(base), Bytes().raw("2DSC").operator<<(U32(4)).operator<<(1.0f).operator<<(
                                                       1.0f).operator<<(0.0f).operator<<(0.0f).operator<<(false).str());
   ASSERT_TRUE(scroller->setImageMap("Backdrop"));
   scroller->setRepeat(2, 3);
   scroller->setScroll(4, -1);
   scroller->setScrollPosition(5, 5);
   const std::string record = recordOf(scroller, 7);
   Bytes own;
   own.raw("2DSC") << U32(4) << 2.0f << 3.0f << 4.0f << -1.0f << true << U8(8);
   own.raw("Backdrop");
   EXPECT_EQ(record.substr(base), own.str());
   EXPECT_EQ(recordOf(scroller, 7), "");

   plxScroller* loaded = makeKind<plxScroller>();
   ASSERT_TRUE(loadInto(loaded, record));
   EXPECT_EQ(loaded->getImageMap(), sky);
   EXPECT_EQ(loaded->getRepeatY(), 3.0f);
   EXPECT_EQ(loaded->getScrollX(), 4.0f);
   EXPECT_EQ(loaded->getScrollPositionX(), 0.0f) << "the offset is not stored";

   // The load's values pass the setters' checks; undefined speeds fail it.
   std::string zero = record;
   // The tag and the number after it take eight bytes, so this overwrites the x repeat.
   patch(zero, base + 8, 0.0f);
   plxScroller* checked = makeKind<plxScroller>();
   ASSERT_TRUE(loadInto(checked, zero));
   EXPECT_FLOAT_EQ(checked->getRepeatX(), 0.0001f);
   std::string undefined = record;
   // Sixteen bytes in, past the tag, the number and both repeats, lies the x speed.
   patch(undefined, base + 16, std::nanf(""));
   EXPECT_FALSE(loadInto(makeKind<plxScroller>(), undefined));
   // Each cut from the end of the base record onwards must fail, so no field of the scroller's own
   // part may be read without checking that it arrived.
   for (size_t cut = base; cut < record.size(); cut++)
      EXPECT_FALSE(loadInto(makeKind<plxScroller>(), record.substr(0, cut))) << "cut at " << cut;
}
