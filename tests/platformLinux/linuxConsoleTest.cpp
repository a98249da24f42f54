/*
 * Drives a terminal console through a pair of pipes and checks both what it shows and what it
 * posts. type() writes to the input pipe and runs process(); shown() drains the output pipe, so
 * each expected string covers only what came since the previous drain. Finished lines become
 * events, which reach the capturing game's lists when flush() runs. The script console is started
 * once and shared by all cases, while pipes, console and game are new for each.
 */
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "game/scriptLibraries.h"
#include "script/consoleConstructor.h"
#include "platform/platformConsole.h"
#include "platformLinux/linuxConsole.h"
#include "windowFixture.h"

// The functions below join the console only when SetUp calls this library. Their common prefix
// gives Tab two names to step through.
DefineConsoleLibrary(linuxConsoleTest)

ConsoleFunction(winConsoleProbeAlpha, void, 1, 1, "") {}
ConsoleFunction(winConsoleProbeBeta, void, 1, 1, "") {}

namespace
{
// The console on two pipes: what the test types, and what the console shows.
class ConsoleWindowTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      static bool started = false;
      if (!started) {
         Con::setTerminalEcho(false);
         Con::init();
         ScriptLibraries::registerAll();
         ConsoleLibraries::linuxConsoleTest();
         Platform::setConsoleCompleter(&Con::tabComplete);
         started = true;
      }
      ASSERT_EQ(pipe(mIn), 0);
      ASSERT_EQ(pipe(mOut), 0);
      // Without this, shown() would hang on an empty pipe instead of stopping.
      fcntl(mOut[0], F_SETFL, O_NONBLOCK);
      Con::setVariable("Con::Prompt", "% ");
      console = new TerminalConsole(mIn[0], mOut[1]);
      game = new CapturingGame;
   }

   void TearDown() override
   {
      // The console goes before its descriptors are closed below.
      delete console;
      delete game;
      // The game has just been deleted, so the global must not go on pointing to it.
      Game = nullptr;
      for (int fd : {mIn[0], mIn[1], mOut[0], mOut[1]})
         if (fd >= 0)
            close(fd);
      Con::setTerminalEcho(false);
   }

   // The number of passes grows with the text: 601 characters get 601 / 16 + 2 = 39.
   void type(const std::string& text)
   {
      ASSERT_EQ(write(mIn[1], text.data(), text.size()), ssize_t(text.size()));
      // Reads are bounded per pass; enough passes take everything.
      for (size_t i = 0; i <= text.size() / 16 + 1; i++)
         console->process();
   }

   std::string shown()
   {
      std::string out;
      char buffer[4096];
      ssize_t n;
      while ((n = read(mOut[0], buffer, sizeof(buffer))) > 0)
         out.append(buffer, size_t(n));
      return out;
   }

   // Closing the write end makes the console read end-of-file. The -1 keeps TearDown from closing
   // the same number twice.
   void closeInput()
   {
      close(mIn[1]);
      mIn[1] = -1;
   }

   TerminalConsole* console = nullptr;
   CapturingGame* game = nullptr;
   // -1 means not open, so TearDown can also run after a pipe() that failed.
   int mIn[2] = {-1, -1};
   int mOut[2] = {-1, -1};
};
}

TEST_F(ConsoleWindowTest, DisabledConsoleShowsAndReadsNothing)
{
   console->printLine("hidden");
   type("echo(1);\n");
   EXPECT_EQ(shown(), "");
   // Flushing first proves that nothing was posted, not merely that nothing was delivered yet.
   game->flush();
   EXPECT_TRUE(game->lines.empty());
}

TEST_F(ConsoleWindowTest, LinesStandAboveThePromptAndTheTypedText)
{
   console->enable(true);
   EXPECT_EQ(shown(), "% ");
   type("ab");
   EXPECT_EQ(shown(), "ab");
   Con::printf("one\ttwo");
   // The carriage return lets the line overwrite the prompt and the typed text, which are then
   // drawn again below it. The tab is shown as ^.
   EXPECT_EQ(shown(), "\rone^two\n% ab");
}

TEST_F(ConsoleWindowTest, ARepeatedLineIsShownThreeTimesThenCounted)
{
   console->enable(true);
   shown();
   for (int i = 0; i < 6; i++)
      Con::printf("again");
   Con::printf("done");
   // Six equal lines: three are shown, and the other 6 - 3 = 3 are reported once a different line
   // arrives.
   EXPECT_EQ(shown(), "\ragain\n% \ragain\n% \ragain\n% \r(the line above was repeated 3 more times)\n% \rdone\n% ");
}

