/*
 * Drives the SDL window layer with made-up events and checks what the game receives, then tests
 * the services around the window: first video mode, title, clipboard, key characters, instance
 * guard, browser and alerts. Input tests build SDL_Event records, push them with feed, which runs
 * the window's pump, and read the resulting engine events through posted or the game's move list.
 * Modifier keys, lock states, the mouse lock and opened input devices live in global state, so
 * tests set or restore what they depend on.
 */
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/engineGame.h"
#include "platform/platformInputDevices.h"
#include "platform/platformAlert.h"
#include "platform/platformVideo.h"
#include "support/tempDir.h"
#include "windowFixture.h"

namespace
{
// Only the scancode is filled in and keysym.sym stays 0, so the tests pass only if keys are
// translated from the scancode.
SDL_Event keyEvent(SDL_Scancode scancode, bool down, bool repeat = false)
{
   SDL_Event e = {};
   e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
   e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
   e.key.repeat = repeat ? 1 : 0;
   e.key.keysym.scancode = scancode;
   return e;
}

SDL_Event textEvent(const char* utf8)
{
   SDL_Event e = {};
   e.type = SDL_TEXTINPUT;
   // At most size minus one bytes are copied into a zeroed record, so the text stays terminated.
   // Longer text would be cut, possibly inside a character.
   std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
   return e;
}

SDL_Event buttonEvent(Uint8 button, bool down)
{
   SDL_Event e = {};
   e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
   e.button.button = button;
   e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
   return e;
}

SDL_Event motionEvent(S32 x, S32 y)
{
   SDL_Event e = {};
   e.type = SDL_MOUSEMOTION;
   e.motion.x = x;
   e.motion.y = y;
   return e;
}

SDL_Event wheelEvent(F32 notches, bool flipped = false)
{
   SDL_Event e = {};
   e.type = SDL_MOUSEWHEEL;
   // The whole-number field truncates toward zero, so 0.5 and -0.99 both give 0 here, while
   // preciseY keeps the fraction.
   e.wheel.y = S32(notches);
   e.wheel.preciseY = notches;
   e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
   return e;
}

SDL_Event windowEvent(Uint8 event)
{
   SDL_Event e = {};
   e.type = SDL_WINDOWEVENT;
   e.window.event = event;
   return e;
}

// Closes both input devices after a test, because an open device keeps its events out of the queue
// and would starve the tests that follow.
class WindowInputTest : public WindowTest
{
protected:
   void TearDown() override
   {
      InputDevices::closeKeyboard();
      InputDevices::closeMouse();
      WindowTest::TearDown();
   }

   /// The events as SDL delivers them, through the window's pump.
   bool feed(std::initializer_list<SDL_Event> events)
   {
      // The loop takes a copy since SDL_PushEvent wants a non-const pointer and list elements are
      // const. SDL copies the event into its queue and returns 1 when it was added.
      for (SDL_Event e : events)
         EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      // Passes on the pump's answer, which is false once a quit or a window close was among the
      // events.
      return LinuxWindow::pumpEvents();
   }
};
}

