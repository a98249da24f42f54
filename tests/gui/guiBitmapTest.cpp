// Bitmap controls on the offscreen window: stretched and tiled bitmaps, the
// tiling offset, the outline of a control without bitmap, mouse presses told
// to script, eight-piece border frames; and a whole screen built by script
// whose bitmap background and language-table text land where its layout
// puts them.
#include "guiFixture.h"

#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "support/testColours.h"

namespace
{
class GuiBitmapTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
   }
   /// A width x height picture whose left half is one colour and right half another.
   void writeHalves(const std::string& name, U32 width, U32 height, const ColorI& left, const ColorI& right)
   {
      std::vector<ColorI> pixels;
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
            pixels.push_back(x < width / 2 ? left : right);
      writePng(name, width, height, pixels);
   }
};

}

TEST_F(GuiBitmapTest, BitmapsStretchOrTileFromTheirOffset)
{
   writeHalves("halves.png", 4, 4, kRed, kGreen);
   run("new GuiControl(Screen) {"
       "  new GuiBitmapCtrl(Stretched) { bitmap = \"halves.png\"; position = \"100 100\"; extent = \"40 20\"; };"
       "  new GuiBitmapCtrl(Tiled) { bitmap = \"halves.png\"; wrap = true; position = \"200 100\"; extent = \"10 10\"; };"
       "};"
       "Canvas.setContent(Screen); Tiled.setValue(-1, -2);");
   EXPECT_EQ(find<GuiBitmapCtrl>("Tiled")->getStartPoint(), Point2I(1, 0)) << "half the bitmap is added";
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(105, 110), kRed));
   EXPECT_TRUE(near(pixel(134, 110), kGreen));
   // Tiles start one pixel into the bitmap: red, green, green, then red again.
   const ColorI row[] = {kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen};
   for (S32 x = 0; x < 10; x++)
      EXPECT_TRUE(near(pixel(200 + x, 105), row[x])) << x;
   EXPECT_TRUE(near(pixel(210, 105), kBlack)) << "tiles stay inside the control";
}

TEST_F(GuiBitmapTest, OffsetsWrapAt256AndKeepTheirSign)
{
   writeHalves("square.png", 64, 64, kRed, kGreen);
   run("new GuiControl(Screen) { new GuiBitmapCtrl(Pic) { bitmap = \"square.png\"; }; };"
       "Canvas.setContent(Screen);");
   GuiBitmapCtrl* pic = find<GuiBitmapCtrl>("Pic");
   const struct
   {
      S32 x, y;
      Point2I want;
   } cases[] = {{10, 20, {42, 52}}, {300, 0, {76, 32}}, {-300, -40, {-12, -8}}};
   for (const auto& c : cases) {
      pic->setValue(c.x, c.y);
      EXPECT_EQ(pic->getStartPoint(), c.want) << c.x << "," << c.y;
   }
   pic->setBitmap("", false);
   pic->setValue(10, 20);
   EXPECT_EQ(pic->getStartPoint(), Point2I(10, 20)) << "without bitmap nothing is added";
}

