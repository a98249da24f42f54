// Animations over a four-frame image map: the frame list a datablock keeps,
// and the controller's play, wrap, end, restore and merge, its warnings, its
// stream and what it does when its datablocks are deleted.
#include <gtest/gtest.h>

#include "core/memStream.h"
#include "plx/content/plxAnimationController.h"
#include "plxImageMapFixture.h"

namespace
{
// Checks animation datablocks as they are registered and a controller that plays them, without a
// sprite around it. SetUp cuts a 32 by 8 image into the four 8 by 8 cells of Strip, the map that
// makeAnimation gives a datablock unless its fields name another. The tests register datablocks,
// play them by name on a local controller and move time on by hand with updateAnimation. With the
// default time of one second and all four frames, a frame lasts 0.25 s, and most times expected
// below follow from that.
class AnimationTest : public ImageMapTest
{
protected:
   void SetUp() override
   {
      ImageMapTest::SetUp();
      // A skip in the base SetUp does not stop this one, so it is asked for here.
      if (IsSkipped())
         return;
      writeImage("strip", pattern(32, 8));
      strip = makeImageMap("Strip", {{"imageName", "strip"}, {"cellWidth", "8"}, {"cellHeight", "8"}});
      ASSERT_NE(strip, nullptr);
      ASSERT_EQ(strip->getImageMapFrameCount(), 4u);
   }

