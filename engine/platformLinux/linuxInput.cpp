// The raw input devices on SDL: the keyboard and mouse of the window (when
// video runs) and every joystick, SDL's virtual joysticks included.
#include "platformLinux/linuxInput.h"

#include <SDL.h>

#include "platform/platformInputDevices.h"
#include "platformLinux/linuxSdl.h"
#include "platformLinux/linuxWindow.h"

namespace
{
// One key under both numberings. Each scancode and each scan code may stand in only one row, or
// the two lookups built from the rows would disagree.
struct ScanPair
{
   SDL_Scancode sdl;
   U8 scan;
};
// SDL's scancodes (USB usage numbers) and the engine's scan codes.
const ScanPair sScanPairs[] = {
   {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
   {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
   {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
   {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_Q, 0x10},
   {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14},
   {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
   {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
   {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F},
   {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
   {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
   {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
   {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
   {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
   {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
   {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
   {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
   {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
   {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
   {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
   {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
   {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
   {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
   {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
   {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
   {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_COMMA, 0xB3},
   {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
   {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
   {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
   {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
   {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

// The pairs as two direct lookups, one per direction: SDL_SCANCODE_A gives 0x1E in toScan, and
// toSdl[0x1E] gives SDL_SCANCODE_A back. Entries without a pair stay 0, which is
// SDL_SCANCODE_UNKNOWN on the SDL side.
struct ScanTables
{
   U8 toScan[SDL_NUM_SCANCODES] = {};
   // One entry for every U8 value, so a lookup by scan code needs no range check.
   SDL_Scancode toSdl[256] = {};

   ScanTables()
   {
      for (const ScanPair& pair : sScanPairs) {
         toScan[pair.sdl] = pair.scan;
         toSdl[pair.scan] = pair.sdl;
      }
   }
};

const ScanTables& scanTables()
{
   // Filled on the first call; the language makes this initialisation run once even if threads
   // race for it.
   static const ScanTables t;
   return t;
}

bool sStarted = false;
// True while this layer holds SDL's joystick subsystem, so that stop() gives up only what
// startJoysticks() took.
bool sJoysticksStarted = false;
bool sKeyboardOpen = false;
bool sMouseOpen = false;
// Turns gathered since the last takeMouseWheel(); opening or closing the mouse clears them.
S32 sMouseWheel = 0;

/// US shifted characters, for layouts SDL only tells the unshifted one of.
U16 shiftedOf(U16 c)
{
   // Lower-case ASCII letters lie 32 above their capitals: 'a' is 97 and 'A' is 65.
   if (c >= 'a' && c <= 'z')
      return U16(c - 32);
   // The two strings pair by position and must keep the same length and order: '1' at index 1
   // becomes '!' at index 1.
   const char* plain = "`1234567890-=[]\\;',./";
   const char* shifted = "~!@#$%^&*()_+{}|:\"<>?";
   for (U32 i = 0; plain[i]; i++)
      if (U16(U8(plain[i])) == c)
         return U16(U8(shifted[i]));
   // Anything else, such as an accented letter, counts as its own shifted character.
   return c;
}

// The engine's joystick pointer is SDL's own pointer under another type; no wrapper object is made
// or freed.
SDL_Joystick* sdlOf(InputDevices::Joystick* joystick)
{
   return reinterpret_cast<SDL_Joystick*>(joystick);
}
}

U8 LinuxInput::scanCodeOf(S32 sdlScancode)
{
   // Zero is SDL's unknown key. It, negative numbers and numbers past the table all give 0 without
   // an array read.
   return sdlScancode > 0 && sdlScancode < SDL_NUM_SCANCODES ? scanTables().toScan[sdlScancode] : 0;
}

SDL_Scancode LinuxInput::sdlScancodeOf(U8 scanCode)
{
   return scanTables().toSdl[scanCode];
}

void LinuxInput::addMouseWheel(S32 delta)
{
   // Turns made while the mouse is closed are dropped, not saved up for the next opening.
   if (sMouseOpen)
      sMouseWheel += delta;
}

// ==========================================================================
// Device layer
// ==========================================================================
bool InputDevices::start()
{
   sStarted = true;
   return true;
}

// Needs start() first. After a failure the flag stays false, so a later call tries again; after a
// success further calls take no second hold on the subsystem.
bool InputDevices::startJoysticks()
{
   if (!sStarted)
      return false;
   if (!sJoysticksStarted) {
      // Where no device node can hold a joystick (a container, a build
      // machine) SDL's device scan would only confirm that there is none;
      // virtual joysticks exist only where SDL's joysticks already run.
      sJoysticksStarted = LinuxSdl::mayHaveJoysticks() && SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
   }
   return sJoysticksStarted;
}

void InputDevices::stop()
{
   // Closing the mouse also ends relative mode, which would otherwise keep the pointer captured
   // after the devices stop.
   closeKeyboard();
   closeMouse();
   if (sJoysticksStarted)
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
   sStarted = false;
   sJoysticksStarted = false;
}

bool InputDevices::hasKeyboardAndMouse()
{
   // Known without SDL: the window system's keyboard and mouse are read
   // once a window brings SDL's video up.
   return LinuxWindow::mayHaveVideo();
}

void InputDevices::openKeyboard()
{
   sKeyboardOpen = true;
}

void InputDevices::closeKeyboard()
{
   sKeyboardOpen = false;
}

bool InputDevices::isKeyboardOpen()
{
   return sKeyboardOpen;
}

// Reads the key state SDL last gathered from its events, so it changes only as events are pumped.
// It does not ask whether the keyboard was opened.
bool InputDevices::isKeyDown(U8 scanCode)
{
   if (!gPlatformState.videoAvailable)
      return false;
   const SDL_Scancode sdl = LinuxInput::sdlScancodeOf(scanCode);
   int count = 0;
   const U8* state = SDL_GetKeyboardState(&count);
   // Without the unknown test, a scan code with no SDL key would read entry 0 as if it were a key.
   return sdl != SDL_SCANCODE_UNKNOWN && sdl < count && state[sdl];
}

// Fills the plain character, then the shifted one; the third stays 0. With a US layout, 0x1E gives
// 'a', 'A', 0. False means only that video could not start: a key without a character returns true
// with zeros.
bool InputDevices::getKeyCharacters(U8 scanCode, U16 characters[3])
{
   characters[0] = characters[1] = characters[2] = 0;
   if (!LinuxWindow::startVideo())
      return false;
   const SDL_Scancode sdl = LinuxInput::sdlScancodeOf(scanCode);
   if (sdl == SDL_SCANCODE_UNKNOWN)
      return true;
   const SDL_Keycode code = SDL_GetKeyFromScancode(sdl);
   // Keys without a character, such as the arrows, have keycodes with SDLK_SCANCODE_MASK set.
   // Control codes below 32, such as Tab's 9, are left out too; Escape alone is let through below.
   if (code >= 32 && code < 0x10000 && !(code & SDLK_SCANCODE_MASK)) {
      characters[0] = U16(code);
      characters[1] = shiftedOf(U16(code));
   } else if (code == SDLK_ESCAPE)
      characters[0] = characters[1] = 27;
   return true;
}

void InputDevices::openMouse()
{
   // Without video yet, the window layer's start applies it.
   if (!sMouseOpen && gPlatformState.videoAvailable)
      SDL_SetRelativeMouseMode(SDL_TRUE);
   sMouseOpen = true;
   // Opening a mouse that is already open changes no mode but still drops the gathered turns.
   sMouseWheel = 0;
}

void InputDevices::closeMouse()
{
   // Relative mode is switched off only if the mouse was open, so a spare close leaves SDL's mode
   // alone.
   if (sMouseOpen && gPlatformState.videoAvailable)
      SDL_SetRelativeMouseMode(SDL_FALSE);
   sMouseOpen = false;
   sMouseWheel = 0;
}

bool InputDevices::isMouseOpen()
{
   return sMouseOpen;
}

U32 InputDevices::readMouse(S32& dx, S32& dy)
{
   int x = 0, y = 0;
   if (!gPlatformState.videoAvailable) {
      dx = dy = 0;
      return 0;
   }
   // SDL gives the movement since the previous call and resets it, so a second reader would take
   // movement away from the first.
   const U32 buttons = SDL_GetRelativeMouseState(&x, &y);
   dx = x;
   dy = y;
   // SDL's mask has middle before right; here right is bit 1 and middle bit 2. Left and right held
   // are 5 in SDL's mask and 3 here.
   return ((buttons & SDL_BUTTON_LMASK) ? 1u : 0u) | ((buttons & SDL_BUTTON_RMASK) ? 2u : 0u) |
          ((buttons & SDL_BUTTON_MMASK) ? 4u : 0u);
}

// Hands over the turns and clears them, so each is reported once: two notches of 120 return 240,
// and the next call returns 0.
S32 InputDevices::takeMouseWheel()
{
   const S32 wheel = sMouseWheel;
   sMouseWheel = 0;
   return wheel;
}

U32 InputDevices::getJoystickCount()
{
   const int count = sJoysticksStarted ? SDL_NumJoysticks() : 0;
   // SDL reports failure as a negative count, which the cast alone would turn into a huge one.
   return count > 0 ? U32(count) : 0;
}

// The index is below getJoystickCount(). The result is null when SDL cannot open the device, and
// each success needs its own closeJoystick().
InputDevices::Joystick* InputDevices::openJoystick(U32 index)
{
   return reinterpret_cast<Joystick*>(SDL_JoystickOpen(int(index)));
}

void InputDevices::closeJoystick(Joystick* joystick)
{
   if (joystick)
      SDL_JoystickClose(sdlOf(joystick));
}

U32 InputDevices::getAxisCount(Joystick* joystick)
{
   const int n = SDL_JoystickNumAxes(sdlOf(joystick));
   return n > 0 ? U32(n) : 0;
}

U32 InputDevices::getButtonCount(Joystick* joystick)
{
   const int n = SDL_JoystickNumButtons(sdlOf(joystick));
   return n > 0 ? U32(n) : 0;
}

U32 InputDevices::getHatCount(Joystick* joystick)
{
   const int n = SDL_JoystickNumHats(sdlOf(joystick));
   return n > 0 ? U32(n) : 0;
}

void InputDevices::updateJoysticks()
{
   // Refreshes the state that the axis, button and hat calls read; they do not poll the device
   // themselves.
   if (sJoysticksStarted)
      SDL_JoystickUpdate();
}

S32 InputDevices::getAxis(Joystick* joystick, U32 axis)
{
   // From -32768 to 32767; SDL also returns 0 on failure, the same as a centred axis.
   return SDL_JoystickGetAxis(sdlOf(joystick), int(axis));
}

bool InputDevices::isButtonDown(Joystick* joystick, U32 button)
{
   return SDL_JoystickGetButton(sdlOf(joystick), int(button)) != 0;
}

// The direction in hundredths of a degree, clockwise from up: right is 90 degrees, so 9000. Up is
// 0, so the centre needs the separate value HatCentred.
U32 InputDevices::getHat(Joystick* joystick, U32 hat)
{
   switch (SDL_JoystickGetHat(sdlOf(joystick), int(hat))) {
   case SDL_HAT_UP: return 0;
   case SDL_HAT_RIGHTUP: return 4500;
   case SDL_HAT_RIGHT: return 9000;
   case SDL_HAT_RIGHTDOWN: return 13500;
   case SDL_HAT_DOWN: return 18000;
   case SDL_HAT_LEFTDOWN: return 22500;
   case SDL_HAT_LEFT: return 27000;
   case SDL_HAT_LEFTUP: return 31500;
   default: return HatCentred;
   }
}
