// The demo game's screens driven as a player would: the title screen's
// buttons, length list and pace radios, a game whose basket the arrow keys
// of the game's action map move, paused by Escape and resumed or left from
// the pause dialog, and the best-scores file, kept across loads and mended
// when lines of it are damaged.

exec("gui/support/guiCheck.cs");
exec("plx/support/plxCheck.cs");

// A best-scores file with one good line among damaged ones.
$Demo::recordFile = checkPath("records.txt");
writeTextFile($Demo::recordFile, "20\t90" NL "x\ty" NL "40\tabc" NL "60\t" NL "90\t4\textra");
exec("demo/support/demoScripts.cs");
loadRecords();
checkEq("the good line is read", getBestScore(20), "90");
checkEq("the damaged lines are left out",
        getBestScore(40) @ getBestScore(60) @ getBestScore(90) @ getBestScore("x"), "");
$timeAdvance = 25;
$Demo::finishTime = 20;

function menuTest()
{
   $Demo::window = true;
   startAudio();
   buildProfiles();
   loadImages();
   showTitleScreen();
   checkEq("the title screen is up", Canvas.getContent(), nameToID(DemoTitleScreen));
   checkEq("with its title", TitleText.getValue(), "Falling Stars");
   checkEq("the buttons stack in order", PlayButton.getPosition() SPC "/" SPC OptionsButton.getPosition() SPC
           "/" SPC QuitButton.getPosition(), "0 0 / 0 52 / 0 104");
   checkEq("quit leaves the game", QuitButton.command, "quit();");
   checkEq("the normal game is chosen first", LengthList.getSelectedId(), 40);
   checkEq("it has no best score", TitleRecord.getValue(), "Normal game, 40 seconds. No best score yet.");

   checkEq("the options start hidden", OptionsPanel.isVisible(), 0);
   OptionsButton.performClick();
   checkEq("the options button shows them", OptionsPanel.isVisible(), 1);
   checkEq("the lengths are a list in a scroll control",
           LengthList.rowCount() SPC (LengthList.getGroup() == nameToID(LengthScroll)), "5 1");
   LengthList.setSelectedRow(LengthList.getRowNumById(20));
   checkEq("choosing a length shows its best", TitleRecord.getValue(), "Quick game, 20 seconds. Best score: 90.");
   checkEq("the gentle pace at first", pickedPace(), "Gentle");
   PaceWild.performClick();
   PaceBrisk.performClick();
   checkEq("one pace at a time", pickedPace() SPC PaceWild.getValue(), "Brisk 0");
   checkEq("music is on", $Demo::music, 1);
   MusicBox.performClick();
   checkEq("the music box sets its global", $Demo::music, 0);
   MusicBox.performClick();
   check("the boxes' pictures are there", isFile(DemoCheckBoxProfile.bitmap @ ".png") && isFile(DemoRadioProfile.bitmap @ ".png"));

   setRandomSeed(1420);
   PlayButton.performClick();
   checkEq("play starts the game screen", Canvas.getContent(), nameToID(DemoGameScreen));
   checkEq("the game of the chosen length and pace", $Demo::length SPC $Demo::pace SPC $Demo::ticks, "20 Brisk 400");
   check("the keys' map is active during the game", ActiveActionMapSet.isMember(DemoMap));
   checkEq("the basket is a sprite in the window's scene", DemoPlayer.getClassName() SPC DemoPlayer.getImageMap() SPC
           (DemoPlayer.getSceneGraph() == DemoView.getSceneGraph()), "plxStaticSprite BasketImage 1");
   checkEq("the score starts at nothing", $Demo::scoreText, "Score: 0");
   if ($Demo::audio)
      check("the music streams", alxIsPlaying($Demo::musicHandle));
   pressKey(right, 1);
   checkWaitFor("the tenth tick", "$Demo::tick >= 10", "steerTest();");
}

// A key as the keyboard would press (`%down` 1) or release it: the command
// bound in the game's map.
function pressKey(%key, %down)
{
   eval(getField(DemoMap.getCommand(keyboard, %key), %down ? 0 : 1));
}

function steerTest()
{
   check("right moves the basket right", getWord(DemoPlayer.getPosition(), 0) > 5);
   pressKey(left, 1);
   checkNear("both arrows held cancel out", DemoPlayer.getLinearVelocity(), "0 0");
   pressKey(right, 0);
   checkNear("left alone moves left", DemoPlayer.getLinearVelocity(), -$Demo::playerSpeed SPC 0);
   pressKey(left, 0);
   DemoPlayer.setPosition(0, $Demo::playerY);
   collisionTest();
}

