#pragma once
// The input layer: the devices that turn keyboards, mice and joysticks into
// InputEvent records (the codes are in platform/event.h), the tables relating
// key codes to virtual keys and to the characters of the keyboard layout, and
// the program-wide switches around them.
#include "sim/simSet.h"
#include "platform/event.h"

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

/// The characters each key code produces on the active keyboard layout; the
/// layout is read from the platform when a key is first looked up after
/// input starts (reading it may start the window system), and a US keyboard
/// stands in until it is.
struct KeyboardLayout
{
   static constexpr U32 LastKey = 128;
   /// Column 0 the key alone, 1 with shift, 2 with control and alt; 0 no character.
   U16 rows[LastKey + 1][3] = {};

   void clear();
   /// Makes `source` the layout Input::getKeyCode and Input::getAscii read.
   static void set(const KeyboardLayout& source);
   /// Goes back to the built-in US layout.
   static void useDefault();
   /// Has `read` fill the layout (with set or useDefault) when a key is
   /// next looked up, not now.
   static void readWhenNeeded(void (*read)());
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
}
