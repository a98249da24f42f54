// Animated sprites: the callbacks of the integration step, play through the
// sprite, the "2DAS" record and the frame drawn.
#include <gtest/gtest.h>

#include "plx/content/plxAnimatedSprite.h"
#include "plxSpriteFixture.h"

namespace
{
// Drives a sprite through script calls and direct steps, then checks what it logs, saves and
// draws. SetUp registers two animations over the FourCells map and defines script callbacks that
// append to the global $log. The callback tests play one by name, step the sprite with run() and
// compare the log with the text expected. Since run() clears the log first, a start raised by the
// play before it is not in its result.
class AnimatedSpriteTest : public SpriteTest
{
protected:
   void SetUp() override
   {
      SpriteTest::SetUp();
      // A skip in the base SetUp only returns from that function, so this one has to ask before it
      // builds on the fixture.
      if (IsSkipped())
         return;
      ASSERT_NE(makeAnimation("Loop", {}), nullptr);
      // One pass of four frames in half a second, 0.125 s each, so a single step of 0.6 s runs
      // past the end.
      ASSERT_NE(makeAnimation("Once", {{"animationCycle", "0"}, {"animationTime", "0.5"}}), nullptr);
      // Every callback appends to one log.
      Con::evaluate("function plxAnimatedSprite::onAnimationStart(%this) { $log = $log @ \"start \"; }"
                    "function plxAnimatedSprite::onAnimationEnd(%this) { $log = $log @ \"end \"; }"
                    "function plxAnimatedSprite::onFrameChange(%this, %f) { $log = $log @ %f @ \" \"; }");
      Con::setVariable("$log", "");
   }

