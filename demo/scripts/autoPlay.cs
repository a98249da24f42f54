// A player made of script, for runs with no one at the keys. On a window
// (quessa main.cs -autoplay) it opens the options, picks the quick game and
// the brisk pace, plays, presses Escape at tick 100, resumes a second later,
// and quits from the title screen when the game is over. With no window the
// game alone runs. Either way the basket is steered by pressing the arrow
// keys of the game's action map, as a person would. Each step waits for the
// one before to show.

function startAutoPlay()
{
   echo("Auto-play: the title screen shows" SPC TitleText.getValue() @ "; buttons" SPC
        PlayButton.getText() @ "," SPC OptionsButton.getText() @ "," SPC QuitButton.getText() @ ".");
   OptionsButton.performClick();
   echo("Auto-play: options" SPC (OptionsPanel.isVisible() ? "shown" : "hidden") @ "; lengths" SPC
        LengthList.rowCount() SPC "in a list" SPC (LengthList.getGroup() == nameToID(LengthScroll) ? "that scrolls" : "") @ ".");
   LengthList.setSelectedRow(LengthList.getRowNumById(20));
   PaceBrisk.performClick();
   echo("Auto-play: picked the" SPC LengthList.getSelectedId() @ "-second game at a" SPC strlwr(pickedPace()) SPC
        "pace, music" SPC ($Demo::music ? "on" : "off") @ ".");
   echo("Auto-play:" SPC TitleRecord.getValue());
   $Demo::autoSteer = true;
   PlayButton.performClick();
   autoPlayWait("$Demo::tick >= 100", "autoPlayPause();");
}

// Presses (`%down` 1) or lets go of (0) a key of the game's action map as
// the keyboard would.
function autoPlayKey(%key, %down)
{
   eval(getField(DemoMap.getCommand(keyboard, %key), %down ? 0 : 1));
}

// Each tick: head for the lowest star above the basket that no rock will
// reach first, unless a rock is about to land on the basket; then step out
// of its way.
function autoSteer()
{
   %x = getWord(DemoPlayer.getPosition(), 0);
   %rocks = "";
   for (%i = 0; %i < FallingSet.getCount(); %i++) {
      %thing = FallingSet.getObject(%i);
      if (%thing.kind $= "rock" && !%thing.taken && getWord(%thing.getPosition(), 1) < $Demo::playerY)
         %rocks = %rocks SPC %thing.getPosition();
   }
   %target = %x;
   %lowest = -100;
   for (%i = 0; %i < FallingSet.getCount(); %i++) {
      %thing = FallingSet.getObject(%i);
      %sx = getWord(%thing.getPosition(), 0);
      %sy = getWord(%thing.getPosition(), 1);
      if (%thing.kind !$= "star" || %thing.taken || %sy > $Demo::playerY || %sy <= %lowest)
         continue;
      if (!rockNear(%rocks, %sx, %sy))
      {
         %lowest = %sy;
         %target = %sx;
      }
   }
   // A rock closing in on the basket outweighs any star.
   for (%i = 0; %i < getWordCount(%rocks); %i += 2) {
      %rx = getWord(%rocks, %i);
      if (getWord(%rocks, %i + 1) > $Demo::playerY - 22 && mAbs(%rx - %x) < 11)
         %target = %rx > %x ? %rx - 14 : %rx + 14;
   }
   %left = %target < %x - 1;
   %right = %target > %x + 1;
   if (%left != $Demo::steerLeft)
      autoPlayKey(left, %left);
   if (%right != $Demo::steerRight)
      autoPlayKey(right, %right);
}

// Whether a rock falls in the way of a star at `%x %y` (below it, close by).
function rockNear(%rocks, %x, %y)
{
   for (%i = 0; %i < getWordCount(%rocks); %i += 2)
      if (getWord(%rocks, %i + 1) > %y - 4 && mAbs(getWord(%rocks, %i) - %x) < 10)
         return true;
   return false;
}

function autoPlayPause()
{
   autoPlayKey(escape, 1);
   echo("Auto-play: the pause dialog is" SPC (PauseDialog.isAwake() ? "up" : "down") @ ".");
   $Demo::pausedTick = $Demo::tick;
   schedule(1000, 0, "autoPlayResume");
}

function autoPlayResume()
{
   echo("Auto-play: a second later the game is still at tick" SPC $Demo::tick @
        ($Demo::tick == $Demo::pausedTick ? ", as paused." : ", though paused!"));
   ResumeButton.performClick();
   autoPlayWait("!$Demo::playing && DemoTitleScreen.isAwake()", "autoPlayQuit();");
}

function autoPlayQuit()
{
   echo("Auto-play: back on the title screen;" SPC TitleRecord.getValue());
   QuitButton.performClick();
}

// Runs `%then` once `%test` holds, looking every few milliseconds.
function autoPlayWait(%test, %then)
{
   if (eval("return " @ %test @ ";"))
      eval(%then);
   else
      schedule(20, 0, "autoPlayWait", %test, %then);
}
