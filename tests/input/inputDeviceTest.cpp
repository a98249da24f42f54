/*
 * Tests how raw device readings become input events and how those events reach script bindings.
 * The plain fixture feeds readings straight into a PlatformInputDevice, lets the game object drain
 * the queue and then inspects the events it captured. The joystick fixture starts one layer lower:
 * it changes a virtual SDL device, and the reading travels through Input::process, the event queue
 * and the action maps until a bound script function logs it in gDeviceCalls. Captured events and
 * logged calls pile up until they are cleared.
 */
#include <SDL.h>

#include <string>
#include <vector>

#include "script/consoleConstructor.h"
#include "platform/gameInterface.h"
#include "platform/platformInputDevices.h"
#include "platform/platformWindow.h"
#include "input/actionMap.h"
#include "input/platformInput.h"
#include "support/simFixture.h"

DefineConsoleLibrary(inputTest)

namespace
{
// Script calls as name:argument, in the order they ran. It is global because a console function
// has no fixture to write to.
std::vector<std::string> gDeviceCalls;

ConsoleFunction(inNote, void, 2, 2, "inNote(value)")
{
   gDeviceCalls.push_back(std::string(argv[0]) + ":" + argv[1]);
}

// Keeps every input event and hands it to the action maps as the game does.
class CaptureGame : public GameInterface
{
public:
   std::vector<InputEvent> events;
   void processInputEvent(InputEvent* e) override
   {
      events.push_back(*e);
      // The global map has first refusal; the other maps get only what it did not handle.
      if (!ActionMap::handleGlobalEvent(e))
         ActionMap::handleEvent(e);
   }
};

class InputTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      ConsoleLibraries::inputTest();
      KeyboardLayout::useDefault();
      ActionMap::createGlobalActionMap();
      gDeviceCalls.clear();
      mGame = new CaptureGame;
   }
   // Input stops first, while the game object that receives its events still exists, and the base
   // fixture goes last. The break table belongs to ActionMap, not to one test, so it is emptied
   // here.
   void TearDown() override
   {
      Input::destroy();
      ActionMap::clearBreakTable();
      delete mGame;
      SimTest::TearDown();
   }
   /// Reads the devices and dispatches what they posted.
   void pass()
   {
      mGame->events.clear();
      Input::process();
      mGame->processEvents();
   }
   static std::string eval(const std::string& text) { return Con::evaluate(text.c_str()); }
   CaptureGame* mGame = nullptr;
};

TEST_F(InputTest, KeyCodeTablesAgree)
{
   U32 pairs = 0;
   // Tries the 256 scan codes both ways; key 0 means the code is unmapped. Since each mapped code
   // must come back from its key, two scan codes cannot share a key.
   for (U32 scan = 0; scan < 256; scan++) {
      U16 key = KeyCodes::fromScanCode(U8(scan));
      if (!key)
         continue;
      pairs++;
      EXPECT_EQ(KeyCodes::toScanCode(key), scan);
   }
   EXPECT_EQ(pairs, 109u);
   EXPECT_EQ(KeyCodes::fromScanCode(0x1E), KEY_A);
   EXPECT_EQ(KeyCodes::fromScanCode(0x9C), KEY_NUMPADENTER);
   EXPECT_EQ(KeyCodes::toScanCode(KEY_BUTTON0), 0);
   EXPECT_EQ(Input::translateVirtualKey(0x41), KEY_A);
   EXPECT_EQ(Input::translateVirtualKey(0x87), KEY_F1 + 23);
   EXPECT_EQ(Input::translateVirtualKey(0xFF), 0);

   EXPECT_EQ(Input::getKeyCode('a'), KEY_A);
   EXPECT_EQ(Input::getKeyCode('A'), KEY_A);
   EXPECT_EQ(Input::getKeyCode('"'), KEY_APOSTROPHE);
   EXPECT_EQ(Input::getKeyCode(0xB2), 0);
   EXPECT_EQ(Input::getAscii(KEY_0 + 1, 1), '!');
   EXPECT_EQ(Input::getAscii(KEY_A, 3), 0);
   EXPECT_EQ(Input::getAscii(200, 0), 0);
}

