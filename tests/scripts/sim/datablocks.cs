// Datablocks: their own id range from 3, the datablock group, copies from a
// parent datablock, redeclaration, refusals, and deleteDataBlocks.

checkEq("no datablocks at start", DataBlockGroup.getCount(), 0);
datablock SimDataBlock(DbFirst) { a = 1; list[2] = "x"; };
datablock SimDataBlock(DbSecond : DbFirst) { b = 2; };
checkEq("the first datablock takes id 3, the next 4", DbFirst.getId() SPC DbSecond.getId(), "3 4");
checkEq("a parent's fields are copied", DbSecond.a @ DbSecond.b @ DbSecond.list2, "12x");
checkEq("datablocks join the datablock group", DbFirst.getGroup() SPC DataBlockGroup.getCount(), "1041 2");
checkEq("getClassName", DbFirst.getClassName(), "SimDataBlock");
%object = new ScriptObject();
check("objects keep their own ids above the datablocks", %object > 1026);
%object.delete();

datablock SimDataBlock(DbFirst) { a = 3; };
checkEq("redeclaring keeps the id and takes the new fields", DbFirst.getId() SPC DbFirst.a, "3 3");
checkEq("and adds no datablock", DataBlockGroup.getCount(), 2);
checkEq("redeclaring with another class",
        captureOutput("datablock ScriptObject(DbFirst) { a = 4; };"),
        "Cannot re-declare data block DbFirst with a different class.\n");
checkEq("leaves the datablock", DbFirst.a SPC DbFirst.getClassName(), "3 SimDataBlock");
checkEq("a class that is no datablock", captureOutput("datablock ScriptObject(NotDb) { a = 4; };"),
        "<input> (1): Unable to instantiate non-datablock class ScriptObject.\n");
check("makes nothing", !isObject(NotDb));

DbSecond.extra = 5;
checkEq("datablocks take dynamic fields", DbSecond.extra, 5);

deleteDataBlocks();
check("deleteDataBlocks deletes every datablock", !isObject(DbFirst) && !isObject(DbSecond));
checkEq("and empties the group", DataBlockGroup.getCount(), 0);
datablock SimDataBlock(DbAgain) { a = 1; };
checkEq("ids start again at 3", DbAgain.getId(), 3);
deleteDataBlocks();

checkDone();
