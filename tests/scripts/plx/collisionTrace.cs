// What scripts see of collisions, frame by frame, compared line by line with
// a trace kept beside this file (plx/collisionTrace.txt): every
// "onCollision" with all its texts, in the order raised (the tile layers'
// mirrored ones included), every trigger callback, where each mover stands
// and how fast it goes after each step, what castCollision and
// castCollisionList report, and the checksums of the tile layer and scene
// files saved during and after the run.
//
// Scenes: objects falling, sliding, bouncing and sticking on a tile floor
// with platforms, a gap and a wall, with shapes larger than their objects
// and one fast enough to cross a tile in a step; layers panned, auto-panned
// and wrapped (where a cell shows twice in a row); a turned layer; tiles
// with slopes, hexagons, scaled polygons and a layer-wide polygon; casts
// against tile layers; a crowd in one bin whose masks let some pairs meet
// and others not, with ties, triggers and objects changing layer, group and
// masks on the way. The first scene is shown by a scene window drawing its
// collision bounds.
//
// The trace was recorded again when every contact of a step came to be
// resolved: until then an object stopped at its first contact of a step or
// moved the rest of the step without looking once a contact where it stood
// was handled, and ended frames inside tiles and inside other movers (from
// the third frame on, crowd9 inside crowd21 and crowd27). Now a frame
// resolves and tells each of its contacts once, and the places differ from
// there on.
//
// And once more when a search came to meet what moves into the searcher
// without looking for collisions itself (a platform on a path; here the
// crowd's zone, which gravity pulls down): crowd9 meets the zone in the
// step in which they come together, one step before it found itself inside
// it, so "onEnter" comes a frame earlier and "onStay" follows; nothing else
// differs.
exec("plx/support/plxCheck.cs");

$timeAdvance = 25;
$pref::backgroundSleepTime = 1;
check("createCanvas", createCanvas("Collision trace"));
datablock plxImageMapDatablock(TraceTile) { imageName = "plx/images/square"; imageMode = FULL; };

$traceFile = new FileObject();
$traceFile.openForWrite(checkPath("trace.txt"));
$traceLines = 0;
function trace(%line)
{
   $traceFile.writeLine(%line);
   $traceLines++;
}

function tagOf(%object)
{
   if (!isObject(%object))
      return "gone(" @ %object @ ")";
   return %object.tag !$= "" ? %object.tag : %object.getClassName();
}

function plxSceneObject::onCollision(%this, %other, %srcRef, %dstRef, %time, %normal, %count, %contacts)
{
   trace("  hit " @ tagOf(%this) @ " by " @ tagOf(%other) @ " [" @ %srcRef @ "|" @ %dstRef @ "] t " @ %time @
         " n " @ %normal @ " c " @ %count @ " at " @ %contacts);
   if (%this.onHit !$= "")
      eval(%this.onHit);
}

function plxTrigger::onEnter(%this, %object) { trace("  enter " @ tagOf(%this) @ " " @ tagOf(%object)); }
function plxTrigger::onStay(%this, %object) { trace("  stay " @ tagOf(%this) @ " " @ tagOf(%object)); }
function plxTrigger::onLeave(%this, %object) { trace("  leave " @ tagOf(%this) @ " " @ tagOf(%object)); }

$movers = 0;
function mover(%scene, %tag, %fields)
{
   %object = new plxSceneObject() { scenegraph = %scene; };
   %object.tag = %tag;
   %object.CollisionActiveSend = true;
   %object.CollisionCallback = true;
   %object.CollisionResponseMode = CLAMP;
   // "Name = value; Name = value;" set on the new object in that order.
   eval(%object @ "." @ strreplace(%fields, "; ", ";" @ %object @ ".") @ %object @ ".tag = \"" @ %tag @ "\";");
   $mover[$movers++] = %object;
   return %object;
}

function layerIn(%scene, %tag, %countX, %countY, %size, %left, %top)
{
   %layer = %scene.getGlobalTileMap().createTileLayer(%countX, %countY, %size, %size);
   %layer.setArea(%left, %top, %left + %countX * %size, %top + %countY * %size);
   %layer.CollisionActiveReceive = true;
   %layer.CollisionCallback = true;
   %layer.tag = %tag;
   $layer[$layers++] = %layer;
   return %layer;
}

