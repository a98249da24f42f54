#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/unicode.h"

namespace
{
struct Decode8Case
{
   const char* bytes;
   UTF32 value;
   U32 length;
};
}

TEST(Unicode, DecodesUTF8CharactersAndRejectsMalformedOnes)
{
   const Decode8Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xA9", 0xFFFD, 1},                   // continuation byte cannot start
      {"\xFE", 0xFFFD, 1},                   // never a first byte
      {"\xE2\x82", 0xFFFD, 1},               // cut off by the terminator
      {"\xE2" "A", 0xFFFD, 1},               // interrupted by a plain byte
      {"\xF0\x9F\x98\x80", 0xFFFD, 4},       // beyond the BMP
      {"\xF4\x90\x80\x80", 0xFFFD, 4},       // beyond U+10FFFF
      {"\xFB\xBF\xBF\xBF\xBF", 0xFFFD, 5},   // five-byte form
      {"\xC0\xAF", 0xFFFD, 2},               // over-long '/'
      {"\xC1\xBF", 0xFFFD, 2},               // over-long U+007F
      {"\xE0\x80\xAF", 0xFFFD, 3},           // over-long '/'
      {"\xE0\x9F\xBF", 0xFFFD, 3},           // over-long U+07FF
      {"\xF0\x8F\xBF\xBF", 0xFFFD, 4},       // over-long U+FFFF
      {"\xED\xA0\x80", 0xFFFD, 3},           // U+D800 encoded
      {"\xED\xBF\xBF", 0xFFFD, 3},           // U+DFFF encoded
      {"\xED\x9F\xBF", 0xD7FF, 3},
   };
   for (const Decode8Case& c : cases)
   {
      U32 length = 99;
      EXPECT_EQ(oneUTF8toUTF32(c.bytes, &length), c.value) << c.bytes;
      EXPECT_EQ(length, c.length) << c.bytes;
   }
}

TEST(Unicode, TruncatedSequenceAtBufferEndStopsAtTerminator)
{
   // The terminator is the last byte of the allocation; a decoder that read a
   // fixed sequence length would run past it (caught under the sanitizer).
   for (const char* cut : {"\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xFC\x80\x80\x80\x80"})
   {
      size_t n = std::strlen(cut) + 1;
      char* heap = new char[n];
      std::memcpy(heap, cut, n);
      U32 length = 0;
      EXPECT_EQ(oneUTF8toUTF32(heap, &length), 0xFFFDu);
      EXPECT_EQ(length, 1u);
      delete[] heap;
   }
}

TEST(Unicode, DecodesUTF16UnitsAndPairs)
{
   struct Case
   {
      UTF16 units[3];
      UTF32 value;
      U32 length;
   } cases[] = {
      {{0x41, 0}, 0x41, 1},
      {{0xFFFF, 0}, 0xFFFF, 1},
      {{0xD83D, 0xDE00, 0}, 0xFFFD, 2},   // a pair beyond the BMP
      {{0xD83D, 0x41, 0}, 0xFFFD, 1},     // high surrogate without its low half
      {{0xD83D, 0}, 0xFFFD, 1},           // high surrogate at the end
      {{0xDE00, 0x41, 0}, 0xFFFD, 1},     // lone low surrogate
      {{0xD800, 0}, 0xFFFD, 1},
      {{0xDFFF, 0}, 0xFFFD, 1},
   };
   for (const Case& c : cases)
   {
      U32 length = 99;
      EXPECT_EQ(oneUTF16toUTF32(c.units, &length), c.value) << std::hex << U32(c.units[0]);
      EXPECT_EQ(length, c.length) << std::hex << U32(c.units[0]);
   }
}

TEST(Unicode, EncodesUTF8AndReplacesWhatTheBMPCannotHold)
{
   struct Case
   {
      UTF32 value;
      const char* bytes;
   } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x10000, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
   };
   for (const Case& c : cases)
   {
      char buffer[4] = {};
      U32 n = oneUTF32toUTF8(c.value, buffer);
      EXPECT_EQ(std::string(buffer, n), c.bytes) << std::hex << U32(c.value);
   }
   EXPECT_EQ(checkUTF32(0xD7FF), 0xD7FFu);
   EXPECT_EQ(checkUTF32(0xD800), 0xFFFDu);
   EXPECT_EQ(checkUTF32(0x10FFFF), 0xFFFDu);
   EXPECT_EQ(checkUTF32(0xFFFF), 0xFFFFu);
}

TEST(Unicode, ConvertersStopAtTheDestinationLimit)
{
   UTF16 units[4];
   EXPECT_EQ(convertUTF8toUTF16("abcdefghij", units, 4), 3u);
   EXPECT_EQ(units[0], u'a');
   EXPECT_EQ(units[2], u'c');
   EXPECT_EQ(units[3], 0);

   // Three 3-byte characters into 8 bytes: the third would leave no room for
   // the terminator, so it is left out whole.
   const UTF16 euros[] = {0x20AC, 0x20AC, 0x20AC, 0};
   char bytes[8];
   std::memset(bytes, 'x', sizeof(bytes));
   EXPECT_EQ(convertUTF16toUTF8(euros, bytes, 8), 6u);
   EXPECT_STREQ(bytes, "\xE2\x82\xAC\xE2\x82\xAC");
   EXPECT_EQ(bytes[7], 'x');

   const UTF32 wide[] = {0x20AC, 0x20AC, 0x20AC, 0};
   EXPECT_EQ(convertUTF32toUTF8(wide, bytes, 8), 6u);
   EXPECT_STREQ(bytes, "\xE2\x82\xAC\xE2\x82\xAC");

   UTF32 values[3];
   EXPECT_EQ(convertUTF16toUTF32(euros, values, 3), 2u);
   EXPECT_EQ(values[2], 0u);
   EXPECT_EQ(convertUTF8toUTF32("abc", values, 3), 2u);
   EXPECT_EQ(convertUTF32toUTF16(wide, units, 2), 1u);
   EXPECT_EQ(units[1], 0);

   // A zero-length destination is left untouched; a one-unit one only
   // receives the terminator.
   units[0] = 0x7777;
   EXPECT_EQ(convertUTF8toUTF16("abc", units, 0), 0u);
   EXPECT_EQ(units[0], 0x7777);
   EXPECT_EQ(convertUTF8toUTF16("abc", units, 1), 0u);
   EXPECT_EQ(units[0], 0);
   EXPECT_EQ(convertUTF16toUTF8(euros, bytes, 3), 0u);
   EXPECT_EQ(bytes[0], 0);
}

