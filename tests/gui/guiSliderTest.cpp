// Sliders: value clamping and the bound global, Shift snapping to ticks,
// commands, the value text, a track whose ends meet; and the text-edit
// slider's arrows, held stepping, drag speed and its number format.
#include <cstdio>

#include "guiFixture.h"

#include "gui/editing/guiSliderCtrl.h"
#include "gui/editing/guiTextEditSliderCtrl.h"
#include "sim/simEvent.h"

namespace
{
// Each test builds its own screen from script and checks it through script globals, the C++ object
// and sometimes pixels. SetUp gives the globals known values first, so a count such as $alt starts
// from zero in each test.
class GuiSliderTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised in the base SetUp only ends that function, so it has to be tested for here
      // before any script is run.
      if (IsSkipped())
         return;
      run("$slid = \"\"; $done = 0; $alt = 0; $drags = 0;"
          "new GuiControlProfile(SliderProfile) { canKeyFocus = true; fontColor = \"255 255 255\"; };");
   }
   // Presses at fromX, sends one move to toX with the button held, then releases. The single move
   // matters to callers that count drag callbacks.
   void drag(S32 fromX, S32 toX, S32 y, U8 modifier = 0)
   {
      moveTo(fromX, y);
      press();
      // The event is built by hand because it has to carry the modifier keys, which moveTo is not
      // given.
      MouseMoveEvent move;
      move.xPos = toX;
      move.yPos = y;
      move.modifier = modifier;
      canvas->processMouseMoveEvent(&move);
      release();
   }
};
}

TEST_F(GuiSliderTest, ValuesAreClampedAndWrittenToTheBoundGlobal)
{
   run("new GuiControl(Screen) { new GuiSliderCtrl(Slide) { profile = SliderProfile; position = \"100 100\";"
       "  extent = \"210 20\"; range = \"0 1\"; variable = \"$slid\"; altCommand = \"$alt++;\"; }; };"
       "Canvas.setContent(Screen);");
   EXPECT_EQ(run("return $alt;"), "0") << "waking does not run the alternate command";
   // No value is set in the script, so the slider starts in the middle of its range: 0.5 for 0 to
   // 1.
   EXPECT_EQ(run("return Slide.getValue();"), "0.5");
   run("Slide.setValue(7);");
   EXPECT_EQ(run("return Slide.getValue();"), "1");
   EXPECT_EQ(run("return $slid;"), "1");
   run("Slide.setValue(-2);");
   EXPECT_EQ(run("return $slid;"), "0");
   // Each setValue ran the alternate command once, although both values were out of range and had
   // to be clamped, 7 to 1 and -2 to 0.
   EXPECT_EQ(run("return $alt;"), "2");
   // Earlier output is dropped so that the last line can only come from the call below, whose
   // extra argument brings up the usage text.
   printed().clear();
   run("Slide.getValue(1);");
   EXPECT_EQ(lines().back(), "<input> (1): usage: Get the position of the slider.");
}

TEST_F(GuiSliderTest, ShiftDraggingSnapsToTheTicksAndReleaseRunsTheCommand)
{
   run("function Slide::onMouseDragged(%this) { $drags++; }"
       "new GuiControl(Screen) { new GuiSliderCtrl(Slide) { profile = SliderProfile; position = \"100 100\";"
       "  extent = \"210 20\"; ticks = 10; command = \"$done = $ThisControl;\"; }; };"
       "Canvas.setContent(Screen);");
   GuiSliderCtrl* slide = find<GuiSliderCtrl>("Slide");
   // The track starts 5 pixels in and is 200 pixels long.
   drag(150, 105 + 77, 110);
   // The mouse ends at 182, which is 77 pixels along the 200 pixel track: 77 / 200 = 0.385.
   EXPECT_NEAR(slide->getValue(), 0.385f, 0.001f) << "without Shift the value follows the mouse";
   EXPECT_EQ(run("return $done;"), std::to_string(slide->getId()));
   EXPECT_EQ(run("return $drags;"), "1");
   drag(150, 105 + 77, 110, SI_LSHIFT);
   // Ten ticks divide the track into 11 parts. 0.385 * 11 is 4.235, which rounds to 4, so the
   // value becomes 4 / 11, about 0.364.
   EXPECT_NEAR(slide->getValue(), 4.0f / 11.0f, 0.0001f) << "with Shift it lands on a multiple of 1/11";
}

