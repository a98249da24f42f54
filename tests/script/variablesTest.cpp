/*
 * Tests script variables from the single dictionary entry up to the console calls that work by
 * name. Entries hold text, integer or float and convert on reading, or are bound to a C++ variable
 * and write through to it. Tests of growth, export and deletion use a dictionary of their own; the
 * others go through the shared interpreter state, where frames must be pushed and popped in pairs.
 * The last test runs each oversized request in a child process, since it ends the program.
 */
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>

#include "support/consoleFixture.h"

TEST_F(ConsoleTest, GlobalDictionaryGrowsAndKeepsEveryVariable)
{
   Dictionary dict(&gInterpreterState);
   EXPECT_EQ(dict.getBucketCount(), 15);
   // 31 entries are one more than twice the 15 buckets, and by then the table has grown to 59.
   // Reading them back in upper case shows that every entry is still found after the move,
   // whatever its case.
   for (int i = 0; i < 31; i++)
      dict.setVariable(name(("$grow" + std::to_string(i)).c_str()), std::to_string(i).c_str());
   EXPECT_EQ(dict.getBucketCount(), 59);
   for (int i = 0; i < 31; i++)
      EXPECT_EQ(dict.getVariable(name(("$GROW" + std::to_string(i)).c_str())), std::to_string(i));
   dict.reset();
   EXPECT_EQ(dict.getBucketCount(), 15);
   EXPECT_EQ(dict.getCount(), 0);
}

TEST_F(ConsoleTest, EntryValuesFollowTheirLastStore)
{
   Dictionary dict(&gInterpreterState);
   Dictionary::Entry* e = dict.add(name("$values"));
   e->setStringValue("12abc");
   EXPECT_EQ(e->getIntValue(), 12);
   EXPECT_FLOAT_EQ(e->getFloatValue(), 12.0f);
   // No S32 or float can hold 300 sevens, so both numeric reads give 0, while the text itself is
   // kept in full.
   e->setStringValue(std::string(300, '7').c_str());
   EXPECT_EQ(e->getIntValue(), 0);
   EXPECT_EQ(e->getFloatValue(), 0.0f);
   EXPECT_EQ(std::string(e->getStringValue()), std::string(300, '7'));
   e->setIntValue(-5);
   EXPECT_STREQ(e->getStringValue(), "-5");
   EXPECT_EQ(e->type, Dictionary::Entry::TypeInternalInt);
   // Read as an integer, 2.5 loses its fraction and gives 2.
   e->setFloatValue(2.5f);
   EXPECT_STREQ(e->getStringValue(), "2.5");
   EXPECT_EQ(e->getIntValue(), 2);
   // Growing a variable whose text is its own value.
   e->setStringValue("short");
   e->setStringValue(e->getStringValue());
   EXPECT_STREQ(e->getStringValue(), "short");
   // Null is stored as an empty text.
   e->setStringValue(nullptr);
   EXPECT_STREQ(e->getStringValue(), "");
}

TEST_F(ConsoleTest, BoundVariablesWriteThroughTheirType)
{
   // The console keeps these addresses and writes through them. The flag is still bound when the
   // test ends, so neither may live on its stack.
   static bool flag = false;
   static S32 number = 0;
   // Bound without the dollar, yet looked up below with it: both spellings name the same global.
   Con::addVariable("boundFlag", TypeBool, &flag);
   Con::addVariable("$boundNumber", TypeS32, &number);
   Dictionary::Entry* e = gInterpreterState.globalVars.lookup(name("$boundFlag"));
   ASSERT_NE(e, nullptr);
   // The store passes through the bool, so 7 is read back as "1".
   e->setIntValue(7);
   EXPECT_TRUE(flag);
   EXPECT_STREQ(Con::getVariable("boundFlag"), "1");
   e->setIntValue(0);
   EXPECT_FALSE(flag);
   Con::setVariable("boundNumber", "42");
   EXPECT_EQ(number, 42);
   // Changed behind the console's back; the next read must fetch it from the C++ variable and not
   // return the stored 42.
   number = -3;
   EXPECT_EQ(Con::getIntVariable("$BoundNumber"), -3);
   EXPECT_TRUE(Con::removeVariable("boundNumber"));
   // The first removal found the variable; a second one, like a name never seen, reports false.
   EXPECT_FALSE(Con::removeVariable("boundNumber"));
   EXPECT_FALSE(Con::removeVariable("neverSeenAnywhere12345"));
}