TEST_F(InputTest, EventsBuiltFromDeviceObjects)
{
   using Info = PlatformInputDevice::ObjectInfo;
   PlatformInputDevice joystick(JoystickDeviceType, 1);
   PlatformInputDevice mouse(MouseDeviceType, 0);
   // The object gives type, instance and the range's two ends. A real range is scaled to -1..1, so
   // -50 in -100..100 becomes 2 * 50 / 200 - 1 = -0.5; without one the reading passes through as
   // it is. Signed readings travel as their unsigned bit pattern.
   struct Case
   {
      PlatformInputDevice* device;
      Info object;
      U32 value;
      F32 expected;
   } cases[] = {
      {&joystick, {SI_XAXIS, 0, 0, 65535}, 65535, 1.0f},
      {&joystick, {SI_XAXIS, 0, 0, 65535}, 0, -1.0f},
      {&joystick, {SI_YAXIS, 1, -100, 100}, U32(-50), -0.5f},
      {&joystick, {SI_SLIDER, 0, 7, 7}, 7, 7.0f},                // an empty range is no range
      {&joystick, {SI_ZAXIS, 0, S32_MIN, S32_MAX}, 12, 12.0f},   // no range read
      {&mouse, {SI_XAXIS, 0, S32_MIN, S32_MAX}, 5, 5.0f},
      {&mouse, {SI_ZAXIS, 0, S32_MIN, S32_MAX}, U32(-120), -120.0f},
   };
   for (const Case& c : cases) {
      mGame->events.clear();
      c.device->buildEvent(c.object, c.value, 0);
      mGame->processEvents();
      ASSERT_EQ(mGame->events.size(), 1u);
      const InputEvent& e = mGame->events[0];
      EXPECT_EQ(e.action, SI_MOVE);
      EXPECT_EQ(e.objType, c.object.type);
      EXPECT_EQ(e.deviceType, c.device->getDeviceType());
      EXPECT_EQ(e.deviceInst, c.device->getDeviceInst());
      EXPECT_FLOAT_EQ(e.fValue, c.expected);
   }
   mGame->events.clear();
   // Half a count below the middle of the range: 2 * 32767 / 65535 - 1 is about -0.000015, so the
   // scaled centre is close to zero but not equal to it.
   joystick.buildEvent({SI_XAXIS, 0, 0, 65535}, 32767, 0);
   mGame->processEvents();
   EXPECT_LT(mGame->events[0].fValue, 0.0f);
   EXPECT_GT(mGame->events[0].fValue, -0.0001f);

   // Buttons: make with 1, break with 0; unknown objects post nothing.
   mGame->events.clear();
   // The second argument is the new reading and the third the previous one, so 0x80 after 0 is a
   // press and the reverse a release.
   EXPECT_TRUE(mouse.buildEvent({SI_BUTTON, 256, S32_MIN, S32_MAX}, 0x80, 0));
   EXPECT_TRUE(mouse.buildEvent({SI_BUTTON, 256, S32_MIN, S32_MAX}, 0, 0x80));
   EXPECT_FALSE(mouse.buildEvent({SI_UNKNOWN, 0, S32_MIN, S32_MAX}, 0x80, 0));
   mGame->processEvents();
   ASSERT_EQ(mGame->events.size(), 2u);
   EXPECT_EQ(mGame->events[0].action, SI_MAKE);
   EXPECT_EQ(mGame->events[0].fValue, 1.0f);
   EXPECT_EQ(mGame->events[0].objInst, 256);
   EXPECT_EQ(mGame->events[1].action, SI_BREAK);
   EXPECT_EQ(mGame->events[1].fValue, 0.0f);
}

TEST_F(InputTest, HatMovesBecomeDirectionPresses)
{
   PlatformInputDevice joystick(JoystickDeviceType, 0);
   const U32 centre = InputDevices::HatCentred;
   // Positions are hundredths of a degree clockwise from up, so 9000 is right, 18000 down and
   // 27000 left. A change of direction releases the old one before it presses the new one. 31600
   // lies within 45 degrees of up (36000 - 4500 = 31500), so leaving it releases up.
   struct Step
   {
      U16 hat;
      U32 from, to;
      std::vector<std::pair<U8, U16>> events;
   } steps[] = {
      {0, centre, 0, {{SI_MAKE, SI_UPOV}}},
      {0, 0, 9000, {{SI_BREAK, SI_UPOV}, {SI_MAKE, SI_RPOV}}},
      {0, 9000, centre, {{SI_BREAK, SI_RPOV}}},
      {0, 9000, 13000, {}}, // still within the right quarter
      {0, 31600, 18000, {{SI_BREAK, SI_UPOV}, {SI_MAKE, SI_DPOV}}},
      {1, centre, 0, {{SI_MAKE, SI_UPOV2}}},
      {1, 0, 27000, {{SI_BREAK, SI_UPOV2}, {SI_MAKE, SI_LPOV2}}},
      {2, 0, 9000, {{SI_BREAK, SI_UPOV2}, {SI_MAKE, SI_RPOV2}}},
   };
   for (const Step& s : steps) {
      mGame->events.clear();
      // The previous position is passed in, so the rows do not depend on each other. Hats 1 and 2
      // both report the second set of directions.
      joystick.buildEvent({SI_POV, s.hat, S32_MIN, S32_MAX}, s.to, s.from);
      mGame->processEvents();
      std::vector<std::pair<U8, U16>> got;
      for (const InputEvent& e : mGame->events) {
         EXPECT_EQ(e.objType, SI_POV);
         EXPECT_EQ(e.fValue, e.action == SI_MAKE ? 1.0f : 0.0f);
         got.push_back({e.action, e.objInst});
      }
      EXPECT_EQ(got, s.events) << s.hat << " " << s.from << " " << s.to;
   }
}

