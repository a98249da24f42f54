/*
 * Pins down the bytes that platform events take in a journal: type and size as 16-bit
 * little-endian values, then the fields in order, with padding as zeros. Events are written to
 * byte vectors and compared with literal bytes, or read back into an aligned buffer and compared
 * with the original. The size in the header decides how much is written and compared, so records
 * with a variable payload need it set before writing. Changing a layout checked here changes the
 * meaning of journals already saved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/event.h"

namespace
{
using Bytes = std::vector<U8>;

// The 0xCD filling makes a byte that the writer skips show up as a difference instead of passing
// for a zero.
Bytes journalBytes(const PlatformEvent& e)
{
   Bytes out(e.size, 0xCD);
   EventRecord::write(e, out.data());
   return out;
}

// The tests view these bytes as a PlatformEvent, so they need an alignment that suits the records.
struct alignas(16) ReplayBuffer
{
   U8 bytes[MaxJournalRecordSize] = {};
};

NetAddress sampleAddress()
{
   NetAddress a;
   a.type = NetAddress::IPAddress;
   a.netNum[0] = 127;
   a.netNum[3] = 1;
   a.nodeNum[5] = 9;
   a.port = 28000;
   return a;
}
}

TEST(EventRecords, TypesAndFixedSizes)
{
   // Copying into a plain PlatformEvent slices off all but the header, which is all that is
   // checked. Records with a variable payload start at their empty size: the console's 5 is the 4
   // header bytes plus the terminator of an empty line.
   struct Case
   {
      PlatformEvent header;
      U16 type;
      U16 size;
   } cases[] = {
      {InputEvent(), 0, 24},       {MouseMoveEvent(), 1, 16},        {PacketReceiveEvent(), 2, 20},
      {TimeEvent(), 3, 8},         {QuitEvent(), 4, 4},              {ConsoleEvent(), 5, 5},
      {ConnectedReceiveEvent(), 6, 8}, {ConnectedAcceptEvent(), 7, 28}, {ConnectedNotifyEvent(), 8, 12},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(c.header.type, c.type);
      EXPECT_EQ(c.header.size, c.size) << "type " << c.type;
   }
}

TEST(EventRecords, JournalLayoutIsLittleEndianFieldByField)
{
   InputEvent in;
   in.deviceInst = 0x04030201;
   in.fValue = 1.0f;
   in.deviceType = KeyboardDeviceType;
   in.objType = SI_KEY;
   in.ascii = 0x00E9;
   in.objInst = 0x1234;
   in.action = SI_MAKE;
   in.modifier = SI_LSHIFT | SI_RALT;
   // 1.0f is 0x3F800000, hence 0, 0, 0x80, 0x3F after the device instance. The last two bytes are
   // padding.
   EXPECT_EQ(journalBytes(in), (Bytes{0, 0, 24, 0, 1, 2, 3, 4, 0, 0, 0x80, 0x3F, 2, 0, 10, 0, 0xE9, 0, 0x34, 0x12, 1,
                                      0x21, 0, 0}));

   MouseMoveEvent mm;
   mm.xPos = -2;
   mm.yPos = 300;
   mm.modifier = SI_LCTRL;
   // -2 is 0xFFFFFFFE in two's complement, and 300 is 0x012C, stored low byte first.
   EXPECT_EQ(journalBytes(mm), (Bytes{1, 0, 16, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0, 4, 0, 0, 0}));

   ConnectedAcceptEvent acc;
   acc.portTag = 7;
   acc.connectionTag = 0x01000000;
   acc.address = sampleAddress();
   // The address takes the last 16 bytes: type, four net bytes, six node bytes and the port, where
   // 28000 is 0x6D60.
   EXPECT_EQ(journalBytes(acc), (Bytes{7, 0, 28, 0, 7, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 127, 0, 0, 1, 0, 0, 0, 0, 0, 9,
                                       0x60, 0x6D}));

   TimeEvent t;
   t.elapsedTime = 1024;
   EXPECT_EQ(journalBytes(t), (Bytes{3, 0, 8, 0, 0, 4, 0, 0}));
}

TEST(EventRecords, PaddingIsWrittenAsZeros)
{
   // Even when the native padding holds garbage, the journal gets zeros.
   InputEvent in;
   std::memset(in.pad, 0xAB, sizeof(in.pad));
   MouseMoveEvent mm;
   std::memset(mm.pad, 0xAB, sizeof(mm.pad));
   EXPECT_EQ(journalBytes(in)[22], 0);
   EXPECT_EQ(journalBytes(in)[23], 0);
   EXPECT_EQ(journalBytes(mm), (Bytes{1, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(EventRecords, EveryRecordSurvivesWriteAndRead)
{
   PacketReceiveEvent packet;
   packet.sourceAddress = sampleAddress();
   packet.size = PacketReceiveEvent::HeaderSize + 3;
   std::memcpy(packet.data, "abc", 3);

   ConsoleEvent line;
   std::strcpy(line.data, "echo(1);");
   // The 5 counts the header and the terminator, so the 8 characters of echo(1); give 13.
   line.size = U16(5 + std::strlen(line.data));

   ConnectedReceiveEvent stream;
   stream.tag = 99;
   stream.data[0] = 0xFF;
   stream.size = ConnectedReceiveEvent::HeaderSize + 1;

   ConnectedNotifyEvent notify;
   notify.state = ConnectedNotifyEvent::ConnectFailed;
   notify.tag = 5;

   InputEvent input;
   input.fValue = -0.25f;
   input.objType = SI_YAXIS;

   const PlatformEvent* records[] = {&packet, &line, &stream, &notify, &input};
   for (const PlatformEvent* rec : records) {
      const Bytes bytes = journalBytes(*rec);
      ReplayBuffer buffer;
      EventRecord::read(bytes.data(), U32(bytes.size()), buffer.bytes);
      // Compares the native image, padding included, up to the record's size; writing it once more
      // then has to give the same bytes.
      EXPECT_EQ(std::memcmp(buffer.bytes, rec, rec->size), 0) << "type " << rec->type;
      EXPECT_EQ(journalBytes(*reinterpret_cast<PlatformEvent*>(buffer.bytes)), bytes);
   }
}

TEST(EventRecords, OversizedAndUnlistedRecordsStayInTheReplayBuffer)
{
   // A packet record claiming the whole replay buffer fills it and no more.
   Bytes big(MaxJournalRecordSize, 0x5A);
   // The header is built by hand, low byte first, because no event object is filled to this size
   // here.
   big[0] = PacketReceiveEventType;
   big[1] = 0;
   big[2] = U8(MaxJournalRecordSize & 0xFF);
   big[3] = U8(MaxJournalRecordSize >> 8);
   ReplayBuffer buffer;
   EventRecord::read(big.data(), U32(big.size()), buffer.bytes);
   EXPECT_EQ(buffer.bytes[MaxJournalRecordSize - 1], 0x5A);

   // An unlisted type keeps its bytes as they stand.
   const Bytes odd{42, 0, 6, 0, 0xAA, 0xBB};
   ReplayBuffer other;
   EventRecord::read(odd.data(), U32(odd.size()), other.bytes);
   EXPECT_EQ(Bytes(other.bytes, other.bytes + 6), odd);
   // Writing passes an unlisted type through as well, so it survives the round trip.
   EXPECT_EQ(journalBytes(*reinterpret_cast<PlatformEvent*>(other.bytes)), odd);
}
