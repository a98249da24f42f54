// Paths and triggers through the real program, one 25 ms step per time
// event: an object follows a square path through a trigger and reports each
// node, the enter and the leave in order, then finishes; REVERSE, RESTART
// and CUSTOM paths; the trigger's switches; both kinds saved and loaded,
// and a path written as script text keeps its nodes and its object.
exec("plx/support/plxCheck.cs");
$timeAdvance = 25;

new plxSceneGraph(RouteScene);
plxBeginScene(RouteScene);
$route = new plxPath(Route);
$gate = new plxTrigger(Gate) { Position = "20 10"; Size = "4 4"; };
$runner = new plxSceneObject() { Size = "1 1"; CollisionActiveSend = true; CollisionActiveReceive = true; };
$bouncer = new plxSceneObject() { Size = "1 1"; };
$jumper = new plxSceneObject() { Size = "1 1"; };
plxEndScene();

checkEq("a new path has no nodes", Route.getNodeCount(), 0);
checkEq("the first node", Route.addNode("0 0"), 1);
Route.addNode("20 0");
Route.addNode("20 20");
checkEq("a negative index appends", Route.addNode("0 20", -1), 4);
checkNear("the box around the nodes", Route.getPosition() SPC Route.getSize(), "10 10 20 20");
checkNear("getNode", Route.getNode(1), "20 0 0 10");
checkNear("a node out of range reads as node 0", Route.getNode(9), "0 0 0 10");
checkEq("type names", Route.getPathType(), "LINEAR");
Route.setPathType("catmull");
checkEq("names in any case", Route.pathType, "CATMULL");
Route.setPathType("nonsense");
checkEq("an unknown name is LINEAR", Route.getPathType(), "LINEAR");
checkPrints("a path cannot follow itself", "Route.attachObject(Route, 10);", "plxPath::attachObject - Can't attach to self!");
checkPrints("only scene objects follow", "Route.attachObject(NoSuchThing, 10);",
            "Invalid plxSceneObject passed to Path::attachObject.");

// 36 units a second: 0.9 units a step.
Route.attachObject($runner, 36, 1, 0, 3, "WRAP", 1, true);
checkEq("attached", Route.getAttachedObjectCount() SPC Route.getAttachedObject(0), "1 " @ $runner);
checkNear("sent to the start node", $runner.getPosition(), "0 0");
checkEq("settings", Route.getStartNode($runner) SPC Route.getEndNode($runner) SPC Route.getLoops($runner) SPC
        Route.getFollowMode($runner) SPC Route.getMoveForward($runner) SPC Route.getOrient($runner), "0 3 1 WRAP 1 1");
checkEq("unattached getters", Route.getStartNode($gate) SPC Route.getLoops($gate) SPC Route.getSpeed($gate) SPC
        Route.getFollowMode($gate), "-1 -1 0 WRAP");
new plxPath(Other) { scenegraph = RouteScene; };
Other.addNode("5 5");
checkNear("a single node is a 10 x 10 box", Other.getPosition() SPC Other.getSize(), "5 5 10 10");
Other.attachObject($runner, 5);
checkEq("an object on a path is left alone by another", Other.getAttachedObjectCount(), 0);
checkPrints("removing the last node", "Other.removeNode(0);", "plxPath has no nodes. Detaching all objects.");
Other.delete();

function Route::onReachNode(%this, %object, %node, %end)
{
   $reached[%object] = $reached[%object] @ %node @ ":" @ %end @ " ";
   if (%object == $runner)
      $log = $log @ "node" @ %node @ ":" @ %end @ " ";
}
function Route::onPathFinished(%this, %object, %node)
{
   $log = $log @ "finished" @ %node @ " ";
}
function Route::onUpdatePath(%this, %object, %from, %to)
{
   $custom = %from @ " > " @ %to;
   %p = %object.getPosition();
   %object.setPosition(getWord(%p, 0) + 1, getWord(%p, 1));
}
function Gate::onEnter(%this, %object) { $log = $log @ "enter" @ (%object == $runner) @ " "; }
function Gate::onLeave(%this, %object) { $log = $log @ "leave" @ (%object == $runner) @ " "; }
function Gate::onStay(%this, %object) { $stays++; }