TEST_F(InputTest, ModifierKeysAndCharactersOfKeyEvents)
{
   PlatformInputDevice keyboard(KeyboardDeviceType, 0);
   // The last field is the scan code. Held modifiers are tracked while events are built, before
   // any of them is dispatched.
   keyboard.buildEvent({SI_KEY, KEY_LSHIFT, S32_MIN, S32_MAX, 0x2A}, 0x80, 0);
   keyboard.buildEvent({SI_KEY, KEY_A, S32_MIN, S32_MAX, 0x1E}, 0x80, 0);
   // The window stamps the held keys on the mouse events it builds.
   EXPECT_EQ(Platform::getModifierKeys(), U32(SI_LSHIFT));
   // Shift goes up before A does, so the release of A carries no modifier and the plain character
   // although its press gave a capital.
   keyboard.buildEvent({SI_KEY, KEY_LSHIFT, S32_MIN, S32_MAX, 0x2A}, 0, 0x80);
   EXPECT_EQ(Platform::getModifierKeys(), 0u);
   keyboard.buildEvent({SI_KEY, KEY_A, S32_MIN, S32_MAX, 0x1E}, 0, 0x80);
   mGame->processEvents();
   ASSERT_EQ(mGame->events.size(), 4u);
   // A modifier key's own press does not yet include itself; the bit shows from the next event on.
   EXPECT_EQ(mGame->events[0].modifier, 0);
   EXPECT_EQ(mGame->events[1].modifier, SI_LSHIFT);
   EXPECT_EQ(mGame->events[1].ascii, 'A');
   EXPECT_EQ(mGame->events[3].modifier, 0);
   EXPECT_EQ(mGame->events[3].ascii, 'a');
   EXPECT_EQ(Input::getModifierKeys(), 0);

   // Activation starts from no held keys, on both sides.
   keyboard.buildEvent({SI_KEY, KEY_RCONTROL, S32_MIN, S32_MAX, 0x9D}, 0x80, 0);
   Input::activate();
   EXPECT_EQ(Input::getModifierKeys(), 0);
   EXPECT_EQ(Platform::getModifierKeys(), 0u);
}

TEST_F(InputTest, ScriptFunctionsWithoutInput)
{
   EXPECT_EQ(eval("return enableJoystick();"), "0");
   EXPECT_EQ(eval("return getJoystickAxes(0);"), "");
   // Input::init is not called in this test, so the preference alone cannot make activation
   // succeed.
   Con::setBoolVariable("$enableDirectInput", true);
   eval("activateDirectInput();");
   EXPECT_FALSE(Input::isActive());
   printed().clear();
   eval("echoInputState();");
   EXPECT_EQ(lines(), std::vector<std::string>{"DirectInput is not enabled."});
}

// A virtual joystick stands in for hardware: its axes, hats and buttons run
// through the input layer to bound script.
class VirtualJoystickTest : public InputTest
{
protected:
   void SetUp() override
   {
      InputTest::SetUp();
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
      // Seven axes, two buttons and two hats, enough for the axis list, button1 and lpov2 used
      // below.
      mIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 7, 2, 2);
      ASSERT_GE(mIndex, 0) << SDL_GetError();
      mStick = SDL_JoystickOpen(mIndex);
      ASSERT_NE(mStick, nullptr);
   }
   // The input layer is shut down before the stick is closed and detached. GoogleTest runs
   // TearDown after a failed SetUp too, so mStick may still be null.
   void TearDown() override
   {
      Input::destroy();
      if (mStick)
         SDL_JoystickClose(mStick);
      SDL_JoystickDetachVirtual(mIndex);
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
      InputTest::TearDown();
   }
   int mIndex = -1;
   SDL_Joystick* mStick = nullptr;
};

