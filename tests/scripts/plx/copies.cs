// Objects copy into others and clone themselves; a scene written as script
// text gets its mounts back through performPostInit; a scene takes its
// container and rates from its "config" datablock.
exec("plx/support/plxCheck.cs");

new plxSceneGraph(CopyScene);
$source = new plxSceneObject() { scenegraph = CopyScene; Position = "3 4"; Layer = 5; Size = "6 2"; };
$source.note = "kept";
$parent = new plxSceneObject() { scenegraph = CopyScene; };
$source.mount($parent, "1 1", 0, true, false);

new plxSceneGraph(OtherScene);
$target = new plxSceneObject() { scenegraph = OtherScene; };
check("copied", $target.copy($source));
checkEq("moved to the source's scene", $target.getSceneGraph(), CopyScene.getId());
checkNear("position", $target.getPosition(), "3 4");
checkNear("size", $target.getSize(), "6 2");
checkEq("layer", $target.getLayer(), 5);
checkEq("not mounted", $target.getIsMounted(), 0);
checkEq("no dynamic fields", $target.note, "");
check("copied with fields", $target.copy($source, true));
checkEq("dynamic fields", $target.note, "kept");
checkPrints("an unknown source", "$target.copy(NoSuchObject);",
            "plxSceneObject::copy() - Couldn't find/Invalid object 'NoSuchObject'.");

%clone = $source.clone(true);
check("cloned", isObject(%clone) && %clone != $source.getId());
checkEq("clone's class", %clone.getClassName(), "plxSceneObject");
checkEq("clone's scene", %clone.getSceneGraph(), CopyScene.getId());
checkNear("clone's position", %clone.getPosition(), "3 4");
checkEq("clone's fields", %clone.note, "kept");
$loose = new plxSceneObject();
checkPrints("no clone outside a scene", "$loose.clone();",
            "plxSceneObject::clone() - Cannot Clone Object (" @ $loose.getId() @ "); not in a scene!");

// Script text: the mount links travel in "mountID" and "mountToID".
new plxSceneGraph(TextScene);
$base = new plxSceneObject() { scenegraph = TextScene; Position = "4 0"; };
$rider = new plxSceneObject() { scenegraph = TextScene; };
$rider.mount($base, "1 0");
%file = checkPath("textScene.cs");
TextScene.save(%file);
checkEq("numbers taken away after writing", $rider.mountID @ $rider.mountToID, "");
TextScene.delete();
exec(%file);
// The rebuilt scene makes its own tile map first; the text holds none.
checkEq("rebuilt", TextScene.getSceneObjectCount(), 3);
%rider = TextScene.getSceneObject(2);
checkEq("not mounted yet", %rider.getIsMounted(), 0);
TextScene.performPostInit();
checkEq("mounted again", %rider.getMountedParent(), TextScene.getSceneObject(1));
checkNear("at the link point", %rider.getPosition(), "9 0");
checkEq("numbers gone", %rider.mountToID, "");

// The "config" datablock.
datablock plxSceneGraphDatablock(SmallBins) {
   containerBinSize = 5; containerBinCount = 32; lastInFrontSorting = false;
   scenePhysicsTargetFPS = 30; scenePhysicsFPSActive = true;
};
new plxSceneGraph(ConfiguredScene) { config = SmallBins; };
checkNear("target rate", ConfiguredScene.getScenePhysicsTargetFPS(), 30);
checkEq("fixed rate", ConfiguredScene.getScenePhysicsFPSActive(), 1);

checkDone();
