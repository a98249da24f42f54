// Large-picture controls on the offscreen window: a chunked picture
// stretched chunk by chunk to the control's exact edges or tiled at its own
// size, the fade-in sequence driven through the tick source it reads, clicks
// and keys told to script, and the video placeholder that is done at once.
#include "guiFixture.h"

#include "gui/game/guiAviBitmapCtrl.h"
#include "gui/game/guiChunkedBitmapCtrl.h"
#include "gui/game/guiFadeinBitmapCtrl.h"
#include "support/testColours.h"

namespace
{

class GuiGameCtrlTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      sNow = 0;
      GuiFadeinBitmapCtrl::setTickSource([] { return sNow; });
   }
   void TearDown() override
   {
      GuiFadeinBitmapCtrl::setTickSource(nullptr);
      GuiTest::TearDown();
   }

   /// A picture red left of x = 256 and green from there, with a blue
   /// 10 x 10 mark at its top left.
   void writeSplitPicture(const std::string& name, U32 width, U32 height)
   {
      std::vector<ColorI> pixels;
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
            pixels.push_back(x < 10 && y < 10 ? kBlue : x < 256 ? kRed : kGreen);
      writePng(name, width, height, pixels);
   }

   static U32 sNow;
};
U32 GuiGameCtrlTest::sNow = 0;
} // namespace

TEST_F(GuiGameCtrlTest, ChunkedPictureStretchesChunkByChunkToTheControlsEdges)
{
   writeSplitPicture("wide.png", 300, 200);
   run("new GuiControl(Screen) { new GuiChunkedBitmapCtrl(Pic) { bitmap = \"wide.png\"; extent = \"600 400\"; }; };"
       "Canvas.setContent(Screen);");
   GuiChunkedBitmapCtrl* pic = find<GuiChunkedBitmapCtrl>("Pic");
   ASSERT_NE(pic->getPicture(), nullptr);
   EXPECT_EQ(pic->getPicture()->chunksAcross, 2u);
   renderWithoutSwap();
   // The first chunk covers 256 texels doubled, the second 44 doubled.
   EXPECT_TRUE(near(pixel(505, 200), kRed));
   EXPECT_TRUE(near(pixel(518, 200), kGreen));
   EXPECT_TRUE(near(pixel(596, 399 - 4), kGreen));
   EXPECT_TRUE(near(pixel(600, 200), kBlack)) << "the last chunk ends at the control's edge";
   EXPECT_TRUE(near(pixel(300, 400), kBlack));
   EXPECT_TRUE(near(pixel(5, 5), kBlue)) << "drawn upright";

   // Asleep the picture is let go; a new one is taken at the next wake.
   run("Screen.remove(Pic);");
   EXPECT_EQ(pic->getPicture(), nullptr);
   writeSplitPicture("other.png", 100, 100);
   run("Pic.setBitmap(\"other.png\"); Screen.add(Pic);");
   ASSERT_NE(pic->getPicture(), nullptr);
   EXPECT_EQ(pic->getPicture()->width, 100u);
}

TEST_F(GuiGameCtrlTest, TiledPictureRepeatsAtItsOwnSize)
{
   writeSplitPicture("wide.png", 300, 200);
   run("new GuiControl(Screen) { new GuiChunkedBitmapCtrl(Pic) { bitmap = \"wide.png\"; tile = true;"
       " extent = \"700 250\"; }; };"
       "Canvas.setContent(Screen);");
   renderWithoutSwap();
   // Three cells in each of two rows, each starting with its mark.
   for (S32 row = 0; row < 2; row++)
      for (S32 column = 0; column < 3; column++)
         EXPECT_TRUE(near(pixel(column * 300 + 4, row * 200 + 4), kBlue)) << column << "," << row;
   EXPECT_TRUE(near(pixel(150, 150), kRed)) << "tiles keep the picture's size";
   EXPECT_TRUE(near(pixel(280, 150), kGreen));
   EXPECT_TRUE(near(pixel(150, 405), kBlack)) << "no third row";
}

