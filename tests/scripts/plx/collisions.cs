// Collisions through the real program: casts and their texts, materials,
// then scenes stepped tick by tick (25 ms each): stacked boxes and circles
// landing on each other report "onCollision" with their normals, balls in a
// BOUNCE world limit keep their speed, the other limit modes act, and
// objects delete themselves and each other from inside both callbacks.
exec("plx/support/plxCheck.cs");
$timeAdvance = 25;

// --------------------------------------------------------------------------
// Casts: nothing moves, nothing is called back.
// --------------------------------------------------------------------------
new plxSceneGraph(CastScene);
plxBeginScene(CastScene);
$caster = new plxSceneObject() { Size = "2 2"; Position = "0 0"; LinearVelocity = "10 0"; CollisionActiveSend = true; };
$near = new plxSceneObject() { Size = "2 2"; Position = "5 0"; CollisionActiveReceive = true; };
$far = new plxSceneObject() { Size = "2 2"; Position = "9 0"; CollisionActiveReceive = true; };
$deaf = new plxSceneObject() { Size = "2 2"; Position = "7 0"; };
plxEndScene();

%hit = $caster.castCollision(1);
checkEq("cast names the nearest", getWord(%hit, 0), $near);
// 0.3 s to close the gap of 3; the caster then stands at 3; the normal
// points back at it.
checkNear("cast time, place and normal", getWords(%hit, 1, 5), "0.3 3 0 -1 0");
checkEq("cast within a shorter time", $caster.castCollision(0.2), "");
checkEq("cast list in time order", $caster.castCollisionList(1), $near @ " " @ $far @ " ");
checkEq("cast list within a shorter time", $caster.castCollisionList(0.2), "");
checkNear("casting moved nothing", $caster.getPosition(), "0 0");
// At half a second a step's fraction and seconds differ: the place is the
// caster's velocity times the contact time.
checkNear("cast place over half a second", getWords($caster.castCollision(0.5), 1, 3), "0.3 3 0");
$caster.setCollisionActiveSend(false);
checkEq("a caster that does not send finds nothing", $caster.castCollision(1), "");
$loner = new plxSceneObject() { Size = "2 2"; CollisionActiveSend = true; LinearVelocity = "10 0"; };
checkEq("outside a scene", $loner.castCollision(1) @ $loner.castCollisionList(1), "");
$loner.delete();

// Circles reach circles sooner when both move.
$ballA = new plxSceneObject() { scenegraph = CastScene; Size = "2 2"; Position = "0 20"; LinearVelocity = "10 0";
                                 CollisionActiveSend = true; CollisionDetectionMode = "CIRCLE";
                                 CollisionCircleSuperscribed = false; };
$ballB = new plxSceneObject() { scenegraph = CastScene; Size = "2 2"; Position = "5 20"; LinearVelocity = "-10 0";
                                 CollisionActiveReceive = true; CollisionDetectionMode = "CIRCLE";
                                 CollisionCircleSuperscribed = false; };
checkNear("moving circles meet half-way", getWords($ballA.castCollision(1), 1, 5), "0.15 1.5 20 -1 0");

// --------------------------------------------------------------------------
// Materials.
// --------------------------------------------------------------------------
datablock plxCollisionMaterialDatablock(HeavyMaterial) { mass = 50; friction = 0.7; damping = 0.5; };
datablock plxCollisionMaterialDatablock(BadMaterial) { restitution = 1.5; friction = 0.1; };
datablock plxSceneObjectDatablock(NotAMaterial) { Layer = 2; };
$block = new plxSceneObject() { Size = "10 10"; };
$block.setCollisionMaterial(HeavyMaterial);
checkNear("automatic mass wins over the material's", $block.getMass(), 1);
checkNear("friction and damping applied", $block.getFriction() SPC $block.getDamping(), "0.7 0.5");
checkPrints("a bad value is refused", $block @ ".setCollisionMaterial(BadMaterial);",
            "plxSceneObject::setRestitution() - Restitution must be in the range (0->1)! (1.500000)");
