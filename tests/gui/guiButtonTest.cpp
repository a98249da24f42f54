// Buttons: the press, release and hover state machine driven by real input
// events, toggles and their globals, radio groups across button classes,
// keys and accelerators, callbacks of active and inactive buttons, the
// three-state check box, the looks read back from the screen (border or skin,
// pictures by suffix, frames), the picture buttons' wake and sizing, and a
// button that deletes itself from its own command.
#include <functional>

#include "guiFixture.h"

#include <cstdlib>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "support/testSounds.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "support/testColours.h"

namespace
{

// Fixture for the button tests. SetUp resets the script globals and defines ButtonProfile and the
// Logged callbacks, show() puts a fresh Screen on the canvas, and the tests then drive it with
// input events or script calls. A control joins the log by setting class = Logged; results are
// read back through log(), value() or the pixels of a frame drawn by renderWithoutSwap().
class GuiButtonTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised inside the base SetUp returns only from that function, so it has to be
      // checked here before any script runs.
      if (IsSkipped())
         return;
      // The console outlives each test: its globals start over here.
      run("$clicks = 0; $log = \"\"; $who = \"\"; $plain = 0; $named = 0; $toggle = \"\"; $box = \"\";"
          "$commands = 0; $radio = 0; $STR_GO = \"\";");
      // Every callback a button raises lands in $log. Names are interned
      // without case for the whole run, so the log is read in lower case.
      run("new GuiControlProfile(ButtonProfile) { modal = true; canKeyFocus = true; tab = true; border = 1;"
          "  fillColor = \"0 0 255\"; fillColorHL = \"0 255 0\"; borderColor = \"255 255 0\";"
          "  borderColorHL = \"255 255 0\"; };"
          "function Logged::onMouseEnter(%this) { $log = $log SPC %this.getName() @ \":enter\"; }"
          "function Logged::onMouseLeave(%this) { $log = $log SPC %this.getName() @ \":leave\"; }"
          "function Logged::onMouseDown(%this) { $log = $log SPC %this.getName() @ \":down\"; }"
          "function Logged::onClick(%this) { $log = $log SPC %this.getName() @ \":click\"; }"
          "function Logged::onRightClick(%this) { $log = $log SPC %this.getName() @ \":right\"; }");
   }

   /// A screen of the given controls, shown.
   void show(const std::string& children)
   {
      // A test may call show() more than once, so the previous Screen is deleted first and the
      // name refers to one object. The isObject guard also covers the first call and a Screen that
      // a button has deleted itself.
      run("if (isObject(Screen)) Screen.delete();"
          "new GuiControl(Screen) { " + children + " }; Canvas.setContent(Screen);");
      // Callbacks raised while the screen was built or shown are dropped, so a test sees just the
      // ones its own steps cause.
      run("$log = \"\";");
   }
   // Callbacks append with SPC, which leaves a leading space when $log was empty; trim removes it
   // so that expected strings can start with the first entry.
   static std::string log() { return run("return strlwr(trim($log));"); }
   static std::string value(const char* name) { return run(std::string("return ") + name + ".getValue();"); }
   /// How many pixels of the rectangle are near the colour.
   static S32 countNear(const RectI& r, const ColorI& colour)
   {
      // Four bytes per pixel, matching GL_RGBA. Rows are thus a multiple of four bytes long and
      // OpenGL's default pack alignment adds no padding, whatever the width of the rectangle.
      std::vector<U8> p(size_t(r.extent.x) * r.extent.y * 4);
      // The frame is read from the back buffer, so call this after renderWithoutSwap() and before
      // anything swaps.
      glReadBuffer(GL_BACK);
      // OpenGL counts rows from the bottom while the rectangle counts from the top. In a window
      // 600 high, a rectangle at y 0 with height 40 is read from row 600 - 0 - 40 = 560. The rows
      // arrive bottom first, which makes no difference to a count.
      glReadPixels(r.point.x, kHeight - r.point.y - r.extent.y, r.extent.x, r.extent.y, GL_RGBA, GL_UNSIGNED_BYTE,
                   p.data());
      S32 n = 0;
      for (size_t i = 0; i < p.size(); i += 4)
         n += near(ColorI(p[i], p[i + 1], p[i + 2]), colour, 40) ? 1 : 0;
      return n;
   }
   // A whole left click at a point in canvas coordinates. The move comes first because the press
   // goes to whatever the pointer is over.
   void clickAt(S32 x, S32 y)
   {
      moveTo(x, y);
      press();
      release();
   }
};
}

