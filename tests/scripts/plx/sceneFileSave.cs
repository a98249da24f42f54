// The first half of a scene file's round trip through two processes: a
// scene with mounts, chains of mounts and settings of every kind is saved,
// with the text of every object beside it; sceneFileLoad.cs loads both in a
// fresh process and compares. Also saved: a copy file of one object.
exec("plx/support/plxCheck.cs");
exec("plx/support/sceneSnapshot.cs");

new plxSceneGraph(SaveScene);
SaveScene.setConstantForce("0 9.5", true);
SaveScene.setScenePhysicsTargetFPS(60);
SaveScene.setScenePhysicsMaxIterations(5);
SaveScene.setScenePhysicsFPSActive(true);

plxBeginScene(SaveScene);
$base = new plxSceneObject() {
   Position = "10 -4"; Size = "8 6"; Layer = 3; GraphGroup = 2; SortPoint = "0.25 -0.5";
   BlendColor = "0.2 0.4 0.6 0.8"; SrcBlendFactor = "ONE"; DstBlendFactor = "ZERO";
   CollisionActiveSend = true; CollisionPhysicsReceive = false; CollisionGroups = 5; CollisionLayers = 12;
   CollisionCallback = true; UseMouseEvents = true; Lifetime = 30; MountRotation = 15;
   LinearVelocity = "1.5 -2"; AngularVelocity = 12; Friction = 0.5; Restitution = 0.25; Density = 2;
   CollisionDetectionMode = "CIRCLE"; CollisionResponseMode = "BOUNCE";
};
$base.setWorldLimit(CLAMP, -50, -40, 50, 40, true);
$base.setFlip(true, false);
$base.setCollisionPolyCustom(3, "-1 -1 1 -1 0 1");
$turned = new plxSceneObject() { Position = "-20 5"; Rotation = 33; Visible = false; Paused = true; };
$child = new plxSceneObject() { Size = "2 2"; };
$grandChild = new plxSceneObject() { Size = "1 1"; Enabled = false; };
$a = new plxSceneObject() { Position = "30 30"; };
$b = new plxSceneObject() { Position = "40 30"; };
$d = new plxSceneObject() { Position = "50 30"; };
$doomed = new plxSceneObject();
plxEndScene();

$child.mount($base, "1 0", 0, true, true, true, true);
$grandChild.mount($child, "0 -1", 5, false, true, false, false);
// A on B, then B (never saved) on D: B's subtree moves behind D, so the
// file names every parent before its children and both mounts survive.
$a.mount($b, "0.5 0.5");
$b.mount($d, "-1 0");
checkEq("a chain's list order", SaveScene.getSceneObjectList(),
        SaveScene.getGlobalTileMap() SPC $base.getId() SPC $child.getId() SPC $grandChild.getId() SPC $turned.getId() SPC $d.getId() SPC
        $b.getId() SPC $a.getId() SPC $doomed.getId() @ " ");

// A pending safe delete happens before the file is written.
$safeDeleted = "";
function SaveScene::onSafeDelete(%this, %id) { $safeDeleted = %id; }
$doomedId = $doomed.getId();
$doomed.safeDelete();

SaveScene.setScenePause(true);
// Beside the test's own scratch folder, which is emptied when it ends.
%dir = "scratch/plxSceneFile/";
%file = %dir @ "scene.scn";
check("scene saved", SaveScene.saveScene(%file));
checkEq("the pending delete happened first", $safeDeleted, $doomedId);
check("deleted before the save", !isObject($doomedId));
// The scene's own tile map is saved too, through its own record.
checkEq("objects saved", SaveScene.getSceneObjectCount(), 8);
check("copy file saved", $base.saveCopy(%dir @ "base.copy"));
check("scene file exists", isFile(%file));
check("written as text too", writeTextFile(%dir @ "scene.txt", sceneSnapshot(SaveScene)));

// Names outside the game's folders are refused like every written file.
checkPrints("a name outside the game is refused", "SaveScene.saveScene(\"../outside.scn\");",
            "plxSceneGraph::saveScene() - Could not open File '../outside.scn' for Scene-Save.");
checkPrints("a copy outside the game is refused", "$base.saveCopy(\"/tmp/outside.copy\");",
            "plxSceneObject::saveCopy() - Could not open File '/tmp/outside.copy' for Copy.");

checkDone();