TEST_F(GuiGameCtrlTest, ThePictureCanComeFromTheControlsVariable)
{
   writeSplitPicture("wide.png", 300, 200);
   run("$Splash::picture = \"wide.png\";"
       "new GuiControl(Screen) {"
       "  new GuiChunkedBitmapCtrl(FromVariable) { useVariable = true; variable = \"$Splash::picture\"; };"
       "  new GuiChunkedBitmapCtrl(EmptyVariable) { useVariable = true; variable = \"$Splash::none\";"
       "     bitmap = \"wide.png\"; };"
       "};"
       "Canvas.setContent(Screen);");
   ASSERT_NE(find<GuiChunkedBitmapCtrl>("FromVariable")->getPicture(), nullptr);
   EXPECT_EQ(find<GuiChunkedBitmapCtrl>("EmptyVariable")->getPicture(), nullptr)
      << "an empty variable means no picture, whatever the bitmap field says";
}

TEST_F(GuiGameCtrlTest, FadeInHoldsFadesOutAndReportsDone)
{
   writePng("white.png", 4, 4, std::vector<ColorI>(16, kWhite));
   sNow = 10000;
   run("new GuiControl(Screen) { new GuiFadeinBitmapCtrl(Splash) { bitmap = \"white.png\"; extent = \"100 100\"; }; };"
       "Canvas.setContent(Screen);");
   GuiFadeinBitmapCtrl* splash = find<GuiFadeinBitmapCtrl>("Splash");
   const struct
   {
      U32 elapsed;
      U8 grey;
      const char* done;
   } phases[] = {
      {0, 0, "0"},      {500, 128, "0"}, {999, 255, "0"}, {1000, 255, "0"}, {2999, 255, "0"},
      {3500, 128, "0"}, {3999, 0, "0"},  {4000, 0, "1"},  {90000, 0, "1"},
   };
   for (const auto& p : phases) {
      sNow = 10000 + p.elapsed;
      renderWithoutSwap();
      EXPECT_TRUE(near(pixel(50, 50), ColorI(p.grey, p.grey, p.grey), 3)) << p.elapsed << " ms";
      EXPECT_EQ(field(splash, "done"), p.done) << p.elapsed << " ms";
   }

   // A wake starts over; without a fade-out the picture stays when done.
   run("Splash.fadeoutTime = 0; Screen.remove(Splash); Screen.add(Splash);");
   EXPECT_EQ(field(splash, "done"), "0");
   sNow += 3000;
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(50, 50), kWhite, 3));
   EXPECT_EQ(field(splash, "done"), "1");
}

TEST_F(GuiGameCtrlTest, FadeInMeasuresAcrossTheTickCountsWrap)
{
   writePng("white.png", 4, 4, std::vector<ColorI>(16, kWhite));
   sNow = 0xFFFFFF00u;
   run("new GuiControl(Screen) { new GuiFadeinBitmapCtrl(Splash) { bitmap = \"white.png\"; extent = \"100 100\"; }; };"
       "Canvas.setContent(Screen);");
   sNow = 2000 - 256; // 2000 ms after the wake, past the wrap
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(50, 50), kWhite, 3)) << "in the hold, not back at the start";
   EXPECT_EQ(field(find("Splash"), "done"), "0");
}

TEST_F(GuiGameCtrlTest, ClicksAndKeysOnTheFadeInCallClick)
{
   writePng("white.png", 4, 4, std::vector<ColorI>(16, kWhite));
   run("function Splash::click(%this) { $clicks++; }"
       "$clicks = 0;"
       "new GuiControlProfile(KeyFocus) { canKeyFocus = true; };"
       "new GuiControl(Screen) { new GuiFadeinBitmapCtrl(Splash) { profile = KeyFocus; bitmap = \"white.png\";"
       " extent = \"100 100\"; }; };"
       "Canvas.setContent(Screen);");
   moveTo(50, 50);
   press();
   release();
   EXPECT_EQ(run("return $clicks;"), "1");
   find("Splash")->takeFirstResponder();
   EXPECT_TRUE(key(KEY_A)) << "the key is taken";
   EXPECT_EQ(run("return $clicks;"), "2");
}

TEST_F(GuiGameCtrlTest, VideoPlaceholderIsDoneAtOnceAndDrawsAsAControl)
{
   run("new GuiControlProfile(Filled) { opaque = true; fillColor = \"0 0 255\"; };"
       "new GuiControl(Screen) { new GuiAviBitmapCtrl(Clip) { profile = Filled; extent = \"50 50\"; }; };"
       "Canvas.setContent(Screen);");
   EXPECT_EQ(field(find("Clip"), "done"), "1");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(25, 25), kBlue));
}
