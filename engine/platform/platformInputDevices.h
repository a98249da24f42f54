#pragma once
// The raw input devices of the machine: the keyboard and mouse of the window
// system and every attached joystick, read as plain states. The input layer
// turns them into events. While it has the keyboard or the mouse open, the
// window leaves that device's events to it.
//
// Keys are named by engine scan code: the set-1 code the keyboard reports,
// extended keys with bit 0x80 (0x1E is A, 0x9C the numeric pad's enter).
#include "base/types.h"

namespace InputDevices
{
/// Starts the device layer; false when it cannot run.
bool start();
void stop();
/// Starts reading joysticks, on the first call after start; false when no
/// joystick can be read here.
bool startJoysticks();

/// True where a window system gives a keyboard and a mouse (their state is
/// read once the window layer's video runs).
bool hasKeyboardAndMouse();

// ---- Keyboard -----------------------------------------------------------
/// The input layer reads the keyboard from now on (and the window does not).
void openKeyboard();
void closeKeyboard();
bool isKeyboardOpen();
/// Whether the key is held right now.
bool isKeyDown(U8 scanCode);
/// The characters the active layout gives the key alone, with shift, and
/// with control and alt together (0 where none); false when no layout can be
/// read.
bool getKeyCharacters(U8 scanCode, U16 characters[3]);

// ---- Mouse --------------------------------------------------------------
/// The input layer reads the mouse from now on, as relative counts.
void openMouse();
void closeMouse();
bool isMouseOpen();
/// The movement since the last read; returns the held buttons (bit 0 left,
/// bit 1 right, bit 2 middle).
U32 readMouse(S32& dx, S32& dy);
/// The wheel turned since the last call while the mouse was open, in units
/// of 120 a notch.
S32 takeMouseWheel();

// ---- Joysticks ----------------------------------------------------------
struct Joystick;

U32 getJoystickCount();
/// Null when the joystick cannot be opened.
Joystick* openJoystick(U32 index);
void closeJoystick(Joystick* joystick);
U32 getAxisCount(Joystick* joystick);
U32 getButtonCount(Joystick* joystick);
U32 getHatCount(Joystick* joystick);
/// Fetches the current state of every open joystick.
void updateJoysticks();
/// -32768 ... 32767.
S32 getAxis(Joystick* joystick, U32 axis);
bool isButtonDown(Joystick* joystick, U32 button);
/// Hundredths of a degree clockwise from up; HatCentred when released.
U32 getHat(Joystick* joystick, U32 hat);
constexpr U32 HatCentred = 0xFFFFFFFF;
}

// The engine's key codes of the scan codes above, shared by the window and the
// keyboard device so that both name a key alike.
namespace KeyCodes
{
/// The key code of a scan code, 0 when the engine names no such key.
U16 fromScanCode(U8 scanCode);
/// The scan code of a key code, 0 when none.
U8 toScanCode(U16 keyCode);
}
