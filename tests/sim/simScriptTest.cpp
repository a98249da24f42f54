// The object model as scripts see it: snippets run through Con::evaluate in
// one started Sim, each compared with every line it printed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "script/compiledEval.h"
#include "core/resManager.h"
#include "support/simFixture.h"
#include "support/tempDir.h"

// Outside the anonymous namespace, as every script class is: its class
// representation's accessors are all defined, whether or not a test calls them.
class Typed : public SimObject
{
   // declareFields reaches the SimObject fields through this name.
   typedef SimObject Parent;

public:
   S32 count = 0;
   F32 ratio = 0;
   bool flag = false;
   InternedString label = nullptr;
   DECLARE_CONOBJECT(Typed);
   static void declareFields()
   {
      Parent::declareFields();
      // The field type has to agree with the member's own type, as the value is stored at that
      // offset.
      addField("count", TypeS32, Offset(count, Typed));
      addField("ratio", TypeF32, Offset(ratio, Typed));
      addField("flag", TypeBool, Offset(flag, Typed));
      addField("label", TypeString, Offset(label, Typed));
   }
};
IMPLEMENT_CONOBJECT(Typed);

namespace
{
// Holds bare pointers, so a string built for a case must live until runAll returns. A temporary
// inside the runAll call does, because it lasts to the end of the full expression.
struct ScriptCase
{
   const char* script;
   const char* expected;
};

class SimScriptTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // SetUp runs before each test, but the static flag lets echo be added only once per process.
      static bool registered = false;
      if (!registered) {
         // The minimum of 2 counts the command name, so echo needs at least one argument; 0 sets
         // no upper limit.
         Con::addCommand("echo", ConsoleTest::echoCommand, "echo(text [, ... ])", 2, 0);
         registered = true;
      }
   }

   // Returns what this script alone printed, each line ended by a newline. Errors print through
   // the same list and so are part of the result. Without a file name, messages call the source
   // "<input>".
   std::string run(const char* script, const char* fileName = nullptr)
   {
      printed().clear();
      Con::evaluate(script, false, fileName);
      std::string out;
      for (const PrintedLine& line : printed())
         out += line.text + "\n";
      return out;
   }

   // Cases run in order in one Sim, so later ones may use objects and variables that earlier ones
   // left. Moving or removing a case can break those after it.
   void runAll(const std::vector<ScriptCase>& cases)
   {
      for (const ScriptCase& c : cases)
         EXPECT_EQ(run(c.script), c.expected) << c.script;
      // Both evaluation stacks must be empty again once the scripts are done; a statement that
      // left a value behind would show here.
      EXPECT_EQ(Interpreter::intStackTop(), 0);
      EXPECT_EQ(Interpreter::floatStackTop(), 0);
   }
};
}

