// The script library as the resource manager sees the game: mod folders,
// archives mounted beside or inside them, scripts run from either, their
// compiled files, searches and CRCs. Each test builds its game in a fresh
// working directory.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/codeDump.h"
#include "support/consoleFixture.h"
#include "sim/simBase.h"
#include "core/crc.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "support/tempDir.h"
#include "support/zipTestArchive.h"

namespace fs = std::filesystem;
using namespace zipfixture;

namespace
{
struct ResourceScriptCase
{
   const char* script;
   const char* expected;
};

class ScriptResourceTest : public ConsoleTest
{
protected:
   TempDir game;
   std::string oldCwd;

   void SetUp() override
   {
      ConsoleTest::SetUp();
      setUpCompiler();
      Sim::init();
      // The working directory is remembered on first use; the rest of this
      // process must keep seeing the one it started in.
      Platform::getWorkingDirectory();
      oldCwd = fs::current_path().string();
      fs::current_path(game.path());
      ResourceManager::create();
   }
   void TearDown() override
   {
      Sim::shutdown();
      ResourceManager::destroy();
      fs::current_path(oldCwd);
      Con::setVariable("$Scripts::ignoreDSOs", "0");
      ConsoleTest::TearDown();
   }

   std::string run(const std::string& script)
   {
      printed().clear();
      Con::evaluate(script.c_str());
      std::string out;
      for (const PrintedLine& line : printed())
         out += line.text + "\n";
      return out;
   }
   void runCases(const ResourceScriptCase* cases, size_t count)
   {
      for (size_t i = 0; i < count; i++)
         EXPECT_EQ(run(cases[i].script), cases[i].expected) << cases[i].script;
   }
   void archive(const std::string& at, std::vector<Entry> entries)
   {
      Archive a;
      a.entries = std::move(entries);
      game.put(at, a.build());
   }
};

std::string crcText(const std::string& data)
{
   return std::to_string(S32(calculateCRC(data.data(), data.size(), InitialCRC)));
}
} // namespace

TEST_F(ScriptResourceTest, SetModPathsTakesFoldersAndArchivesAndNamesTheRest)
{
   fs::create_directories("game");
   fs::create_directories("CVS");
   archive("packed.zip", {Entry("p.cs", "echo(\"p\");")});
   const ResourceScriptCase cases[] = {
      {"setModPaths(\"game;missing\"); echo(getModPaths());",
       "setModPaths: invalid mod path directory name: 'missing'\ngame\n"},
      // An archive named after the mod stands in for a missing folder.
      {"setModPaths(\"packed;;game\"); echo(getModPaths());", "packed;game\n"},
      // Nothing accepted: the paths stay as they were.
      {"setModPaths(\"CVS;game/sub\"); echo(getModPaths());",
       "setModPaths: invalid mod path directory name: 'CVS'\n"
       "setModPaths: invalid mod path directory name: 'game/sub'\npacked;game\n"},
   };
   runCases(cases, std::size(cases));
}

TEST_F(ScriptResourceTest, ScriptsRunFromFoldersAndArchivesLooseFilesFirst)
{
   game.put("game/both.cs", "echo(\"loose\");");
   game.put("game/main.cs",
            "exec(\"./sub/rel.cs\");"
            "$f = new FileObject();"
            "if ($f.openForRead(\"./data.txt\")) while (!$f.isEOF()) echo(\"read \", $f.readLine());"
            "$f.delete();");
   game.put("game/sub/rel.cs", "echo(\"relative\");");
   game.put("game/data.txt", "one\ntwo");
   // Entry names are relative to the archive's own path without ".zip".
   archive("game.zip", {Entry("both.cs", "echo(\"zipped\");"), Entry("volume.cs", "echo(\"from the volume\");", 8)});
   archive("game/inner.zip", {Entry("packed.cs", "echo(\"from inside\");", 8), Entry("lines.txt", "x\r\ny")});
   ASSERT_EQ(run("setModPaths(\"game\");"), "");
   Con::setVariable("$Scripts::ignoreDSOs", "1");
   const ResourceScriptCase cases[] = {
      {"exec(\"game/both.cs\");", "Executing game/both.cs.\nloose\n"},
      {"exec(\"game/volume.cs\");", "Executing game/volume.cs.\nfrom the volume\n"},
      {"exec(\"game/inner/packed.cs\");", "Executing game/inner/packed.cs.\nfrom inside\n"},
      // "./" names are relative to the running script, for exec and files alike.
      {"exec(\"game/main.cs\");",
       "Executing game/main.cs.\nExecuting game/sub/rel.cs.\nrelative\nread one\nread two\n"},
      {"$f = new FileObject(); $f.openForRead(\"game/inner/lines.txt\"); echo($f.readLine(), \"|\", $f.readLine()); $f.delete();",
       "x|y\n"},
      {"echo(isFile(\"game/volume.cs\"), isFile(\"game/inner/packed.cs\"), isFile(\"game/nothing.cs\"));", "110\n"},
   };
   runCases(cases, std::size(cases));
}

