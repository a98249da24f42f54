// The controls that hand input to script: the drag-and-drop carrier (taking
// the mouse from whoever held it, following the pointer, asking the control
// beneath to take the drop, deleting itself), the raw input control's
// binding texts, and the mouse-event control's callbacks with modifiers,
// canvas points, click counts and its optional capture.
#include <SDL.h>

#include "guiFixture.h"

#include "game/engineGame.h"
#include "input/actionMap.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxWindow.h"

namespace
{
// Each test builds its controls in script through run(), drives the canvas with the pointer and
// key helpers, and has script callbacks append one record per call to a global string. Comparing
// the whole string checks the order and the absence of calls as well as their arguments.
class GuiUtilityTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip inside the base SetUp returns only from that function, so this one has to stop as
      // well before it runs any script.
      if (IsSkipped())
         return;
      // The console outlives each test: its globals start over here.
      run("$drop = \"\"; $input = \"\"; $mouse = \"\";");
   }
   // Gives the object's id as text, ready to be joined into an expected record. The object must
   // still exist, so ids of things about to be deleted are fetched beforehand.
   static std::string id(const char* name) { return run(std::string("return ") + name + ".getId();"); }
};
}

TEST_F(GuiUtilityTest, ADraggedCarrierTakesTheMouseFollowsThePointerAndDropsOnWhatLiesBeneath)
{
   // Screen and Target share the DropTarget class, so the id in the record tells which of them was
   // asked. Records are appended after a TAB, so a second drop would show up too; trim() takes off
   // the leading one.
   run("new GuiControlProfile(CarrierProfile) { modal = true; canKeyFocus = true; };"
       "function DropTarget::onControlDropped(%this, %id, %at) { $drop = $drop TAB %this.getId() SPC %id SPC %at; }"
       "new GuiControl(Screen) { class = DropTarget;"
       "  new GuiProbeCtrl(Holder) { position = \"0 0\"; extent = \"100 100\"; };"
       "  new GuiControl(Target) { class = DropTarget; position = \"300 300\"; extent = \"100 100\"; };"
       "};"
       "Canvas.setContent(Screen);"
       "new GuiDragAndDropControl(Carrier) { profile = CarrierProfile; position = \"500 10\";"
       "  extent = \"20 30\"; deleteOnMouseUp = true;"
       "  new GuiControl(Payload) { profile = CarrierProfile; extent = \"20 30\"; }; };");
   // With this flag the probe locks the mouse on the press, which gives the carrier a holder to
   // take it from.
   find<GuiProbeCtrl>("Holder")->captureOnDown = true;
   moveTo(50, 50);
   press();
   ASSERT_EQ(canvas->getMouseLockedControl(), find("Holder"));
   moveTo(200, 200);
   // Drops what the press and move logged, so that the check below sees only what startDragging
   // causes.
   probeLog().clear();

   // The canvas routes presses to its top child wherever they land: the
   // carrier goes on the canvas once the press is under way. One argument
   // is no offset: the corner jumps to the pointer.
   run("Canvas.add(Carrier); Carrier.startDragging(7);");
   EXPECT_EQ(probeLog(), std::vector<std::string>{"Holder:leave"}) << "the old holder hears it lost the mouse";
   EXPECT_EQ(canvas->getMouseLockedControl(), find("Carrier"));
   EXPECT_EQ(canvas->getFirstResponder(), find("Carrier"));
   moveTo(320, 330);
   EXPECT_EQ(find("Carrier")->getPosition(), Point2I(320, 330));
   // The release deletes Carrier and its child Payload, so both ids are read while the objects are
   // alive.
   const std::string payload = id("Payload"), target = id("Target");
   release();
   // The reported point is the carrier's corner plus half its extent: 320 + 20 / 2 = 330 and 330 +
   // 30 / 2 = 345. That lies inside Target, which covers 300 to 400 both ways.
   EXPECT_EQ(run("return trim($drop);"), target + " " + payload + " 330 345")
      << "the carrier lets the search through to the target, with its centre";
   EXPECT_EQ(run("return isObject(Carrier) SPC isObject(Payload);"), "0 0");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   // Carrier and Payload use the same profile, so a flag left off here would keep both of them,
   // and later carriers with this profile, from being hit.
   EXPECT_TRUE(find<GuiControlProfile>("CarrierProfile")->mModal) << "the profile is modal again";

   // Picked up by a press, the carrier keeps the point where it was grabbed;
   // kept after the drop, which lands on the screen where nothing else lies.
   run("$drop = \"\"; Canvas.add(new GuiDragAndDropControl(Carrier) { profile = CarrierProfile;"
       "  position = \"500 10\"; extent = \"20 30\"; new GuiControl(Payload) { profile = CarrierProfile; }; });");
   // The press lands 5 right of and 5 below the corner at (500, 10), and that offset holds for the
   // whole drag: a pointer at (600, 200) puts the corner at (595, 195).
   moveTo(505, 15);
   press();
   EXPECT_EQ(run("return Carrier.getValue();"), "") << "no value of its own";
   moveTo(600, 200);
   EXPECT_EQ(find("Carrier")->getPosition(), Point2I(595, 195));
   release();
   // The centre is 595 + 10 and 195 + 15. The point misses both Holder and Target, which leaves
   // Screen to answer.
   EXPECT_EQ(run("return trim($drop);"), id("Screen") + " " + id("Payload") + " 605 210");
   EXPECT_EQ(run("return isObject(Carrier);"), "1") << "kept without deleteOnMouseUp";

   // An empty carrier asks nobody and still goes.
   run("$drop = \"\"; Carrier.delete(); new GuiDragAndDropControl(Carrier) { profile = CarrierProfile;"
       "  position = \"500 10\"; extent = \"20 30\"; deleteOnMouseUp = true; };");
   find<GuiProbeCtrl>("Holder")->captureOnDown = false;
   moveTo(200, 200);
   press();
   // Two arguments are the offset from corner to pointer, so the pointer at (350, 350) puts the
   // corner at (348, 347).
   run("Canvas.add(Carrier); Carrier.startDragging(2, 3);");
   moveTo(350, 350);
   EXPECT_EQ(find("Carrier")->getPosition(), Point2I(348, 347));
   release();
   // The centre, (358, 362), is over Target, so the empty log comes from the missing payload and
   // not from a missing target.
   EXPECT_EQ(run("return $drop;"), "");
   EXPECT_EQ(run("return isObject(Carrier);"), "0");
}