TEST_F(GuiButtonTest, NewButtonsStartWithTheirOwnLooksAndKinds)
{
   struct Case
   {
      const char* className;
      const char* text;
      const char* extent;
      const char* buttonType;
      const char* active;
   };
   // These are the values of a button created with no fields set. The group number of -1 and the
   // value of 0 are shared by all the classes listed, so they are checked in the loop instead of
   // having a column.
   const Case cases[] = {
      {"GuiButtonBaseCtrl", "Button", "64 64", "PushButton", "1"},
      {"GuiButtonCtrl", "", "140 30", "PushButton", "1"},
      {"GuiCheckBoxCtrl", "Button", "140 30", "ToggleButton", "1"},
      {"GuiRadioCtrl", "Button", "140 30", "RadioButton", "1"},
      {"GuiBorderButtonCtrl", "Button", "64 64", "PushButton", "1"},
      {"GuiBitmapButtonCtrl", "", "140 30", "PushButton", "1"},
      {"GuiBitmapButtonTextCtrl", "", "140 30", "PushButton", "1"},
      {"GuiIconButtonCtrl", "", "140 30", "PushButton", "1"},
      {"GuiToolboxButtonCtrl", "", "48 48", "RadioButton", "1"},
   };
   for (const Case& c : cases) {
      // The button has no name and no parent, so $b is the only way to reach it, and it is deleted
      // at the end of the round.
      run(std::string("$b = new ") + c.className + "();");
      EXPECT_EQ(run("return $b.getText();"), c.text) << c.className;
      EXPECT_EQ(run("return $b.extent;"), c.extent) << c.className;
      EXPECT_EQ(run("return $b.buttonType;"), c.buttonType) << c.className;
      EXPECT_EQ(run("return $b.isActive();"), c.active) << c.className;
      EXPECT_EQ(run("return $b.groupNum;"), "-1") << c.className;
      EXPECT_EQ(run("return $b.getValue();"), "0") << c.className;
      run("$b.delete();");
   }
   run("$b = new GuiToolboxButtonCtrl();");
   EXPECT_EQ(run("return $b.minExtent SPC $b.hovertime;"), "16 16 100");
   EXPECT_EQ(run("return $b.loweredBitmap NL $b.hoverBitmap;"),
             "sceneeditor/client/images/buttondown\nsceneeditor/client/images/buttonup");
}

TEST_F(GuiButtonTest, AReleaseClicksOnlyWhileThePointerIsOnTheButton)
{
   show("new GuiButtonCtrl(Push) { class = Logged; profile = ButtonProfile; position = \"100 100\";"
        "  extent = \"100 40\"; command = \"$clicks++; $who = $ThisControl;\"; };");
   GuiButtonCtrl* push = find<GuiButtonCtrl>("Push");

   moveTo(150, 120);
   EXPECT_TRUE(push->isHovered());
   press();
   EXPECT_TRUE(push->isPressed());
   EXPECT_EQ(canvas->getMouseLockedControl(), push);
   EXPECT_EQ(canvas->getFirstResponder(), push) << "a profile with key focus takes the focus on the press";
   // The button locked the mouse on the press, so it still hears about the pointer while it is
   // outside. It goes up but keeps the lock, which is what lets the return to it press it again.
   moveTo(300, 300);
   EXPECT_FALSE(push->isPressed()) << "leaving while pressed lets the button up";
   EXPECT_FALSE(push->isHovered());
   moveTo(150, 120);
   EXPECT_TRUE(push->isPressed() && push->isHovered()) << "coming back presses it again";
   release();
   EXPECT_EQ(run("return $clicks;"), "1");
   EXPECT_EQ(run("return $who;"), run("return Push.getId();")) << "the command sees $ThisControl";
   EXPECT_FALSE(push->isPressed());
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   // Released outside: no click.
   press();
   // The pointer was still on the button after the click, so the second press logs a down without
   // a new enter. Dragging off before the release is what cancels the click.
   moveTo(300, 300);
   release();
   EXPECT_EQ(run("return $clicks;"), "1");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   // Traced: enter and down from the first press, leave and enter from the drag out and back,
   // click from the release, then down and leave from the cancelled press. Coming back with the
   // button held logs no second down, and the release outside logs nothing.
   EXPECT_EQ(log(), "push:enter push:down push:leave push:enter push:click push:down push:leave");

   // The right button reports, then climbs to the parent.
   run("$log = \"\";");
   // The pointer was left at 300 300, hence the new enter. The press and release of the right
   // button together give one entry.
   moveTo(150, 120);
   press(KEY_BUTTON1);
   release(KEY_BUTTON1);
   EXPECT_EQ(log(), "push:enter push:right");
}

TEST_F(GuiButtonTest, OnClickIsRaisedOnlyWhereDefinedAndOnActionStandsInForAMissingCommand)
{
   // Plain has a command but no onClick anywhere, while Named has an onClick through its class but
   // no command. Neither needs a position, since performClick does not go through the pointer.
   show("new GuiButtonCtrl(Plain) { command = \"$plain++;\"; };"
        "new GuiButtonCtrl(Named) { class = Logged; };");
   run("function Named::onAction(%this) { $named++; }");
   // Console output so far is discarded, so the line count below covers the two clicks alone.
   printed().clear();
   run("Plain.performClick(); Named.performClick();");
   EXPECT_EQ(run("return $plain SPC $named;"), "1 1");
   EXPECT_EQ(log(), "named:click");
   EXPECT_EQ(lines().size(), 0u) << "no complaint about a missing onClick";
}

