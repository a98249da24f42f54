// Escape during a game pushes the pause dialog over the game screen; the
// scene and the ticks stop until it is resumed (by its button or Escape
// again), while the music plays on. The keys are bound in an action map of the game's own, active
// only while a game runs: Escape, and the arrows that move the basket.

new ActionMap(DemoMap);
DemoMap.bindCmd(keyboard, escape, "togglePause();", "");
DemoMap.bindCmd(keyboard, left, "steer(left, 1);", "steer(left, 0);");
DemoMap.bindCmd(keyboard, right, "steer(right, 1);", "steer(right, 0);");

function togglePause()
{
   if (!$Demo::playing)
      return;
   if ($Demo::paused)
      resumeGame();
   else
      pauseGame();
}

function pauseGame()
{
   cancel($Demo::tickEvent);
   $Demo::paused = true;
   DemoScene.setScenePause(true);
   if (!isObject(PauseDialog))
      buildPauseDialog();
   Canvas.pushDialog(PauseDialog);
   echo("Paused at tick" SPC $Demo::tick @ ".");
}

function resumeGame()
{
   $Demo::paused = false;
   Canvas.popDialog(PauseDialog);
   DemoScene.setScenePause(false);
   applySteering();
   echo("Resumed.");
   scheduleTick();
}

function quitGame()
{
   $Demo::paused = false;
   Canvas.popDialog(PauseDialog);
   abandonGame();
}

function buildPauseDialog()
{
   new GuiControl(PauseDialog) {
      profile = DemoShadeProfile;
      horizSizing = "width";
      vertSizing = "height";
      extent = "800 600";
      new GuiControl() {
         profile = DemoPanelProfile;
         position = "280 200";
         extent = "240 200";
         new GuiTextCtrl() { profile = DemoTitleProfile; position = "0 16"; extent = "240 40"; text = "Paused"; };
         new GuiStackControl() {
            position = "40 76";
            extent = "160 10";
            padding = 12;
            new GuiButtonCtrl(ResumeButton) { profile = DemoButtonProfile; extent = "160 40"; text = "Resume";
               command = "resumeGame();"; };
            new GuiButtonCtrl(QuitGameButton) { profile = DemoButtonProfile; extent = "160 40"; text = "Quit game";
               command = "quitGame();"; };
         };
      };
   };
}
