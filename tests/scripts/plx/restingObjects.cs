// Objects at rest through the real program, one 16 ms step per time event.
// An object with nothing to do leaves the scene's steps until something
// changes it; every change shows in the steps after it exactly as it does
// on a twin that is stepped every step (a world limit far around the twin,
// which it never reaches, keeps it in the steps). Each case makes an object
// that receives collisions, with a neighbour 10 units to its right that
// only receives them (the object sends collisions only where a case says
// so: a sender also wakes when anything near it changes), lets it settle
// for three steps, makes its change, and compares the object's place, turn,
// velocity and callbacks with its twin's after every step; the change must
// also have done something by the end. What works every step on an object
// that stands still (an animation, a timer) goes on working.
exec("plx/support/plxCheck.cs");
$timeAdvance = 16;
// The animation needs an image map, which needs the game's window. The
// window has no focus here; the game must not idle in the background.
$pref::backgroundSleepTime = 1;
createCanvas("Resting objects");
datablock plxImageMapDatablock(RestCells) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
datablock plxAnimationDatablock(RestWalk) { imageMap = RestCells; animationFrames = "0 1 2 3"; animationTime = 0.1; };
new plxSceneGraph(RestScene);

// Each case: its name and its change (%o the object, %n its neighbour, %x
// where the object stands).
$case[0] = "velocity";
$change[0] = "%o.setLinearVelocity(50, 0);";
$case[1] = "turn";
$change[1] = "%o.setAngularVelocity(90);";
$case[2] = "autoRotation";
$change[2] = "%o.setAutoRotation(45);";
$case[3] = "force";
$change[3] = "%o.setConstantForce(0, 500);";
$case[4] = "impulse";
$change[4] = "%o.setImpulseForce(0, 0.2);";
$case[5] = "lifetime";
$change[5] = "%o.setLifetime(0.04);";
$case[6] = "worldLimit";
$change[6] = "%o.setWorldLimit(KILL, %x - 1 SPC -1 SPC %x + 1 SPC 1, true);";
$case[7] = "mounted";
$change[7] = "%c = new plxSceneObject() { scenegraph = RestScene; Position = %x SPC -60; Size = \"2 2\"; };" @
             " %c.setLinearVelocity(0, 100); %o.mount(%c, \"0 0\", 0, true, false);";
$case[8] = "moved";
$sends[8] = true;
$change[8] = "%o.setPosition(%x + 7, 0);";
$case[9] = "neighbourComes";
$sends[9] = true;
$change[9] = "%n.setLinearVelocity(-150, 0);";
$case[10] = "newcomer";
$sends[10] = true;
$change[10] = "new plxSceneObject() { scenegraph = RestScene; Position = %x + 1 SPC 1; Size = \"4 4\";" @
              " CollisionActiveReceive = true; };";
$case[11] = "path";
$change[11] = "%p = new plxPath() { scenegraph = RestScene; }; %p.addNode(%x SPC 0); %p.addNode(%x + 40 SPC 0);" @
              " %p.attachObject(%o, 60, 1, 0, 1, \"WRAP\", 1, false);";
$case[12] = "paused";
$change[12] = "%o.setPaused(true); %o.setLinearVelocity(0, 50); %o.schedule(40, \"setPaused\", false);";
// A trigger its neighbour is put into, then taken out of at once, so that
// the trigger leaves the steps as soon as it can; woken in the middle of a
// later step by the neighbour coming back, it tells of the first visit
// once, and of the second.
$case[13] = "triggerVisitedTwice";
$kind[13] = "plxTrigger";
$change[13] = "%n.setPosition(%x, 0); %n.schedule(100, setPosition, %x - 25, 0);" @
              " %n.schedule(100, setLinearVelocity, 200, 0);";
// A timer's callback sets it moving.
$case[14] = "timer";
$change[14] = "%o.setTimerOn(40);";
$cases = 15;

function RestObject::onCollision(%this, %other)
{
   %this.log = %this.log @ (%other == %this.neighbour ? "n" : "o");
}
function RestObject::onTimer(%this)
{
   %this.setTimerOff();
   %this.setLinearVelocity(0, -40);
}
function RestObject::onWorldLimit(%this, %mode, %wall)
{
   %this.log = %this.log @ %wall;
}