TEST_F(GuiButtonTest, ToggleButtonsWriteTheirGlobalAndReadItBackOnWake)
{
   show("new GuiButtonCtrl(Toggle) { buttonType = \"ToggleButton\"; variable = \"$toggle\"; };");
   run("Toggle.performClick();");
   EXPECT_EQ(run("return $toggle SPC Toggle.getValue();"), "1 1");
   run("Toggle.performClick();");
   EXPECT_EQ(run("return $toggle SPC Toggle.getValue();"), "0 0");

   // setStateOn leaves the global alone; setValue writes it.
   run("Toggle.setStateOn(true);");
   // The global still holds the 0 of the second click while the button itself is on, so the two
   // can differ until a setValue, a click or a wake brings them together.
   EXPECT_EQ(run("return $toggle SPC Toggle.getValue();"), "0 1");
   run("Toggle.setValue(\"TRUE\");");
   EXPECT_EQ(run("return $toggle;"), "1");
   run("Toggle.setValue(\"0\");");
   EXPECT_EQ(run("return $toggle;"), "0");

   // Each wake reloads the state from the global.
   run("$toggle = 1; Canvas.setContent(new GuiControl()); Canvas.setContent(Screen);");
   EXPECT_EQ(value("Toggle"), "1");
   // A push button's state never moves with a click.
   run("Toggle.buttonType = \"PushButton\"; Toggle.setValue(0); Toggle.performClick();");
   EXPECT_EQ(value("Toggle"), "0");
}

TEST_F(GuiButtonTest, ARadioGroupIsTheSiblingsWithItsNumberWhateverTheirClass)
{
   // A, B and C are siblings in group 1 acting as radio buttons, each of another class. The others
   // each differ in one respect: Other in its number, Toggle in its button type and Nested in its
   // parent.
   show("new GuiRadioCtrl(A) { groupNum = 1; };"
        "new GuiCheckBoxCtrl(B) { groupNum = 1; buttonType = \"RadioButton\"; };"
        "new GuiButtonCtrl(C) { groupNum = 1; buttonType = \"RadioButton\"; };"
        "new GuiRadioCtrl(Other) { groupNum = 2; };"
        "new GuiCheckBoxCtrl(Toggle) { groupNum = 1; };"
        "new GuiControl(Elsewhere) { new GuiRadioCtrl(Nested) { groupNum = 1; }; };");
   run("Other.performClick(); Toggle.performClick(); Nested.performClick(); B.setStateOn(true);");
   // One digit per control in the order A, B, C, Other, Toggle, Nested. "010111" therefore means
   // that B is the chosen one of its group and the three outsiders are on.
   auto states = [&]() {
      return value("A") + value("B") + value("C") + value("Other") + value("Toggle") + value("Nested");
   };
   EXPECT_EQ(states(), "010111");
   run("A.performClick();");
   EXPECT_EQ(states(), "100111") << "B goes off; other groups, toggles and non-siblings stay";
   run("C.performClick();");
   EXPECT_EQ(states(), "001111");
   run("C.performClick();");
   EXPECT_EQ(states(), "001111") << "clicking the chosen one again keeps it on";
   // C is the chosen one here and A is already off, yet C goes off as well: the call clears the
   // group and not just the button it is made on.
   run("A.setStateOn(false);");
   EXPECT_EQ(states(), "000111") << "setStateOn false turns the whole group off";

   // A new toolbox button is in group -1 with its sibling tools.
   show("new GuiToolboxButtonCtrl(Pen); new GuiToolboxButtonCtrl(Brush);");
   run("Pen.performClick(); Brush.performClick();");
   EXPECT_EQ(value("Pen") + value("Brush"), "01");
}

TEST_F(GuiButtonTest, ReturnAndSpaceClickTheFocusedButtonAndAcceleratorsClickToo)
{
   show("new GuiButtonCtrl(Push) { profile = ButtonProfile; command = \"$clicks++;\"; accelerator = \"ctrl b\"; };");
   GuiButtonCtrl* push = find<GuiButtonCtrl>("Push");
   run("Canvas.setContent(Screen);");
   push->takeFirstResponder();
   ASSERT_EQ(canvas->getFirstResponder(), push);

   // The make of the key only presses the button and the break clicks it, as with the mouse. Two
   // full key strokes therefore give two clicks, and the state in between can be seen.
   EXPECT_TRUE(key(KEY_RETURN));
   EXPECT_TRUE(push->isPressed());
   EXPECT_TRUE(key(KEY_RETURN, SI_BREAK));
   EXPECT_TRUE(key(KEY_SPACE));
   EXPECT_TRUE(key(KEY_SPACE, SI_BREAK));
   EXPECT_EQ(run("return $clicks;"), "2");
   EXPECT_FALSE(push->isPressed());

   // With a modifier held the key is none of the button's.
   EXPECT_FALSE(key(KEY_SPACE, SI_MAKE, SI_LSHIFT));
   EXPECT_FALSE(key(KEY_SPACE, SI_BREAK, SI_LSHIFT));
   EXPECT_EQ(run("return $clicks;"), "2");

   // The accelerator presses on make and clicks on break.
   EXPECT_TRUE(key(KEY_A + 1, SI_MAKE, SI_LCTRL));
   EXPECT_TRUE(push->isPressed());
   EXPECT_EQ(run("return $clicks;"), "2");
   EXPECT_TRUE(key(KEY_A + 1, SI_BREAK, SI_LCTRL));
   EXPECT_EQ(run("return $clicks;"), "3");
}