TEST_F(WindowInputTest, HeldKeyPostsMakeRepeatsAndBreakInArrivalOrder)
{
   // Seven SDL events become four posts: each text event merges into the key press before it,
   // giving one make, two repeats and one break.
   feed({keyEvent(SDL_SCANCODE_A, true), textEvent("a"), keyEvent(SDL_SCANCODE_A, true, true), textEvent("a"),
         keyEvent(SDL_SCANCODE_A, true, true), textEvent("a"), keyEvent(SDL_SCANCODE_A, false)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 4u);
   const U8 actions[] = {SI_MAKE, SI_REPEAT, SI_REPEAT, SI_BREAK};
   for (size_t i = 0; i < 4; i++) {
      EXPECT_EQ(events[i].action, actions[i]) << i;
      EXPECT_EQ(events[i].objInst, KEY_A);
      EXPECT_EQ(events[i].ascii, 'a');
      EXPECT_EQ(events[i].deviceType, KeyboardDeviceType);
      EXPECT_EQ(events[i].objType, SI_KEY);
      // Make and repeat carry 1, the break carries 0.
      EXPECT_EQ(events[i].fValue, i < 3 ? 1.0f : 0.0f);
   }
}

TEST_F(WindowInputTest, ModifierKeysAreLeftOrRightAndStampTheFollowingKeys)
{
   struct Case
   {
      SDL_Scancode key;
      U16 keyCode;
      U32 mask;
   };
   const Case cases[] = {
      {SDL_SCANCODE_RSHIFT, KEY_RSHIFT, SI_RSHIFT}, {SDL_SCANCODE_LSHIFT, KEY_LSHIFT, SI_LSHIFT},
      {SDL_SCANCODE_LCTRL, KEY_LCONTROL, SI_LCTRL}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL, SI_RCTRL},
      {SDL_SCANCODE_LALT, KEY_LALT, SI_LALT},       {SDL_SCANCODE_RALT, KEY_RALT, SI_RALT},
   };
   for (const Case& c : cases) {
      // The modifier state is global, so each case starts from none held.
      Platform::setModifierKeys(0);
      game->inputs.clear();
      feed({keyEvent(c.key, true), keyEvent(SDL_SCANCODE_A, true), textEvent("A")});
      EXPECT_EQ(Platform::getModifierKeys(), c.mask);
      feed({keyEvent(c.key, false), keyEvent(SDL_SCANCODE_B, true)});
      auto& events = posted();
      // In order: modifier make, A make, modifier break, B make. The modifier's own press and
      // release both carry 0; only the key pressed while it is held gets the mask.
      ASSERT_EQ(events.size(), 4u);
      EXPECT_EQ(events[0].objInst, c.keyCode);
      EXPECT_EQ(events[0].modifier, 0);
      EXPECT_EQ(events[1].modifier, c.mask);
      EXPECT_EQ(events[1].ascii, 'A');
      EXPECT_EQ(events[2].action, SI_BREAK);
      EXPECT_EQ(events[2].modifier, 0);
      EXPECT_EQ(events[3].modifier, 0);
      EXPECT_EQ(Platform::getModifierKeys(), 0u);
   }
}

TEST_F(WindowInputTest, KeyCodesAndControlCharactersComeFromTheScancode)
{
   struct Case
   {
      SDL_Scancode key;
      U16 keyCode;
      U16 character;
   } cases[] = {
      {SDL_SCANCODE_RETURN, KEY_RETURN, 13},      {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER, 13},
      {SDL_SCANCODE_KP_1, KEY_NUMPAD0 + 1, 0},    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON, 0},
      {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE, 8}, {SDL_SCANCODE_TAB, KEY_TAB, 9},
      {SDL_SCANCODE_ESCAPE, KEY_ESCAPE, 27},      {SDL_SCANCODE_F12, KEY_F1 + 11, 0},
   };
   for (const Case& c : cases) {
      game->inputs.clear();
      // No text event follows, so the character can come only from the key itself. Return,
      // backspace, tab and escape have a fixed one; the semicolon has 0 because its character
      // would arrive as text.
      feed({keyEvent(c.key, true), keyEvent(c.key, false)});
      auto& events = posted();
      ASSERT_EQ(events.size(), 2u) << c.key;
      EXPECT_EQ(events[0].objInst, c.keyCode) << c.key;
      EXPECT_EQ(events[0].ascii, c.character) << c.key;
      EXPECT_EQ(events[1].ascii, c.character) << c.key;
   }
   // Keys the engine has no name for post nothing.
   game->inputs.clear();
   feed({keyEvent(SDL_SCANCODE_MUTE, true), keyEvent(SDL_SCANCODE_MUTE, false)});
   EXPECT_TRUE(posted().empty());
}