$phase = "route";
$step = 0;
function RouteScene::onUpdateScene(%this)
{
   $step++;
   if ($phase $= "route" && $step == 90) {
      checkEq("nodes, trigger and finish in order", $log, "node0:0 node1:0 enter1 leave1 node2:0 finished3 ");
      check("it stayed in the trigger for some steps", $stays > 2);
      check("the finished object rests by the end node", VectorDist($runner.getPosition(), "0 20") < 1);
      checkNear("and does not move on", $runner.getLinearVelocity(), "0 0");
      Route.detachObject($runner);
      checkEq("detached", Route.getAttachedObjectCount(), 0);
      // 360 units a second: nine units a step.
      Route.attachObject($bouncer, 360, 1, 0, 3, "REVERSE", 0, true);
      Route.attachObject($jumper, 360, 1, 0, 2, "RESTART", 0, true);
      $phase = "modes";
      $step = 0;
   } else if ($phase $= "modes" && $step == 40) {
      checkEq("REVERSE goes back and forth", getWords($reached[$bouncer], 0, 9),
              "0:0 1:0 2:0 3:1 2:0 1:0 0:1 1:0 2:0 3:1");
      checkEq("RESTART jumps back to its start", getWords($reached[$jumper], 0, 5), "0:0 1:0 0:1 1:0 0:1 1:0");
      Route.clear();
      checkEq("clear detaches and empties", Route.getAttachedObjectCount() SPC Route.getNodeCount(), "0 0");
      Route.addNode("0 0");
      Route.addNode("10 0");
      Route.setPathType(CUSTOM);
      Route.attachObject($jumper, 10, 1, 0, 1, "WRAP", 0, true);
      $phase = "custom";
      $step = 0;
   } else if ($phase $= "custom" && $step == 4) {
      checkEq("the script is asked", $custom, "0.000000 0.000000 > 10.000000 0.000000");
      checkNear("and alone moves the object", $jumper.getPosition(), "4 0");
      $phase = "done";
      RouteScene.setScenePause(true);
      schedule(0, 0, "savedAndLoaded");
   }
}

function savedAndLoaded()
{
   $gate.setEnterCallback(false);
   $gate.setStayCallback();
   $gate.setLeaveCallback(false);
   checkEq("switches", $gate.getEnterCallback() SPC $gate.getStayCallback() SPC $gate.getLeaveCallback(), "0 1 0");
   checkEq("fields", $gate.EnterCallback SPC $gate.StayCallback SPC $gate.LeaveCallback, "0 1 0");
   %file = checkPath("routes.scn");
   check("scene saved", RouteScene.saveScene(%file));
   new plxSceneGraph(RouteLoaded);
   check("scene loaded", RouteLoaded.loadScene(%file));
   for (%i = 0; %i < RouteLoaded.getSceneObjectCount(); %i++)
      if (RouteLoaded.getSceneObject(%i).getClassName() $= "plxTrigger")
         %trigger = RouteLoaded.getSceneObject(%i);
   checkEq("the trigger's switches came back",
           %trigger.getEnterCallback() SPC %trigger.getStayCallback() SPC %trigger.getLeaveCallback(), "0 1 0");

   // A path written as script text keeps its nodes and its object.
   new plxSceneGraph(PathText);
   plxBeginScene(PathText);
   %path = new plxPath() { pathType = BEZIER; };
   %follower = new plxSceneObject() { Position = "3 3"; };
   plxEndScene();
   %path.addNode("0 0", -1, 5, 0);
   %path.addNode("30 0", -1, 5, 90);
   %path.addNode("30 30");
   %path.attachObject(%follower, 12, -1, 1, 2, "REVERSE", 3);
   %path.setRotationOffset(%follower, 45);
   %textFile = checkPath("pathText.cs");
   PathText.save(%textFile);
   PathText.delete();
   exec(%textFile);
   PathText.performPostInit();
   // After the scene's own tile map.
   %path = PathText.getSceneObject(1);
   checkEq("nodes back", %path.getNodeCount() SPC %path.getPathType(), "3 BEZIER");
   checkNear("node with weight and rotation", %path.getNode(1), "30 0 90 5");
   checkEq("the object is attached again", %path.getAttachedObjectCount(), 1);
   %follower = %path.getAttachedObject(0);
   checkEq("its settings", %path.getStartNode(%follower) SPC %path.getEndNode(%follower) SPC
           %path.getLoops(%follower) SPC %path.getFollowMode(%follower) SPC %path.getMoveForward(%follower),
           "1 2 3 REVERSE 0");
   checkNear("and its offset", %path.getRotationOffset(%follower), 45);
   checkNear("sent to its start node", %follower.getPosition(), "30 0");
   checkEq("the entries are consumed", %path.nodeCount @ %path.objectCount @ %path.node0, "");
   checkDone();
}
