// The bouncing-sprites benchmark as a game: 2,000 8 x 8 sprites of one image
// in an 800 x 600 window (world units equal to pixels) in front of an opaque
// backdrop, each moving with its own velocity, bouncing off the window's
// edges (a BOUNCE world limit whose "onWorldLimit" counts) and, in the "game"
// and "tinted" cases, off each other (collisions sent and received, BOUNCE
// response, "onCollision" adds one to a field and a global). Game time moves
// 16 ms a frame. After WARMUP frames the game says "bounce CASE: counting",
// after FRAMES more "bounce CASE: FRAMES frames, ..." with what it counted,
// then the most hits one sprite took; a few frames later it quits. love/main.lua is the same game in LOVE;
// bench/spriteCompare.py runs both.
//    quessa bounce.cs [game|tinted|move] [FRAMES] [WARMUP]
$Bench::case = $Game::argc > 2 ? $Game::argv[2] : "game";
$Bench::frames = $Game::argc > 3 ? $Game::argv[3] : 600;
$Bench::warmup = $Game::argc > 4 ? $Game::argv[4] : 120;
$Bench::count = 2000;

$timeAdvance = 16;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::disableVerticalSync = true;
// Without a window manager the window may never get the focus: a game in
// the background would wait for input between frames.
$pref::backgroundSleepTime = 0;
if (!createCanvas("Bounce benchmark")) {
   echo("bounce: no display");
   quit();
}

new GuiControlProfile(BenchProfile);
new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "16 24 48"; };
datablock plxImageMapDatablock(BenchImage) { imageName = "ball"; imageMode = FULL; filterMode = NONE; };
new plxSceneGraph(BenchScene);
new GuiControl(BenchScreen) {
   profile = BackdropProfile;
   extent = "800 600";
   new plxSceneWindow(BenchView) { profile = BenchProfile; position = "0 0"; extent = "800 600"; };
};
Canvas.setContent(BenchScreen);
BenchView.setSceneGraph(BenchScene);
BenchView.setCurrentCameraArea("0 0 800 600");

// The same places, speeds and tints as the LOVE script: a grid of 50 x 40
// cells of 16 x 15, so that no two sprites start overlapping.
$Bench::collide = $Bench::case !$= "move";
for (%i = 0; %i < $Bench::count; %i++) {
   %sprite = new plxStaticSprite() {
      class = Bouncer;
      scenegraph = BenchScene;
      imageMap = BenchImage;
      Size = "8 8";
      Position = (8 + (%i % 50) * 16) SPC (7.5 + mFloor(%i / 50) * 15);
      LinearVelocity = ((%i * 37) % 121 - 60) SPC ((%i * 91) % 101 - 50);
      WorldLimitMode = BOUNCE;
      WorldLimitMin = "0 0";
      WorldLimitMax = "800 600";
      WorldLimitCallback = true;
      CollisionActiveSend = $Bench::collide;
      CollisionActiveReceive = $Bench::collide;
      CollisionCallback = $Bench::collide;
      CollisionResponseMode = BOUNCE;
   };
   if ($Bench::case $= "tinted")
      %sprite.setBlendColour(0.5 + (%i % 5) * 0.125, 0.5 + (%i % 3) * 0.25, 0.5 + (%i % 2) * 0.5, 1);
}

$Bench::hits = 0;
$Bench::walls = 0;
function Bouncer::onCollision(%this, %other)
{
   %this.hits++;
   $Bench::hits++;
}

function Bouncer::onWorldLimit(%this, %mode, %side)
{
   $Bench::walls++;
}

$Bench::frame = 0;
function BenchScene::onUpdateScene(%this)
{
   $Bench::frame++;
   if ($Bench::frame == $Bench::warmup) {
      $Bench::startHits = $Bench::hits;
      $Bench::startWalls = $Bench::walls;
      $Bench::startTime = getRealTime();
      echo("bounce " @ $Bench::case @ ": counting");
   } else if ($Bench::frame == $Bench::warmup + $Bench::frames) {
      %ms = getRealTime() - $Bench::startTime;
      echo("bounce " @ $Bench::case @ ": " @ $Bench::frames @ " frames, " @ %ms / $Bench::frames @ " ms/frame, " @
           ($Bench::hits - $Bench::startHits) / $Bench::frames @ " callbacks/frame, " @
           ($Bench::walls - $Bench::startWalls) / $Bench::frames @ " walls/frame");
      // After the line the runner times the frames by.
      echo("bounce " @ $Bench::case @ ": most hits " @ mostHits());
   } else if ($Bench::frame == $Bench::warmup + $Bench::frames + 20)
      quit();
}

// The most callbacks one sprite has had since the start.
function mostHits()
{
   %most = 0;
   %n = BenchScene.getSceneObjectCount();
   for (%i = 0; %i < %n; %i++) {
      %hits = BenchScene.getSceneObject(%i).hits;
      if (%hits > %most)
         %most = %hits;
   }
   return %most;
}