function solid(%layer, %x, %y)
{
   %layer.setStaticTile(%x, %y, TraceTile, 0);
   %layer.setTileCollisionActive(%x, %y, true);
}

function solidRow(%layer, %y, %from, %to)
{
   for (%x = %from; %x <= %to; %x++)
      solid(%layer, %x, %y);
}

// --------------------------------------------------------------------------
// A floor with a gap, a platform and a wall; movers of every response.
// --------------------------------------------------------------------------
new plxSceneGraph(FloorScene);
FloorScene.setConstantForce(0, 30);
$floor = layerIn(FloorScene, "floor", 40, 12, 2, -40, -12);
solidRow($floor, 11, 0, 39);
solidRow($floor, 10, 0, 19);
solidRow($floor, 10, 22, 39);
solidRow($floor, 6, 10, 15);
for (%y = 5; %y < 10; %y++)
   solid($floor, 30, %y);
mover(FloorScene, "clampBox", "Size = \"1.6 1.6\"; Position = \"-30 -6\"; LinearVelocity = \"5 0\";");
mover(FloorScene, "bounceBox", "Size = \"1.5 1.5\"; Position = \"-12 -10\"; LinearVelocity = \"-8 -5\"; CollisionResponseMode = BOUNCE; Restitution = 0.6;");
mover(FloorScene, "rigidBall", "Size = \"1.4 1.4\"; Position = \"-18 -8\"; LinearVelocity = \"3 10\"; CollisionDetectionMode = CIRCLE; CollisionResponseMode = RIGID;");
mover(FloorScene, "stickyBox", "Size = \"1 1\"; Position = \"-4 -9\"; LinearVelocity = \"2 4\"; CollisionResponseMode = STICKY;");
mover(FloorScene, "runner", "Size = \"1.8 1.8\"; Position = \"-6 -1.1\"; LinearVelocity = \"12 0\"; CollisionDetectionMode = FULL;");
$mover[$movers].setCollisionPolyCustom(8, "-0.9 -1 0.9 -1 1 -0.7 1 0.7 0.9 1 -0.9 1 -1 0.7 -1 -0.7");
mover(FloorScene, "bullet", "Size = \"0.5 0.5\"; Position = \"3 -11\"; LinearVelocity = \"0 300\";");
mover(FloorScene, "bigCircle", "Size = \"1 1\"; Position = \"10 -9\"; LinearVelocity = \"-2 6\"; CollisionDetectionMode = CIRCLE; CollisionResponseMode = BOUNCE;");
$mover[$movers].setCollisionCircleScale(2);
mover(FloorScene, "widePoly", "Size = \"1 1\"; Position = \"16 -9\"; LinearVelocity = \"4 3\"; CollisionResponseMode = BOUNCE;");
$mover[$movers].setCollisionPolyScale(0.6, 1);
mover(FloorScene, "killer", "Size = \"1 1\"; Position = \"24 -4\"; LinearVelocity = \"0 5\"; CollisionResponseMode = KILL;");
mover(FloorScene, "pinball", "Size = \"1.2 1.2\"; Position = \"34 -8\"; LinearVelocity = \"-25 20\"; CollisionResponseMode = BOUNCE; Restitution = 1;");
$mover[$movers].setCollisionMaxIterations(0);
mover(FloorScene, "turned", "Size = \"2 1\"; Position = \"-24 -4\"; Rotation = 35; LinearVelocity = \"1 2\"; AngularVelocity = 40; CollisionResponseMode = RIGID;");

new GuiControlProfile(TraceViewProfile);
new plxSceneWindow(TraceView) { profile = TraceViewProfile; position = "0 0"; extent = "640 480"; };
Canvas.setContent(TraceView);
TraceView.setSceneGraph(FloorScene);
TraceView.setCurrentCameraPosition(-20, -2, 40, 30);
$floor.setDebugOn(5);

