// The platformer's coin level as a game: a level WIDTH tiles wide and 30
// high of 20 x 20 tiles (world units equal to pixels) laid as platformer.cs
// lays its own (a floor two tiles deep, a wall at each end, a platform in
// every ten columns), COINS coins of 8 x 8 spread evenly along it just above
// the floor, each a trigger, and one player of 12 x 16 that falls onto the
// floor pulled down at 900 units a second squared and walks right at 80 a
// second with a CLAMP response, turning round at walls. A coin the player
// enters is taken: counted and deleted. An 800 x 600 scene window follows
// the player. Game time moves 16 ms a frame. After WARMUP frames the game
// says "coins WIDTH: counting", after FRAMES more "coins WIDTH: FRAMES
// frames, ..." with the coins taken while counting and in all, then where
// the player stands; a few frames later it quits. Nearly every coin has
// nothing moving near it. coinsLove/main.lua is the same game in LOVE;
// bench/coinsCompare.py runs both.
//    quessa coins.cs [WIDTH] [FRAMES] [WARMUP] [COINS]
$Bench::wide = $Game::argc > 2 ? $Game::argv[2] : 10000;
$Bench::frames = $Game::argc > 3 ? $Game::argv[3] : 600;
$Bench::warmup = $Game::argc > 4 ? $Game::argv[4] : 120;
$Bench::coins = $Game::argc > 5 ? $Game::argv[5] : 10000;
$Bench::tile = 20;
$Bench::high = 30;
$Bench::speed = 80;

$timeAdvance = 16;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::disableVerticalSync = true;
// Without a window manager the window may never get the focus: a game in
// the background would wait for input between frames.
$pref::backgroundSleepTime = 0;
if (!createCanvas("Coin level benchmark")) {
   echo("coins: no display");
   quit();
}

new GuiControlProfile(BenchProfile);
new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "16 24 48"; };
datablock plxImageMapDatablock(TileImage) { imageName = "tile"; imageMode = FULL; filterMode = NONE; };
datablock plxImageMapDatablock(CoinImage) { imageName = "ball"; imageMode = FULL; filterMode = NONE; };
new plxSceneGraph(BenchScene);
new GuiControl(BenchScreen) {
   profile = BackdropProfile;
   extent = "800 600";
   new plxSceneWindow(BenchView) { profile = BenchProfile; position = "0 0"; extent = "800 600"; };
};
Canvas.setContent(BenchScreen);
BenchView.setSceneGraph(BenchScene);
BenchView.setCurrentCameraArea("0 0 800 600");

// The same level as platformer.cs and the LOVE script.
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
for (%block = 0; %block * 10 + 3 < $Bench::wide - 1; %block++) {
   %row = 22 + (%block * 3) % 4;
   for (%x = %block * 10 + 3; %x < %block * 10 + 6 + %block % 4 && %x < $Bench::wide - 1; %x++)
      solid(%x, %row);
}

// The coins spread evenly between the walls, their centres 10 units above
// the floor: the player's body passes through every one.
%floor = ($Bench::high - 2) * $Bench::tile;
%across = ($Bench::wide - 2) * $Bench::tile / $Bench::coins;
// Triggers draw nothing: each coin shows as a sprite at its place that takes
// no part in collisions.
for (%i = 0; %i < $Bench::coins; %i++) {
   %position = $Bench::tile + (%i + 0.5) * %across SPC %floor - 10;
   %coin = new plxTrigger() { class = Coin; scenegraph = BenchScene; Size = "8 8"; Position = %position;
      StayCallback = false; LeaveCallback = false; };
   %coin.picture = new plxStaticSprite() { scenegraph = BenchScene; imageMap = CoinImage; Size = "8 8";
      Position = %position; };
}
$Bench::player = new plxStaticSprite() {
   class = Player;
   scenegraph = BenchScene;
   imageMap = TileImage;
   Size = "12 16";
   Position = $Bench::tile * 3 SPC %floor - 40;
   CollisionActiveSend = true;
   CollisionCallback = true;
   CollisionResponseMode = CLAMP;
};
$Bench::player.setCollisionPolyCustom(8, "-0.8 -1 0.8 -1 1 -0.8 1 0.8 0.8 1 -0.8 1 -1 0.8 -1 -0.8");
$Bench::player.setConstantForce("0 900", true);
$Bench::player.direction = 1;
$Bench::player.setLinearVelocity($Bench::speed, 0);
BenchView.mount($Bench::player, "0 0", 0, true);

$Bench::taken = 0;
$Bench::frame = 0;
function Coin::onEnter(%this, %object)
{
   if (%object != $Bench::player.getId())
      return;
   $Bench::taken++;
   %this.picture.safeDelete();
   %this.safeDelete();
}

function Player::onCollision(%this, %other, %sourceRef, %destinationRef, %time, %normal)
{
   // A coin is walked through.
   if (%other.class $= "Coin")
      return;
   if (getWord(%normal, 1) < -0.5)
      %this.setLinearVelocityX(%this.direction * $Bench::speed);
   else if (getWord(%normal, 0) * %this.direction < -0.5) {
      %this.direction = -%this.direction;
      %this.setLinearVelocityX(%this.direction * $Bench::speed);
   }
}

function BenchScene::onUpdateScene(%this)
{
   $Bench::frame++;
   if ($Bench::frame == $Bench::warmup) {
      $Bench::startTaken = $Bench::taken;
      $Bench::startTime = getRealTime();
      echo("coins " @ $Bench::wide @ ": counting");
   } else if ($Bench::frame == $Bench::warmup + $Bench::frames) {
      %ms = getRealTime() - $Bench::startTime;
      echo("coins " @ $Bench::wide @ ": " @ $Bench::frames @ " frames, " @ %ms / $Bench::frames @ " ms/frame, " @
           $Bench::taken - $Bench::startTaken @ " coins taken, " @ $Bench::taken @ " in all");
      // After the line the runner times the frames by.
      echo("coins " @ $Bench::wide @ ": player at " @ mFloor($Bench::player.getPositionX()) SPC
           mFloor($Bench::player.getPositionY()));
   } else if ($Bench::frame == $Bench::warmup + $Bench::frames + 20)
      quit();
}