TEST_F(GuiButtonTest, AnInactiveButtonReportsThePointerButNeverClicksAndSwallowsKeys)
{
   show("new GuiButtonCtrl(Off) { class = Logged; profile = ButtonProfile; position = \"0 0\"; extent = \"100 40\";"
        "  buttonType = \"ToggleButton\"; command = \"$clicks++;\"; };");
   GuiButtonCtrl* off = find<GuiButtonCtrl>("Off");
   // The button sits at the window's corner, so the pointer is moved off it and the log cleared.
   // The enter expected below then comes from the move to 50 20.
   moveTo(300, 300);
   run("$log = \"\";");
   off->takeFirstResponder();
   run("Off.setActive(false);");
   // The focus is set on the canvas directly, so the button holds it during the clicks whatever
   // deactivating did with it.
   canvas->setFirstResponderControl(off);
   moveTo(50, 20);
   press();
   release();
   press(KEY_BUTTON1);
   release(KEY_BUTTON1);
   moveTo(300, 300);
   run("Off.performClick(); Off.setStateOn(true);");
   // The left press and release leave no trace between enter and right, and performClick adds no
   // click either. Hovering and the right button are still reported.
   EXPECT_EQ(log(), "off:enter off:right off:leave");
   EXPECT_EQ(run("return $clicks + 0;"), "0");
   EXPECT_EQ(value("Off"), "0");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   // The handlers are called directly with an empty event, so the result is the button's own
   // answer and not that of the canvas or a parent.
   EXPECT_TRUE(off->onKeyDown(GuiEvent())) << "an inactive button takes every key";
   EXPECT_TRUE(off->onKeyUp(GuiEvent()));
}

TEST_F(GuiButtonTest, TextIdsComeFromTheLanguageTableOnlyWhenTheGlobalIsSet)
{
   show("new GuiButtonCtrl(Push) { text = \"Start\"; };");
   // setTextID takes the name of a global, not its value. While that global is unset the textID
   // field is not stored either, so nothing follows the slash.
   run("Push.setTextID(\"$NoSuchId\");");
   EXPECT_EQ(run("return Push.getText() @ \"/\" @ Push.textID;"), "Start/") << "an unset global changes nothing";
   // Now the global holds an id, so its name is stored in textID. No language table gives a string
   // for 7 here, and the caption is kept instead of being emptied.
   run("$STR_GO = 7; Push.setTextID(\"$STR_GO\");");
   EXPECT_EQ(run("return Push.getText() @ \"/\" @ Push.textID;"), "Start/$STR_GO")
      << "without a string for the id the caption stays";
   run("Push.setText(\"MiXeD\");");
   EXPECT_EQ(run("return Push.getText();"), "MiXeD");
}

TEST_F(GuiButtonTest, AThreeStateCheckBoxCyclesThroughOnOffAndInactive)
{
   show("new GuiCheckBoxCtrl(Box) { useInactiveState = true; variable = \"$box\"; command = \"$commands++;\";"
        "  position = \"0 0\"; extent = \"100 20\"; };"
        "new GuiRadioCtrl(Radio) { class = Logged; useInactiveState = true; command = \"$radio++;\";"
        "  position = \"0 100\"; };");
   GuiCheckBoxCtrl* box = find<GuiCheckBoxCtrl>("Box");
   run("Box.setStateOn(1);");
   EXPECT_EQ(value("Box"), "1");
   std::string seen;
   // Starting from on, the three clicks give off, inactive and on again. Each pair is the
   // control's value and then its global: the global stays at 0 while the box is inactive, so
   // script reading only $box cannot tell inactive from off.
   for (int i = 0; i < 3; i++) {
      clickAt(50, 10);
      seen += value("Box") + "/" + run("return $box;") + " ";
   }
   EXPECT_EQ(seen, "0/0 -1/0 1/1 ") << "clicks reach the inactive box too";
   // The command ran for each of the three clicks, including the one that made the box inactive
   // and the one that brought it back.
   EXPECT_EQ(run("return $commands;"), "3");
   EXPECT_TRUE(box->isActive());

   // -1 keeps the on state hidden; 1 shows it again.
   run("Box.setStateOn(-1);");
   // getValue reports -1 for an inactive box whatever its stored state, which isStateOn still
   // shows. Code that needs the stored state must not rely on getValue.
   EXPECT_EQ(value("Box"), "-1");
   EXPECT_TRUE(box->isStateOn());
   run("Box.setStateOn(0);");
   EXPECT_EQ(value("Box"), "0");

   struct Text
   {
      const char* text;
      const char* value;
   };
   // "true" and "false" are read without regard to case. Other text counts as a number, of which
   // only the sign matters: 3 becomes 1, -2 becomes -1, and "maybe" has no number and gives 0.
   for (const Text& t : {Text{"TRUE", "1"}, Text{"false", "0"}, Text{"tRuE", "1"}, Text{"maybe", "0"},
                         Text{"3", "1"}, Text{"-2", "-1"}}) {
      run(std::string("Box.setStateOn(\"") + t.text + "\");");
      EXPECT_EQ(value("Box"), t.value) << t.text;
   }

   // A two-state box turns any non-zero number on.
   run("Box.useInactiveState = false; Box.setActive(true); Box.setStateOn(-2);");
   EXPECT_EQ(value("Box"), "1");

   // A radio control with three states ignores clicks but reports them.
   run("$log = \"\"; Radio.performClick(); Radio.performClick();");
   EXPECT_EQ(value("Radio"), "0");
   EXPECT_EQ(run("return $radio + 0;"), "0");
   EXPECT_EQ(log(), "radio:click radio:click");
}

