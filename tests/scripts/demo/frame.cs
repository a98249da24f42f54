// The demo's screens as drawn: the title screen, then the game screen at a
// fixed tick with the scene held still, each read back as a picture. The
// places the scene and the GUI give the basket and the score are written
// beside the pictures (in demoFrame/ of the tests' game folder); tests/scripts/demo/findInFrame.py finds the basket's
// colours and the score's text there (tools/makeDemoScreenshots.sh keeps
// the pictures in docs/).

exec("gui/support/guiCheck.cs");

$Demo::recordFile = checkPath("records.txt");
writeTextFile($Demo::recordFile, "40\t230");
exec("demo/support/demoScripts.cs");
exec("demoGame/scripts/autoPlay.cs");
$timeAdvance = 25;
$Demo::frameTick = 120;
// Kept after the test (the scratch folder is emptied) for the pixel check.
$Demo::frameDir = "demoFrame/";
createPath($Demo::frameDir);
for (%i = 0; %i < 3; %i++)
   fileDelete($Demo::frameDir @ getWord("title.png game.png places.txt", %i));

function shoot(%name)
{
   %path = $Demo::frameDir @ %name;
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%path, "PNG");
   Canvas.renderFront(false);
   check("the picture " @ %name @ " was saved", fileSize(%path) > 0);
}

function titleTest()
{
   $Demo::window = true;
   buildProfiles();
   loadImages();
   loadRecords();
   showTitleScreen();
   checkEq("the title screen shows the best score", TitleRecord.getValue(),
           "Normal game, 40 seconds. Best score: 230.");
   OptionsButton.performClick();
   // The pointer in a corner: nothing shows hovered.
   Canvas.setCursorPos("799 599");
   guiAfterFrame("titleDrawn();");
}

function titleDrawn()
{
   shoot("title.png");
   setRandomSeed(1420);
   $Demo::autoSteer = true;
   startGame(40, "Gentle");
   checkEq("play shows the game screen", Canvas.getContent(), nameToID(DemoGameScreen));
   checkEq("with the scene in its window", DemoView.getSceneGraph(), DemoScene.getId());
   checkWaitFor("tick" SPC $Demo::frameTick, "$Demo::tick >= $Demo::frameTick", "holdStill();");
}

// The scene and the ticks stop, the picture is taken a frame later.
function holdStill()
{
   cancel($Demo::tickEvent);
   DemoScene.setScenePause(true);
   checkEq("the game stopped at its tick", $Demo::tick, $Demo::frameTick);
   check("something was caught or hit by then", $Demo::caught + $Demo::hits > 0);
   checkEq("the score text says the score", ScoreText.getValue(), "Score:" SPC $Demo::score);
   guiAfterFrame("gameDrawn();");
}

function gameDrawn()
{
   shoot("game.png");
   // The basket's centre and size in the window, the score's rectangle.
   %centre = DemoView.getWindowPoint(DemoPlayer.getPosition());
   %corner = DemoView.getWindowPoint(getWord(DemoPlayer.getPosition(), 0) + 5, getWord(DemoPlayer.getPosition(), 1) + 5);
   writeTextFile($Demo::frameDir @ "places.txt",
                 "basket" SPC %centre SPC (getWord(%corner, 0) - getWord(%centre, 0)) NL
                 "score" SPC ScoreText.getPosition() SPC ScoreText.getExtent() NL
                 "time" SPC TimeText.getPosition() SPC TimeText.getExtent());
   endScene();
   checkDone();
}

if (guiOpenCanvas("Demo frame"))
   titleTest();
else
   checkDone();
