// Action maps: binding functions and command pairs, the queries on bindings,
// unbinding, activation through the active map set, saving as script and
// executing that script to make the map again.

check("the global map exists and is active first",
      isObject(GlobalActionMap) && ActiveActionMapSet.getObject(0) == nameToID(GlobalActionMap));
check("action maps live in ActionMapGroup", ActionMapGroup.isMember(GlobalActionMap));

new ActionMap(MoveMap);
check("a new map joins ActionMapGroup", ActionMapGroup.isMember(MoveMap));
MoveMap.bind(keyboard, "ctrl-shift x", amFire);
checkEq("getBinding names device, modifiers and key", MoveMap.getBinding(amFire), "keyboard\tshift-ctrl x");
MoveMap.bind(keyboard, y, amFire);
checkEq("a function is bound to one input per map", MoveMap.getBinding(amFire), "keyboard\ty");
checkEq("the old binding is gone", "[" @ MoveMap.getCommand(keyboard, "shift-ctrl x") @ "]", "[]");
checkEq("getCommand", MoveMap.getCommand(keyboard, y), "amFire");
checkEq("keys ignore case", MoveMap.getCommand(keyboard, Y), "amFire");

MoveMap.bind(joystick1, xaxis, "DSI", "-0.25 0.5", 3, amMove);
checkEq("getBinding of a joystick axis", MoveMap.getBinding(amMove), "joystick1\txaxis");
checkEq("getDeadZone", MoveMap.getDeadZone(joystick1, xaxis), "-0.25 0.5");
checkEq("getScale", MoveMap.getScale(joystick1, xaxis), 3);
check("isInverted", MoveMap.isInverted(joystick1, xaxis) && !MoveMap.isInverted(keyboard, y));
checkEq("a binding without a dead zone or scale", MoveMap.getDeadZone(keyboard, y) SPC MoveMap.getScale(keyboard, y),
        "0 0 1");
checkEq("a query on an unbound input", captureOutput("echo(\"[\" @ MoveMap.getDeadZone(keyboard, z) @ \"]\");"),
        "The input event specified by keyboard z is not in this action map!\n[]\n");

MoveMap.bindCmd(keyboard, space, "amNote(1);", "");
checkEq("a command pair", MoveMap.getCommand(keyboard, space), "amNote(1);\t");
MoveMap.bind(mouse, button0, amClick);
MoveMap.bind(keyboard, "alt f4", amQuit);
MoveMap.bind(keyboard, numpadenter, amEnter);
checkEq("button, modifier and named keys",
        MoveMap.getBinding(amClick) @ "|" @ MoveMap.getBinding(amQuit) @ "|" @ MoveMap.getBinding(amEnter),
        "mouse0\tbutton0|keyboard\talt f4|keyboard\tnumpadenter");

// Bad bindings say why and bind nothing.
%bad =
   "MoveMap.bind(gamepad, a, amBad);=>processBind: unknown device: gamepad" NL
   "MoveMap.bind(keyboard, nokey, amBad);=>Could not create a description for binding: nokey" NL
   "MoveMap.bind(keyboard, a, \"SD\", 2, amBad);=>Improperly specified bind for key: SD" NL
   "MoveMap.bindCmd(joystick, xaxis, \"a();\", \"b();\");=>" @
      "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead." NL
   "MoveMap.bindCmd(pad, a, \"a();\", \"b();\");=>processBindCmd: unknown device: pad";
for (%i = 0; %i < getRecordCount(%bad); %i++) {
   %case = getRecord(%bad, %i);
   %at = strpos(%case, "=>");
   checkEq(getSubStr(%case, 0, %at), captureOutput(getSubStr(%case, 0, %at)), getSubStr(%case, %at + 2, 200) @ "\n");
}
checkEq("nothing was bound by them", MoveMap.getBinding(amBad) @ MoveMap.getCommand(joystick, xaxis), "");

MoveMap.unbind(keyboard, y);
checkEq("unbind", MoveMap.getBinding(amFire), "");
checkEq("unbinding nothing is silent", captureOutput("MoveMap.unbind(keyboard, nonsense);"), "");

// push and pop move the map on and off the active set, newest on top.
MoveMap.push();
new ActionMap(OtherMap);
OtherMap.push();
%count = ActiveActionMapSet.getCount();
checkEq("pushed maps are on top", ActiveActionMapSet.getObject(%count - 1), nameToID(OtherMap));
MoveMap.push();
checkEq("pushing again moves a map to the top", ActiveActionMapSet.getObject(%count - 1), nameToID(MoveMap));
checkEq("without adding it twice", ActiveActionMapSet.getCount(), %count);
MoveMap.pop();
OtherMap.pop();
check("pop takes the maps off", !ActiveActionMapSet.isMember(MoveMap) && !ActiveActionMapSet.isMember(OtherMap));
OtherMap.delete();