function RestTrigger::onEnter(%this, %other) { %this.log = %this.log @ "E"; }
function RestTrigger::onStay(%this, %other) { %this.log = %this.log @ "S"; }
function RestTrigger::onLeave(%this, %other) { %this.log = %this.log @ "L"; }

function makeCase(%i, %x)
{
   if ($kind[%i] !$= "")
      %o = new ($kind[%i])() { class = RestTrigger; scenegraph = RestScene; Position = %x SPC 0; Size = "4 4"; };
   else
      %o = new plxSceneObject() { class = RestObject; scenegraph = RestScene; Position = %x SPC 0; Size = "4 4";
         CollisionActiveSend = $sends[%i] $= "" ? false : true; CollisionActiveReceive = true;
         CollisionCallback = true; };
   %o.neighbour = new plxSceneObject() { scenegraph = RestScene; Position = %x + 10 SPC 0; Size = "4 4";
      CollisionActiveReceive = true; Immovable = true; };
   %o.x = %x;
   return %o;
}

// Objects and twins all stand between x = 4096 and 8192, the twins 2048
// from their objects, where single precision puts them on the same grid:
// the same motion leaves each where its twin is, to the last bit.
for (%i = 0; %i < $cases; %i++) {
   %x = 4160 + %i * 128;
   $object[%i] = makeCase(%i, %x);
   $twin[%i] = makeCase(%i, %x + 2048);
   $twin[%i].setWorldLimit(NULL, %x + 1548 SPC -500 SPC %x + 2548 SPC 500);
}

// Where an object stands from its start, its turn and velocity, and what it
// was told in the step.
function recordOf(%o)
{
   if (!isObject(%o))
      return "gone";
   %at = %o.getPosition();
   %text = mFloatLength(getWord(%at, 0) - %o.x, 3) SPC mFloatLength(getWord(%at, 1), 3) SPC
           mFloatLength(%o.getRotation(), 2) SPC %o.getLinearVelocity() SPC "[" @ %o.log @ "]";
   %o.told = %o.told @ %o.log;
   %o.log = "";
   return %text;
}

// A still animated sprite and a still object with a timer.
function RestSprite::onFrameChange(%this, %frame) { $spriteFrames = $spriteFrames @ %frame; }
$sprite = new plxAnimatedSprite() { class = RestSprite; scenegraph = RestScene; Position = "0 400"; Size = "4 4"; };
$sprite.playAnimation(RestWalk);
$sprite.setFrameChangeCallback(true);
function RestTicker::onTimer(%this) { $ticks++; }
$ticker = new plxSceneObject() { class = RestTicker; scenegraph = RestScene; Position = "100 400"; Size = "4 4"; };
$ticker.setTimerOn(50);

$frame = 0;
function RestScene::onUpdateScene(%this)
{
   $frame++;
   for (%i = 0; %i < $cases; %i++) {
      %a = recordOf($object[%i]);
      %b = recordOf($twin[%i]);
      if (%a !$= %b && $differs[%i] $= "")
         $differs[%i] = "step " @ $frame @ ": " @ %a @ " against " @ %b;
      if ($frame == 3) {
         $settled[%i] = %a;
         $object[%i].told = "";
      }
      $last[%i] = %a;
   }
   if ($frame == 3)
      for (%i = 0; %i < $cases; %i++)
         for (%k = 0; %k < 2; %k++) {
            %o = %k ? $twin[%i] : $object[%i];
            %n = %o.neighbour;
            %x = %o.x;
            eval($change[%i]);
         }
   if ($frame < 20)
      return;
   for (%i = 0; %i < $cases; %i++) {
      checkEq($case[%i] @ ": as stepped every step", $differs[%i], "");
      %told = isObject($object[%i]) ? $object[%i].told : "";
      check($case[%i] @ ": the change shows (" @ $last[%i] @ ", told " @ %told @ ")",
            $last[%i] !$= $settled[%i] || %told !$= "");
   }
   // 20 steps of 16 ms: a frame each 25 ms, a tick each 50.
   check("a still animation plays on (" @ $spriteFrames @ ")", strlen($spriteFrames) >= 10);
   check("a still object's timer ticks on (" @ $ticks @ ")", $ticks >= 5);
   checkDone();
}