   // Null when registration refuses the datablock. The fields are set before registerObject
   // because it checks them, and after the image map so that an entry can replace it.
   plxAnimationDatablock* makeAnimation(const char* name, Fields fields)
   {
      plxAnimationDatablock* animation = new plxAnimationDatablock;
      set(animation, "imageMap", "FourCells");
      for (const auto& [field, value] : fields)
         set(animation, field, value);
      if (!animation->registerObject(name)) {
         delete animation;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(animation);
      return animation;
   }

   /// Integrates `steps` steps of `seconds` and gives the log they wrote.
   static std::string run(plxAnimatedSprite* sprite, U32 steps, F32 seconds)
   {
      Con::setVariable("$log", "");
      for (U32 i = 0; i < steps; i++)
         sprite->integrateObject(0.0f, seconds, nullptr);
      return Con::getVariable("$log");
   }
};
}

TEST_F(AnimatedSpriteTest, PlayingRaisesTheStartAndAFailureRaisesNothing)
{
   plxAnimatedSprite* sprite = makeKind<plxAnimatedSprite>();
   EXPECT_EQ(call(sprite, {"playAnimation", "Loop"}), "1");
   EXPECT_EQ(Con::getVariable("$log"), std::string("start "));
   EXPECT_EQ(sprite->getController().getCurrentFrame(), 0);
   EXPECT_FALSE(sprite->getController().getAutoRestore());

   // Cleared so that a start raised by the failing call would show.
   Con::setVariable("$log", "");
   EXPECT_EQ(call(sprite, {"playAnimation", "NoSuchAnimation"}), "0");
   EXPECT_EQ(Con::getVariable("$log"), std::string(""));
   EXPECT_EQ(call(sprite, {"getAnimationName"}), "Loop");

   // The field plays too, and reads back the controller's animation.
   set(sprite, "animationName", "Once");
   EXPECT_EQ(Con::getVariable("$log"), std::string("start "));
   EXPECT_EQ(get(sprite, "animationName"), "Once");
   EXPECT_EQ(call(sprite, {"getAnimation"}), "Once");
   // With restore, from a frame, merged.
   EXPECT_EQ(call(sprite, {"playAnimation", "Loop", "1", "2", "0"}), "1");
   EXPECT_TRUE(sprite->getController().getAutoRestore());
   EXPECT_EQ(call(sprite, {"getAnimationFrame"}), "2");
   // Frame 2 of four in a one second loop starts at 2 * 0.25 = 0.5.
   EXPECT_EQ(call(sprite, {"getAnimationTime"}), "0.5");
}

TEST_F(AnimatedSpriteTest, FrameChangesAreRaisedOncePerChangeWhenAskedFor)
{
   plxAnimatedSprite* sprite = makeKind<plxAnimatedSprite>();
   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   EXPECT_EQ(run(sprite, 4, 0.25f), "") << "off at first";
   call(sprite, {"setFrameChangeCallback", "1"});
   // A second of four frames: each quarter shows the next; eighths change every other step.
   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   // Five quarters show 1, 2 and 3, then wrap to 0 and 1, leaving the time at 1.25.
   EXPECT_EQ(run(sprite, 5, 0.25f), "1 2 3 0 1 ");
   // From 1.25 the eighths reach 1.375 (still frame 1), 1.5 (frame 2), 1.625 (still 2) and 1.75
   // (frame 3): two changes in four steps.
   EXPECT_EQ(run(sprite, 4, 0.125f), "2 3 ");
   call(sprite, {"setAnimationFrame", "3"});
   EXPECT_EQ(call(sprite, {"getAnimationFrame"}), "3");
}

TEST_F(AnimatedSpriteTest, TheEndOfAnAnimationIsRaisedOnceInTheStepAfterIt)
{
   plxAnimatedSprite* sprite = makeKind<plxAnimatedSprite>();
   ASSERT_TRUE(sprite->playAnimation("Once", false, -1, false));
   EXPECT_EQ(run(sprite, 1, 0.6f), "") << "the step that reaches the end";
   EXPECT_EQ(call(sprite, {"getIsAnimationFinished"}), "1");
   // Three steps but one entry: the first raises the end, the other two find it already raised.
   EXPECT_EQ(run(sprite, 3, 0.1f), "end ");
   // Played again, the end is armed again.
   ASSERT_TRUE(sprite->playAnimation("Once", false, -1, false));
   // The time is 0.3 after one step and past the end at 0.6 after two; the third step raises the
   // end.
   EXPECT_EQ(run(sprite, 3, 0.3f), "end ");

   // With restore the previous animation comes back and no end is raised.
   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   ASSERT_TRUE(sprite->playAnimation("Once", true, -1, false));
   // The second step passes the end of Once and Loop takes over, so the third has no finished
   // animation to report.
   EXPECT_EQ(run(sprite, 3, 0.3f), "");
   EXPECT_EQ(call(sprite, {"getAnimationName"}), "Loop");
}

TEST_F(AnimatedSpriteTest, TheRecordHoldsTheEndFlagAndTheControllerAndRestartsOnLoad)
{
   plxAnimatedSprite* sprite = makeKind<plxAnimatedSprite>();
   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   run(sprite, 1, 0.6f);
   const std::string record = recordOf(sprite, 5);
   // The base class writes its part first; the sprite's own bytes start at this offset.
   const size_t base = baseLengthOf(sprite, 6);
   Bytes own;
   own.raw("2DAS") << U32(4) << false;
   // The controller's part: version 1, not finished, no restore, then the name as a length byte
   // and its characters. Without restore no second name follows.
   own.raw("2DAC") << U32(1) << false << false << U8(4);
   own.raw("Loop");
   EXPECT_EQ(record.substr(base), own.str());
   // A second save under the same number writes nothing.
   EXPECT_EQ(recordOf(sprite, 5), "");

   plxAnimatedSprite* loaded = makeKind<plxAnimatedSprite>();
   ASSERT_TRUE(loadInto(loaded, record));
   EXPECT_EQ(loaded->getController().getAnimationName(), std::string("Loop"));
   EXPECT_EQ(loaded->getController().getCurrentFrame(), 0) << "time is not stored";

   // Saved finished, it loads with nothing playing and no end to raise.
   ASSERT_TRUE(sprite->playAnimation("Once", false, -1, false));
   // The first step finishes the animation and the second raises its end, so the flag after "2DAS"
   // is saved as true.
   run(sprite, 2, 0.6f);
   const std::string finished = recordOf(sprite, 7);
   EXPECT_EQ(finished.substr(base), Bytes().raw("2DAS").operator<<(U32(4)).operator<<(true).raw("2DAC").operator<<(
                                       U32(1)).operator<<(true).str());
   plxAnimatedSprite* idle = makeKind<plxAnimatedSprite>();
   ASSERT_TRUE(loadInto(idle, finished));
   EXPECT_FALSE(idle->getController().isActive());
   EXPECT_EQ(run(idle, 2, 0.1f), "");

   // Cuts start at `base`, so each one falls in the sprite's own part of the record.
   for (size_t cut = base; cut < record.size(); cut++)
      EXPECT_FALSE(loadInto(makeKind<plxAnimatedSprite>(), record.substr(0, cut))) << "cut at " << cut;
   std::string header = record;
   // Turns "2DAS" into "2XAS" and leaves the length alone, so only the header check can fail.
   header[base + 1] = 'X';
   EXPECT_FALSE(loadInto(makeKind<plxAnimatedSprite>(), header));
   EXPECT_TRUE(wasPrinted("plxAnimatedSprite::loadStream() - Invalid Stream Header ID!"));
}

TEST_F(AnimatedSpriteTest, TheSpriteDrawsTheFrameItShowsAndNothingWithoutAnAnimation)
{
   plxAnimatedSprite* sprite = makeKind<plxAnimatedSprite>();
   sprite->setSizeVector(plxVector(8, 8));
   // With a size of 8 and its centre at (4, 4) the sprite covers 0 to 8 on both axes, one world
   // unit per texel.
   sprite->setPositionVector(plxVector(4, 4));
   sprite->updateSpatialConfig(true);
   worldView(-10, -10, 0.1f);
   draw(sprite);
   EXPECT_EQ(pixelAt(4, 4), ColorI(0, 0, 0, 255));

   ASSERT_TRUE(sprite->playAnimation("Loop", false, -1, false));
   // Cells are 8 texels wide, so frame 2 starts at texel 16 of the image, the offset in the colour
   // expected below.
   ASSERT_TRUE(sprite->getController().setAnimationFrame(2));
   worldView(-10, -10, 0.1f);
   draw(sprite);
   for (U32 y = 1; y < 8; y += 3)
      for (U32 x = 1; x < 8; x += 3)
         EXPECT_EQ(pixelAt(F32(x) + 0.5f, F32(y) + 0.5f), colourAt(16 + x, y)) << "texel " << x << "," << y;
}
