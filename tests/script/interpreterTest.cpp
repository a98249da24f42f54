// Script snippets run through Con::evaluate in one process; each case compares
// every printed console line with the expected text.
#include <cstdio>
#include <string>
#include <vector>

#include "support/codeDump.h"
#include "fakeObjects.h"
#include "script/debugHook.h"
#include "support/consoleFixture.h"
#include "script/compiledEval.h"
#include "script/stringStack.h"
#include "base/str.h"

namespace
{
void voidCmd(SimObject*, S32, const char**)
{
}

S32 addIntsCmd(SimObject*, S32, const char** argv)
{
   return atoi(argv[1]) + atoi(argv[2]);
}

F32 halfCmd(SimObject*, S32, const char** argv)
{
   return F32(atof(argv[1]) / 2);
}

bool isBigCmd(SimObject*, S32, const char** argv)
{
   return atoi(argv[1]) > 100;
}

void setTraceCmd(SimObject*, S32, const char** argv)
{
   gInterpreterState.setTrace(atoi(argv[1]) != 0);
}

// Re-enters script that grows the string stack, then reads its own argument
// and result room again.
const char* reenterCmd(SimObject*, S32, const char** argv)
{
   char* ret = Con::getReturnBuffer(64);
   std::strcpy(ret, "kept");
   const char* arg = argv[1];
   Con::evaluate("$big = \"\"; for ($i = 0; $i < 3000; $i++) $big = $big @ \"0123456789\"; $len = bigLen($big);");
   std::string out = std::string(ret) + "/" + arg + "/" + Con::getVariable("$len");
   char* result = Con::getReturnBuffer(U32(out.size() + 1));
   std::strcpy(result, out.c_str());
   return result;
}

S32 bigLenCmd(SimObject*, S32, const char** argv)
{
   return S32(std::strlen(argv[1]));
}

class InterpreterTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      setUpCompiler();
      static bool registered = false;
      if (!registered) {
         Con::addCommand("echo", ConsoleTest::echoCommand, "echo(text [, ... ])", 2, 0);
         Con::addCommand("voidfn", voidCmd, "voidfn()", 1, 1);
         Con::addCommand("addInts", addIntsCmd, "addInts(a, b)", 3, 3);
         Con::addCommand("half", halfCmd, "half(x)", 2, 2);
         Con::addCommand("isBig", isBigCmd, "isBig(x)", 2, 2);
         Con::addCommand("setTrace", setTraceCmd, "setTrace(on)", 2, 2);
         Con::addCommand("reenter", reenterCmd, "reenter(text)", 2, 2);
         Con::addCommand("bigLen", bigLenCmd, "bigLen(text)", 2, 2);
         registered = true;
      }
   }

   std::string run(const char* script)
   {
      printed().clear();
      Con::evaluate(script);
      std::string out;
      for (const PrintedLine& line : printed())
         out += line.text + "\n";
      return out;
   }
};

struct ScriptCase
{
   const char* script;
   const char* expected;
};
}

