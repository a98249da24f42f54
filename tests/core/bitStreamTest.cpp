/*
 * Checks the bit-level stream by writing values into small byte arrays, rewinding or opening a
 * second stream on the same bytes, and reading them back. Fields carry no type or width on the
 * wire, so reads must repeat the order and widths of the writes. Several tests also pin exact
 * bytes, bit counts and positions, because both ends of a connection have to agree on them.
 * Overruns show up in a sticky error flag that is tested and cleared separately from the values
 * returned. The string tests add a buffer per end that remembers the previous text, so both ends
 * must handle the same texts in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "script/consoleObject.h"
#include "core/bitStream.h"
#include "core/huffmanProcessor.h"
#include "core/memStream.h"

namespace
{
// The stream writes straight into bytes, which is declared first so that it is zeroed before the
// stream is built on it.
struct Buffer
{
   U8 bytes[64] = {};
   BitStream stream{bytes, sizeof(bytes)};
};
}

TEST(BitStream, BitOrderAndMergingIntoExistingBytes)
{
   Buffer b;
   b.stream.writeFlag(true);
   b.stream.writeInt(5, 3);
   // Bits fill a byte from the lowest up: the flag is bit 0 and 5 (binary 101) takes bits 1 to 3,
   // giving 1 + 10 = 0x0B.
   EXPECT_EQ(b.bytes[0], 0x0B);

   // Bits below the position survive; bits above the last written one clear.
   std::memset(b.bytes, 0xFF, sizeof(b.bytes));
   b.stream.setBuffer(b.bytes, sizeof(b.bytes));
   b.stream.readBits(3, b.bytes + 40); // just advance by 3 bits
   const U8 src[2] = {0x00, 0x00};
   b.stream.writeBits(9, src);
   // The write covers bits 3 to 11. Byte 0 keeps its low three bits (0x07), the unwritten upper
   // half of byte 1 is cleared too, and byte 2 is untouched. The position of 12 bits counts as 2
   // bytes, rounded up.
   EXPECT_EQ(b.bytes[0], 0x07);
   EXPECT_EQ(b.bytes[1], 0x00);
   EXPECT_EQ(b.bytes[2], 0xFF);
   EXPECT_EQ(b.stream.getBitPosition(), 12u);
   EXPECT_EQ(b.stream.getPosition(), 2u);

   // Unaligned multi-byte transfers come back intact.
   b.stream.setPosition(0);
   // One flag bit pushes the text off the byte boundary, so each of its bytes straddles two.
   b.stream.writeFlag(false);
   const char text[] = "unaligned bytes";
   b.stream.write(sizeof(text), text);
   b.stream.setPosition(0);
   char back[sizeof(text)] = {};
   EXPECT_FALSE(b.stream.readFlag());
   b.stream.read(sizeof(back), back);
   EXPECT_STREQ(back, text);
   EXPECT_FALSE(b.stream.hasError());
}

TEST(BitStream, OverrunsSetTheErrorFlagAndTouchNothing)
{
   U8 bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
   BitStream s(bytes, 4, 2); // may read 4 bytes, write only 2
   s.writeInt(0x1234, 16);
   EXPECT_FALSE(s.hasError());
   // The 16 bits before this filled the two writable bytes exactly; one more bit is too many, and
   // neither the position nor bytes[2] may change.
   s.writeInt(1, 1);
   EXPECT_TRUE(s.hasError());
   EXPECT_FALSE(s.writeFlag(true));
   EXPECT_EQ(s.getBitPosition(), 16u);
   EXPECT_EQ(bytes[2], 0xAA);

   s.clearError();
   // One byte is left of the four asked for. The read is all or nothing: even the available 0xAA
   // is not delivered, and the position stays at 24 bits.
   s.setPosition(3);
   U32 value = 0xDEADBEEF;
   EXPECT_TRUE(s.read(&value)); // raw transfers report success regardless
   EXPECT_TRUE(s.hasError());
   EXPECT_EQ(value, 0u);        // the missing bytes read as 0
   EXPECT_EQ(s.getBitPosition(), 24u);
   s.setPosition(4);
   s.clearError();
   EXPECT_FALSE(s.readFlag());
   EXPECT_EQ(s.readInt(8), 0);
   EXPECT_TRUE(s.hasError());

   // A write limit beyond the buffer is held to the buffer.
   U8 small[2] = {};
   BitStream t(small, 2, 100);
   t.writeInt(0, 24);
   EXPECT_TRUE(t.hasError());
}

TEST(BitStream, RangedWidths)
{
   // The width depends on the count of values, not on their size: 0..16 has 17 values and needs 5
   // bits, 100..355 has 256 and needs 8, and 7..7 needs none. For the full 32-bit range, max - min
   // + 1 would wrap to 0, yet 32 bits must come out.
   struct Case
   {
      U32 min, max, bits;
   } cases[] = {{0, 15, 4}, {0, 16, 5}, {7, 7, 0}, {10, 11, 1}, {0, 0xFFFFFFFF, 32}, {100, 355, 8}};
   for (const Case& c : cases)
   {
      Buffer b;
      // Writing the maximum gives the largest offset from min, so a width one bit too small would
      // fail to bring it back.
      b.stream.writeRangedU32(c.max, c.min, c.max);
      EXPECT_EQ(b.stream.getBitPosition(), c.bits) << c.min << ".." << c.max;
      b.stream.setPosition(0);
      EXPECT_EQ(b.stream.readRangedU32(c.min, c.max), c.max);
   }
}

TEST(BitStream, ValueEncodingsRoundTrip)
{
   Buffer b;
   BitStream& s = b.stream;
   s.writeInt(-1, 32);
   s.writeInt(0x1FF, 5); // only the low 5 bits travel
   s.writeSignedInt(-300, 10);
   s.writeSignedInt(255, 9);
   s.writeFloat(0.5f, 8);
   s.writeFloat(2.0f, 4); // out of range clamps
   s.writeSignedFloat(-1.0f, 6);
   s.writeSignedFloat(0.25f, 12);
   s.setPosition(0);
   EXPECT_EQ(s.readInt(32), -1);
   EXPECT_EQ(s.readInt(5), 0x1F);
   EXPECT_EQ(s.readSignedInt(10), -300);
   EXPECT_EQ(s.readSignedInt(9), 255);
   // With 8 bits, 0.5 * 255 = 127.5 is stored as 127.
   EXPECT_FLOAT_EQ(s.readFloat(8), 127.0f / 255.0f); // truncated, not rounded
   EXPECT_FLOAT_EQ(s.readFloat(4), 1.0f);
   EXPECT_FLOAT_EQ(s.readSignedFloat(6), -1.0f);
   EXPECT_NEAR(s.readSignedFloat(12), 0.25f, 1.0f / 2047);
   EXPECT_FALSE(s.hasError());
}

TEST(BitStream, HuffmanCodeIsCompleteAndFavoursCommonCharacters)
{
   HuffmanProcessor& h = HuffmanProcessor::get();
   // A full prefix code: the Kraft sum of all 256 code lengths is exactly 1,
   // and no code is a prefix of another.
   F64 kraft = 0;
   // A code of n bits uses up 2^-n of all bit patterns. A sum of 1 leaves no pattern without a
   // character, and these powers of two add up exactly in an F64.
   for (U32 i = 0; i < 256; i++)
   {
      ASSERT_GT(h.getCodeLength(U8(i)), 0);
      ASSERT_LE(h.getCodeLength(U8(i)), 32);
      kraft += std::ldexp(1.0, -S32(h.getCodeLength(U8(i))));
   }
   EXPECT_DOUBLE_EQ(kraft, 1.0);
   for (U32 a = 0; a < 256; a++)
      for (U32 b = 0; b < 256; b++)
      {
         U32 la = h.getCodeLength(U8(a)), lb = h.getCodeLength(U8(b));
         // Only a code at least as long can start with this one; codes of equal length are
         // compared too and must differ.
         if (a == b || la > lb)
            continue;
         // Shifting a 32-bit value by 32 is undefined, so that length gets its mask directly. The
         // low bits are compared because a code's first bits are its lowest.
         U32 mask = la == 32 ? 0xFFFFFFFFu : (1u << la) - 1;
         ASSERT_NE(h.getCode(U8(a)), h.getCode(U8(b)) & mask) << a << " prefixes " << b;
      }
   EXPECT_LT(h.getCodeLength('e'), h.getCodeLength('z'));
   EXPECT_LE(h.getCodeLength(' '), h.getCodeLength('q'));
   EXPECT_GT(h.getCodeLength(0x01), 8);
}

TEST(BitStream, StringsCodedOrRaw)
{
   struct Case
   {
      std::string text;
      bool coded;
   } cases[] = {
      {"the quick brown fox", true},
      {"\x01\x02\x03\xff", false},
      {"", false},
      {std::string(255, 'e'), true},
   };
   for (const Case& c : cases)
   {
      U8 bytes[512] = {};
      BitStream s(bytes, sizeof(bytes));
      EXPECT_TRUE(s.writeString(c.text.c_str()));
      U32 bits = s.getBitPosition();
      // Raw form costs one flag bit, 8 bits of length and 8 per character: 9 bits for "" and 161
      // for the 19 characters of the first text. The coded form is chosen only where it is
      // shorter.
      if (!c.coded)
         EXPECT_EQ(bits, 9 + 8 * c.text.size());
      else
         EXPECT_LT(bits, 9 + 8 * c.text.size());
      s.setPosition(0);
      EXPECT_EQ(s.readFlag(), c.coded);
      s.setPosition(0);
      char back[256];
      s.readString(back);
      EXPECT_EQ(back, c.text);
      // The reader must stop exactly where the writer did, or each field after the text would be
      // misread.
      EXPECT_EQ(s.getBitPosition(), bits);
      EXPECT_FALSE(s.hasError());
   }

   // Over-long texts are cut at maxLength; a null text is empty.
   U8 bytes[512] = {};
   BitStream s(bytes, sizeof(bytes));
   std::string longText(300, 'a');
   s.writeString(longText.c_str(), 255);
   s.writeString(nullptr);
   s.writeString("abcdef", 3);
   s.setPosition(0);
   char back[256];
   s.readString(back);
   EXPECT_EQ(std::string(back), std::string(255, 'a'));
   s.readString(back);
   EXPECT_STREQ(back, "");
   s.readString(back);
   EXPECT_STREQ(back, "abc");
}

TEST(BitStream, OverLongTextsLoseWholeCharactersOnly)
{
   auto times = [](const char* chunk, U32 count) {
      std::string out;
      for (U32 i = 0; i < count; i++)
         out += chunk;
      return out;
   };
   // The cut falls back to the last whole UTF-8 character. 150 two-byte letters are 300 bytes, and
   // 255 holds 127 of them (254 bytes); after "a", 254 bytes hold 84 three-byte signs; 63
   // four-byte faces take 252.
   struct Case
   {
      std::string text;
      S32 limit;
      std::string expected;
   } cases[] = {
      {times("\xD0\x96", 150), 255, times("\xD0\x96", 127)},                 // two-byte letters
      {"a" + times("\xE2\x82\xAC", 100), 255, "a" + times("\xE2\x82\xAC", 84)}, // three-byte signs
      {times("\xF0\x9F\x98\x80", 70), 255, times("\xF0\x9F\x98\x80", 63)},   // four-byte faces
      {"abc\xD0\x96", 4, "abc"},
      {"ab\xD0\x96", 4, "ab\xD0\x96"},                                      // fits: nothing cut
      {std::string(300, '\x80'), 255, std::string(255, '\x80')},               // no characters: cut at the limit
   };
   for (const Case& c : cases)
   {
      // Alone, and after a text that shares its start (the prefix form).
      for (bool prefixed : {false, true})
      {
         U8 bytes[1024] = {};
         char sendBuf[256] = {}, recvBuf[256] = {};
         BitStream out(bytes, sizeof(bytes));
         if (prefixed)
         {
            // The first write fills the buffer, so the second finds the same text there and takes
            // the prefix path. Both ends start from zeroed buffers, since a prefix is only a
            // length into the previous text.
            out.setStringBuffer(sendBuf);
            out.writeString(c.text.c_str(), c.limit);
         }
         out.writeString(c.text.c_str(), c.limit);
         BitStream in(bytes, sizeof(bytes));
         char back[256];
         if (prefixed)
         {
            in.setStringBuffer(recvBuf);
            in.readString(back);
         }
         in.readString(back);
         EXPECT_EQ(std::string(back), c.expected) << c.text.size() << " bytes, limit " << c.limit
                                                  << (prefixed ? ", prefixed" : "");
      }
   }
}

TEST(BitStream, PrefixReuseWithStringBuffers)
{
   U8 bytes[256] = {};
   char sendBuf[256] = {}, recvBuf[256] = {};
   BitStream out(bytes, sizeof(bytes));
   out.setStringBuffer(sendBuf);
   out.writeString("abcdef");
   U32 second = out.getBitPosition();
   out.writeString("abcdxy");
   U32 third = out.getBitPosition();
   out.writeString("abxy");

   // The wire form of the second and third texts.
   U8 scratch[64];
   BitStream peek(bytes, sizeof(bytes));
   peek.readBits(second, scratch);
   // "abcdxy" shares "abcd" with the text before it: a set flag, the prefix length 4, then the
   // remaining "xy" as an ordinary text of length 2.
   EXPECT_TRUE(peek.readFlag());
   EXPECT_EQ(peek.readInt(8), 4);
   peek.readFlag(); // "xy" coded or raw, whichever is shorter
   EXPECT_EQ(peek.readInt(8), 2);
   BitStream peek3(bytes, sizeof(bytes));
   peek3.readBits(third, scratch);
   // "abxy" shares only two characters with "abcdxy", so it is sent whole: a clear flag and a
   // length of 4.
   EXPECT_FALSE(peek3.readFlag());
   peek3.readFlag();
   EXPECT_EQ(peek3.readInt(8), 4);

   BitStream in(bytes, sizeof(bytes));
   in.setStringBuffer(recvBuf);
   char back[256];
   for (const char* expected : {"abcdef", "abcdxy", "abxy"})
   {
      in.readString(back);
      EXPECT_STREQ(back, expected);
   }
   EXPECT_FALSE(in.hasError());
}

TEST(BitStream, HostileStringInputIsRefused)
{
   // A prefix of 200 and a count of 100 would run past the 256-byte buffers.
   U8 bytes[256] = {};
   BitStream w(bytes, sizeof(bytes));
   // Written by hand in the wire order: prefix flag, prefix length, raw flag, count, characters.
   w.writeFlag(true);
   w.writeInt(200, 8);
   w.writeFlag(false);
   w.writeInt(100, 8);
   for (U32 i = 0; i < 100; i++)
      w.writeInt('z', 8);

   char stringBuf[256];
   // The remembered text is 255 characters long, so a prefix of 200 is valid on its own and only
   // the sum is too large.
   std::memset(stringBuf, 'p', sizeof(stringBuf));
   stringBuf[255] = 0;
   // Larger than the 256 bytes a text may fill, so that a write past them would land on a '#'.
   char guard[300];
   std::memset(guard, '#', sizeof(guard));
   BitStream r(bytes, sizeof(bytes));
   r.setStringBuffer(stringBuf);
   r.readString(guard);
   EXPECT_TRUE(r.hasError());
   EXPECT_STREQ(guard, "");
   EXPECT_EQ(guard[256], '#');

   // A text cut short by the end of the packet reads as "".
   U8 packet[64] = {};
   BitStream full(packet, sizeof(packet));
   full.writeString("a long text that will not fit the short read window");
   // Six bytes are 48 bits; after the 9 header bits, 39 remain for 51 characters, too few even at
   // one bit each.
   BitStream cut(packet, 6);
   char back[256];
   cut.readString(back);
   EXPECT_TRUE(cut.hasError());
   EXPECT_STREQ(back, "");
}

TEST(BitStream, PacketStreamAndGrowingStreams)
{
   BitStream* p = BitStream::getPacketStream(4);
   EXPECT_EQ(p->getRemainingBytes(), 4);
   p->readInt(32);
   EXPECT_FALSE(p->hasError());
   // The four bytes are used up, so a single further bit overruns. Asking for the packet stream
   // again must clear that error.
   p->readFlag();
   EXPECT_TRUE(p->hasError());
   p = BitStream::getPacketStream();
   EXPECT_EQ(p->getRemainingBytes(), 1500);
   EXPECT_FALSE(p->hasError());
   p = BitStream::getPacketStream(100000); // never beyond the buffer
   EXPECT_EQ(p->getRemainingBytes(), 1500);

   InfiniteBitStream inf;
   EXPECT_EQ(inf.getStreamSize(), 3000u);
   for (U32 i = 0; i < 5000; i++)
      inf.writeInt(S32(i), 16);
   EXPECT_FALSE(inf.hasError());
   // 5000 values of 16 bits take 10000 bytes, and growing keeps at least 1500 free beyond them;
   // compact() then leaves exactly 3000 free.
   EXPECT_GE(inf.getStreamSize(), 10000u + 1500);
   inf.compact();
   EXPECT_EQ(inf.getStreamSize(), 10000u + 3000);
   inf.setPosition(0);
   for (U32 i = 0; i < 5000; i++)
      ASSERT_EQ(inf.readInt(16), S32(i));

   ResizeBitStream rs(10, 0);
   EXPECT_EQ(rs.getStreamSize(), 20u);
   for (U32 i = 0; i < 3; i++)
      rs.writeInt(0x12345678, 32);
   rs.validate(); // 12 used + 10 wanted free > 20
   // 12 bytes used leave 8 of 20 free, fewer than the 10 wanted, so the stream grows to 12 + 20.
   EXPECT_EQ(rs.getStreamSize(), 32u);
   U8 copy[12] = {};
   MemStream mem(sizeof(copy), copy);
   EXPECT_TRUE(rs.writeToStream(mem));
   // Byte 4 begins the second value, which is stored lowest byte first.
   EXPECT_EQ(copy[4], 0x78);
}

TEST(BitStream, ClassIdsUseTheirGroupsWidthAndRefuseUnknownIds)
{
   // The class counts and bit widths below are only read once the class tables have been set up.
   AbstractClassRep::initialize();
   const U32 type = AbstractClassRep::NetClassTypeDataBlock, group = 0;
   const U32 count = AbstractClassRep::getNetClassCount(group, type);
   const U32 bits = AbstractClassRep::getNetClassBitSize(group, type);
   ASSERT_GT(count, 0u);
   // Ids run from 0 to count - 1, so count itself is the first unknown one. It must still fit in
   // the width: 5 classes in 3 bits leave room for id 5, while 8 classes would leave none.
   ASSERT_LT(count, 1u << bits) << "no room to write an unknown id";

   Buffer b;
   writeClassId(b.stream, count - 1, type, group);
   writeClassId(b.stream, count, type, group);
   EXPECT_EQ(b.stream.getBitPosition(), 2 * bits);
   b.stream.setPosition(0);
   EXPECT_EQ(readClassId(b.stream, type, group), S32(count - 1));
   // The unknown id is written at the normal width and refused only on reading, as -1.
   EXPECT_EQ(readClassId(b.stream, type, group), -1);
}