TEST_F(WindowInputTest, CapsLockMakesToggleItsStateBit)
{
   // The starting state is whatever earlier tests left, so the checks are relative to it.
   const bool before = gPlatformState.capsLock;
   feed({keyEvent(SDL_SCANCODE_CAPSLOCK, true), keyEvent(SDL_SCANCODE_CAPSLOCK, false)});
   EXPECT_EQ(gPlatformState.capsLock, !before);
   // Bit 0x01 is the toggle and 0x80 means held. Starting from off, the press and release leave
   // 0x01.
   EXPECT_EQ(gPlatformState.keyState[KEY_CAPSLOCK], before ? 0x00 : 0x01);
   feed({keyEvent(SDL_SCANCODE_CAPSLOCK, true)});
   EXPECT_EQ(gPlatformState.capsLock, before);
   // Starting from off, this second press turns the toggle back off while the key is still down:
   // 0x80.
   EXPECT_EQ(gPlatformState.keyState[KEY_CAPSLOCK], before ? 0x81 : 0x80);
}

TEST_F(WindowInputTest, KeyboardReadByDeviceLeavesKeysButNotTheMouse)
{
   // While the keyboard is read as a device, the pump must not post its keys as well, or the game
   // would get them twice. The text event is dropped along with the key.
   InputDevices::openKeyboard();
   feed({keyEvent(SDL_SCANCODE_A, true), textEvent("a"), buttonEvent(SDL_BUTTON_LEFT, true),
         buttonEvent(SDL_BUTTON_LEFT, false)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].deviceType, MouseDeviceType);
   EXPECT_EQ(events[0].objType, SI_BUTTON);
   EXPECT_EQ(events[0].objInst, KEY_BUTTON0);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[0].fValue, 1.0f);
   EXPECT_EQ(events[1].action, SI_BREAK);
   EXPECT_EQ(events[1].fValue, 0.0f);
}

TEST_F(WindowInputTest, MouseReadByDeviceTakesTheWheelAndLeavesTheKeys)
{
   InputDevices::openMouse();
   feed({buttonEvent(SDL_BUTTON_LEFT, true), motionEvent(4, 5), wheelEvent(-1.0f), textEvent("z"),
         keyEvent(SDL_SCANCODE_A, true)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, KEY_A);
   EXPECT_TRUE(game->moves.empty());
   // One notch counts 120, and a negative sign means toward the user. The notch goes to the device
   // reader and not to the posted events.
   EXPECT_EQ(InputDevices::takeMouseWheel(), -120);
}

TEST_F(WindowInputTest, WheelPostsWholeNotchesOnly)
{
   // Fractions are dropped and not added up: 0.5 posts nothing, -1 posts -120, -0.99 posts
   // nothing, 2 posts 240. The flipped notch has its sign reversed, so 1 posts -120.
   feed({wheelEvent(0.5f), wheelEvent(-1.0f), wheelEvent(-0.99f), wheelEvent(2.0f), wheelEvent(1.0f, true)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 3u);
   EXPECT_EQ(events[0].objType, SI_ZAXIS);
   EXPECT_EQ(events[0].deviceType, MouseDeviceType);
   EXPECT_EQ(events[0].action, SI_MOVE);
   EXPECT_EQ(events[0].fValue, -120.0f);
   EXPECT_EQ(events[1].fValue, 240.0f);
   EXPECT_EQ(events[2].fValue, -120.0f);
}

TEST_F(WindowInputTest, MouseMovesAreAbsoluteUnlessTheMouseIsLocked)
{
   Platform::setModifierKeys(SI_LCTRL);
   feed({motionEvent(-7, -3)});
   // Absolute moves reach the game's moves list, not the posted input records, and need this flush
   // to get there.
   game->flush();
   ASSERT_EQ(game->moves.size(), 1u);
   EXPECT_EQ(game->moves[0].xPos, -7);
   EXPECT_EQ(game->moves[0].yPos, -3);
   EXPECT_EQ(game->moves[0].modifier, SI_LCTRL);

   Platform::lockMouse(true);
   feed({motionEvent(-7, -3)});
   game->flush();
   // Still one move: with the mouse locked, the motion event is not passed on as a position.
   EXPECT_EQ(game->moves.size(), 1u);

   // Locked and active: offsets from the centre become relative axis moves.
   gPlatformState.windowActive = true;
   // The centre is found by integer division, 201 / 2 = 100 and 100 / 2 = 50, so a pointer at 110,
   // 40 is off by 10 and -10.
   EXPECT_TRUE(LinuxWindow::recentreMouse(110, 40, 201, 100));
   auto& events = posted();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objType, SI_XAXIS);
   EXPECT_EQ(events[0].fValue, 10.0f);
   EXPECT_EQ(events[1].objType, SI_YAXIS);
   EXPECT_EQ(events[1].fValue, -10.0f);
   EXPECT_EQ(events[1].modifier, SI_LCTRL);
   // Already at the centre: the call still answers true but posts nothing, as the unchanged count
   // below shows.
   EXPECT_TRUE(LinuxWindow::recentreMouse(100, 50, 201, 100));
   gPlatformState.windowActive = false;
   // An inactive window leaves the pointer alone even while the lock is on.
   EXPECT_FALSE(LinuxWindow::recentreMouse(0, 0, 201, 100));
   EXPECT_EQ(posted().size(), 2u);
   // The lock is global, so it is released for the tests that come after.
   Platform::lockMouse(false);
}

TEST_F(WindowInputTest, TextWithoutAKeyPressPostsCharacterMakeAndBreak)
{
   // U+4E2D, a backspace, then a character beyond the Basic Multilingual
   // Plane, which the engine does not carry.
   feed({textEvent("\xe4\xb8\xad\b"), textEvent("\xf0\x9f\x98\x80")});
   auto& events = posted();
   // Three characters, each posted as a make and a break.
   ASSERT_EQ(events.size(), 6u);
   EXPECT_EQ(events[0].ascii, 0x4E2D);
   // No key is known for text that arrives on its own, so the key code is 0. The backspace below
   // is the exception and gets its key.
   EXPECT_EQ(events[0].objInst, 0);
   EXPECT_EQ(events[0].deviceType, KeyboardDeviceType);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[1].action, SI_BREAK);
   EXPECT_EQ(events[2].objInst, KEY_BACKSPACE);
   EXPECT_EQ(events[2].ascii, 8);
   // One replacement character stands for the whole four-byte sequence, not a surrogate pair.
   EXPECT_EQ(events[4].ascii, 0xFFFD);
}