checkNear("the others still apply", $block.getFriction() SPC $block.getRestitution(), "0.1 1");
checkPrints("not a material", $block @ ".setCollisionMaterial(NotAMaterial);",
            "plxSceneObject::setCollisionMaterial() - Invalid plxCollisionMaterialDatablock datablock (NotAMaterial)");
checkNear("nothing applied", $block.getFriction(), 0.1);
$block.delete();

// --------------------------------------------------------------------------
// Stacks: boxes and circles fall onto a fixed floor and onto each other; side pushers meet walls. Every "onCollision" records its
// normal, and the destination hears it too (from its side).
// --------------------------------------------------------------------------
new plxSceneGraph(StackScene);
plxBeginScene(StackScene);
$floor = new plxSceneObject(Floor) { Size = "40 2"; Position = "0 10"; Immovable = true;
                                     CollisionActiveReceive = true; CollisionCallback = true; };
$low = new plxSceneObject(LowBox) { Size = "2 2"; Position = "-10 7"; LinearVelocity = "0 20";
                                    CollisionActiveSend = true; CollisionActiveReceive = true;
                                    CollisionCallback = true; CollisionResponseMode = "STICKY"; };
$high = new plxSceneObject(HighBox) { Size = "2 2"; Position = "-10 2"; LinearVelocity = "0 20";
                                      CollisionActiveSend = true; CollisionCallback = true;
                                      CollisionResponseMode = "STICKY"; };
$ball = new plxSceneObject(LowBall) { Size = "2 2"; Position = "10 6"; LinearVelocity = "0 20";
                                      CollisionActiveSend = true; CollisionActiveReceive = true;
                                      CollisionCallback = true; CollisionDetectionMode = "CIRCLE";
                                      CollisionCircleSuperscribed = false; CollisionResponseMode = "STICKY"; };
$topBall = new plxSceneObject(TopBall) { Size = "2 2"; Position = "10 0"; LinearVelocity = "0 20";
                                         CollisionActiveSend = true; CollisionCallback = true;
                                         CollisionDetectionMode = "CIRCLE"; CollisionCircleSuperscribed = false;
                                         CollisionResponseMode = "STICKY"; };
$wall = new plxSceneObject(SideWall) { Size = "2 6"; Position = "30 0"; Immovable = true;
                                       CollisionActiveReceive = true; };
$pusher = new plxSceneObject(Pusher) { Size = "2 2"; Position = "24 0"; LinearVelocity = "20 0";
                                       CollisionActiveSend = true; CollisionCallback = true; };
$leftWall = new plxSceneObject(LeftWall) { Size = "2 6"; Position = "-30 0"; Immovable = true;
                                           CollisionActiveReceive = true; };
$leftPusher = new plxSceneObject(LeftPusher) { Size = "2 2"; Position = "-24 0"; LinearVelocity = "-20 0";
                                               CollisionActiveSend = true; CollisionCallback = true; };
plxEndScene();

function recordCollision(%this, %other, %normal, %count)
{
   if ($firstNormal[%this, %other] $= "") {
      $firstNormal[%this, %other] = %normal;
      $firstCount[%this, %other] = %count;
   }
}
function LowBox::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }
function HighBox::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }
function LowBall::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }
function TopBall::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }
function Floor::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }
function Pusher::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }
function LeftPusher::onCollision(%this, %o, %s, %d, %t, %n, %c) { recordCollision(%this, %o, %n, %c); }

$stackTick = 0;
function StackScene::onUpdateScene(%this)
{
   $stackTick++;
   if ($stackTick == 20)
      checkStacks();
}