TEST_F(GuiButtonTest, ThirtySixSkinPiecesDrawTheSkinByStateAndFewerTheBorder)
{
   // One-pixel pieces in a row: state 1 red, 2 green, 3 blue, 4 white.
   auto writeSkin = [&](const std::string& name, U32 pieces) {
      // Each piece takes two columns, its own pixel and a separator, so 36 pieces give a picture
      // 72 wide. The rows above and below the pieces are separators too.
      const U32 width = pieces * 2;
      std::vector<ColorI> pixels(width * 3, ColorI(255, 0, 255));
      const ColorI states[] = {kRed, kGreen, kBlue, kWhite};
      // Nine pieces make one state: pieces 0 to 8 are red, 9 to 17 green, 18 to 26 blue and 27 to
      // 35 white. The index width + i * 2 is the middle row, column 2i.
      for (U32 i = 0; i < pieces; i++)
         pixels[width + i * 2] = states[i / 9];
      writePng(name, width, 3, pixels);
   };
   writeSkin("skin36.png", 36);
   writeSkin("skin35.png", 35);
   run("new GuiControlProfile(Skin36 : ButtonProfile) { bitmap = \"skin36.png\"; };"
       "new GuiControlProfile(Skin35 : ButtonProfile) { bitmap = \"skin35.png\"; };");
   show("new GuiButtonCtrl(Skinned) { profile = Skin36; position = \"0 0\"; extent = \"40 40\";"
        "  buttonType = \"ToggleButton\"; };"
        "new GuiButtonCtrl(Bordered) { profile = Skin35; position = \"100 0\"; extent = \"40 40\"; };");
   canvas->setCursorShown(false);
   EXPECT_TRUE(find<GuiButtonCtrl>("Skinned")->usesBitmapSkin());
   EXPECT_FALSE(find<GuiButtonCtrl>("Bordered")->usesBitmapSkin());

   struct Step
   {
      const char* what;
      std::function<void()> act;
      ColorI skin;
      ColorI border;
   };
   // The steps build on each other, so their order matters: the release in "on" completes the
   // press before it and toggles the button. Hover takes precedence over pressed in the skin,
   // since both give state 3, so the on state is only visible once the pointer has left.
   const Step steps[] = {
      {"normal", [&] { moveTo(300, 300); }, kRed, kBlue},
      {"hovered", [&] { moveTo(20, 20); }, kBlue, kBlue},
      {"pressed and hovered", [&] { press(); }, kBlue, kBlue},
      {"on", [&] { release(); moveTo(300, 300); }, kGreen, kBlue},
      {"inactive", [&] { run("Skinned.setValue(0); Skinned.setActive(false);"); }, kWhite, kBlue},
      {"border pressed", [&] { moveTo(120, 20); press(); }, kWhite, kGreen},
   };
   for (const Step& step : steps) {
      step.act();
      renderWithoutSwap();
      EXPECT_TRUE(near(pixel(20, 20), step.skin)) << step.what;
      EXPECT_TRUE(near(pixel(120, 20), step.border)) << step.what;
      EXPECT_TRUE(near(pixel(100, 0), kYellow)) << step.what << ": the border's outline";
   }
   // The last step left the button held down on Bordered.
   release();
}

TEST_F(GuiButtonTest, BitmapButtonsFindTheirPicturesBySuffixAndFallBackToThePlainLook)
{
   // Only the normal and pressed pictures exist. The hover and inactive looks have no file and
   // fall back to the normal one, which is why red is expected for them below.
   writePng("btnArt_n.png", 4, 4, std::vector<ColorI>(16, kRed));
   writePng("btnArt_d.png", 4, 4, std::vector<ColorI>(16, kGreen));
   show("new GuiBitmapButtonCtrl(Pic) { profile = ButtonProfile; bitmap = \"btnArt\"; position = \"0 0\";"
        "  extent = \"40 40\"; };"
        "new GuiBitmapButtonCtrl(Missing) { profile = ButtonProfile; bitmap = \"btnAbsent\"; position = \"100 0\";"
        "  extent = \"40 40\"; };");
   canvas->setCursorShown(false);
   std::string missing;
   // Only complaints about btnArt are gathered; those for btnAbsent do not match. The list shows
   // that the name without a suffix is tried as well and that _n and _d were found.
   for (const std::string& line : lines())
      if (line.find("Could not locate texture: btnArt") != std::string::npos)
         missing += line.substr(line.find("btnArt")) + " ";
   EXPECT_EQ(missing, "btnArt btnArt_h btnArt_i ");
   run("Pic.setActive(false); Canvas.setContent(new GuiControl()); Canvas.setContent(Screen);");
   EXPECT_TRUE(find("Pic")->isActive()) << "a picture button wakes active whatever it was before";

   struct Step
   {
      const char* what;
      std::function<void()> act;
      ColorI shown;
   };
   const Step steps[] = {
      {"normal", [] {}, kRed},
      {"hovered", [&] { moveTo(20, 20); }, kRed},
      {"pressed", [&] { press(); }, kGreen},
      {"inactive", [&] { release(); run("Pic.setActive(false);"); }, kRed},
   };
   for (const Step& step : steps) {
      step.act();
      renderWithoutSwap();
      EXPECT_TRUE(near(pixel(20, 20), step.shown)) << step.what;
      EXPECT_TRUE(near(pixel(120, 20), kBlue)) << step.what << ": without pictures the button's fill";
      EXPECT_TRUE(near(pixel(100, 0), kYellow)) << step.what << ": and its outline";
   }

   // Asleep, setBitmap only stores the name; the wake loads it.
   run("Canvas.setContent(new GuiControl()); Missing.setBitmap(\"btnArt\");");
   EXPECT_EQ(run("return Missing.bitmap;"), "btnArt");
   run("Canvas.setContent(Screen);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(120, 20), kRed));
   run("Missing.setBitmap(\"\");");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(120, 20), kBlue)) << "an empty name lets the pictures go";
}

