// The built-in script library: snippets run in one process, each compared
// with every line it printed.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/codeDump.h"
#include "support/consoleFixture.h"
#include "core/resManager.h"

namespace fs = std::filesystem;

namespace
{
// The expected text holds one newline after each printed line, so a snippet that prints nothing
// pairs with an empty string.
struct ScriptCase
{
   const char* script;
   const char* expected;
};

// The cases share one console, so a global or function set by one snippet is still there for later
// ones. Names such as $libX1 or $libExp keep clear of other cases for that reason.
class LibraryTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      setUpCompiler();
   }

   // Clearing the record first limits the result to this snippet's lines. The record stays filled
   // after the return, which lets a caller look at line levels that the joined text leaves out.
   // The value of the evaluated script itself is dropped, so a snippet has to echo what it wants
   // compared.
   std::string run(const std::string& script)
   {
      printed().clear();
      Con::evaluate(script.c_str());
      std::string out;
      for (const PrintedLine& line : printed())
         out += line.text + "\n";
      return out;
   }

   // Cases run in array order and a mismatch does not stop the later ones. The text goes to run()
   // as it stands, without sub(), so file cases that contain "@D" need their own loop.
   void runCases(const ScriptCase* cases, size_t count)
   {
      for (size_t i = 0; i < count; i++)
         EXPECT_EQ(run(cases[i].script), cases[i].expected) << cases[i].script;
   }
};

// A scratch folder inside the working directory, as scripts may only write
// below it; files are reached through a resource manager of the test's own.
class LibraryFileTest : public LibraryTest
{
protected:
   // A relative path without a trailing slash, since the helpers and scripts add "/" themselves.
   std::string dir;

   void SetUp() override
   {
      LibraryTest::SetUp();
      ResourceManager::create();
      // The process id keeps two runs in one working directory apart. Ids get reused, so the
      // folder is emptied before it is made, in case a killed run left files under the same name.
      dir = "libtest" + std::to_string(getpid());
      fs::remove_all(dir);
      fs::create_directories(dir);
   }
   void TearDown() override
   {
      // The resource manager goes before the folder it has scanned, and the base fixture, set up
      // first, is taken down last.
      ResourceManager::destroy();
      fs::remove_all(dir);
      // Script globals outlive a test in this process. Without this reset, the 1 set by
      // ExecWithoutCompiledFiles would keep later tests from compiling.
      Con::setVariable("$Scripts::ignoreDSOs", "0");
      LibraryTest::TearDown();
   }
   // The resource manager learns about files it was not asked for by name
   // only when the mod folder is scanned again.
   void rescan() { run(sub("setModPaths(\"@D\");")); }

   // An existing file is replaced and its time becomes the present. The temporary stream closes at
   // the end of the statement, so the text is on disk when this returns. Binary mode keeps bytes
   // such as those of a compiled file's header unchanged. Subfolders must exist already, as the
   // stream does not create them.
   void write(const std::string& name, const std::string& text)
   {
      std::ofstream(dir + "/" + name, std::ios::binary) << text;
   }
   // Moves a file's time forward so ordering does not depend on clock resolution.
   void touchLater(const std::string& name, int seconds)
   {
      // The shift counts from the file's own time, not from now, and may be negative to make a
      // file older. A later write() to the same name undoes it.
      fs::path p = dir + "/" + name;
      fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(seconds));
   }
   std::string sub(std::string text)
   {
      // Each search starts again at the front, which ends only because dir itself contains no
      // "@D". With dir "libtest42", "@D/a.cs" becomes "libtest42/a.cs". The script operator @ is
      // left alone as long as no D follows it directly.
      for (size_t at; (at = text.find("@D")) != std::string::npos;)
         text.replace(at, 2, dir);
      return text;
   }
};
} // namespace