function checkStacks()
{
   // y grows downwards: whatever lands from above sees its normal point up.
   checkNear("box lands on the floor", $firstNormal[$low, $floor], "0 -1");
   checkEq("a face landing has two contacts", $firstCount[$low, $floor], 2);
   checkNear("the floor hears of it from below", $firstNormal[$floor, $low], "0 -1");
   checkNear("box lands on the box", $firstNormal[$high, $low], "0 -1");
   checkNear("the lower box hears of it", $firstNormal[$low, $high], "0 -1");
   checkNear("ball lands on the floor", $firstNormal[$ball, $floor], "0 -1");
   checkEq("a circle lands on one point", $firstCount[$ball, $floor], 1);
   checkNear("ball lands on the ball", $firstNormal[$topBall, $ball], "0 -1");
   checkNear("pushed right into a wall", $firstNormal[$pusher, $wall], "-1 0");
   checkNear("pushed left into a wall", $firstNormal[$leftPusher, $leftWall], "1 0");
   // Resting where they landed: each stack stands one size high per layer.
   checkNear("box rests on the floor", $low.getPosition(), "-10 8");
   checkNear("box rests on the box", $high.getPosition(), "-10 6");
   checkNear("ball rests on the floor", $ball.getPosition(), "10 8");
   checkNear("ball rests on the ball", $topBall.getPosition(), "10 6");
   checkNear("the pusher stops at its wall", $pusher.getPosition() SPC $pusher.getLinearVelocity(), "28 0 0 0");
   StackScene.delete();
   startLimits();
}

// --------------------------------------------------------------------------
// World limits: balls bounce round a box keeping their speed; the other
// modes act on their first crossing.
// --------------------------------------------------------------------------
function startLimits()
{
   new plxSceneGraph(LimitScene);
   plxBeginScene(LimitScene);
   for (%i = 0; %i < 6; %i++) {
      $bouncer[%i] = new plxSceneObject() { class = "Bouncer"; Size = "2 2";
                                            Position = (%i * 12 - 30) SPC (%i * 7 - 20); };
      $bouncer[%i].setLinearVelocity(60 - %i * 17, 35 + %i * 9);
      $bouncer[%i].setWorldLimit(BOUNCE, "-50 -40 50 40", true);
      $speed[%i] = VectorLen($bouncer[%i].getLinearVelocity());
   }
   $null = new plxSceneObject() { class = "Limited"; Size = "2 2"; Position = "45 0"; LinearVelocity = "40 0"; };
   $null.setWorldLimit(NULL, -50, -50, 50, 50, true);
   $clamp = new plxSceneObject() { class = "Limited"; Size = "2 2"; Position = "45 0"; LinearVelocity = "40 5"; };
   $clamp.setWorldLimit(CLAMP, "-50 -50", "50 50", true);
   $sticky = new plxSceneObject() { class = "Limited"; Size = "2 2"; Position = "0 -45"; LinearVelocity = "5 -40"; };
   $sticky.setWorldLimit(STICKY, "-50 -50 50 50");
   $kill = new plxSceneObject() { class = "Limited"; Size = "2 2"; Position = "-45.5 0"; LinearVelocity = "-40 0"; };
   $kill.setWorldLimit(KILL, "-50 -50 50 50", true);
   $selfDeleting = new plxSceneObject() { class = "SelfDeleting"; Size = "2 2"; Position = "0 45"; LinearVelocity = "0 40"; };
   $selfDeleting.setWorldLimit(RIGID, "-50 -50 50 50", true);
   plxEndScene();
   checkEq("the limit reads back", $clamp.getWorldLimit(), "CLAMP -50.000000 -50.000000 50.000000 50.000000 true");
   $limitTick = 0;
}

function Bouncer::onWorldLimit(%this, %mode, %wall) { $bounces++; $bounceMode = %mode; }
function Limited::onWorldLimit(%this, %mode, %wall)
{
   if ($limitCall[%this] $= "")
      $limitCall[%this] = %mode SPC %wall;
}
function SelfDeleting::onWorldLimit(%this, %mode, %wall) { $selfDeletedAt = $limitTick; %this.delete(); }

function LimitScene::onUpdateScene(%this)
{
   $limitTick++;
   $killAlive[$limitTick] = isObject($kill);
   if ($limitTick == 200)
      checkLimits();
   else if ($limitTick == 1000)
      checkBouncers();
}

