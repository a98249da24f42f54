// The demo's buttons clicked as a player clicks them: recorded pointer moves
// and presses of the left button (demo/journals/clicks.txt) at each
// control's place on the screen, routed by the canvas to whatever takes the
// click there: the title screen's buttons, a row of the length list, the
// pace radios and the music box, and the pause dialog's buttons.

exec("gui/support/guiCheck.cs");

$Demo::recordFile = checkPath("records.txt");
exec("demo/support/demoScripts.cs");

function clicksTest()
{
   $Demo::window = true;
   startAudio();
   buildProfiles();
   loadImages();
   showTitleScreen();
   Canvas.showCursor();
   checkEq("the title screen is up, the options hidden", OptionsPanel.isVisible() SPC LengthList.getSelectedId(), "0 40");
   playJournal("demo/journals/clicks.jrn");
}

function optionsClicked()
{
   checkEq("Options shows the options", OptionsPanel.isVisible(), 1);
}

function lengthClicked()
{
   checkEq("a click on the list's first row picks the quick game", LengthList.getSelectedId(), 20);
}

function paceClicked(%pace)
{
   checkEq("a click on a pace's radio picks it", pickedPace(), %pace);
}

function musicClicked(%on)
{
   checkEq("a click on the music box turns the music " @ (%on ? "on" : "off"), $Demo::music, %on);
}

function playClicked()
{
   checkEq("Play starts the game chosen", Canvas.getContent() SPC $Demo::length SPC $Demo::pace,
           nameToID(DemoGameScreen) SPC "20 Brisk");
}

function pausedByEscape()
{
   check("Escape brings up the pause dialog", PauseDialog.isAwake() && $Demo::paused);
}

function resumeClicked()
{
   check("Resume takes it down and the game goes on", !PauseDialog.isAwake() && !$Demo::paused && $Demo::playing);
}

function quitGameClicked()
{
   check("Quit game leaves the game for the title screen",
         !PauseDialog.isAwake() && !$Demo::playing && DemoTitleScreen.isAwake());
}

// The title screen's Quit runs quit(): the game ends through its quit event.
function onHardQuit()
{
   check("Quit ends the game", DemoTitleScreen.isAwake());
   checkDone();
}

if (guiOpenCanvas("Demo clicks"))
   clicksTest();
else
   checkDone();
