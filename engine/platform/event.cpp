/*
 * Converts platform events to journal records and back. Each record opens with the type and size,
 * two bytes apiece; the type then selects which fixed fields follow, and some types end with a
 * tail of raw bytes. EventRecord::write and EventRecord::read go through the fields in the same
 * order, so a change to one switch needs the same change in the other. ByteWriter and ByteReader
 * each keep a running position, which makes the order of the calls the record's layout.
 */
#include "platform/event.h"

#include <cstring>
#include <new>

// Journal form of the records: each field at its width, little-endian. The
// writer never emits more than the record's size and the reader never reads
// past the bytes it was given, so truncated or oversized records stay inside
// their buffers.
namespace
{
// Bytes past the limit are dropped without a report, and mPos stops at the limit. Splitting values
// by shifts keeps the byte order the same on any host.
class ByteWriter
{
public:
   ByteWriter(U8* out, U32 limit) : mOut(out), mLimit(limit) {}

   void u8(U8 v) { put(&v, 1); }
   void u16(U16 v)
   {
      const U8 b[2] = {U8(v), U8(v >> 8)};
      put(b, 2);
   }
   void u32(U32 v)
   {
      const U8 b[4] = {U8(v), U8(v >> 8), U8(v >> 16), U8(v >> 24)};
      put(b, 4);
   }
   void f32(F32 v)
   {
      U32 bits;
      // Copying the bits carries the float over exactly, with no conversion to an integer value.
      std::memcpy(&bits, &v, 4);
      u32(bits);
   }
   void zeros(U32 n)
   {
      for (U32 i = 0; i < n; ++i)
         u8(0);
   }
   void bytes(const void* p, U32 n) { put(static_cast<const U8*>(p), n); }
   void address(const NetAddress& a)
   {
      u32(U32(a.type));
      bytes(a.netNum, 4);
      bytes(a.nodeNum, 6);
      u16(a.port);
   }
   /// Copies whatever the record holds past the fixed fields.
   void rest(const U8* source, U32 recordSize)
   {
      // One offset serves both source and output, so the fixed fields written so far must fill as
      // many bytes as they occupy in the event's memory. For a received packet that is 4 for the
      // header and 16 for the address, so copying starts at byte 20. The test also keeps the
      // unsigned subtraction from wrapping.
      if (mPos < recordSize)
         bytes(source + mPos, recordSize - mPos);
   }

private:
   void put(const U8* p, U32 n)
   {
      for (U32 i = 0; i < n && mPos < mLimit; ++i)
         mOut[mPos++] = p[i];
   }
   U8* mOut;
   U32 mLimit;
   U32 mPos = 0;
};

class ByteReader
{
public:
   ByteReader(const U8* in, U32 limit) : mIn(in), mLimit(limit) {}

   // Past the end this yields 0 but still advances. A time record cut to 6 bytes thus gets its low
   // 16 bits from the data and zeros above.
   U8 u8() { return mPos < mLimit ? mIn[mPos++] : (mPos++, 0); }
   U16 u16()
   {
      // The low byte is read in its own statement because C++ does not fix the order in which the
      // operands of | are evaluated.
      U16 lo = u8();
      return U16(lo | (U16(u8()) << 8));
   }
   U32 u32()
   {
      U32 lo = u16();
      return lo | (U32(u16()) << 16);
   }
   F32 f32()
   {
      U32 bits = u32();
      F32 v;
      std::memcpy(&v, &bits, 4);
      return v;
   }
   void skip(U32 n) { mPos += n; }
   void bytes(void* p, U32 n)
   {
      U8* d = static_cast<U8*>(p);
      for (U32 i = 0; i < n; ++i)
         d[i] = u8();
   }
   void address(NetAddress& a)
   {
      a.type = S32(u32());
      bytes(a.netNum, 4);
      bytes(a.nodeNum, 6);
      a.port = u16();
   }
   /// Copies the bytes past the fixed fields into a record's tail, at most `room`.
   void rest(void* p, U32 room)
   {
      // Reads past the end can leave mPos above mLimit, so the comparison must come before the
      // subtraction.
      U32 n = mPos < mLimit ? mLimit - mPos : 0;
      bytes(p, n < room ? n : room);
   }

private:
   const U8* mIn;
   U32 mLimit;
   U32 mPos = 0;
};
}