// --------------------------------------------------------------------------
// Panned and wrapped layers: the partial column at the far edge shows the
// first column again.
// --------------------------------------------------------------------------
new plxSceneGraph(WrapScene);
WrapScene.setConstantForce(0, 20);
$wrap = layerIn(WrapScene, "wrapped", 12, 8, 3, 0, 0);
$wrap.setWrap(true, false);
$wrap.setPanPosition(4.5, 0);
$wrap.setAutoPan(2, 0);
solidRow($wrap, 7, 0, 11);
solid($wrap, 0, 5);
solid($wrap, 11, 5);
solid($wrap, 3, 4);
mover(WrapScene, "wrapLeft", "Size = \"1.5 1.5\"; Position = \"1 8\"; LinearVelocity = \"-3 0\";");
mover(WrapScene, "wrapRight", "Size = \"1.5 1.5\"; Position = \"34.5 9\"; LinearVelocity = \"4 2\";");
mover(WrapScene, "wrapMid", "Size = \"2 2\"; Position = \"15 2\"; LinearVelocity = \"-6 0\"; CollisionResponseMode = BOUNCE;");
$panned = layerIn(WrapScene, "panned", 10, 10, 2, 50, 0);
$panned.setWrap(false, true);
$panned.setPanPosition(-3, -5.5);
solidRow($panned, 0, 0, 9);
solidRow($panned, 9, 2, 7);
solid($panned, 5, 5);
mover(WrapScene, "panFall", "Size = \"1.2 1.2\"; Position = \"56 1\"; LinearVelocity = \"1 0\";");
mover(WrapScene, "panSide", "Size = \"1.2 1.2\"; Position = \"51 12\"; LinearVelocity = \"5 -3\"; CollisionResponseMode = BOUNCE;");

// --------------------------------------------------------------------------
// A turned layer.
// --------------------------------------------------------------------------
new plxSceneGraph(TurnScene);
TurnScene.setConstantForce(0, 25);
$turned = layerIn(TurnScene, "turnedLayer", 10, 10, 2, -10, -10);
$turned.setRotation(20);
solidRow($turned, 9, 0, 9);
for (%y = 0; %y < 9; %y++)
   solid($turned, 0, %y);
solid($turned, 6, 6);
mover(TurnScene, "turnFall", "Size = \"1.5 1.5\"; Position = \"0 -4\"; LinearVelocity = \"2 0\";");
mover(TurnScene, "turnSlide", "Size = \"1.5 1.5\"; Position = \"4 2\"; LinearVelocity = \"-3 1\"; CollisionResponseMode = BOUNCE;");
mover(TurnScene, "turnBall", "Size = \"1.2 1.2\"; Position = \"-5 -7\"; LinearVelocity = \"-4 0\"; CollisionDetectionMode = CIRCLE;");

// --------------------------------------------------------------------------
// Slopes, hexagons, a tile whose polygon reaches past its cell, and a
// layer-wide polygon cut per cell.
// --------------------------------------------------------------------------
new plxSceneGraph(ShapeScene);
ShapeScene.setConstantForce(0, 30);
$shapes = layerIn(ShapeScene, "shapes", 16, 6, 4, 0, 0);
solidRow($shapes, 5, 0, 15);
$shapes.clearTile(6, 5);
$shapes.clearTile(7, 5);
$shapes.setTileCollisionPolyCustom(2, 5, 3, "-1 1 1 -1 1 1");
$shapes.setTileCollisionPolyPrimitive(3, 5, 6);
$shapes.setTileCollisionScale(5, 5, 0.5, 1);
$shapes.setTileCollisionPolyCustom(9, 5, 3, "-1 1 -1 -1 1 1");
solid($shapes, 12, 3);
$shapes.setTileCollisionPolyPrimitive(12, 3, 3);
mover(ShapeScene, "slope", "Size = \"1.5 1.5\"; Position = \"5 14\"; LinearVelocity = \"6 0\";");
mover(ShapeScene, "overGap", "Size = \"1.5 1.5\"; Position = \"17 16\"; LinearVelocity = \"8 0\";");
mover(ShapeScene, "hexBall", "Size = \"2 2\"; Position = \"14 10\"; LinearVelocity = \"0 0\"; CollisionDetectionMode = CIRCLE; CollisionResponseMode = BOUNCE;");
mover(ShapeScene, "onTriangle", "Size = \"1.5 1.5\"; Position = \"49 6\"; LinearVelocity = \"0 0\"; CollisionResponseMode = BOUNCE;");
$cut = layerIn(ShapeScene, "cutLayer", 6, 2, 4, 0, 30);
for (%x = 0; %x < 6; %x++)
   for (%y = 0; %y < 2; %y++)
      $cut.setStaticTile(%x, %y, TraceTile, 0);