// A thousand ticks of bouncing: restitution 1 keeps every speed.
function checkBouncers()
{
   checkEq("bouncers hit walls", $bounces > 100, 1);
   checkEq("with their mode", $bounceMode, "BOUNCE");
   for (%i = 0; %i < 6; %i++) {
      checkNear("bouncer " @ %i @ " keeps its speed", VectorLen($bouncer[%i].getLinearVelocity()), $speed[%i]);
      %p = $bouncer[%i].getPosition();
      check("bouncer " @ %i @ " stays inside", mAbs(getWord(%p, 0)) <= 49.01 && mAbs(getWord(%p, 1)) <= 39.01);
   }
   LimitScene.delete();
   startDeletions();
}

function checkLimits()
{
   checkEq("NULL calls back", $limitCall[$null], "NULL right");
   check("NULL lets the object pass", $null.getPositionX() > 100);
   checkEq("CLAMP calls back", $limitCall[$clamp], "CLAMP right");
   checkNear("CLAMP keeps the object at the edge", $clamp.getPositionX(), 49);
   checkNear("CLAMP lets it slide", $clamp.getLinearVelocity(), "0 5");
   checkEq("STICKY without a callback", $limitCall[$sticky], "");
   checkNear("STICKY stops at the edge", $sticky.getPositionY() SPC $sticky.getLinearVelocity(), "-49 0 0");
   checkEq("KILL calls back", $limitCall[$kill], "KILL left");
   check("KILL deletes after the step", !isObject($kill));
   // Its left edge passes -50 in the fifth update (the first moves nothing);
   // the object is deleted at the start of the next one.
   checkEq("the killed object lives through its step", $killAlive[5], 1);
   checkEq("and is gone at the next", $killAlive[6], 0);
   check("an object may delete itself in its callback", !isObject($selfDeleting) && $selfDeletedAt > 0);
   $null.delete();
   $clamp.delete();
   $sticky.delete();
}

// --------------------------------------------------------------------------
// Deletions from inside "onCollision": each pair is a mover and a target;
// the callback deletes, safe-deletes or removes one of them or both.
// --------------------------------------------------------------------------
function startDeletions()
{
   new plxSceneGraph(WreckScene);
   plxBeginScene(WreckScene);
   %actions = "delete-self delete-other delete-both safe-self remove-self remove-other";
   for (%i = 0; %i < getWordCount(%actions); %i++) {
      %mover = new plxSceneObject() { class = "Wrecker"; Size = "2 2"; Position = "0" SPC (%i * 10);
                                      LinearVelocity = "40 0"; CollisionActiveSend = true;
                                      CollisionCallback = true; };
      %target = new plxSceneObject() { Size = "2 2"; Position = "5" SPC (%i * 10); CollisionActiveReceive = true;
                                       CollisionActiveSend = true; CollisionResponseMode = "KILL"; };
      %mover.action = getWord(%actions, %i);
      $mover[%i] = %mover;
      $target[%i] = %target;
   }
   plxEndScene();
   $wreckTick = 0;
}

function Wrecker::onCollision(%this, %other)
{
   $wreckCalls++;
   switch$ (%this.action) {
   case "delete-self":
      %this.delete();
   case "delete-other":
      %other.delete();
   case "delete-both":
      %other.delete();
      %this.delete();
   case "safe-self":
      %this.safeDelete();
   case "remove-self":
      %this.removeFromScene();
   case "remove-other":
      %other.removeFromScene();
   }
}

function WreckScene::onUpdateScene(%this)
{
   $wreckTick++;
   if ($wreckTick == 10)
      checkDeletions();
}

function checkDeletions()
{
   check("every mover called back", $wreckCalls >= 6);
   check("deleted itself", !isObject($mover[0]));
   check("deleted its target", !isObject($target[1]) && isObject($mover[1]));
   check("deleted both", !isObject($mover[2]) && !isObject($target[2]));
   check("safe-deleted itself", !isObject($mover[3]));
   check("left the scene and stayed where it was", isObject($mover[4]) && $mover[4].getSceneGraph() == 0);
   checkEq("the removed target is out of the scene", $target[5].getSceneGraph(), 0);
   WreckScene.delete();
   checkDone();
}
