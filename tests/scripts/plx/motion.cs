// Objects moving tick by tick: each time event advances 25 ms, the scene
// steps once per event, and positions are compared as numbers. Velocity,
// rotation, a move-to target, a lifetime and a timer run side by side, and
// objects delete themselves and each other from inside their callbacks.
exec("plx/support/plxCheck.cs");
$timeAdvance = 25;

new plxSceneGraph(MotionScene);
plxBeginScene(MotionScene);
$mover = new plxSceneObject() { LinearVelocity = "40 0"; };
$spinner = new plxSceneObject() { AngularVelocity = "90"; Rotation = "350"; };
$mortal = new plxSceneObject() { Lifetime = "0.1"; };
$seeker = new plxSceneObject(Seeker);
$timed = new plxSceneObject(Timed);
$damped = new plxSceneObject() { LinearVelocity = "0 100"; Damping = "4"; };
$falling = new plxSceneObject() { ConstantForce = "0 400"; ConstantForceGravitic = "1"; };
plxEndScene();

$seeker.moveTo("10 0", 100, true, true, true, 0.1);
$timed.setTimerOn(50);
check("a timer under a millisecond is refused",
      printsLine($timed @ ".setTimerOn(0.5);",
                 "plxSceneObject::setTimerOn() - Invalid timer period '0.5'; it must be at least one millisecond!"));

function Seeker::onPositionTarget(%this) { $seekerReachedAt = $tick + 1; }
function Timed::onTimer(%this) { $timerCount++; }
function MotionScene::onSafeDelete(%this, %id) { $safeDeleted = $safeDeleted SPC %id; }

$tick = 0;
function MotionScene::onUpdateScene(%this)
{
   if ($deletionStage)
      deletionUpdate(%this);
   else
      motionUpdate(%this);
}

function motionUpdate(%this)
{
   $tick++;
   $moverAt[$tick] = $mover.getPosition();
   $spinAt[$tick] = $spinner.getRotation();
   $seekAt[$tick] = $seeker.getPosition();
   $mortalAlive[$tick] = isObject($mortal);
   $timerAt[$tick] = $timerCount;
   $dampedAt[$tick] = $damped.getLinearVelocityY();
   $fallAt[$tick] = $falling.getLinearVelocity();
   if ($tick == 8)
      checkMotion();
}

function checkMotion()
{
   for (%t = 1; %t <= 8; %t++) {
      // Nothing moves in its first step; then 40 x 0.025 = 1 unit a step.
      checkNear("mover at tick " @ %t, $moverAt[%t], (%t - 1) SPC 0);
      %angle = 350 + 2.25 * (%t - 1);
      if (%angle >= 360)
         %angle -= 360;
      checkNear("spinner at tick " @ %t, $spinAt[%t], %angle);
      checkEq("timer count at tick " @ %t, $timerAt[%t] + 0, mFloor(%t / 2));
   }
   // 2.5 units a step reaches 10 at the fifth tick and stops there.
   checkNear("seeker at tick 2", $seekAt[2], "2.5 0");
   checkNear("seeker at tick 5", $seekAt[5], "10 0");
   checkNear("seeker stays", $seekAt[8], "10 0");
   checkEq("target callback", $seekerReachedAt, 5);
   checkNear("seeker stopped", $seeker.getLinearVelocity(), "0 0");
   // A tenth of a second runs out in the fourth step; the scene deletes the
   // object at the start of the fifth.
   checkEq("mortal alive at tick 4", $mortalAlive[4], 1);
   checkEq("mortal gone at tick 5", $mortalAlive[5], 0);
   checkEq("onSafeDelete named it", trim($safeDeleted), $mortal);
   // Damping 4 removes 10% of the speed each 25 ms step.
   checkNear("damped after one step", $dampedAt[2], 90);
   checkNear("damped after two steps", $dampedAt[3], 81);
   // A gravitic force of 400 per unit mass adds 10 units per second each
   // step, from the first step on and from rest.
   checkNear("falling after one step", $fallAt[1], "0 10");
   checkNear("falling after three steps", $fallAt[3], "0 30");
   nextStage();
}

// --------------------------------------------------------------------------
// Deletion from inside callbacks: a chain of objects that each delete the
// next one and themselves when they reach their target, a timer that
// deletes its own object, an object that safe-deletes in its own target
// callback, and finally the scene cleared and deleted from its own update.
// --------------------------------------------------------------------------
function Chain::onPositionTarget(%this)
{
   $chainCallbacks++;
   if (isObject(%this.next))
      %this.next.delete();
   %this.delete();
}

function SelfTimed::onTimer(%this)
{
   $selfTimerCalls++;
   %this.delete();
}

function Careful::onPositionTarget(%this)
{
   %this.safeDelete();
   %this.safeDelete();
}

function nextStage()
{
   MotionScene.clearScene();
   plxBeginScene(MotionScene);
   %previous = "";
   for (%i = 0; %i < 8; %i++) {
      %o = new plxSceneObject() { class = "Chain"; };
      %o.moveTo((%i + 1) SPC 0, 100, true, true, true, 0.1);
      if (%previous !$= "")
         %previous.next = %o;
      %previous = %o;
   }
   %self = new plxSceneObject() { class = "SelfTimed"; };
   %self.setTimerOn(25);
   $careful = new plxSceneObject() { class = "Careful"; };
   $careful.moveTo("1 0", 100, true, true, true, 0.1);
   plxEndScene();
   $stage = 0;
   $deletionStage = true;
}

function deletionUpdate(%this)
{
   $stage++;
   if ($stage == 6) {
      checkEq("every other chain link ran its callback", $chainCallbacks, 4);
      checkEq("the self-deleting timer ran once", $selfTimerCalls, 1);
      check("the careful object is gone", !isObject($careful));
      checkEq("only the survivors are left", %this.getSceneObjectCount(), 0);
      // Objects added now are cleared and the scene deleted by its own update.
      plxBeginScene(MotionScene);
      for (%i = 0; %i < 4; %i++)
         new plxSceneObject() { LinearVelocity = "1 1"; };
      plxEndScene();
      $clearNow = true;
   } else if ($clearNow) {
      %this.clearScene();
      %this.delete();
      schedule(100, 0, "finish");
   }
}

function finish()
{
   check("the scene deleted itself", !isObject(MotionScene));
   checkDone();
}