TEST_F(ScriptResourceTest, CompiledFilesAreWrittenBesideTheSourceAndUsedNextTime)
{
   game.put("game/loose.cs", "echo(\"loose\");");
   // A compiled file is trusted only when strictly newer than its script; one
   // written within the file system's clock step of the script is not.
   fs::last_write_time("game/loose.cs", fs::last_write_time("game/loose.cs") - std::chrono::seconds(10));
   archive("game.zip", {Entry("zipped.cs", "echo(\"zipped\");", 8)});
   // A mod that exists only as an archive gets its folder when compiled.
   archive("packed.zip", {Entry("p.cs", "echo(\"packed\");")});
   game.put("top.cs", "echo(\"top\");");
   run("setModPaths(\"game;packed\");");
   const ResourceScriptCase cases[] = {
      {"exec(\"game/loose.cs\");", "Compiling game/loose.cs...\nLoading compiled script game/loose.cs.\nloose\n"},
      {"exec(\"game/loose.cs\");", "Loading compiled script game/loose.cs.\nloose\n"},
      {"exec(\"game/zipped.cs\");", "Compiling game/zipped.cs...\nLoading compiled script game/zipped.cs.\nzipped\n"},
      {"exec(\"game/zipped.cs\");", "Loading compiled script game/zipped.cs.\nzipped\n"},
      {"exec(\"packed/p.cs\");", "Compiling packed/p.cs...\nLoading compiled script packed/p.cs.\npacked\n"},
      {"exec(\"packed/p.cs\");", "Loading compiled script packed/p.cs.\npacked\n"},
      // Nothing is written loose at the top of the game folder.
      {"echo(exec(\"top.cs\"));", "Executing top.cs.\ntop\n1\n"},
      {"$Scripts::ignoreDSOs = 1; exec(\"game/loose.cs\");", "Executing game/loose.cs.\nloose\n"},
   };
   runCases(cases, std::size(cases));
   EXPECT_TRUE(fs::exists("game/loose.cs.dso"));
   EXPECT_TRUE(fs::exists("game/zipped.cs.dso"));
   EXPECT_TRUE(fs::exists("packed/p.cs.dso"));
   EXPECT_FALSE(fs::exists("top.cs.dso"));
}

TEST_F(ScriptResourceTest, SearchesCoverTheModPathsOnly)
{
   game.put("game/a.cs", "1");
   game.put("game/b.txt", "2");
   game.put("game/sub/c.cs", "3");
   game.put("other/d.cs", "4");
   archive("game.zip", {Entry("z.cs", "5"), Entry("a.cs", "6")});
   run("setModPaths(\"game\");");
   const std::string collect =
      "function collect(%p, %multi) { %f = %multi ? findFirstFileMultiExpr(%p) : findFirstFile(%p);"
      " while (%f !$= \"\") { %all = %all SPC %f; %f = %multi ? findNextFileMultiExpr(%p) : findNextFile(%p); }"
      " return %all; }";
   run(collect);
   auto found = [&](const char* pattern, bool multi) {
      std::string out = run(std::string("echo(collect(\"") + pattern + "\", " + (multi ? "1" : "0") + "));");
      std::vector<std::string> paths;
      for (size_t at = 0, next; at < out.size(); at = next + 1) {
         next = out.find_first_of(" \n", at);
         if (next > at)
            paths.push_back(out.substr(at, next - at));
      }
      std::sort(paths.begin(), paths.end());
      return paths;
   };
   using Paths = std::vector<std::string>;
   // The loose a.cs replaces the archive's entry of the same path.
   EXPECT_EQ(found("game/*.cs", false), (Paths{"game/a.cs", "game/sub/c.cs", "game/z.cs"}));
   EXPECT_EQ(found("*/d.cs", false), Paths{});
   EXPECT_EQ(found("game/*.txt game/z*", true), (Paths{"game/b.txt", "game/z.cs"}));
   EXPECT_EQ(run("echo(getFileCount(\"game/*.cs\"), getFileCountMultiExpr(\"*.txt *.zip\"), getFileCount(\"other/*\"));"),
             "320\n");
   // A search left standing across a rescan that dropped its file ends
   // instead of stepping from a freed entry.
   game.put("game/gone1.txt", "g");
   game.put("game/gone2.txt", "g");
   run("setModPaths(\"game\");");
   EXPECT_NE(run("echo(findFirstFile(\"game/gone*\"));"), "\n");
   fs::remove("game/gone1.txt");
   fs::remove("game/gone2.txt");
   run("setModPaths(\"game\");");
   EXPECT_EQ(run("echo(\"[\", findNextFile(\"game/gone*\"), \"]\");"), "[]\n");
   EXPECT_EQ(run("echo(\"[\", findNextFile(\"game/*.txt\"), \"]\");"), "[game/b.txt]\n");
}

TEST_F(ScriptResourceTest, FileCrcsComeFromTheResourceData)
{
   const std::string text = sampleText(20000);
   game.put("game/loose.txt", "loose bytes");
   archive("game.zip", {Entry("stored.txt", "stored bytes"), Entry("deflated.txt", text, 8),
                        Entry("loose.txt", "archived bytes")});
   run("setModPaths(\"game\");");
   const std::string cases[][2] = {
      {"game/loose.txt", crcText("loose bytes")},
      {"game/stored.txt", crcText("stored bytes")},
      {"game/deflated.txt", crcText(text)},
      {"game/missing.txt", "-1"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run("echo(getFileCRC(\"" + c[0] + "\"));"), c[1] + "\n") << c[0];
}
