#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/demoGame.h"
#include "math/mRandom.h"
#include "platform/platformAlert.h"
#include "platform/platformVideo.h"
#include "support/tempDir.h"
#include "windowFixture.h"

namespace
{
// Enough of the key tables for these tests: the keys by virtual key, and the
// numeric pad and caps lock by scan code.
U16 testKeyFromVirtualKey(U32 vk)
{
   switch (vk) {
   case 0x08: return 1;
   case 0x0D: return 3;
   case 0x10: return 6;
   case 0x11: return 4;
   case 0x12: return 5;
   default: return vk >= 0x41 && vk <= 0x5A ? U16(33 + vk - 0x41) : 0;
   }
}

U16 testKeyFromScanCode(U32 scan)
{
   return scan == 0x4F ? 71 : scan == 0x3A ? 8 : 0;
}

bool sKeyboardByDevice = false;
bool keyboardByDevice()
{
   return sKeyboardByDevice;
}

WindowMessage key(U32 message, U32 vk, U32 scan, bool extended = false, bool repeat = false, U16 character = 0)
{
   WindowMessage m;
   m.message = message;
   m.wParam = vk;
   m.lParam = 1 | (scan << KeyBits::ScanShift) | (extended ? KeyBits::Extended : 0) | (repeat ? KeyBits::Repeat : 0);
   m.character = character;
   return m;
}

WindowMessage simple(U32 message, U32 wParam = 0, U32 lParam = 0)
{
   WindowMessage m;
   m.message = message;
   m.wParam = wParam;
   m.lParam = lParam;
   return m;
}

class WindowInputTest : public WindowTest
{
protected:
   void SetUp() override
   {
      WindowTest::SetUp();
      gInputServices.keyCodeFromVirtualKey = &testKeyFromVirtualKey;
      gInputServices.keyCodeFromScanCode = &testKeyFromScanCode;
      sKeyboardByDevice = false;
   }

   void feed(std::initializer_list<WindowMessage> messages)
   {
      for (const WindowMessage& m : messages)
         LinuxWindow::queueMessage(m);
      LinuxWindow::drainMessageQueue();
   }
};
}

TEST_F(WindowInputTest, HeldKeyPostsMakeRepeatsAndBreakInArrivalOrder)
{
   feed({key(WM_KeyDown, 0x41, 0x1E, false, false, 'a'), key(WM_KeyDown, 0x41, 0x1E, false, true, 'a'),
         key(WM_KeyDown, 0x41, 0x1E, false, true, 'a'), key(WM_KeyUp, 0x41, 0x1E, false, true, 'a')});
   auto& events = posted();
   ASSERT_EQ(events.size(), 4u);
   const U8 actions[] = {SI_MAKE, SI_REPEAT, SI_REPEAT, SI_BREAK};
   for (size_t i = 0; i < 4; i++) {
      EXPECT_EQ(events[i].action, actions[i]) << i;
      EXPECT_EQ(events[i].objInst, 33);
      EXPECT_EQ(events[i].ascii, 'a');
      EXPECT_EQ(events[i].deviceType, KeyboardDeviceType);
      EXPECT_EQ(events[i].objType, SI_KEY);
      EXPECT_EQ(events[i].fValue, i < 3 ? 1.0f : 0.0f);
   }
}

TEST_F(WindowInputTest, ModifierKeysAreRefinedAndStampTheFollowingKeys)
{
   struct Case
   {
      WindowMessage press;
      U16 keyCode;
      U32 mask;
   };
   const Case cases[] = {
      {key(WM_KeyDown, 0x10, 54), 118, SI_RSHIFT},           {key(WM_KeyDown, 0x10, 0x2A), 117, SI_LSHIFT},
      {key(WM_KeyDown, 0x11, 0x1D), 113, SI_LCTRL},          {key(WM_KeyDown, 0x11, 0x1D, true), 114, SI_RCTRL},
      {key(WM_SysKeyDown, 0x12, 0x38), 115, SI_LALT},        {key(WM_SysKeyDown, 0x12, 0x38, true), 116, SI_RALT},
   };
   for (const Case& c : cases) {
      Platform::setModifierKeys(0);
      game->inputs.clear();
      WindowMessage release = c.press;
      release.message = c.press.message == WM_KeyDown ? WM_KeyUp : WM_SysKeyUp;
      feed({c.press, key(WM_KeyDown, 0x41, 0x1E, false, false, 'A')});
      EXPECT_EQ(Platform::getModifierKeys(), c.mask);
      feed({release, key(WM_KeyDown, 0x42, 0x30)});
      auto& events = posted();
      ASSERT_EQ(events.size(), 4u);
      EXPECT_EQ(events[0].objInst, c.keyCode);
      EXPECT_EQ(events[0].modifier, 0);
      EXPECT_EQ(events[1].modifier, c.mask);
      EXPECT_EQ(events[2].action, SI_BREAK);
      EXPECT_EQ(events[2].modifier, 0);
      EXPECT_EQ(events[3].modifier, 0);
      EXPECT_EQ(Platform::getModifierKeys(), 0u);
   }
}

