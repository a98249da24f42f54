// A text field keeps the spelling it was given, even when a text differing
// from it only in case (a name, a field name, another object's text) was
// seen first; names held in such fields are still found without case.

// The field of each class, set to a text whose lower-case form the game has
// already used as a name: the text shown, run or opened is the one given.
%cases =
   "GuiControl\ttooltip\tPress Fire Now\n" @
   "GuiControl\tcommand\tStartGame(\"Level One\");\n" @
   "GuiControl\taltCommand\tShowHelp(\"Keys\");\n" @
   "GuiControl\tvariable\t$Pref::Player::Name\n" @
   "GuiTextEditCtrl\tvalidate\tCheckName(\"Pat\");\n" @
   "GuiBitmapCtrl\tbitmap\tArt/Logo.png\n" @
   "ScriptObject\tinternalName\tHealth Bar\n" @
   "ScriptObject\tclass\tSpellingCase\n" @
   "plxTextObject\tfont\tDejaVu Sans\n" @
   "plxSceneObject\tclass\tSpellingScene\n" @
   "plxTileLayer\tLayerFile\tLevels/Map.lyr";
%probe = new ScriptObject();
for (%i = 0; %i < getRecordCount(%cases); %i++) {
   %case = getRecord(%cases, %i);
   %class = getField(%case, 0);
   %field = getField(%case, 1);
   %text = getField(%case, 2);
   // Asking for a field of that name interns the lower-case form first.
   %probe.getFieldValue(strlwr(%text));
   %object = new (%class)();
   %object.setFieldValue(%field, %text);
   checkExact(%class @ "." @ %field @ " reads back as given", %object.getFieldValue(%field), %text);
   %object.delete();
}

// Set through its method, an internal name keeps its spelling too; a lookup
// in any spelling still finds it.
%group = new SimGroup();
%member = new ScriptObject();
%group.add(%member);
%probe.getFieldValue("mana bar");
%member.setInternalName("Mana Bar");
checkExact("setInternalName keeps the spelling", %member.getInternalName(), "Mana Bar");
checkEq("found by its internal name in another spelling", %group.findObjectByInternalName("MANA BAR"), %member);
checkEq("found by its own spelling", %group.findObjectByInternalName("Mana Bar"), %member);
checkEq("another name finds nothing", %group.findObjectByInternalName("Mana"), 0);
%group.delete();

// A class name spelled as given still links the methods of its namespace,
// whichever spelling defined them.
function spellingcase::greet(%this) { return "hello"; }
%object = new ScriptObject() { class = "SpellingCase"; };
checkExact("a class in its own spelling", %object.class, "SpellingCase");
checkEq("its methods are found without case", %object.greet(), "hello");
%object.delete();
%probe.delete();

checkDone();