TEST_F(GuiButtonTest, PictureButtonsTakeTheirPictureSizeAfterAnEditWithNoExtent)
{
   writePng("btnIcon.png", 24, 16, std::vector<ColorI>(24 * 16, kGreen));
   show("new GuiIconButtonCtrl(Icon) { iconBitmap = \"btnIcon\"; };"
        "new GuiToolboxButtonCtrl(Tool) { normalBitmap = \"btnIcon\"; };"
        "new GuiBitmapButtonCtrl(Pic) { bitmap = \"btnIcon\"; };");
   // An inspector edit: the fields change between the two notices.
   for (const char* name : {"Icon", "Tool", "Pic"}) {
      GuiControl* control = find(name);
      control->beforeFieldsApplied();
      run(std::string(name) + ".extent = \"0 0\";");
      control->afterFieldsApplied();
   }
   // The icon button adds 4 to each dimension of its picture, 24 + 4 by 16 + 4, while the other
   // two take the 24 by 16 as it is.
   EXPECT_EQ(run("return Icon.extent;"), "28 20");
   EXPECT_EQ(run("return Tool.extent;"), "24 16");
   EXPECT_EQ(run("return Pic.extent;"), "24 16");
}

TEST_F(GuiButtonTest, CheckBoxBorderIconAndToolboxLooks)
{
   // Box pictures: off red, on green, pressed off blue, pressed on white.
   std::vector<ColorI> boxes(9 * 6, ColorI(255, 0, 255));
   const ColorI boxColours[] = {kRed, kGreen, kBlue, kWhite};
   // Each box picture is one column wide and four rows high, at columns 0, 2, 4 and 6. The columns
   // between them and the rows above and below stay magenta as separators.
   for (U32 i = 0; i < 4; i++)
      for (U32 y = 1; y < 5; y++)
         for (U32 x = i * 2; x < i * 2 + 1; x++)
            boxes[y * 9 + x] = boxColours[i];
   writePng("btnBoxes.png", 9, 6, boxes);
   writePng("btnBack.png", 4, 4, std::vector<ColorI>(16, kBlue));
   writePng("btnTool.png", 4, 4, std::vector<ColorI>(16, kGreen));
   run("new GuiControlProfile(BoxProfile : ButtonProfile) { bitmap = \"btnBoxes.png\"; fontColorHL = \"255 255 0\"; };"
       "new GuiControlProfile(FrameProfile : ButtonProfile) { fontColorHL = \"255 255 0\"; };");
   show("new GuiCheckBoxCtrl(Box) { profile = BoxProfile; position = \"0 0\"; extent = \"40 20\"; text = \"\"; };"
        "new GuiBorderButtonCtrl(Frame) { profile = FrameProfile; position = \"100 0\"; extent = \"40 40\"; };"
        "new GuiToolboxButtonCtrl(Tool) { profile = ButtonProfile; position = \"200 0\"; extent = \"40 40\";"
        "  normalBitmap = \"btnTool\"; loweredBitmap = \"btnBack\"; hoverBitmap = \"\"; };"
        "new GuiCheckBoxCtrl(Bare) { profile = ButtonProfile; position = \"300 0\"; extent = \"100 20\";"
        "  text = \"WWW\"; };");
   canvas->setCursorShown(false);

   renderWithoutSwap();
   EXPECT_GT(countNear(RectI(300, 0, 3, 20), kWhite), 0) << "without box pictures the caption starts at the edge";
   // The picture is 4 high in a control of 20, so it starts at (20 - 4) / 2 = 8 and covers rows 8
   // to 11. Row 10 lies inside it and row 7 just above.
   EXPECT_TRUE(near(pixel(0, 10), kRed)) << "an off box, centred vertically";
   EXPECT_TRUE(near(pixel(0, 7), kBlack)) << "above the box";
   EXPECT_TRUE(near(pixel(100, 0), kBlack)) << "a border button draws nothing at rest";
   EXPECT_TRUE(near(pixel(220, 20), kGreen)) << "the tool's icon, centred";
   EXPECT_TRUE(near(pixel(203, 3), kBlack)) << "no background at rest";

   run("Box.setValue(1); Frame.setStateOn(true); Frame.buttonType = \"ToggleButton\"; Frame.setStateOn(true);"
       "Tool.setStateOn(true);");
   moveTo(120, 20);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(0, 10), kGreen)) << "an on box";
   // Three nested outlines are expected: the on state draws the ones at 0 and 1, hovering the one
   // at 2. Pixel 3 is then the first one inside them.
   EXPECT_TRUE(near(pixel(100, 0), kYellow)) << "the on frame";
   EXPECT_TRUE(near(pixel(101, 1), kYellow)) << "doubled";
   EXPECT_TRUE(near(pixel(102, 2), kYellow)) << "and the hover frame inside";
   EXPECT_TRUE(near(pixel(103, 3), kBlack)) << "no fill";
   EXPECT_TRUE(near(pixel(203, 3), kBlue)) << "the lowered picture under an on tool";

   run("Box.setActive(false); Frame.setActive(false);");
   renderWithoutSwap();
   // The box is still on, yet it shows the third picture: being inactive overrides the on state in
   // the choice.
   EXPECT_TRUE(near(pixel(0, 10), kBlue)) << "an inactive box shows the pressed-off picture";
   EXPECT_TRUE(near(pixel(100, 0), kBlack)) << "an inactive border button shows no frame, hovered or on";
   EXPECT_TRUE(near(pixel(102, 2), kBlack));
}

