/*
 * Drives the stack on which script code builds texts, arguments and results. A value is set at the
 * current start, advance moves past it, and rewind joins it to the one before; push does the same
 * move for arguments and comparisons. The frame tests close a frame into an argv array and then
 * ask for room for results, checking that neither this nor growth of the buffer spoils pointers
 * already handed out. The last tests hold number conversion to what the Str functions give for the
 * same input.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/codeDump.h"
#include "script/stringStack.h"

namespace
{
// Returns a copy, so the result does not change when the stack is written again.
std::string current(TextValueStack& s)
{
   return s.getStringValue();
}
}

TEST(StringStack, ConcatenationCompareAndCut)
{
   setUpCompiler();
   TextValueStack s;
   // "ab" SPC "cd" built in place.
   s.setStringValue("ab");
   // The blank goes between the two values: 2 + 1 + 2 characters, which is the length of 5 after
   // the rewind.
   s.advanceWith(' ');
   s.setStringValue("cd");
   s.rewind();
   EXPECT_EQ(current(s), "ab cd");
   EXPECT_EQ(s.len, 5u);

   // Array name: name, index, rewind.
   s.advance();
   s.setStringValue("x");
   s.rewind();
   EXPECT_EQ(current(s), "ab cdx");

   // Equality without case; the current value becomes empty.
   s.push();
   s.setStringValue("AB CDX");
   EXPECT_TRUE(s.compare());
   EXPECT_EQ(current(s), "");
   s.setStringValue("q");
   s.push();
   s.setStringValue("r");
   EXPECT_FALSE(s.compare());

   // rewindCut keeps only the earlier value.
   s.setStringValue("keep");
   s.advance();
   s.setStringValue("drop");
   // Where rewind would leave "keepdrop", this drops the later text.
   s.rewindCut();
   EXPECT_EQ(current(s), "keep");
   EXPECT_EQ(s.valueCount, 0u);
}

TEST(StringStack, FramesCollectArgumentsAndDropExtras)
{
   setUpCompiler();
   TextValueStack s;
   s.setStringValue("caller");
   U32 callerStart = s.start;
   s.pushFrame();
   // Five more than are kept: argc is the name plus 20 arguments, so argv[20] is "19" and the
   // values 20 to 24 are lost.
   for (int i = 0; i < 25; i++) {
      s.setIntValue(i);
      s.push();
   }
   const char* argv[TextValueStack::MaxArgs + 1];
   U32 argc = 0;
   InternedString name = StringTable->insert("f");
   s.closeFrame(name, argc, argv);
   EXPECT_EQ(argc, 21u);
   EXPECT_STREQ(argv[0], "f");
   EXPECT_STREQ(argv[1], "0");
   EXPECT_STREQ(argv[20], "19");
   EXPECT_EQ(s.start, callerStart);
   EXPECT_EQ(s.valueCount, 0u);
   EXPECT_EQ(s.frameCount, 0u);
   // Result room of the callee is at the caller's position and does not touch the arguments.
   char* room = s.returnRoom(100);
   EXPECT_EQ(room, s.buffer + callerStart);
   // The arguments lie above the caller's position; were they at it, this fill would overwrite
   // argv[1].
   std::memset(room, 'z', 100);
   EXPECT_STREQ(argv[1], "0");
}

TEST(StringStack, GrowthKeepsHandedOutTextsReadable)
{
   setUpCompiler();
   TextValueStack s;
   s.pushFrame();
   s.setStringValue("argument");
   s.push();
   const char* argv[TextValueStack::MaxArgs + 1];
   U32 argc;
   // The call hands the native its arguments and keeps them below its rooms.
   s.nativeFloor = s.closeFrame(StringTable->insert("g"), argc, argv);
   char* room = s.returnRoom(16);
   std::strcpy(room, "result");
   char* args = s.argRoom(32);
   std::strcpy(args, "12");

   // A nested run builds a value far larger than the buffer.
   std::string big(100000, 'x');
   U32 saved = s.start;
   // Ten bytes before the end, so that storing the big text must grow the buffer while argv, room
   // and args still point into memory handed out earlier.
   s.start = s.bufferSize - 10;
   s.setStringValue(big.c_str());
   EXPECT_EQ(current(s), big);
   s.start = saved;

   EXPECT_STREQ(argv[1], "argument");
   EXPECT_STREQ(room, "result");
   EXPECT_STREQ(args, "12");
   // Comes after the last read of the old pointers, which need not stay readable beyond this call.
   s.releaseRetired();
}

TEST(StringStack, LargeResultsUseTheLargeBuffer)
{
   TextValueStack s;
   char* small = s.returnRoom(512);
   EXPECT_EQ(small, s.buffer + s.start);
   char* large = s.returnRoom(5000);
   EXPECT_EQ(large, s.largeBuffer);
   EXPECT_GE(s.largeBufferSize, 5000u);
}

TEST(StringStack, NumbersPrintAsTheFormatterPrintsThem)
{
   TextValueStack S;
   // Values on both sides of a change in digit count, and both ends of the range. The lowest is
   // written as a subtraction because 2147483648 does not fit an int literal.
   const S32 ints[] = {0, 1, -1, 9, 10, 99, 100, -100, 12345, 999999, 1000000, -999999999, 1000000000,
                       2147483647, -2147483647 - 1};
   char expected[32];
   for (S32 v : ints) {
      S.setIntValue(v);
      Str::formatInt(expected, v);
      EXPECT_STREQ(S.getStringValue(), expected) << v;
      EXPECT_EQ(S.len, Str::length(expected)) << v;
   }
   const F64 floats[] = {0.0, -0.0, 1.0, -7.0, 0.5, 999999.0, -999999.0, 1000000.0, 1e-7, 123456.5, 1e300};
   for (F64 v : floats) {
      S.setFloatValue(v);
      Str::formatDouble(expected, v);
      EXPECT_STREQ(S.getStringValue(), expected) << v;
      EXPECT_EQ(S.len, Str::length(expected)) << v;
   }
}

TEST(StringStack, TextsReadAsNumbersAsTheConverterReadsThem)
{
   TextValueStack S;
   const char* texts[] = {"0", "12", "-5", "-0", "007", "999999999", "1234567890", "-2147483648", "12abc",
                          " 1", "+1", "", "-", "1.5", "1e3", "0x10", "99999999999999999999"};
   for (const char* text : texts) {
      S.setStringValue(text);
      EXPECT_EQ(S.getIntValue(), Str::leadingInt(text)) << text;
      F64 want = Str::toDouble(text);
      F64 got = S.getFloatValue();
      EXPECT_EQ(got, want) << text;
      // -0.0 equals 0.0, so the comparison above cannot tell whether "-0" kept its sign.
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << text;
   }
}