TEST_F(ConsoleTest, VariablesByNameIgnoreCaseAndTheDollar)
{
   Con::setVariable("Game::Title", "Hello");
   EXPECT_STREQ(Con::getVariable("$game::title"), "Hello");
   Con::setIntVariable("$count", 12);
   Con::setFloatVariable("ratio", 0.25f);
   Con::setBoolVariable("yes", true);
   // The 9 is a default for a missing variable and must not replace the stored 12.
   EXPECT_EQ(Con::getIntVariable("COUNT", 9), 12);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("$ratio"), 0.25f);
   EXPECT_TRUE(Con::getBoolVariable("yes"));
   EXPECT_EQ(Con::getIntVariable("missingNumber", 9), 9);
   EXPECT_STREQ(Con::getVariable("Con::prompt"), "% ");

   // Names beyond the scratch buffer are cut, never overrun.
   std::string longName(6000, 'q');
   // Store and lookup cut the name at the same length, so the long name still finds its value.
   Con::setVariable(longName.c_str(), "long");
   EXPECT_STREQ(Con::getVariable(longName.c_str()), "long");
}

TEST_F(ConsoleTest, UndefinedVariablesWarnOnlyWhenAsked)
{
   EXPECT_STREQ(Con::getVariable("$undefinedOne"), "");
   EXPECT_TRUE(printed().empty());
   Con::setBoolVariable("Con::warnUndefinedVariables", true);
   EXPECT_STREQ(Con::getVariable("undefinedTwo"), "");
   Con::setBoolVariable("Con::warnUndefinedVariables", false);
   // Three reads or stores ran around the switch, but only the lookup made while it was on may
   // warn. The message shows the name with its dollar, though it was asked for without one.
   ASSERT_EQ(printed().size(), 1u);
   EXPECT_EQ(printed()[0].text, " *** Accessed undefined variable '$undefinedTwo'");
   EXPECT_EQ(printed()[0].level, 1u);
}

TEST_F(ConsoleTest, LocalFramesAndSharedFrames)
{
   // No frame is open yet, so the store has nowhere to go and the read gives an empty text.
   Con::setLocalVariable("x", "none");
   EXPECT_STREQ(Con::getLocalVariable("x"), "");

   gInterpreterState.pushFrame(name("outer"), nullptr);
   Con::setLocalVariable("x", "1");
   // A new frame sees none of its caller's locals.
   gInterpreterState.pushFrame(name("inner"), nullptr);
   EXPECT_STREQ(Con::getLocalVariable("%x"), "");
   gInterpreterState.popFrame();
   // Opens frame 0, the outer one, a second time instead of making a new frame. It sees x, and the
   // y stored in it is still there after the pop.
   gInterpreterState.pushFrameRef(0);
   EXPECT_STREQ(Con::getLocalVariable("x"), "1");
   Con::setLocalVariable("y", "2");
   gInterpreterState.popFrame();
   EXPECT_STREQ(Con::getLocalVariable("y"), "2");

   gInterpreterState.selectVariableCreate(name("%z"));
   gInterpreterState.setIntVariable(5);
   // Drops the selected variable too, since %z belonged to the frame that ends here.
   gInterpreterState.popFrame();
   EXPECT_EQ(gInterpreterState.currentVariable, nullptr);

   // A reused frame starts empty.
   gInterpreterState.pushFrame(name("again"), nullptr);
   EXPECT_STREQ(Con::getLocalVariable("x"), "");
   gInterpreterState.popFrame();

   gInterpreterState.selectVariableCreate(name("%top"));
   EXPECT_TRUE(wasPrinted("Accessing local variable in global scope... failed: %top"));
}