TEST_F(LibraryTest, StringFunctions)
{
   // Echo joins its arguments without separators, so results run together: strpos gives 1, then 4
   // when starting at 2, then -1 for a negative start and -1 for no match, read as "14-1-1".
   // Replacement goes left to right without overlap: in "aaa" the first "aa" becomes "b" and the
   // last "a" stays, giving "ba".
   const ScriptCase cases[] = {
      {"echo(strcmp(\"a\", \"b\") < 0, strcmp(\"b\", \"b\"), strcmp(\"a\", \"A\") > 0, stricmp(\"abc\", \"ABC\"));",
       "1010\n"},
      {"echo(strlen(\"hello\"), \" \", strlen(\"\"));", "5 0\n"},
      {"echo(strstr(\"hello\", \"ll\"), \" \", strstr(\"hello\", \"x\"));", "2 -1\n"},
      {"echo(strpos(\"abcabc\", \"bc\"), strpos(\"abcabc\", \"bc\", 2), strpos(\"abc\", \"c\", -1), strpos(\"abc\", \"bcd\"));",
       "14-1-1\n"},
      {"echo(\"[\" @ ltrim(\" \\t a b \") @ \"][\" @ rtrim(\" a b \\n\") @ \"][\" @ trim(\"\\n a b \\t\") @ \"]\");",
       "[a b ][ a b][a b]\n"},
      {"echo(stripChars(\"h-e_l-lo\", \"-_\"));", "hello\n"},
      {"echo(strupr(\"aBc1\"), strlwr(\"AbC1\"));", "ABC1abc1\n"},
      {"echo(\"[\" @ strchr(\"a/b/c\", \"/\") @ \"][\" @ strchr(\"abc\", \"x\") @ \"]\");", "[/b/c][]\n"},
      {"echo(strreplace(\"aaa\", \"aa\", \"b\"), \" \", strreplace(\"abc\", \"\", \"x\"), \" \", strreplace(\"a.b.c\", \".\", \"--\"));",
       "ba abc a--b--c\n"},
      {"echo(getSubStr(\"hello\", 1, 100), \" \", getSubStr(\"hello\", 1, 3), \"[\", getSubStr(\"hi\", 5, 1), \"]\");",
       "ello ell[]\n"},
      {"echo(\"[\" @ getSubStr(\"hello\", -1, 2) @ \"]\");",
       "getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)\n[]\n"},
      {"echo(\"[\" @ stripTrailingSpaces(\"ab _ _\") @ \"][\" @ stripTrailingSpaces(\" _\") @ \"]\");", "[ab][]\n"},
      {"echo(stripColorCodes(\"a\\c1b\\c2c\"));", "abc\n"},
      {"echo(expandEscape(\"a\\tb\\n\"));", "a\\tb\\n\n"},
      {"echo(collapseEscape(\"x\\\\ty\") $= \"x\\ty\");", "1\n"},
      {"echo(detag(\"\\x0112 hello there\"), \"|\", getTag(\"\\x0112 hello\"), \"|\", detag(\"plain\"), \"|\", getTag(\"plain\"));",
       "hello there|12|plain|plain\n"},
   };
   runCases(cases, std::size(cases));
}

TEST_F(LibraryTest, WordsFieldsAndRecords)
{
   // Two separators in a row enclose an empty word, but a trailing one adds none: "a b " counts 2,
   // " " counts 1, "" counts 0 and "a  b" counts 3, printed as "2103". Setting a word past the end
   // pads with separators, so index 3 of "a b" gives "a b", two spaces and "x". Words split at
   // tabs and newlines too, while firstWord and restWords split at spaces alone.
   const ScriptCase cases[] = {
      {"echo(getWord(\"a b c\", 1), \"[\", getWord(\"a b c\", 3), \"]\", getWord(\"a  b\", 1), \"|\", getWord(\"a\\tb\\nc\", 2));",
       "b[]|c\n"},
      {"echo(getWordCount(\"a b \"), getWordCount(\" \"), getWordCount(\"\"), getWordCount(\"a  b\"));", "2103\n"},
      {"echo(getWords(\"a b c d\", 1, 2), \"|\", getWords(\"a b c d\", 1), \"|\", getWords(\"a b c\", 2, 1), \"|\");",
       "b c|b c d||\n"},
      {"echo(\"[\" @ setWord(\"a b\", 3, \"x\") @ \"][\" @ setWord(\"a b c\", 1, \"x\") @ \"][\" @ setWord(\"\", 0, \"x\") @ \"]\");",
       "[a b  x][a x c][x]\n"},
      {"echo(\"[\" @ removeWord(\"a b c\", 2) @ \"][\" @ removeWord(\"a b c\", 0) @ \"][\" @ removeWord(\"a b\", 5) @ \"]\");",
       "[a b][b c][a b]\n"},
      {"echo(getFieldCount(\"a b\\tc\"), \"|\", getField(\"a b\\tc\", 0), \"|\", getFields(\"x\\ty\\tz\", 1) $= \"y\\tz\");",
       "2|a b|1\n"},
      {"echo(setField(\"a\\tb\", 1, \"c d\") $= \"a\\tc d\", removeField(\"a\\tb\\tc\", 1) $= \"a\\tc\");", "11\n"},
      {"echo(getRecordCount(\"a b\\tc\\nd\"), \"|\", getRecord(\"a b\\nc\", 1), \"|\", getRecords(\"a\\nb\\nc\", 0, 1) $= \"a\\nb\");",
       "2|c|1\n"},
      {"echo(setRecord(\"a\\nb\", 2, \"c\") $= \"a\\nb\\nc\", removeRecord(\"a\\nb\", 1) $= \"a\");", "11\n"},
      {"echo(firstWord(\"ab\\tc d\"), \"|\", restWords(\"ab c d\"), \"|\", firstWord(\"abc\"), \"|\", restWords(\"abc\"), \"|\");",
       "ab\tc|c d|abc||\n"},
   };
   runCases(cases, std::size(cases));
}

