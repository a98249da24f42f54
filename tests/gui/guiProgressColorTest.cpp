// The progress bar (its clamped value, its fill drawn by the value, its bound
// variable), the bubble text (opened at the click, closed and deleted by the
// next press) and the colour picker (palettes drawn, the selector clamped and
// moved by the mouse, the colour read back from the frame under it).
#include "guiFixture.h"

#include "gui/controls/guiColorPickerCtrl.h"
#include "gui/game/guiBubbleTextCtrl.h"
#include "gui/game/guiProgressCtrl.h"

namespace
{
// Script builds the controls on the fixture's canvas, simulated mouse events drive them, and the
// results are checked through script values, object pointers and pixels of the drawn frame. The
// profiles and the global variables $picked, $alt and $level come from SetUp, so a test can name
// them without creating them. A change has to be followed by renderWithoutSwap before pixel can
// show it, and a picker's value likewise follows its selector only once a frame is drawn.
class GuiProgressColorTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip in the base SetUp only leaves that function, so it has to be checked again here
      // before any script runs.
      if (IsSkipped())
         return;
      // BorderedProfile copies BarProfile and so keeps its green fill; BarProfile therefore has to
      // be created first. $level starts empty for the test of an unset variable.
      run("$picked = 0; $alt = 0; $level = \"\";"
          "new GuiControlProfile(BarProfile) { fillColor = \"0 255 0\"; border = 0; opaque = false; };"
          "new GuiControlProfile(BorderedProfile : BarProfile) { border = 1; borderColor = \"255 0 0\"; };"
          "new GuiControlProfile(PickerProfile) { border = 0; modal = true; };");
   }
   // Goes through the script method, so the tests see the text a script would get, including how
   // the number is formatted.
   static std::string value(const char* name) { return run(std::string("return ") + name + ".getValue();"); }
};
}

TEST_F(GuiProgressColorTest, ProgressIsClampedAndReadBackInShortForm)
{
   run("new GuiProgressCtrl(Bar);");
   const struct
   {
      const char* set;
      // Values outside 0 to 1 stop at the nearer limit, and text that is no number counts as 0.
      // The result has no padding zeros: 0.333 is not read as 0.333000.
      const char* read;
   } cases[] = {{"0.25", "0.25"}, {"1.5", "1"}, {"-2", "0"}, {"", "0"}, {"nonsense", "0"}, {"0.333", "0.333"}};
   for (const auto& c : cases) {
      run(std::string("Bar.setValue(\"") + c.set + "\");");
      EXPECT_EQ(value("Bar"), c.read) << c.set;
   }
}

