// Input routing: click counting, the wheel, keys through focus, Tab and
// accelerators, cursor clamping, mouse capture with its enter and leave
// notices, the tab walks, actions and tooltips; and SDL events fed through
// the window layer and the game object to the controls.
#include <SDL.h>

#include "guiFixture.h"

#include "game/engineGame.h"
#include "input/actionMap.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxWindow.h"

namespace
{
class GuiInputTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      run("new GuiControlProfile(FieldProfile) { tab = true; canKeyFocus = true; modal = true; };"
          "new GuiControl(Content) {"
          "  new GuiProbeCtrl(Alpha) { position = \"0 0\"; extent = \"100 100\"; profile = FieldProfile; };"
          "  new GuiProbeCtrl(Beta) { position = \"200 0\"; extent = \"100 100\"; profile = FieldProfile; };"
          "};"
          "Canvas.setContent(Content);");
      probeLog().clear();
   }

   /// A press and release of a button after `delay` virtual milliseconds;
   /// the click count the pressed control saw.
   U8 click(U16 button, U32 delay)
   {
      Platform::advanceTime(delay);
      GuiProbeCtrl* left = find<GuiProbeCtrl>("Alpha");
      left->lastClickCount = 0;
      press(button);
      release(button);
      return left->lastClickCount;
   }

   static S32 count(const std::string& entry)
   {
      return S32(std::count(probeLog().begin(), probeLog().end(), entry));
   }
};
}

TEST_F(GuiInputTest, ClickCountsShareOneClockAcrossButtons)
{
   moveTo(50, 50);
   struct Step
   {
      U16 button;
      U32 delay;
      U8 count;
   };
   const Step steps[] = {
      {KEY_BUTTON0, 1000, 1}, {KEY_BUTTON0, 500, 2}, {KEY_BUTTON0, 501, 1},
      // A right press right after a left one starts again, and continues
      // within 50 ms of another right press.
      {KEY_BUTTON1, 10, 1},   {KEY_BUTTON1, 40, 2},  {KEY_BUTTON1, 51, 1},
      // A left press right after a right one starts again too.
      {KEY_BUTTON0, 10, 1},
      // A middle press continues whatever press came within 50 ms.
      {KEY_BUTTON2, 50, 2},   {KEY_BUTTON2, 51, 1},
   };
   for (size_t i = 0; i < std::size(steps); i++)
      EXPECT_EQ(click(steps[i].button, steps[i].delay), steps[i].count) << "step " << i;
}

TEST_F(GuiInputTest, TheWheelReachesTheControlButIsLeftForTheActionMaps)
{
   moveTo(250, 50);
   const InputEvent up = axisEvent(SI_ZAXIS, 120.0f);
   const InputEvent down = axisEvent(SI_ZAXIS, -120.0f);
   EXPECT_FALSE(canvas->processInputEvent(&up));
   EXPECT_FALSE(canvas->processInputEvent(&down));
   EXPECT_EQ(count("Beta:wheelUp"), 1);
   EXPECT_EQ(count("Beta:wheelDown"), 1);

   // Unhandled, the wheel climbs to the top: taken by a hidden or sleeping
   // control, not by a visible one without parent.
   GuiEvent event;
   GuiControl* content = find("Content");
   EXPECT_FALSE(content->onMouseWheelUp(event)) << "the canvas, at the top, does not take it";
   GuiControl* loose = make<GuiControl>(nullptr);
   EXPECT_TRUE(loose->onMouseWheelDown(event)) << "asleep";
   canvas->addObject(loose);
   loose->setVisibility(false);
   EXPECT_TRUE(loose->onMouseWheelDown(event)) << "hidden";
}

