// Escape during a race pushes the pause dialog over the race screen; the
// turns stop until it is resumed (by its button or Escape again). The key is
// bound in an action map of the race's own, active only while a race runs.

new ActionMap(DemoMap);
DemoMap.bindCmd(keyboard, escape, "togglePause();", "");

function togglePause()
{
   if (!$Demo::racing)
      return;
   if ($Demo::paused)
      resumeRace();
   else
      pauseRace();
}

function pauseRace()
{
   cancel($Demo::turnEvent);
   $Demo::paused = true;
   if (!isObject(PauseDialog))
      buildPauseDialog();
   Canvas.pushDialog(PauseDialog);
   echo("Paused at turn" SPC $Demo::turn @ ".");
}

function resumeRace()
{
   $Demo::paused = false;
   Canvas.popDialog(PauseDialog);
   echo("Resumed.");
   scheduleTurn($Demo::nextTurn);
}

function quitRace()
{
   $Demo::paused = false;
   Canvas.popDialog(PauseDialog);
   abandonRace();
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
               command = "resumeRace();"; };
            new GuiButtonCtrl(QuitRaceButton) { profile = DemoButtonProfile; extent = "160 40"; text = "Quit race";
               command = "quitRace();"; };
         };
      };
   };
}
