// Two sprites that bounce off each other part after one collision, whichever
// of them steps first and whatever shape they collide with: a bounce keeps a
// velocity that already leaves the other, so the second side of the same
// contact does not send them back into each other step after step. Each
// pair has a scene of its own; game time moves 16 ms a frame.
exec("plx/support/plxCheck.cs");
$timeAdvance = 16;

// name, TAB, detection, TAB, the first sprite's place and velocity, TAB,
// the second's, TAB, both velocities after the bounce.
$Pairs::table =
   "head-on\tPOLYGON\t0 0 40 0\t30 0 -40 0\t-40 0 40 0\n" @
   // The faster one behind steps first: it finds the contact ahead of it.
   "chaser made first\tPOLYGON\t0 0 60 0\t20 0 20 0\t-60 0 20 0\n" @
   // The one ahead steps first: the chaser runs into it within its own
   // step and finds the two overlapping.
   "chaser made second\tPOLYGON\t20 0 20 0\t0 0 60 0\t20 0 -60 0\n" @
   "chaser made second, circles\tCIRCLE\t20 0 20 0\t0 0 60 0\t20 0 -60 0\n" @
   "crossing\tPOLYGON\t0 0 30 30\t20 0 -30 30\t-30 30 30 30\n";

function Bouncer::onCollision(%this, %other)
{
   %this.hits++;
}

function makeSprite(%scene, %detection, %placeAndVelocity)
{
   return new plxStaticSprite() {
      scenegraph = %scene;
      class = Bouncer;
      Size = "8 8";
      Position = getWords(%placeAndVelocity, 0, 1);
      LinearVelocity = getWords(%placeAndVelocity, 2, 3);
      CollisionActiveSend = true;
      CollisionActiveReceive = true;
      CollisionCallback = true;
      CollisionResponseMode = BOUNCE;
      CollisionDetectionMode = %detection;
   };
}

$Pairs::count = getRecordCount($Pairs::table);
for (%i = 0; %i < $Pairs::count; %i++) {
   %row = getRecord($Pairs::table, %i);
   %scene = new plxSceneGraph() { class = PairScene; };
   $Pairs::first[%i] = makeSprite(%scene, getField(%row, 1), getField(%row, 2));
   $Pairs::second[%i] = makeSprite(%scene, getField(%row, 1), getField(%row, 3));
   if (%i == 0)
      $Pairs::clock = %scene;
}

$Pairs::frame = 0;
function PairScene::onUpdateScene(%this)
{
   if (%this != $Pairs::clock || $Pairs::frame++ != 120)
      return;
   for (%i = 0; %i < $Pairs::count; %i++) {
      %row = getRecord($Pairs::table, %i);
      %what = getField(%row, 0);
      %a = $Pairs::first[%i];
      %b = $Pairs::second[%i];
      checkEq(%what @ ": one collision each", (%a.hits + 0) SPC (%b.hits + 0), "1 1");
      checkNear(%what @ ": parted", %a.getLinearVelocity() SPC %b.getLinearVelocity(), getField(%row, 4));
   }
   checkDone();
}
