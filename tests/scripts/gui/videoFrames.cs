// Which frame of a clip is on screen when (clips made by ffmpeg,
// gui/videos/make.sh): a clip of three frames at one frame a second, then
// one of a single frame, played in a control as large as the picture. The
// screen is shot a few times in every second of playback, each shot with
// the playback clock read before and after it (a clip plays again when a
// second went by without one); videoFrames.py then finds
// each shot's frame among ffmpeg's own (frame 0 from 0 to 1 s, frame 1 from
// 1 to 2 s, ...). A clip is done only once its last frame has had its time.

exec("gui/support/guiCheck.cs");

// Kept after the test (the scratch folder is emptied) for videoFrames.py. A
// second run, with the video's player made late (tests/CMakeLists.txt),
// names its folder by a word after the script.
$Frames::dir = "guiVideoFrames" @ $Game::argv3 @ "/";
createPath($Frames::dir);
for (%i = 0; %i < 64; %i++)
   fileDelete($Frames::dir @ "shot" @ %i @ ".png");
fileDelete($Frames::dir @ "shots.txt");
$Frames::list = "";
$Frames::count = 0;

function playClip(%file, %frames)
{
   $Frames::clip = %file;
   $Frames::frames = %frames;
   $Frames::plays = 0;
   for (%k = 0; %k < %frames; %k++)
      $Frames::shown[%k] = false;
   playAgain();
}

// A busy machine may keep the game from looking during a whole second:
// the clip plays again, up to three times, until each second had its shot.
function playAgain()
{
   $Frames::plays++;
   $Frames::lastSlot = -1;
   Video.setFile("gui/videos/" @ $Frames::clip);
   checkEq($Frames::clip @ " plays", Video.done, 0);
   schedule(0, 0, "watchClip");
}

// Every frame: a shot in each quarter of a second of playback but the
// first (a frame is put up just after its time comes), until the clip is
// done.
function watchClip()
{
   %clock = Video.getCurrentTime();
   if (Video.done) {
      check($Frames::clip @ " is done once its " @ $Frames::frames @ " seconds have passed (at " @ %clock @ " s)",
            %clock >= $Frames::frames - 0.05);
      clipDone();
      return;
   }
   %slot = mFloor(%clock * 4);
   if (%slot != $Frames::lastSlot && %slot % 4 != 0 && %clock < $Frames::frames) {
      $Frames::lastSlot = %slot;
      %shot = "shot" @ $Frames::count++ @ ".png";
      Canvas.renderFront(true);
      Canvas.repaint();
      screenShot($Frames::dir @ %shot, "PNG");
      Canvas.renderFront(false);
      %after = Video.getCurrentTime();
      $Frames::list = $Frames::list @ $Frames::clip TAB $Frames::frames TAB %shot TAB %clock TAB %after @ "\n";
      if (mFloor(%after) == mFloor(%clock))
         $Frames::shown[mFloor(%clock)] = true;
   }
   schedule(10, 0, "watchClip");
}

function clipDone()
{
   for (%k = 0; %k < $Frames::frames; %k++)
      if (!$Frames::shown[%k] && $Frames::plays < 3) {
         playAgain();
         return;
      }
   if ($Frames::clip $= "three.ogg") {
      playClip("one.ogg", 1);
      return;
   }
   check("shots were taken", $Frames::count > 0);
   check("the shots are listed", writeTextFile($Frames::dir @ "shots.txt", $Frames::list));
   checkDone();
}

if (guiOpenCanvas("Video frames")) {
   Canvas.hideCursor();
   new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "255 0 255"; };
   new GuiControl(Screen) { profile = BackdropProfile; extent = "800 600";
      new GuiTheoraCtrl(Video) { extent = "160 120"; backgroundColor = "255 0 255 255"; };
   };
   Canvas.setContent(Screen);
   // The first frame drawn (with all it sets up) is not counted against the clip.
   guiAfterFrame("playClip(\"three.ogg\", 3);");
} else {
   check("the canvas opens", false);
   checkDone();
}
