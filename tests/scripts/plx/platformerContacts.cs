// A platformer character against the tiles of its level: a 14 x 22 box with
// its corners cut (docs/physics.md), a CLAMP response, a pull of 1100 units
// a second squared, and a controller that sets its x speed every frame, on
// 20 x 20 tiles with the floor's top at y 160. Every frame, whatever its
// length, the box stands at most 0.05 inside any solid, and every contact of
// the frame is resolved and told once:
//  - walking at 150 into a one-tile wall (x 200 to 220) on the floor, with
//    16 ms and with 200 ms frames, it ends each frame pressed against the
//    wall and standing on the floor, its "onCollision" told of the floor and
//    of the wall once each;
//  - walking at 100 off a ledge and down a 45 degree slope onto the floor,
//    it never sinks into the slope or the floor.
// The cases run one after another, each in a scene of its own with its own
// frame length.
exec("plx/support/plxCheck.cs");

$pref::backgroundSleepTime = 1;
check("createCanvas", createCanvas("Platformer contacts"));
datablock plxImageMapDatablock(ContactTile) { imageName = "plx/images/square"; imageMode = FULL; };
$shape = "-0.9 -1 0.9 -1 1 -0.7 1 0.7 0.9 1 -0.9 1 -1 0.7 -1 -0.7";

// name TAB frame length (ms) TAB frames TAB x speed TAB start
$cases = "wall, 16 ms frames\t16\t40\t150\t150 139" NL
         "wall, 200 ms frames\t200\t10\t150\t150 139" NL
         "slope, 16 ms frames\t16\t70\t100\t20 89";

function solid(%layer, %x, %y)
{
   %layer.setStaticTile(%x, %y, ContactTile, 0);
   %layer.setTileCollisionActive(%x, %y, true);
}

function startCase(%index)
{
   if (%index >= getRecordCount($cases)) {
      checkDone();
      return;
   }
   %row = getRecord($cases, %index);
   $case = %index;
   $caseName = getField(%row, 0);
   $timeAdvance = getField(%row, 1);
   $frames = getField(%row, 2);
   $speed = getField(%row, 3);
   $slope = strstr($caseName, "slope") == 0;
   $frame = 0;
   $deepest = 0;

   %scene = new plxSceneGraph() { class = ContactScene; };
   %layer = %scene.getGlobalTileMap().createTileLayer(30, 12, 20, 20);
   %layer.setArea(0, 0, 600, 240);
   %layer.CollisionActiveReceive = true;
   for (%x = 0; %x < 30; %x++)
      solid(%layer, %x, 8);
   if ($slope) {
      // A ledge whose top is at y 100 left of x 40, then a slope down to the
      // floor at x 100.
      for (%y = 5; %y < 8; %y++) {
         solid(%layer, 0, %y);
         solid(%layer, 1, %y);
      }
      solid(%layer, 2, 6);
      solid(%layer, 2, 7);
      solid(%layer, 3, 7);
      for (%i = 0; %i < 3; %i++) {
         solid(%layer, 2 + %i, 5 + %i);
         %layer.setTileCollisionPolyCustom(2 + %i, 5 + %i, 3, "-1 -1 1 1 -1 1");
      }
   } else
      solid(%layer, 10, 7);

   $box = new plxSceneObject() { class = Walker; scenegraph = %scene; size = "14 22";
      position = getField(%row, 4); CollisionActiveSend = true; CollisionResponseMode = CLAMP; CollisionCallback = true; };
   $box.setCollisionPolyCustom(8, $shape);
   $box.setConstantForce("0 1100", true);
   $box.setLinearVelocityX($speed);
}

// How far a point is inside the level's solids: across the surface above it
// (the floor, the ledge, the slope), or the nearer of the wall's left side
// and top.
function depthAt(%x, %y)
{
   %d = %y - 160;
   if ($slope) {
      if (%x < 40)
         %d = plxGetMax(%d, %y - 100);
      else if (%x <= 100)
         %d = plxGetMax(%d, (%y - 60 - %x) / mSqrt(2));
   } else if (%x > 200 && %x < 220 && %y > 140)
      %d = plxGetMax(%d, plxGetMin(%x - 200, %y - 140));
   return %d;
}

function Walker::onCollision(%this, %other, %srcRef, %dstRef, %time, %normal)
{
   if (getWord(%normal, 1) < -0.99)
      $floorHits++;
   else if (getWord(%normal, 0) < -0.99)
      $wallHits++;
}

function ContactScene::onUpdateScene(%this)
{
   $frame++;
   // Six decimals in the position's text; a number alone keeps six digits.
   %at = $box.getPosition();
   for (%i = 0; %i < 8; %i++) {
      %d = depthAt(getWord(%at, 0) + 7 * getWord($shape, 2 * %i), getWord(%at, 1) + 11 * getWord($shape, 2 * %i + 1));
      if (%d > $deepest) {
         $deepest = %d;
         $deepestFrame = $frame;
      }
   }
   // Pressed into the wall, after the frame it reaches it: both contacts,
   // each told once.
   if (!$slope && getWord(%at, 0) + 7 > 199.95) {
      $pressedFrames++;
      if ($pressedFrames > 1 && ($floorHits != 1 || $wallHits != 1))
         $badTells = $badTells @ " frame " @ $frame @ ": floor " @ ($floorHits + 0) @ ", wall " @ ($wallHits + 0) @ ";";
   }
   $floorHits = 0;
   $wallHits = 0;

   if ($frame < $frames) {
      $box.setLinearVelocityX($speed);
      return;
   }
   check($caseName @ ": at most 0.05 inside a solid in every frame (deepest " @ $deepest @ " at frame " @
         $deepestFrame @ ")", $deepest <= 0.05);
   if ($slope)
      checkNear($caseName @ ": down on the floor", getWord(%at, 1) + 11 SPC (getWord(%at, 0) > 110), "160 1");
   else {
      checkNear($caseName @ ": pressed against the wall, standing on the floor",
                mFloatLength(getWord(%at, 0) + 7, 2) SPC mFloatLength(getWord(%at, 1) + 11, 2), "200 160");
      check($caseName @ ": frames pressed into the wall", $pressedFrames >= 3);
      checkEq($caseName @ ": the floor and the wall told once a frame", $badTells, "");
   }
   $pressedFrames = 0;
   $badTells = "";
   %this.schedule(0, "delete");
   schedule(0, 0, "startCase", $case + 1);
}

startCase(0);
