// The named sets and groups that the subsystems register at start-up: each is
// a member of the root group with its own class and id, and the root group
// lists them in id order whichever subsystem started first.

%table = "ActiveActionMapSet SimSet 1027" TAB
         "GhostAlwaysSet SimSet 1028" TAB
         "LightSet SimSet 1029" TAB
         "WayPointSet SimSet 1030" TAB
         "fxReplicatorSet SimSet 1031" TAB
         "fxFoliageSet SimSet 1032" TAB
         "ActionMapGroup SimGroup 1033" TAB
         "ClientGroup SimGroup 1034" TAB
         "GuiGroup SimGroup 1035" TAB
         "ScriptClassGroup SimGroup 1036" TAB
         "GuiDataGroup SimGroup 1037" TAB
         "TCPGroup SimGroup 1038" TAB
         "ClientConnectionGroup SimGroup 1039" TAB
         "ChunkFileGroup SimGroup 1040" TAB
         "DataBlockGroup SimGroup 1041";

%count = getFieldCount(%table);
check("the root group holds the start-up objects first", RootGroup.getCount() >= %count);
for (%i = 0; %i < %count; %i++) {
   %row = getField(%table, %i);
   %name = getWord(%row, 0);
   %member = RootGroup.getObject(%i);
   checkEq("root member " @ %i, %member.getName(), %name);
   checkEq(%name @ " class", %member.getClassName(), getWord(%row, 1));
   checkEq(%name @ " id", %member.getId(), getWord(%row, 2));
   checkEq(%name @ " by name", nameToID(%name), getWord(%row, 2));
   checkEq(%name @ " by path", nameToID("/" @ %name), getWord(%row, 2));
}

// Objects made afterwards take ids above the start-up range.
%probe = new ScriptObject();
check("a new object's id is above the start-up range", %probe > 1041);
check("the global action map is active", ActiveActionMapSet.isMember(GlobalActionMap));
check("the global action map is in its group", GlobalActionMap.getGroup() == ActionMapGroup.getId());
%probe.delete();

checkDone();
