/*
 * Pins down the instructions the compiler produces for each kind of statement. compileDump
 * compiles a piece of script and returns a text listing, which is compared as a whole, so a
 * changed order, operand or jump target fails the case. Two further tests look at what a listing
 * does not show: which constant table a value goes to, and which warnings reach the console.
 */
#include <gtest/gtest.h>

#include "support/codeDump.h"

// An @ number is a word position, and operands take words too. For "for (;;) {}" the pushes and
// jumps take two words each: push at 0, JumpIfIntZero at 2, push at 4, JumpIfIntNonzero at 6,
// Return at 8. The missing condition becomes the constant 1. It is tested once before the loop,
// leaving to 8 when zero, and again at the bottom, going back to the body, here empty, at 4.
TEST(CodeGen, FragmentsCompileToExpectedCode)
{
   // In the while case, break jumps to 19, the word after the loop, and continue to 14, where the
   // condition is loaded again; the bottom test returns to 5, the start of the body. The Keep
   // jumps leave the tested value on the stack: in the && case a zero left side goes straight to
   // the store at 9 and is itself the result, while a nonzero one is replaced by the right side.
   struct Case
   {
      // A binary operation on numbers evaluates its right operand first, so 1 + 2 * 3 pushes 3, 2,
      // multiplies, then pushes 1 and adds. Concatenation goes from left to right. A statement
      // that leaves a value ends by dropping it with the ToNone instruction of its type, and the
      // whole script ends with Return.
      const char* text;
      // DefineFunction is followed by name, namespace, package, a flag for a body with statements,
      // the end position, the argument count and the arguments. With two arguments that is 9
      // words, so the body of f(%a, %b) starts at 9, as its line entry says, and top-level code
      // resumes at 19. The target of CreateObject likewise lies just past the matching EndObject:
      // in the datablock case EndObject takes words 24 and 25, and the target is 26.
      const char* code;
   } cases[] = {
      {"$a = 5;", "PushIntImmediate 5\nSelectOrCreateVariable $a\nStoreVariableInt\nIntToNone\nReturn\n"},
      // Array names join the indices with "_": $a[1, 2] is $a1_2.
      {"$a[1, 2] = 5;",
       "PushIntImmediate 5\nPushIdentImmediate $a\nAdvanceString\nPushStringImmediate \"1\"\n"
       "AdvanceStringWithUnderscore\nPushStringImmediate \"2\"\nRewindString\nRewindString\n"
       "SelectOrCreateVariableByString\nStoreVariableInt\nIntToNone\nReturn\n"},
      {"$s[%i] = \"x\";",
       "PushStringImmediate \"x\"\nAdvanceString\nPushIdentImmediate $s\nAdvanceString\nSelectVariable %i\n"
       "LoadVariableString\nRewindString\nSelectOrCreateVariableByString\nTerminateRewindString\n"
       "StoreVariableString\nStringToNone\nReturn\n"},
      // Increments add the float 1.
      {"%x++;", "PushFloatImmediate 1\nSelectOrCreateVariable %x\nLoadVariableFloat\nFloatAdd\nStoreVariableFloat\n"
                "FloatToNone\nReturn\n"},
      {"$a %= 3;", "PushIntImmediate 3\nSelectOrCreateVariable $a\nLoadVariableInt\nIntModulo\nStoreVariableInt\n"
                   "IntToNone\nReturn\n"},
      // Comparisons compare doubles, right operand first.
      {"echo(1 == 1.0);", "PushFrame\nPushFloatImmediate 1\nPushFloatImmediate 1\nFloatEqual\nIntToString\n"
                          "PushArgument\nCallResolve echo null 0\nStringToNone\nReturn\n"},
      {"$a = 1 + 2 * 3;", "PushFloatImmediate 3\nPushFloatImmediate 2\nFloatMultiply\nPushFloatImmediate 1\n"
                          "FloatAdd\nSelectOrCreateVariable $a\nStoreVariableFloat\nFloatToNone\nReturn\n"},
      {"$a = -5;", "PushFloatImmediate 5\nFloatNegate\nSelectOrCreateVariable $a\nStoreVariableFloat\nFloatToNone\n"
                   "Return\n"},
      {"$a = !\"x\" && !$b;",
       "PushFloatImmediate 0\nFloatNot\nJumpIfIntZeroKeep @9\nSelectVariable $b\nLoadVariableInt\nIntNot\n"
       "SelectOrCreateVariable $a\nStoreVariableInt\nIntToNone\nReturn\n"},
      {"$s = \"a\" @ 'b' SPC \"c\" $= $d;",
       "PushStringImmediate \"a\"\nAdvanceString\nTagToString \"b\"\nRewindString\nAdvanceStringWithChar 32\n"
       "PushStringImmediate \"c\"\nRewindString\nAdvanceStringNul\nSelectVariable $d\nLoadVariableString\n"
       "CompareStrings\nSelectOrCreateVariable $s\nStoreVariableInt\nIntToNone\nReturn\n"},
      // Left-associative conditional: (a ? 2 : 3) ? 4 : 5.
      {"$a = $b ? 2 : 3 ? 4 : 5;",
       "SelectVariable $b\nLoadVariableFloat\nJumpIfFloatZero @9\nPushIntImmediate 2\nJump @11\nPushIntImmediate 3\n"
       "JumpIfIntZero @17\nPushIntImmediate 4\nJump @19\nPushIntImmediate 5\nSelectOrCreateVariable $a\n"
       "StoreVariableInt\nIntToNone\nReturn\n"},
      {"$a.b[1] += 2;",
       "PushFloatImmediate 2\nPushStringImmediate \"1\"\nAdvanceString\nSelectVariable $a\nLoadVariableString\n"
       "SelectObject\nSelectField b\nTerminateRewindString\nSelectFieldIndex\nLoadFieldFloat\nFloatAdd\n"
       "StoreFieldFloat\nFloatToNone\nReturn\n"},
      {"%o.x = %o.y;",
       "SelectVariable %o\nLoadVariableString\nSelectObject\nSelectField y\nLoadFieldString\nAdvanceString\n"
       "SelectVariable %o\nLoadVariableString\nSelectObject\nSelectField x\nTerminateRewindString\n"
       "StoreFieldString\nStringToNone\nReturn\n"},
      // A computed number reaches the field as the number; a constant as its text.
      {"%o.x = %o.y + 1; %o.z = 1.50;",
       "PushFloatImmediate 1\nSelectVariable %o\nLoadVariableString\nSelectObject\nSelectField y\nLoadFieldFloat\n"
       "FloatAdd\nSelectVariable %o\nLoadVariableString\nSelectObject\nSelectField x\nStoreFieldFloat\n"
       "FloatToNone\nPushStringImmediate \"1.5\"\nAdvanceString\nSelectVariable %o\nLoadVariableString\n"
       "SelectObject\nSelectField z\nTerminateRewindString\nStoreFieldString\nStringToNone\nReturn\n"},
      {"x.y(1);", "PushFrame\nPushIdentImmediate x\nPushArgument\nPushStringImmediate \"1\"\nPushArgument\n"
                  "Call y null 1\nStringToNone\nReturn\n"},
      // Names are interned without case for the whole run, so every test in
      // this binary spells a shared name alike, or uses names of its own.
      // "parent" in any case makes a parent call.
      {"Parent::onAdd(%this); parent::onAdd(%this); GenSpace::genCall();",
       "PushFrame\nSelectVariable %this\nLoadVariableString\nPushArgument\nCall onAdd Parent 2\nStringToNone\n"
       "PushFrame\nSelectVariable %this\nLoadVariableString\nPushArgument\nCall onAdd Parent 2\nStringToNone\n"
       "PushFrame\nCallResolve genCall GenSpace 0\nStringToNone\nReturn\n"},
      {"for (;;) {}", "PushIntImmediate 1\nJumpIfIntZero @8\nPushIntImmediate 1\nJumpIfIntNonzero @4\nReturn\n"},
      {"do { f(); } while (1)",
       "PushFrame\nCallResolve f null 0\nStringToNone\nPushIntImmediate 1\nJumpIfIntNonzero @0\nReturn\n"},
      {"while ($i) { if ($j) break; continue; }",
       "SelectVariable $i\nLoadVariableFloat\nJumpIfFloatZero @19\nSelectVariable $j\nLoadVariableFloat\n"
       "JumpIfFloatZero @12\nJump @19\nJump @14\nSelectVariable $i\nLoadVariableFloat\nJumpIfFloatNonzero @5\n"
       "Return\n"},
      // The switch value is evaluated again for every case tested.
      {"switch (f()) { case 1 or 2: g(); default: h(); }",
       "PushFloatImmediate 1\nPushFrame\nCallResolve f null 0\nStringToFloat\nFloatEqual\nJumpIfIntNonzeroKeep @20\n"
       "PushFloatImmediate 2\nPushFrame\nCallResolve f null 0\nStringToFloat\nFloatEqual\nJumpIfIntZero @30\n"
       "PushFrame\nCallResolve g null 0\nStringToNone\nJump @36\nPushFrame\nCallResolve h null 0\nStringToNone\n"
       "Return\n"},
      {"switch$ ($s) { case \"a\": g(); }",
       "SelectVariable $s\nLoadVariableString\nAdvanceStringNul\nPushStringImmediate \"a\"\nCompareStrings\n"
       "JumpIfIntZero @15\nPushFrame\nCallResolve g null 0\nStringToNone\nReturn\n"},
      {"$o = new GenThing(genName : Baz, 1) { x = 1; new GenChild() {}; };",
       "PushIntImmediate 0\nPushFrame\nPushIdentImmediate GenThing\nPushArgument\nPushIdentImmediate genName\nPushArgument\n"
       "PushStringImmediate \"1\"\nPushArgument\nCreateObject Baz 0 @44\nPushStringImmediate \"1\"\nAdvanceString\n"
       "SelectNewObject\nSelectField x\nTerminateRewindString\nStoreFieldString\nStringToNone\nAddObject 1\n"
       "PushFrame\nPushIdentImmediate GenChild\nPushArgument\nPushStringImmediate \"\"\nPushArgument\nCreateObject  0 @42\n"
       "AddObject 0\nEndObject 0\nEndObject 1\nSelectOrCreateVariable $o\nStoreVariableInt\nIntToNone\nReturn\n"},
      {"datablock GenThing(Gadget) { a = 1; };",
       "PushIntImmediate 0\nPushFrame\nPushIdentImmediate GenThing\nPushArgument\nPushIdentImmediate Gadget\nPushArgument\n"
       "CreateObject  1 @26\nPushStringImmediate \"1\"\nAdvanceString\nSelectNewObject\nSelectField a\n"
       "TerminateRewindString\nStoreFieldString\nStringToNone\nAddObject 1\nEndObject 1\nIntToNone\nReturn\n"},
      // Function bodies get line entries; top-level statements do not.
      {"function f(%a, %b)\n{\n   return %a + %b;\n}\n$x = 1;",
       "DefineFunction f null null 1 @19 2 %a %b\nSelectVariable %b\nLoadVariableFloat\nSelectVariable %a\n"
       "LoadVariableFloat\nFloatAdd\nFloatToString\nReturn\nReturn\nPushIntImmediate 1\nSelectOrCreateVariable $x\n"
       "StoreVariableInt\nIntToNone\nReturn\nline 3 @9\n"},
      {"package P { function f() {} };", "DefineFunction f null P 0 @8 0\nReturn\nReturn\n"},
   };
   // Compiled without a file name, so the fragments cause no warnings; the text is printed to
   // identify a failing case.
   for (const Case& c : cases)
      EXPECT_EQ(compileDump(c.text), c.code) << c.text;
}