TEST_F(WindowInputTest, KeyCodesComeFromTheVirtualKeyOrTheScanCode)
{
   // Extended return is the numeric pad's enter; numeric pad keys go by scan code.
   feed({key(WM_KeyDown, 0x0D, 0x1C), key(WM_KeyDown, 0x0D, 0x1C, true), key(WM_KeyDown, 0x61, 0x4F),
         key(WM_KeyDown, 0xBA, 0x27)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 4u);
   EXPECT_EQ(events[0].objInst, 3);
   EXPECT_EQ(events[1].objInst, 86);
   EXPECT_EQ(events[2].objInst, 71);
   EXPECT_EQ(events[3].objInst, 0);
}

TEST_F(WindowInputTest, CapsLockMakesToggleItsStateBit)
{
   const bool before = gPlatformState.capsLock;
   feed({key(WM_KeyDown, 0x14, 0x3A), key(WM_KeyUp, 0x14, 0x3A)});
   EXPECT_EQ(gPlatformState.capsLock, !before);
   EXPECT_EQ(gPlatformState.keyboardState[0x14], before ? 0x00 : 0x01);
   feed({key(WM_KeyDown, 0x14, 0x3A)});
   EXPECT_EQ(gPlatformState.capsLock, before);
   EXPECT_EQ(gPlatformState.keyboardState[0x14], before ? 0x81 : 0x80);
}

TEST_F(WindowInputTest, KeyboardReadByDeviceLeavesKeysButNotTheMouse)
{
   gInputServices.keyboardReadByDevice = &keyboardByDevice;
   sKeyboardByDevice = true;
   feed({key(WM_KeyDown, 0x41, 0x1E), simple(WM_LeftDown), simple(WM_LeftUp)});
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

TEST_F(WindowInputTest, WheelPostsWholeNotchesOnly)
{
   auto wheel = [](S16 delta) { return simple(WM_Wheel, U32(U16(delta)) << 16); };
   feed({wheel(60), wheel(-120), wheel(-119), wheel(240)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objType, SI_ZAXIS);
   EXPECT_EQ(events[0].action, SI_MOVE);
   EXPECT_EQ(events[0].fValue, -120.0f);
   EXPECT_EQ(events[1].fValue, 240.0f);
}

TEST_F(WindowInputTest, MouseMovesAreAbsoluteUnlessTheMouseIsLocked)
{
   Platform::setModifierKeys(SI_LCTRL);
   const U32 at = (U32(U16(S16(-3))) << 16) | U16(S16(-7));
   feed({simple(WM_MouseMove, 0, at)});
   game->flush();
   ASSERT_EQ(game->moves.size(), 1u);
   EXPECT_EQ(game->moves[0].xPos, -7);
   EXPECT_EQ(game->moves[0].yPos, -3);
   EXPECT_EQ(game->moves[0].modifier, SI_LCTRL);

   Platform::lockMouse(true);
   feed({simple(WM_MouseMove, 0, at)});
   game->flush();
   EXPECT_EQ(game->moves.size(), 1u);

   // Locked and active: offsets from the centre become relative axis moves.
   gPlatformState.windowActive = true;
   EXPECT_TRUE(LinuxWindow::recentreMouse(110, 40, 201, 100));
   auto& events = posted();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objType, SI_XAXIS);
   EXPECT_EQ(events[0].fValue, 10.0f);
   EXPECT_EQ(events[1].objType, SI_YAXIS);
   EXPECT_EQ(events[1].fValue, -10.0f);
   EXPECT_EQ(events[1].modifier, SI_LCTRL);
   EXPECT_TRUE(LinuxWindow::recentreMouse(100, 50, 201, 100));
   gPlatformState.windowActive = false;
   EXPECT_FALSE(LinuxWindow::recentreMouse(0, 0, 201, 100));
   EXPECT_EQ(posted().size(), 2u);
}

TEST_F(WindowInputTest, InputMethodCharactersPostMakeAndBreak)
{
   feed({simple(WM_ImeChar, 0x4E2D), simple(WM_ImeChar, 8)});
   auto& events = posted();
   ASSERT_EQ(events.size(), 4u);
   EXPECT_EQ(events[0].ascii, 0x4E2D);
   EXPECT_EQ(events[0].objInst, 0);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[1].action, SI_BREAK);
   EXPECT_EQ(events[2].objInst, 1);
   EXPECT_EQ(events[2].ascii, 8);
}

// SDL events as the window receives them, through the pump.
TEST_F(WindowInputTest, SdlKeyPressJoinsItsTextAndKeepsItForTheBreak)
{
   SDL_Event down = {};
   down.type = SDL_KEYDOWN;
   down.key.keysym.scancode = SDL_SCANCODE_A;
   SDL_Event text = {};
   text.type = SDL_TEXTINPUT;
   std::strcpy(text.text.text, "\xc3\xa9");
   SDL_Event up = down;
   up.type = SDL_KEYUP;
   SDL_Event lone = text;
   std::strcpy(lone.text.text, "z");
   for (SDL_Event* e : {&down, &text, &up, &lone})
      ASSERT_EQ(SDL_PushEvent(e), 1);
   EXPECT_TRUE(LinuxWindow::pumpMessages());
   auto& events = posted();
   ASSERT_EQ(events.size(), 4u);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[0].objInst, 33);
   EXPECT_EQ(events[0].ascii, 0xE9);
   EXPECT_EQ(events[1].action, SI_BREAK);
   EXPECT_EQ(events[1].ascii, 0xE9);
   // Text without a key press is a character of its own.
   EXPECT_EQ(events[2].ascii, 'z');
   EXPECT_EQ(events[2].objInst, 0);
   EXPECT_EQ(events[3].action, SI_BREAK);
}

