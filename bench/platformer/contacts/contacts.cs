// Collision cases of a platformer character, as a game: a 14 x 22 box with
// its corners cut (docs/physics.md), a CLAMP response and a pull of 1100
// units a second squared, whose controller sets its x speed every frame, on
// a level of 20 x 20 tiles (world units equal to pixels). After each frame
// the game measures how deep the box stands in any solid (the least distance
// that would part the two shapes) and keeps the deepest.
//    wall   the box lands on a floor and walks at 150 into a one-tile wall,
//           16 ms frames;
//    hitch  the same with one frame of 200 ms while it walks up to the wall;
//    slope  it walks at 100 off a ledge onto a 45 degree slope and down it
//           onto the floor, 16 ms frames.
// After the first frame the game says "contacts CASE: counting", after
// FRAMES more "contacts CASE: FRAMES frames, deepest D at frame F, ..." with
// where the box ends; then it quits. love/main.lua is the same game in LOVE;
// bench/platformer/contacts.py runs both.
//    quessa contacts.cs [wall|hitch|slope] [FRAMES]
$Bench::case = $Game::argc > 2 ? $Game::argv[2] : "wall";
$Bench::frames = $Game::argc > 3 ? $Game::argv[3] : 90;
$Bench::tile = 20;

$timeAdvance = 16;
$pref::backgroundSleepTime = 0;
if (!createCanvas("Contacts benchmark")) {
   echo("contacts: no display");
   quit();
}
datablock plxImageMapDatablock(TileImage) { imageName = "tile"; imageMode = FULL; filterMode = NONE; };
new plxSceneGraph(BenchScene);

// The level: a floor whose top is at y 160 across 30 columns; for the wall
// cases one tile standing on it from x 200 to 220; for the slope a ledge 60
// high left of x 40 and a slope from there down to the floor at x 100. Each
// solid is also kept as a polygon for the depth measure.
$Bench::layer = BenchScene.getGlobalTileMap().createTileLayer(30, 12, $Bench::tile, $Bench::tile);
$Bench::layer.setArea(0, 0, 30 * $Bench::tile, 12 * $Bench::tile);
$Bench::layer.CollisionActiveReceive = true;
$Bench::solids = 0;

function solid(%x, %y, %slope)
{
   $Bench::layer.setStaticTile(%x, %y, TileImage, 0);
   $Bench::layer.setTileCollisionActive(%x, %y, true);
   %left = %x * $Bench::tile;
   %top = %y * $Bench::tile;
   %right = %left + $Bench::tile;
   %bottom = %top + $Bench::tile;
   if (%slope) {
      // Down to the right: the top-left, bottom-right and bottom-left corners.
      $Bench::layer.setTileCollisionPolyCustom(%x, %y, 3, "-1 -1 1 1 -1 1");
      %points = %left SPC %top SPC %right SPC %bottom SPC %left SPC %bottom;
   } else
      %points = %left SPC %top SPC %right SPC %top SPC %right SPC %bottom SPC %left SPC %bottom;
   %s = $Bench::solids;
   $Bench::solids++;
   $Bench::corners[%s] = getWordCount(%points) / 2;
   for (%i = 0; %i < $Bench::corners[%s]; %i++) {
      $Bench::x[%s, %i] = getWord(%points, 2 * %i);
      $Bench::y[%s, %i] = getWord(%points, 2 * %i + 1);
   }
}

for (%x = 0; %x < 30; %x++)
   solid(%x, 8, false);
if ($Bench::case $= "slope") {
   for (%x = 0; %x < 2; %x++)
      for (%y = 5; %y < 8; %y++)
         solid(%x, %y, false);
   solid(2, 6, false);
   solid(2, 7, false);
   solid(3, 7, false);
   for (%i = 0; %i < 3; %i++)
      solid(2 + %i, 5 + %i, true);
   $Bench::start = "20 89";
   $Bench::speed = 100;
} else {
   solid(10, 7, false);
   $Bench::start = "150 139";
   $Bench::speed = 150;
}