TEST_F(InterpreterTest, ExpressionSemantics)
{
   const ScriptCase cases[] = {
      {"echo(1 + 2 * 3);", "7\n"},
      {"echo(7 / 2);", "3.5\n"},
      {"echo(1 % 0, \" \", 5 / 0, \" \", -5 / 0);", "0 inf -inf\n"},
      // Literal texts convert through the zero-extended 32-bit form; variables keep their sign.
      {"echo(\"-5\" % 3);", "2\n"},
      {"function modv(%x) { return %x % 3; } echo(modv(-5));", "-2\n"},
      {"echo(\"a\" @ \"b\" SPC \"c\" TAB \"d\");", "ab c\td\n"},
      {"$a[1, 2] = 5; echo($a1_2);", "5\n"},
      {"echo(\"abc\" $= \"ABC\", \"a\" !$= \"a\", 1 == 1.0);", "101\n"},
      {"echo(1 << 64, \" \", 1 << 63 >> 63, \" \", ~0, \" \", 1 << 256);", "0 -1 -1 1\n"},
      {"function sh(%m) { return (%m >> 70) @ \" \" @ (%m << 70); } echo(sh(-1));", "-1 0\n"},
      // Out-of-range floats saturate; the most negative value % -1 is 0.
      {"function sat(%f) { return ((%f * 1) | 0) @ \" \" @ (((%f * -1) | 0) % -1); } echo(sat(1e30));", "-1 0\n"},
      {"function nanint(%f) { return (%f - %f) | 0; } echo(nanint(1e400));", "0\n"},
      {"echo(1 ? \"yes\" : \"no\", 0 ? \"yes\" : \"no\");", "yesno\n"},
      {"echo(0.1 + 0.2, \" \", 1e6, \" \", 123456789, \" \", 2147483648 + 0);", "0.3 1e+06 123456789 2.14748e+09\n"},
      {"function loop() { for (%i = 0; %i < 5; %i++) %s = %s @ %i; return %s; } echo(loop());", "01234\n"},
      {"function wh() { %i = 0; while (1) { %i++; if (%i > 9) break; if (%i % 2) continue; %s = %s @ %i; } return %s; }"
       " echo(wh());",
       "2468\n"},
      {"switch (2) { case 1: echo(\"one\"); case 2 or 3: echo(\"two\"); default: echo(\"d\"); }", "two\n"},
      {"switch$ (\"B\") { case \"a\": echo(\"A\"); case \"b\": echo(\"B\"); }", "B\n"},
      {"function inc() { %x = 3; %x++; %x += 0.5; %y = %x; %y %= 3; return %x SPC %y; } echo(inc());", "4.5 1\n"},
      {"$undefinedThing = \"\"; echo(\"[\" @ $neverSet @ \"]\");", "[]\n"},
      {"echo('abc' $= 'abc', strlenTag('abc'));",
       "<input> (1): Unable to find function strlenTag\n1\n"},
   };
   for (const ScriptCase& c : cases)
      EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST_F(InterpreterTest, CallsAndArguments)
{
   const ScriptCase cases[] = {
      {"function fib(%n) { if (%n < 2) return %n; return fib(%n - 1) + fib(%n - 2); } echo(fib(15));", "610\n"},
      // A function without "return value" gives the text current at its end: its last call's result.
      {"function g2() { return \"gv\"; } function f2() { g2(); } echo(f2());", "gv\n"},
      {"function ma(%a, %b) { return %a @ \"|\" @ %b; } echo(ma(1), ma(1, 2, 3));", "1|1|2\n"},
      {"function cat3(%a, %b, %c) { return %a @ %b @ %c; } echo(cat3(\"x\", cat3(1, 2, 3), \"y\"));", "x123y\n"},
      {"function many(%a,%b,%c,%d,%e,%f,%g,%h,%i,%j,%k,%l,%m,%n,%o,%p,%q,%r,%s,%t,%u) { return %t @ \"|\" @ %u; }"
       " echo(many(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22));",
       "<input> (1): many is given 22 arguments; a call passes on the first 20 and drops the rest.\n20|\n"},
      // A method call counts its object among the 20.
      {"function notRun(%o) { %o.m(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20); }",
       "<input> (1): m is given 20 arguments besides its object; a call passes on the first 19 and drops the rest.\n"},
      // Native number results: straight to the number stacks (signed) or as text.
      {"echo(addInts(2, 3) + 1, \" \", addInts(-7, 0) % 4, \" \", addInts(1, 1));", "6 -3 2\n"},
      {"echo(half(3), \" \", half(5) | 0, \" \", isBig(500) + 1, \" \", isBig(5));", "1.5 2 2 0\n"},
      {"function usev() { return voidfn(); } usev();",
       "<input> (1): Call to voidfn in usev uses result of void function call.\n"},
      {"voidfn();", ""},
      {"echo();", "<input> (1): ::echo - wrong number of arguments.\n<input> (1): usage: echo(text [, ... ])\n"},
      {"nofunc(1);", "<input> (1): Unable to find function nofunc\n"},
      {"NoSpace::nofunc();", "<input> (1): Unable to find function NoSpace::nofunc\n"},
      {"function pcall() {\n  return Parent::pcall();\n}\necho(\"[\" @ pcall() @ \"]\");",
       "<input> (2): Unknown command pcall.\n[]\n"},
      {"function mo() { return Obj99.absentMethod(); } echo(\"[\" @ mo() @ \"]\");",
       "<input> (1): Unable to find object: 'Obj99' attempting to call function 'absentMethod'\n[]\n"},
      {"$o = new NoSuchClass(Foo) { x = 1; }; echo($o);",
       "<input> (1): Unable to instantiate non-conobject class NoSuchClass.\n0\n"},
      {"function r() { r(); } r(); echo(\"after\");",
       "<input> (1): Script call depth limit (1000) reached calling r.\nafter\n"},
      {"%x = 1;", "Accessing local variable in global scope... failed: %x\n"},
      {"echo(reenter(\"arg\"));", "kept/arg/30000\n"},
   };
   for (const ScriptCase& c : cases)
      EXPECT_EQ(run(c.script), c.expected) << c.script;
   EXPECT_EQ(Interpreter::floatStackTop(), 0);
   EXPECT_EQ(Interpreter::intStackTop(), 0);
   EXPECT_EQ(Interpreter::callDepth(), 0u);
   EXPECT_EQ(gTextValueStack.frameCount, 0u);
   EXPECT_EQ(gTextValueStack.valueCount, 0u);
}

namespace
{
// A method that reads what a method's callback is handed: its object and
// the text of the object's argument.
const char* whoCmd(SimObject* object, S32, const char** argv)
{
   char* ret = Con::getReturnBuffer(64);
   std::snprintf(ret, 64, "%s=%u", argv[1], ObjectModel::get()->getId(object));
   return ret;
}
}

// A call site runs its native from the loop once it has found it: the
// callback sees the same object, arguments and counts, its result reaches
// the expression around it in every form, and script it runs leaves that
// expression's numbers alone.
TEST_F(InterpreterTest, NativesCalledAgainFromOneSite)
{
   FakeObjects objects;
   objects.add("First", 2051, "FakeThing");
   objects.add("", 7, "FakeThing");
   static bool registered = false;
   if (!registered) {
      Con::addCommand("FakeThing", "who", whoCmd, "obj.who()", 2, 2);
      registered = true;
   }
   const ScriptCase cases[] = {
      {"function w(%a, %b, %c) { for (%i = 0; %i < 2; %i++) %r = %r SPC %a.who() SPC %b.who() SPC %c.who();"
       " return %r; } echo(w(2051, \"First\", 7));",
       " 2051=2051 First=2051 7=7 2051=2051 First=2051 7=7\n"},
      {"function n() { for (%i = 0; %i < 3; %i++) %s = %s + 10 * (%i + addInts(%i, %i) + half(4) + isBig(%i * 100));"
       " return %s; } echo(n());",
       "160\n"},
      {"function e() { for (%i = 0; %i < 3; %i++) %s = %s + 2 * (1 + eval(\"return \" @ %i @ \" * 5;\")); return %s; }"
       " echo(e());",
       "36\n"},
      {"function t() { for (%i = 0; %i < 2; %i++) %r = %r @ \"[\" @ reenter(%i) @ \"]\"; return %r; } echo(t());",
       "[kept/0/30000][kept/1/30000]\n"},
      {"function v() { for (%i = 0; %i < 2; %i++) %r = voidfn(); } v();",
       "<input> (1): Call to voidfn in v uses result of void function call.\n"
       "<input> (1): Call to voidfn in v uses result of void function call.\n"},
      {"function a() { for (%i = 0; %i < 2; %i++) addInts(%i); } a();",
       "<input> (1): ::addInts - wrong number of arguments.\n<input> (1): usage: addInts(a, b)\n"
       "<input> (1): ::addInts - wrong number of arguments.\n<input> (1): usage: addInts(a, b)\n"},
   };
   for (const ScriptCase& c : cases)
      EXPECT_EQ(run(c.script), c.expected) << c.script;
   EXPECT_EQ(Interpreter::floatStackTop(), 0);
   EXPECT_EQ(Interpreter::intStackTop(), 0);
   EXPECT_EQ(gTextValueStack.frameCount, 0u);
   EXPECT_EQ(gTextValueStack.valueCount, 0u);
}

TEST_F(InterpreterTest, WholeNumbersPastAMillionReadAsTheirText)
{
   // A whole float result reads, wherever it goes, exactly as its "%g" text
   // would: past a million that text has six digits and an exponent, so it
   // reads back rounded as a float and as its first digit as an integer.
   run("function wnRet(%t) { return (%t @ \"\") + 0; }"
       "function wnPass(%v) { return %v; }"
       "function wnAll(%t, %e, %f) {"
       "   %r = wnRet(%t); %c = %r; $wnG = wnRet(%t); %p = wnPass(%r); %q = wnPass(wnRet(%t) * 1);"
       "   $wnArr[%r] = 7;"
       "   echo(%r, \"|\", %p, \"|\", wnRet(%t) + 0);"
       "   return %r SPC %c SPC $wnG SPC %p SPC %q"
       "      SPC (wnRet(%t) | 0) SPC (%r | 0) SPC (%c | 0) SPC ($wnG | 0) SPC (%p | 0) SPC (%q | 0)"
       "      SPC (wnRet(%t) == (%e @ \"\")) SPC ((%r * 1) == (%f @ \"\")) SPC ((%p * 1) == (%f @ \"\"))"
       "      SPC ($wnG * 1 == (%f @ \"\")) SPC (%r $= %e) SPC (wnRet(%t) $= %e);"
       "}");
   const F64 values[] = {999999,     1000000,    1000002,     1000005,     1000015,    1234567,
                         -1000002,   2147483647, -2147483648, 16777217,    123456789,  1000000007,
                         999999500,  -999999500, 3000000000,  1234567.5,   -1000000};
   for (F64 v : values) {
      char given[32], text[32], variable[32];
      std::snprintf(given, sizeof(given), "%.1f", v);
      Str::formatDouble(text, v);
      const std::string t = text;
      // (The language's integer reading stops at the exponent.)
      const std::string whole = std::to_string(Str::leadingInt(text));
      // Variables keep 32-bit floats of what the text reads as.
      std::snprintf(variable, sizeof(variable), "%.1f", F64(Str::toFloat(text)));
      const std::string script = std::string("echo(wnAll(\"") + given + "\", \"" + text + "\", \"" + variable + "\"));";
      const std::string expected = t + "|" + t + "|" + t + "\n" + t + " " + t + " " + t + " " + t + " " + t + " " + whole +
                                   " " + whole + " " + whole + " " + whole + " " + whole + " " + whole + " 1 1 1 1 1 1\n";
      EXPECT_EQ(run(script.c_str()), expected) << given;
      EXPECT_STREQ(Con::getVariable(("$wnArr" + t).c_str()), "7") << given;
   }
   // A bound variable takes the text, an integer one the number "1e+06"
   // stands for; an export writes it.
   static S32 bound = 0;
   Con::addVariable("$wnBound", TypeS32, &bound);
   run("$wnBound = wnRet(\"1000002\"); $wnExported = wnRet(\"-123456789\");");
   EXPECT_EQ(bound, 1000000);
   gInterpreterState.globalVars.exportVariables("$wnExported", nullptr, false);
   EXPECT_TRUE(wasPrinted("$wnExported = \"-1.23457e+08\";"));
   Con::removeVariable("$wnBound");
   // Traced calls print such an argument as its text.
   run("function wnTraced(%v) { return %v; }");
   EXPECT_EQ(run("setTrace(1); wnTraced(wnRet(\"1000002\") * 1); setTrace(0);"),
             "Entering wnRet(1000002)\nLeaving wnRet() - return 1e+06\n"
             "Entering wnTraced(1e+06)\nLeaving wnTraced() - return 1e+06\n");
}

TEST_F(InterpreterTest, NamespacesParentAndPackages)
{
   run("function IA::who(%x) { return \"A\" @ %x; }"
       "function IB::who(%x) { return \"B\" @ Parent::who(%x); }");
   ASSERT_TRUE(Con::linkNamespaces("IA", "IB"));
   EXPECT_EQ(run("echo(IB::who(1));"), "BA1\n");

   // Resolved call sites follow package changes.
   const char* setup = "function pk() { return \"base\"; } function callpk() { return pk(); }"
                       "package IP1 { function pk() { return \"pkg\" @ Parent::pk(); } };";
   EXPECT_EQ(run(setup), "");
   EXPECT_EQ(run("echo(callpk()); activatePackage(IP1); echo(callpk()); deactivatePackage(IP1); echo(callpk());"),
             "base\npkgbase\nbase\n");

   // A package-only function disappears with its package.
   run("package IP2 { function onlyInPkg() { return \"p2\"; } }; function callOnly() { return onlyInPkg(); }");
   EXPECT_EQ(run("activatePackage(IP2); echo(callOnly()); deactivatePackage(IP2); echo(\"[\" @ callOnly() @ \"]\");"),
             "p2\n<input> (1): Unable to find function onlyInPkg\n[]\n");
}

TEST_F(InterpreterTest, TraceLines)
{
   run("function tf(%a, %b) { return %a + %b; }");
   EXPECT_EQ(run("setTrace(1); tf(1, 2); setTrace(0);"), "Entering tf(1, 2)\nLeaving tf() - return 3\n");
   run("function TNS::tm() { return 7; }");
   EXPECT_EQ(run("setTrace(1); TNS::tm(); setTrace(0);"), "Entering TNS::tm()\nLeaving TNS::tm() - return 7\n");
}

TEST_F(InterpreterTest, TaggedStringsConvertOnce)
{
   EXPECT_EQ(run("function tg() { return 'hello'; } $t1 = tg(); $t2 = tg();"), "");
   std::string t1 = Con::getVariable("$t1");
   ASSERT_FALSE(t1.empty());
   EXPECT_EQ(t1[0], '\x01');
   EXPECT_EQ(t1, Con::getVariable("$t2"));
   EXPECT_EQ(t1.substr(1), std::to_string(Interpreter::addTaggedString("hello")));

   // Ids too long for the reserved room still produce their full text.
   U32 (*saved)(const char*) = Interpreter::addTaggedString;
   Interpreter::addTaggedString = [](const char*) -> U32 { return 1234567; };
   EXPECT_EQ(run("function tg2() { return 'x'; } $t3 = tg2(); $t4 = tg2();"), "");
   Interpreter::addTaggedString = saved;
   EXPECT_EQ(std::string(Con::getVariable("$t3")), "\x01" "1234567");
   EXPECT_EQ(std::string(Con::getVariable("$t4")), "\x01" "1234567");
}

namespace
{
// Records every stop and what the stopped frame's locals read then, as the
// telnet debugger evaluates them (in the selected frame).
class RecordingDebugger : public DebugHook
{
public:
   std::vector<U32> lines;
   std::string seen;
   const char* expression = nullptr;
   void enterFrame() override {}
   void leaveFrame() override {}
   void stopHook(CodeBlock*, U32 line) override
   {
      lines.push_back(line);
      if (expression)
         seen += std::string(Interpreter::evaluate(expression, nullptr, 0)) + ";";
   }
   void onFileLoaded(CodeBlock*) override {}
};

const char* readLocalCmd(SimObject*, S32, const char** argv)
{
   return Con::getLocalVariable(argv[1]);
}

void writeLocalCmd(SimObject*, S32, const char** argv)
{
   Con::setLocalVariable(argv[1], argv[2]);
}
}

TEST_F(InterpreterTest, BreakpointsStopOnStatementsOfRunningCode)
{
   const char* script = "function bpf(%n)\n"
                        "{\n"
                        "   %s = 0;\n"
                        "   for (%i = 0; %i < %n; %i++)\n"
                        "      %s = %s + %i * 2;\n"
                        "   return %s;\n"
                        "}\n";
   Con::evaluate(script, false, "bpInterp.cs");
   EXPECT_EQ(run("echo(bpf(3));"), "6\n"); // the code has run once before the breakpoint
   CodeBlock* block = CodeBlock::findByName(StringTable->insert("bpInterp.cs", false));
   ASSERT_NE(block, nullptr);

   RecordingDebugger debugger;
   debugger.expression = "return %i @ \"/\" @ %s;";
   DebugHook::install(&debugger);
   ASSERT_TRUE(block->armLine(5));
   EXPECT_EQ(run("echo(bpf(3));"), "6\n");
   EXPECT_EQ(debugger.lines, std::vector<U32>({5, 5, 5}));
   EXPECT_EQ(debugger.seen, "0/0;1/0;2/2;");

   // Clearing it while stopped lets the same run go on without stopping.
   debugger.lines.clear();
   debugger.seen.clear();
   struct Disarming : RecordingDebugger
   {
      CodeBlock* block;
      void stopHook(CodeBlock* code, U32 line) override
      {
         RecordingDebugger::stopHook(code, line);
         block->disarmLine(5);
      }
   } disarming;
   disarming.block = block;
   DebugHook::install(&disarming);
   EXPECT_EQ(run("echo(bpf(4));"), "12\n");
   EXPECT_EQ(disarming.lines, std::vector<U32>({5}));
   EXPECT_EQ(run("echo(bpf(4));"), "12\n");
   EXPECT_EQ(disarming.lines.size(), 1u);

   block->armAllLines();
   debugger.lines.clear();
   DebugHook::install(&debugger);
   debugger.expression = nullptr;
   EXPECT_EQ(run("echo(bpf(2));"), "2\n");
   EXPECT_EQ(debugger.lines, std::vector<U32>({3, 4, 5, 5, 6}));
   block->disarmAllLines();
   DebugHook::install(nullptr);
}

TEST_F(InterpreterTest, LocalsAreFoundByNameWhereverTheyWereMade)
{
   static bool registered = false;
   if (!registered) {
      Con::addCommand("readLocal", readLocalCmd, "readLocal(name)", 2, 2);
      Con::addCommand("writeLocal", writeLocalCmd, "writeLocal(name, value)", 3, 3);
      registered = true;
   }
   // Natives called from script read and write the caller's locals by name.
   EXPECT_EQ(run("function lf(%a) { %b = %a * 2; writeLocal(\"c\", readLocal(\"b\") + 1); return %c SPC readLocal(\"a\"); }"
                 "echo(lf(5));"),
             "11 5\n");
   // A local made by name first and by the code afterwards is one variable.
   EXPECT_EQ(run("function lg() { writeLocal(\"x\", 1); %x++; %y = 2; writeLocal(\"y\", %y + %x); return %x SPC %y; }"
                 "echo(lg());"),
             "2 4\n");
   // Evaluated text shares the innermost frame; an outer frame keeps its own.
   EXPECT_EQ(run("function inner() { %v = \"in\"; return eval(\"return %v;\"); }"
                 "function outer() { %v = \"out\"; %r = inner(); return %r SPC eval(\"return %v;\"); }"
                 "echo(outer());"),
             "in out\n");
   // Frames are reused: a call starts with no locals of an earlier one.
   EXPECT_EQ(run("function fresh(%set) { if (%set) %k = \"old\"; return \"[\" @ %k @ \"]\"; }"
                 "echo(fresh(1), fresh(0));"),
             "[old][]\n");
}