$cut.setCollisionPolyCustom(3, "-1 1 1 -1 1 1");
mover(ShapeScene, "onCut", "Size = \"1.5 1.5\"; Position = \"3 30\"; LinearVelocity = \"5 0\";");

// --------------------------------------------------------------------------
// Casts against tile layers: nothing moves.
// --------------------------------------------------------------------------
new plxSceneGraph(CastScene);
$castFloor = layerIn(CastScene, "castFloor", 20, 5, 2, 0, 0);
solidRow($castFloor, 4, 0, 19);
solid($castFloor, 10, 2);
solid($castFloor, 11, 3);
$caster[0] = mover(CastScene, "castDown", "Size = \"1 1\"; Position = \"5 1\";");
$caster[0].castVelocity = "0 20";
$caster[1] = mover(CastScene, "castSide", "Size = \"1 1\"; Position = \"2 5\";");
$caster[1].castVelocity = "40 0";
$caster[2] = mover(CastScene, "castDiag", "Size = \"1.5 1.5\"; Position = \"16 1\";");
$caster[2].castVelocity = "-30 30";
$caster[3] = mover(CastScene, "castDrift", "Size = \"1 1\"; Position = \"17 3.5\"; LinearVelocity = \"2 1\";");

// --------------------------------------------------------------------------
// A crowd in one bin: groups 1 to 3 on layers 1 to 3, each member with
// masks of its own; ties, triggers, and members changing layer, group and
// masks on the way.
// --------------------------------------------------------------------------
new plxSceneGraph(CrowdScene);
CrowdScene.setConstantForce(0, 10);
$crowdFloor = layerIn(CrowdScene, "crowdFloor", 8, 4, 2, 0, 8);
solidRow($crowdFloor, 3, 0, 7);
$crowdFloor.setGraphGroup(4);
$crowdFloor.setLayer(4);
for (%i = 0; %i < 30; %i++) {
   %m = mover(CrowdScene, "crowd" @ %i, "Size = \"0.6 0.6\"; Position = \"" @ (2 + (%i % 6) * 0.7) SPC (2 + mFloor(%i / 6) * 0.7) @ "\"; LinearVelocity = \"" @ ((%i * 7) % 5 - 2) SPC ((%i * 3) % 4 - 1) @ "\"; CollisionActiveReceive = true; CollisionResponseMode = " @ getWord("CLAMP BOUNCE RIGID", %i % 3) @ ";");
   %m.setGraphGroup(1 + %i % 3);
   %m.setLayer(1 + mFloor(%i / 3) % 3);
   // Every member meets the floor; a third of them meet group 2 too, a
   // third group 3 on layer 2 only.
   %groups = %i % 3 == 0 ? "2 4" : (%i % 3 == 1 ? "3 4" : "4");
   %layers = %i % 3 == 1 ? "2 4" : "1 2 3 4";
   %m.setCollisionGroups(%groups);
   %m.setCollisionLayers(%layers);
}
$crowd5 = $mover[$movers - 24];
$crowd5.onHit = "%this.setLayer(3); %this.onHit = \"\";";
$crowd9 = $mover[$movers - 20];
$crowd9.onHit = "%this.setGraphGroup(2); %this.setCollisionGroups(\"1 2 3 4\"); %this.onHit = \"\";";
// One box falls flat onto two at the same height: both meet it at once.
mover(CrowdScene, "tieTop", "Size = \"2 1\"; Position = \"12 1\"; LinearVelocity = \"0 6\";");
%a = mover(CrowdScene, "tieLeft", "Size = \"1 1\"; Position = \"11.5 5\"; CollisionActiveSend = false; CollisionActiveReceive = true;");
%b = mover(CrowdScene, "tieRight", "Size = \"1 1\"; Position = \"12.5 5\"; CollisionActiveSend = false; CollisionActiveReceive = true;");
%a.setImmovable(true);
%b.setImmovable(true);
%zone = new plxTrigger() { scenegraph = CrowdScene; Size = "3 3"; Position = "4 4"; };
%zone.tag = "zone";
%zone.setEnterCallback(true);
%zone.setStayCallback(true);
%zone.setLeaveCallback(true);
%zone.setCollisionActive(false, true);
%zone.setGraphGroup(1);
%zone.setLayer(1);

