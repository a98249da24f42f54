// Whatever text a game keeps (a player's name from a chat, a path, a line
// typed in) goes out through every writer of script as data: exec of the
// file gives back the same names and values and runs nothing that was data.
// hostileMarker() stands for code hidden in a text; it must never run. A
// name no script can spell is left out with a line naming it.

function hostileMarker()
{
   $HostileRan++;
}
$HostileRan = 0;

// 1,500 characters with blanks, and a 2,000-letter name.
%long = "";
while (strlen(%long) < 1500)
   %long = %long @ "N ";
%ident = "";
while (strlen(%ident) < 2000)
   %ident = %ident @ "Ident";

$HostileCount = 0;
function addText(%text)
{
   $HostileText[$HostileCount] = %text;
   $HostileCount++;
}
addText("x = 1; hostileMarker(); $y");
addText("a\"b\"); hostileMarker(); (\"");
addText("back\\slash\\");
addText("line\nhostileMarker();\n//");
addText("}; hostileMarker(); new ScriptObject(x) {");
addText("// hostileMarker();");
addText("%local $global hostileMarker()");
addText("if");
addText("true");
addText("TAB");
addText("class x");
addText("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
addText("1.0");
addText("tab\there\rcr\x01\x7f end");
addText("ab\x01c");
// A tagged string as a tagged command argument holds it: byte 1, the tag's
// number, a blank and the text.
addText("\x0112 tagged");
addText(%long);
addText(%ident);
addText("");

// True for a text that starts as a name does: a field of that very name can
// be written; any other is left out.
function startsAsName(%text)
{
   %c = getSubStr(%text, 0, 1);
   return %c !$= "" && strstr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_", %c) >= 0;
}

// export: elements of a global array keyed by each text, each in a file of
// its own, and all in one.
for (%i = 0; %i < $HostileCount; %i++) {
   $Kept::v[$HostileText[%i]] = "<" @ $HostileText[%i] @ ">";
   export("$Kept::v" @ $HostileText[%i], checkPath("exported" @ %i @ ".cs"));
}
export("$Kept*", checkPath("exported.cs"));
deleteVariables("$Kept*");
for (%i = 0; %i < $HostileCount; %i++) {
   exec(checkPath("exported" @ %i @ ".cs"));
   checkEq("exported element " @ %i, $Kept::v[$HostileText[%i]], "<" @ $HostileText[%i] @ ">");
   checkEq("and nothing else ran " @ %i, $HostileRan, 0);
}
deleteVariables("$Kept*");
check("exec of the whole export", exec(checkPath("exported.cs")));
for (%i = 0; %i < $HostileCount; %i++)
   checkEq("element " @ %i @ " of the whole export", $Kept::v[$HostileText[%i]], "<" @ $HostileText[%i] @ ">");
$Kept::tagged = "\x0112 tagged";
export("$Kept::tagged", checkPath("tagged.cs"));
$Kept::tagged = "";
exec(checkPath("tagged.cs"));
checkEq("a tagged string exported keeps its tag", getTag($Kept::tagged) @ "|" @ detag($Kept::tagged), "12|tagged");
checkEq("the console listing spells elements as the file does",
        getRecord(captureOutput("export(\"$Kept::vx*\");"), 0),
        "$Kept::vx[\" = 1; hostileMarker(); $y\"] = \"<x = 1; hostileMarker(); $y>\";");

// save: objects named by each text, with a field named by it, one keyed by
// it and one holding it; script objects, script groups and controls.
%classes = "ScriptObject SimGroup GuiControl";
new SimGroup(HostileSaved);
for (%i = 0; %i < $HostileCount; %i++) {
   %text = $HostileText[%i];
   switch (%i % 3) {
   case 0:
      %o = new ScriptObject();
   case 1:
      %o = new SimGroup();
   default:
      %o = new GuiControl();
   }
   %o.setName(%text);
   %o.index = %i;
   %o.held = "<" @ %text @ ">";
   %o.bare = %text;
   %o.key[%text] = "<" @ %text @ ">";
   %o.setFieldValue(%text, "<" @ %text @ ">");
   HostileSaved.add(%o);
}
%file = checkPath("saved.cs");
%said = captureOutput("check(\"save\", HostileSaved.save(\"" @ expandEscape(%file) @ "\"));");
HostileSaved.delete();
check("exec of the save", exec(%file));
checkEq("every object comes back", HostileSaved.getCount(), $HostileCount);
for (%j = 0; %j < HostileSaved.getCount(); %j++) {
   %o = HostileSaved.getObject(%j);
   %i = %o.index;
   %text = $HostileText[%i];
   checkEq("saved object " @ %i @ " class", %o.getClassName(), getWord(%classes, %i % 3));
   checkEq("saved object " @ %i @ " name", %o.getName(), %text);
   checkEq("saved object " @ %i @ " fields", %o.held @ "|" @ %o.bare @ "|" @ %o.key[%text],
           "<" @ %text @ ">|" @ %text @ "|<" @ %text @ ">");
   if (startsAsName(%text))
      checkEq("saved field named " @ %i, %o.getFieldValue(%text), "<" @ %text @ ">");
   else if (%text !$= "") {
      checkEq("a field no script can name is left out " @ %i, %o.getFieldValue(%text), "");
      check("with a line naming it " @ %i, strstr(%said, "skipping field \"" @ expandEscape(%text) @ "\"") >= 0);
   }
}
HostileSaved.delete();

// A scene saved as script, objects named and keyed by each text.
new plxSceneGraph(HostileScene);
for (%i = 0; %i < $HostileCount; %i++) {
   %o = new plxSceneObject() { scenegraph = HostileScene; };
   %o.setName($HostileText[%i]);
   %o.index = %i;
   %o.key[$HostileText[%i]] = "<" @ $HostileText[%i] @ ">";
}
%file = checkPath("scene.cs");
check("scene saved", HostileScene.save(%file));
HostileScene.delete();
check("exec of the scene", exec(%file));
%found = 0;
for (%j = 0; %j < HostileScene.getSceneObjectCount(); %j++) {
   %o = HostileScene.getSceneObject(%j);
   if (%o.index $= "")
      continue;
   %found++;
   %text = $HostileText[%o.index];
   checkEq("scene object " @ %o.index, %o.getName() @ "|" @ %o.key[%text], %text @ "|<" @ %text @ ">");
}
checkEq("every scene object comes back", %found, $HostileCount);
HostileScene.delete();

// The GUI editor's saved selection.
new GuiControl(HostileRoot);
new GuiEditCtrl(HostileEditor);
HostileEditor.setRoot(HostileRoot);
for (%i = 0; %i < $HostileCount; %i++) {
   %o = new GuiControl() { index = %i; };
   %o.setName($HostileText[%i]);
   HostileRoot.add(%o);
   HostileEditor.addSelection(%o);
}
%file = checkPath("selection.gui");
HostileEditor.saveSelection(%file);
HostileEditor.delete();
HostileRoot.delete();
check("exec of the selection", exec(%file));
checkEq("every control comes back", guiClipboard.getCount(), $HostileCount);
for (%j = 0; %j < guiClipboard.getCount(); %j++) {
   %o = guiClipboard.getObject(%j);
   checkEq("selected control " @ %o.index, %o.getName(), $HostileText[%o.index]);
}
while (guiClipboard.getCount())
   guiClipboard.getObject(0).delete();
guiClipboard.delete();

// Input maps named by each text (the empty one unnamed), with its commands
// and a function named by it.
%file = checkPath("maps.cs");
for (%i = 0; %i < $HostileCount; %i++) {
   %map = new ActionMap();
   %map.setName($HostileText[%i]);
   %map.bindCmd(keyboard, "a", $HostileText[%i], "<" @ $HostileText[%i]);
   %map.bind(keyboard, "b", $HostileText[%i]);
   %map.save(%file, %i > 0);
   %map.delete();
}
check("exec of the maps", exec(%file));
for (%i = 0; %i < $HostileCount; %i++) {
   // Found by its name among all maps ("1.0" would read as an id).
   %map = 0;
   for (%j = 0; %j < ActionMapGroup.getCount(); %j++)
      if (ActionMapGroup.getObject(%j).getName() $= $HostileText[%i])
         %map = ActionMapGroup.getObject(%j);
   checkEq("map " @ %i, %map.getCommand(keyboard, "a") @ "|" @ %map.getCommand(keyboard, "b"),
           $HostileText[%i] @ "\t<" @ $HostileText[%i] @ "|" @ $HostileText[%i]);
   if (%map)
      %map.delete();
}

// Bans by each text as address.
for (%i = 0; %i < $HostileCount; %i++)
   BanList::add(9000 + %i, $HostileText[%i], -1);
%file = checkPath("bans.cs");
BanList::export(%file);
for (%i = 0; %i < $HostileCount; %i++)
   BanList::removeBan(9000 + %i, "");
check("exec of the bans", exec(%file));
for (%i = 0; %i < $HostileCount; %i++) {
   check("ban " @ %i, BanList::isBanned(9000 + %i, ""));
   BanList::removeBan(9000 + %i, "");
}

checkEq("nothing that was data ran", $HostileRan, 0);
checkDone();
