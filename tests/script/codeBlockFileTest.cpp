/*
 * Compiles small scripts into files in the temp folder and checks the bytes that come out. One
 * path reads a written file back and compares its code with a block generated in memory; another
 * walks the layout field by field. The failing compiles must leave no file behind. The remaining
 * tests hand images to readImage, which takes the bytes that follow the leading 4-byte word of a
 * file, and expect damaged or impossible code to be refused and real compiler output to be
 * accepted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/codeDump.h"
#include "script/ast.h"
#include "core/memStream.h"

namespace
{
std::string tempPath(const char* name)
{
   // The name is appended as it stands, so TempDir() has to end in a path separator, which it
   // does.
   return std::string(::testing::TempDir()) + name;
}

std::vector<U8> readBytes(const std::string& path)
{
   // A file that cannot be opened gives an empty vector rather than an error. The tests that
   // expect no output file rely on this.
   std::ifstream in(path, std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

U32 u32At(const std::vector<U8>& b, size_t at)
{
   // Little-endian, without a bounds check, so at + 3 must lie inside b. Bytes 24 00 00 00 (hex)
   // give 36. Each byte is widened to U32 before the shift because a U8 would promote to signed
   // int, where a top byte of 128 or more does not fit after a shift by 24.
   return U32(b[at]) | (U32(b[at + 1]) << 8) | (U32(b[at + 2]) << 16) | (U32(b[at + 3]) << 24);
}

// Mixes the features that need different tables: a namespaced function, a tagged string, a float,
// numbers on both sides of the one-byte limit (1, 255, 256, 300), an array name, an escape inside
// a string and an object block. %y and %Y are the same variable in two spellings.
const char* kScript = "function Foo::bar(%this, %x)\n{\n   %y = %x * 2.5 @ 'tag';\n   if (%y > 300)\n      return "
                      "FOO::other(%Y, 255);\n   $list[%x, 1] = \"t\\c1xt\";\n}\nnew ScriptObject(Obj) { a = 1; };\n"
                      "$z = Foo::bar(1, 256);\n";

bool compileToFile(const char* script, const std::string& path)
{
   // Runs before the block is used, so callers need no compiler setup of their own. The block is
   // local; only the file and the success flag outlive the call.
   setUpCompiler();
   CodeBlock block;
   return block.compile(path.c_str(), StringTable->insert("game/test.cs"), script);
}
}

TEST(CodeBlockFile, WrittenFileReadsBackToTheSameCode)
{
   std::string path = tempPath("roundtrip.cs.dso");
   ASSERT_TRUE(compileToFile(kScript, path));

   CodeBlock compiled;
   ASSERT_EQ(compiled.generate(StringTable->insert("game/test.cs"), kScript, false), CodeBlock::GenerateOk);
   compiled.buildBreakList();

   std::vector<U8> bytes = readBytes(path);
   // Stops the test before u32At reads four bytes and before size() - 4 could wrap around.
   ASSERT_GT(bytes.size(), 4u);
   EXPECT_EQ(u32At(bytes, 0), 36u);
   // Allocated on the heap so that the test can end its life halfway: reading enters the block in
   // the list under its name, and deleting it must take it out again.
   CodeBlock* loaded = new CodeBlock;
   MemStream stream(U32(bytes.size() - 4), bytes.data() + 4);
   ASSERT_TRUE(loaded->read(StringTable->insert("game/test.cs"), stream));
   EXPECT_EQ(dumpCode(*loaded), dumpCode(compiled));
   // The folder is the part of "game/test.cs" before the slash.
   EXPECT_STREQ(loaded->modFolder, "game");
   EXPECT_EQ(CodeBlock::findByName(StringTable->insert("game/test.cs")), loaded);
   delete loaded;
   EXPECT_EQ(CodeBlock::findByName(StringTable->insert("game/test.cs")), nullptr);
}

TEST(CodeBlockFile, LayoutIsByteExact)
{
   std::string path = tempPath("layout.cs.dso");
   ASSERT_TRUE(compileToFile("$a = 254 + 255; $b = 'a' @ 'abcdefgh'; $c = $A;", path));
   std::vector<U8> b = readBytes(path);
   // Skips the leading word. From here the fields are global string length and bytes, function
   // string length and bytes, global float count and doubles, function float count and doubles,
   // code size, line pair count.
   size_t at = 4;
   U32 globalLen = u32At(b, at);
   // Tagged "a" reserves 7 bytes and "abcdefgh" 9; the names follow.
   std::string table(reinterpret_cast<const char*>(&b[at + 4]), globalLen);
   // The explicit length 19 keeps the embedded zeros: 3 bytes for "$a", 7 for the tagged "a" and 9
   // for "abcdefgh".
   EXPECT_EQ(table.substr(0, 19), std::string("$a\0a\0\0\0\0\0\0abcdefgh\0", 19));
   at += 4 + globalLen;
   EXPECT_EQ(u32At(b, at), 0u); // no function strings
   at += 4;
   U32 floats = u32At(b, at);
   // 254 and 255 are operands of an addition, which works on doubles, so both land in the float
   // table at 8 bytes each.
   EXPECT_EQ(floats, 2u);
   at += 4 + floats * 8;
   EXPECT_EQ(u32At(b, at), 0u);
   at += 4;
   U32 codeSize = u32At(b, at);
   EXPECT_EQ(u32At(b, at + 4), 0u);
   at += 8;
   // Counted in words, not bytes. The addition takes 2 + 2 + 1 to compute and 2 + 1 + 1 to store
   // and drop the result, so 9; the concatenation takes 10, the copy 7, and the closing Return 1.
   EXPECT_EQ(codeSize, 9u + 10u + 7u + 1u);
   // Identifier records: $a and $A share one entry.
   std::string file(b.begin(), b.end());
   EXPECT_EQ(file.find(std::string("$A\0", 3)), std::string::npos);
}

TEST(CodeBlockFile, WordEncodingOf254And255)
{
   Compiler::ByteWriter out;
   out.writeCodeWord(254);
   out.writeCodeWord(255);
   // 254 fits in one byte. 255 is the marker for a wide word, so it needs the marker plus four
   // little-endian bytes: 1 + 1 + 4 = 6.
   ASSERT_EQ(out.size(), 6u);
   EXPECT_EQ(out.data()[0], 254);
   EXPECT_EQ(out.data()[1], 0xFF);
   EXPECT_EQ(out.data()[2], 255);
   EXPECT_EQ(out.data()[5], 0);
}

TEST(CodeBlockFile, SyntaxErrorWritesNoFile)
{
   std::string path = tempPath("broken.cs.dso");
   // Removes a leftover from an earlier run, which would otherwise look like output of this
   // compile.
   std::remove(path.c_str());
   ConsoleCapture quiet;
   EXPECT_FALSE(compileToFile("f(); $a = ;", path));
   EXPECT_TRUE(readBytes(path).empty());
}

namespace
{
// A node whose size pass under-counts, to prove a mismatch never reaches disk.
class LyingNode : public ExprNode
{
public:
   // Claims one word where compile() writes five, so the end position is four words beyond the
   // announced size.
   U32 precompile(Compiler::TypeReq) override { return 1; }
   U32 compile(CodeWord*, U32 ip, Compiler::TypeReq) override
   {
      for (int i = 0; i < 5; i++)
         Compiler::emitWord(ip++, Compiler::Return);
      return ip;
   }
   Compiler::TypeReq getPreferredType() override { return Compiler::TypeReqNone; }
};

S32 lyingParse()
{
   // Stands in for a real parser: it ignores the text and appends one node, built in memory from
   // consoleAlloc. Returning 0 reports a successful parse, so the compile goes on to the size
   // check.
   Compiler::appendStatement(new (Compiler::consoleAlloc(sizeof(LyingNode))) LyingNode());
   return 0;
}
InternedString noFile() { return nullptr; }
S32 lineOne() { return 1; }
void noReset(void*) {}
void noText(const char*, InternedString) {}
}

TEST(CodeBlockFile, SizeMismatchFailsWithoutFile)
{
   setUpCompiler();
   // The static registers the parser once per process, even when the test is repeated. The
   // extension in "x.lie" selects it.
   static bool added = Compiler::addScriptParser("lie", noFile, lineOne, lyingParse, noReset, noText, false);
   ASSERT_TRUE(added);
   std::string path = tempPath("lie.dso");
   std::remove(path.c_str());
   ConsoleCapture capture;
   CodeBlock block;
   EXPECT_FALSE(block.compile(path.c_str(), StringTable->insert("x.lie"), ""));
   EXPECT_TRUE(readBytes(path).empty());
   EXPECT_NE(capture.joined().find("CodeBlock::compile - precompile size mismatch"), std::string::npos);
}

TEST(CodeBlockFile, CorruptFilesAreRejected)
{
   std::string path = tempPath("valid.cs.dso");
   ASSERT_TRUE(compileToFile(kScript, path));
   const std::vector<U8> good = readBytes(path);

   // Every truncation is refused.
   for (size_t len = 4; len < good.size(); len += 3) {
      ConsoleCapture quiet;
      CodeBlock block;
      EXPECT_FALSE(block.readImage(nullptr, good.data() + 4, U32(len - 4))) << len;
   }
   // Flipping bytes must never crash; most flips are refused with a message.
   U32 refused = 0;
   for (size_t i = 4; i < good.size(); i++) {
      std::vector<U8> bad = good;
      // The mask is not zero, so the byte really changes; working on a copy keeps each trial to a
      // single damaged byte.
      bad[i] ^= 0x5A;
      ConsoleCapture capture;
      CodeBlock block;
      if (!block.readImage(nullptr, bad.data() + 4, U32(bad.size() - 4))) {
         refused++;
         EXPECT_NE(capture.joined().find("is not a valid compiled script"), std::string::npos);
      }
   }
   // A flip may also leave an image the reader accepts, so the test asks for more than half and
   // not for all.
   EXPECT_GT(refused, good.size() / 2);
}

TEST(CodeBlockFile, PlantedWordsAreRejected)
{
   // Hand-built images: the tables are empty, so any table reference is out of range.
   auto image = [](std::vector<U32> code, std::vector<U32> lines, std::vector<U32> idents) {
      // The first four zeros are the lengths of the two string tables and the two float tables.
      // Sizes count words and line pairs, not bytes.
      Compiler::ByteWriter w;
      w.writeU32(0);
      w.writeU32(0);
      w.writeU32(0);
      w.writeU32(0);
      w.writeU32(U32(code.size()));
      w.writeU32(U32(lines.size() / 2));
      for (U32 c : code)
         w.writeCodeWord(c);
      for (U32 l : lines)
         w.writeU32(l);
      for (U32 v : idents)
         w.writeU32(v);
      // A list that is not empty starts with its own record count. {1, 0, 1, 3} is one record with
      // name offset 0 and one place to fix, word 3 of the code.
      if (idents.empty())
         w.writeU32(0);
      return std::vector<U8>(w.data(), w.data() + w.size());
   };
   using namespace Compiler;
   // Jump targets and line offsets count words, operands included. In "text values left on one
   // path" the jump reaches word 5 with no text held, while falling through AdvanceStringNul at
   // word 4 arrives with one, so it is refused. The matching case with integers is accepted: their
   // depth may differ where paths meet.
   struct Case
   {
      const char* what;
      std::vector<U8> bytes;
      // Some cases are valid so that a reader refusing everything, or a mistake in the image
      // helper, would show up.
      bool valid;
   } cases[] = {
      {"minimal", image({Return}, {}, {}), true},
      {"jump past the end", image({Jump, 9, Return}, {}, {}), false},
      {"jump into an operand", image({Jump, 1, Return}, {}, {}), false},
      {"string offset", image({PushStringImmediate, 0, Return}, {}, {}), false},
      {"float index", image({PushFloatImmediate, 0, Return}, {}, {}), false},
      {"opcode out of range", image({90, Return}, {}, {}), false},
      {"breakpoint in a file", image({Breakpoint, Return}, {}, {}), false},
      {"no final return", image({PushIntImmediate, 1}, {}, {}), false},
      {"fixup onto an opcode", image({Return}, {}, {1, 0, 1, 0}), false},
      {"name never fixed", image({SelectVariable, 0, Return}, {}, {}), false},
      {"stray pointer word", image({CallResolve, 0, 77, 0, Return}, {}, {1, 0, 1, 1}), false},
      {"line offset outside", image({Return}, {1, 5}, {}), false},
      {"line offset on an operand", image({PushIntImmediate, 3, Return}, {1, 1}, {}), false},
      {"function body without return", image({DefineFunction, 0, 0, 0, 1, 9, 0, IntNot, IntNot, Return}, {}, {1, 0, 1, 1}), false},
      {"jump from code into a function",
       image({Jump, 8, DefineFunction, 0, 0, 0, 1, 10, 0, Return, Return}, {}, {1, 0, 1, 3}), false},
      // What each instruction takes from the stacks must be there on every path.
      {"balanced stacks", image({PushIntImmediate, 1, IntToFloat, FloatToNone, Return}, {}, {}), true},
      {"float stack underflow", image({PushIntImmediate, 1, IntToFloat, FloatAdd, Return}, {}, {}), false},
      {"integer stack underflow", image({IntToNone, Return}, {}, {}), false},
      {"integer underflow on one path",
       image({PushIntImmediate, 0, JumpIfIntZero, 6, PushIntImmediate, 1, IntXor, IntToNone, Return}, {}, {}), false},
      {"numbers left on one path", image({PushIntImmediate, 1, JumpIfIntNonzero, 6, PushIntImmediate, 2, Return}, {}, {}),
       true},
      {"text values left on one path",
       image({PushIntImmediate, 0, JumpIfIntZero, 5, AdvanceStringNul, Return}, {}, {}), false},
      {"a loop that pushes a text each time round", image({AdvanceStringNul, Jump, 0, Return}, {}, {}), false},
      {"text stack rewound below its start", image({RewindString, Return}, {}, {}), false},
      {"rewound into a call frame", image({PushFrame, RewindString, Return}, {}, {}), false},
      {"call without a frame", image({CallResolve, 0, 0, 0, Return}, {}, {1, 0, 1, 1}), false},
      {"object added without being created", image({PushIntImmediate, 0, AddObject, 1, Return}, {}, {}), false},
      {"function body underflows",
       image({DefineFunction, 0, 0, 0, 1, 9, 0, FloatNegate, Return, Return}, {}, {1, 0, 1, 1}), false},
   };
   for (const Case& c : cases) {
      ConsoleCapture quiet;
      CodeBlock block;
      EXPECT_EQ(block.readImage(nullptr, c.bytes.data(), U32(c.bytes.size())), c.valid) << c.what;
   }
}

// Whatever the compiler makes, the reader accepts: every script of the
// script tests and the demo (copied beside this test's working folder). It
// runs in a child process: the names these scripts intern first would change
// the spelling other tests of this binary see.
TEST(CodeBlockFile, EveryCompiledTestScriptIsAccepted)
{
   // The counters live in the child process, so the verdict comes back only through the exit code.
   EXPECT_EXIT(
      {
         U32 files = 0;
         U32 refused = 0;
         // The copies beside the test program, wherever it is started from.
         const std::filesystem::path scripts = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "scripts";
         for (const auto& entry : std::filesystem::recursive_directory_iterator(scripts)) {
            if (entry.path().extension() != ".cs")
               continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            const std::string path = tempPath("accepted.cs.dso");
            // One capture per script, so that a refusal prints only the messages of that script.
            ConsoleCapture quiet;
            if (!compileToFile(text.c_str(), path))
               continue; // a script that is meant not to compile
            // The path is reused for each script; the bytes belong to this one because its compile
            // has just succeeded.
            const std::vector<U8> bytes = readBytes(path);
            CodeBlock block;
            if (!block.readImage(nullptr, bytes.data() + 4, U32(bytes.size() - 4))) {
               refused++;
               std::fprintf(stderr, "refused %s: %s\n", entry.path().c_str(), quiet.joined().c_str());
            }
            // Counts compiled scripts, refused ones included. The exit test wants more than 100 of
            // them, so an almost empty folder cannot pass.
            files++;
         }
         std::fprintf(stderr, "%u compiled scripts, %u refused\n", files, refused);
         std::exit(files > 100 && refused == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