TEST(Unicode, RoundTripsMixedTextAndReplacesBadInput)
{
   const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xC0\xAF";
   UTF16 units[16];
   ASSERT_EQ(convertUTF8toUTF16(text, units, 16), 6u);
   const UTF16 expected[] = {u'a', 0xE9, 0x20AC, 0xFFFD, u'z', 0xFFFD, 0};
   for (int i = 0; i < 7; i++)
      EXPECT_EQ(units[i], expected[i]) << i;
   EXPECT_EQ(Str::lengthUTF16(units), 6u);

   UTF32 values[16];
   ASSERT_EQ(convertUTF16toUTF32(units, values, 16), 6u);
   EXPECT_EQ(Str::lengthUTF32(values), 6u);
   char back[32];
   ASSERT_EQ(convertUTF32toUTF16(values, units, 16), 6u);
   ASSERT_EQ(convertUTF16toUTF8(units, back, 32), 13u);
   EXPECT_STREQ(back, "a\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBDz\xEF\xBF\xBD");

   EXPECT_EQ(convertUTF8toUTF16(nullptr, units, 16), 0u);
   EXPECT_EQ(units[0], 0);
}

TEST(Unicode, CharSetNames)
{
   EXPECT_STREQ(getCharSetName(0), "ansi");
   EXPECT_STREQ(getCharSetName(6), "chinesebig5");
   EXPECT_STREQ(getCharSetName(15), "easteurope");
   EXPECT_STREQ(getCharSetName(18), "baltic");
}

#include "core/frameAllocator.h"
#include "core/scratchReservation.h"

namespace
{
// Gives a test its own frame block unless the binary set one up already.
struct FrameBlock
{
   bool owned;
   explicit FrameBlock(U32 size) : owned(FrameAllocator::getSize() == 0)
   {
      if (owned)
         FrameAllocator::init(size);
   }
   ~FrameBlock()
   {
      if (owned)
         FrameAllocator::destroy();
   }
};
}

TEST(Unicode, AllocatingConvertersReturnExactCopiesAndGiveScratchBack)
{
   FrameBlock frame(4096);
   U32 mark = FrameAllocator::getWaterMark();

   UTF16* units = convertUTF8toUTF16("a\xE2\x82\xAC");
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   ASSERT_EQ(Str::lengthUTF16(units), 2u);
   EXPECT_EQ(units[1], 0x20AC);
   UTF8* bytes = convertUTF16toUTF8(units);
   EXPECT_STREQ(bytes, "a\xE2\x82\xAC");
   UTF32* values = convertUTF16toUTF32(units);
   EXPECT_EQ(Str::lengthUTF32(values), 2u);
   UTF16* back16 = convertUTF32toUTF16(values);
   EXPECT_EQ(back16[1], 0x20AC);
   UTF8* back8 = convertUTF32toUTF8(values);
   EXPECT_STREQ(back8, "a\xE2\x82\xAC");
   UTF32* direct = convertUTF8toUTF32("");
   EXPECT_EQ(direct[0], 0u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   delete[] units;
   delete[] back16;
   delete[] values;
   delete[] direct;
   delete[] bytes;
   delete[] back8;

   // Every unit a 3-byte character: the UTF-8 scratch must hold them all, and
   // more than the frame block holds falls back to the heap.
   std::u16string wide(3000, u'\x20AC');
   UTF8* big = convertUTF16toUTF8(wide.c_str());
   EXPECT_EQ(std::strlen(big), 9000u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   delete[] big;
}

TEST(Unicode, ScratchReservationRestoresTheWatermark)
{
   FrameBlock frame(4096);
   U32 mark = FrameAllocator::getWaterMark();
   {
      ScratchReservation<UTF16> outer(10);
      EXPECT_GT(FrameAllocator::getWaterMark(), mark);
      U32 inner;
      {
         ScratchReservation<UTF32> nested(3);
         inner = FrameAllocator::getWaterMark();
         nested.ptr()[2] = 7;
         EXPECT_EQ(reinterpret_cast<uintptr_t>(nested.ptr()) % alignof(UTF32), 0u);
      }
      EXPECT_LT(FrameAllocator::getWaterMark(), inner);
      outer.ptr()[9] = 1;
      // Too big for the block: served from the heap, the watermark stays.
      U32 before = FrameAllocator::getWaterMark();
      ScratchReservation<U8> huge(1 << 20);
      huge.ptr()[(1 << 20) - 1] = 1;
      EXPECT_EQ(FrameAllocator::getWaterMark(), before);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
}