TEST_F(GuiUtilityTest, TheRawInputControlReportsPressesAsBindingTextsAndModifiersOnRelease)
{
   // Keys names no profile and picks up the one called after its class, so that profile has to
   // exist before the control is created.
   run("new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; modal = true; };"
       "function InputLog::onInputEvent(%this, %device, %key, %down) { $input = $input TAB %device SPC %key SPC %down; }"
       "new GuiControl(Screen) { new GuiInputCtrl(Keys) { class = InputLog; }; };"
       "Canvas.setContent(Screen);");
   GuiControl* keys = find("Keys");
   EXPECT_EQ(keys->getControlProfile(), find<GuiControlProfile>("GuiInputCtrlProfile"));
   // No press has happened yet: waking as part of the new content is enough for the control to
   // lock the mouse and take the keyboard focus.
   EXPECT_EQ(canvas->getMouseLockedControl(), keys);
   EXPECT_EQ(canvas->getFirstResponder(), keys);

   EXPECT_FALSE(key(KEY_LSHIFT, SI_MAKE, SI_LSHIFT)) << "a modifier alone is not reported when pressed";
   EXPECT_EQ(run("return $input;"), "");
   EXPECT_TRUE(key(KEY_LSHIFT, SI_BREAK));
   // The modifier travels in the event itself here. The binding text says ctrl without the side,
   // although the left key was given.
   EXPECT_TRUE(key(KEY_A, SI_MAKE, SI_LCTRL));
   EXPECT_TRUE(press(KEY_BUTTON1));
   // The last word of a record is 1 for a press and 0 for a release. The press of shift left no
   // record, only its release did.
   EXPECT_EQ(run("return trim($input);"), "keyboard lshift 0\tkeyboard ctrl a 1\tmouse0 button1 1");

   // Releases of other keys and movement are left to the canvas.
   run("$input = \"\";");
   // These calls go straight to the control, so the return value is its own answer and not that of
   // the canvas. False means the event was not used.
   EXPECT_FALSE(keys->onInputEvent(keyEvent(KEY_A, SI_BREAK)));
   EXPECT_FALSE(keys->onInputEvent(axisEvent(SI_XAXIS, 4.0f)));
   EXPECT_FALSE(keys->onInputEvent(keyEvent(KEY_A, SI_REPEAT)));
   EXPECT_EQ(run("return $input;"), "");

   // The new content puts Keys to sleep. From here on the pointer is only compared, not followed.
   run("Canvas.setContent(new GuiControl());");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "asleep, it lets the mouse go";
   EXPECT_NE(canvas->getFirstResponder(), keys);
}

