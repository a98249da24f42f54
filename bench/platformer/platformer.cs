// The platformer benchmark as a game: a level WIDTH tiles wide and 30 high of
// 20 x 20 tiles (world units equal to pixels), a tile layer set up as
// docs/physics.md shows: its bottom two rows, its first and last columns and
// a platform in every ten columns solid. 50 walkers of 12 x 16 fall onto it
// pulled down at 900 units a second squared, walk at 80 a second, turn round
// at walls and jump at 480 a second now and then, with a CLAMP response and
// their corners cut so that tile corners do not stop them. Their
// "onCollision" does the game's side: a contact from above after a frame
// without one is a landing; on the ground a walker walks on, or jumps when
// its time has come; against a wall it turns round. An 800 x 600 scene
// window follows the first walker. Game time moves 16 ms a frame. After
// WARMUP frames the game says "platformer WIDTH: counting", after FRAMES
// more "platformer WIDTH: FRAMES frames, ..." with the landings, jumps and
// turns it counted, then where the followed walker stands; a few frames later
// it quits. love/main.lua is the same game in LOVE; bench/spriteCompare.py
// --platformer runs both.
//    quessa platformer.cs [WIDTH] [FRAMES] [WARMUP]
$Bench::wide = $Game::argc > 2 ? $Game::argv[2] : 1000;
$Bench::frames = $Game::argc > 3 ? $Game::argv[3] : 600;
$Bench::warmup = $Game::argc > 4 ? $Game::argv[4] : 120;
$Bench::count = 50;
$Bench::tile = 20;
$Bench::high = 30;
$Bench::speed = 80;
$Bench::jump = 480;

$timeAdvance = 16;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::disableVerticalSync = true;
// Without a window manager the window may never get the focus: a game in
// the background would wait for input between frames.
$pref::backgroundSleepTime = 0;
if (!createCanvas("Platformer benchmark")) {
   echo("platformer: no display");
   quit();
}

new GuiControlProfile(BenchProfile);
new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "16 24 48"; };
datablock plxImageMapDatablock(TileImage) { imageName = "tile"; imageMode = FULL; filterMode = NONE; };
datablock plxImageMapDatablock(WalkerImage) { imageName = "ball"; imageMode = FULL; filterMode = NONE; };
new plxSceneGraph(BenchScene);
new GuiControl(BenchScreen) {
   profile = BackdropProfile;
   extent = "800 600";
   new plxSceneWindow(BenchView) { profile = BenchProfile; position = "0 0"; extent = "800 600"; };
};
Canvas.setContent(BenchScreen);
BenchView.setSceneGraph(BenchScene);
BenchView.setCurrentCameraArea("0 0 800 600");

// The same level as the LOVE script's.
$Bench::layer = BenchScene.getGlobalTileMap().createTileLayer($Bench::wide, $Bench::high, $Bench::tile, $Bench::tile);
$Bench::layer.setArea(0, 0, $Bench::wide * $Bench::tile, $Bench::high * $Bench::tile);
$Bench::layer.CollisionActiveReceive = true;

function solid(%x, %y)
{
   $Bench::layer.setStaticTile(%x, %y, TileImage, 0);
   $Bench::layer.setTileCollisionActive(%x, %y, true);
}

for (%x = 0; %x < $Bench::wide; %x++) {
   solid(%x, $Bench::high - 2);
   solid(%x, $Bench::high - 1);
}
for (%y = 0; %y < $Bench::high - 2; %y++) {
   solid(0, %y);
   solid($Bench::wide - 1, %y);
}
// In each block of ten columns a platform of 3 to 6 tiles from its fourth
// column, 3 to 6 rows above the floor: low enough to jump onto, high enough
// to walk under.
for (%block = 0; %block * 10 + 3 < $Bench::wide - 1; %block++) {
   %row = 22 + (%block * 3) % 4;
   for (%x = %block * 10 + 3; %x < %block * 10 + 6 + %block % 4 && %x < $Bench::wide - 1; %x++)
      solid(%x, %row);
}

// The walkers spread evenly over the level, each in the air at its own
// height, every other one heading left.
%across = ($Bench::wide - 2) * $Bench::tile / $Bench::count;
for (%i = 0; %i < $Bench::count; %i++) {
   %walker = new plxStaticSprite() {
      class = Walker;
      scenegraph = BenchScene;
      imageMap = WalkerImage;
      Size = "12 16";
      Position = $Bench::tile + (%i + 0.5) * %across SPC 100 + (%i % 7) * 20;
      CollisionActiveSend = true;
      CollisionCallback = true;
      CollisionResponseMode = CLAMP;
   };
   %walker.setCollisionPolyCustom(8, "-0.8 -1 0.8 -1 1 -0.8 1 0.8 0.8 1 -0.8 1 -1 0.8 -1 -0.8");
   %walker.setConstantForce("0 900", true);
   %walker.direction = %i % 2 ? -1 : 1;
   %walker.setLinearVelocity(%walker.direction * $Bench::speed, 0);
   %walker.index = %i;
   %walker.nextJump = 30 + %i % 20;
   %walker.lastGround = -10;
   if (%i == 0)
      $Bench::leader = %walker;
}
BenchView.mount($Bench::leader, "0 0", 0, true);

$Bench::landings = 0;
$Bench::jumps = 0;
$Bench::turns = 0;
$Bench::frame = 0;
function Walker::onCollision(%this, %other, %sourceRef, %destinationRef, %time, %normal)
{
   %nx = getWord(%normal, 0);
   if (getWord(%normal, 1) < -0.5) {
      // Standing on a tile.
      if (%this.lastGround < $Bench::frame - 1)
         $Bench::landings++;
      %this.lastGround = $Bench::frame;
      if ($Bench::frame >= %this.nextJump) {
         %this.nextJump = $Bench::frame + 45 + (%this.index * 13) % 40;
         $Bench::jumps++;
         %this.setLinearVelocity(%this.direction * $Bench::speed, -$Bench::jump);
      } else
         %this.setLinearVelocityX(%this.direction * $Bench::speed);
   } else if (%nx * %this.direction < -0.5) {
      // Against a wall it walks into.
      %this.direction = -%this.direction;
      $Bench::turns++;
      %this.setLinearVelocityX(%this.direction * $Bench::speed);
   }
}

function BenchScene::onUpdateScene(%this)
{
   $Bench::frame++;
   if ($Bench::frame == $Bench::warmup) {
      $Bench::startLandings = $Bench::landings;
      $Bench::startJumps = $Bench::jumps;
      $Bench::startTurns = $Bench::turns;
      $Bench::startTime = getRealTime();
      echo("platformer " @ $Bench::wide @ ": counting");
   } else if ($Bench::frame == $Bench::warmup + $Bench::frames) {
      %ms = getRealTime() - $Bench::startTime;
      echo("platformer " @ $Bench::wide @ ": " @ $Bench::frames @ " frames, " @ %ms / $Bench::frames @ " ms/frame, " @
           $Bench::landings - $Bench::startLandings @ " landings, " @ $Bench::jumps - $Bench::startJumps @
           " jumps, " @ $Bench::turns - $Bench::startTurns @ " turns");
      // After the line the runner times the frames by.
      echo("platformer " @ $Bench::wide @ ": followed walker at " @ mFloor($Bench::leader.getPositionX()) SPC
           mFloor($Bench::leader.getPositionY()));
   } else if ($Bench::frame == $Bench::warmup + $Bench::frames + 20)
      quit();
}
