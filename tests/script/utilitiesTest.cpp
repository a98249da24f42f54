/*
 * Checks the console helpers around the interpreter: tab completion, expansion of script paths,
 * reading object fields through dotted names, and evaluating text. The tests register their own
 * commands, variables and fake objects, then compare the returned text and the lines the fixture
 * caught. Several results hang on state outside the call: path expansion asks which code block is
 * running, and evaluation uses the innermost frame. Console names outlive a test, so each
 * completion test uses a prefix of its own.
 */
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>

#include "script/codeBlock.h"
#include "script/fakeObjects.h"
#include "support/codeDump.h"
#include "support/consoleFixture.h"

namespace
{
void noop(SimObject*, S32, const char**) {}

// Completes text as if the cursor stood at its end, and checks that the cursor ends up behind the
// completed text. The line is copied on return, so the shared buffer may be reused; text must be
// shorter than 4096 characters.
std::string complete(const char* text, bool forward, U32 max = 4096)
{
   static char line[4096];
   std::strcpy(line, text);
   U32 cursor = Con::tabComplete(line, U32(std::strlen(line)), max, forward);
   EXPECT_EQ(cursor, std::strlen(line));
   return line;
}

/// Makes a code block named `file` the running one while it lives.
struct RunningFile
{
   CodeBlock block;
   // Read when the object is made, before set can replace it.
   CodeBlock* outer = CodeBlock::currentBlock();
   void set(const char* file)
   {
      block.name = StringTable->insert(file, false);
      CodeBlock::setCurrentBlock(&block);
   }
   // Runs before the block member is destroyed, so the current block never points at a dead one.
   ~RunningFile() { CodeBlock::setCurrentBlock(outer); }
};
}

TEST_F(ConsoleTest, TabCompletionStepsThroughFunctionsInOrder)
{
   // Registered out of order and in mixed case, because the steps must follow the alphabet without
   // regard to case.
   for (const char* fn : {"tcZeta", "tcalpha", "TCbeta", "tcGamma"})
      Con::addCommand(fn, noop, "", 0, 0);
   // Each call goes on from the one before: "tcalpha" leads to "TCbeta", which does not begin with
   // it, so the search still goes by the "tc" first typed. The calls must keep this order.
   EXPECT_EQ(complete("tc", true), "tcalpha");
   EXPECT_EQ(complete("tcalpha", true), "TCbeta");
   EXPECT_EQ(complete("TCbeta", true), "tcGamma");
   EXPECT_EQ(complete("tcGamma", true), "tcZeta");
   EXPECT_EQ(complete("tcZeta", true), "tcZeta"); // nothing after the last one
   EXPECT_EQ(complete("tcZeta", false), "tcGamma");
   EXPECT_EQ(complete("tcGamma", false), "TCbeta");
   // A new word completed backwards starts from the last name.
   EXPECT_EQ(complete("echo(TC", false), "echo(tcZeta");
}

TEST_F(ConsoleTest, TabCompletionOfVariablesAndMethods)
{
   Con::setVariable("tcVar::one", "1");
   Con::setVariable("tcVar::two", "2");
   // Only the word at the cursor is replaced, and it takes the spelling of the registered name:
   // tcvar becomes tcVar.
   EXPECT_EQ(complete("x = $tcvar::", true), "x = $tcVar::one");
   EXPECT_EQ(complete("x = $tcVar::one", true), "x = $tcVar::two");

   FakeObjects objects;
   objects.add("Thing", 77, "TcThing");
   Con::addCommand("TcThing", "tcMethodB", noop, "", 0, 0);
   Con::addCommand("TcThing", "tcMethodA", noop, "", 0, 0);
   EXPECT_EQ(complete("Thing.tcm", true), "Thing.tcMethodA");
   EXPECT_EQ(complete("Thing.tcMethodA", true), "Thing.tcMethodB");
   // With an unknown object, or none before the dot, there is no class to search and the line
   // stays as typed.
   EXPECT_EQ(complete("Nobody.tcm", true), "Nobody.tcm");
   EXPECT_EQ(complete(".tcm", true), ".tcm");
}

TEST_F(ConsoleTest, TabCompletionStaysInsideTheCallersBuffer)
{
   // Not "tc": names stay registered for the rest of the run, and the
   // stepping test above walks every "tc" name.
   Con::addCommand("tdAVeryLongFunctionName", noop, "", 0, 0);
   // Room for seven characters and the terminator, so the name is cut to "tdAVery" and the cursor
   // stops at 7.
   char line[8] = "tdAV";
   U32 cursor = Con::tabComplete(line, 4, sizeof(line), true);
   EXPECT_EQ(cursor, 7u);
   EXPECT_STREQ(line, "tdAVery");
   char empty[4] = "";
   EXPECT_EQ(Con::tabComplete(empty, 0, 4, true), 0u);
}