   // Null when registration refuses the datablock, which the tests of bad fields rely on. The
   // fields go in before registerObject, since that is where the frame list is worked out and
   // checked.
   plxAnimationDatablock* makeAnimation(const char* name, Fields fields)
   {
      plxAnimationDatablock* animation = new plxAnimationDatablock;
      set(animation, "imageMap", "Strip");
      for (const auto& [field, value] : fields)
         set(animation, field, value);
      if (!animation->registerObject(name)) {
         // Registration failed, so no group has taken the object and it is freed here.
         delete animation;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(animation);
      return animation;
   }

   plxImageMapDatablock* strip = nullptr;
};
}

TEST_F(AnimationTest, TheFrameListKeepsOnlyFramesOfTheImageMap)
{
   writeImage("sixCells", pattern(48, 8));
   ASSERT_NE(makeImageMap("Six", {{"imageName", "sixCells"}, {"cellWidth", "8"}, {"cellHeight", "8"}}), nullptr);
   // Six cells give frames 0 to 5. Space and tab both separate entries; 9 is dropped with a
   // warning and the list keeps 0 and 5, each shown for 1 / 2 = 0.5 s.
   plxAnimationDatablock* some = makeAnimation("Some", {{"imageMap", "Six"}, {"animationFrames", "0 5\t9"}});
   ASSERT_NE(some, nullptr);
   ASSERT_EQ(some->getFrameList().size(), 2u);
   EXPECT_EQ(some->getFrameList()[1], 5);
   EXPECT_FLOAT_EQ(some->getFrameTime(), 0.5f);
   EXPECT_TRUE(wasPrinted("plxAnimationDatablock::calculateAnimation() - Skipping invalid frame #9 for animation (Some) "
                          "using imageMap (Six) which only has frame(s) #0 to #5!"));

   // With no frame list given, all four cells are used: 2 s / 4 = 0.5 s a frame.
   plxAnimationDatablock* all = makeAnimation("All", {{"animationTime", "2"}});
   ASSERT_NE(all, nullptr);
   EXPECT_EQ(all->getFrameList().size(), 4u);
   EXPECT_FLOAT_EQ(all->getFrameTime(), 0.5f);

   // Dropping the only entry leaves an empty list, and that refuses the whole datablock rather
   // than just warning.
   EXPECT_EQ(makeAnimation("None", {{"animationFrames", "-1"}}), nullptr);
   EXPECT_TRUE(wasPrinted("plxAnimationController::calculateAnimation() - Invalid plxAnimationDatablock datablock "
                          "(None) - Animation has no valid frames!"));
   EXPECT_EQ(makeAnimation("Orphan", {{"imageMap", "NoSuchMap"}}), nullptr);
   EXPECT_TRUE(wasPrinted("plxAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! "
                          "(UNKNOWN!)"));
   // A time of zero would give frames of no length.
   EXPECT_EQ(makeAnimation("Instant", {{"animationTime", "0"}}), nullptr);
   EXPECT_EQ(makeAnimation("Backwards", {{"animationTime", "-1"}}), nullptr);
}

TEST_F(AnimationTest, PlayingWrapsACycleAndHoldsTheLastFrameOfOneThatEnds)
{
   ASSERT_NE(makeAnimation("Loop", {}), nullptr);
   ASSERT_NE(makeAnimation("Once", {{"animationCycle", "0"}, {"animationFrames", "3 2 1 0"}}), nullptr);
   plxAnimationController c;
   // A controller that has played nothing counts as finished, and updating it is harmless.
   EXPECT_TRUE(c.getIsAnimationFinished());
   EXPECT_FALSE(c.updateAnimation(0.1f));

   ASSERT_TRUE(c.playAnimation("Loop", false, -1, false));
   EXPECT_TRUE(c.isActive());
   EXPECT_EQ(c.getCurrentFrame(), 0);
   EXPECT_EQ(strip->getReferenceCount(), 2);
   // updateAnimation tells whether the frame changed: 0.3 s is in frame 1, and 0.4 s after the
   // next call still is, so that one gives false.
   EXPECT_TRUE(c.updateAnimation(0.3f));
   EXPECT_EQ(c.getCurrentFrame(), 1);
   EXPECT_FALSE(c.updateAnimation(0.1f));
   // The total is now 1.1 s. The wrapped time is 0.1, which picks frame 0, while getAnimationTime
   // goes on counting across cycles.
   EXPECT_TRUE(c.updateAnimation(0.7f));
   EXPECT_EQ(c.getCurrentFrame(), 0);
   EXPECT_NEAR(c.getWrappedTime(), 0.1f, 1e-5);
   EXPECT_NEAR(c.getAnimationTime(), 1.1f, 1e-5);
   EXPECT_EQ(c.getFrameArea().point.x, strip->getFrameArea(0).point.x);
   EXPECT_EQ(c.getTexture().getObject(), strip->getFrameTexture(0).getObject());

   ASSERT_TRUE(c.playAnimation("Once", false, -1, false));
   // The current frame is a place in the frame list, and the image map frame is the entry found
   // there. In "3 2 1 0" place 0 holds cell 3 and place 3 holds cell 0.
   EXPECT_EQ(c.getCurrentImageMapFrame(), 3);
   c.updateAnimation(1.5f);
   EXPECT_TRUE(c.getIsAnimationFinished());
   EXPECT_EQ(c.getCurrentFrame(), 3);
   EXPECT_EQ(c.getCurrentImageMapFrame(), 0);
   // At the end the time is set to the middle of the last frame, 3.5 * 0.25 = 0.875, not to the
   // full second.
   EXPECT_NEAR(c.getAnimationTime(), 0.875f, 1e-5);
   EXPECT_FALSE(c.updateAnimation(1.0f));

   // With restore, the animation played before comes back at once.
   ASSERT_TRUE(c.playAnimation("Once", true, -1, false));
   // The animation played before was Once itself, and it is remembered although it had finished.
   EXPECT_EQ(c.getLastAnimationName(), std::string("Once"));
   ASSERT_TRUE(c.playAnimation("Loop", false, -1, false));
   ASSERT_TRUE(c.playAnimation("Once", true, -1, false));
   // 1.2 s runs past the one second of Once, so Loop plays again within this same update and the
   // two names change places.
   c.updateAnimation(1.2f);
   EXPECT_FALSE(c.getIsAnimationFinished());
   EXPECT_EQ(c.getAnimationName(), std::string("Loop"));
   EXPECT_EQ(c.getLastAnimationName(), std::string("Once"));
   EXPECT_EQ(c.getCurrentFrame(), 0);

   // A restore with nothing to go back to holds the last frame.
   plxAnimationController fresh;
   ASSERT_TRUE(fresh.playAnimation("Once", true, -1, false));
   fresh.updateAnimation(5.0f);
   EXPECT_TRUE(fresh.getIsAnimationFinished());
   EXPECT_EQ(fresh.getCurrentFrame(), 3);
}

TEST_F(AnimationTest, StartingPointsAndTheirWarnings)
{
   ASSERT_NE(makeAnimation("Slow", {{"animationTime", "2"}}), nullptr);
   // Frame 7 does not exist in a list of four, yet registration accepts it; the check comes when
   // the animation is played.
   plxAnimationDatablock* late = makeAnimation("Late", {{"startFrame", "7"}});
   ASSERT_NE(late, nullptr);
   plxAnimationController c;

   // Merging carries the share of the cycle played over to the new animation.
   ASSERT_TRUE(c.playAnimation("Slow", false, -1, false));
   // 0.5 s of 2 s is a quarter of the cycle. Merged into the one second of Late that becomes 0.25
   // s, frame 1, whatever start frame Late asks for.
   c.updateAnimation(0.5f);
   ASSERT_TRUE(c.playAnimation("Late", false, -1, true));
   EXPECT_NEAR(c.getAnimationTime(), 0.25f, 1e-5);
   EXPECT_EQ(c.getCurrentFrame(), 1);

   // Frames of Slow last 0.5 s, so starting at frame 2 means starting at 1.0 s.
   ASSERT_TRUE(c.playAnimation("Slow", false, 2, false));
   EXPECT_NEAR(c.getAnimationTime(), 1.0f, 1e-5);
   // A start frame out of range does not refuse the play: it warns and begins at frame 0. The 3 in
   // the message is the highest index, not the count.
   ASSERT_TRUE(c.playAnimation("Slow", false, 10, false));
   EXPECT_TRUE(wasPrinted("plxAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#10 of 3 in "
                          "Slow)"));
   EXPECT_EQ(c.getCurrentFrame(), 0);

   // A start frame of -1 leaves the choice to the datablock. Its 7 is out of range, so it is put
   // back to 0 in the datablock itself, not just for this play.
   ASSERT_TRUE(c.playAnimation("Late", false, -1, false));
   EXPECT_TRUE(wasPrinted("plxAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at "
                          "frame#0! (frame#7 of 3 in Late)"));
   EXPECT_EQ(late->getStartFrame(), 0);

   EXPECT_TRUE(c.setAnimationFrame(2));
   EXPECT_EQ(c.getCurrentFrame(), 2);
   // Here -1 has no special meaning, unlike the start frame of playAnimation, and is refused as
   // out of range.
   EXPECT_FALSE(c.setAnimationFrame(-1));
   EXPECT_TRUE(wasPrinted("plxAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#-1 of 3 "
                          "in Late)"));

   // Refusals keep what plays.
   EXPECT_FALSE(c.playAnimation("", false, -1, false));
   // Strip exists but is an image map, so finding an object of that name is not enough.
   EXPECT_FALSE(c.playAnimation("Strip", false, -1, false));
   EXPECT_TRUE(wasPrinted("plxAnimationController::playAnimation() - Invalid plxAnimationDatablock datablock (Strip)"));
   EXPECT_EQ(c.getAnimationName(), std::string("Late"));
   // A time set to zero after the datablock was added is refused too.
   set(late, "animationTime", "0");
   EXPECT_FALSE(c.playAnimation("Late", false, -1, false));
   // The controller still has the second it started with, although its datablock now says zero.
   EXPECT_EQ(c.getTotalTime(), 1.0f);
}

TEST_F(AnimationTest, DeletedDatablocksStopTheController)
{
   plxAnimationDatablock* loop = makeAnimation("Loop", {});
   ASSERT_NE(loop, nullptr);
   plxAnimationController c;
   ASSERT_TRUE(c.playAnimation("Loop", false, -1, false));
   // The controller has to notice the deletion by itself: no call on it comes between this and the
   // checks.
   loop->deleteObject();
   EXPECT_FALSE(c.isActive());
   EXPECT_FALSE(c.updateAnimation(0.5f));
   EXPECT_FALSE(c.setAnimationFrame(1));
   EXPECT_TRUE(wasPrinted("plxAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or "
                          "is invalid!"));

   ASSERT_NE(makeAnimation("Again", {}), nullptr);
   ASSERT_TRUE(c.playAnimation("Again", false, -1, false));
   // Now the animation datablock stays and only its image map goes. The fixture's `strip` must not
   // be used after this.
   strip->deleteObject();
   EXPECT_FALSE(c.isActive());
   EXPECT_EQ(c.getImageMap(), nullptr);
   EXPECT_FALSE(c.updateAnimation(0.5f));
}

TEST_F(AnimationTest, TheStreamNamesWhatPlaysAndPlaysItAgainOnLoad)
{
   ASSERT_NE(makeAnimation("Loop", {}), nullptr);
   ASSERT_NE(makeAnimation("Once", {{"animationCycle", "0"}}), nullptr);
   plxAnimationController saved;
   // Loop is played first so that Once has an animation to go back to, and both names reach the
   // stream.
   ASSERT_TRUE(saved.playAnimation("Loop", false, -1, false));
   ASSERT_TRUE(saved.playAnimation("Once", true, 2, false));

   U8 buffer[256] = {};
   MemStream out(sizeof(buffer), buffer, false, true);
   ASSERT_TRUE(saved.saveStream(out, 7, 0));
   const U32 length = out.getPosition();
   // "2DAC", version 1, playing, restore, "Loop", "Once".
   EXPECT_EQ(length, 4u + 4u + 1u + 1u + 5u + 5u);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "2DAC");
   EXPECT_EQ(buffer[4], 1);
   // Saving again under the same number, 7, succeeds but adds nothing.
   ASSERT_TRUE(saved.saveStream(out, 7, 0));
   EXPECT_EQ(out.getPosition(), length);

