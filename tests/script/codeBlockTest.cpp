/*
 * Checks what a debugger needs from a compiled block: which lines can hold a breakpoint, which
 * line a code offset belongs to, and whether patched code returns to its former state.
 * buildBreakList turns the line and offset pairs left by generate into run lengths, so it is
 * called before the break list is examined. The last test covers the list that finds blocks by
 * name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/codeDump.h"

namespace
{
// Statements on lines 11, 12-13 and 20.
const char* kLines = "\n\n\n\n\n\n\n\nfunction f(%a, %b)\n{\n   %x = 1;\n   g(%x,\n     2);\n}\n\n\n\n\n\n"
                     "function h() { h2(); }\n";
}

TEST(CodeBlock, BreakListAndLineLookup)
{
   setUpCompiler();
   CodeBlock block;
   ASSERT_EQ(block.generate(StringTable->insert("lines.cs"), kLines, false), CodeBlock::GenerateOk);
   block.buildBreakList();
   // Lines 11, 13 (a statement takes the line where it ends) and 20.
   const U32 expected[] = {10, 1, 1, 1, 6, 1};
   ASSERT_EQ(block.breakListSize, 6u);
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(block.breakList[i], expected[i]) << i;
   EXPECT_EQ(block.firstBreakableLineFrom(14), 20u);
   EXPECT_EQ(block.firstBreakableLineFrom(21), 0u);

   // Every word of a multi-word statement maps to its line, up to the end of
   // the last function; outside that range the line is 0 and the opcode 80.
   U32 line, op;
   // Pairs lie flat in the array with the offset second, so index 1 is the offset of the first
   // statement.
   U32 firstOffset = block.lineBreakPairs[1];
   block.lineForOffset(firstOffset + 1, line, op);
   EXPECT_EQ(line, 11u);
   U32 last = block.lineBreakPairs[(block.lineBreakPairCount - 1) * 2 + 1];
   block.lineForOffset(last + 3, line, op);
   EXPECT_EQ(line, 20u);
   block.lineForOffset(0, line, op);
   EXPECT_EQ(line, 0u);
   EXPECT_EQ(op, 80u);
   EXPECT_STREQ(block.positionText(last + 3), "lines.cs (20)");
}

TEST(CodeBlock, BreakListFromFunctionLines)
{
   setUpCompiler();
   CodeBlock block;
   std::string script = std::string(9, '\n') + "function a() { f();\nf();\nf(); }\n" + std::string(7, '\n') +
                        "function b() { f(); }\n";
   ASSERT_EQ(block.generate(StringTable->insert("b.cs"), script.c_str(), false), CodeBlock::GenerateOk);
   block.buildBreakList();
   ASSERT_EQ(block.breakListSize, 4u);
   EXPECT_EQ(block.breakList[0], 9u);
   EXPECT_EQ(block.breakList[1], 3u);
   EXPECT_EQ(block.breakList[2], 7u);
   EXPECT_EQ(block.breakList[3], 1u);
}

TEST(CodeBlock, BreakpointsRestoreTheCode)
{
   setUpCompiler();
   CodeBlock block;
   block.generate(StringTable->insert("bp.cs"), "function f()\n{\n  g();\n  $a = 1;\n}\n", false);
   block.buildBreakList();
   auto words = [&] { return std::vector<CodeWord>(block.code, block.code + block.codeSize); };
   const std::vector<CodeWord> original = words();
   // The second round shows that a disarmed line can be armed again and still gives back the same
   // words.
   for (int round = 0; round < 2; round++) {
      EXPECT_TRUE(block.armLine(4));
      EXPECT_NE(words(), original);
      block.disarmLine(4);
      EXPECT_EQ(words(), original);
   }
   EXPECT_FALSE(block.armLine(7));
   block.armAllLines();
   U32 line, op;
   block.lineForOffset(block.lineBreakPairs[1], line, op);
   EXPECT_EQ(op, U32(Compiler::PushFrame)); // the kept opcode
   block.disarmAllLines();
   EXPECT_EQ(words(), original);

   char args[64];
   CodeBlock withArgs;
   withArgs.generate(nullptr, "function f(%first, $second) {}", false);
   // Offset 1 is the word after the DefineFunction opcode at 0. The % and $ signs are dropped from
   // the names.
   withArgs.getFunctionArgs(args, sizeof(args), 1);
   EXPECT_STREQ(args, "var first, second");
}

TEST(CodeBlock, ListKeepsTheNewestBlockOfAName)
{
   setUpCompiler();
   InternedString name = StringTable->insert("twice.cs");
   CodeBlock* first = new CodeBlock;
   // The name is the key of the list, so it is set before enterList.
   first->name = name;
   first->enterList();
   CodeBlock* second = new CodeBlock;
   second->name = name;
   second->enterList();
   EXPECT_EQ(CodeBlock::findByName(name), second);
   delete first; // no longer listed: must not unlink the newer one
   EXPECT_EQ(CodeBlock::findByName(name), second);
   delete second;
   EXPECT_EQ(CodeBlock::findByName(name), nullptr);
}
