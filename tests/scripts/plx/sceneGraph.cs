// A scene graph through its script methods: membership, the object list,
// the constant force, pause and the physics rate; scene time ticks with the
// time events (25 ms each here).
exec("plx/support/plxCheck.cs");
$timeAdvance = 25;

function SceneUnderTest::onAdd(%this) { $sceneAdded = true; }
function SceneUnderTest::onRemove(%this) { $sceneRemoved = true; }

new plxSceneGraph(SceneUnderTest);
check("onAdd raised", $sceneAdded);
// A new scene holds only the tile map it makes for itself.
%map = SceneUnderTest.getGlobalTileMap();
checkEq("its own tile map", %map.getClassName(), "plxTileMap");
checkEq("only the map", SceneUnderTest.getSceneObjectCount(), "1");
checkEq("the map in the list", SceneUnderTest.getSceneObjectList(), %map @ " ");

%a = new plxSceneObject();
%b = new plxSceneObject();
SceneUnderTest.addToScene(%a);
%b.addToScene(SceneUnderTest);
checkEq("two objects beside the map", SceneUnderTest.getSceneObjectCount(), "3");
checkEq("object list", SceneUnderTest.getSceneObjectList(), %map SPC %a.getId() SPC %b.getId() @ " ");
checkEq("object by position", SceneUnderTest.getSceneObject(2), %b.getId());
checkPrints("position out of range", "SceneUnderTest.getSceneObject(5);",
            "plxSceneGraph::getSceneObject() - Cannot retrieve specified object index (5)!");
checkPrints("adding nothing", "SceneUnderTest.addToScene(NoSuchObject);",
            "plxSceneGraph::addToScene - Couldn't find/Invalid object 'NoSuchObject'.");
check("removing nothing is quiet", !printsLine("SceneUnderTest.removeFromScene(NoSuchObject);",
      "plxSceneGraph::removeFromScene() - Couldn't find/Invalid object 'NoSuchObject'."));
$pref::PLX::warnSceneOccupancy = true;
checkPrints("removing nothing says so when asked", "SceneUnderTest.removeFromScene(NoSuchObject);",
            "plxSceneGraph::removeFromScene() - Couldn't find/Invalid object 'NoSuchObject'.");
checkPrints("adding twice says so when asked", "SceneUnderTest.addToScene(" @ %a @ ");",
            "plxSceneGraph::addToScene() - Object '" @ %a.getId() @ "' is already in a SceneGraph!.");
$pref::PLX::warnSceneOccupancy = false;
SceneUnderTest.removeFromScene(%b);
checkEq("removed", %b.getSceneGraph(), "0");
checkPrints("removing again", "SceneUnderTest.removeFromScene(" @ %b @ ");",
            "plxSceneGraph::removeFromScene() - Object '" @ %b.getId() @ "' is not in a SceneGraph!.");
checkPrints("an object outside a scene", %b @ ".removeFromScene();",
            "plxSceneObject::removeFromScene() - Object is not in Scene! (" @ %b.getId() @ ")");

// The constant force: a vector, two numbers, or a polar pair.
SceneUnderTest.setConstantForce("3 4");
checkNear("force from a vector", SceneUnderTest.getConstantForce(), "3 4");
SceneUnderTest.setConstantForce(5, 6);
checkNear("force from two numbers", SceneUnderTest.getConstantForce(), "5 6");
checkPrints("one number is no force", "SceneUnderTest.setConstantForce(7);",
            "plxSceneGraph::setConstantForce() - Invalid number of parameters!");
checkNear("unchanged", SceneUnderTest.getConstantForce(), "5 6");
SceneUnderTest.setConstantForcePolar(90, 10);
checkNear("polar force", SceneUnderTest.getConstantForce(), "10 0");
SceneUnderTest.setConstantForcePolar(360, 10);
checkNear("polar force upwards", SceneUnderTest.getConstantForce(), "0 -10");
SceneUnderTest.stopConstantForce();
checkNear("stopped", SceneUnderTest.getConstantForce(), "0 0");

// The physics rate, with the values that cannot step refused.
checkNear("limit rate", SceneUnderTest.getScenePhysicsLimitFPS(), "0.5");
checkNear("target rate", SceneUnderTest.getScenePhysicsTargetFPS(), "80");
checkEq("iterations", SceneUnderTest.getScenePhysicsMaxIterations(), "3");
checkEq("fixed rate off", SceneUnderTest.getScenePhysicsFPSActive(), "0");
checkPrints("no zero rate", "SceneUnderTest.setScenePhysicsTargetFPS(0);",
            "plxSceneGraph::setScenePhysicsTargetFPS() - FPS must be greater than zero! (0.000000)");
checkPrints("no negative iterations", "SceneUnderTest.setScenePhysicsMaxIterations(-2);",
            "plxSceneGraph::setScenePhysicsMaxIterations() - Iterations cannot be negative! (-2)");
checkNear("target rate kept", SceneUnderTest.getScenePhysicsTargetFPS(), "80");
SceneUnderTest.setScenePhysicsTargetFPS(40);
checkNear("target rate set", SceneUnderTest.getScenePhysicsTargetFPS(), "40");
SceneUnderTest.setScenePhysicsTargetFPS(80);
checkPrints("no empty grid", "SceneUnderTest.initialise(0, 256, true, true);",
            "plxSceneGraph::initialise() - Invalid container bin size (0.000000) or bin count (256)!");
checkEq("initialising refused keeps the objects", SceneUnderTest.getSceneObjectCount(), "2");

// Scene time runs with the time events; a paused scene stands still.
$ticks = 0;
function SceneUnderTest::onUpdateScene(%this)
{
   $ticks++;
   $time[$ticks] = %this.getSceneTime();
   if ($ticks == 4) {
      %this.setScenePause(true);
      schedule(200, 0, "afterPause");
   }
}

function afterPause()
{
   checkEq("no updates while paused", $ticks, "4");
   checkNear("paused time", SceneUnderTest.getSceneTime(), $time[4]);
   checkEq("pause reads back", SceneUnderTest.getScenePause(), "1");
   for (%i = 2; %i <= 4; %i++)
      checkNear("tick " @ %i @ " is 25 ms later", $time[%i] - $time[%i - 1], "0.025");

   // Clearing deletes the objects; deleting the scene raises onRemove.
   %kept = SceneUnderTest.getSceneObject(0);
   SceneUnderTest.clearScene(false);
   checkEq("cleared", SceneUnderTest.getSceneObjectCount(), "0");
   check("kept when asked", isObject(%kept));
   SceneUnderTest.addToScene(%kept);
   SceneUnderTest.clearScene();
   check("deleted by default", !isObject(%kept));
   SceneUnderTest.delete();
   check("onRemove raised", $sceneRemoved);
   checkDone();
}