TEST_F(GuiUtilityTest, TheMouseEventControlReportsModifiersCanvasPointsAndClickCounts)
{
   // The handlers log different amounts: left presses and releases give modifiers, point and click
   // count, while moves, drags, enter and leave give the point alone. The pad covers (100, 50) to
   // (150, 100) on the canvas through Panel's position, so canvas and local points cannot be
   // mistaken for each other.
   run("function MouseLog::onMouseDown(%this, %m, %p, %c) { $mouse = $mouse TAB \"down\" SPC %m SPC %p SPC %c; }"
       "function MouseLog::onMouseUp(%this, %m, %p, %c) { $mouse = $mouse TAB \"up\" SPC %m SPC %p SPC %c; }"
       "function MouseLog::onMouseMove(%this, %m, %p, %c) { $mouse = $mouse TAB \"move\" SPC %p; }"
       "function MouseLog::onMouseDragged(%this, %m, %p, %c) { $mouse = $mouse TAB \"drag\" SPC %p; }"
       "function MouseLog::onMouseEnter(%this, %m, %p, %c) { $mouse = $mouse TAB \"enter\" SPC %p; }"
       "function MouseLog::onMouseLeave(%this, %m, %p, %c) { $mouse = $mouse TAB \"leave\" SPC %p; }"
       "function MouseLog::onRightMouseDown(%this, %m, %p, %c) { $mouse = $mouse TAB \"rdown\" SPC %m SPC %c; }"
       "function MouseLog::onRightMouseUp(%this, %m, %p, %c) { $mouse = $mouse TAB \"rup\"; }"
       "function MouseLog::onRightMouseDragged(%this, %m, %p, %c) { $mouse = $mouse TAB \"rdrag\" SPC %p; }"
       "new GuiControl(Screen) {"
       "  new GuiControl(Panel) { position = \"100 50\"; extent = \"200 200\";"
       "    new GuiMouseEventCtrl(Pad) { class = MouseLog; position = \"0 0\"; extent = \"50 50\"; }; };"
       "};"
       "Canvas.setContent(Screen);");
   // Each two-sided value is the sum of its sides: 1 + 2 = 3, 4 + 8 = 12 and 16 + 32 = 48.
   EXPECT_EQ(run("return $EventModifier::LSHIFT SPC $EventModifier::RSHIFT SPC $EventModifier::SHIFT SPC "
                 "$EventModifier::LCTRL SPC $EventModifier::RCTRL SPC $EventModifier::CTRL SPC "
                 "$EventModifier::LALT SPC $EventModifier::RALT SPC $EventModifier::ALT;"),
             "1 2 3 4 8 12 16 32 48");
   // Parks the pointer outside the pad and then clears the log, so the next move is sure to begin
   // with an enter.
   moveTo(400, 400);
   run("$mouse = \"\";");

   // Puts time between this press and earlier ones, so that its click count starts at 1.
   Platform::advanceTime(1000);
   moveTo(100, 50);
   InputEvent down = buttonEvent(KEY_BUTTON0, SI_MAKE);
   // Left shift is 1 and right control is 8, which the script sees as 9. The event is built by
   // hand to carry them.
   down.modifier = SI_LSHIFT | SI_RCTRL;
   canvas->processInputEvent(&down);
   release();
   moveTo(120, 60);
   moveTo(400, 400);
   // One move into the pad gives an enter and then a move at the same point, while leave reports
   // where the pointer went, already outside.
   EXPECT_EQ(run("return trim($mouse);"), "enter 100 50\tmove 100 50\tdown 9 100 50 1\tup 0 100 50 1\tmove 120 60\tleave 400 400")
      << "points are on the canvas, not in the control";

   // Without the capture a drag out of the pad leaves it; with it, the pad
   // hears the whole drag and the release.
   run("$mouse = \"\";");
   Platform::advanceTime(1000);
   moveTo(110, 60);
   press();
   moveTo(400, 400);
   release();
   // Neither drag nor up appears: without the lock, the move and the release at (400, 400) do not
   // go to the pad.
   EXPECT_EQ(run("return trim($mouse);"), "enter 110 60\tmove 110 60\tdown 0 110 60 1\tleave 400 400");
   // A second press soon after counts two.
   run("$mouse = \"\"; Pad.lockMouse = true;");
   // The clock is not advanced here, and the press falls on the same point as the last one, which
   // is what makes it count 2.
   moveTo(110, 60);
   press();
   moveTo(400, 400);
   moveTo(410, 400);
   release();
   // Crossing the edge gives the leave first and then a drag at the same point. The release
   // repeats the count of its press.
   EXPECT_EQ(run("return trim($mouse);"),
             "enter 110 60\tmove 110 60\tdown 0 110 60 2\tleave 400 400\tdrag 400 400\tdrag 410 400\tup 0 410 400 2");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   run("$mouse = \"\";");
   moveTo(110, 60);
   press(KEY_BUTTON1);
   moveTo(400, 400);
   release(KEY_BUTTON1);
   // lockMouse is still set, so the right button's drag is followed outside too. Its count is 1
   // again: the left button's clicks do not add to it.
   EXPECT_EQ(run("return trim($mouse);"), "enter 110 60\tmove 110 60\trdown 0 1\tleave 400 400\trdrag 400 400\trup");
}