TEST_F(GuiSliderTest, ARangeWhoseEndsMeetNeverDividesByZero)
{
   // With both ends at 3 the range has no width, so turning a value into a fraction of it would be
   // 0 / 0. Ticks are set so that the Shift drag below goes through the snapping as well.
   run("new GuiControl(Screen) { new GuiSliderCtrl(Slide) { profile = SliderProfile; position = \"100 100\";"
       "  extent = \"210 20\"; range = \"3 3\"; ticks = 5; }; };"
       "Canvas.setContent(Screen);");
   GuiSliderCtrl* slide = find<GuiSliderCtrl>("Slide");
   EXPECT_EQ(slide->getValue(), 3.0f);
   // The thumb's x counts from the start of the track, so -4 is where it stands for a fraction of
   // zero.
   EXPECT_EQ(slide->getThumb().point.x, -4);
   drag(150, 180, 110, SI_LSHIFT);
   EXPECT_EQ(slide->getValue(), 3.0f);
}

TEST_F(GuiSliderTest, TheValueTextNeedsRoomUnderTheThumb)
{
   // A value text needs the font's height plus 16 for the thumb.
   GuiControlProfile* profile = find<GuiControlProfile>("SliderProfile");
   // The font is read between the two reference count calls, while the profile is held as in use.
   profile->incRefCount();
   ASSERT_NE(profile->getFont(), nullptr);
   const S32 needed = S32(profile->getFont()->getHeight()) + 16;
   profile->decRefCount();
   // The two heights lie on either side of the limit: Low is one pixel short of it and Tall meets
   // it exactly, which must be enough.
   run("new GuiControl(Screen) {"
       "  new GuiSliderCtrl(Low) { profile = SliderProfile; position = \"10 10\"; extent = \"200 " +
       std::to_string(needed - 1) +
       "\"; };"
       "  new GuiSliderCtrl(Tall) { profile = SliderProfile; position = \"10 100\"; extent = \"200 " +
       std::to_string(needed) + "\"; value = 0.25; }; };" + "Canvas.setContent(Screen);");
   EXPECT_FALSE(find<GuiSliderCtrl>("Low")->isDisplayingValue());
   EXPECT_TRUE(find<GuiSliderCtrl>("Tall")->isDisplayingValue());
   renderWithoutSwap();
   // The value text is drawn in white somewhere under the thumb.
   const RectI thumb = find<GuiSliderCtrl>("Tall")->getThumb();
   bool white = false;
   // Screen x is the control's 10, plus the 5 pixel inset of the track, plus the thumb's own x.
   // The area reaches past the thumb on both sides because the text may be wider, and one nearly
   // white pixel is enough.
   for (S32 x = 10 + 5 + thumb.point.x - 20; x < 10 + 5 + thumb.point.x + 30; x++)
      for (S32 y = 100 + thumb.point.y + thumb.extent.y - 2; y < 100 + needed + 4; y++)
         white = white || near(pixel(x, y), ColorI(255, 255, 255), 60);
   EXPECT_TRUE(white);
}

TEST_F(GuiSliderTest, TheArrowsStepTheNumberAndStopAtTheRange)
{
   // The increment is as large as the whole range, so one step from 0.5 in either direction passes
   // an end and has to be clamped.
   run("new GuiControlProfile(EditProfile) { canKeyFocus = true; };"
       "new GuiControl(Screen) { new GuiTextEditSliderCtrl(Spin) { profile = EditProfile; position = \"100 300\";"
       "  extent = \"100 20\"; range = \"0 1\"; increment = 1; text = \"0.5\"; command = \"$done++;\"; }; };"
       "Canvas.setContent(Screen);");
   GuiTextEditSliderCtrl* spin = find<GuiTextEditSliderCtrl>("Spin");
   EXPECT_EQ(spin->getTextUTF8(), "0.50");
   // The box covers 100 to 200 across and 300 to 320 down. The arrows are at its right end, with
   // up in the upper half (303) and down in the lower (317).
   moveTo(195, 303);
   press();
   EXPECT_EQ(spin->getTextUTF8(), "1.00");
   // Time and frames both advance, 30 times 50 ms, so that held stepping gets its chance to run.
   for (int i = 0; i < 30; i++) {
      Sim::advanceTime(50);
      renderWithoutSwap();
   }
   EXPECT_EQ(spin->getTextUTF8(), "1.00") << "held for 1.5 s it steps no further";
   release();
   EXPECT_EQ(run("return $done;"), "0") << "released inside: no command";

   moveTo(195, 317);
   press();
   EXPECT_EQ(spin->getTextUTF8(), "0.00");
   moveTo(400, 500);
   release();
   EXPECT_EQ(run("return $done;"), "1") << "released outside: the command runs";

   run("Spin.setText(\"-5\");");
   EXPECT_EQ(spin->getTextUTF8(), "0.00");
}