TEST_F(WindowInputTest, SdlMouseAndWheelEventsAndQuit)
{
   SDL_Event press = {};
   press.type = SDL_MOUSEBUTTONDOWN;
   press.button.button = SDL_BUTTON_RIGHT;
   SDL_Event wheel = {};
   wheel.type = SDL_MOUSEWHEEL;
   wheel.wheel.y = -1;
   wheel.wheel.preciseY = -1.0f;
   SDL_Event quit = {};
   quit.type = SDL_QUIT;
   for (SDL_Event* e : {&press, &wheel, &quit})
      ASSERT_EQ(SDL_PushEvent(e), 1);
   EXPECT_FALSE(LinuxWindow::pumpMessages());
   auto& events = posted();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objInst, KEY_BUTTON1);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[1].objType, SI_ZAXIS);
   EXPECT_EQ(events[1].fValue, -120.0f);
   EXPECT_TRUE(LinuxWindow::pumpMessages());
}

TEST_F(WindowInputTest, LosingFocusReleasesHeldButtonsAndPausesInput)
{
   Con::evaluate("function windowFocusChanged(%on) { $focusSeen = %on; }");
   feed({simple(WM_LeftDown), simple(WM_MiddleDown), simple(WM_MiddleUp)});
   game->inputs.clear();
   game->flush();
   game->inputs.clear();

   // Full screen: losing focus stops rendering; regaining it resumes at the next pass.
   gPlatformState.fullScreen = true;
   LinuxWindow::onApplicationActivate(false);
   LinuxWindow::onActivate(false);
   EXPECT_STREQ(Con::getVariable("$focusSeen"), "0");
   EXPECT_FALSE(isRenderingEnabled());
   auto& events = posted();
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, KEY_BUTTON0);
   EXPECT_EQ(events[0].action, SI_BREAK);

   LinuxWindow::onApplicationActivate(true);
   LinuxWindow::onActivate(true);
   EXPECT_STREQ(Con::getVariable("$focusSeen"), "1");
   EXPECT_TRUE(gPlatformState.reactivationPending);
   LinuxWindow::processActivation();
   EXPECT_TRUE(isRenderingEnabled());
   EXPECT_FALSE(gPlatformState.reactivationPending);
   EXPECT_FALSE(gPlatformState.keyboardResetPending);

   // In a window rendering goes on while the game is in the background.
   gPlatformState.fullScreen = false;
   LinuxWindow::onApplicationActivate(false);
   EXPECT_TRUE(isRenderingEnabled());
   LinuxWindow::onApplicationActivate(true);
   LinuxWindow::processActivation();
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
   if (!opened && Video::getDeviceList()[0] == 0)
      GTEST_SKIP() << "no GL context can be made here";
   ASSERT_TRUE(opened);
   ASSERT_NE(gPlatformState.window, nullptr);
   EXPECT_STREQ(SDL_GetWindowTitle(gPlatformState.window), "Quessa Demo");
   U32 w = 0, h = 0;
   Platform::getWindowSize(w, h);
   EXPECT_EQ(w, 800u);
   EXPECT_EQ(h, 600u);
   Platform::setWindowTitle("");
   EXPECT_STREQ(Platform::getWindowTitle(), "Quessa Demo");
   // The name holds at most 512 UTF-16 units.
   Platform::setWindowTitle(std::string(600, 'x').c_str());
   EXPECT_EQ(std::strlen(Platform::getWindowTitle()), 512u);
   Video::destroy();
}