TEST_F(GuiInputTest, KeysGoToTheFocusThenTabThenAccelerators)
{
   run("Beta.accelerator = \"ctrl tab\"; Canvas.setContent(Content);");
   EXPECT_FALSE(key(KEY_A)) << "nobody takes a plain key";
   EXPECT_TRUE(key(KEY_A, SI_REPEAT)) << "a repeat is taken whatever happens to it";

   // Setting the content again gave the focus to its first tabable control.
   EXPECT_EQ(canvas->getFirstResponder(), find("Alpha"));
   // Tab moves the focus forward and wraps; Shift-Tab moves it back.
   EXPECT_TRUE(key(KEY_TAB));
   EXPECT_EQ(canvas->getFirstResponder(), find("Beta"));
   EXPECT_TRUE(key(KEY_TAB));
   EXPECT_EQ(canvas->getFirstResponder(), find("Alpha")) << "past the last control the walk wraps";
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE, SI_LSHIFT));
   EXPECT_EQ(canvas->getFirstResponder(), find("Beta")) << "before the first one it wraps to the last";

   // The focused control sees keys first; what it takes goes no further.
   find<GuiProbeCtrl>("Beta")->takeKeys = true;
   EXPECT_TRUE(key(KEY_A + 1));
   EXPECT_EQ(find<GuiProbeCtrl>("Beta")->lastKey, KEY_A + 1);
   find<GuiProbeCtrl>("Beta")->takeKeys = false;

   // Ctrl-Tab is no Tab: it reaches the accelerator, pressed and released.
   probeLog().clear();
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE, SI_RCTRL));
   EXPECT_TRUE(key(KEY_TAB, SI_BREAK, SI_RCTRL));
   EXPECT_EQ(canvas->getFirstResponder(), find("Beta"));
   EXPECT_EQ(count("Beta:accelerator"), 1);
   EXPECT_EQ(count("Beta:acceleratorUp"), 1);
   EXPECT_TRUE(key(KEY_TAB, SI_REPEAT, SI_LCTRL));
   EXPECT_EQ(count("Beta:accelerator"), 2);
}

TEST_F(GuiInputTest, TheCursorIsClampedOnlyWhenThePreferenceAsks)
{
   canvas->resizeControl(Point2I(0, 0), Point2I(800, 600));
   moveTo(-5, 900);
   EXPECT_EQ(canvas->getCursorPosition(), Point2I(-5, 900)) << "unset, the preference leaves it unclamped";
   run("$pref::Gui::noClampQuessaCursorToWindow = false;");
   moveTo(-5, 900);
   EXPECT_EQ(canvas->getCursorPosition(), Point2I(0, 599));

   // Relative motion is always clamped; no change in whole pixels is taken
   // without a move.
   run("$pref::Gui::noClampQuessaCursorToWindow = true;");
   moveTo(10, 10);
   const InputEvent far = axisEvent(SI_XAXIS, 5000.0f);
   EXPECT_TRUE(canvas->processInputEvent(&far));
   EXPECT_EQ(canvas->getCursorPosition(), Point2I(799, 10));
   const InputEvent small = axisEvent(SI_YAXIS, 0.4f);
   probeLog().clear();
   EXPECT_TRUE(canvas->processInputEvent(&small));
   EXPECT_TRUE(probeLog().empty());

   // A disabled cursor routes nothing.
   run("Canvas.cursorOff();");
   EXPECT_EQ(run("return Canvas.isCursorOn();"), "0");
   moveTo(50, 50);
   EXPECT_FALSE(press());
   EXPECT_FALSE(canvas->processInputEvent(&far));
   EXPECT_EQ(canvas->getCursorPosition(), Point2I(799, 10));
   EXPECT_TRUE(probeLog().empty());
}

TEST_F(GuiInputTest, ACapturingControlKeepsItsDragsAndHearsOnlyOfItself)
{
   find<GuiProbeCtrl>("Alpha")->captureOnDown = true;
   moveTo(50, 50);
   press();
   probeLog().clear();
   moveTo(250, 50);
   moveTo(260, 60);
   moveTo(50, 60);
   release();
   EXPECT_EQ(probeLog(), (std::vector<std::string>{"Alpha:leave", "Alpha:dragged", "Alpha:dragged", "Alpha:enter",
                                                   "Alpha:dragged", "Alpha:up"}));
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   // Without the capture a drag goes to whatever lies under the cursor.
   find<GuiProbeCtrl>("Alpha")->captureOnDown = false;
   press();
   probeLog().clear();
   moveTo(250, 50);
   release();
   EXPECT_EQ(probeLog(), (std::vector<std::string>{"Alpha:leave", "Beta:enter", "Beta:dragged", "Beta:up"}));
}

TEST_F(GuiInputTest, TabWalksPreferInnerControlsAndFocusNeedsKeyFocus)
{
   run("new GuiControlProfile(NoKeysProfile) { tab = true; canKeyFocus = false; };"
       "new GuiControl(Form) {"
       "  new GuiControl(Panel) { profile = FieldProfile; new GuiControl(Inner) { profile = FieldProfile; }; };"
       "  new GuiControl(Label) { profile = NoKeysProfile; };"
       "};"
       "Canvas.setContent(Form);");
   GuiControl* form = find("Form");
   EXPECT_EQ(form->findFirstTabable(), find("Inner"));
   EXPECT_EQ(form->findLastTabable(), find("Label"));
   EXPECT_EQ(form->findNextTabable(find("Label")), nullptr) << "nothing after the last one";

   find("Inner")->takeFirstResponder();
   canvas->setFirstResponderControl(find("Label"));
   EXPECT_EQ(canvas->getFirstResponder(), find("Inner")) << "a control that takes no keys is not recorded";
   find("Inner")->setActiveState(false);
   EXPECT_EQ(canvas->getFirstResponder(), nullptr) << "an inactive control loses the focus";
}