TEST_F(WindowInputTest, KeyPressJoinsItsTextAndKeepsItForTheBreak)
{
   // The release brings no text of its own, so the character has to be remembered from the press.
   feed({keyEvent(SDL_SCANCODE_A, true), textEvent("\xc3\xa9"), keyEvent(SDL_SCANCODE_A, false), textEvent("z")});
   auto& events = posted();
   ASSERT_EQ(events.size(), 4u);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[0].objInst, KEY_A);
   EXPECT_EQ(events[0].ascii, 0xE9);
   EXPECT_EQ(events[1].action, SI_BREAK);
   EXPECT_EQ(events[1].ascii, 0xE9);
   // Text without a key press is a character of its own.
   EXPECT_EQ(events[2].ascii, 'z');
   EXPECT_EQ(events[2].objInst, 0);
   EXPECT_EQ(events[3].action, SI_BREAK);
}

TEST_F(WindowInputTest, MouseButtonsWheelAndQuit)
{
   // Put last, so the button and wheel events before it must still be posted although the pump
   // answers false.
   SDL_Event quit = {};
   quit.type = SDL_QUIT;
   EXPECT_FALSE(feed({buttonEvent(SDL_BUTTON_RIGHT, true), wheelEvent(-1.0f), quit}));
   auto& events = posted();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objInst, KEY_BUTTON1);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[1].objType, SI_ZAXIS);
   EXPECT_EQ(events[1].fValue, -120.0f);
   // The quit is reported once and not remembered: pumping an empty queue answers true again.
   EXPECT_TRUE(LinuxWindow::pumpEvents());
   // The close button quits too.
   EXPECT_FALSE(feed({windowEvent(SDL_WINDOWEVENT_CLOSE)}));
}

