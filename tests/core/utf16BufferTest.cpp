/*
 * Puts UTF16Buffer through construction, editing and copying, then compares the outcome as UTF-8.
 * Most checks go through the text helper, so each of those also proves that a zero unit ends the
 * buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/utf16Buffer.h"

namespace
{
// The buffer's text as UTF-8, checking the terminator sits at the length.
std::string text(const UTF16Buffer& buffer)
{
   EXPECT_EQ(buffer.getPtr()[buffer.getLength()], 0);
   // Room for 255 bytes and the terminator; the longest text used here is 24 bytes.
   char out[256];
   buffer.toUTF8(out, sizeof(out));
   return out;
}
}

TEST(UTF16Buffer, ConstructionAndAssignment)
{
   UTF16Buffer empty;
   EXPECT_EQ(empty.getLength(), 0u);
   EXPECT_EQ(text(empty), "");

   UTF16Buffer fromUTF8 = UTF16Buffer::constructFromUTF8("h\xC3\xA9llo");
   // The accented letter takes two bytes in UTF-8 but one UTF-16 unit, so six bytes give a length
   // of 5.
   EXPECT_EQ(fromUTF8.getLength(), 5u);
   EXPECT_EQ(fromUTF8.getChar(1), 0xE9);
   EXPECT_EQ(fromUTF8.getChar(5), 0);
   EXPECT_EQ(fromUTF8.getChar(500), 0);
   EXPECT_EQ(text(fromUTF8), "h\xC3\xA9llo");

   const UTF16 units[] = {u'a', u'b', 0};
   UTF16Buffer fromUnits(units);
   EXPECT_EQ(text(fromUnits), "ab");
   UTF16Buffer copy(fromUnits);
   EXPECT_EQ(text(copy), "ab");

   copy.assign(fromUTF8);
   EXPECT_EQ(text(copy), "h\xC3\xA9llo");
   copy.assignUTF8(nullptr);
   EXPECT_EQ(copy.getLength(), 0u);
   copy.assignUTF8("xyz");
   copy.assignUTF8("");
   EXPECT_EQ(text(copy), "");
   EXPECT_EQ(UTF16Buffer(static_cast<const UTF16*>(nullptr)).getLength(), 0u);
}

TEST(UTF16Buffer, InsertAppendAndCut)
{
   UTF16Buffer buffer = UTF16Buffer::constructFromUTF8("abc");
   buffer.insert(1, UTF16Buffer::constructFromUTF8("xy"));
   EXPECT_EQ(text(buffer), "axybc");
   UTF16Buffer cut = buffer.cut(1, 2);
   EXPECT_EQ(text(cut), "xy");
   EXPECT_EQ(text(buffer), "abc");

   buffer.insert(0, UTF16Buffer::constructFromUTF8(">"));
   // Position 99 lies past the four units held by now, so the text goes to the end.
   buffer.insert(99, UTF16Buffer::constructFromUTF8("<"));
   buffer.append(UTF16Buffer::constructFromUTF8("!"));
   buffer.append(UTF16Buffer());
   EXPECT_EQ(text(buffer), ">abc<!");
   // Source and target are the same object: the six units must be read correctly while the buffer
   // grows to twelve.
   buffer.append(buffer);
   EXPECT_EQ(text(buffer), ">abc<!>abc<!");
   buffer.insert(6, buffer);
   EXPECT_EQ(text(buffer), ">abc<!>abc<!>abc<!>abc<!");

   EXPECT_EQ(text(buffer.cut(0, 0)), "");
   // Of 24 units, those from 18 on are taken, so a count of 100 yields six.
   EXPECT_EQ(text(buffer.cut(18, 100)), ">abc<!");
   EXPECT_EQ(text(buffer.cut(100, 1)), "");
   EXPECT_EQ(text(buffer), ">abc<!>abc<!>abc<!");
}

TEST(UTF16Buffer, SubstringAndCopyStayInsideTheText)
{
   UTF16Buffer buffer = UTF16Buffer::constructFromUTF8("hello");
   EXPECT_EQ(text(buffer.substring(1, 3)), "ell");
   EXPECT_EQ(text(buffer.substring(3, 50)), "lo");
   EXPECT_EQ(text(buffer.substring(5, 1)), "");
   EXPECT_EQ(text(buffer.substring(0, 0)), "");
   EXPECT_EQ(text(buffer), "hello");

   UTF16 out[8];
   for (UTF16& u : out)
      u = 0x7777;
   // The count includes the terminator: 3 gives two letters and a zero, and the filler in out[3]
   // shows that nothing more was written.
   buffer.copyTo(out, 3);
   EXPECT_EQ(out[0], u'h');
   EXPECT_EQ(out[1], u'e');
   EXPECT_EQ(out[2], 0);
   EXPECT_EQ(out[3], 0x7777);
   // More than the units with the terminator: only those are copied.
   buffer.copyTo(out, 8);
   EXPECT_EQ(out[4], u'o');
   EXPECT_EQ(out[5], 0);
   EXPECT_EQ(out[6], 0x7777);
}
