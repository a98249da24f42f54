// What the tile collision cases share: a window (tiles need an image map),
// game time moving 16 ms a frame, one scene, and a count of its updates.
// benchFrames(n) lets n updates pass after the case has set up (or as many
// as a fifth argument asks), then ends with "RESULT frames <n> step <ms of
// real time>".
$timeAdvance = 16;
// Nothing is shown: the window is drawn once in a million frames. Without
// the focus a game sleeps between frames (a millisecond here) rather than
// spin until the next one is due, so the process's CPU time is the frames'
// own work.
$frameSkip = 1000000;
$pref::backgroundSleepTime = 1;
createCanvas("Tile collisions");
datablock plxImageMapDatablock(BenchTile) { imageName = "quadrants.png"; imageMode = FULL; };
new plxSceneGraph(BenchScene);

/// A layer of `wide` x `high` tiles of 4 x 4 units from (0, 0).
function benchLayer(%wide, %high)
{
   %layer = BenchScene.getGlobalTileMap().createTileLayer(%wide, %high, 4, 4);
   %layer.setArea(0, 0, %wide * 4, %high * 4);
   %layer.CollisionActiveReceive = true;
   return %layer;
}

/// Tiles from column `from` to `to` of row `row` made solid.
function benchSolidRow(%layer, %row, %from, %to)
{
   for (%x = %from; %x <= %to; %x++) {
      %layer.setStaticTile(%x, %row, BenchTile, 0);
      %layer.setTileCollisionActive(%x, %row, true);
   }
}

/// `count` 3 x 3 objects that send collisions, spread evenly along y = `y`
/// from x = 10 to `right` - 10, flying right at 8 units a second.
function benchFlyers(%count, %right, %y)
{
   for (%i = 0; %i < %count; %i++)
      new plxSceneObject() { scenegraph = BenchScene; Size = "3 3"; LinearVelocity = "8 0";
         Position = 10 + (%right - 20) * %i / %count SPC %y; CollisionActiveSend = true; };
}

function benchFrames(%frames)
{
   $Bench::frames = $Game::argc > 5 ? $Game::argv5 : %frames;
   $Bench::frame = -1;
}

function BenchScene::onUpdateScene(%this)
{
   // The first update after the set-up starts the clock.
   if ($Bench::frame++ == 0)
      $Bench::start = getRealTime();
   else if ($Bench::frame == $Bench::frames)
      benchDone("frames " @ $Bench::frames @ " step " @ (getRealTime() - $Bench::start));
}
