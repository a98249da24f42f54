// A player made of script, for runs with no one at the keys (quessa main.cs
// -autoplay): it opens the options, picks a short track and a racer,
// plays, presses Escape (through the race's action map) at the third turn,
// resumes, and quits from the title screen when the race is over. Each step
// waits for the one before to show.

function startAutoPlay()
{
   echo("Auto-play: the title screen shows" SPC TitleText.getValue() @ "; buttons" SPC
        PlayButton.getText() @ "," SPC OptionsButton.getText() @ "," SPC QuitButton.getText() @ ".");
   OptionsButton.performClick();
   echo("Auto-play: options" SPC (OptionsPanel.isVisible() ? "shown" : "hidden") @ "; tracks" SPC
        TrackList.rowCount() SPC "in a list" SPC (TrackList.getGroup() == nameToID(TrackScroll) ? "that scrolls" : "") @ ".");
   TrackList.setSelectedRow(TrackList.getRowNumById(20));
   PickTortoise.performClick();
   FastTurnsBox.performClick();
   echo("Auto-play: picked the" SPC TrackList.getSelectedId() @ "-step track, the" SPC pickedRacer() @
        ", fast turns" SPC ($Demo::fastTurns ? "on" : "off") @ ".");
   echo("Auto-play:" SPC TitleRecord.getValue());
   PlayButton.performClick();
   autoPlayWait("$Demo::turn >= 3", "autoPlayPause();");
}

// Presses a key of the race's action map as the keyboard would.
function autoPlayPress(%key)
{
   eval(getField(DemoMap.getCommand(keyboard, %key), 0));
}

function autoPlayPause()
{
   autoPlayPress("escape");
   echo("Auto-play: the pause dialog is" SPC (PauseDialog.isAwake() ? "up" : "down") @ ".");
   $Demo::pausedTurn = $Demo::turn;
   schedule(1000, 0, "autoPlayResume");
}

function autoPlayResume()
{
   echo("Auto-play: a second later the race is still at turn" SPC $Demo::turn @
        ($Demo::turn == $Demo::pausedTurn ? ", as paused." : ", though paused!"));
   ResumeButton.performClick();
   autoPlayWait("!$Demo::racing && DemoTitleScreen.isAwake()", "autoPlayQuit();");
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
