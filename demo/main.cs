// Quessa demo: Falling Stars, a small game run entirely by scripts.
//
// Stars and rocks fall through a scene; the arrow keys move a basket that
// catches the stars and should dodge the rocks. With a display device the
// game opens on a title screen (pick a length, a pace, music or not; play);
// Escape pauses a game. Without one the game plays itself and prints its
// score. The best score of each length is kept in the player's data folder
// and shown on the next run.
//
//    quessa main.cs             play
//    quessa main.cs -autoplay   the title screen plays itself and quits
//    quessa main.cs -record F   play, keeping every input and tick in journal F
//    quessa main.cs -replay F   play journal F back (journals/ holds one)
//
// The files (the pictures and sounds are made by tools/makeDemoImages.py and
// tools/makeDemoSounds.cpp):
//    scripts/profiles.cs   the look of every control
//    scripts/records.cs    the best scores, read and written
//    scripts/audio.cs      the sounds and the music
//    scripts/game.cs       the scene, the basket, what falls, the score
//    scripts/title.cs      the title screen and its options
//    scripts/pause.cs      the keys of a game and the pause dialog
//    scripts/autoPlay.cs   a player made of script, for headless runs

echo("Quessa demo -- " @ getVersionString());

for (%i = 2; %i < $Game::argc; %i++) {
   if ($Game::argv[%i] $= "-autoplay")
      $Demo::autoPlay = true;
   else if ($Game::argv[%i] $= "-record" && %i + 1 < $Game::argc) {
      %i++;
      saveJournal($Game::argv[%i]);
   } else if ($Game::argv[%i] $= "-replay" && %i + 1 < $Game::argc) {
      %i++;
      echo("Replaying the journal " @ $Game::argv[%i] @ ".");
      playJournal($Game::argv[%i]);
   }
}

// Fonts are cached beside the game the first time they are made.
$GUI::fontCacheDirectory = "fonts";
// Kept between runs in the player's own data folder.
$Demo::recordFile = "!/demo/records.txt";

exec("scripts/profiles.cs");
exec("scripts/records.cs");
exec("scripts/audio.cs");
exec("scripts/game.cs");
exec("scripts/title.cs");
exec("scripts/pause.cs");
exec("scripts/autoPlay.cs");

$pref::Video::windowedRes = "800 600 32";
if ($Demo::autoPlay) {
   // An offscreen window never has the focus: do not idle between frames.
   $pref::backgroundSleepTime = 1;
   $Demo::finishTime = 500;
}

// The engine asks for this when the video mode changes under the canvas.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

function onExit()
{
   echo("Thanks for watching.");
}

// Starts the game: on the title screen in a window, or playing itself on
// the console.
function startDemo()
{
   // A scripted run steps the game by fixed ticks of time, so that it plays
   // the same game every time.
   if ($Demo::autoPlay || !$Demo::window)
      $timeAdvance = 25;

   startAudio();
   loadRecords();
   if ($Demo::window) {
      // A person gets a new game every time; a scripted run the same one.
      setRandomSeed($Demo::autoPlay ? 1420 : getRealTime());
      buildProfiles();
      loadImages();
      showTitleScreen();
      if ($Demo::autoPlay)
         startAutoPlay();
   } else {
      setRandomSeed(1420);
      $Demo::autoSteer = true;
      startGame($Demo::defaultLength, $Demo::defaultPace);
   }
}

// createCanvas says why it gives no window: another copy of the game holds
// it (this copy is then asked to quit), or there is no display to show one.
if (createCanvas("Quessa Demo")) {
   echo("Window open on the " @ getDisplayDeviceList() @ " display device.");
   $Demo::window = true;
   startDemo();
} else if ($Canvas::failReason $= "instanceGuard")
   echo("The demo is already running in another window: this copy closes.");
else {
   echo("No display device: the game plays itself on the console.");
   startDemo();
}
