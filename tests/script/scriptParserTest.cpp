/*
 * Compiles short script texts and checks which ones the grammar takes, what is reported for the
 * others, and that very deep nesting ends in an error. The outcome is read from
 * Compiler::gSyntaxError, from captured console lines and from the script error globals. Those
 * globals gather text across compiles, so tests that compare $ScriptError empty it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/codeDump.h"
#include "script/ast.h"

namespace
{
// Compiles text as a file would be; true when it parsed without error.
bool parses(const std::string& text)
{
   setUpCompiler();
   ConsoleCapture quiet;
   CodeBlock block;
   block.generate(StringTable->insert("parse.cs"), text.c_str(), true);
   return !Compiler::gSyntaxError;
}
}

TEST(ScriptParser, AcceptsTheLanguage)
{
   const char* good[] = {
      "",
      "do { } while (1)",
      "package P { function f() {} function g(%a, %b) { return; } };",
      "function Foo::bar(%this) { Parent::bar(%this); }",
      "switch (1) { case 1 or 2: f(); case 3: default: g(); }",
      "switch$ (%s) { case \"a\": f(); }",
      "for (;;) {} for ($i = 0;;) {} for (; $i < 1;) {} for (;; $i++) {} for ($i = 0; $i < 1; $i++) f();",
      "if (1) if (2) f(); else g();",
      "$a = $b = 3;",
      "$a[1, 2] = 4; $a[0]++; $a -= 1; $a <<= 2; $a %= 3; $a |= 1; $a ^= 1; $a &= 1; $a >>= 1; $a *= 2; $a /= 2;",
      "%o.x = 1; %o.x[1] = 2; %o.x += 1; %o.x++; %o.y = {1, 2, 3}; %o.f().g(); 5.x();",
      "new Foo(); new (%c)(%n : Parent, 1, 2) { a = 1; b[1] = 2; datablock = 3; new Bar() { c = 1; }; };",
      "new Foo(, 1); new Foo(:P); %x = new Foo(%n) {};",
      "datablock Foo(Bar : Baz) { a = 1; datablock = 2; };",
      "break.x = 1; f(break); return;",
      "$a = -$b.c; $a = !~*$b; $a = 1 ? 2 : 3 ? 4 : 5; $a = $b $= \"x\" !$= $c @ $d SPC $e TAB $f NL $g;",
      "while (1) { break; continue; }",
   };
   for (const char* text : good)
      EXPECT_TRUE(parses(text)) << text;
}

TEST(ScriptParser, RejectsWhatTheGrammarRejects)
{
   // Several of these differ little from accepted texts. A do loop must end without ';', because
   // the leftover ';' would be an empty statement, which is refused on its own too. A default case
   // must follow a case and come last, and fields must come before nested objects.
   const char* bad[] = {
      "do { } while (1);",
      "package P { function f() {} }",
      "package P { };",
      "datablock Foo(Bar) { };",
      "datablock Foo(Bar) { new X(); };",
      "switch (1) { default: f(); }",
      "switch (1) { case 1: f(); default: g(); case 2: h(); }",
      "x = 1;",
      "1 + 2;",
      "(f());",
      ";",
      "{ f(); }",
      "++$a;",
      "f(1)(2);",
      "f() = 1;",
      "$a[] = 1;",
      "$a = %1x;",
      "$a = 5 %10;",
      "$a = a::b;",
      "if (1) function f() {}",
      "namespace = 1;",
      "f(1,);",
      "new Foo() { new Bar(); x = 1; };",
      "$a = \"unterminated;",
      "$a = #;",
   };
   for (const char* text : bad)
      EXPECT_FALSE(parses(text)) << text;
}

TEST(ScriptParser, ReportsTheFirstSyntaxErrorWithContext)
{
   setUpCompiler();
   Compiler::setScriptErrorGlobal("$ScriptError", "");
   ConsoleCapture capture;
   CodeBlock block;
   block.generate(StringTable->insert("game/main.cs"), "f();\n$a = 1\n$b = 2;\nx = 3;\n", true);
   ASSERT_TRUE(Compiler::gSyntaxError);
   // The five lines make up one report. "x = 3;" is an error as well, but after the first one
   // nothing more is printed.
   ASSERT_EQ(capture.lines.size(), 5u) << capture.joined();
   // The statement stopped on line 2; the halt comes on line 3.
   EXPECT_EQ(capture.lines[0], "game/main.cs Line: 2 - parse error: expected ';'");
   EXPECT_EQ(capture.lines[1], ">>> Advanced script error report.  Line 2.");
   EXPECT_EQ(capture.lines[2], ">>> Some error context, with ## on sides of error halt:");
   EXPECT_EQ(capture.lines[3], "f();\n$a = 1\n$b ##=## 2;\nx = 3;\n");
   EXPECT_EQ(capture.lines[4], ">>> Error report complete.\n");
   EXPECT_EQ(std::string(Compiler::getScriptErrorGlobal("$ScriptError")), "game/main.cs Line: 2 - Syntax error.");
}

TEST(ScriptParser, ScriptErrorGlobalsAccumulate)
{
   setUpCompiler();
   ConsoleCapture quiet;
   Compiler::setScriptErrorGlobal("$ScriptError", "");
   parses("f();");
   parses("1;");
   std::string hash1 = Compiler::getScriptErrorGlobal("$ScriptErrorHash");
   parses("function f() { 1; 2; }");
   std::string hash2 = Compiler::getScriptErrorGlobal("$ScriptErrorHash");
   EXPECT_EQ(std::string(Compiler::getScriptErrorGlobal("$ScriptError")),
             "parse.cs Line: 1 - Syntax error.\nparse.cs Line: 1 - Syntax error.");
   // "f();" adds nothing, and the function with two bad statements counts once, so the hash rises
   // by one and $ScriptError holds two messages, joined by a newline.
   EXPECT_EQ(std::stoi(hash2), std::stoi(hash1) + 1);
   EXPECT_GE(std::stoi(hash1), 1000);
}

TEST(ScriptParser, TextWithoutFileReportsOnlyTheMessage)
{
   setUpCompiler();
   ConsoleCapture capture;
   Compiler::setScriptErrorGlobal("$ScriptError", "");
   // Code for the statement before the error is still produced. Without a file name the message
   // has no line or context, and $ScriptError stays empty.
   EXPECT_EQ(compileDump("f(); g(;"), "PushFrame\nCallResolve f null 0\nStringToNone\nReturn\n");
   EXPECT_EQ(capture.joined(), "parse error\n");
   EXPECT_STREQ(Compiler::getScriptErrorGlobal("$ScriptError"), "");
}

TEST(ScriptParser, UnterminatedBlockCommentIsReported)
{
   setUpCompiler();
   ConsoleCapture capture;
   EXPECT_FALSE(parses("f(); /* open"));
   CodeBlock block;
   block.generate(StringTable->insert("c.cs"), "f(); /* open\n", true);
   EXPECT_TRUE(Compiler::gSyntaxError);
   EXPECT_NE(capture.joined().find("c.cs Line: 2 - unexpected end of file found in comment"), std::string::npos);
}

TEST(ScriptParser, DeepNestingOverflowsTheParserStackCleanly)
{
   setUpCompiler();
   ConsoleCapture capture;
   std::string deep = "$a = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";";
   EXPECT_FALSE(parses(deep));
   EXPECT_NE(capture.joined().find("parser stack overflow"), std::string::npos);
   // Emptied so that the next search can't match the message left by the brackets.
   capture.lines.clear();
   std::string unary = "$a = " + std::string(20000, '!') + "1;";
   EXPECT_FALSE(parses(unary));
   EXPECT_NE(capture.joined().find("parser stack overflow"), std::string::npos);
   // 500 levels still fit, so the limit lies somewhere between that and 20000.
   std::string fine = "$a = " + std::string(500, '(') + "1" + std::string(500, ')') + ";";
   EXPECT_TRUE(parses(fine));
}