TEST_F(LibraryTest, NextTokenSetsLocalInsideFunctionsAndGlobalOutside)
{
   // Leading delimiters are skipped and the one after the token is consumed, so ",,a,b,,c" gives
   // "a" and leaves "b,,c". In the loop, "z " therefore leaves an empty rest and ends it without
   // an extra "<>". The global $w still reads "g" because the function's token went to %w.
   const ScriptCase cases[] = {
      {"$rest = nextToken(\",,a,b,,c\", \"tok\", \",\"); echo($tok, \"|\", $rest);", "a|b,,c\n"},
      {"function split(%s) { while (%s !$= \"\") { %s = nextToken(%s, \"w\", \" \"); %out = %out @ \"<\" @ %w @ \">\"; }"
       " return %out; } $w = \"g\"; echo(split(\" x  yy z \"), $w);",
       "<x><yy><z>g\n"},
   };
   runCases(cases, std::size(cases));
}

TEST_F(LibraryTest, OutputAndMetaScripting)
{
   const ScriptCase cases[] = {
      {"echo(\"a\", 1, \"b\"); warn(\"w\", 2); error(\"e\", 3);", "a1b\nw2\ne3\n"},
      {"function add(%a, %b) { return %a + %b; } echo(call(\"add\", 2, 3));", "5\n"},
      {"echo(eval(\"return 6 * 7;\"));", "42\n"},
      {"$libX1 = 1; $libX2 = 2; $libY = 3; deleteVariables(\"$libX*\"); echo($libX1 @ $libX2 @ $libY);", "3\n"},
      {"trace(1); trace(0);", "Console trace is on.\nConsole trace is off.\n"},
      {"echo(fileExt(\"a/b.c.cs\"), \"|\", fileBase(\"a/b.c.cs\"), \"|\", fileName(\"a/b.cs\"), \"|\", filePath(\"a/b/c.cs\"),"
       " \"|\", filePath(\"c.cs\"), \"|\", fileExt(\"noext\"));",
       ".cs|b.c|b.cs|a/b||\n"},
   };
   runCases(cases, std::size(cases));
   // The level of each output line.
   run("warn(\"x\"); error(\"y\");");
   // This must stop the test on a mismatch, as the lines below index both entries.
   ASSERT_EQ(printed().size(), 2u);
   EXPECT_EQ(printed()[0].level, U32(ConsoleLogEntry::Warning));
   EXPECT_EQ(printed()[1].level, U32(ConsoleLogEntry::Error));
}

TEST_F(LibraryFileTest, ExecCompilesLoadsAndRecompilesAfterAnEdit)
{
   write("a.cs", "echo(\"first\");");
   // A compiled file is trusted only when strictly newer than its script; one
   // written within the file system's clock step of the script is not.
   touchLater("a.cs", -10);
   EXPECT_EQ(run(sub("echo(exec(\"@D/a.cs\"));")),
             sub("Compiling @D/a.cs...\nLoading compiled script @D/a.cs.\nfirst\n1\n"));
   EXPECT_TRUE(fs::exists(dir + "/a.cs.dso"));
   // A current compiled file is used without compiling.
   EXPECT_EQ(run(sub("exec(\"@D/a.cs\");")), sub("Loading compiled script @D/a.cs.\nfirst\n"));
   // Rewriting the script gives it the present time, which may equal that of the compiled file
   // just made. The shift that follows makes the script clearly the newer of the two.
   write("a.cs", "echo(\"second\");");
   touchLater("a.cs", 10);
   EXPECT_EQ(run(sub("exec(\"@D/a.cs\");")),
             sub("Compiling @D/a.cs...\nLoading compiled script @D/a.cs.\nsecond\n"));
   // The compiled file alone still runs.
   fs::remove(dir + "/a.cs");
   rescan();
   EXPECT_EQ(run(sub("exec(\"@D/a.cs\");")), sub("Loading compiled script @D/a.cs.\nsecond\n"));
}