// The caller provides event.size bytes at out. The type field must name the event's real class,
// since the casts below rely on it, and for types with a tail event.size bytes are read from the
// event's own memory.
void EventRecord::write(const PlatformEvent& event, U8* out)
{
   const U32 size = event.size;
   const U8* raw = reinterpret_cast<const U8*>(&event);
   ByteWriter w(out, size);
   w.u16(event.type);
   w.u16(event.size);
   switch (event.type) {
   case InputEventType: {
      const auto& e = static_cast<const InputEvent&>(event);
      w.u32(e.deviceInst);
      w.f32(e.fValue);
      w.u16(e.deviceType);
      w.u16(e.objType);
      w.u16(e.ascii);
      w.u16(e.objInst);
      w.u8(e.action);
      w.u8(e.modifier);
      // Zeros stand in for trailing padding, whose content in memory is not defined. They bring
      // the record to 4 + 18 + 2 = 24 bytes.
      w.zeros(2);
      break;
   }
   case MouseMoveEventType: {
      const auto& e = static_cast<const MouseMoveEvent&>(event);
      w.u32(U32(e.xPos));
      w.u32(U32(e.yPos));
      w.u8(e.modifier);
      w.zeros(3);
      break;
   }
   case PacketReceiveEventType: {
      const auto& e = static_cast<const PacketReceiveEvent&>(event);
      w.address(e.sourceAddress);
      w.rest(raw, size);
      break;
   }
   case TimeEventType:
      w.u32(static_cast<const TimeEvent&>(event).elapsedTime);
      break;
   case ConnectedReceiveEventType:
      w.u32(static_cast<const ConnectedReceiveEvent&>(event).tag);
      w.rest(raw, size);
      break;
   case ConnectedAcceptEventType: {
      const auto& e = static_cast<const ConnectedAcceptEvent&>(event);
      w.u32(e.portTag);
      w.u32(e.connectionTag);
      w.address(e.address);
      break;
   }
   case ConnectedNotifyEventType: {
      const auto& e = static_cast<const ConnectedNotifyEvent&>(event);
      w.u32(e.state);
      w.u32(e.tag);
      break;
   }
   default:
      // Quit, console text and records of unlisted types: bytes as they stand.
      w.rest(raw, size);
      break;
   }
}

// Builds the event inside out, which must be suitably aligned and hold MaxJournalRecordSize bytes.
// The event lives in that storage, so it must not be deleted. The size parameter bounds the
// reading, while the size stored in the record only ends up in the event.
void EventRecord::read(const U8* in, U32 size, void* out)
{
   ByteReader r(in, size);
   const U16 type = r.u16();
   const U16 recordSize = r.u16();
   // Payload tails are copied into the caller's storage, not the record's
   // array, so an oversized journal record stays inside the replay buffer.
   constexpr U32 tailRoom = MaxJournalRecordSize;
   U8* tail = static_cast<U8*>(out);
   PlatformEvent* event = nullptr;
   switch (type) {
   case InputEventType: {
      // The constructor has to run before the fields are filled, or it could overwrite them.
      auto* e = new (out) InputEvent();
      e->deviceInst = r.u32();
      e->fValue = r.f32();
      e->deviceType = r.u16();
      e->objType = r.u16();
      e->ascii = r.u16();
      e->objInst = r.u16();
      e->action = r.u8();
      e->modifier = r.u8();
      event = e;
      break;
   }
   case MouseMoveEventType: {
      auto* e = new (out) MouseMoveEvent();
      e->xPos = S32(r.u32());
      e->yPos = S32(r.u32());
      e->modifier = r.u8();
      event = e;
      break;
   }
   case PacketReceiveEventType: {
      auto* e = new (out) PacketReceiveEvent();
      r.address(e->sourceAddress);
      // Taking the header off the room makes the copy end at MaxJournalRecordSize at the latest,
      // counted from the start of out.
      r.rest(tail + PacketReceiveEvent::HeaderSize, tailRoom - PacketReceiveEvent::HeaderSize);
      event = e;
      break;
   }
   case TimeEventType: {
      auto* e = new (out) TimeEvent();
      e->elapsedTime = r.u32();
      event = e;
      break;
   }
   case ConnectedReceiveEventType: {
      auto* e = new (out) ConnectedReceiveEvent();
      e->tag = r.u32();
      r.rest(tail + ConnectedReceiveEvent::HeaderSize, tailRoom - ConnectedReceiveEvent::HeaderSize);
      event = e;
      break;
   }
   case ConnectedAcceptEventType: {
      auto* e = new (out) ConnectedAcceptEvent();
      e->portTag = r.u32();
      e->connectionTag = r.u32();
      r.address(e->address);
      event = e;
      break;
   }
   case ConnectedNotifyEventType: {
      auto* e = new (out) ConnectedNotifyEvent();
      e->state = r.u32();
      e->tag = r.u32();
      event = e;
      break;
   }
   case QuitEventType:
      event = new (out) QuitEvent();
      break;
   case ConsoleEventType:
      event = new (out) ConsoleEvent();
      // The 4 skips the type and size, which the reader has already consumed.
      r.rest(tail + 4, tailRoom - 4);
      break;
   default:
      event = new (out) PlatformEvent(type, recordSize);
      r.rest(tail + 4, tailRoom - 4);
      break;
   }
   // Set last so that the record's values replace whatever the constructors stored; an event with
   // a tail then carries its recorded length.
   event->type = type;
   event->size = recordSize;
}