TEST_F(GuiBitmapTest, WithoutBitmapTheControlIsOutlinedAndPressesReachScript)
{
   writeHalves("pic.png", 16, 8, kRed, kGreen);
   run("new GuiControlProfile(OutlineProfile) { borderColor = \"255 255 0\"; };"
       "function Pic::onMouseDown(%this) { $pressed = %this.getName(); }"
       "function Pic::onRightMouseUp(%this) { $rightUp = 1; }"
       "new GuiControl(Screen) {"
       "  new GuiBitmapCtrl(Empty) { profile = OutlineProfile; position = \"10 10\"; extent = \"20 20\"; };"
       "  new GuiBitmapCtrl(Pic) { profile = OutlineProfile; bitmap = \"pic.png\"; position = \"100 10\"; extent = \"16 8\"; };"
       "};"
       "new GuiBitmapCtrl(Loose) { bitmap = \"pic.png\"; extent = \"0 0\"; };"
       "Canvas.setContent(Screen);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(10, 10), kYellow));
   EXPECT_TRUE(near(pixel(29, 29), kYellow));
   EXPECT_TRUE(near(pixel(20, 20), kBlack));

   // After an editor applies fields, a control of no size takes the bitmap's.
   GuiBitmapCtrl* loose = find<GuiBitmapCtrl>("Loose");
   EXPECT_EQ(loose->getExtent(), Point2I(0, 0));
   loose->afterFieldsApplied();
   EXPECT_EQ(loose->getExtent(), Point2I(16, 8));
   EXPECT_TRUE(find("Pic")->isActive()) << "a bitmap control takes presses once awake";

   moveTo(105, 12);
   press();
   EXPECT_EQ(run("return $pressed;"), "Pic");
   press(KEY_BUTTON1);
   release(KEY_BUTTON1);
   EXPECT_EQ(run("return $rightUp;"), "1");
}

TEST_F(GuiBitmapTest, ABorderFrameDrawsEightPiecesAroundItsFilledInterior)
{
   // Corners 3x3 red, edges 3x3 green, in the order the border control reads them.
   // One row of pieces between separator lines, each followed by a
   // separator column.
   std::vector<ColorI> pixels(32 * 5, ColorI(255, 0, 255));
   const ColorI order[] = {kRed, kRed, kGreen, kGreen, kGreen, kRed, kGreen, kRed};
   for (S32 piece = 0; piece < 8; piece++)
      for (S32 y = 1; y < 4; y++)
         for (S32 x = 0; x < 3; x++)
            pixels[y * 32 + piece * 4 + x] = order[piece];
   writePng("frame.png", 32, 5, pixels);
   run("new GuiControlProfile(FrameProfile) { bitmap = \"frame.png\"; opaque = true; fillColor = \"0 0 255\"; };"
       "new GuiControl(Screen) {"
       "  new GuiBitmapBorderCtrl(Frame) { profile = FrameProfile; position = \"100 100\"; extent = \"30 20\"; };"
       "};"
       "Canvas.setContent(Screen);");
   ASSERT_NE(find("Frame"), nullptr);
   ASSERT_TRUE(find("Frame")->isAwake());
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100, 100), kRed)) << "top-left";
   EXPECT_TRUE(near(pixel(129, 100), kRed)) << "top-right";
   EXPECT_TRUE(near(pixel(100, 119), kRed)) << "bottom-left";
   EXPECT_TRUE(near(pixel(129, 119), kRed)) << "bottom-right";
   EXPECT_TRUE(near(pixel(115, 101), kGreen)) << "top edge";
   EXPECT_TRUE(near(pixel(101, 110), kGreen)) << "left edge";
   EXPECT_TRUE(near(pixel(128, 110), kGreen)) << "right edge";
   EXPECT_TRUE(near(pixel(115, 118), kGreen)) << "bottom edge";
   EXPECT_TRUE(near(pixel(115, 110), kBlue)) << "interior";
}

TEST_F(GuiBitmapTest, AScriptedScreenShowsItsBackgroundAndTableTextWhereItsLayoutPutsThem)
{
   writeHalves("background.png", 64, 64, kRed, kGreen);
   mDir.put("title.lng", std::string("\x04Menu\x05Title", 11));
   run("new LangTable(ScreenText); ScreenText.addLanguage(\"title.lng\"); $I18N::screen = ScreenText.getId();"
       "$Title::id = 1;"
       "new GuiControlProfile(TitleProfile) { fontColor = \"255 255 0\"; justify = center; };"
       "new GuiBackgroundCtrl(Screen) { langTableMod = screen; extent = \"640 480\";"
       "  new GuiBitmapCtrl(Background) { bitmap = \"background.png\"; horizSizing = \"width\"; vertSizing = \"height\";"
       "    position = \"0 0\"; extent = \"640 480\";"
       "    new GuiControl(Panel) { horizSizing = \"center\"; position = \"0 300\"; extent = \"200 40\";"
       "      new GuiTextCtrl(Title) { profile = TitleProfile; textID = \"Title::id\"; position = \"0 0\";"
       "        extent = \"200 40\"; };"
       "    };"
       "  };"
       "};"
       "Canvas.setContent(Screen);");
   renderWithoutSwap();
   // The screen, sized to the 800 x 600 window, stretched the background
   // over it and centred the panel.
   EXPECT_EQ(find("Background")->getExtent(), Point2I(800, 600));
   EXPECT_EQ(find("Panel")->getPosition(), Point2I(300, 300));
   EXPECT_STREQ(find<GuiTextCtrl>("Title")->getText(), "Title");
   EXPECT_TRUE(near(pixel(100, 100), kRed));
   EXPECT_TRUE(near(pixel(700, 500), kGreen));
   // The title's yellow pixels sit in the middle of the panel.
   S32 left = 800, right = -1, top = 600, bottom = -1;
   for (S32 y = 280; y < 360; y++)
      for (S32 x = 250; x < 550; x++)
         if (near(pixel(x, y), kYellow, 60)) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
         }
   ASSERT_GE(right, 0) << "no title text on the screen";
   EXPECT_GE(top, 300);
   EXPECT_LT(bottom, 340);
   EXPECT_NEAR((left + right) / 2.0, 400.0, 4.0) << "centred in the centred panel";
}
