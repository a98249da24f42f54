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

// Input codes shared by the devices, the action maps and the GUI.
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
};

enum InputObjectType : U16
{
   SI_BUTTON = 2,
   SI_KEY = 10,
   SI_XAXIS = 523,
   SI_YAXIS = 524,
   SI_ZAXIS = 525,
};

enum InputMouseButton : U16
{
   KEY_BUTTON0 = 256,
   KEY_BUTTON1 = 257,
   KEY_BUTTON2 = 258,
};

enum InputModifier : U8
{
   SI_LSHIFT = 0x01,
   SI_RSHIFT = 0x02,
   SI_LCTRL = 0x04,
   SI_RCTRL = 0x08,
   SI_LALT = 0x10,
   SI_RALT = 0x20,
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
