// The demo game's screens driven as a player would: the title screen's
// buttons, track list and racer radios, a race paused by the Escape binding
// and resumed or left from the pause dialog, and the records file, kept
// across loads and mended when lines of it are damaged.

exec("gui/support/guiCheck.cs");

// A records file with one good line among damaged ones.
$Demo::recordFile = checkPath("records.txt");
$Demo::images = "demoGame/images/";
writeTextFile($Demo::recordFile, "20\t9\tSnail" NL "x\ty" NL "30\tabc\tHare" NL "45\t3\t" NL "12\t4\tHare\textra");
exec("demoGame/scripts/profiles.cs");
exec("demoGame/scripts/records.cs");
exec("demoGame/scripts/race.cs");
exec("demoGame/scripts/title.cs");
exec("demoGame/scripts/pause.cs");
loadRecords();
checkEq("the good record is read", getTrackRecord(20), "9\tSnail");
checkEq("the damaged lines are left out",
        getTrackRecord(30) @ getTrackRecord(45) @ getTrackRecord(12) @ getTrackRecord("x"), "");
$Demo::turnTime = 20;
$Demo::fastTurnTime = 20;
$Demo::finishTime = 20;

function menuTest()
{
   $Demo::window = true;
   buildProfiles();
   showTitleScreen();
   checkEq("the title screen is up", Canvas.getContent(), nameToID(DemoTitleScreen));
   checkEq("with its title", TitleText.getValue(), "The Great Garden Race");
   checkEq("the buttons stack in order", PlayButton.getPosition() SPC "/" SPC OptionsButton.getPosition() SPC
           "/" SPC QuitButton.getPosition(), "0 0 / 0 52 / 0 104");
   checkEq("quit leaves the game", QuitButton.command, "quit();");
   checkEq("the classic track is chosen first", TrackList.getSelectedId(), 30);
   checkEq("it has no record", TitleRecord.getValue(), "Classic track, 30 steps. No record on this track yet.");

   checkEq("the options start hidden", OptionsPanel.isVisible(), 0);
   OptionsButton.performClick();
   checkEq("the options button shows them", OptionsPanel.isVisible(), 1);
   checkEq("the tracks are a list in a scroll control",
           TrackList.rowCount() SPC (TrackList.getGroup() == nameToID(TrackScroll)), "7 1");
   TrackList.setSelectedRow(TrackList.getRowNumById(20));
   checkEq("choosing a track shows its record", TitleRecord.getValue(), "Dash track, 20 steps. Record: Snail in 9 turns.");
   checkEq("nobody is backed at first", pickedRacer(), "");
   PickHare.performClick();
   PickSnail.performClick();
   checkEq("one racer is backed at a time", pickedRacer() SPC PickHare.getValue(), "Snail 0");
   FastTurnsBox.performClick();
   checkEq("the fast turns box sets its global", $Demo::fastTurns, 1);
   check("the boxes' pictures are there", isFile(DemoCheckBoxProfile.bitmap @ ".png") && isFile(DemoRadioProfile.bitmap @ ".png"));

   setRandomSeed(1420);
   PlayButton.performClick();
   checkEq("play starts the race screen", Canvas.getContent(), nameToID(DemoRaceScreen));
   checkEq("on the chosen track, backing the chosen racer", $Demo::track SPC $Demo::pick, "20 Snail");
   check("the Escape map is active during the race", ActiveActionMapSet.isMember(DemoMap));
   checkEq("a lane per racer, the backed one marked", Racers.getCount() SPC Snail.bar.getGroup().getObject(0).getValue(),
           "3 Snail (yours)");
   checkWaitFor("the second turn", "$Demo::turn >= 2", "pauseTest();");
}

// Escape as the keyboard would press it: the command bound in the race's map.
function pressEscape()
{
   eval(getField(DemoMap.getCommand(keyboard, escape), 0));
}

function pauseTest()
{
   pressEscape();
   check("Escape pushes the pause dialog", PauseDialog.isAwake() && $Demo::paused);
   $pausedTurn = $Demo::turn;
   schedule(200, 0, "pausedTest");
}

function pausedTest()
{
   checkEq("no turn passes while paused", $Demo::turn, $pausedTurn);
   pressEscape();
   check("Escape again resumes", !PauseDialog.isAwake() && !$Demo::paused);
   pressEscape();
   ResumeButton.performClick();
   check("so does the resume button", !PauseDialog.isAwake() && !$Demo::paused);
   checkWaitFor("the finish", "!$Demo::racing", "finishTest();");
}

function finishTest()
{
   checkEq("the race goes on to its winner", $Demo::winner SPC $Demo::turn, "Hare 5");
   check("the Escape map is off after the race", !ActiveActionMapSet.isMember(DemoMap));
   checkEq("a faster finish is the new record, written out", readTextFile($Demo::recordFile), "20\t5\tHare\n");
   checkEq("a slower one is not", submitFinish(20, 6, "Snail") SPC readTextFile($Demo::recordFile), "0 20\t5\tHare\n");
   checkWaitFor("the title screen", "DemoTitleScreen.isAwake()", "titleAgainTest();");
}

function titleAgainTest()
{
   checkEq("the title screen shows the new record", TitleRecord.getValue(), "Dash track, 20 steps. Record: Hare in 5 turns.");
   TrackList.setSelectedRow(TrackList.getRowNumById(60));
   PlayButton.performClick();
   checkWaitFor("the first turn", "$Demo::turn >= 1", "quitRaceTest();");
}

function quitRaceTest()
{
   pressEscape();
   QuitRaceButton.performClick();
   check("the pause dialog's quit leaves the race for the title screen",
         !PauseDialog.isAwake() && !$Demo::racing && DemoTitleScreen.isAwake());
   check("without the Escape map", !ActiveActionMapSet.isMember(DemoMap));
   %turn = $Demo::turn;
   pressEscape();
   check("Escape off the race does nothing", !isObject(PauseDialog) || !PauseDialog.isAwake());
   $quitTurn = %turn;
   schedule(200, 0, "recordsReloadTest");
}

function recordsReloadTest()
{
   checkEq("no turn runs after leaving", $Demo::turn, $quitTurn);
   checkEq("the abandoned race set no record", getTrackRecord(60), "");
   loadRecords();
   checkEq("the next run reads the records back", getTrackRecord(20) SPC "|" SPC $Demo::records, "5\tHare | 20");
   fileDelete($Demo::recordFile);
   checkDone();
}

if (guiOpenCanvas("Demo menu"))
   menuTest();
else
   checkDone();