// --------------------------------------------------------------------------
// Stepping: after each of FloorScene's updates every mover's place and
// velocity; files saved on the way and at the end.
// --------------------------------------------------------------------------
$frame = 0;
$frames = 80;
function FloorScene::onUpdateScene(%this)
{
   if ($frame >= $frames)
      return;
   $frame++;
   trace("frame " @ $frame);
   for (%i = 1; %i <= $movers; %i++) {
      %m = $mover[%i];
      if (!isObject(%m))
         continue;
      trace(" " @ %m.tag @ " " @ %m.getPosition() @ " v " @ %m.getLinearVelocity() @ " r " @ %m.getRotation());
   }
   // The casters stand still between casts, but for the drifting one.
   for (%i = 0; %i < 4; %i++) {
      %c = $caster[%i];
      if (%c.castVelocity !$= "")
         %c.setLinearVelocity(%c.castVelocity);
      %list = %c.castCollisionList(0.5);
      %tags = "";
      for (%w = 0; %w < getWordCount(%list); %w++)
         %tags = %tags SPC tagOf(getWord(%list, %w));
      %hit = %c.castCollision(0.5);
      trace(" cast " @ %c.tag @ " [" @ tagOf(getWord(%hit, 0)) SPC getWords(%hit, 1) @ "] list" @ %tags);
      if (%c.castVelocity !$= "")
         %c.setLinearVelocity(0, 0);
   }
   if ($frame == 30)
      saveFiles("mid");
   if ($frame == 40) {
      // Tiles change under the movers: a hole, a new block, a tile's
      // collision off and on again.
      $floor.setTileCollisionActive(12, 6, false);
      solid($floor, 4, 9);
      $wrap.setTileCollisionActive(3, 4, false);
      $wrap.setTileCollisionActive(3, 4, true);
      $shapes.setTileCollisionActive(1, 5, false);
   }
   if ($frame == $frames)
      schedule(0, 0, "finish");
}

function saveFiles(%when)
{
   for (%i = 1; %i <= $layers; %i++) {
      %path = checkPath(%when @ "_" @ $layer[%i].tag @ ".lyr");
      $layer[%i].saveTileLayer(%path);
      trace(" file " @ %when @ " " @ $layer[%i].tag @ " " @ getFileCRC(%path));
   }
   %path = checkPath(%when @ "_floor.scn");
   FloorScene.saveScene(%path);
   trace(" file " @ %when @ " floorScene " @ getFileCRC(%path));
}

function finish()
{
   saveFiles("end");
   $traceFile.close();
   // "quessa main.cs plx/collisionTrace.cs record" keeps the run as the
   // trace to compare with.
   if ($Game::argv3 $= "record")
      pathCopy(checkPath("trace.txt"), "plx/collisionTrace.txt", false);
   %got = readTextFile(checkPath("trace.txt"));
   %want = readTextFile("plx/collisionTrace.txt");
   %lines = getRecordCount(%want);
   for (%i = 0; %i < %lines && getRecord(%got, %i) $= getRecord(%want, %i); %i++) {}
   if (%i < %lines || getRecordCount(%got) != %lines)
      checkEq("trace line " @ (%i + 1) @ " (of " @ %lines @ ")", getRecord(%got, %i), getRecord(%want, %i));
   else
      check("the trace matches", true);
   check("the trace holds collisions", strstr(%want, " hit ") >= 0 && strstr(%want, " enter ") >= 0);
   checkDone();
}
