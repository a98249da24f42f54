// save() writes an object, or a group with everything in it, as script between
// two marker lines, keeps whatever else the file holds, and exec() of that
// file makes the objects again.

%file = checkPath("objects.cs");
writeTextFile(%file, "// head\n//--- OBJECT WRITE BEGIN ---\nold block\n//--- OBJECT WRITE END ---\n$saveTail = 1;");

new SimGroup(SaveGroup) {
   new ScriptObject(SaveChild) {
      class = "SaveKept";
      zNote = "a \"q\"\n";
      count[1] = 2;
   };
   new SimSet(SaveSet);
};
SaveGroup.note = "on the group";
check("save", SaveGroup.save(%file));
checkEq("the saved file", readTextFile(%file),
        "// head\n" @
        "//--- OBJECT WRITE BEGIN ---\n" @
        "new SimGroup(SaveGroup) {\n" @
        "   canSaveDynamicFields = \"1\";\n" @
        "      note = \"on the group\";\n" @
        "\n" @
        "   new ScriptObject(SaveChild) {\n" @
        "      canSaveDynamicFields = \"1\";\n" @
        "      class = \"SaveKept\";\n" @
        "         count1 = \"2\";\n" @
        "         zNote = \"a \\\"q\\\"\\n\";\n" @
        "   };\n" @
        "   new SimSet(SaveSet) {\n" @
        "      canSaveDynamicFields = \"1\";\n" @
        "   };\n" @
        "};\n" @
        "//--- OBJECT WRITE END ---\n" @
        "$saveTail = 1;\n");
checkEq("$DocRoot and $ModRoot are cleared after", $DocRoot @ $ModRoot, "");

// Saving again replaces only the block between the markers.
SaveGroup.note = "changed";
SaveGroup.save(%file);
%text = readTextFile(%file);
check("one block after a second save", strpos(%text, "changed") > 0 && strpos(%text, "on the group") < 0);
checkEq("the text around the block stays", getRecord(%text, 0) @ "|" @ getRecord(%text, getRecordCount(%text) - 1),
        "// head|$saveTail = 1;");

// exec makes the tree again.
%groupId = nameToID(SaveGroup);
SaveGroup.delete();
check("the tree is gone", !isObject(SaveChild));
$saveTail = "";
check("exec of the saved file", exec(%file));
check("makes new objects", isObject(SaveGroup) && nameToID(SaveGroup) != %groupId);
checkEq("with their fields", SaveChild.zNote @ "|" @ SaveChild.count1 @ "|" @ SaveGroup.note,
        "a \"q\"\n|2|changed");
checkEq("and their places", SaveChild.getGroup() SPC SaveSet.getGroup(), nameToID(SaveGroup) SPC nameToID(SaveGroup));
checkEq("and their class", SaveChild.getFieldValue("class"), "SaveKept");
checkEq("the rest of the file runs too", $saveTail, 1);

// A file without markers gets the block appended.
%plain = checkPath("plain.cs");
writeTextFile(%plain, "// keep me");
SaveChild.save(%plain);
checkEq("a block appended to a file without markers", getRecord(readTextFile(%plain), 0) @ "|" @
        getRecord(readTextFile(%plain), 1), "// keep me|//--- OBJECT WRITE BEGIN ---");

// A hostile name is written as a string and comes back as the same name.
%odd = new ScriptObject("odd) {}; $saveInjected = 1; new ScriptObject(x");
%odd.v = 3;
%oddFile = checkPath("odd.cs");
%odd.save(%oddFile);
%odd.delete();
$saveInjected = 0;
exec(%oddFile);
checkEq("a saved name cannot inject code", $saveInjected, 0);
checkEq("and is restored", nameToID("odd) {}; $saveInjected = 1; new ScriptObject(x").v, 3);
nameToID("odd) {}; $saveInjected = 1; new ScriptObject(x").delete();

// Declared text fields keep a text of any length, set in a body, by
// assignment or by name, and save writes it whole for exec to read back.
%long = "";
for (%n = 0; strlen(%long) < 5000; %n++)
   %long = %long @ "echo(" @ %n @ ");";
%longFile = checkPath("long.cs");
%control = new GuiControl(SaveLong) { command = %long; internalName = "a" @ %long; };
%control.altCommand = "b" @ %long;
%control.setFieldValue("tooltip", "c" @ %long);
checkEq("declared fields keep long texts", strlen(SaveLong.command) SPC strlen(SaveLong.getInternalName()) SPC
        strlen(SaveLong.altCommand) SPC strlen(SaveLong.tooltip), strlen(%long) SPC (strlen(%long) + 1) SPC
        (strlen(%long) + 1) SPC (strlen(%long) + 1));
SaveLong.save(%longFile);
SaveLong.delete();
exec(%longFile);
check("and read back whole from a save", SaveLong.command $= %long && SaveLong.getInternalName() $= ("a" @ %long) &&
      SaveLong.altCommand $= ("b" @ %long) && SaveLong.tooltip $= ("c" @ %long));
SaveLong.delete();

SaveGroup.delete();
checkDone();