TEST_F(GuiProgressColorTest, TheBarFillsItsShareOfTheWidthAndFollowsItsVariable)
{
   // Both bars cover x 10 to 109. Bar is set by value only, while Bound gets its value from
   // $level.
   run("new GuiControl(Screen) { profile = BarProfile;"
       "  new GuiProgressCtrl(Bar) { profile = BarProfile; position = \"10 10\"; extent = \"100 20\"; };"
       "  new GuiProgressCtrl(Bound) { profile = BorderedProfile; position = \"10 50\"; extent = \"100 20\";"
       "    variable = \"$level\"; }; };"
       "Canvas.setContent(Screen); Bar.setValue(0.333);");
   renderWithoutSwap();
   const ColorI green(0, 255, 0), black(0, 0, 0);
   EXPECT_TRUE(near(pixel(10, 20), green));
   // 0.333 of 100 pixels is 33.3, cut to 33: the fill covers x 10 to 42, so 42 is its last column
   // and 43 the first one left black.
   EXPECT_TRUE(near(pixel(42, 20), green)) << "33 of 100 pixels are filled";
   EXPECT_TRUE(near(pixel(43, 20), black));
   EXPECT_TRUE(near(pixel(60, 60), black)) << "an empty variable reads as 0";

   run("$level = 0.5;");
   renderWithoutSwap();
   EXPECT_EQ(value("Bound"), "0.5");
   // Half of 100 pixels ends the fill at about x 59; sampling 58 and 61 leaves a pixel of play on
   // either side.
   EXPECT_TRUE(near(pixel(58, 60), green));
   EXPECT_TRUE(near(pixel(61, 60), black));
   EXPECT_TRUE(near(pixel(109, 60), ColorI(255, 0, 0))) << "the border is drawn over the rest";
   // A value from the variable is clamped just like one from setValue: 7 reads as 1.
   run("$level = 7;");
   renderWithoutSwap();
   EXPECT_EQ(value("Bound"), "1");
   EXPECT_TRUE(near(pixel(100, 60), green));
   EXPECT_EQ(std::string(find<GuiProgressCtrl>("Bound")->getText()), "") << "the variable is no text";

   run("Bar.setValue(1.5);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(108, 20), green)) << "clamped to 1 fills the whole width";
   EXPECT_EQ(value("Bar"), "1") << "without a variable only setValue changes it";
}

TEST_F(GuiProgressColorTest, AClickOpensTheBubbleAtTheCursorAndTheNextPressClosesIt)
{
   run("new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };"
       "new GuiControlProfile(GuiBubblePopupProfile) { opaque = true; };"
       "new GuiControlProfile(GuiBubbleTextProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControl(Screen) {"
       "  new GuiBubbleTextCtrl(Speech) { position = \"100 100\"; extent = \"80 20\"; text = \"Hello there\"; }; };"
       "Canvas.setContent(Screen);");
   GuiBubbleTextCtrl* speech = find<GuiBubbleTextCtrl>("Speech");
   // The point lies inside Speech, which covers x 100 to 179 and y 100 to 119, but away from its
   // corner, so the popup's position below can only match the cursor.
   moveTo(120, 110);
   press();
   release();
   ASSERT_TRUE(speech->isBubbleShown());
   // These pointers turn null when their object is deleted, which is how the test can later ask
   // whether the bubble is gone without touching freed memory.
   SimObjectPtr<GuiControl> dialog = speech->getBubbleDialog();
   SimObjectPtr<GuiControl> popup = speech->getBubblePopup();
   SimObjectPtr<GuiControl> text = speech->getBubbleText();
   // Stops the test here if a part is missing, since the lines below dereference all three.
   ASSERT_FALSE(dialog.isNull() || popup.isNull() || text.isNull());
   EXPECT_EQ(dialog->getGroup(), canvas) << "the bubble is a dialog on the canvas";
   EXPECT_EQ(popup->getGroup(), dialog.getObject());
   EXPECT_EQ(text->getGroup(), popup.getObject());
   EXPECT_EQ(popup->getPosition(), Point2I(120, 110));
   EXPECT_EQ(popup->getExtent(), Point2I(300, 55));
   EXPECT_EQ(text->getPosition(), Point2I(2, 2));
   EXPECT_EQ(field(text, "profile"), "GuiBubbleTextProfile");
   EXPECT_EQ(std::string(speech->getText()), "Hello there");
   // Has to hold before the static_cast on the next line may be used.
   ASSERT_NE(dynamic_cast<GuiTextCtrl*>(text.getObject()), nullptr);
   EXPECT_EQ(std::string(static_cast<GuiTextCtrl*>(text.getObject())->getText()), "Hello there");
   // The lock outlasts the release. It lets the next press reach Speech even when the pointer is
   // elsewhere.
   EXPECT_EQ(canvas->getMouseLockedControl(), speech);

   // Far outside both Speech and the popup, so only the mouse lock can bring this press to the
   // control.
   moveTo(600, 500);
   press();
   EXPECT_FALSE(speech->isBubbleShown());
   EXPECT_TRUE(dialog.isNull() && popup.isNull() && text.isNull()) << "all three are gone once the press is over";
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   release();

   // Deleting the control while its bubble is open takes the bubble too.
   moveTo(120, 110);
   press();
   release();
   dialog = speech->getBubbleDialog();
   ASSERT_FALSE(dialog.isNull());
   // From here on speech points to a deleted object, so only the dialog pointer and the canvas may
   // be checked.
   run("Speech.delete();");
   EXPECT_TRUE(dialog.isNull());
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiProgressColorTest, APalletIsFilledWithItsBaseColourAndIgnoresClicks)
{
   run("new GuiControl(Screen) { new GuiColorPickerCtrl(Swatch) { profile = PickerProfile; position = \"20 20\";"
       "  baseColor = \"0 0 1 1\"; }; };"
       "Canvas.setContent(Screen);");
   // Neither the extent nor the mode was set above, so these are the control's defaults.
   EXPECT_EQ(field(find("Swatch"), "extent"), "140 30");
   EXPECT_EQ(field(find("Swatch"), "DisplayMode"), "Pallet");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(30, 30), ColorI(0, 0, 255)));
   // The swatch covers x 20 to 159 and y 20 to 49; this point is one pixel inside its far corner,
   // so the fill must span the whole extent.
   EXPECT_TRUE(near(pixel(158, 48), ColorI(0, 0, 255)));
   moveTo(80, 35);
   press();
   release();
   // The click was at (60, 15) within the control, yet the selector stays at its start.
   EXPECT_EQ(run("return Swatch.getSelectorPos();"), "0 0");
   EXPECT_EQ(value("Swatch"), "0.000000 0.000000 1.000000 1.000000");
   // In this mode setValue changes the base colour itself.
   run("Swatch.setValue(\"1 0.5 0 1\");");
   EXPECT_EQ(field(find("Swatch"), "BaseColor"), "1 0.5 0 1");
}