$Bench::shape = "-0.9 -1 0.9 -1 1 -0.7 1 0.7 0.9 1 -0.9 1 -1 0.7 -1 -0.7";
$Bench::box = new plxSceneObject() {
   scenegraph = BenchScene;
   Size = "14 22";
   Position = $Bench::start;
   CollisionActiveSend = true;
   CollisionResponseMode = CLAMP;
};
$Bench::box.setCollisionPolyCustom(8, $Bench::shape);
$Bench::box.setConstantForce("0 1100", true);
$Bench::box.setLinearVelocityX($Bench::speed);

// The box's corners where it stands, as polygon 0 after the solids. Kept
// as numbers: a text holds only six digits of each.
$Bench::boxPolygon = -1;
function placeBox()
{
   %at = $Bench::box.getPosition();
   %s = $Bench::boxPolygon;
   $Bench::corners[%s] = 8;
   for (%i = 0; %i < 8; %i++) {
      $Bench::x[%s, %i] = getWord(%at, 0) + 7 * getWord($Bench::shape, 2 * %i);
      $Bench::y[%s, %i] = getWord(%at, 1) + 11 * getWord($Bench::shape, 2 * %i + 1);
   }
}

// How far apart two convex polygons must move to part: the least overlap
// along the edge normals of both, 0 when one of them separates them.
function depth(%a, %b)
{
   %least = -1;
   for (%side = 0; %side < 2; %side++) {
      %p = %side ? %b : %a;
      %n = $Bench::corners[%p];
      for (%i = 0; %i < %n; %i++) {
         %j = (%i + 1) % %n;
         %nx = $Bench::y[%p, %j] - $Bench::y[%p, %i];
         %ny = $Bench::x[%p, %i] - $Bench::x[%p, %j];
         %length = mSqrt(%nx * %nx + %ny * %ny);
         %overlap = overlapAlong(%a, %b, %nx / %length, %ny / %length);
         if (%overlap <= 0)
            return 0;
         if (%least < 0 || %overlap < %least)
            %least = %overlap;
      }
   }
   return %least;
}

function overlapAlong(%a, %b, %nx, %ny)
{
   for (%side = 0; %side < 2; %side++) {
      %p = %side ? %b : %a;
      for (%i = 0; %i < $Bench::corners[%p]; %i++) {
         %along = $Bench::x[%p, %i] * %nx + $Bench::y[%p, %i] * %ny;
         if (%i == 0 || %along < %low[%side])
            %low[%side] = %along;
         if (%i == 0 || %along > %high[%side])
            %high[%side] = %along;
      }
   }
   return plxGetMin(%high0 - %low1, %high1 - %low0);
}

$Bench::frame = 0;
$Bench::deepest = 0;
$Bench::deepestFrame = 0;
function BenchScene::onUpdateScene(%this)
{
   $Bench::frame++;
   placeBox();
   for (%i = 0; %i < $Bench::solids; %i++) {
      %d = depth($Bench::boxPolygon, %i);
      if (%d > $Bench::deepest) {
         $Bench::deepest = %d;
         $Bench::deepestFrame = $Bench::frame;
      }
   }
   if ($Bench::frame == 1)
      echo("contacts " @ $Bench::case @ ": counting");
   else if ($Bench::frame == $Bench::frames + 1) {
      echo("contacts " @ $Bench::case @ ": " @ $Bench::frames @ " frames, deepest " @ $Bench::deepest @ " at frame " @
           $Bench::deepestFrame @ ", box ends at right " @ $Bench::x[-1, 2] @ " bottom " @ $Bench::y[-1, 4]);
      quit();
      return;
   }
   // The controller.
   $Bench::box.setLinearVelocityX($Bench::speed);
   // One long frame while the box walks up to the wall.
   $timeAdvance = $Bench::case $= "hitch" && $Bench::frame == 9 ? 200 : 16;
}