TEST_F(SimScriptTest, NewObjectsTakeFieldsNamesAndGroups)
{
   // echo joins its arguments without spaces, so results read as one run of characters. In the
   // third case w is 1 + 4 = 5, x++ gives 2, and q["k", 1] is the field qk_1, read twice as 9:
   // "5299". The group case prints counts 2 and 1, two true comparisons, then 3 and 1: "211131".
   // The last case copies Foo, whose x is 2 by then, and overrides y with 5: "25".
   runAll({
      {"$o = new ScriptObject(Foo) { x = 1; y = \"a b\"; z[2] = 3; }; echo($o == Foo.getId(), Foo.x, Foo.y, Foo.z2);",
       "11a b3\n"},
      {"echo(Foo.getGroup() == RootGroup.getId(), \" \", Foo.getClassName());", "1 ScriptObject\n"},
      {"Foo.w = Foo.x + 4; Foo.x++; Foo.q[\"k\", 1] = 9; echo(Foo.w, Foo.x, Foo.q[k, 1], Foo.qk_1);", "5299\n"},
      // The value of "new" is usable in expressions, and a field value may create another object.
      {"$b = new ScriptObject(Bar) { inner = new ScriptObject(Baz) { v = 8; }; } + 0; echo($b == Bar.getId(), Bar.inner.v);",
       "18\n"},
      {"new SimGroup(G) { a = 1; new ScriptObject(C1); new SimGroup(G2) { new ScriptObject(C3) { v = 3; }; }; };"
       " echo(G.getCount(), G2.getCount(), C1.getGroup() == G.getId(), C3.getGroup() == G2.getId(), C3.v, G.a);",
       "211131\n"},
      {"echo(\"/G/G2/C3\".v, \" \", ($p = \"G/G2\").getCount());", "3 1\n"},
      {"new ScriptObject(GuiThing) { k = 6; }; GuiGroup.add(GuiThing);"
       " echo(\"/GuiGroup/GuiThing\".k, GuiThing.getGroup() == GuiGroup.getId(), \"/GuiGroup/None\".k, RootGroup.getId());",
       "61-1\n"},
      // A child of a plain set goes to the root group and into the set.
      {"new SimSet(S) { new ScriptObject(M); }; echo(S.getCount(), M.getGroup() == RootGroup.getId());", "11\n"},
      {"new SimGroup(IG); $instantGroup = IG; new ScriptObject(I1); $instantGroup = S; new ScriptObject(I2);"
       " $instantGroup = \"\"; echo(I1.getGroup() == IG.getId(), I2.getGroup() == RootGroup.getId());",
       "11\n"},
      {"$o = new NoSuch(N) { x = 1; }; echo($o, isObject(N));",
       "<input> (1): Unable to instantiate non-conobject class NoSuch.\n"
       "00\n"},
      {"new ScriptObject(P2 : Missing) { y = 2; }; echo(P2.y);",
       "<input> (1): Unable to find parent object Missing for ScriptObject.\n2\n"},
      {"new ScriptObject(P3 : Foo) { y = 5; }; echo(P3.x, P3.y);", "25\n"},
   });
}

TEST_F(SimScriptTest, UnknownMethodsNameTheirObject)
{
   SimObject* named = make<ScriptObject>("Named", Sim::getRootGroup());
   SimObject* plain = make<ScriptObject>(nullptr, Sim::getRootGroup());
   // A named object's own name heads the list of namespaces searched, ahead of its class and the
   // parent class.
   EXPECT_EQ(run("Named.nothingHere();"), "<input> (1): Unknown command nothingHere.\n  Object Named(" +
                                              std::string(named->getIdString()) + ") Named -> ScriptObject -> SimObject\n");
   // An object without a name is reached by its id; the brackets then hold the id alone, and the
   // list starts at the class.
   EXPECT_EQ(run((std::string(plain->getIdString()) + ".nothingHere();").c_str()),
             "<input> (1): Unknown command nothingHere.\n  Object (" + std::string(plain->getIdString()) +
                ") ScriptObject -> SimObject\n");
}

TEST_F(SimScriptTest, TypedFieldsRoundTrip)
{
   // Values are converted on the way into the members: "12abc" keeps its leading 12 and 7 becomes
   // true. In the second case 12 * 2 + 0.9 is 24.9, cut to 24 by the integer field, and the empty
   // string turns the flag off.
   runAll({
      {"new Typed(T) { count = \"12abc\"; ratio = 0.25; flag = 7; label = \"hi there\"; };"
       " echo(T.count, \"|\", T.ratio, \"|\", T.flag, \"|\", T.label);",
       "12|0.25|1|hi there\n"},
      {"T.count = T.count * 2 + 0.9; T.flag = \"\"; echo(T.count, \"|\", T.flag);", "24|0\n"},
   });
}

