// The real executable started as a player starts it: the entry script it
// runs, its arguments as the shell split them, what it says when it has
// nothing to run, and when it trusts a compiled script.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/engineProcess.h"
#include "support/tempDir.h"

namespace
{
// Runs the built executable as a separate process in a temporary folder and judges it by its exit
// status and its output. Each test writes the scripts it needs there, and those scripts end with
// quit() so that the process comes back. Two helpers boil the dynamic loader's report down to a
// set of libraries, and another sets file times so that the choice between a script and its
// compiled file does not depend on the clock.
const char* const kUsage = "Usage: quessa [script] [arguments...]\n";

TEST(EngineStart, RunsTheScriptItIsGivenOrSaysHowToStartOne)
{
   ASSERT_FALSE(engineProcess::path().empty()) << "the quessa executable is not built";
   // started means that status 0 is expected. printed and notPrinted hold pieces of the output,
   // matched anywhere in it. From the rows, $Game::argc counts the program itself and $Game::argv1
   // is the first argument after it, even when that is no script.
   struct Case
   {
      const char* what;
      std::vector<std::pair<std::string, std::string>> files;
      std::vector<std::string> args;
      bool started;
      std::vector<std::string> printed;
      std::vector<std::string> notPrinted;
   } cases[] = {
      // {dir} stands for the game's folder.
      {"an empty folder", {}, {}, false,
       {"Failed to open \"main.cs\".\nLooked for in the folder \"{dir}\".\n", kUsage}, {}},
      {"main.cs named but not there", {}, {"main.cs"}, false,
       {"Failed to open \"main.cs\".\nLooked for in the folder \"{dir}\".\n"}, {"or \"main.cs\""}},
      {"a script that is not there", {}, {"game.cs"}, false,
       {"Failed to open \"game.cs\" or \"main.cs\".\nLooked for in the folder \"{dir}\".\n", kUsage}, {}},
      {"--help", {}, {"--help"}, true, {kUsage}, {"Processor Init", "Failed to open"}},
      {"a script path holding a blank",
       {{"my game/start.cs", "echo(\"started\" SPC $Game::argc SPC $Game::argv1); quit();"}},
       {"my game/start.cs"},
       true,
       {"started 2 my game/start.cs\n"},
       {"Failed to open"}},
      {"an argument holding blanks",
       {{"main.cs", "echo(\"[\" @ $Game::argv2 @ \"]\"); quit();"}},
       {"main.cs", "two  words"},
       true,
       {"[two  words]\n"},
       {}},
      {"a first argument that is no file leaves main.cs to run",
       {{"main.cs", "echo(\"main ran with\" SPC $Game::argv1); quit();"}},
       {"-windowed"},
       true,
       {"main ran with -windowed\n"},
       {}},
   };
   for (const Case& c : cases) {
      // A fresh folder for each case, so a main.cs from one row cannot be picked up by the next.
      TempDir dir;
      for (const auto& [name, text] : c.files)
         dir.put(name, text);
      const engineProcess::Result run = engineProcess::run(c.args, dir.path());
      if (c.started)
         EXPECT_EQ(run.status, 0) << c.what << "\n" << run.output;
      else
         EXPECT_TRUE(run.status > 0 && run.status < 128) << c.what << ": status " << run.status << "\n" << run.output;
      // The temporary path may run through symbolic links; the resolved form is the one looked for
      // in the message.
      const std::string folder = std::filesystem::canonical(dir.path()).string();
      // Copied by value, since the folder is written into the text.
      for (std::string text : c.printed) {
         // Only the first {dir} is replaced, and 5 is its length, so a row can use the mark once
         // per text.
         if (const size_t at = text.find("{dir}"); at != std::string::npos)
            text.replace(at, 5, folder);
         EXPECT_NE(run.output.find(text), std::string::npos) << c.what << ": no \"" << text << "\" in\n" << run.output;
      }
      for (const std::string& text : c.notPrinted)
         EXPECT_EQ(run.output.find(text), std::string::npos) << c.what << ": \"" << text << "\" in\n" << run.output;
   }
}

TEST(EngineStart, AGameWithoutADisplayLearnsWhyItHasNoWindow)
{
   TempDir dir;
   // With no arguments main.cs is run. The canvas has to be asked for before the reason is read,
   // and the one echo does both in that order; 0 is createCanvas's answer for failure.
   dir.put("main.cs", "echo(\"window:\" SPC createCanvas(\"No Window\") SPC \"[\" @ $Canvas::failReason @ \"]\"); quit();");
   const engineProcess::Result run = engineProcess::run({}, dir.path());
   EXPECT_EQ(run.status, 0) << run.output;
   EXPECT_NE(run.output.find("window: 0 [noDisplay]\n"), std::string::npos) << run.output;
}

// The shared libraries the process started, as the dynamic loader reports
// them under LD_DEBUG=files.
std::set<std::string> librariesStarted(const std::string& output)
{
   std::set<std::string> started;
   std::istringstream lines(output);
   // The text after this mark is the library's path. A line ending in "calling init:
   // /lib/libm.so.6" adds "/lib/libm.so.6"; lines without the mark are skipped.
   const std::string mark = "calling init: ";
   for (std::string line; std::getline(lines, line);)
      if (const size_t at = line.find(mark); at != std::string::npos)
         started.insert(line.substr(at + mark.size()));
   return started;
}

// Matches a part of the path, so the folder and the version suffix of a library do not matter.
bool anyNamed(const std::set<std::string>& libraries, const std::string& part)
{
   for (const std::string& library : libraries)
      if (library.find(part) != std::string::npos)
         return true;
   return false;
}

TEST(EngineStart, WindowAndVideoLibrariesWaitUntilAGameNeedsThem)
{
   ASSERT_FALSE(engineProcess::path().empty()) << "the quessa executable is not built";
   TempDir dir;
   dir.put("empty.cs", "quit();");
   dir.put("window.cs", "echo(\"window:\" SPC createCanvas(\"Win\")); quit();");
   // Empty values blank out a display inherited from the surrounding session, so this run has none
   // even on a desktop.
   const std::vector<std::string> noDisplay{"LD_DEBUG=files", "SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY="};
   // SDL's offscreen driver lets a window be made without a screen, which stands in for a machine
   // with a display.
   const std::vector<std::string> offscreen{"LD_DEBUG=files", "SDL_VIDEODRIVER=offscreen"};

   const engineProcess::Result headless = engineProcess::run({"empty.cs"}, dir.path(), noDisplay);
   const engineProcess::Result displayed = engineProcess::run({"empty.cs"}, dir.path(), offscreen);
   ASSERT_EQ(headless.status, 0) << headless.output;
   ASSERT_EQ(displayed.status, 0) << displayed.output;
   const std::set<std::string> without = librariesStarted(headless.output);
   const std::set<std::string> with = librariesStarted(displayed.output);
   // Without this check an empty report would satisfy both absence checks below and prove nothing.
   ASSERT_FALSE(with.empty()) << "the loader reported nothing:\n" << displayed.output;
   EXPECT_FALSE(anyNamed(with, "libSDL2")) << displayed.output;
   EXPECT_FALSE(anyNamed(with, "libtheoradec")) << displayed.output;
   EXPECT_EQ(with, without) << "a display changed what a game without a window loads";

   const engineProcess::Result window = engineProcess::run({"window.cs"}, dir.path(), offscreen);
   ASSERT_EQ(window.status, 0) << window.output;
   // Making the canvas can fail for reasons that lie in the machine, so the last check is skipped
   // then instead of failing.
   if (window.output.find("window: 1\n") == std::string::npos)
      GTEST_SKIP() << "no GL context can be made here";
   // The counterpart to the absence checks: the library does show up in the report once a window
   // is made, so its absence before was real.
   EXPECT_TRUE(anyNamed(librariesStarted(window.output), "libSDL2")) << window.output;
}

// Sets access and modification time alike, with zero nanoseconds, so that two files given the same
// second compare as exactly equal. A failed assertion leaves only this helper; the test is marked
// failed but its caller goes on.
void setModifyTime(const std::string& path, time_t seconds)
{
   const timespec times[2] = {{seconds, 0}, {seconds, 0}};
   ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(EngineStart, ACompiledScriptIsTrustedOnlyWhenStrictlyNewerThanItsScript)
{
   ASSERT_FALSE(engineProcess::path().empty()) << "the quessa executable is not built";
   TempDir dir;
   dir.put("run.cs", "exec(\"scripts/v.cs\"); quit();");
   dir.put("scripts/v.cs", "echo(\"version 1\");");
   // The first run makes the compiled file that the steps below date against the script.
   engineProcess::Result run = engineProcess::run({"run.cs"}, dir.path());
   ASSERT_NE(run.output.find("version 1\n"), std::string::npos) << run.output;
   ASSERT_TRUE(std::filesystem::exists(dir / "scripts/v.cs.dso")) << run.output;

   // Each step rewrites the script and dates the compiled file against it.
   const time_t scriptTime = 1600000000;
   // compiledOffset is in seconds from the script's time. runs is the version that must be
   // printed, and compiles tells whether the script is compiled again.
   struct Step
   {
      const char* what;
      int compiledOffset;
      const char* runs;
      bool compiles;
   } steps[] = {
      {"a compiled file of the script's very time", 0, "version 2", true},
      {"a compiled file older than its script", -1, "version 3", true},
      {"a compiled file newer than its script", 1, "version 3", false},
   };
   // Version 1 is already compiled, so each step's script differs from what the compiled file
   // holds. Step one writes 2 and recompiles, step two writes 3 and recompiles. Step three writes
   // 4, but the newer compiled file still holds 3, so 3 is what runs.
   int version = 2;
   for (const Step& s : steps) {
      dir.put("scripts/v.cs", "echo(\"version " + std::to_string(version++) + "\");");
      // The times are set after the write, which would otherwise give the script the current time.
      setModifyTime(dir / "scripts/v.cs", scriptTime);
      setModifyTime(dir / "scripts/v.cs.dso", scriptTime + s.compiledOffset);
      run = engineProcess::run({"run.cs"}, dir.path());
      EXPECT_NE(run.output.find(std::string(s.runs) + "\n"), std::string::npos) << s.what << "\n" << run.output;
      EXPECT_EQ(run.output.find("Compiling scripts/v.cs...") != std::string::npos, s.compiles)
         << s.what << "\n" << run.output;
      // Expected in all three steps: a script that was just compiled is also run from its compiled
      // file.
      EXPECT_NE(run.output.find("Loading compiled script scripts/v.cs."), std::string::npos) << s.what << "\n"
                                                                                         << run.output;
   }
}
}
