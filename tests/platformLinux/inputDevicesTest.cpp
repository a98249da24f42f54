// The raw input devices on SDL: the scancode table, joysticks (SDL's virtual
// ones stand in for hardware) and the mouse wheel the window hands over.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include "platform/event.h"
#include "platform/platformInputDevices.h"
#include "platformLinux/linuxInput.h"
#include "platformLinux/linuxSdl.h"

namespace
{
// Checks the scancode table in both directions. The way back must give the same code, so two
// engine keys cannot share one SDL scancode.
TEST(LinuxInputTest, EveryEngineKeyHasOneSdlScancode)
{
   U32 keys = 0;
   for (U32 scan = 1; scan < 256; scan++) {
      // Codes without an engine key are skipped. The loop starts at 1 because 0 is the answer for
      // "no such key".
      if (!KeyCodes::fromScanCode(U8(scan)))
         continue;
      keys++;
      const SDL_Scancode sdl = LinuxInput::sdlScancodeOf(U8(scan));
      EXPECT_NE(sdl, SDL_SCANCODE_UNKNOWN) << scan;
      EXPECT_EQ(LinuxInput::scanCodeOf(sdl), scan);
   }
   // The loop passes over a key that is missing from the engine's table, so only this count would
   // show the loss.
   EXPECT_EQ(keys, 109u);

   // Left and right keys, and the numeric pad's enter, are keys of their own.
   struct Case
   {
      SDL_Scancode sdl;
      U16 keyCode;
   } cases[] = {
      {SDL_SCANCODE_A, KEY_A},           {SDL_SCANCODE_RETURN, KEY_RETURN},
      {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER}, {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
      {SDL_SCANCODE_RSHIFT, KEY_RSHIFT}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
      {SDL_SCANCODE_RALT, KEY_RALT},     {SDL_SCANCODE_KP_DIVIDE, KEY_DIVIDE},
      {SDL_SCANCODE_KP_1, KEY_NUMPAD0 + 1}, {SDL_SCANCODE_LGUI, KEY_WIN_LWINDOW},
      {SDL_SCANCODE_MUTE, 0},            {SDL_SCANCODE_UNKNOWN, 0},
   };
   // Each case goes through both tables, from SDL scancode to engine scan code to key code. Mute
   // and unknown have no engine key and end at 0.
   for (const Case& c : cases)
      EXPECT_EQ(KeyCodes::fromScanCode(LinuxInput::scanCodeOf(c.sdl)), c.keyCode) << c.sdl;
   // One below and one past SDL's range must give 0 as well, not an index outside the table.
   EXPECT_EQ(LinuxInput::scanCodeOf(-1), 0);
   EXPECT_EQ(LinuxInput::scanCodeOf(SDL_NUM_SCANCODES), 0);
}

TEST(LinuxInputTest, VirtualJoystickReadsAxesButtonsAndHats)
{
   // Virtual joysticks live in SDL's joystick layer; the device layer joins
   // it when it runs, even on a machine without joystick device nodes.
   ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
   ASSERT_TRUE(InputDevices::start());
   ASSERT_TRUE(InputDevices::startJoysticks());
   // Three axes, two buttons and one hat: different counts, so a mix-up between the getters shows.
   const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 2, 1);
   ASSERT_GE(index, 0) << SDL_GetError();
   ASSERT_GT(InputDevices::getJoystickCount(), U32(index));
   InputDevices::Joystick* stick = InputDevices::openJoystick(U32(index));
   ASSERT_NE(stick, nullptr);
   EXPECT_EQ(InputDevices::getAxisCount(stick), 3u);
   EXPECT_EQ(InputDevices::getButtonCount(stick), 2u);
   EXPECT_EQ(InputDevices::getHatCount(stick), 1u);

   // SDL finds a stick by instance id only while it is open, so this comes after openJoystick.
   // Both handles name the same stick: one sets its state, the other reads it.
   SDL_Joystick* sdl = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
   ASSERT_NE(sdl, nullptr);
   SDL_JoystickSetVirtualAxis(sdl, 1, -32768);
   SDL_JoystickSetVirtualButton(sdl, 1, 1);
   // Values set on a virtual stick reach the readers only through an update, here and for each hat
   // position below.
   InputDevices::updateJoysticks();
   EXPECT_EQ(InputDevices::getAxis(stick, 1), -32768);
   EXPECT_FALSE(InputDevices::isButtonDown(stick, 0));
   EXPECT_TRUE(InputDevices::isButtonDown(stick, 1));

   // Hats in hundredths of a degree clockwise from up.
   struct Hat
   {
      U8 sdl;
      U32 value;
   } hats[] = {
      {SDL_HAT_CENTERED, InputDevices::HatCentred}, {SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 4500},
      {SDL_HAT_RIGHT, 9000},                        {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
      {SDL_HAT_LEFTDOWN, 22500},                    {SDL_HAT_LEFT, 27000},  {SDL_HAT_LEFTUP, 31500},
   };
   // Positions lie 45 degrees apart, so right-down is 135 degrees, or 13500. Centred has a value
   // of its own because 0 already means up.
   for (const Hat& h : hats) {
      SDL_JoystickSetVirtualHat(sdl, 0, h.sdl);
      InputDevices::updateJoysticks();
      EXPECT_EQ(InputDevices::getHat(stick, 0), h.value) << int(h.sdl);
   }

   // Taken down in reverse order: the stick is closed before it is detached, and the last call
   // pairs with the SDL_InitSubSystem at the top, as SDL counts its users.
   InputDevices::closeJoystick(stick);
   SDL_JoystickDetachVirtual(index);
   InputDevices::stop();
   SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(LinuxInputTest, WheelReachesOnlyAnOpenMouse)
{
   // No mouse is open yet, so this movement is dropped, not saved for later.
   LinuxInput::addMouseWheel(120);
   EXPECT_EQ(InputDevices::takeMouseWheel(), 0);
   InputDevices::openMouse();
   EXPECT_TRUE(InputDevices::isMouseOpen());
   LinuxInput::addMouseWheel(120);
   LinuxInput::addMouseWheel(-360);
   // Movements add up between reads, 120 - 360 = -240, and reading takes the sum, so the next read
   // gives 0.
   EXPECT_EQ(InputDevices::takeMouseWheel(), -240);
   EXPECT_EQ(InputDevices::takeMouseWheel(), 0);
   // Left unread on purpose: closing the mouse must discard it.
   LinuxInput::addMouseWheel(60);
   InputDevices::closeMouse();
   EXPECT_FALSE(InputDevices::isMouseOpen());
   EXPECT_EQ(InputDevices::takeMouseWheel(), 0);
}

TEST(LinuxInputTest, NoLayoutWithoutAWindowSystem)
{
   for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"})
      unsetenv(variable);
   if (LinuxSdl::mayHaveVideo())
      GTEST_SKIP() << "this machine has a display device";
   // An earlier test that left SDL's video running would make the checks below meaningless.
   ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
   // Filled with ones so that the zero below can only come from the call, which clears the
   // characters even when it returns false.
   U16 characters[3] = {1, 1, 1};
   EXPECT_FALSE(InputDevices::hasKeyboardAndMouse());
   EXPECT_FALSE(InputDevices::getKeyCharacters(0x1E, characters));
   EXPECT_EQ(characters[0], 0);
   EXPECT_FALSE(InputDevices::isKeyDown(0x1E));
}
}