TEST_F(GuiInputTest, ActionsRunTheCommandOrTheScriptMethodOfActiveControls)
{
   run("function Alpha::onAction(%this) { $acted = %this.getName(); }"
       "Beta.command = \"$ran = $ThisControl;\";");
   find("Beta")->setActiveState(false);
   find("Beta")->onAction();
   EXPECT_EQ(run("return $ran;"), "") << "an inactive control does nothing";
   find("Beta")->setActiveState(true);
   find("Beta")->onAction();
   EXPECT_EQ(run("return $ran;"), run("return Beta.getId();"));
   find("Alpha")->onAction();
   EXPECT_EQ(run("return $acted;"), "Alpha");
}

TEST_F(GuiInputTest, ATooltipNearTheRightEdgeKeepsFivePixelsToIt)
{
   run("new GuiControlProfile(TipProfile) { fillColor = \"0 255 0\"; borderColor = \"0 255 0\"; };"
       "new GuiControl(Screen) { new GuiControl(Tipped) { position = \"700 80\"; extent = \"100 100\";"
       "  tooltip = \"A tip\"; tooltipprofile = TipProfile; hovertime = 0; }; };"
       "Canvas.setContent(Screen);");
   canvas->setCursorShown(false);
   moveTo(790, 100);
   renderWithoutSwap();
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(794, 102), ColorI(0, 255, 0)));
   EXPECT_FALSE(near(pixel(795, 102), ColorI(0, 255, 0)));
   EXPECT_FALSE(near(pixel(799, 102), ColorI(0, 255, 0)));
}

TEST_F(GuiInputTest, SDLEventsReachTheControlsThroughTheWindowAndTheGame)
{
   // Moves of the system cursor by earlier tests are still queued.
   SDL_PumpEvents();
   SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
   EngineGame game;
   ActionMap::createGlobalActionMap();
   gPlatformState.eventsEnabled = true;
   find("Alpha")->setDataField(StringTable->insert("Accelerator"), nullptr, "ctrl s");
   canvas->setContentControl(find("Content"));
   find<GuiProbeCtrl>("Beta")->captureOnDown = true;

   auto feed = [&](std::initializer_list<SDL_Event> events) {
      for (SDL_Event e : events)
         ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      LinuxWindow::pumpEvents();
      game.processEvents();
   };
   auto motion = [](S32 x, S32 y) {
      SDL_Event e = {};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      return e;
   };
   auto button = [](bool down) {
      SDL_Event e = {};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      return e;
   };
   auto keyboard = [](SDL_Scancode code, bool down) {
      SDL_Event e = {};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = code;
      return e;
   };

   // A click on the left control (already under the cursor at 0 0), a drag
   // from the right one.
   feed({motion(50, 50), button(true), button(false), motion(250, 50), button(true), motion(60, 60), button(false)});
   EXPECT_EQ(probeLog(), (std::vector<std::string>{"Alpha:move", "Alpha:down", "Alpha:up", "Alpha:leave",
                                                   "Beta:enter", "Beta:move", "Beta:down", "Beta:leave",
                                                   "Beta:dragged", "Beta:up", "Alpha:enter"}));

   // Tab moves the focus on from the first control; Ctrl-S runs the
   // accelerator of the first.
   probeLog().clear();
   EXPECT_EQ(canvas->getFirstResponder(), find("Alpha"));
   feed({keyboard(SDL_SCANCODE_TAB, true), keyboard(SDL_SCANCODE_TAB, false)});
   EXPECT_EQ(canvas->getFirstResponder(), find("Beta"));
   feed({keyboard(SDL_SCANCODE_LCTRL, true), keyboard(SDL_SCANCODE_S, true), keyboard(SDL_SCANCODE_S, false),
         keyboard(SDL_SCANCODE_LCTRL, false)});
   EXPECT_EQ(count("Alpha:accelerator"), 1);
   gPlatformState.eventsEnabled = false;
}
