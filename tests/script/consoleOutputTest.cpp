/*
 * Follows a console print to the places it can reach: the registered consumers, the in-memory log
 * and, depending on the log mode, the file console.log. The tests compare what the fixture's
 * printed() captured with the log entries read under the buffer lock and with the bytes of the
 * file. The in-memory log may already hold lines when a test begins, so several tests note
 * logCount() first and look only at what follows. The file tests work in a temporary current
 * folder, because the log is opened by a relative name.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/consoleFixture.h"

namespace
{
// The texts are copied while the buffer is locked, since the entries pointer is good only until
// the unlock. A `start` at or past the count gives an empty vector.
std::vector<std::string> logLinesSince(U32 start)
{
   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   std::vector<std::string> lines;
   for (U32 i = start; i < count; i++)
      lines.push_back(entries[i].mString);
   Con::unlockLogBuffer();
   return lines;
}

// The count doubles as the index of the next line to be logged, as long as no older lines are
// dropped in between.
U32 logCount()
{
   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   Con::unlockLogBuffer();
   return count;
}

// A consumer is a plain function with no object to keep results in, so they live in this static.
// It outlasts a test, which is why it is cleared before use.
std::vector<U32>& secondConsumerLevels()
{
   static std::vector<U32> levels;
   return levels;
}
void secondConsumer(U32 level, const char*)
{
   secondConsumerLevels().push_back(level);
}
}

TEST_F(ConsoleTest, PrintsReachEveryConsumerWithLevelAndType)
{
   Con::addConsumer(&secondConsumer);
   secondConsumerLevels().clear();
   U32 start = logCount();
   Con::printf("n %d", 1);
   Con::warnf("w");
   Con::errorfType(ConsoleLogEntry::Script, "e");
   // Removed ahead of the last print, so the fixture sees four prints and this consumer three,
   // with the levels 0, 1 and 2.
   Con::removeConsumer(&secondConsumer);
   Con::printf("after");

   ASSERT_EQ(printed().size(), 4u);
   EXPECT_EQ(printed()[0].text, "n 1");
   EXPECT_EQ(printed()[1].level, 1u);
   EXPECT_EQ(printed()[2].level, 2u);
   EXPECT_EQ(secondConsumerLevels(), (std::vector<U32>{0, 1, 2}));

   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   // The three prints lie at start, start + 1 and start + 2; the last of them is the error with
   // the Script type.
   EXPECT_EQ(entries[start + 2].mLevel, ConsoleLogEntry::Error);
   EXPECT_EQ(entries[start + 2].mType, ConsoleLogEntry::Script);
   Con::unlockLogBuffer();
}

TEST_F(ConsoleTest, LogBufferSplitsLinesAndMarksTabs)
{
   U32 start = logCount();
   Con::printf("a\tb\nc\n");
   EXPECT_EQ(printed().back().text, "a\tb\nc\n");
   // The consumer got one unsplit text with its tab, while the log has three lines: the final
   // newline ends "c" and opens another, empty one.
   EXPECT_EQ(logLinesSince(start), (std::vector<std::string>{"a^b", "c", ""}));
}

TEST_F(ConsoleTest, TraceIndentsByFrameDepthAndStaysInsideTheLine)
{
   gInterpreterState.setTrace(true);
   for (int i = 0; i < 3; i++)
      gInterpreterState.pushFrame(name("f"), nullptr);
   Con::printf("x");
   // Three frames give nine blanks, three for each frame.
   EXPECT_EQ(printed().back().text, std::string(9, ' ') + "x");

   // Deeper than the line buffer can indent: the line is cut, never overrun.
   while (gInterpreterState.stack.size() < 2000)
      gInterpreterState.pushFrame(name("f"), nullptr);
   Con::printf("y");
   // 2000 frames at three blanks each ask for 6000, more than the 4095 characters a line can hold.
   EXPECT_EQ(printed().back().text.size(), 4095u);
}

TEST_F(ConsoleTest, LongMessagesAreCutToTheLineBuffer)
{
   std::string text(10000, 'z');
   Con::printf("%s", text.c_str());
   EXPECT_EQ(printed().back().text, std::string(4095, 'z'));
}

TEST_F(ConsoleTest, LockedBufferKeepsItsLinesAndClsWaits)
{
   Con::printf("kept");
   U32 before = logCount();
   ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   Con::printf("while locked");
   const char* argv[] = {"cls"};
   Con::executeFunction(1, argv);
   Con::unlockLogBuffer();
   // Consumers still get a line printed under the lock; only the log goes without it, and the cls
   // called under the lock leaves the count as it was.
   EXPECT_TRUE(wasPrinted("while locked"));
   EXPECT_EQ(logCount(), before);

   // The same call without the lock empties the log, so it was the lock that held the first one
   // back.
   Con::executeFunction(1, argv);
   EXPECT_EQ(logCount(), 0u);
}

TEST_F(ConsoleTest, DisabledLogBufferTakesNoLines)
{
   Con::setBoolVariable("Con::logBufferEnabled", false);
   U32 before = logCount();
   Con::printf("not logged");
   EXPECT_EQ(logCount(), before);
   // A leading "$", other letter case and a text value must all reach the variable set above.
   Con::setVariable("$con::LOGBUFFERENABLED", "true");
   Con::printf("logged");
   EXPECT_EQ(logCount(), before + 1);
}

TEST(ConsoleStrip, StripColorCharsKeepsOnlyPlainText)
{
   // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
   // and "a" is one.
   char text[] = "\x01" "a\x08\t\n\r\x0b\x0c\x0e\x11\x12z\x7f\x80\xff";
   // Works in place, so the text has to be a writable array. 0x01, 0x0b, 0x0c, 0x0e, 0x11, 0x80
   // and 0xff go; the other bytes stay in order.
   Con::stripColorChars(text);
   EXPECT_STREQ(text, "a\x08\t\n\r\x12z\x7f");
}

// --------------------------------------------------------------------------
// The log file, in a folder of the test's own.
// --------------------------------------------------------------------------
class ConsoleLogFileTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      // mkdtemp writes the finished name over the X's, so this cannot be a pointer to a literal.
      char pattern[] = "/tmp/quessa-conlog-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      dir = pattern;
      getcwd(oldDir, sizeof(oldDir));
      ASSERT_EQ(chdir(dir.c_str()), 0);
   }
   void TearDown() override
   {
      // The log is closed before its file is removed, and the file has to go before rmdir, which
      // takes only an empty folder.
      Con::setLogMode(0);
      std::remove((dir + "/console.log").c_str());
      chdir(oldDir);
      rmdir(dir.c_str());
      ConsoleTest::TearDown();
   }
   static std::string readLog()
   {
      // The relative name depends on the chdir in SetUp, and binary mode keeps the CR LF pairs. A
      // missing file reads as an empty string.
      std::ifstream in("console.log", std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }
   static std::vector<std::string> splitCrLf(const std::string& text)
   {
      std::vector<std::string> lines;
      size_t pos = 0, end;
      while ((end = text.find("\r\n", pos)) != std::string::npos) {
         lines.push_back(text.substr(pos, end - pos));
         pos = end + 2;
      }
      // After the last CR LF, pos equals the size of the text; a rest without an ending is left
      // out of the result and fails here.
      EXPECT_EQ(pos, text.size()) << "every line ends in CR LF";
      return lines;
   }
   std::string dir;
   char oldDir[4096];
};

TEST_F(ConsoleLogFileTest, ModeOneAppendsEachLineBehindAHeader)
{
   {
      std::ofstream old("console.log", std::ios::binary);
      old << "earlier run\r\n";
   }
   Con::setLogMode(1);
   Con::printf("first\tline");
   // The file is closed after each line: what is there can be read at once.
   EXPECT_NE(readLog().find("first^line\r\n"), std::string::npos);
   Con::setLogMode(1); // same mode: nothing changes, no second header
   Con::printf("second");

   std::vector<std::string> lines = splitCrLf(readLog());
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[0], "earlier run");
   // rfind from position 0 can match only at the start, which makes it a test for a prefix.
   EXPECT_EQ(lines[1].rfind("//-------------------------- ", 0), 0u);
   EXPECT_EQ(lines[1].substr(lines[1].size() - 6), " -----");
   EXPECT_EQ(lines[2], "first^line");
   EXPECT_EQ(lines[3], "second");

   int month, day, year, h, m, s;
   EXPECT_EQ(std::sscanf(lines[1].c_str(), "//-------------------------- %d/%d/%d -- %d:%d:%d", &month, &day, &year, &h, &m, &s), 6);
   EXPECT_GE(year, 2000);
   EXPECT_TRUE(month >= 1 && month <= 12);

   // Mode 2 starts a new, empty file and keeps it open.
   Con::setLogMode(2);
   EXPECT_EQ(readLog(), "");
   Con::printf("third");
   Con::setLogMode(0);
   EXPECT_EQ(readLog(), "third\r\n");
}

TEST_F(ConsoleLogFileTest, ModeFiveDumpsTheLogBufferFirst)
{
   const char* argv[] = {"cls"};
   // Emptying the log first leaves just the ten early lines for mode 5 to dump.
   Con::executeFunction(1, argv);
   for (int i = 0; i < 10; i++)
      Con::printf("early %d", i);
   Con::setLogMode(5);
   Con::printf("now");
   Con::setLogMode(0);

   std::vector<std::string> lines = splitCrLf(readLog());
   // One line at index 0, which is not compared, then ten from the buffer at 1 to 10 and "now" at
   // 11.
   ASSERT_EQ(lines.size(), 12u);
   EXPECT_EQ(lines[1], "early 0");
   EXPECT_EQ(lines[10], "early 9");
   EXPECT_EQ(lines[11], "now");
}

TEST_F(ConsoleLogFileTest, RepeatedLinesAreCountedInTheFileButReachEveryConsumer)
{
   const U32 start = logCount();
   Con::setLogMode(2);
   for (int i = 0; i < 10; i++)
      Con::printf("same");
   Con::printf("other");
   for (int i = 0; i < 5; i++)
      Con::printf("again");
   // The count of a line still repeating goes into the log being closed.
   Con::setLogMode(0);

   std::vector<std::string> lines = splitCrLf(readLog());
   if (!lines.empty() && lines[0].rfind("//---", 0) == 0)
      lines.erase(lines.begin());
   // Three equal lines are written and the rest counted: 10 - 3 = 7, told when "other" arrives,
   // and 5 - 3 = 2, told when the log closes.
   EXPECT_EQ(lines, (std::vector<std::string>{"same", "same", "same", "(the line above was repeated 7 more times)",
                                              "other", "again", "again", "again",
                                              "(the line above was repeated 2 more times)"}));
   // 10 + 1 + 5 prints. The in-memory log has 16 lines too, so the repeat counts go to the file
   // alone.
   EXPECT_EQ(printed().size(), 16u);
   EXPECT_EQ(logLinesSince(start).size(), 16u);
}

TEST_F(ConsoleTest, TheInMemoryLogKeepsOnlyItsNewestLines)
{
   for (U32 i = 0; i < 50000; i++)
      Con::printf("line %u", i);
   const std::vector<std::string> lines = logLinesSince(0);
   ASSERT_FALSE(lines.empty());
   EXPECT_LT(lines.size(), 50000u);
   EXPECT_EQ(lines.back(), "line 49999");
   // What is kept is whole and in order: the newest lines without a gap.
   const U32 first = U32(std::strtoul(lines.front().c_str() + 5, nullptr, 10));
   // Lines from `first` to 49999 number 50000 - first, so the sum comes out right only when none
   // is missing.
   EXPECT_EQ(first + lines.size(), 50000u);
}