TEST_F(GuiSliderTest, DraggingAboveTheBoxStepsByDistance)
{
   run("new GuiControlProfile(EditProfile) { canKeyFocus = true; };"
       "new GuiControl(Screen) { new GuiTextEditSliderCtrl(Spin) { profile = EditProfile; position = \"100 300\";"
       "  extent = \"100 20\"; range = \"0 100\"; increment = 1; text = \"10\"; }; };"
       "Canvas.setContent(Screen);");
   GuiTextEditSliderCtrl* spin = find<GuiTextEditSliderCtrl>("Spin");
   // A press at 120 lands on the text, well away from the arrows, so the steps that follow come
   // from dragging.
   moveTo(120, 310);
   press();
   moveTo(120, 250);
   moveTo(120, 250);
   // The mouse is 50 pixels above the box's top edge at 300. The sign gives the direction:
   // positive above the box, negative below.
   EXPECT_FLOAT_EQ(spin->getMulInc(), 0.5f);
   // The clock is not advanced here; the steps come from the frames drawn. At 0.5 a frame, four
   // frames make two steps, from 10 to 12.
   for (int i = 0; i < 4; i++)
      renderWithoutSwap();
   EXPECT_EQ(spin->getTextUTF8(), "12.00") << "one step every second frame";
   moveTo(120, 580);
   EXPECT_FLOAT_EQ(spin->getMulInc(), -1.0f) << "the reach below is the canvas left below the box";
   release();
}

TEST_F(GuiSliderTest, OnlyOneFloatConversionIsAcceptedAsTheFormat)
{
   using Use = GuiTextEditSliderCtrl::FormatUse;
   // One format as a script might give it, how it should be judged, and the format that should be
   // used in its place.
   struct Case
   {
      const char* format;
      Use use;
      const char* used;
   } cases[] = {
      {"%3.2f", Use::Kept, "%3.2f"},
      {"%g%%", Use::Kept, "%g%%"},
      {"x=%+08.3e", Use::Kept, "x=%+08.3e"},
      {"%.f", Use::Kept, "%.f"},
      {"%256.149f", Use::Kept, "%256.149f"},
      {"%.999999999f", Use::Clamped, "%.149f"},
      {"%-0999999999999999999999.2e!", Use::Clamped, "%-0256.2e!"},
      {"%%%257.150a", Use::Clamped, "%%%256.149a"},
      {"%s", Use::Refused, "%3.2f"},
      {"%f %f", Use::Refused, "%3.2f"},
      {"%n", Use::Refused, "%3.2f"},
      {"%ld", Use::Refused, "%3.2f"},
      {"%*f", Use::Refused, "%3.2f"},
      {"%.*f", Use::Refused, "%3.2f"},
      {"plain", Use::Refused, "%3.2f"},
      {"%", Use::Refused, "%3.2f"},
      {"%1$f", Use::Refused, "%3.2f"},
   };
   // A width is held to 256 and a precision to 149, however many digits are written, while flags
   // and surrounding text are kept. "%%" prints a percent sign and does not count as a conversion.
   // A refused format is replaced whole by "%3.2f", since anything but one plain float conversion
   // would read arguments that are not passed or are of another type.
   for (const Case& c : cases) {
      // Left unset on purpose of the check: safeFormat has to write it for kept, clamped and
      // refused formats alike.
      Use use;
      EXPECT_EQ(GuiTextEditSliderCtrl::safeFormat(c.format, &use), c.used) << c.format;
      EXPECT_EQ(use, c.use) << c.format;
   }
   // The same rule must hold when the format arrives through the control's field, where the
   // refused one leaves 4 shown as "4.00".
   run("new GuiTextEditSliderCtrl(Spin) { format = \"%s%s%s%n\"; range = \"0 9\"; text = 4; };");
   EXPECT_EQ(find<GuiTextEditSliderCtrl>("Spin")->getTextUTF8(), "4.00");
}