TEST_F(GuiProgressColorTest, TheSelectorIsClampedToItsArea)
{
   run("new GuiColorPickerCtrl(Picker) { displayMode = \"HorizColor\"; };");
   const struct
   {
      const char* mode;
      const char* to;
      // For the default extent of 140 x 30, the colour modes keep the selector within x 1 to 137
      // and y 1 to 28. A dropper may use the full area, 0 to 139 and 0 to 29.
      const char* at;
   } cases[] = {
      {"HorizColor", "50 10", "50 10"}, {"HorizColor", "500 500", "137 28"}, {"HorizColor", "-5 0", "1 1"},
      {"BlendColor", "137 28", "137 28"}, {"Dropper", "500 500", "139 29"}, {"Dropper", "-5 -5", "0 0"},
   };
   for (const auto& c : cases) {
      // The mode is set first because the limits applied to the position depend on it.
      run(std::string("Picker.displayMode = \"") + c.mode + "\"; Picker.setSelectorPos(\"" + c.to + "\");");
      EXPECT_EQ(run("return Picker.getSelectorPos();"), c.at) << c.mode << " " << c.to;
   }
}

TEST_F(GuiProgressColorTest, ThePickedColourIsTheFramesPixelUnderTheSelector)
{
   run("new GuiControl(Screen) {"
       "  new GuiColorPickerCtrl(Hues) { profile = PickerProfile; position = \"0 0\"; displayMode = \"HorizColor\"; };"
       "  new GuiColorPickerCtrl(Ramp) { profile = PickerProfile; position = \"0 100\"; displayMode = \"VertAlpha\";"
       "    extent = \"30 101\"; };"
       "  new GuiColorPickerCtrl(Blend) { profile = PickerProfile; position = \"200 0\"; displayMode = \"BlendColor\";"
       "    baseColor = \"1 0 0 1\"; extent = \"101 101\"; }; };"
       "Canvas.setContent(Screen);");
   GuiColorPickerCtrl* hues = find<GuiColorPickerCtrl>("Hues");
   // The hue bar: magenta at its start (a pixel into the blend toward blue),
   // blue 23 pixels on, red near its end.
   const struct
   {
      S32 x;
      // Six hue steps over 140 pixels make each about 23 wide, so one pixel shifts a channel by
      // about 11. The tolerance of 24 used below allows for roughly two pixels.
      ColorI expected;
   } hueCases[] = {{1, ColorI(255, 0, 255)}, {23, ColorI(0, 0, 255)}, {46, ColorI(0, 255, 255)}, {115, ColorI(255, 0, 0)}};
   for (const auto& c : hueCases) {
      hues->setSelectorPos(Point2I(c.x, 15));
      // The colour is taken while the frame is drawn, so getValue has to come after this.
      renderWithoutSwap();
      const ColorI picked = hues->getValue().toColorI();
      EXPECT_TRUE(near(picked, c.expected, 24)) << c.x << ": " << S32(picked.red) << " " << S32(picked.green) << " "
                                                << S32(picked.blue);
      // Hues sits at the canvas origin, so the selector's (x, 15) maps to the same canvas point;
      // the pixel read is one to the right and one below it.
      EXPECT_TRUE(near(picked, pixel(c.x + 1, 16), 1)) << "read from the frame at the selector";
   }

   // A vertical ramp runs black to white; the middle is grey.
   find<GuiColorPickerCtrl>("Ramp")->setSelectorPos(Point2I(10, 49));
   // Both selectors move before a single frame, which then serves both controls.
   find<GuiColorPickerCtrl>("Blend")->setSelectorPos(Point2I(1, 1));
   renderWithoutSwap();
   const ColorI grey = find<GuiColorPickerCtrl>("Ramp")->getValue().toColorI();
   // With the one pixel offset, selector row 49 reads row 50 of 101, halfway down the ramp: about
   // 128 in each channel.
   EXPECT_TRUE(near(grey, ColorI(128, 128, 128), 12)) << S32(grey.red);
   EXPECT_TRUE(near(find<GuiColorPickerCtrl>("Blend")->getValue().toColorI(), ColorI(255, 255, 255), 12))
      << "the blend square is white at its top-left";
   find<GuiColorPickerCtrl>("Blend")->setSelectorPos(Point2I(98, 2));
   renderWithoutSwap();
   EXPECT_TRUE(near(find<GuiColorPickerCtrl>("Blend")->getValue().toColorI(), ColorI(255, 0, 0), 16))
      << "and the base colour at its top-right";

   // The colour is read only when asked: a frame without a move keeps it.
   hues->setSelectorPos(Point2I(1, 15));
   renderWithoutSwap();
   // The frame under the selector is now green, so a read by mistake would replace the stored
   // magenta.
   run("Hues.displayMode = \"Pallet\"; Hues.baseColor = \"0 1 0 1\";");
   renderWithoutSwap();
   run("Hues.displayMode = \"HorizColor\";");
   renderWithoutSwap();
   EXPECT_TRUE(near(hues->getValue().toColorI(), ColorI(255, 0, 255), 24));
   run("Hues.updateColor();");
   // The mode changes before another frame is drawn, so the update asked for just above meets a
   // green pallet and must leave the magenta alone.
   run("Hues.displayMode = \"Pallet\";");
   renderWithoutSwap();
   run("Hues.displayMode = \"HorizColor\";");
   EXPECT_TRUE(near(hues->getValue().toColorI(), ColorI(255, 0, 255), 24)) << "a pallet reads nothing back";
}