TEST_F(GuiButtonTest, AButtonMayDeleteItselfAndItsScreenFromItsOwnCommand)
{
   show("new GuiButtonCtrl(Quit) { class = Logged; profile = ButtonProfile; position = \"0 0\"; extent = \"50 50\";"
        "  command = \"Screen.delete();\"; };");
   // This replaces the shared callback with one that does not use %this. SetUp defines the
   // original again for the next test, so the change stays here.
   run("function Logged::onClick(%this) { $log = $log SPC \"click\"; }");
   moveTo(20, 20);
   press();
   release();
   EXPECT_EQ(run("return isObject(Screen) SPC isObject(Quit);"), "0 0");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   GuiControl* over = canvas->getMouseOverControl();
   EXPECT_TRUE(over == nullptr || over == canvas) << "the cached pointer let the deleted button go";
   EXPECT_EQ(canvas->getFirstResponder(), nullptr);
   // A second click at the same place, where the canvas would reach the deleted button if it still
   // held a pointer to it.
   moveTo(30, 30);
   press();
   release();

   // From script, by performClick and by a toggle's onClick.
   show("new GuiButtonCtrl(Gone) { command = \"Gone.delete();\"; };"
        "new GuiCheckBoxCtrl(Box) { useInactiveState = true; command = \"Box.delete();\"; };");
   run("Gone.performClick(); Box.performClick();");
   EXPECT_EQ(run("return isObject(Gone) SPC isObject(Box);"), "0 0");
}

TEST_F(GuiButtonTest, TheProfileSoundsPlayOnHoverAndPressOfAnActiveButtonOnly)
{
   // OpenAL Soft's null device mixes without a sound card.
   const char* oldDrivers = std::getenv("ALSOFT_DRIVERS");
   // The old value is copied because the pointer from getenv may no longer be valid after setenv.
   // The variable is needed only while the device opens and is put back straight afterwards, so it
   // does not leak into other tests.
   const std::string keptDrivers = oldDrivers ? oldDrivers : "";
   setenv("ALSOFT_DRIVERS", "null", 1);
   AudioBuffer::registerResourceTypes();
   const bool opened = alxOpen();
   if (oldDrivers)
      setenv("ALSOFT_DRIVERS", keptDrivers.c_str(), 1);
   else
      unsetenv("ALSOFT_DRIVERS");
   if (!opened)
      GTEST_SKIP() << "no OpenAL device";

   const std::string tone = TestSounds::wav(1, 22050, 16, TestSounds::pcm16(TestSounds::sine(22050, 50.0)));
   FileStream stream;
   ASSERT_TRUE(stream.open((mDir / "beep.wav").c_str(), File::Write));
   ASSERT_TRUE(stream.write(U32(tone.size()), tone.data()));
   // The stream is closed before the profile is created, because preload may read the file at
   // once.
   stream.close();
   run("datablock AudioDescription(BeepDescription) { volume = 1; };"
       "datablock AudioProfile(Beep) { filename = \"beep.wav\"; description = BeepDescription; preload = true; };"
       "new GuiControlProfile(NoisyProfile : ButtonProfile) { soundButtonDown = Beep; soundButtonOver = Beep; };");
   show("new GuiButtonCtrl(Noisy) { profile = NoisyProfile; position = \"0 0\"; extent = \"100 40\"; };");
   moveTo(300, 300);
   AudioProfile* beep = find<AudioProfile>("Beep");
   ASSERT_TRUE(beep);

   // Sounds are numbered in order: a marker made before each step tells
   // whether the step made (and started) a sound of its own.
   auto soundsOf = [&](const std::function<void()>& step) {
      const AudioHandle marker = alxCreateSourceFromProfile(beep);
      step();
      const AudioHandle after = alxCreateSourceFromProfile(beep);
      alxStopSource(marker);
      alxStopSource(after);
      // Between two sounds numbered in a row the difference is 1, so one is subtracted. With a
      // marker numbered 5 and a later one numbered 7, the step made 7 - 5 - 1 = 1 sound, and its
      // number is 6.
      const U32 made = ((after & AudioHandleBits::Number) - (marker & AudioHandleBits::Number)) - 1;
      const bool playing = made == 1 && alxIsPlayingHandle((marker & AudioHandleBits::Number) + 1);
      // Everything is stopped after each step, so a sound from one step cannot be taken for
      // playing in the next.
      alxStopAllSources();
      return std::to_string(made) + (playing ? " playing" : "");
   };
   EXPECT_EQ(soundsOf([&] { moveTo(50, 20); }), "1 playing") << "entering";
   EXPECT_EQ(soundsOf([&] { press(); }), "1 playing") << "pressing";
   // The button is still held down from the step before and is released in the next one, so these
   // steps cannot be reordered.
   EXPECT_EQ(soundsOf([&] { moveTo(300, 300); moveTo(50, 20); }), "0") << "coming back while pressed";
   EXPECT_EQ(soundsOf([&] { release(); }), "0") << "the release";
   EXPECT_EQ(soundsOf([&] { key(KEY_SPACE); }), "1 playing") << "a key press";
   key(KEY_SPACE, SI_BREAK);
   run("Noisy.setActive(false);");
   EXPECT_EQ(soundsOf([&] { moveTo(300, 300); moveTo(50, 20); press(); release(); }), "0") << "inactive";
   alxClose();
}