TEST_F(ConsoleTest, ScriptPathsExpandAgainstTheRunningScript)
{
   char out[64];
   EXPECT_TRUE(Con::expandScriptFilename(out, sizeof(out), "~/x.cs"));
   EXPECT_STREQ(out, "~/x.cs"); // outside script code

   RunningFile running;
   // From this path ~ stands for the first folder, game, and a leading ./ for the script's own
   // folder, game/ui. A dot without a slash, as in ".hidden", is an ordinary name.
   running.set("game/ui/main.cs");
   struct Case
   {
      const char* path;
      const char* expanded;
   } cases[] = {{"~/x.cs", "game/x.cs"}, {"./x.cs", "game/ui/x.cs"}, {"plain/y.cs", "plain/y.cs"}, {".hidden", ".hidden"}};
   for (const Case& c : cases) {
      EXPECT_TRUE(Con::expandScriptFilename(out, sizeof(out), c.path)) << c.path;
      EXPECT_STREQ(out, c.expanded);
   }
   EXPECT_TRUE(printed().empty());

   // Too long for 64 bytes even before the folder is put in front. Failure leaves an empty text in
   // out rather than a cut path.
   std::string longPath = "./" + std::string(70, 'p');
   EXPECT_FALSE(Con::expandScriptFilename(out, sizeof(out), longPath.c_str()));
   EXPECT_STREQ(out, "");
   EXPECT_EQ(printed().back().text, "Buffer overflow attempting to expand filename: " + longPath);
   // A plain path exactly as long as the buffer has no room for its terminator.
   std::string exact(64, 'e');
   EXPECT_FALSE(Con::expandScriptFilename(out, sizeof(out), exact.c_str()));

   // A script path without a folder gives ./ nothing to expand to, so the call fails and prints an
   // error.
   running.set("main.cs");
   EXPECT_FALSE(Con::expandScriptFilename(out, sizeof(out), "./x.cs"));
   EXPECT_EQ(printed().back().text, "Illegal CodeBlock path detected (no mod directory): main.cs");
   EXPECT_EQ(printed().back().level, 2u);
}

TEST_F(ConsoleTest, BangPathsGoToTheUserDataFolder)
{
   RunningFile running;
   running.set("game/main.cs");
   setenv("XDG_DATA_HOME", "/tmp/xdgdata", 1);
   char out[256];
   EXPECT_TRUE(Con::expandScriptFilename(out, sizeof(out), "!/prefs.cs"));
   EXPECT_STREQ(out, "/tmp/xdgdata/quessa/prefs.cs");
   EXPECT_EQ(printed().back().text, "External file: /tmp/xdgdata/quessa/prefs.cs");
   EXPECT_EQ(printed().back().level, 2u);

   // Without this variable the folder falls back to .local/share under HOME.
   unsetenv("XDG_DATA_HOME");
   setenv("HOME", "/home/someone", 1);
   EXPECT_TRUE(Con::expandScriptFilename(out, sizeof(out), "!/prefs.cs"));
   EXPECT_STREQ(out, "/home/someone/.local/share/quessa/prefs.cs");
}

TEST_F(ConsoleTest, DottedNamesReadObjectFields)
{
   FakeObjects objects;
   // The content field holds "42", the id of the object added next. Canvas.content.visible
   // therefore goes from Canvas to object 42 and reads its visible field.
   objects.add("Canvas", 41, nullptr, {{"extent", "640 480"}, {"content", "42"}});
   objects.add("", 42, nullptr, {{"visible", "1"}});
   Con::setVariable("foo", "global foo");
   EXPECT_STREQ(Con::getVariable("Canvas.extent"), "640 480");
   EXPECT_STREQ(Con::getVariable("Canvas.content.visible"), "1");
   EXPECT_STREQ(Con::getVariable("Nothing.extent"), "");
   EXPECT_STREQ(Con::getVariable("foo"), "global foo");
}

TEST_F(ConsoleTest, EvaluateEchoesThePromptAndRunsThroughTheCompiler)
{
   setUpCompiler();
   // The echoed line is the prompt "% " followed by the text.
   EXPECT_STREQ(Con::evaluate("return \"result\";", true), "result");
   EXPECT_EQ(printed().back().text, "% return \"result\";");
   // Text without a file runs in the innermost frame; a file gets a frame of its own.
   gInterpreterState.pushFrame(name("outer"), nullptr);
   // Needs the frame pushed above: a local set with no frame is dropped.
   Con::setLocalVariable("x", "outer x");
   EXPECT_STREQ(Con::evaluate("return %x;"), "outer x");
   EXPECT_STREQ(Con::evaluate("return %x;", false, "file.cs"), "");
   EXPECT_STREQ(Con::evaluate("return $Con::File;", false, "file.cs"), "file.cs");
   // The text is formatted first: %%x becomes the local %x and %d becomes 3, so the script run is
   // "return %x @ 3;".
   EXPECT_STREQ(Con::evaluatef("return %%x @ %d;", 3), "outer x3");
   gInterpreterState.popFrame();
}