TEST_F(VirtualJoystickTest, DrivesBoundCommands)
{
   printed().clear();
   Input::init();
   ASSERT_TRUE(Input::isEnabled());
   // Joysticks are looked for when something asks about them, not at start.
   const std::string created = "   joystick" + std::to_string(mIndex) + " input device created.";
   EXPECT_FALSE(wasPrinted(created));
   EXPECT_EQ(eval("return isJoystickDetected();"), "1");
   EXPECT_TRUE(wasPrinted(created));
   std::string axes = eval("return getJoystickAxes(" + std::to_string(mIndex) + ");");
   EXPECT_EQ(axes, "7\tX\tY\tZ\tR\tU\tV\tS");

   Con::setBoolVariable("$enableDirectInput", true);
   Input::activate();
   ASSERT_TRUE(Input::isActive());
   printed().clear();
   EXPECT_EQ(eval("return enableJoystick();"), "1");
   EXPECT_TRUE(wasPrinted("DirectInput joystick enabled."));
   printed().clear();
   eval("echoInputState();");
   EXPECT_EQ(lines(), (std::vector<std::string>{"DirectInput is enabled and active.",
                                                "- Keyboard is enabled and inactive.",
                                                "- Mouse is disabled and inactive.",
                                                "- Joystick is enabled and active."}));

   std::string dev = "joystick" + std::to_string(mIndex);
   // D adds a dead zone from -0.01 to 0.01. A resting stick may scale to a tiny value beside zero;
   // inside the zone the script gets exactly 0, as the first step expects.
   eval("GlobalActionMap.bind(" + dev + ", xaxis, D, \"-0.01 0.01\", inNote);");
   eval("GlobalActionMap.bindCmd(" + dev + ", button1, \"inNote(b1);\", \"inNote(b1up);\");");
   eval("GlobalActionMap.bindCmd(" + dev + ", upov, \"inNote(up);\", \"inNote(upoff);\");");
   eval("GlobalActionMap.bindCmd(" + dev + ", rpov, \"inNote(right);\", \"inNote(rightoff);\");");
   eval("GlobalActionMap.bindCmd(" + dev + ", lpov2, \"inNote(left2);\", \"\");");

   // Clears the log, makes one change to the stick, runs one pass and returns the calls that pass
   // caused, so no result holds calls of an earlier step.
   auto step = [&](auto change) {
      gDeviceCalls.clear();
      change();
      pass();
      return gDeviceCalls;
   };
   using Calls = std::vector<std::string>;
   EXPECT_EQ(step([] {}), Calls{"inNote:0"}); // first read: axes only
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualAxis(mStick, 0, 32767); }), Calls{"inNote:1"});
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualAxis(mStick, 0, -32768); }), Calls{"inNote:-1"});
   // The axis is reported on each pass even when it has not moved, so its held -1 leads this and
   // the following results. Buttons and hats are reported only when they change.
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualButton(mStick, 1, 1); }), (Calls{"inNote:-1", "inNote:b1"}));
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualButton(mStick, 1, 0); }), (Calls{"inNote:-1", "inNote:b1up"}));
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualHat(mStick, 0, SDL_HAT_UP); }), (Calls{"inNote:-1", "inNote:up"}));
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualHat(mStick, 0, SDL_HAT_RIGHT); }),
             (Calls{"inNote:-1", "inNote:upoff", "inNote:right"}));
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualHat(mStick, 0, SDL_HAT_CENTERED); }),
             (Calls{"inNote:-1", "inNote:rightoff"}));
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualHat(mStick, 1, SDL_HAT_LEFT); }), (Calls{"inNote:-1", "inNote:left2"}));

   // Deactivation stops reading; the next activation restores the joystick.
   Input::deactivate();
   EXPECT_TRUE(wasPrinted("DirectInput deactivated."));
   // The axis moves while nothing reads it; the first pass after activation reports where it then
   // stands.
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualAxis(mStick, 0, 32767); }), Calls{});
   Input::activate();
   EXPECT_EQ(step([] {}), Calls{"inNote:1"});
   // Scripts let go of the devices and take them back the same way.
   eval("deactivateDirectInput();");
   EXPECT_FALSE(Input::isActive());
   EXPECT_EQ(step([&] { SDL_JoystickSetVirtualAxis(mStick, 0, 0); }), Calls{});
   eval("activateDirectInput();");
   EXPECT_TRUE(Input::isActive());
   EXPECT_EQ(step([] {}), Calls{"inNote:0"});
   eval("disableJoystick();");
   EXPECT_TRUE(wasPrinted("DirectInput joystick disabled."));
   EXPECT_EQ(step([] {}), Calls{});
}
}
