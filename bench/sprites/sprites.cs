// The sprite benchmark as a game: COUNT rotating 32 x 32 sprites of one
// image in an 800 x 600 window, world units equal to pixels. After WARMUP
// seconds the frames of the next SECONDS seconds are counted (the game says
// "sprites COUNT: counting" as it starts); then it prints
// "sprites COUNT: MS ms/frame over FRAMES frames" and quits a little later.
// love/main.lua is the same scene in LOVE; bench/spriteCompare.py runs both.
//    quessa sprites.cs COUNT [SECONDS] [WARMUP]
$Bench::count = $Game::argc > 2 ? $Game::argv[2] : 1000;
$Bench::seconds = $Game::argc > 3 ? $Game::argv[3] : 5;
$Bench::warmup = $Game::argc > 4 ? $Game::argv[4] : 2;

$pref::Video::windowedRes = "800 600 32";
$pref::Video::disableVerticalSync = true;
// Without a window manager the window may never get the focus: a game in
// the background would wait for input between frames.
$pref::backgroundSleepTime = 0;
if (!createCanvas("Sprite benchmark")) {
   echo("sprites: no display");
   quit();
}

new GuiControlProfile(BenchProfile);
datablock plxImageMapDatablock(BenchImage) { imageName = "sprite"; imageMode = FULL; filterMode = NONE; };
new plxSceneGraph(BenchScene);
new plxSceneWindow(BenchView) { profile = BenchProfile; position = "0 0"; extent = "800 600"; };
Canvas.setContent(BenchView);
BenchView.setSceneGraph(BenchScene);
BenchView.setCurrentCameraArea("0 0 800 600");

// The same places and speeds as the LOVE script.
for (%i = 0; %i < $Bench::count; %i++) {
   new plxStaticSprite() {
      scenegraph = BenchScene;
      imageMap = BenchImage;
      Size = "32 32";
      Position = (16 + (%i * 37) % 768) SPC (16 + (%i * 91) % 568);
      AutoRotation = 30 + (%i % 7) * 20;
   };
}

$Bench::frames = 0;
function BenchScene::onUpdateScene(%this)
{
   $Bench::frames++;
}

function benchStart()
{
   $Bench::startFrames = $Bench::frames;
   $Bench::startTime = getRealTime();
   echo("sprites " @ $Bench::count @ ": counting");
   schedule($Bench::seconds * 1000, 0, benchEnd);
}

function benchEnd()
{
   %frames = $Bench::frames - $Bench::startFrames;
   %ms = getRealTime() - $Bench::startTime;
   echo("sprites " @ $Bench::count @ ": " @ %ms / %frames @ " ms/frame over " @ %frames @ " frames");
   // Still drawing while the runner reads the process's CPU time.
   schedule(300, 0, quit);
}

schedule($Bench::warmup * 1000, 0, benchStart);
