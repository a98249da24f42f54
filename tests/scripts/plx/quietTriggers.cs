// Triggers at rest among objects at rest, through the real program, one
// 16 ms step per time event: however long nothing near a trigger moves, a
// change of any kind next to it (an object that comes, goes, moves, is
// given a velocity, is switched on or off, changes its shape, group or
// flags; a tile laid under it; the trigger's own place and masks) shows in
// its "onEnter", "onStay" and "onLeave" in the very step after the change,
// as it would if it looked around every step. One trigger a case, each far
// from the others, each with its object beside or over it; every change is
// made after the third step.
exec("plx/support/plxCheck.cs");
$timeAdvance = 16;

// Tiles need an image map, which needs the game's window.
createCanvas("Quiet triggers");
datablock plxImageMapDatablock(QuietTile) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
new plxSceneGraph(QuietScene);

// Each case: its name, where its object stands from its trigger (a 10 x 10
// box at the case's own place, x), what more the object is given, what
// happens after step 3 ($object, $trigger and $x name the case's own), and
// the events wanted, each as the step it came after ("3E": entered in step
// 4, the first after the change; an object first looks around in its
// second step, so "1E" is an object there from the start). Sim events due
// in a time event run before its step: what is scheduled 17 ms after the
// change happens before step 5.
$case[0] = "arrives";
$place[0] = "30 0";
$change[0] = "$object.setPosition($x, 0);";
$want[0] = "3E";

$case[1] = "deleted";
$place[1] = "4 0";
$change[1] = "$object.delete();";
// An object that no longer exists is named in no callback.
$want[1] = "1E";

$case[2] = "disabled";
$place[2] = "4 0";
$change[2] = "$object.Enabled = false;";
$want[2] = "1E 3L";

$case[3] = "enabled";
$place[3] = "4 0";
$setup[3] = "$object.Enabled = false;";
$change[3] = "$object.setEnabled(true);";
$want[3] = "3E";

$case[4] = "receives";
$place[4] = "4 0";
$setup[4] = "$object.CollisionActiveReceive = false;";
$change[4] = "$object.setCollisionActiveReceive(true);";
$want[4] = "3E";

$case[5] = "suppressed";
$place[5] = "4 0";
$change[5] = "$object.setCollisionSuppress(true);";
$want[5] = "1E 3L";

// A wedge in the far half of a box whose near edge lies inside the trigger:
// the boxes overlap, the shapes do not, until the wedge becomes the box.
$case[6] = "reshaped";
$place[6] = "8 0";
$setup[6] = "$object.CollisionPolyList = \"0.5 -1 1 -1 1 1 0.5 1\";";
$change[6] = "$object.setCollisionPolyPrimitive(4);";
$want[6] = "3E";

// The wedge again, 5.5 units from the trigger, given 400 units a second
// towards it (6.4 units a step): the trigger (made before it, so it looks
// first) meets it within the step, and it stops just inside. It sends no
// collisions, so only the trigger can tell.
$case[7] = "approaches";
$place[7] = "8 0";
$setup[7] = "$object.CollisionPolyList = \"0.5 -1 1 -1 1 1 0.5 1\"; $object.CollisionActiveSend = false;";
$change[7] = "$object.setLinearVelocity(-400, 0); $object.schedule(17, \"setAtRest\");";
$want[7] = "3E";

$case[8] = "triggerMoved";
$place[8] = "30 0";
$change[8] = "$trigger.setPosition($x + 30, 0);";
$want[8] = "3E";

$case[9] = "triggerMasks";
$place[9] = "4 0";
$change[9] = "$trigger.setCollisionGroups(5);";
$want[9] = "1E 3L";

$case[10] = "regrouped";
$place[10] = "4 0";
$setup[10] = "$trigger.setCollisionGroups(0);";
$change[10] = "$object.setGraphGroup(3);";
$want[10] = "1E 3L";

$case[11] = "stays";
$place[11] = "4 0";
$setup[11] = "$trigger.StayCallback = true;";
$want[11] = "1E 2S 3S 4S 5S";

// A tile laid where the trigger's bottom edge dips into a tile layer, and
// cleared a step later: the trigger enters the layer and leaves it.
$case[12] = "tiled";
$place[12] = "200 0";
$change[12] = "$layer.setStaticTile(10, 0, QuietTile, 0); $layer.setTileCollisionActive(10, 0, true);" @
              " schedule(17, 0, \"eval\", \"$layer.clearTile(10, 0);\");";
$want[12] = "3E 4L";
$cases = 13;

// One row of 20-unit cells from x = 3400, its top 1 unit above the tiled
// case's trigger's bottom (its cell 10 under that trigger).
$layer = QuietScene.getGlobalTileMap().createTileLayer(20, 1, 20, 20);
$layer.setArea(3400, 4, 3800, 24);
$layer.CollisionActiveReceive = true;

function caseX(%i)
{
   return %i * 300 + 5;
}

for (%i = 0; %i < $cases; %i++) {
   $x = caseX(%i);
   $trigger = $trigger[%i] = new plxTrigger() { class = QuietTrigger; scenegraph = QuietScene;
      Position = $x SPC 0; Size = "10 10"; StayCallback = false; };
   $object = $object[%i] = new plxSceneObject() { scenegraph = QuietScene; Size = "10 10";
      Position = $x + getWord($place[%i], 0) SPC getWord($place[%i], 1); CollisionActiveReceive = true; };
   eval($setup[%i]);
}

function QuietTrigger::onEnter(%this, %object) { %this.log = %this.log @ $frame @ "E "; }
function QuietTrigger::onStay(%this, %object) { %this.log = %this.log @ $frame @ "S "; }
function QuietTrigger::onLeave(%this, %object) { %this.log = %this.log @ $frame @ "L "; }

$frame = 0;
function QuietScene::onUpdateScene(%this)
{
   $frame++;
   if ($frame == 3)
      for (%i = 0; %i < $cases; %i++) {
         $trigger = $trigger[%i];
         $object = $object[%i];
         $x = caseX(%i);
         eval($change[%i]);
      }
   if ($frame < 6)
      return;
   for (%i = 0; %i < $cases; %i++)
      checkEq($case[%i], trim($trigger[%i].log), $want[%i]);
   checkDone();
}