TEST(CodeGen, FunctionsUseTheirOwnConstantTables)
{
   setUpCompiler();
   CodeBlock block;
   block.generate(nullptr, "$a = 1.5 @ \"g\"; function f() { $b = 2.5 @ \"x\"; $c = 2.5; }", false);
   // 1.5 is only used in a concatenation, so it is stored as text and the global float table stays
   // empty.
   ASSERT_EQ(block.globalFloatCount, 0u);
   // The comparison stops at the first terminator, so it checks only the first entry of the table.
   EXPECT_STREQ(block.globalStrings, "1.5");
   // 2.5 appears in both forms inside the function: as text for the concatenation and as a double
   // for $c.
   EXPECT_STREQ(block.functionStrings, "2.5");
   ASSERT_EQ(block.functionFloatCount, 1u); // the same value twice shares an entry
   EXPECT_EQ(block.functionFloats[0], 2.5);
}

TEST(CodeGen, WarnsAboutSuspiciousCode)
{
   struct Case
   {
      const char* text;
      const char* warning;
   } cases[] = {
      {"break;", "w.cs (1): break outside of loop... ignoring."},
      {"\ncontinue;", "w.cs (2): continue outside of loop... ignoring."},
      {"if (\"abc\") f();", "w.cs (1): string always evaluates to 0."},
   };
   for (const Case& c : cases) {
      // A fresh capture for each case keeps earlier warnings out of the comparison.
      ConsoleCapture capture;
      // The file name is needed here, because warnings are given only for code that has one.
      compileDump(c.text, "w.cs");
      EXPECT_EQ(capture.joined(), std::string(c.warning) + "\n") << c.text;
   }
   ConsoleCapture capture;
   compileDump("if (\"false\") f(); if (\"TRUE\") g(); if (\"abc\") h();");
   EXPECT_EQ(capture.joined(), ""); // no file name, no warning
   // The ignored break leaves no instruction behind, only the closing Return. This compile has a
   // name and does warn, but the earlier capture has already been compared.
   EXPECT_EQ(compileDump("break;", "w.cs"), "Return\n");
}