TEST_F(SimScriptTest, DataBlocksCopyRedeclareAndRefuse)
{
   // Both ids are read before any script runs, because creating a datablock moves the counter on.
   // Db1 takes the first and Db2 the second.
   const std::string first = std::to_string(Sim::getNextDataBlockId());
   const std::string second = std::to_string(Sim::getNextDataBlockId() + 1);
   // Declaring Db1 again with the same class updates it in place: the id stays, a becomes 3 and
   // the group still counts 2, hence "132". With another class the declaration is refused and a
   // keeps its 3.
   runAll({
      {"datablock SimDataBlock(Db1) { a = 1; }; datablock SimDataBlock(Db2 : Db1) { b = 2; };"
       " echo(Db1.getId(), \" \", Db2.getId(), \" \", Db2.a, Db2.b, Db1.getGroup() == DataBlockGroup.getId());",
       (first + " " + second + " 121\n").c_str()},
      {"$id = Db1.getId(); datablock SimDataBlock(Db1) { a = 3; }; echo($id == Db1.getId(), Db1.a, DataBlockGroup.getCount());",
       "132\n"},
      {"datablock ScriptObject(Db1) { a = 4; }; echo(Db1.a, Db1.getClassName());",
       "Cannot re-declare data block Db1 with a different class.\n3SimDataBlock\n"},
      {"datablock ScriptObject(NotDb) { a = 4; }; echo(NotDb.a);",
       "<input> (1): Unable to instantiate non-datablock class ScriptObject.\n"
       "\n"},
   });
   // Out of datablock ids: the next one is refused instead of taking an object id.
   while (Sim::getNextDataBlockId() <= Sim::DataBlockObjectIdLast)
      Sim::takeDataBlockId();
   // The loop above stops once the next id is past 1026. The one after it, 1027, already belongs
   // to a startup object, so creation has to fail rather than run on.
   EXPECT_EQ(run("datablock SimDataBlock(Db9) { a = 1; }; echo(isObject(Db9));"),
             "Sim::takeDataBlockId - no datablock ids left (3 to 1026 are in use); deleteDataBlocks() gives them back\n"
             "<input> (1): Unable to create datablock Db9: no datablock ids left.\n"
             "0\n");
}

TEST_F(SimScriptTest, ErrorPositionsNameTheirLines)
{
   // Top-level statements name their own lines too; top-level code between
   // two functions must not borrow the line of the function before it.
   const char* script = "nofn1();\n"
                        "function f()\n"
                        "{\n"
                        "   nofn2();\n"
                        "\n"
                        "   %x = 1; nofn3(%x);\n"
                        "}\n"
                        "f(); nofn6();\n"
                        "function g() { nofn4(); }\n"
                        "nofn5(); g();\n";
   EXPECT_EQ(run(script, "main.cs"), "main.cs (1): Unable to find function nofn1\n"
                                     "main.cs (4): Unable to find function nofn2\n"
                                     "main.cs (6): Unable to find function nofn3\n"
                                     "main.cs (8): Unable to find function nofn6\n"
                                     "main.cs (10): Unable to find function nofn5\n"
                                     "main.cs (9): Unable to find function nofn4\n");
}

TEST_F(SimScriptTest, ScriptCallbacksNamespacesAndDeletion)
{
   // onAdd can print v because the fields in the braces are set before the object is registered,
   // and onRemove can still read the name. In the last case the group deletes its newest member
   // first: DG2 takes D3 with it, then D2 and D1 follow.
   runAll({
      {"function SCls::onAdd(%this) { echo(\"add \", %this.getName(), \" \", %this.v); }"
       " function SCls::onRemove(%this) { echo(\"remove \", %this.getName()); }"
       " function SSup::hello(%this) { return \"hi \" @ %this.getName(); }"
       " new ScriptObject(So1) { class = SCls; superClass = SSup; v = 4; }; echo(So1.hello()); So1.delete();"
       " echo(isObject(So1));",
       "add So1 4\nhi So1\nremove So1\n0\n"},
      // An object deleting itself in its own onAdd fails registration: the creation yields 0.
      {"function SelfDel::onAdd(%this) { %this.delete(); }"
       " $r = new ScriptObject(SdSelfGone) { class = SelfDel; }; echo($r, isObject(SdSelfGone));",
       "<input> (1): Register object failed for object SdSelfGone of class ScriptObject.\n00\n"},
      {"function Ord::onRemove(%this) { echo(\"rm \", %this.getName()); }"
       " new SimGroup(DG) { new ScriptObject(D1) { class = Ord; }; new ScriptObject(D2) { class = Ord; };"
       " new SimGroup(DG2) { new ScriptObject(D3) { class = Ord; }; }; }; DG.delete(); echo(isObject(D3));",
       "rm D3\nrm D2\nrm D1\n0\n"},
   });
}