TEST_F(WindowTest, PlatformRandomDrawsFromTheScriptGenerator)
{
   // One sequence: a seed set by scripts (or a replayed journal) fixes it.
   gRandGen.setSeed(1);
   EXPECT_FLOAT_EQ(Platform::getRandom(), 16807.0f / 2147483648.0f);
   EXPECT_EQ(gRandGen.getSeed(), 16807);
   EXPECT_FLOAT_EQ(Platform::getRandom(), 282475249.0f / 2147483648.0f);
}

TEST_F(WindowTest, ClipboardRoundTripThroughThePlatform)
{
   EXPECT_FALSE(Platform::setClipboard(nullptr));
   EXPECT_TRUE(Platform::setClipboard("copied \xc3\xa9"));
   EXPECT_STREQ(Platform::getClipboard(), "copied \xc3\xa9");
}

TEST_F(WindowTest, OnlyOneInstanceHoldsTheGuard)
{
   TempDir dir;
   setenv("QUESSA_RUNTIME_DIR", dir.path().c_str(), 1);
   EXPECT_TRUE(Platform::excludeOtherInstances("Quessa Demo"));
   EXPECT_FALSE(Platform::excludeOtherInstances("Quessa Demo"));
   EXPECT_TRUE(Platform::excludeOtherInstances("../other/name"));
   // Every guard stays a plain file inside the runtime folder.
   for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find('/'), std::string::npos);
   EXPECT_TRUE(std::filesystem::exists(dir / "quessa-.._other_name.lock") ||
               std::filesystem::exists(dir / "quessa-___other_name.lock"));
   Platform::releaseInstanceGuard();
   EXPECT_TRUE(Platform::excludeOtherInstances("Quessa Demo"));
   Platform::releaseInstanceGuard();
   unsetenv("QUESSA_RUNTIME_DIR");
}

TEST_F(WindowTest, WebBrowserOpensOnlyWebAddresses)
{
   EXPECT_FALSE(Platform::openWebBrowser(nullptr));
   EXPECT_FALSE(Platform::openWebBrowser("file:///etc/passwd"));
   EXPECT_FALSE(Platform::openWebBrowser("--help"));
   EXPECT_FALSE(Platform::openWebBrowser("javascript:alert(1)"));
}

TEST_F(WindowTest, AlertsWithoutADisplayPrintAndReturnAtOnce)
{
   testing::internal::CaptureStderr();
   Platform::alertOK("Error", "Failed to open \"main.cs\".");
   EXPECT_FALSE(Platform::alertYesNo("Question", "Go on?"));
   EXPECT_FALSE(Platform::alertRetry("Retry", "Again?"));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("Error: Failed to open \"main.cs\"."), std::string::npos);
   EXPECT_NE(err.find("Question: Go on?"), std::string::npos);
}