// save writes script that makes the map again.
MoveMap.bind(mouse, xaxis, SI, 2, amMove);
MoveMap.bindCmd(keyboard, "ctrl apostrophe", "amNote(\"hi\");", "amNote(\"bye\");");
%file = checkPath("maps/move.cs");
MoveMap.save(%file);
checkEq("the saved map", readTextFile(%file),
        "// Quessa Input Map File\n" @
        "if (isObject(MoveMap)) MoveMap.delete();\n" @
        "new ActionMap(MoveMap);\n" @
        "MoveMap.bindCmd(keyboard, \"space\", \"amNote(1);\", \"\");\n" @
        "MoveMap.bind(keyboard, \"alt f4\", amQuit);\n" @
        "MoveMap.bind(keyboard, \"numpadenter\", amEnter);\n" @
        "MoveMap.bindCmd(keyboard, \"ctrl apostrophe\", \"amNote(\\\"hi\\\");\", \"amNote(\\\"bye\\\");\");\n" @
        "MoveMap.bind(mouse0, \"button0\", amClick);\n" @
        "MoveMap.bind(mouse0, \"xaxis\", SI, 2, amMove);\n");
checkEq("a save without a file prints the bindings", getRecord(captureOutput("MoveMap.save();"), 3),
        "MoveMap.bindCmd(keyboard, \"ctrl apostrophe\", \"amNote(\"hi\");\", \"amNote(\"bye\");\");");
MoveMap.save(%file, true);
%text = readTextFile(%file);
check("an appending save adds its bindings after the old ones",
      getRecordCount(%text) == 17 && getRecord(%text, 10) $= "new ActionMap(MoveMap);");

%oldId = nameToID(MoveMap);
MoveMap.save(%file);
check("exec of a saved map", exec(%file));
check("makes a new map of that name", isObject(MoveMap) && nameToID(MoveMap) != %oldId && !isObject(%oldId));
checkEq("with the same bindings", MoveMap.getBinding(amMove) @ "|" @ MoveMap.getScale(mouse, xaxis) @ "|" @
        MoveMap.isInverted(mouse, xaxis) @ "|" @ MoveMap.getCommand(keyboard, "ctrl apostrophe"),
        "mouse0\txaxis|2|1|amNote(\"hi\");\tamNote(\"bye\");");

// Names and commands are saved so that they cannot run as code.
$amInjected = 0;
MoveMap.bind(keyboard, a, "amFire); $amInjected = 1; //");
MoveMap.bindCmd(keyboard, b, "\"; $amInjected = 2; //", "");
MoveMap.save(%file);
exec(%file);
checkEq("saved commands cannot inject code", $amInjected, 0);
checkEq("and come back as they were", MoveMap.getCommand(keyboard, a) @ "|" @ MoveMap.getCommand(keyboard, b),
        "amFire); $amInjected = 1; //|\"; $amInjected = 2; //\t");

// Maps whose names a lookup cannot find (one read as an id, one as a path,
// one with none) saved in one file; exec of it from a function, inside a
// loop on %i, leaves that function's variables as they were.
%file = checkPath("maps/odd.cs");
for (%i = 0; %i < 3; %i++) {
   %map = new ActionMap();
   %map.setName(getField("1st\ta/b\t", %i));
   %map.bind(keyboard, "a", "amOdd" @ %i);
   %map.save(%file, %i > 0);
   %map.delete();
}
function amMapsNamed(%name)
{
   %found = "";
   for (%j = 0; %j < ActionMapGroup.getCount(); %j++)
      if (ActionMapGroup.getObject(%j).getName() $= %name)
         %found = %found SPC ActionMapGroup.getObject(%j);
   return trim(%found);
}
function amExecInLoop(%file)
{
   %map = "mine";
   %runs = 0;
   for (%i = 0; %i < 2 && %runs < 10; %i++) {
      exec(%file);
      %runs++;
   }
   return %runs SPC %i SPC %map;
}
checkEq("exec of saved maps leaves the caller's variables alone", amExecInLoop(%file), "2 2 mine");
for (%i = 0; %i < 3; %i++) {
   %name = getField("1st\ta/b\t", %i);
   %maps = amMapsNamed(%name);
   if (%name !$= "")
      checkEq("the old map named \"" @ %name @ "\" is replaced", getWordCount(%maps), 1);
   %map = getWord(%maps, getWordCount(%maps) - 1);
   checkEq("the map named \"" @ %name @ "\" is bound again", %map.getCommand(keyboard, "a"), "amOdd" @ %i);
   checkEq("and keeps no note of its making", %map.getDynamicFieldCount(), 0);
}
for (%i = 0; %i < 3; %i++)
   for (%maps = amMapsNamed(getField("1st\ta/b\t", %i)); %maps !$= ""; %maps = removeWord(%maps, 0))
      getWord(%maps, 0).delete();

MoveMap.delete();
checkDone();
