// Quessa demo: a tiny turn-based race run entirely by scripts.
//
// With a display device the game opens on a title screen (pick a track, back
// a racer, play); the race is shown as a lane per racer whose bar grows with
// its lead, and Escape pauses it. Without one the race runs on the console.
// The fastest finish of each track is kept in the player's data folder and
// shown on the next run.
//
//    quessa main.cs             play
//    quessa main.cs -autoplay   the title screen plays itself and quits
//    quessa main.cs -record F   play, keeping every input and tick in journal F
//    quessa main.cs -replay F   play journal F back (journals/ holds one)
//
// The files:
//    scripts/profiles.cs   the look of every control
//    scripts/records.cs    the best finishes, read and written
//    scripts/race.cs       the racers, the race screen and the turns
//    scripts/title.cs      the title screen and its options
//    scripts/pause.cs      the Escape key and the pause dialog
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
exec("scripts/race.cs");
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

if (createCanvas("Quessa Demo")) {
   echo("Window open on the " @ getDisplayDeviceList() @ " display device.");
   $Demo::window = true;
} else
   echo("No display device: the race runs on the console only.");

function onExit()
{
   echo("Thanks for watching.");
}

loadRecords();
if ($Demo::window) {
   // A person gets a new race every time; a scripted run the same one.
   setRandomSeed($Demo::autoPlay ? 1420 : getRealTime());
   buildProfiles();
   showTitleScreen();
   if ($Demo::autoPlay)
      startAutoPlay();
} else {
   setRandomSeed(1420);
   startRace($Demo::defaultTrack, "");
}