TEST_F(GuiSliderTest, AFormatHeldToItsLimitsShowsWhatItWouldHaveShown)
{
   // The text shown is the first 63 bytes of the number printed: a wider
   // field or more digits than the limits change none of them, for the
   // longest numbers a float gives and the shortest.
   const double values[] = {-3.4028234663852886e38, 1.401298464324817e-45, -0.5, 0.0};
   // Each format exceeds the width limit, the precision limit or both. For example, "%400.2f" of
   // the lowest float prints 43 characters; padded to 256 or to 400, its first 63 bytes are spaces
   // either way.
   const char* formats[] = {"%.400f", "%400.2f", "%-400.300f", "%0400.300e", "ab%+400g", "%#.300g", "% 500.170a"};
   for (const char* format : formats)
      for (double value : values) {
         // 64 bytes hold 63 characters and the terminator; snprintf cuts the rest, so the long
         // results cannot overrun.
         char wanted[64], shown[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
         std::snprintf(wanted, sizeof wanted, format, value);
         std::snprintf(shown, sizeof shown, GuiTextEditSliderCtrl::safeFormat(format).c_str(), value);
#pragma GCC diagnostic pop
         EXPECT_STREQ(shown, wanted) << format << " of " << value;
      }
}

TEST_F(GuiSliderTest, ASkinnedSliderDrawsItsEndsMiddleAndHighlightedThumb)
{
   // Five 4x4 pieces between separator lines: left end red, middle green,
   // right end blue, thumb yellow, highlighted thumb white.
   const ColorI colours[] = {ColorI(255, 0, 0), ColorI(0, 255, 0), ColorI(0, 0, 255), ColorI(255, 255, 0),
                             ColorI(255, 255, 255)};
   // Each piece takes 4 columns and a separator, so five need 25; 4 rows with a separator above
   // and below make 6. The thumb, piece 3, fills columns 15 to 18.
   std::vector<ColorI> pixels(25 * 6, ColorI(255, 0, 255));
   for (S32 piece = 0; piece < 5; piece++)
      for (S32 y = 1; y < 5; y++)
         for (S32 x = 0; x < 4; x++)
            pixels[y * 25 + piece * 5 + x] = colours[piece];
   // The picture has to exist before the profile below names it.
   writePng("slider.png", 25, 6, pixels);
   run("new GuiControlProfile(SkinProfile) { bitmap = \"slider.png\"; };"
       "new GuiControl(Screen) { new GuiSliderCtrl(Skin) { profile = SkinProfile; position = \"100 100\";"
       "  extent = \"200 8\"; value = 0; }; };"
       "Canvas.setContent(Screen);");
   // The cursor would otherwise be drawn over the pixels read once the mouse is on the slider.
   canvas->setCursorShown(false);
   // A quarter of the height of 8 is 2, so the 4 pixel track pieces cover rows 102 to 105 and the
   // thumb rows 100 to 103. The left end is therefore read at row 105, clear of the thumb that
   // value 0 puts there.
   renderWithoutSwap();
   // The track runs at a quarter of the height; the thumb piece at the top.
   EXPECT_TRUE(near(pixel(100, 105), colours[0])) << "left end";
   EXPECT_TRUE(near(pixel(150, 103), colours[1])) << "stretched middle";
   EXPECT_TRUE(near(pixel(298, 103), colours[2])) << "right end";
   const RectI thumb = find<GuiSliderCtrl>("Skin")->getThumb();
   const Point2I thumbAt(100 + 5 + thumb.point.x + 1, 100 + 1);
   EXPECT_TRUE(near(pixel(thumbAt.x, thumbAt.y), colours[3])) << "thumb";
   // The mouse is over the slider but far from the thumb, so being anywhere on the control is
   // enough. Without a press the thumb stays put, and the same pixel can be read again after
   // another frame.
   moveTo(200, 104);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(thumbAt.x, thumbAt.y), colours[4])) << "the thumb lights up under the mouse";
}
