#pragma once
// The records posted to the game interface. Every record starts with a 16-bit
// type and the 16-bit size of the whole record; in memory they are native
// structs, in a journal each is written field by field, little-endian, at the
// widths below (padding written as zeros).
#include "platform/netAddress.h"
#include "base/types.h"

enum PlatformEventType : U16
{
   InputEventType = 0,
   MouseMoveEventType = 1,
   PacketReceiveEventType = 2,
   TimeEventType = 3,
   QuitEventType = 4,
   ConsoleEventType = 5,
   ConnectedReceiveEventType = 6,
   ConnectedAcceptEventType = 7,
   ConnectedNotifyEventType = 8,
};

/// Largest datagram or stream chunk carried by one record.
constexpr U32 MaxPacketDataSize = 1500;
/// A console line and its NUL together.
constexpr U32 MaxConsoleLineSize = 512;
/// The replay buffer: a 4-byte header and 3,072 bytes of payload.
constexpr U32 MaxJournalRecordSize = 3076;

struct PlatformEvent
{
   U16 type;
   U16 size;

   PlatformEvent(U16 t, U16 s) : type(t), size(s) {}
};

// Input codes shared by the window, the devices, the action maps and the GUI.
enum InputAction : U8
{
   SI_MAKE = 1,
   SI_BREAK = 2,
   SI_MOVE = 3,
   SI_REPEAT = 4,
};

enum InputDeviceType : U16
{
   MouseDeviceType = 1,
   KeyboardDeviceType = 2,
   JoystickDeviceType = 3,
};

enum InputObjectType : U16
{
   /// An object that posts no events.
   SI_UNKNOWN = 1,
   SI_BUTTON = 2,
   SI_POV = 3,
   SI_KEY = 10,
   SI_XAXIS = 523,
   SI_YAXIS = 524,
   SI_ZAXIS = 525,
   SI_RXAXIS = 526,
   SI_RYAXIS = 527,
   SI_RZAXIS = 528,
   SI_SLIDER = 529,
};

enum InputModifier : U8
{
   SI_LSHIFT = 0x01,
   SI_RSHIFT = 0x02,
   SI_LCTRL = 0x04,
   SI_RCTRL = 0x08,
   SI_LALT = 0x10,
   SI_RALT = 0x20,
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

   /// Buttons of mice and joysticks: 256 + the button's number.
   KEY_BUTTON0 = 256,
   KEY_BUTTON1 = 257,
   KEY_BUTTON2 = 258,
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

struct InputEvent : PlatformEvent
{
   U32 deviceInst = 0;
   /// 1.0 for a make, 0.0 for a break, the signed movement for an axis.
   F32 fValue = 0.0f;
   U16 deviceType = 0;
   U16 objType = 0;
   /// UTF-16 code unit, 0 when none.
   U16 ascii = 0;
   /// The key code or button code.
   U16 objInst = 0;
   U8 action = 0;
   U8 modifier = 0;
   U8 pad[2] = {};

   InputEvent() : PlatformEvent(InputEventType, 24) {}
};

struct MouseMoveEvent : PlatformEvent
{
   /// Client coordinates of the game window.
   S32 xPos = 0;
   S32 yPos = 0;
   U8 modifier = 0;
   U8 pad[3] = {};

   MouseMoveEvent() : PlatformEvent(MouseMoveEventType, 16) {}
};

struct PacketReceiveEvent : PlatformEvent
{
   static constexpr U16 HeaderSize = 20;
   NetAddress sourceAddress;
   /// `size` - 20 bytes of datagram.
   U8 data[MaxPacketDataSize] = {};

   PacketReceiveEvent() : PlatformEvent(PacketReceiveEventType, HeaderSize) {}
};

struct TimeEvent : PlatformEvent
{
   U32 elapsedTime = 0;

   TimeEvent() : PlatformEvent(TimeEventType, 8) {}
};

struct QuitEvent : PlatformEvent
{
   QuitEvent() : PlatformEvent(QuitEventType, 4) {}
};

struct ConsoleEvent : PlatformEvent
{
   /// The line and its NUL; `size` is 5 + the line's length.
   char data[MaxConsoleLineSize] = {};

   ConsoleEvent() : PlatformEvent(ConsoleEventType, 5) {}
};

struct ConnectedReceiveEvent : PlatformEvent
{
   static constexpr U16 HeaderSize = 8;
   U32 tag = 0;
   /// `size` - 8 bytes received on a stream socket.
   U8 data[MaxPacketDataSize] = {};

   ConnectedReceiveEvent() : PlatformEvent(ConnectedReceiveEventType, HeaderSize) {}
};

struct ConnectedAcceptEvent : PlatformEvent
{
   U32 portTag = 0;
   U32 connectionTag = 0;
   NetAddress address;

   ConnectedAcceptEvent() : PlatformEvent(ConnectedAcceptEventType, 28) {}
};

struct ConnectedNotifyEvent : PlatformEvent
{
   enum State : U32
   {
      DNSResolved = 0,
      DNSFailed = 1,
      Connected = 2,
      ConnectFailed = 3,
      Disconnected = 4,
   };
   U32 state = 0;
   U32 tag = 0;

   ConnectedNotifyEvent() : PlatformEvent(ConnectedNotifyEventType, 12) {}
};

static_assert(sizeof(InputEvent) == 24);
static_assert(sizeof(MouseMoveEvent) == 16);
static_assert(sizeof(TimeEvent) == 8);
static_assert(sizeof(QuitEvent) == 4);
static_assert(sizeof(ConnectedAcceptEvent) == 28);
static_assert(sizeof(ConnectedNotifyEvent) == 12);
static_assert(sizeof(PacketReceiveEvent) == PacketReceiveEvent::HeaderSize + MaxPacketDataSize);
static_assert(sizeof(ConnectedReceiveEvent) == ConnectedReceiveEvent::HeaderSize + MaxPacketDataSize);

namespace EventRecord
{
/// Writes the first `event.size` bytes of the record as a journal holds them.
/// `out` has room for `event.size` bytes; `event.size` is at least 4.
void write(const PlatformEvent& event, U8* out);

/// Rebuilds a native record from `size` journal bytes (4 <= size <= the
/// replay buffer). `out` points at zeroed storage of MaxJournalRecordSize
/// bytes, aligned for any record; fields the bytes do not reach stay zero.
void read(const U8* in, U32 size, void* out);
}