TEST_F(GuiProgressColorTest, TheMouseMovesTheSelectorAndRunsTheCommands)
{
   run("new GuiControl(Screen) {"
       "  new GuiColorPickerCtrl(Hues) { profile = PickerProfile; position = \"100 100\"; displayMode = \"HorizColor\";"
       "    command = \"$picked++;\"; altCommand = \"$alt++;\"; }; };"
       "Canvas.setContent(Screen);");
   GuiColorPickerCtrl* hues = find<GuiColorPickerCtrl>("Hues");
   moveTo(150, 110);
   EXPECT_TRUE(hues->isMouseOver());
   press();
   // The press alone moves the selector: canvas (150, 110) less the control's position (100, 100).
   EXPECT_EQ(hues->getSelectorPos(), Point2I(50, 10));
   EXPECT_EQ(canvas->getMouseLockedControl(), hues);
   moveTo(400, 112);
   // The second drag is at (290, 13) within the control: x stops at 137 while y still follows the
   // pointer.
   moveTo(390, 113);
   EXPECT_EQ(hues->getSelectorPos(), Point2I(137, 13)) << "dragged past the edge it stops inside";
   EXPECT_EQ(run("return $alt;"), "2") << "every drag runs the alt command";
   release();
   EXPECT_EQ(run("return $picked;"), "1") << "the release runs the command";
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   // Action on move: each frame after a move runs the command once.
   run("Hues.actionOnMove = true; $alt = 0; $picked = 0;");
   moveTo(110, 110);
   press();
   // The press and this drag both fall before the next frame, so together they may run the command
   // only once.
   moveTo(120, 110);
   EXPECT_EQ(run("return $alt;"), "0");
   renderWithoutSwap();
   // A second frame without a move in between must not add to the count.
   renderWithoutSwap();
   EXPECT_EQ(run("return $picked;"), "1");
   release();
   // The release runs the command once more, on top of the one from the frame.
   EXPECT_EQ(run("return $picked;"), "2");

   // A dropper draws nothing, follows the pointer without a button and
   // runs the alt command on release.
   run("Hues.actionOnMove = false; Hues.displayMode = \"Dropper\"; $alt = 0; $picked = 0;");
   // No button is down here, and the selector still moves to the pointer's place within the
   // control.
   moveTo(130, 120);
   EXPECT_EQ(hues->getSelectorPos(), Point2I(30, 20));
   renderWithoutSwap();
   // The point is inside the control's area, so black means the background shows through.
   EXPECT_TRUE(near(pixel(105, 105), ColorI(0, 0, 0))) << "nothing is drawn";
   press();
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "a dropper takes no capture";
   release();
   // One release counts for $alt only; the plain command stays at 0 in this mode.
   EXPECT_EQ(run("return $alt SPC $picked;"), "1 0");
}