TEST_F(ConsoleWindowTest, FinishedLinesBecomeConsoleEvents)
{
   console->enable(true);
   shown();
   type("echo(\"hi\");\rx\x08y\r\n\n");
   game->flush();
   ASSERT_EQ(game->lines.size(), 3u);
   EXPECT_EQ(game->lines[0], "echo(\"hi\");");
   // The event is five bytes larger than its 11 characters; the empty line below has just those 5.
   EXPECT_EQ(game->lineSizes[0], 11 + 5);
   EXPECT_EQ(game->lines[1], "y");
   // CR LF ends one line; a further line feed is an empty line, still posted.
   EXPECT_EQ(game->lines[2], "");
   EXPECT_EQ(game->lineSizes[2], 5);
   // A backspace is echoed as back, blank, back, which wipes the x from the screen.
   EXPECT_EQ(shown(), "echo(\"hi\");\r\n% x\b \by\r\n% \r\n% ");
}

TEST_F(ConsoleWindowTest, HistoryBrowsesNewestFirstAndStopsAtTheOldest)
{
   console->enable(true);
   type("one\rtwo\rthree\r");
   const std::string up = "\x1b[A", down = "\x1b[B";
   type(up);
   EXPECT_STREQ(console->currentLine(), "three");
   type(up + up);
   EXPECT_STREQ(console->currentLine(), "one");
   type(up);
   EXPECT_STREQ(console->currentLine(), "one");
   type(down);
   EXPECT_STREQ(console->currentLine(), "two");
   // An arrow split across two reads is still one key.
   type("\x1b");
   type("[B");
   EXPECT_STREQ(console->currentLine(), "three");
   type(down);
   // Stepping down past the newest line leaves an empty one.
   EXPECT_STREQ(console->currentLine(), "");
   shown();
   type(up);
   EXPECT_EQ(shown(), "three");
}

TEST_F(ConsoleWindowTest, HistoryKeepsTenLinesAndWrapsCleanly)
{
   console->enable(true);
   for (int i = 0; i < 12; i++)
      type("line" + std::to_string(i) + "\r");
   // Down from a wrapped index names a real slot.
   // Slots 0 and 1 were reused; the index names slot 2, the oldest line.
   type("\x1b[B");
   // Twelve lines in ten slots put line10 and line11 into slots 0 and 1. One step down from slot 2
   // is slot 3, which holds line3.
   EXPECT_STREQ(console->currentLine(), "line3");
   // The full history is a ring, so ten steps up pass line2, line11, line10 and the rest, and end
   // on line3 again.
   for (int i = 0; i < 10; i++)
      type("\x1b[A");
   EXPECT_STREQ(console->currentLine(), "line3");
   type("\x1b[A");
   EXPECT_STREQ(console->currentLine(), "line2");
}

TEST_F(ConsoleWindowTest, TabCompletesForwardAndShiftTabBackward)
{
   console->enable(true);
   type("winConsoleProbe\t");
   EXPECT_STREQ(console->currentLine(), "winConsoleProbeAlpha");
   type("\t");
   EXPECT_STREQ(console->currentLine(), "winConsoleProbeBeta");
   // This escape sequence is what terminals send for Shift+Tab.
   type("\x1b[Z");
   EXPECT_STREQ(console->currentLine(), "winConsoleProbeAlpha");
}

TEST_F(ConsoleWindowTest, LongLinesStopAt511CharactersAndStillComplete)
{
   console->enable(true);
   type(std::string(600, 'a') + "\r");
   game->flush();
   ASSERT_EQ(game->lines.size(), 1u);
   // Characters beyond the limit are dropped, but the carriage return after them still ends the
   // line. The event size is 511 + 5 = 516.
   EXPECT_EQ(game->lines[0].size(), 511u);
   EXPECT_EQ(game->lineSizes[0], 516);
   // Completion of a long line keeps to the line's room.
   const std::string prefix = std::string(300, ' ') + "winConsoleProbeA";
   // 300 spaces and 16 letters leave room for the four that completion adds, 320 in all.
   type(prefix + "\t");
   EXPECT_EQ(std::string(console->currentLine()), std::string(300, ' ') + "winConsoleProbeAlpha");
   // The line already holds 320 characters and 216 more would make 536, so it fills up while being
   // typed, and Tab must not push it past the limit.
   type(std::string(200, ' ') + "winConsoleProbeA\t");
   EXPECT_LE(std::string(console->currentLine()).size(), 511u);
}

TEST_F(ConsoleWindowTest, ClosedInputNeverBlocks)
{
   console->enable(true);
   type("quit()");
   closeInput();
   console->process();
   console->process();
   game->flush();
   // End of input does not finish a line: the text stays in the editor and is not posted.
   EXPECT_TRUE(game->lines.empty());
   EXPECT_STREQ(console->currentLine(), "quit()");
}

TEST_F(ConsoleWindowTest, ScriptFunctionSwitchesTheGlobalConsole)
{
   // The script function works on the global console, so the case lends it this one and takes it
   // back before TearDown deletes it.
   gTerminalConsole = console;
   Con::evaluate("enableWinConsole(true);");
   EXPECT_TRUE(console->isEnabled());
   Con::evaluate("enableWinConsole(0);");
   EXPECT_FALSE(console->isEnabled());
   gTerminalConsole = nullptr;
}