TEST_F(LibraryFileTest, ExecWithoutCompiledFiles)
{
   write("m.mis", "echo(\"mission\");");
   // A .mis script runs straight from its source, so no compiled file may appear beside it.
   EXPECT_EQ(run(sub("exec(\"@D/m.mis\");")), sub("Executing @D/m.mis.\nmission\n"));
   EXPECT_FALSE(fs::exists(dir + "/m.mis.dso"));
   write("i.cs", "echo(\"ignored\");");
   EXPECT_EQ(run(sub("$Scripts::ignoreDSOs = 1; exec(\"@D/i.cs\");")), sub("Executing @D/i.cs.\nignored\n"));
   EXPECT_FALSE(fs::exists(dir + "/i.cs.dso"));
}

TEST_F(LibraryFileTest, ExecAndCompileFailures)
{
   write("empty.cs", "");
   write("old.cs", "echo(\"src\");");
   // The length is given because the literal contains zero bytes and would otherwise end after the
   // first byte. The four bytes read as version 5, lowest byte first, which is the 5 in the
   // expected message.
   write("old.cs.dso", std::string("\x05\x00\x00\x00", 4));
   // The compiled file has to be newer than its script. Otherwise its age alone would cause a
   // recompile and the version message would not be reached.
   touchLater("old.cs.dso", 10);
   const ScriptCase cases[] = {
      {"echo(exec(\"@D/noext\"));", "exec: invalid script file name @D/noext.\n0\n"},
      {"echo(exec(\"@D/missing.cs\"));", "Missing file: @D/missing.cs!\n0\n"},
      {"echo(exec(\"@D/empty.cs\"));", "exec: invalid script file @D/empty.cs.\n0\n"},
      {"echo(compile(\"@D/missing.cs\"));", "compile: invalid script file @D/missing.cs.\n0\n"},
      {"echo(exec(\"@D/old.cs\"));",
       "exec: Found an old DSO (@D/old.cs.dso, ver 5 < 36), ignoring.\nCompiling @D/old.cs...\n"
       "Loading compiled script @D/old.cs.\nsrc\n1\n"},
   };
   for (const ScriptCase& c : cases)
      EXPECT_EQ(run(sub(c.script)), sub(c.expected)) << c.script;
}

TEST_F(LibraryFileTest, FailedCompileNeverRunsAStaleCompiledFile)
{
   write("s.cs", "echo(\"old\");");
   EXPECT_EQ(run(sub("echo(compile(\"@D/s.cs\"));")), sub("Compiling @D/s.cs...\n1\n"));
   // The missing closing parenthesis makes the compile fail, while the compiled file from the good
   // version is already on disk.
   write("s.cs", "echo(\"new\"");
   touchLater("s.cs", 10);
   std::string out = run(sub("echo(compile(\"@D/s.cs\"));"));
   EXPECT_NE(out.find(sub("Compiling @D/s.cs...\n")), std::string::npos);
   // The parser's own messages are not pinned down, so just the start and the end are compared.
   // The last two characters are the echoed result, and that echo also ensures there are two to
   // take.
   EXPECT_EQ(out.substr(out.size() - 2), "0\n");
   out = run(sub("echo(exec(\"@D/s.cs\"));"));
   // Neither the earlier program's output nor a success result may appear. The script and folder
   // names must not contain "old", or this search would match them.
   EXPECT_EQ(out.find("old"), std::string::npos) << out;
   EXPECT_EQ(out.substr(out.size() - 2), "0\n");
}