TEST_F(ConsoleTest, ExportToTheConsoleIsSortedWithTheThreeForms)
{
   Dictionary dict(&gInterpreterState);
   // Added as b, A, c to show that the export sorts. The three values show the three forms: quoted
   // text with escapes, a bare integer and a bare float. The pattern ignores case, so it takes
   // $Exp::A as well and leaves out only $other.
   dict.add(name("$exp::b"))->setIntValue(3);
   dict.add(name("$Exp::A"))->setStringValue("say \"hi\"\tthere");
   dict.add(name("$exp::c"))->setFloatValue(1.5f);
   dict.add(name("$other"))->setStringValue("x");
   // With no file name the lines go to the console.
   dict.exportVariables("$exp::*", nullptr, false);
   ASSERT_EQ(printed().size(), 3u);
   EXPECT_EQ(printed()[0].text, "$Exp::A = \"say \\\"hi\\\"\\tthere\";");
   EXPECT_EQ(printed()[1].text, "$exp::b = 3;");
   EXPECT_EQ(printed()[2].text, "$exp::c = 1.5;");

   dict.deleteVariables("$EXP::*");
   EXPECT_EQ(dict.getCount(), 1);
   EXPECT_NE(dict.lookup(name("$other")), nullptr);
}

TEST_F(ConsoleTest, ExportToAFileWritesWholeLinesAndAppends)
{
   char path[] = "/tmp/quessa-export-XXXXXX";
   // Creates the file and fills in the X's of path. Only the name is needed, so the descriptor is
   // closed before the export opens the file itself.
   int fd = mkstemp(path);
   ASSERT_GE(fd, 0);
   close(fd);

   Dictionary dict(&gInterpreterState);
   // A long value, to show that a line is written whole whatever its length.
   std::string longText(3000, 'v');
   dict.add(name("$file::long"))->setStringValue(longText.c_str());
   dict.exportVariables("$file::*", path, false);
   dict.add(name("$file::long"))->setIntValue(1);
   // Appends, so the file ends with both lines: the long text from before and the 1 that has since
   // replaced it.
   dict.exportVariables("$file::*", path, true);

   // Binary mode keeps the \r\n line ends as they were written.
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   EXPECT_EQ(text.str(), "$file::long = \"" + longText + "\";\r\n$file::long = 1;\r\n");
   unlink(path);

   dict.exportVariables("$file::*", "/nonexistent-dir/x.cs", false);
   EXPECT_TRUE(wasPrinted("Unable to open file '/nonexistent-dir/x.cs' for writing."));
}

// The last request is 5 * 2^30 = 5368709120 bytes; cut to 32 bits it would look like 1073741824
// and pass as an ordinary size.
TEST_F(ConsoleTest, ATextPastTwoGigabytesEndsTheGameRatherThanWrapping)
{
   // Texts and their places are counted in 32 bits: a script that doubles a
   // text 31 times would wrap the count and write outside the buffer.
   Dictionary dict(&gInterpreterState);
   Dictionary::Entry* e = dict.add(name("$long"));
   e->setStringValue("ab");
   // (The fatal line is printed on standard output: the dying child sends it,
   // unbuffered, where a death test reads.)
   const auto toStderr = [] {
      dup2(2, 1);
      setvbuf(stdout, nullptr, _IONBF, 0);
   };
   // Matched against what the child writes on standard error, so a crash without this message
   // fails the test as well.
   const char* line = "A script text grew past 2147483647 bytes";
   // "cd" is far shorter than the length claimed for it, so the size must be refused before a byte
   // is copied.
   EXPECT_DEATH({ toStderr(); e->appendText("cd", 0x7FFFFFF0u); }, line);
   EXPECT_DEATH({ toStderr(); gTextValueStack.validateBufferSize(0x7FFFFFF8u); }, line);
   EXPECT_DEATH({ toStderr(); gTextValueStack.validateLargeBufferSize(0xFFFFFFF0u); }, line);
   // A native's result measured in 64 bits (strreplace can make 5 GB of a
   // 1 GB text) is taken whole, not cut to 32 bits and then overrun.
   EXPECT_DEATH({ toStderr(); Con::getReturnBuffer(dsize_t(5) << 30); }, line);
}