TEST_F(SimScriptTest, SchedulesRunInTimeOrder)
{
   // The calls are scheduled out of order, for 30, 10, 20 and 25. Deleting Tk1 must cancel its two
   // pings, while the ticks, scheduled with 0 for the object, are unaffected.
   run("function tick(%n) { echo(\"tick \", %n); }"
       " function Tk::ping(%this, %n) { echo(%this.getName(), \" ping \", %n); }"
       " new ScriptObject(Tk1) { class = Tk; };"
       " schedule(30, 0, tick, 3); schedule(10, 0, tick, 1); Tk1.schedule(20, ping, 2);"
       " $gone = Tk1.schedule(25, ping, 9); Tk1.delete();");
   printed().clear();
   // Passes the tick due at 10 but none of the later times; the next step goes beyond 30.
   Sim::advanceTime(15);
   Sim::advanceTime(30);
   std::string out;
   for (const PrintedLine& line : printed())
      out += line.text + "\n";
   EXPECT_EQ(out, "tick 1\ntick 3\n");
}

TEST_F(SimScriptTest, SaveWritesTheObjectTree)
{
   // Text around an earlier object block is kept; the block itself is replaced.
   TempDir game;
   // Declared after the folder it enters, so it is destroyed first. The manager is created only
   // once the working directory is in place.
   InsideDir inside(game.path());
   ResourceManager::create();
   game.put("data/save.cs", "// head\n//--- OBJECT WRITE BEGIN ---\nold\n//--- OBJECT WRITE END ---\ntail();\n");
   run("new SimGroup(SaveG) { new ScriptObject(SaveC) { class = Kept; zNote = \"a \\\"q\\\"\\n\"; ctr[1] = 2; }; };");
   EXPECT_EQ(run("echo(SaveG.save(\"data/save.cs\"));"), "1\n");
   // The manager goes before the file is read back and before the folder is removed.
   ResourceManager::destroy();
   // Children follow their group's fields after a blank line, three spaces deeper. class is a
   // declared field and gets the smaller indent; ctr[1] is dynamic, so it is saved under its
   // joined name ctr1.
   EXPECT_EQ(game.get("data/save.cs"), "// head\r\n"
                         "//--- OBJECT WRITE BEGIN ---\r\n"
                         "new SimGroup(SaveG) {\r\n"
                         "   canSaveDynamicFields = \"1\";\r\n"
                         "\r\n"
                         "   new ScriptObject(SaveC) {\r\n"
                         "      canSaveDynamicFields = \"1\";\r\n"
                         "      class = \"Kept\";\r\n"
                         "         ctr1 = \"2\";\r\n"
                         "         zNote = \"a \\\"q\\\"\\n\";\r\n"
                         "   };\r\n"
                         "};\r\n"
                         "//--- OBJECT WRITE END ---\r\n"
                         "tail();\r\n");
}

TEST_F(SimScriptTest, SaveWritesIntoTheUserDataFolder)
{
   // "!" names the per-user data folder, outside the game folder yet allowed;
   // a step above it is refused like any other.
   TempDir game, home;
   InsideDir inside(game.path());
   const char* before = std::getenv("XDG_DATA_HOME");
   // Copied at once, because setenv may invalidate the pointer that getenv returned.
   const std::string saved = before ? before : "";
   // Set before the manager is created, so that the save goes to the temporary folder and not to
   // the real user's data.
   setenv("XDG_DATA_HOME", home.path().c_str(), 1);
   ResourceManager::create();
   run("new ScriptObject(UserSaved);");
   const std::string ok = run("echo(UserSaved.save(\"!/saves/user.cs\"));", "mod/main.cs");
   const std::string refused = run("echo(UserSaved.save(\"!/../escape.cs\"));", "mod/main.cs");
   ResourceManager::destroy();
   // A null pointer means the variable did not exist. It is then removed again, since setting it
   // to an empty string would leave later tests a different environment.
   if (before)
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
   else
      unsetenv("XDG_DATA_HOME");
   // Only the end of the output is compared, so other lines may be printed ahead of the result.
   EXPECT_EQ(ok.substr(ok.size() - 2), "1\n");
   EXPECT_NE(home.get("quessa/saves/user.cs").find("new ScriptObject(UserSaved)"), std::string::npos);
   EXPECT_EQ(refused.substr(refused.size() - 2), "0\n");
   // "!/../escape.cs" would land directly in the data home, one step above the folder that "!"
   // names.
   EXPECT_FALSE(std::filesystem::exists(home / "escape.cs"));
}
