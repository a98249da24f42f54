// The second half of the round trip that sceneFileSave.cs starts: its scene
// file, loaded into a fresh scene of a fresh process, holds the same objects
// with the same fields and mounts, and the mounts go on working.
exec("plx/support/plxCheck.cs");
exec("plx/support/sceneSnapshot.cs");
$timeAdvance = 20;

$saved = "scratch/plxSceneFile/";
new plxSceneGraph(LoadScene);
new plxSceneObject(Leftover) { scenegraph = LoadScene; };
LoadScene.setScenePhysicsFPSActive(false);
check("scene loaded", LoadScene.loadScene($saved @ "scene.scn"));
check("what the scene held is gone", !isObject(Leftover));
// The file's tile map takes the place of the one the scene made.
checkEq("objects", LoadScene.getSceneObjectCount(), 8);
checkEq("the map first", LoadScene.getSceneObject(0).getClassName(), "plxTileMap");
checkEq("every object as saved", sceneSnapshot(LoadScene), readTextFile($saved @ "scene.txt"));

// The scene's own settings, except the fixed-rate flag, which stays.
checkEq("paused", LoadScene.getScenePause(), 1);
checkNear("constant force", LoadScene.getConstantForce(), "0 9.5");
checkNear("target rate", LoadScene.getScenePhysicsTargetFPS(), 60);
checkEq("most iterations", LoadScene.getScenePhysicsMaxIterations(), 5);
checkEq("fixed-rate flag untouched", LoadScene.getScenePhysicsFPSActive(), 0);

%base = LoadScene.getSceneObject(1);
%child = LoadScene.getSceneObject(2);
%grandChild = LoadScene.getSceneObject(3);
%d = LoadScene.getSceneObject(5);
%b = LoadScene.getSceneObject(6);
%a = LoadScene.getSceneObject(7);
checkEq("child on base", %child.getMountedParent(), %base);
checkEq("grand child on child", %grandChild.getMountedParent(), %child);
checkEq("b on d", %b.getMountedParent(), %d);
checkEq("a on b", %a.getMountedParent(), %b);

// The mounts follow their parents once the scene runs again.
$base = %base;
$child = %child;
$ticks = 0;
function LoadScene::onUpdateScene(%this)
{
   $ticks++;
   if ($ticks == 3)
      checkMoved();
}
%base.setLinearVelocity(0, 0);
%base.setAngularVelocity(0);
%base.setPosition(0, 0);
LoadScene.stopConstantForce();
LoadScene.setScenePause(false);

// A copy file becomes any object of the class, wherever it stands.
$copy = new plxSceneObject() { scenegraph = LoadScene; Position = "99 99"; };
check("copy file loaded", $copy.loadCopy($saved @ "base.copy"));
checkNear("copy's position", $copy.getPosition(), "10 -4");
checkEq("copy's layer", $copy.getLayer(), 3);
checkEq("copy unmounted", $copy.getIsMounted(), 0);

function checkMoved()
{
   // The base is 8 wide: link point (1, 0) is 4 units to its right, the
   // base is flipped in x, so the child sits 4 units to its left, and the
   // base's mount rotation of 15 degrees turns that offset.
   checkNear("child follows base", $child.getPosition(), "-3.863703 -1.035276");
   for (%i = 0; %i < 3; %i++)
      fileDelete($saved @ getWord("scene.scn base.copy scene.txt", %i));
   checkDone();
}
