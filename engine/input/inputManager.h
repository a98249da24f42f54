#pragma once
// The input layer: the devices that turn keyboards, mice and joysticks into
// InputEvent records, the tables relating key codes to scan codes and
// characters of the keyboard layout, and the program-wide switches around them.
#include "sim/simSet.h"
#include "platform/event.h"

enum : U16
{
   JoystickDeviceType = 3,
};

// Object types beyond those in event.h.
enum : U16
{
   SI_UNKNOWN = 1,
   SI_POV = 3,
   SI_RXAXIS = 526,
   SI_RYAXIS = 527,
   SI_RZAXIS = 528,
   SI_SLIDER = 529,
};

enum : U8
{
   SI_LOPT = 0x40,
   SI_ROPT = 0x80,
   SI_SHIFT = SI_LSHIFT | SI_RSHIFT,
   SI_CTRL = SI_LCTRL | SI_RCTRL,
   SI_ALT = SI_LALT | SI_RALT,
   SI_OPT = SI_LOPT | SI_ROPT,
};

/// The engine's key, button, hat and axis codes (the object instance of key
/// and button events, the action code of bindings).
enum KeyCode : U16
{
   KEY_NULL = 0,
   KEY_BACKSPACE = 1,
   KEY_TAB = 2,
   KEY_RETURN = 3,
   KEY_CONTROL = 4,
   KEY_ALT = 5,
   KEY_SHIFT = 6,
   KEY_PAUSE = 7,
   KEY_CAPSLOCK = 8,
   KEY_ESCAPE = 9,
   KEY_SPACE = 10,
   KEY_PAGE_DOWN = 11,
   KEY_PAGE_UP = 12,
   KEY_END = 13,
   KEY_HOME = 14,
   KEY_LEFT = 15,
   KEY_UP = 16,
   KEY_RIGHT = 17,
   KEY_DOWN = 18,
   KEY_PRINT = 19,
   KEY_INSERT = 20,
   KEY_DELETE = 21,
   KEY_HELP = 22,
   KEY_0 = 23, // ... KEY_9 = 32
   KEY_A = 33, // ... KEY_Z = 58
   KEY_TILDE = 59,
   KEY_MINUS = 60,
   KEY_EQUALS = 61,
   KEY_LBRACKET = 62,
   KEY_RBRACKET = 63,
   KEY_BACKSLASH = 64,
   KEY_SEMICOLON = 65,
   KEY_APOSTROPHE = 66,
   KEY_COMMA = 67,
   KEY_PERIOD = 68,
   KEY_SLASH = 69,
   KEY_NUMPAD0 = 70, // ... KEY_NUMPAD9 = 79
   KEY_MULTIPLY = 80,
   KEY_ADD = 81,
   KEY_SEPARATOR = 82,
   KEY_SUBTRACT = 83,
   KEY_DECIMAL = 84,
   KEY_DIVIDE = 85,
   KEY_NUMPADENTER = 86,
   KEY_F1 = 87, // ... KEY_F24 = 110
   KEY_NUMLOCK = 111,
   KEY_SCROLLLOCK = 112,
   KEY_LCONTROL = 113,
   KEY_RCONTROL = 114,
   KEY_LALT = 115,
   KEY_RALT = 116,
   KEY_LSHIFT = 117,
   KEY_RSHIFT = 118,
   KEY_WIN_LWINDOW = 119,
   KEY_WIN_RWINDOW = 120,
   KEY_WIN_APPS = 121,
   KEY_OEM_102 = 128,
   KEY_OPT = 144,
   KEY_LOPT = 145,
   KEY_ROPT = 146,

   KEY_BUTTON31 = 287,

   SI_XPOV = 516,
   SI_YPOV = 517,
   SI_UPOV = 518,
   SI_DPOV = 519,
   SI_LPOV = 520,
   SI_RPOV = 521,
   SI_XPOV2 = 530,
   SI_YPOV2 = 531,
   SI_UPOV2 = 532,
   SI_DPOV2 = 533,
   SI_LPOV2 = 534,
   SI_RPOV2 = 535,

   KEY_ANYKEY = 0xFFFE,
};

/// A source of input events. Devices belong to the input manager's group but
/// are never registered with the Sim: scripts cannot reach them.
class InputDevice : public SimObject
{
public:
   /// Reads the device and posts its events; true when it read.
   virtual bool process() = 0;
};

class InputManager : public SimGroup
{
public:
   virtual bool enable() = 0;
   virtual void disable() = 0;
   virtual void process() = 0;

   bool isEnabled() const { return mEnabled; }
   virtual bool isKeyboardActive() const { return false; }
   virtual bool isMouseActive() const { return false; }
   virtual bool isJoystickActive() const { return false; }

protected:
   bool mEnabled = false;
};

namespace Input
{
void init();
void destroy();
bool enable();
void disable();
void activate();
void deactivate();
void reactivate();
bool isEnabled();
bool isActive();
InputManager* getManager();
void process();

/// The first key code (9 to 128) of the layout producing the character alone,
/// else with shift, else with control and alt; 0 when none.
U16 getKeyCode(U16 character);
/// The layout's character of a key code: column 0 alone, 1 shifted, 2 with
/// control and alt. 0 above code 128 or for another column.
U16 getAscii(U16 keyCode, U32 column);
/// The modifier bits held as the input devices last saw them.
U8 getModifierKeys();

/// Key code of a Windows-style virtual key (0 when none).
U16 translateVirtualKey(U8 virtualKey);
/// Key code of a DirectInput-style scan code (0 when none), and back.
U16 translateScanCode(U8 scanCode);
U8 scanCodeOfKey(U16 keyCode);
}