TEST_F(LibraryFileTest, FileQueriesAndSearch)
{
   write("one.txt", "abc");
   write("two.txt", "");
   fs::create_directories(dir + "/sub/deeper");
   write("sub/three.txt", "x");
   rescan();
   // Searches walk the known files newest first; the scan enters them in name order.
   const ScriptCase cases[] = {
      {"echo(isFile(\"@D/one.txt\"), isFile(\"@D/none.txt\"), fileSize(\"@D/one.txt\"), \" \", fileSize(\"@D/none\"));",
       "103 -1\n"},
      {"echo(getFileCRC(\"@D/one.txt\"), \" \", getFileCRC(\"@D/none.txt\"));", "-891568579 -1\n"},
      {"echo(getFileCount(\"@D/*.txt\"), getFileCountMultiExpr(\"@D/o*.txt @D/t*.txt\"));", "32\n"},
      {"echo(findFirstFile(\"@D/*.txt\"), \" \", findNextFile(\"@D/*.txt\"), \" \", findNextFile(\"@D/*.txt\"),"
       " \"[\", findNextFile(\"@D/*.txt\"), \"]\");",
       "@D/two.txt @D/sub/three.txt @D/one.txt[]\n"},
      {"echo(findFirstFileMultiExpr(\"@D/t*.txt @D/o*\"), \" \", findNextFileMultiExpr(\"@D/t*.txt @D/o*\"));",
       "@D/two.txt @D/one.txt\n"},
      {"echo(getDirectoryList(\"@D\", 1));", "sub\tsub/deeper\n"},
      {"echo(\"[\", getDirectoryList(\"@D/sub/deeper\"), \"]\");", "[]\n"},
   };
   for (const ScriptCase& c : cases)
      EXPECT_EQ(run(sub(c.script)), sub(c.expected)) << c.script;
}

TEST_F(LibraryFileTest, WritesAndDeletesStayInsideTheGameFolder)
{
   write("keep.txt", "k");
   // Order matters: the first case makes copy.txt, the second shows that a copy refuses an
   // existing target unless its third argument is 0, and the third deletes it once and then finds
   // nothing. "@D/../@D/keep.txt" leads back to an existing file inside the folder, yet is refused
   // for its "..".
   const ScriptCase cases[] = {
      {"echo(createPath(\"@D/made/deep/\"), pathCopy(\"@D/keep.txt\", \"@D/made/copy.txt\"));", "11\n"},
      {"echo(pathCopy(\"@D/keep.txt\", \"@D/made/copy.txt\"), pathCopy(\"@D/keep.txt\", \"@D/made/copy.txt\", 0));", "01\n"},
      {"echo(fileDelete(\"@D/made/copy.txt\"), fileDelete(\"@D/made/copy.txt\"));", "10\n"},
      {"echo(fileDelete(\"@D/../@D/keep.txt\"), fileDelete(\"/tmp/x\"), fileDelete(\"C:/x\"), fileDelete(\"@D\\\\..\\\\x\"));",
       "0000\n"},
      {"echo(createPath(\"../outside/\"), pathCopy(\"@D/keep.txt\", \"../copy.txt\"), pathCopy(\"/etc/hostname\", \"@D/h\"));",
       "000\n"},
      {"echo(isWriteableFileName(\"@D/keep.txt\"), isWriteableFileName(\"@D/new.txt\"), isWriteableFileName(\"/tmp/a\"),"
       " isWriteableFileName(\"a/../../b\"));",
       "1100\n"},
   };
   for (const ScriptCase& c : cases)
      EXPECT_EQ(run(sub(c.script)), sub(c.expected)) << c.script;
   // A 0 result looks the same for a refused path and a missing file, so the disk is checked as
   // well.
   EXPECT_TRUE(fs::exists(dir + "/keep.txt"));
   EXPECT_FALSE(fs::exists("../outside"));
   EXPECT_FALSE(fs::exists(dir + "/h"));
}

TEST_F(LibraryFileTest, ExportWritesOnlyInsideTheGameFolder)
{
   run(sub("$libExp = 7; export(\"$libExp\", \"@D/vars.cs\");"));
   std::ifstream in(dir + "/vars.cs");
   std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // The assignment is searched for within the file, which leaves other text around it free to
   // change.
   EXPECT_NE(text.find("$libExp = 7;"), std::string::npos) << text;
   // A refused file says so and writes nothing anywhere.
   EXPECT_EQ(run("export(\"$libExp\", \"../vars.cs\");"),
             "export - refused '../vars.cs': files stay inside the game's folders\n");
   EXPECT_FALSE(fs::exists("../vars.cs"));
}