// The game object as the program has it, keeping every input record and each
// activation of the input devices.
class FocusGame : public EngineGame
{
public:
   std::vector<InputEvent> inputs;
   std::vector<std::string> calls;
   // Keeps a copy and does not call the base class, so the input goes no further than this list.
   void processInputEvent(InputEvent* e) override { inputs.push_back(*e); }
   void activateInput() override
   {
      calls.push_back("activate");
      // The base call still runs, so the devices really change state and the list only records the
      // order.
      EngineGame::activateInput();
   }
   void deactivateInput() override
   {
      calls.push_back("deactivate");
      EngineGame::deactivateInput();
   }
};

TEST_F(WindowInputTest, LosingFocusReleasesHeldButtonsAndPausesInput)
{
   // The fixture's game has to go before another is constructed. The pointer is nulled so that
   // deleting it again does nothing.
   delete game;
   game = nullptr;
   FocusGame focusGame;
   // Script hook that stores its argument, so the test can see when the game is told about the
   // focus and with what value.
   Con::evaluate("function windowFocusChanged(%on) { $focusSeen = %on; }");
   Con::setVariable("$focusSeen", "");
   // The left button stays down while the middle one is released again, so a focus loss should
   // produce a break for the left alone.
   feed({buttonEvent(SDL_BUTTON_LEFT, true), buttonEvent(SDL_BUTTON_MIDDLE, true), buttonEvent(SDL_BUTTON_MIDDLE, false)});
   focusGame.processEvents();
   // The presses above have been delivered and are thrown away, leaving only what the focus change
   // causes.
   focusGame.inputs.clear();

   // Full screen: losing focus stops rendering; regaining it resumes at the next pass.
   gPlatformState.fullScreen = true;
   feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
   EXPECT_STREQ(Con::getVariable("$focusSeen"), "0");
   EXPECT_FALSE(isRenderingEnabled());
   // The break is queued when the focus goes and reaches the game only when it processes its
   // events.
   focusGame.processEvents();
   ASSERT_EQ(focusGame.inputs.size(), 1u);
   EXPECT_EQ(focusGame.inputs[0].objInst, KEY_BUTTON0);
   EXPECT_EQ(focusGame.inputs[0].action, SI_BREAK);

   feed({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
   EXPECT_STREQ(Con::getVariable("$focusSeen"), "1");
   EXPECT_EQ(focusGame.calls, (std::vector<std::string>{"deactivate", "activate"}));
   // Regaining focus activates input at once but just marks the rendering to resume;
   // processActivation does that and clears the mark.
   EXPECT_TRUE(gPlatformState.reactivationPending);
   LinuxWindow::processActivation();
   EXPECT_TRUE(isRenderingEnabled());
   EXPECT_FALSE(gPlatformState.reactivationPending);
   EXPECT_FALSE(gPlatformState.keyboardResetPending);

   // In a window rendering goes on while the game is in the background.
   gPlatformState.fullScreen = false;
   // Called directly here, without an SDL event, to reach the same handling with the window not
   // full screen.
   LinuxWindow::onApplicationActivate(false);
   EXPECT_TRUE(isRenderingEnabled());
   LinuxWindow::onApplicationActivate(true);
   LinuxWindow::processActivation();

   // A game that is not running hears nothing of the focus.
   focusGame.setRunning(false);
   feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
   // The last value the hook saw was 1, from the activation above; a call for this loss would have
   // made it 0.
   EXPECT_STREQ(Con::getVariable("$focusSeen"), "1");
}

// --------------------------------------------------------------------------
// Window services
// --------------------------------------------------------------------------

TEST_F(WindowTest, FirstModeComesFromTheVideoPreferences)
{
   struct Case
   {
      bool fullScreen;
      const char* windowed;
      const char* full;
      U32 w, h, bpp;
   };
   // The mode comes from the preference that matches fullScreen; the other one is ignored. The
   // sizes may be parted by a space or an x, and a missing depth becomes 16.
   const Case cases[] = {
      {false, "", "1024 768 32", 800, 600, 16},
      {false, "640 480 32", "", 640, 480, 32},
      {false, "1280x720", "", 1280, 720, 16},
      {true, "640 480 32", "1024 768 32", 1024, 768, 32},
   };
   for (const Case& c : cases) {
      Con::setBoolVariable("$pref::Video::fullScreen", c.fullScreen);
      Con::setVariable("$pref::Video::windowedRes", c.windowed);
      Con::setVariable("$pref::Video::resolution", c.full);
      U32 w = 0, h = 0, bpp = 0;
      // Starts as the opposite of what is expected, so the test notices if the call leaves it
      // unwritten.
      bool fullScreen = !c.fullScreen;
      Platform::chooseFirstMode(w, h, bpp, fullScreen);
      EXPECT_EQ(fullScreen, c.fullScreen);
      EXPECT_EQ(w, c.w) << c.windowed;
      EXPECT_EQ(h, c.h) << c.windowed;
      EXPECT_EQ(bpp, c.bpp) << c.windowed;
   }
   Con::setBoolVariable("$pref::Video::fullScreen", false);
}

TEST_F(WindowTest, InitVideoOpensTheWindowWithItsTitle)
{
   EXPECT_STREQ(Platform::getWindowTitle(), "Halvory Window");
   // The window comes from a display device, which needs a GL context: the
   // offscreen driver has one, the dummy driver does not.
   LinuxWindow::shutdown();
   setenv("SDL_VIDEODRIVER", "offscreen", 1);
   LinuxWindow::init();
   Con::setVariable("$pref::Video::windowedRes", "");
   const bool opened = Platform::initVideo(320, 200, "Quessa Demo");
   // Skips only if no display device is listed at all. With a device present, a failed open goes
   // on to the assertion and counts as an error.
   if (!opened && Video::getDeviceList()[0] == 0)
      GTEST_SKIP() << "no GL context can be made here";
   ASSERT_TRUE(opened);
   ASSERT_NE(gPlatformState.window, nullptr);
   EXPECT_STREQ(SDL_GetWindowTitle(gPlatformState.window), "Quessa Demo");
   U32 w = 0, h = 0;
   Platform::getWindowSize(w, h);
   // The size comes from the first-mode choice, not from the 320 by 200 passed to initVideo.
   EXPECT_EQ(w, 800u);
   EXPECT_EQ(h, 600u);
   Platform::setWindowTitle("");
   EXPECT_STREQ(Platform::getWindowTitle(), "Quessa Demo");
   // The name holds at most 512 UTF-16 units, never a character cut in two,
   // and U+FFFD for what is no character.
   Platform::setWindowTitle(std::string(600, 'x').c_str());
   EXPECT_EQ(std::strlen(Platform::getWindowTitle()), 512u);
   std::string accents;
   for (int i = 0; i < 600; i++)
      accents += "\xc3\xa9";
   Platform::setWindowTitle(accents.c_str());
   // 1022 bytes are 511 whole two-byte characters. 512 units would take 1024 bytes, so a limit in
   // bytes applies besides the one in units.
   EXPECT_EQ(std::strlen(Platform::getWindowTitle()), 1022u);
   // The byte ff, the overlong pair c0 af and the encoded surrogate ed a0 80 each turn into one
   // U+FFFD, and the z between them survives.
   Platform::setWindowTitle("a\xff\xc0\xafz\xed\xa0\x80");
   EXPECT_STREQ(Platform::getWindowTitle(), "a\xef\xbf\xbd\xef\xbf\xbdz\xef\xbf\xbd");
   // The window shows the cleaned text, the same one the getter returns.
   EXPECT_STREQ(SDL_GetWindowTitle(gPlatformState.window), Platform::getWindowTitle());
   Video::destroy();
}

TEST_F(WindowTest, ClipboardRoundTrip)
{
   EXPECT_FALSE(Platform::setClipboard(nullptr));
   EXPECT_TRUE(Platform::setClipboard("copied \xc3\xa9"));
   EXPECT_STREQ(Platform::getClipboard(), "copied \xc3\xa9");
}

TEST_F(WindowTest, KeyboardLayoutGivesEachKeyItsCharacters)
{
   struct Case
   {
      // These are PC keyboard scan codes and not SDL's: A is 0x1E here, while SDL_SCANCODE_A is 4.
      U8 scanCode;
      U16 plain, shifted;
   } cases[] = {{0x1E, 'a', 'A'}, {0x03, '2', '@'}, {0x01, 27, 27}, {0x3B, 0, 0}, {0x00, 0, 0}};
   for (const Case& c : cases) {
      // Filled with 1 so that an entry the call leaves untouched is noticed. Even a code without
      // characters must succeed and write zeros.
      U16 characters[3] = {1, 1, 1};
      ASSERT_TRUE(InputDevices::getKeyCharacters(c.scanCode, characters));
      EXPECT_EQ(characters[0], c.plain) << int(c.scanCode);
      EXPECT_EQ(characters[1], c.shifted) << int(c.scanCode);
      EXPECT_EQ(characters[2], 0) << int(c.scanCode);
   }
}

TEST_F(WindowTest, OnlyOneInstanceHoldsTheGuard)
{
   TempDir dir;
   // Points the guard files at a temporary folder, so the test neither meets a running game nor
   // leaves files behind.
   setenv("QUESSA_RUNTIME_DIR", dir.path().c_str(), 1);
   EXPECT_TRUE(Platform::excludeOtherInstances("Quessa Demo"));
   // The second request comes from the same process and is still refused, so asking twice does not
   // count as holding it.
   EXPECT_FALSE(Platform::excludeOtherInstances("Quessa Demo"));
   EXPECT_TRUE(Platform::excludeOtherInstances("../other/name"));
   // Every guard stays a plain file inside the runtime folder.
   for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find('/'), std::string::npos);
   // Named by the guard and keyed by the game's folder.
   bool found = false;
   // The two dots and both slashes are replaced one for one by underscores, so "../other/name"
   // becomes "___other_name". What follows the dash is not checked.
   for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      found = found || entry.path().filename().string().rfind("quessa-___other_name-", 0) == 0;
   EXPECT_TRUE(found);
   // Takes no name, and afterwards the first guard can be had again.
   Platform::releaseInstanceGuard();
   EXPECT_TRUE(Platform::excludeOtherInstances("Quessa Demo"));
   // Released before the temporary folder is removed at the end of the scope.
   Platform::releaseInstanceGuard();
   unsetenv("QUESSA_RUNTIME_DIR");
}

TEST_F(WindowTest, WebBrowserOpensOnlyWebAddresses)
{
   EXPECT_FALSE(Platform::openWebBrowser(nullptr));
   EXPECT_FALSE(Platform::openWebBrowser("file:///etc/passwd"));
   // A leading dash could be taken for an option by a program it is handed to, so it must be
   // turned down like the other schemes.
   EXPECT_FALSE(Platform::openWebBrowser("--help"));
   EXPECT_FALSE(Platform::openWebBrowser("javascript:alert(1)"));
}

TEST_F(WindowTest, AlertsWithoutADisplayPrintAndReturnAtOnce)
{
   // Capturing has to begin before the first alert, and GetCapturedStderr ends it.
   testing::internal::CaptureStderr();
   Platform::alertOK("Error", "Failed to open \"main.cs\".");
   // With nobody to answer, the question and the retry both come back as a refusal, so a caller
   // cannot loop on retry forever.
   EXPECT_FALSE(Platform::alertYesNo("Question", "Go on?"));
   EXPECT_FALSE(Platform::alertRetry("Retry", "Again?"));
   const std::string err = testing::internal::GetCapturedStderr();
   // Title and message are joined by a colon and a space on stderr.
   EXPECT_NE(err.find("Error: Failed to open \"main.cs\"."), std::string::npos);
   EXPECT_NE(err.find("Question: Go on?"), std::string::npos);
}
