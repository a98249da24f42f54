/*
 * Checks how key, button and axis names become codes and back, how maps bind them to script, and
 * how input events find their binding. Bound script functions write their calls to gCalls, which
 * the tests compare with the calls they expect. Events are built by hand and sent to the global
 * map first and then to the active ones. A press is remembered in a break table shared by the
 * maps, so that table and gCalls have to be emptied between tests. The save tests also work inside
 * a temporary directory, where maps are written, executed and compared.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "script/consoleConstructor.h"
#include "core/resManager.h"
#include "input/inputManager.h"
#include "input/actionMap.h"
#include "support/simFixture.h"
#include "support/tempDir.h"

DefineConsoleLibrary(actionMapTest)

namespace
{
// Calls in the order they were made. It is global and outlives a test, so SetUp empties it.
std::vector<std::string> gCalls;

// Gives entries such as "amFire:1": the function's name and its one argument. Reading argv[1]
// relies on the functions below being declared with exactly 2 arguments, the name included.
void record(const char** argv)
{
   gCalls.push_back(std::string(argv[0]) + ":" + argv[1]);
}

ConsoleFunction(amFire, void, 2, 2, "amFire(value)")
{
   record(argv);
}
ConsoleFunction(amMove, void, 2, 2, "amMove(value)")
{
   record(argv);
}
ConsoleFunction(amNote, void, 2, 2, "amNote(text)")
{
   record(argv);
}

// For keys and buttons the code goes into objInst, and the device decides between SI_KEY and
// SI_BUTTON. The value is 1 only for a press; a release and a repeat both carry 0. The device
// instance is left as InputEvent sets it.
InputEvent keyEvent(U8 action, U16 key, U8 modifiers = 0, U16 deviceType = KeyboardDeviceType)
{
   InputEvent e;
   e.deviceType = deviceType;
   e.objType = deviceType == KeyboardDeviceType ? SI_KEY : SI_BUTTON;
   e.objInst = key;
   e.action = action;
   e.modifier = modifiers;
   e.fValue = action == SI_MAKE ? 1.0f : 0.0f;
   return e;
}

// Unlike a key, an axis is named by objType, and objInst plays no part. The instance tells
// joystick1 from joystick0.
InputEvent moveEvent(U16 deviceType, U16 axis, F32 value, U32 instance = 0)
{
   InputEvent e;
   e.deviceType = deviceType;
   e.deviceInst = instance;
   e.objType = axis;
   e.action = SI_MOVE;
   e.fValue = value;
   return e;
}

class ActionMapTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      ConsoleLibraries::actionMapTest();
      // The expected key codes and names hold for one layout only, so it is fixed here.
      KeyboardLayout::useDefault();
      // The global map is a sim object, so it can be made only after SimTest has set up its part.
      ActionMap::createGlobalActionMap();
      gCalls.clear();
   }
   void TearDown() override
   {
      // Presses a test never released would otherwise stay in the table and answer releases in the
      // next test.
      ActionMap::clearBreakTable();
      SimTest::TearDown();
   }

   /// The game's order: the global map, then (no canvas here) the other maps.
   static bool dispatch(const InputEvent& e)
   {
      // The second call is made only if the first did not take the event, so a key handled by the
      // global map never reaches the others. The global call comes first for releases too, and it
      // can finish a press that another map took.
      return ActionMap::handleGlobalEvent(&e) || ActionMap::handleEvent(&e);
   }
   static std::string eval(const std::string& text) { return Con::evaluate(text.c_str()); }
   static ActionMap* globalMap() { return static_cast<ActionMap*>(Sim::findObject("GlobalActionMap")); }
};

// Case does not matter, doubled hyphens are skipped and an unknown modifier is ignored, but a
// modifier without a key fails. A named modifier stands for both sides of the keyboard: shift is
// 0x03 and ctrl 0x0C, so "shift-ctrl x" gives 0x0F.
TEST_F(ActionMapTest, DescriptorsParseToModifiersTypeAndCode)
{
   struct Case
   {
      const char* text;
      bool ok;
      U8 mods;
      U8 type;
      U16 code;
   } cases[] = {
      {"a", true, 0, SI_KEY, 33},
      {"A", true, 0, SI_KEY, 33},
      {"1", true, 0, SI_KEY, 24},
      {"shift-ctrl x", true, 0x0F, SI_KEY, 56},
      {"Ctrl--ALT q", true, 0x3C, SI_KEY, 49},
      {"cmd-opt z", true, 0xF0, SI_KEY, 58},
      {"bogus-shift f12", true, 0x03, SI_KEY, 98},
      {"apostrophe", true, 0, SI_KEY, KEY_APOSTROPHE},
      {"doublequote", true, 0, SI_KEY, KEY_APOSTROPHE},
      {"space", true, 0, SI_KEY, KEY_SPACE},
      {"enter", true, 0, SI_KEY, KEY_RETURN},
      {"numpadenter", true, 0, SI_KEY, KEY_NUMPADENTER},
      {"button3", true, 0, SI_BUTTON, 259},
      {"xaxis", true, 0, SI_POV, SI_XAXIS},
      {"rpov2", true, 0, SI_POV, SI_RPOV2},
      {"anykey", true, 0, SI_KEY, KEY_ANYKEY},
      {"super2", false, 0, 0, 0}, // no key makes it on a US keyboard
      {"bogus", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"shift ", false, 0, 0, 0},
      {"\x01", false, 0, 0, 0},
   };
   for (const Case& c : cases) {
      ActionMap::EventDescriptor d;
      ASSERT_EQ(ActionMap::createEventDescriptor(c.text, &d), c.ok) << c.text;
      // A failed parse promises nothing about the descriptor, so its fields are not looked at.
      if (!c.ok)
         continue;
      EXPECT_EQ(d.flags, c.mods) << c.text;
      EXPECT_EQ(d.eventType, c.type) << c.text;
      EXPECT_EQ(d.eventCode, c.code) << c.text;
   }
}

TEST_F(ActionMapTest, EveryKeyNameTurnsBackIntoTheSameCode)
{
   // Names give codes and codes give names that parse to the same code, with
   // every modifier text the save writes.
   const U32 mods[] = {0, 0x01, 0x0C, 0x3F, 0xC3, 0xFF};
   for (U32 code : {1u, 3u, 5u, 9u, 23u, 33u, 58u, 59u, 66u, 69u, 70u, 86u, 87u, 110u, 117u, 128u, 146u, 256u,
                    287u, 516u, 523u, 529u, 535u, 65534u}) {
      char key[64];
      ASSERT_TRUE(ActionMap::getKeyString(code, key)) << code;
      for (U32 m : mods) {
         // The modifier text is copied into a string before the key is added; it already ends in
         // whatever separates the two.
         std::string text = std::string(ActionMap::getModifierString(m)) + key;
         ActionMap::EventDescriptor d;
         ASSERT_TRUE(ActionMap::createEventDescriptor(text.c_str(), &d)) << text;
         EXPECT_EQ(d.eventCode, code) << text;
         // Modifier text does not tell left from right. Left shift alone, 0x01, is written as
         // shift and parsed back as both, 0x03; the other masks already hold whole pairs.
         EXPECT_EQ(d.flags, m == 0x01 ? 0x03 : m) << text;
      }
   }
   char key[64];
   // A code without a name fails and prints a message, so a caller has to check the result before
   // using the buffer.
   EXPECT_FALSE(ActionMap::getKeyString(400, key));
   EXPECT_TRUE(wasPrinted("ActionMap::getKeyString: no string for action 400"));
}

TEST_F(ActionMapTest, DeviceNamesAndInstances)
{
   // The instance starts at 9 so that the 0 expected below must have been written by the call.
   U32 type = 0, inst = 9;
   EXPECT_TRUE(ActionMap::getDeviceTypeAndInstance("keyboard", type, inst));
   EXPECT_EQ(type, 2u);
   EXPECT_EQ(inst, 0u);
   EXPECT_TRUE(ActionMap::getDeviceTypeAndInstance("JOYSTICK1", type, inst));
   EXPECT_EQ(type, 3u);
   EXPECT_EQ(inst, 1u);
   // "-4" is no usable instance and falls back to 0. The joystick call before left 1 here, so the
   // 0 is newly written.
   EXPECT_TRUE(ActionMap::getDeviceTypeAndInstance("mouse-4", type, inst));
   EXPECT_EQ(inst, 0u);
   EXPECT_FALSE(ActionMap::getDeviceTypeAndInstance("gamepad", type, inst));

   char name[16];
   // A keyboard's instance is dropped from its name while a joystick keeps its own. That is why a
   // binding made on keyboard1 does not keep its instance through a save.
   ASSERT_TRUE(ActionMap::getDeviceName(2, 3, name));
   EXPECT_STREQ(name, "keyboard");
   ASSERT_TRUE(ActionMap::getDeviceName(3, 1, name));
   EXPECT_STREQ(name, "joystick1");
   EXPECT_FALSE(ActionMap::getDeviceName(7, 2, name));
   EXPECT_TRUE(wasPrinted("ActionMap::getDeviceName: unknown device type specified, 7 (inst: 2)"));
}

TEST_F(ActionMapTest, ScriptMethodsBindQueryAndUnbind)
{
   make<ActionMap>("moveMap");
   eval("moveMap.bind(keyboard, \"ctrl-shift x\", amFire);");
   // The answer is device, tab, key. Modifiers come out in a fixed order, whatever order they were
   // bound in.
   EXPECT_EQ(eval("return moveMap.getBinding(amFire);"), "keyboard\tshift-ctrl x");
   // Binding the same function to another key of the map moves it: the old key is left without a
   // command.
   eval("moveMap.bind(keyboard, y, amFire);");
   EXPECT_EQ(eval("return moveMap.getBinding(amFire);"), "keyboard\ty");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, \"shift-ctrl x\");"), "");

   eval("moveMap.bind(joystick1, xaxis, \"DSI\", \"-0.25 0.5\", 3, amMove);");
   EXPECT_EQ(eval("return moveMap.getCommand(joystick1, xaxis);"), "amMove");
   EXPECT_EQ(eval("return moveMap.getDeadZone(joystick1, xaxis);"), "-0.25 0.5");
   EXPECT_EQ(eval("return moveMap.getScale(joystick1, xaxis);"), "3");
   EXPECT_EQ(eval("return moveMap.isInverted(joystick1, xaxis);"), "1");
   // A binding without flags has an empty dead zone and a scale of 1.
   EXPECT_EQ(eval("return moveMap.getDeadZone(keyboard, y);"), "0 0");
   EXPECT_EQ(eval("return moveMap.getScale(keyboard, y);"), "1");

   eval("moveMap.bindCmd(keyboard, space, \"amNote(1);\", \"\");");
   // The press and release commands come back joined by a tab, which stays even when the release
   // command is empty.
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, space);"), "amNote(1);\t");

   printed().clear();
   EXPECT_EQ(eval("return moveMap.getDeadZone(keyboard, z);"), "");
   EXPECT_TRUE(wasPrinted("The input event specified by keyboard z is not in this action map!"));

   eval("moveMap.unbind(keyboard, y);");
   EXPECT_EQ(eval("return moveMap.getBinding(amFire);"), "");
   eval("moveMap.unbind(keyboard, nonsense);"); // silently nothing
}

TEST_F(ActionMapTest, BadBindingsPrintTheirMessageAndBindNothing)
{
   ActionMap* map = make<ActionMap>("moveMap");
   // The third case asks for both a scale and a dead zone but gives just one value before the
   // function, so the arguments do not add up.
   struct Case
   {
      const char* script;
      const char* message;
   } cases[] = {
      {"moveMap.bind(gamepad, a, amFire);", "processBind: unknown device: gamepad"},
      {"moveMap.bind(keyboard, nokey, amFire);", "Could not create a description for binding: nokey"},
      {"moveMap.bind(keyboard, a, \"SD\", 2, amFire);", "Improperly specified bind for key: SD"},
      {"moveMap.bindCmd(joystick, xaxis, \"a();\", \"b();\");",
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."},
      {"moveMap.bindCmd(pad, a, \"a();\", \"b();\");", "processBindCmd: unknown device: pad"},
   };
   for (const Case& c : cases) {
      printed().clear();
      eval(c.script);
      EXPECT_TRUE(wasPrinted(c.message)) << c.script;
   }
   // Even the cases with a known device leave no device map behind, so a refused binding does not
   // half-create one.
   EXPECT_EQ(map->getDeviceMapCount(), 0u);
}

// Shift matches from either side. A key bound without modifiers still fires for a with shift held,
// but not for tab. The anykey binding takes code 126 and lets 127 and the up arrow through.
TEST_F(ActionMapTest, DispatchCallsTheBoundFunctionWithTheTransformedValue)
{
   make<ActionMap>("moveMap");
   struct Case
   {
      const char* bind;
      InputEvent event;
      const char* call; ///< nullptr: not handled
   } cases[] = {
      {"bind(joystick, button0, I, amFire)", keyEvent(SI_MAKE, 256, 0, JoystickDeviceType), "amFire:0"},
      {"bind(joystick, button0, RI, amFire)", keyEvent(SI_MAKE, 256, 0, JoystickDeviceType), "amFire:-1"},
      {"bind(joystick, button0, R, amFire)", keyEvent(SI_MAKE, 256, 0, JoystickDeviceType), "amFire:1"},
      {"bind(keyboard, a, S, 2, amFire)", keyEvent(SI_MAKE, 33), "amFire:2"},
      {"bind(keyboard, a, S, 2, amFire)", keyEvent(SI_BREAK, 33), nullptr}, // no press recorded
      {"bind(keyboard, a, amFire)", keyEvent(SI_REPEAT, 33), nullptr},
      {"bind(joystick, xaxis, D, \"-0.1 0.1\", amMove)", moveEvent(JoystickDeviceType, SI_XAXIS, 0.05f),
       "amMove:0"},
      {"bind(mouse, xaxis, D, \"-0.1 0.1\", amMove)", moveEvent(MouseDeviceType, SI_XAXIS, 0.05f), "amMove:0.05"},
      {"bind(mouse, xaxis, SIR, 2, amMove)", moveEvent(MouseDeviceType, SI_XAXIS, 5.0f), "amMove:-10"},
      {"bind(joystick1, yaxis, amMove)", moveEvent(JoystickDeviceType, SI_YAXIS, 0.5f), nullptr},
      {"bind(joystick1, yaxis, amMove)", moveEvent(JoystickDeviceType, SI_YAXIS, 0.5f, 1), "amMove:0.5"},
      {"bind(keyboard, \"shift a\", amFire)", keyEvent(SI_MAKE, 33, SI_RSHIFT), "amFire:1"},
      {"bind(keyboard, a, amFire)", keyEvent(SI_MAKE, 33, SI_LSHIFT), "amFire:1"}, // modifiers dropped
      {"bind(keyboard, \"shift a\", amFire)", keyEvent(SI_MAKE, 33), nullptr},
      {"bind(keyboard, tab, amFire)", keyEvent(SI_MAKE, KEY_TAB, SI_LSHIFT), nullptr},
      {"bind(keyboard, anykey, amFire)", keyEvent(SI_MAKE, 126), "amFire:1"},
      {"bind(keyboard, anykey, amFire)", keyEvent(SI_MAKE, 127), nullptr},
      {"bind(keyboard, anykey, amFire)", keyEvent(SI_MAKE, KEY_UP), nullptr},
   };
   for (const Case& c : cases) {
      // A new map for each case, so that a binding of the case before cannot answer. The first
      // pass deletes the map made above the table.
      eval("moveMap.delete();");
      // Only maps in the active set are offered events by dispatch.
      ActionMap::getActiveMapSet()->pushObject(make<ActionMap>("moveMap"));
      // The scale case presses key 33 and never releases it. Without this the next case, a lone
      // release of 33, would find that press and be handled.
      ActionMap::clearBreakTable();
      gCalls.clear();
      eval(std::string("moveMap.") + c.bind + ";");
      EXPECT_EQ(dispatch(c.event), c.call != nullptr) << c.bind;
      EXPECT_EQ(gCalls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.bind;
   }
}

// A release is matched by key to the remembered press, not looked up in the maps again. Neither
// the modifiers nor the active maps at the time of release matter.
TEST_F(ActionMapTest, AReleaseGoesToWhateverTookThePress)
{
   ActionMap* map = make<ActionMap>("moveMap");
   ActionMap::getActiveMapSet()->pushObject(map);
   eval("moveMap.bind(keyboard, \"shift a\", amFire);");
   eval("moveMap.bindCmd(keyboard, b, \"amNote(down);\", \"amNote(up);\");");

   // Shift released before a: the release still reaches amFire, with 0.
   EXPECT_TRUE(dispatch(keyEvent(SI_MAKE, 33, SI_LSHIFT)));
   // The binding asks for shift, yet this release carries no modifier.
   EXPECT_TRUE(dispatch(keyEvent(SI_BREAK, 33, 0)));
   // The map is popped between press and release.
   EXPECT_TRUE(dispatch(keyEvent(SI_MAKE, 34)));
   eval("moveMap.pop();");
   // With the map popped a new press finds nothing, and this failed press must not disturb the one
   // still remembered.
   EXPECT_FALSE(dispatch(keyEvent(SI_MAKE, 34)));
   EXPECT_TRUE(dispatch(keyEvent(SI_BREAK, 34)));
   // The release before used up the remembered press, so a second one has nothing to go to.
   EXPECT_FALSE(dispatch(keyEvent(SI_BREAK, 34)));
   EXPECT_EQ(gCalls, (std::vector<std::string>{"amFire:1", "amFire:0", "amNote:down", "amNote:up"}));
}

TEST_F(ActionMapTest, GlobalMapFirstThenNewestMapFirst)
{
   ActionMap* older = make<ActionMap>("olderMap");
   ActionMap* newer = make<ActionMap>("newerMap");
   SimSet* active = ActionMap::getActiveMapSet();
   // The order of pushing decides: the map pushed last is asked first.
   active->pushObject(older);
   active->pushObject(newer);
   eval("olderMap.bindCmd(keyboard, a, \"amNote(older);\", \"\");");
   eval("olderMap.bindCmd(keyboard, b, \"amNote(older);\", \"\");");
   eval("newerMap.bindCmd(keyboard, a, \"amNote(newer);\", \"\");");
   eval("GlobalActionMap.bindCmd(keyboard, c, \"amNote(global);\", \"\");");
   eval("olderMap.bindCmd(keyboard, c, \"amNote(older);\", \"\");");

   // Key 33 is bound in both maps and goes to the newer one; 34 is bound only in the older and
   // falls through to it; 35 is bound in the older and the global map, and the global one wins.
   for (U16 key : {33, 34, 35})
      EXPECT_TRUE(dispatch(keyEvent(SI_MAKE, key)));
   EXPECT_EQ(gCalls, (std::vector<std::string>{"amNote:newer", "amNote:older", "amNote:global"}));

   // Pushing an active map again moves it to the top.
   gCalls.clear();
   active->pushObject(older);
   dispatch(keyEvent(SI_MAKE, 33));
   EXPECT_EQ(gCalls, (std::vector<std::string>{"amNote:older"}));
}

TEST_F(ActionMapTest, ABoundScriptMayDeleteItsOwnMap)
{
   // Without the dispatcher's deferral the map is freed inside the call.
   ActionMap* map = make<ActionMap>("selfMap");
   // The command goes on after deleting its map, so its text has to outlive the map for
   // amNote(made) to run.
   eval("selfMap.bindCmd(keyboard, a, \"selfMap.delete(); amNote(made);\", \"amNote(released);\");");
   InputEvent press0 = keyEvent(SI_MAKE, 33);
   // processAction is called directly, as the heading comment needs. The map pointer is dead from
   // here on, so the next check goes by name.
   EXPECT_TRUE(map->processAction(&press0));
   EXPECT_EQ(Sim::findObject("selfMap"), nullptr);
   InputEvent release = keyEvent(SI_BREAK, 33);
   // The map is gone, so the release command has to come from what was kept at the press.
   EXPECT_TRUE(ActionMap::handleGlobalEvent(&release));

   // The same for a function bound with bind: the release still calls amFire, with 0, after its
   // map was deleted between press and release.
   ActionMap* other = make<ActionMap>("otherMap");
   eval("otherMap.bind(keyboard, b, amFire);");
   InputEvent press = keyEvent(SI_MAKE, 34);
   EXPECT_TRUE(other->processAction(&press));
   eval("otherMap.delete();");
   InputEvent up = keyEvent(SI_BREAK, 34);
   EXPECT_TRUE(ActionMap::handleGlobalEvent(&up));
   EXPECT_EQ(gCalls, (std::vector<std::string>{"amNote:made", "amNote:released", "amFire:1", "amFire:0"}));
}

// Runs each test with the temporary directory as the current one, so that relative names given to
// save and exec land in mDir. The old directory has to be restored, because it belongs to the
// whole process.
class ActionMapSaveTest : public ActionMapTest
{
protected:
   void SetUp() override
   {
      ActionMapTest::SetUp();
      char cwd[4096];
      mOldCwd = getcwd(cwd, sizeof(cwd));
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      // Leaves the directory before mDir, a member, is destroyed after TearDown.
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      ActionMapTest::TearDown();
   }
   /// Binding lines of the map as printed by a save without a file.
   std::vector<std::string> printedBindings(const char* mapName)
   {
      // Emptied first, so that the lines returned come from this save alone.
      printed().clear();
      eval(std::string(mapName) + ".save();");
      return lines();
   }
   TempDir mDir;
   std::string mOldCwd;
};

// Bindings are grouped by device, so the second keyboard binding comes before the mouse although
// it was bound last. Keys are always quoted, flags come in a fixed order (DR is written as RD),
// and mouse gains its instance as mouse0 while keyboard has none.
TEST_F(ActionMapSaveTest, WritesTheInputMapFormat)
{
   make<ActionMap>("moveMap");
   eval("moveMap.bind(keyboard, \"shift a\", amFire);");
   eval("moveMap.bind(mouse, xaxis, SI, 2, amMove);");
   eval("moveMap.bind(joystick2, yaxis, DR, \"-0.5 0.25\", amMove2);");
   eval("moveMap.bindCmd(keyboard, \"ctrl apostrophe\", \"amNote(\\\"hi\\\");\", \"\");");
   eval("moveMap.save(\"maps/move.cs\");");
   // The prologue deletes a map of the same name first, so that executing the file replaces the
   // map instead of adding a second.
   EXPECT_EQ(mDir.get("maps/move.cs"), "// Quessa Input Map File\n"
                                       "if (isObject(moveMap)) moveMap.delete();\n"
                                       "new ActionMap(moveMap);\n"
                                       "moveMap.bind(keyboard, \"shift a\", amFire);\n"
                                       "moveMap.bindCmd(keyboard, \"ctrl apostrophe\", \"amNote(\\\"hi\\\");\", \"\");\n"
                                       "moveMap.bind(mouse0, \"xaxis\", SI, 2, amMove);\n"
                                       "moveMap.bind(joystick2, \"yaxis\", RD, \"-0.5 0.25\", amMove2);\n");

   // The second argument appends: the file header is not repeated, but the map is written once
   // more.
   eval("moveMap.save(\"maps/move.cs\", true);");
   std::string twice = mDir.get("maps/move.cs");
   EXPECT_EQ(twice.find("// Quessa", 1), std::string::npos);
   // The first "new ActionMap" starts at character 66, so a search from 100 can find only the
   // second copy.
   EXPECT_NE(twice.find("new ActionMap(moveMap);", 100), std::string::npos);

   // Printed lines leave the inner quotes unescaped, unlike the file, so they are for reading and
   // not for executing. Index 1 is the second keyboard binding.
   EXPECT_EQ(printedBindings("moveMap")[1], "moveMap.bindCmd(keyboard, \"ctrl apostrophe\", \"amNote(\"hi\");\", \"\");");
}

TEST_F(ActionMapSaveTest, FilesOutsideTheGameFolderAreRefused)
{
   // The game folder lies one level below mDir, so a file that did escape through ".." would land
   // in mDir, where the checks below look for it.
   InsideDir game(mDir.path() + "/game");
   make<ActionMap>("moveMap");
   eval("moveMap.bind(keyboard, a, amFire);");
   const std::string absolute = mDir / "abs.cs";
   // A parent path, an absolute path, a drive letter, and a path that only climbs out after
   // entering a folder.
   for (const std::string& name : {std::string("../up.cs"), absolute, std::string("c:/x.cs"),
                                   std::string("maps/../../up.cs")}) {
      printed().clear();
      eval("moveMap.save(\"" + name + "\");");
      // Comparing the whole list also shows that nothing else was printed.
      EXPECT_EQ(lines(), std::vector<std::string>{"Unable to open file '" + name + "' for writing."});
   }
   EXPECT_FALSE(std::filesystem::exists(mDir / "up.cs"));
   EXPECT_FALSE(std::filesystem::exists(absolute));
   EXPECT_FALSE(std::filesystem::exists("c:"));
   // The refusal has to come before any folder is created, or "maps" would be left by the last
   // name.
   EXPECT_FALSE(std::filesystem::exists("maps"));
}

TEST_F(ActionMapSaveTest, ExecutingTheSavedFileRecreatesTheMap)
{
   make<ActionMap>("moveMap");
   // Between them these cover stacked modifiers, a keyboard instance, a hat, scale with dead zone,
   // a command holding quotes and a tab, anykey, and a key that is punctuation.
   const char* binds[] = {
      "moveMap.bind(keyboard, \"shift-ctrl-alt f5\", amFire);",
      "moveMap.bind(keyboard1, \"opt doublequote\", amNote);",
      "moveMap.bind(joystick, rpov2, I, amA);",
      "moveMap.bind(mouse, button2, SD, \"0 0.5\", 1.5, amB);",
      "moveMap.bindCmd(keyboard, space, \"amNote(\\\"a\\tb\\\");\", \"amNote(1);\");",
      "moveMap.bind(keyboard, anykey, amC);",
      "moveMap.bind(keyboard, \"ctrl [\", amD);",
   };
   for (const char* b : binds)
      eval(b);
   std::vector<std::string> before = printedBindings("moveMap");
   ASSERT_EQ(before.size(), 7u);

   eval("moveMap.save(\"maps/move.cs\");");
   // The id is kept because the name will belong to another object after exec.
   const std::string oldId = eval("return nameToID(moveMap);");
   // The whole file, prologue included: the old map goes, a new one takes its
   // name and its bindings.
   ASSERT_EQ(eval("return exec(\"maps/move.cs\");"), "1");
   const std::string newId = eval("return nameToID(moveMap);");
   EXPECT_NE(newId, oldId);
   // The old map must be deleted, not merely have lost its name to the new one.
   EXPECT_EQ(eval("return isObject(" + oldId + ");"), "0");
   EXPECT_EQ(eval("return ActionMapGroup.isMember(moveMap);"), "1");
   std::vector<std::string> after = printedBindings("moveMap");
   // Keyboard instances come back on keyboard 0.
   std::replace(before.begin(), before.end(), before[1], after[1]);
   EXPECT_EQ(after, before);
}

TEST_F(ActionMapSaveTest, NamesAndCommandsCannotInjectCode)
{
   make<ActionMap>("moveMap");
   eval("$injected = 0;");
   // Written without quoting, this name would close the bind call and run the assignment when the
   // file is executed.
   eval("moveMap.bind(keyboard, a, \"amFire); $injected = 1; //\");");
   // The command opens with a quote, which would end the string in the file unless it is escaped.
   eval("moveMap.bindCmd(keyboard, b, \"\\\"; $injected = 2; //\", \"\");");
   eval("moveMap.save(\"maps/move.cs\");");
   ASSERT_EQ(eval("return exec(\"maps/move.cs\");"), "1");
   EXPECT_EQ(eval("return $injected;"), "0");
   // Harmless is not enough: both texts must also come back unchanged, the command with the tab
   // before its empty release part.
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, a);"), "amFire); $injected = 1; //");
   EXPECT_EQ(eval("return moveMap.getCommand(keyboard, b);"), "\"; $injected = 2; //\t");

   // A map name that is not a plain identifier is written as a string.
   make<ActionMap>("odd;map");
   eval("nameToID(\"odd;map\").bind(keyboard, a, amFire);");
   eval("nameToID(\"odd;map\").save(\"maps/odd.cs\");");
   EXPECT_EQ(mDir.get("maps/odd.cs"), "// Quessa Input Map File\n"
                                 "if (isObject(\"odd;map\")) \"odd;map\".delete();\n"
                                 "new ActionMap(\"odd;map\");\n"
                                 "\"odd;map\".bind(keyboard, \"a\", amFire);\n");
   const std::string oddId = eval("return nameToID(\"odd;map\");");
   ASSERT_EQ(eval("return exec(\"maps/odd.cs\");"), "1");
   // A different id shows that the quoted name worked in the prologue too, both to delete the old
   // map and to name the new one.
   EXPECT_NE(eval("return nameToID(\"odd;map\");"), oddId);
   EXPECT_EQ(eval("return nameToID(\"odd;map\").getBinding(amFire);"), "keyboard\ta");
   // A quoted name may stand before the dot in script, which the saved file relies on.
   eval("\"odd;map\".unbind(keyboard, a);");
   EXPECT_EQ(eval("return nameToID(\"odd;map\").getBinding(amFire);"), "");
}
}