TEST_F(GuiUtilityTest, KeysFromTheWindowReachTheRawInputControlAndClickAFocusedButton)
{
   // Moves of the system cursor by earlier tests are still queued.
   SDL_PumpEvents();
   // Left in the queue, those moves would be delivered along with the first keys fed below.
   SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
   EngineGame game;
   ActionMap::createGlobalActionMap();
   gPlatformState.eventsEnabled = true;
   // Takes keys the whole way: into SDL's queue, through the window layer into engine events, and
   // from the game on to the canvas. A whole list is queued before any of it is handled.
   auto feed = [&](std::initializer_list<std::pair<SDL_Scancode, bool>> keys) {
      for (const auto& [code, down] : keys) {
         SDL_Event e = {};
         e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
         e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
         // Only the scancode is filled in. keysym.mod stays zero, so the ctrl in a later record
         // has to come from the control key fed before it.
         e.key.keysym.scancode = code;
         ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      }
      LinuxWindow::pumpEvents();
      game.processEvents();
   };

   // Binder is kept off the canvas for now, because Keys takes the mouse and the focus as soon as
   // it wakes and Go could not be tested.
   run("new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; modal = true; };"
       "new GuiControlProfile(FocusProfile) { canKeyFocus = true; tab = true; modal = true; };"
       "function InputLog::onInputEvent(%this, %device, %key, %down) { $input = $input TAB %device SPC %key SPC %down; }"
       "new GuiControl(Screen) { new GuiButtonCtrl(Go) { profile = FocusProfile; command = \"$went++;\"; }; };"
       "new GuiControl(Binder) { new GuiInputCtrl(Keys) { class = InputLog; }; };"
       "$went = 0;");
   canvas->setContentControl(find("Screen"));
   find("Go")->takeFirstResponder();
   ASSERT_EQ(canvas->getFirstResponder(), find("Go"));
   feed({{SDL_SCANCODE_SPACE, true}, {SDL_SCANCODE_SPACE, false}, {SDL_SCANCODE_RETURN, true},
         {SDL_SCANCODE_RETURN, false}});
   // Four events make two clicks, so a press and its release count once together.
   EXPECT_EQ(run("return $went;"), "2") << "Space and Return click the focused button";

   canvas->setContentControl(find("Binder"));
   feed({{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_LSHIFT, false}, {SDL_SCANCODE_RCTRL, true},
         {SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}, {SDL_SCANCODE_RCTRL, false}});
   // Six events leave three records: the modifier presses and the release of A are not reported.
   EXPECT_EQ(run("return trim($input);"), "keyboard lshift 0\tkeyboard ctrl a 1\tkeyboard rcontrol 0");
   // The platform state is global and would stay enabled for the tests that follow.
   gPlatformState.eventsEnabled = false;
}