TEST_F(GuiButtonTest, IconButtonsFrameByStateAndPlaceTheirIconAndCaption)
{
   writePng("btnSmallIcon.png", 8, 8, std::vector<ColorI>(64, kGreen));
   writePng("btnBacking.png", 4, 4, std::vector<ColorI>(16, kRed));
   run("new GuiControlProfile(IconProfile) { modal = true; fillColor = \"64 64 64\"; fillColorNA = \"0 0 255\";"
       "  borderColorNA = \"255 255 0\"; bevelColorHL = \"255 0 0\"; bevelColorLL = \"255 255 255\";"
       "  fontColor = \"255 255 255\"; fontSize = 20; };");
   show("new GuiIconButtonCtrl(Iconic) { profile = IconProfile; position = \"0 0\"; extent = \"100 40\";"
        "  iconBitmap = \"btnSmallIcon\"; };"
        "new GuiBitmapButtonTextCtrl(Label) { profile = IconProfile; position = \"200 0\"; extent = \"100 40\";"
        "  bitmap = \"btnBacking\"; text = \"WWW\"; };");
   canvas->setCursorShown(false);
   moveTo(400, 400);

   struct Step
   {
      const char* what;
      const char* script;
      std::function<void()> act;
      std::vector<std::pair<Point2I, ColorI>> pixels;
   };
   // Changes last from step to step: the pointer and the button stay where a step left them, and
   // so do the script fields. "No icon" thus runs with sizeIconToButton still set and shows that
   // "None" wins over it.
   const Step steps[] = {
      {"at rest", "", [] {}, {{{0, 0}, kYellow}, {{50, 20}, kBlue}, {{6, 6}, kGreen}}},
      {"hovered", "", [&] { moveTo(50, 20); }, {{{0, 0}, kRed}, {{50, 20}, ColorI(64, 64, 64)}}},
      {"pressed", "", [&] { press(); }, {{{0, 0}, kWhite}, {{50, 20}, ColorI(64, 64, 64)}, {{6, 6}, kGreen}}},
      {"at the right", "Iconic.iconLocation = \"Right\";", [&] { release(); moveTo(400, 400); },
       {{{90, 30}, kGreen}, {{6, 6}, kBlue}}},
      {"stretched", "Iconic.sizeIconToButton = true;", [] {}, {{{50, 20}, kGreen}, {{2, 2}, kBlue}}},
      {"no icon", "Iconic.iconLocation = \"None\";", [] {}, {{{50, 20}, kBlue}, {{90, 30}, kBlue}}},
   };
   for (const Step& step : steps) {
      // The script runs before the input, and both come before the frame is drawn, so the pixels
      // show the result of the two together.
      run(step.script);
      step.act();
      renderWithoutSwap();
      for (const auto& [at, colour] : step.pixels)
         EXPECT_TRUE(near(pixel(at.x, at.y), colour)) << step.what << " at " << at.x << " " << at.y;
   }

   // The caption: after a left icon at "Right", nowhere at "None".
   run("Iconic.sizeIconToButton = false; Iconic.iconLocation = \"Left\"; Iconic.setText(\"WWW\");"
       "Iconic.textLocation = \"Right\";");
   renderWithoutSwap();
   // The rectangle covers columns 1 to 15 and the next one columns 16 to 98; both leave out the
   // outline. The caption must lie wholly in the second.
   EXPECT_EQ(countNear(RectI(1, 1, 15, 38), kWhite), 0) << "the caption starts past the icon and its margins";
   EXPECT_GT(countNear(RectI(16, 1, 83, 38), kWhite), 0);
   run("Iconic.textLocation = \"None\";");
   renderWithoutSwap();
   EXPECT_EQ(countNear(RectI(1, 1, 98, 38), kWhite), 0);

   // The text variant writes its caption over its picture.
   EXPECT_GT(countNear(RectI(200, 0, 100, 40), kWhite), 0);
   // The control has 100 x 40 = 4000 pixels, so more than half must still show the picture behind
   // the caption.
   EXPECT_GT(countNear(RectI(200, 0, 100, 40), kRed), 2000);
}
