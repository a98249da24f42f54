// Every walk a script can start over a tree of groups (writing it, finding a
// member by path or by internal name, saving it as chunks, deleting it)
// follows a nest far deeper than the native stack could one level per call;
// a group cannot be put inside a group it holds, and a set that holds itself
// is written once.

// 200,000 chunks, each named DeepStep inside the one above, a text chunk at
// the bottom. Chunks are groups, so every group walk runs over them.
new SimChunk(DeepTop);
%group = nameToID(DeepTop);
for (%i = 1; %i <= 200000; %i++) {
   %inner = new SimChunk(DeepStep);
   %group.add(%inner);
   %group = %inner;
   if (%i == 131072)
      %halfway = %inner;
}
%leaf = new TextChunk() { textData = "at the bottom"; };
%leaf.setInternalName("deepLeaf");
%group.add(%leaf);

%file = checkPath("deep.cs");
check("saving only the selected objects walks the whole nest", DeepTop.save(%file, true));
checkEq("and writes none of them", readTextFile(%file),
        "//--- OBJECT WRITE BEGIN ---\n//--- OBJECT WRITE END ---\n");

checkEq("found by internal name at the bottom", DeepTop.findObjectByInternalName("deepLeaf", true), %leaf);
checkEq("not looked for below the top without searching children",
        DeepTop.findObjectByInternalName("deepLeaf"), 0);

%steps = "DeepStep";
for (%i = 0; %i < 17; %i++)
   %steps = %steps @ "/" @ %steps;
checkEq("a path of 131,072 names finds its group", nameToID("DeepTop/" @ %steps), %halfway);
checkEq("one name more than the nest holds finds nothing", nameToID("DeepTop/" @ %steps @ "/" @ %steps), -1);

%chunks = checkPath("deep.chunk");
check("the nest saves as a chunk file", saveChunkFile(DeepTop, %chunks));
check("with a record for every chunk", fileSize(%chunks) > 200000 * 8);

DeepTop.delete();
check("deleting the top deletes the nest", !isObject(DeepTop) && !isObject(%halfway) && !isObject(%leaf));

// A group put inside a group it holds would close the tree into a loop.
%outer = new SimGroup();
%middle = new SimGroup();
%outer.add(%middle);
%bottom = new SimGroup();
%middle.add(%bottom);
checkEq("adding the outer group to one inside it",
        captureOutput(%bottom @ ".add(" @ %outer @ ");"),
        "SimGroup::addObject - (" @ %bottom @ ") can't add group (" @ %outer @ ") that contains it!\n");
checkEq("leaves the tree as it was", %outer.getGroup() SPC %middle.getGroup() SPC %bottom.getGroup(),
        nameToID(RootGroup) SPC %outer SPC %middle);
%elsewhere = new SimGroup();
check("so walking up ends", !%outer.isChildOfGroup(%elsewhere) && %bottom.isChildOfGroup(%outer));
%moved = new SimGroup();
%moved.add(new SimGroup());
%bottom.add(%moved);
checkEq("a group with members that holds no ancestor still moves in", %moved.getGroup(), %bottom);
%outer.delete();
%elsewhere.delete();

// A set may hold itself; it is written once, with a line saying so.
new SimSet(SelfHolder);
SelfHolder.add(SelfHolder);
SelfHolder.add(new ScriptObject(HeldBySelf));
%object = new FileObject();
%object.openForWrite(%file);
checkEq("writing a set that holds itself",
        captureOutput(%object @ ".writeObject(SelfHolder);"),
        "SimObject::write - set (" @ nameToID(SelfHolder) @ ") is inside itself; it is written once\n");
%object.close();
%object.delete();
checkEq("writes it once around its other members", readTextFile(%file),
        "\n" @
        "new SimSet(SelfHolder) {\n" @
        "   canSaveDynamicFields = \"1\";\n" @
        "\n" @
        "   new ScriptObject(HeldBySelf) {\n" @
        "      canSaveDynamicFields = \"1\";\n" @
        "   };\n" @
        "};\n" @
        "\n");
HeldBySelf.delete();
SelfHolder.delete();

checkDone();
