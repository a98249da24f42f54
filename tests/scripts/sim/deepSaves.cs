// A nest of groups or of controls far deeper than a script would write by
// hand saves, and exec reads the saved file back whole: every level is made
// again, in its place. A save that could not be read back (larger than one
// script read takes) is refused with a line and answers 0, and the file stays
// as it was.

function buildNest(%class, %depth)
{
   %top = new (%class)(DeepSaveTop);
   %group = %top;
   for (%i = 1; %i < %depth; %i++) {
      %inner = new (%class)();
      %group.add(%inner);
      %group = %inner;
   }
   %group.mark = "bottom";
}

// The levels below DeepSaveTop, each the only member of the one above, and
// the mark at the bottom.
function nestShape(%class)
{
   %group = nameToID(DeepSaveTop);
   for (%depth = 1; %group.getCount() == 1; %depth++) {
      %group = %group.getObject(0);
      if (%group.getClassName() !$= %class)
         return "a " @ %group.getClassName() @ " at level " @ %depth;
   }
   return %depth SPC %group.mark;
}

%cases = "SimGroup 20000" TAB "GuiControl 3000";
for (%i = 0; %i < getFieldCount(%cases); %i++) {
   %class = getWord(getField(%cases, %i), 0);
   %depth = getWord(getField(%cases, %i), 1);
   %file = checkPath("nest" @ %i @ ".cs");
   buildNest(%class, %depth);
   check(%class @ " nest of " @ %depth @ " saves", DeepSaveTop.save(%file));
   DeepSaveTop.delete();
   checkEq(%class @ " nest of " @ %depth @ " loads", exec(%file), 1);
   checkEq(%class @ " nest of " @ %depth @ " comes back whole", nestShape(%class), %depth SPC "bottom");
   DeepSaveTop.delete();
}

// 17 fields of 1 MB each.
%big = "x";
for (%i = 0; %i < 20; %i++)
   %big = %big @ %big;
%object = new ScriptObject();
for (%i = 0; %i < 17; %i++)
   %object.setFieldValue("f" @ %i, %big);
%file = checkPath("big.cs");
writeTextFile(%file, "// kept");
checkEq("a save larger than a script read takes is refused",
        captureOutput("$DeepSave::saved = " @ %object @ ".save(\"" @ %file @ "\");"),
        "SimObject::save - " @ %file @ " would be 17826196 bytes: one script or file read takes at most 16777216 " @
        "bytes; not saved.\n");
checkEq("and answers 0", $DeepSave::saved, 0);
checkEq("the file stays as it was", readTextFile(%file), "// kept\n");
%object.delete();
checkDone();