// Things dropped straight onto the basket: a star scores, a rock costs.
function collisionTest()
{
   $star = dropOnBasket("star");
   checkWaitFor("the star's landing", "!isObject($star)", "starCaught();");
}

function dropOnBasket(%kind)
{
   dropThing();
   %thing = FallingSet.getObject(FallingSet.getCount() - 1);
   if (%thing.kind !$= %kind) {
      %thing.kind = %kind;
      %thing.setImageMap(%kind $= "star" ? StarImage : RockImage);
   }
   %thing.setPosition(getWord(DemoPlayer.getPosition(), 0), $Demo::playerY - 12);
   return %thing;
}

function starCaught()
{
   checkEq("a caught star scores", $Demo::caught SPC $Demo::score, "1 10");
   checkEq("and is shown", $Demo::scoreText, "Score: 10");
   $Demo::score = 40;
   $rock = dropOnBasket("rock");
   checkWaitFor("the rock's landing", "!isObject($rock)", "rockHit();");
}

function rockHit()
{
   checkEq("a rock costs points", $Demo::hits SPC $Demo::score, "1 25");
   $rock = dropOnBasket("rock");
   $Demo::score = 5;
   checkWaitFor("the next rock's landing", "!isObject($rock)", "pauseTest();");
}

function pauseTest()
{
   checkEq("the score never goes below nothing", $Demo::score, 0);
   pressKey(escape, 1);
   check("Escape pushes the pause dialog", PauseDialog.isAwake() && $Demo::paused && DemoScene.getScenePause());
   $pausedTick = $Demo::tick;
   $pausedAt = DemoPlayer.getPosition();
   pressKey(left, 1);
   checkNear("the keys do not move a paused basket", DemoPlayer.getLinearVelocity(), "0 0");
   pressKey(left, 0);
   schedule(200, 0, "pausedTest");
}

function pausedTest()
{
   checkEq("no tick passes while paused", $Demo::tick, $pausedTick);
   pressKey(escape, 1);
   check("Escape again resumes", !PauseDialog.isAwake() && !$Demo::paused && !DemoScene.getScenePause());
   pressKey(escape, 1);
   ResumeButton.performClick();
   check("so does the resume button", !PauseDialog.isAwake() && !$Demo::paused);
   $Demo::score = 300;
   // The rest of the game is cut short.
   $Demo::ticks = $Demo::tick + 20;
   checkWaitFor("the end", "!$Demo::playing", "finishTest();");
}

function finishTest()
{
   checkEq("the game ends at its last tick", $Demo::tick, $Demo::ticks);
   check("the keys' map is off after the game", !ActiveActionMapSet.isMember(DemoMap));
   check("the music stopped", $Demo::musicHandle == 0);
   %best = $Demo::score;
   check("a better score than 90 is the new best (" @ %best @ ")", %best > 90);
   checkEq("written out", readTextFile($Demo::recordFile), "20\t" @ %best @ "\n");
   checkEq("a lower one is not", submitScore(20, %best - 1) SPC readTextFile($Demo::recordFile), "0 20\t" @ %best @ "\n");
   $best = %best;
   checkWaitFor("the title screen", "DemoTitleScreen.isAwake()", "titleAgainTest();");
}

function titleAgainTest()
{
   checkEq("the title screen shows the new best", TitleRecord.getValue(), "Quick game, 20 seconds. Best score: " @ $best @ ".");
   check("the game's scene is gone", !isObject(DemoScene));
   LengthList.setSelectedRow(LengthList.getRowNumById(60));
   PlayButton.performClick();
   checkWaitFor("the first tick", "$Demo::tick >= 1", "quitGameTest();");
}

function quitGameTest()
{
   pressKey(escape, 1);
   QuitGameButton.performClick();
   check("the pause dialog's quit leaves the game for the title screen",
         !PauseDialog.isAwake() && !$Demo::playing && DemoTitleScreen.isAwake());
   check("without the keys' map", !ActiveActionMapSet.isMember(DemoMap));
   pressKey(escape, 1);
   check("Escape off the game does nothing", !PauseDialog.isAwake());
   $quitTick = $Demo::tick;
   schedule(200, 0, "recordsReloadTest");
}

function recordsReloadTest()
{
   checkEq("no tick runs after leaving", $Demo::tick, $quitTick);
   checkEq("the abandoned game set no best", getBestScore(60), "");
   loadRecords();
   checkEq("the next run reads the best scores back", getBestScore(20) SPC "|" SPC $Demo::records, $best @ " | 20");
   fileDelete($Demo::recordFile);
   checkDone();
}

if (guiOpenCanvas("Demo menu"))
   menuTest();
else
   checkDone();
