/*
 * Fixes the byte layout and the failure behaviour of Stream's typed, string and line calls, mostly
 * through MemStream over memory the tests own. Bytes supplies that memory and shows what was
 * written up to the current position; ForwardOnly takes seeking away so that readLine is also
 * tried without it. The later tests check MemStream itself: its bounds, its status after a call,
 * its access rights and the check of a count against the bytes left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memStream.h"

namespace
{
/// A growable write target and reader over fixed bytes, built on MemStream.
struct Bytes
{
   std::vector<U8> data;
   explicit Bytes(std::size_t capacity = 1024) : data(capacity, 0xCD) {}
   explicit Bytes(const std::string& s) : data(s.begin(), s.end()) {}
   // Counts on the stream writing into data from its start: everything below the current position
   // is taken as written.
   std::string written(const MemStream& s) const
   {
      return std::string(data.begin(), data.begin() + s.getPosition());
   }
};

/// A stream that cannot seek, as archive filters may be.
class ForwardOnly : public Stream
{
public:
   // mInner points into mBytes, so mBytes has to be declared, and thus initialised, first.
   explicit ForwardOnly(const std::string& s) : mBytes(s), mInner(U32(mBytes.size()), mBytes.data(), true, false)
   {
      setStatus(Ok);
   }
   bool hasCapability(Capability c) const override { return c == StreamRead; }
   U32 getPosition() const override { return mInner.getPosition(); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return mInner.getStreamSize(); }

protected:
   // The inner stream's status is taken over after each read, so a short read reaches the caller
   // as EOS and not as the old Ok.
   bool _read(U32 size, void* buffer) override
   {
      bool ok = mInner.read(size, buffer);
      setStatus(mInner.getStatus());
      return ok;
   }
   bool _write(U32, const void*) override { return false; }

private:
   std::string mBytes;
   MemStream mInner;
};

// Calls readLine exactly count times, even past the end, where a further call gives an empty line.
// The buffer is turned into a string each time, so readLine must terminate it within bufferSize.
std::vector<std::string> readLines(Stream& s, U32 bufferSize, int count)
{
   std::vector<std::string> lines;
   std::vector<U8> buf(bufferSize, 0xEE);
   for (int i = 0; i < count; i++)
   {
      s.readLine(buf.data(), bufferSize);
      lines.push_back(reinterpret_cast<const char*>(buf.data()));
   }
   return lines;
}
}

TEST(Stream, StatusStrings)
{
   EXPECT_STREQ(Stream::getStatusString(Stream::Ok), "StreamOk");
   EXPECT_STREQ(Stream::getStatusString(Stream::IOError), "StreamIOError");
   EXPECT_STREQ(Stream::getStatusString(Stream::EOS), "StreamEOS");
   EXPECT_STREQ(Stream::getStatusString(Stream::IllegalCall), "StreamIllegalCall");
   EXPECT_STREQ(Stream::getStatusString(Stream::Closed), "StreamClosed");
   EXPECT_STREQ(Stream::getStatusString(Stream::UnknownError), "StreamUnknownError");
   EXPECT_STREQ(Stream::getStatusString(Stream::Status(7)), "Invalid Stream::Status");
}

TEST(Stream, TypedValuesAreLittleEndianAtTheirWidth)
{
   Bytes b;
   MemStream out(U32(b.data.size()), b.data.data());
   EXPECT_TRUE(out.write(U8(0x81)));
   EXPECT_TRUE(out.write(S8(-2)));
   EXPECT_TRUE(out.write(U16(0x1234)));
   EXPECT_TRUE(out.write(S16(-3)));
   EXPECT_TRUE(out.write(U32(0xA1B2C3D4)));
   EXPECT_TRUE(out.write(S32(-5)));
   EXPECT_TRUE(out.write(F32(1.0f)));
   EXPECT_TRUE(out.write(true));
   EXPECT_TRUE(out.write(false));
   // -3 is 0xFFFD and gives FD FF, and 1.0f is 0x3F800000 and gives 00 00 80 3F. The widths add up
   // to 20 bytes, with the bool true at index 18.
   const U8 expected[] = {0x81, 0xFE, 0x34, 0x12, 0xFD, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1,
                          0xFB, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x01, 0x00};
   ASSERT_EQ(out.getPosition(), sizeof(expected));
   EXPECT_EQ(0, std::memcmp(b.data.data(), expected, sizeof(expected)));

   b.data[18] = 7;   // any non-zero byte is true
   MemStream in(sizeof(expected), b.data.data());
   U8 u8 = 0; S8 s8 = 0; U16 u16 = 0; S16 s16 = 0; U32 u32 = 0; S32 s32 = 0; F32 f32 = 0; bool t = false, f = true;
   EXPECT_TRUE(in.read(&u8) && in.read(&s8) && in.read(&u16) && in.read(&s16) && in.read(&u32) &&
               in.read(&s32) && in.read(&f32) && in.read(&t) && in.read(&f));
   EXPECT_EQ(u8, 0x81);
   EXPECT_EQ(s8, -2);
   EXPECT_EQ(u16, 0x1234);
   EXPECT_EQ(s16, -3);
   EXPECT_EQ(u32, 0xA1B2C3D4u);
   EXPECT_EQ(s32, -5);
   EXPECT_EQ(f32, 1.0f);
   EXPECT_TRUE(t);
   EXPECT_FALSE(f);

   // A value cut short by the end fails and never shows stale bytes.
   MemStream two(2, b.data.data());
   // Starts with all bits set: the two bytes 81 FE must give 0x0000FE81, with the missing upper
   // bytes as zero and not FF.
   u32 = 0xFFFFFFFF;
   EXPECT_FALSE(two.read(&u32));
   EXPECT_EQ(u32, 0xFE81u);
}

TEST(Stream, ShortStrings)
{
   std::string longText(300, 'x');
   // A string is a length byte and then its text without a terminator; null is written like an
   // empty string. The literals are split after the length because a hex escape would otherwise
   // swallow following letters from a to f as digits.
   struct Case
   {
      const char* text;
      S32 maxLength;
      std::string bytes;
   } cases[] = {
      {"abc", 255, std::string("\x03" "abc")},
      {nullptr, 255, std::string(1, '\0')},
      {"", 255, std::string(1, '\0')},
      {longText.c_str(), 255, "\xFF" + std::string(255, 'x')},
      {"abcdef", 2, "\x02" "ab"},
      {longText.c_str(), 1000, "\xFF" + std::string(255, 'x')},   // one byte can say no more
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.bytes.size());
      Bytes b;
      MemStream out(U32(b.data.size()), b.data.data());
      EXPECT_TRUE(out.writeString(c.text, c.maxLength));
      EXPECT_EQ(b.written(out), c.bytes);

      MemStream in(U32(b.data.size()), b.data.data());
      // 255 characters and the terminator fill this buffer exactly; the Z filler shows up if the
      // terminator is missing.
      char text[256];
      std::memset(text, 'Z', sizeof(text));
      in.readString(text);
      EXPECT_EQ(std::string(text), c.bytes.substr(1));
      EXPECT_EQ(in.getPosition(), c.bytes.size());
   }

   // A length byte promising more than there is reads what is there, no junk.
   Bytes cut(std::string("\x05" "ab"));
   MemStream in(U32(cut.data.size()), cut.data.data());
   char text[256];
   std::memset(text, 'Z', sizeof(text));
   in.readString(text);
   EXPECT_STREQ(text, "ab");
   EXPECT_EQ(in.getStatus(), Stream::EOS);

   // Interned reads give the table's one copy. The name is this test's own:
   // the table keeps whichever spelling the process interned first.
   Bytes names(std::string("\x05" "Qwzyx" "\x05" "qWZYX"));
   MemStream n(U32(names.data.size()), names.data.data());
   InternedString first = n.readInternedString();
   EXPECT_STREQ(first, "Qwzyx");
   EXPECT_EQ(n.readInternedString(), first);
   EXPECT_EQ(first, StringTable->insert("qwzyx", false));

   // Writing into a full stream reports failure.
   U8 tiny[2];
   // abc needs 4 bytes with its length, and the stream has 2.
   MemStream full(2, tiny);
   EXPECT_FALSE(full.writeString("abc"));
}

TEST(Stream, LongStrings)
{
   Bytes b;
   MemStream out(U32(b.data.size()), b.data.data());
   // The length is a 32-bit little endian number and the text is cut to it: 4 and abcdef give 04
   // 00 00 00 and abcd.
   EXPECT_TRUE(out.writeLongString(4, "abcdef"));
   EXPECT_EQ(b.written(out), std::string("\x04\0\0\0" "abcd", 8));

   MemStream in(8, b.data.data());
   char text[5];
   EXPECT_TRUE(in.readLongString(4, text));
   EXPECT_STREQ(text, "abcd");

   // Too long for the caller's buffer: IOError, buffer untouched, nothing more read.
   MemStream again(8, b.data.data());
   char small[4] = {'q', 'q', 'q', 0};
   // The stored length 4 exceeds the limit 3. Only the length itself has been consumed, hence
   // position 4.
   EXPECT_FALSE(again.readLongString(3, small));
   EXPECT_EQ(again.getStatus(), Stream::IOError);
   EXPECT_STREQ(small, "qqq");
   EXPECT_EQ(again.getPosition(), 4u);
}

TEST(Stream, ReadLine)
{
   // A buffer of 4 holds 3 characters and the terminator, so abcdef comes as abc and def. The line
   // end after def goes with it, and z follows without an empty line between. A lone carriage
   // return is dropped and does not end a line. A buffer of 1 has room for the terminator only.
   struct Case
   {
      const char* name;
      std::string bytes;
      U32 bufferSize;
      std::vector<std::string> lines;
   } cases[] = {
      {"crlf", "ab\r\ncd", 256, {"ab", "cd", ""}},
      {"lf and lone cr", "a\rb\nc\n", 256, {"ab", "c", ""}},
      {"long line keeps its next byte", "abcdef\nz", 4, {"abc", "def", "z"}},
      {"exact fit takes the line end", "abc\ndef\n", 4, {"abc", "def", ""}},
      {"exact fit with crlf", "abc\r\ndef", 4, {"abc", "def", ""}},
      {"exact fit at the end", "abc", 4, {"abc", ""}},
      {"one-byte buffer", "ab", 1, {"", ""}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Bytes b(c.bytes);
      MemStream s(U32(b.data.size()), b.data.data());
      EXPECT_EQ(readLines(s, c.bufferSize, int(c.lines.size())), c.lines);
   }

   // Without seeking a full buffer stops before the next byte, losing nothing.
   ForwardOnly fwd("abcdef\n");
   EXPECT_EQ(readLines(fwd, 4, 2), (std::vector<std::string>{"abc", "def"}));

   Bytes b;
   MemStream out(U32(b.data.size()), b.data.data());
   EXPECT_TRUE(out.writeLine(reinterpret_cast<const U8*>("hi")));
   EXPECT_EQ(b.written(out), "hi\r\n");
}

TEST(MemStream, BoundsAndStatus)
{
   U8 mem[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   U8 buf[16];
   MemStream s(8, mem);
   EXPECT_EQ(s.getStatus(), Stream::Ok);
   EXPECT_EQ(s.getStreamSize(), 8u);
   EXPECT_TRUE(s.read(8, buf));   // ending exactly at the end is fine for a read
   EXPECT_EQ(s.getStatus(), Stream::Ok);
   EXPECT_FALSE(s.read(1, buf));
   EXPECT_EQ(s.getStatus(), Stream::EOS);

   EXPECT_TRUE(s.setPosition(6));
   EXPECT_FALSE(s.read(4, buf));   // copies the two that are there
   EXPECT_EQ(buf[0], 7);
   EXPECT_EQ(buf[1], 8);
   EXPECT_EQ(s.getPosition(), 8u);

   EXPECT_TRUE(s.setPosition(0));
   EXPECT_TRUE(s.write(8, "abcdefgh"));   // a write ending at the end says EOS
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   // Standing at the end is allowed but says EOS; 9 is refused and leaves the position at 8.
   EXPECT_TRUE(s.setPosition(8));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_FALSE(s.setPosition(9));
   EXPECT_EQ(s.getStatus(), Stream::UnknownError);
   EXPECT_EQ(s.getPosition(), 8u);
   EXPECT_TRUE(s.setPosition(5));
   // From position 5 only 3 of the 8 bytes remain, so 123 is stored behind abcde and the call
   // still reports failure.
   EXPECT_FALSE(s.write(5, "12345"));   // three fit
   EXPECT_EQ(std::string(reinterpret_cast<char*>(mem), 8), "abcde123");
   // Reading nothing succeeds even at the end.
   EXPECT_TRUE(s.read(0, buf));
}

TEST(MemStream, Capabilities)
{
   U8 mem[4] = {};
   U8 buf[4];
   // The last two arguments allow reading and writing, in that order; a call that is not allowed
   // fails with IllegalCall.
   MemStream readOnly(4, mem, true, false);
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(readOnly.hasCapability(Stream::StreamWrite));
   EXPECT_FALSE(readOnly.write(1, "x"));
   EXPECT_EQ(readOnly.getStatus(), Stream::IllegalCall);

   MemStream writeOnly(4, mem, false, true);
   EXPECT_FALSE(writeOnly.read(1, buf));
   EXPECT_EQ(writeOnly.getStatus(), Stream::IllegalCall);
   EXPECT_TRUE(writeOnly.write(1, "x"));
   EXPECT_EQ(mem[0], 'x');
}

TEST(Stream, CountsAreCheckedAgainstTheBytesLeft)
{
   U8 bytes[100] = {};
   MemStream stream(sizeof(bytes), bytes);
   // count items of at least leastBytes each must fit in what is left: 12 * 8 = 96 fits in 100 but
   // 13 * 8 = 104 does not, and from position 5 only 95 are left. Zero items fit even at the end.
   // In the last row a product taken in 32 bits would wrap round to 1 and pass, so the check must
   // not wrap.
   struct
   {
      U32 position;
      U64 count;
      U32 leastBytes;
      bool holds;
   } cases[] = {
      {0, 12, 8, true},          {0, 13, 8, false}, {4, 12, 8, true},  {5, 12, 8, false},
      {100, 0, 8, true},         {100, 1, 1, false}, {0, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
   };
   for (const auto& c : cases) {
      ASSERT_TRUE(stream.setPosition(c.position));
      EXPECT_EQ(stream.getBytesLeft(), 100 - c.position);
      EXPECT_EQ(stream.canHold(c.count, c.leastBytes), c.holds) << c.position << " " << c.count;
   }
}