   MemStream in(length, buffer, true, false);
   plxAnimationController loaded;
   ASSERT_TRUE(loaded.loadStream(in, plxLoadContext()));
   EXPECT_EQ(loaded.getAnimationName(), std::string("Once"));
   EXPECT_EQ(loaded.getLastAnimationName(), std::string("Loop"));
   EXPECT_TRUE(loaded.getAutoRestore());
   // Once was saved at frame 2; the position is not in the stream, so it starts from the
   // beginning.
   EXPECT_EQ(loaded.getCurrentFrame(), 0);

   // A stream cut short fails; a finished controller is one byte.
   for (U32 cut = 0; cut < length; cut++) {
      MemStream shortIn(cut, buffer, true, false);
      plxAnimationController partial;
      EXPECT_FALSE(partial.loadStream(shortIn, plxLoadContext())) << "cut at " << cut;
   }
   plxAnimationController idle;
   MemStream idleOut(sizeof(buffer), buffer, false, true);
   ASSERT_TRUE(idle.saveStream(idleOut, 2, 0));
   // The header and version take 8 bytes and the finished flag one; no restore flag or names
   // follow. This overwrites the start of the shared buffer, so it has to come after the cuts
   // above.
   EXPECT_EQ(idleOut.getPosition(), 9u);
   buffer[0] = 'X';
   // The stream has its full nine bytes, so the load can only fail on the spoiled header.
   MemStream badIn(9, buffer, true, false);
   EXPECT_FALSE(idle.loadStream(badIn, plxLoadContext()));
   EXPECT_TRUE(wasPrinted("plxAnimationController::loadStream() - Invalid Stream Header ID!"));
}
