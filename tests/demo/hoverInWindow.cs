// The demo as a player sees it under the pointer: quessa hoverInWindow.cs,
// in a copy of the demo, run by tests/firstGame/clickInWindow.py on an X
// server of its own. It starts the demo as main.cs does, then asks for a
// click on every button of the title screen and of the pause dialog and on
// a row of the length list that is not the chosen one ("Auto-play: clicks
// Options at 180 272."). When the pointer comes onto it, the window is read
// back into hover.png and the run says where it is there ("Auto-play:
// Options under the pointer, in hover.png at 80 252 200 40."): the clicker
// checks that its text stands out from what it is drawn on. A click is seen
// by what it does, and said ("Auto-play: presses Options."). The last one,
// Quit, ends the run.

// The window never has the focus when a tool clicks in it: without this a
// game in the background waits up to 3 seconds for input between frames.
$pref::backgroundSleepTime = 1;
exec("main.cs");

// The rectangle of a control in window pixels: "x y width height".
function windowRect(%control)
{
   return %control.getGlobalPosition() SPC %control.getExtent();
}

// The rectangle of row %row of a text list, whose rows share its height.
function rowRect(%list, %row)
{
   %height = getWord(%list.getExtent(), 1) / %list.rowCount();
   %top = getWord(%list.getGlobalPosition(), 1) + %row * %height;
   return getWord(%list.getGlobalPosition(), 0) SPC %top SPC getWord(%list.getExtent(), 0) SPC %height;
}

// Asks for a click in the middle of %rect; once the pointer is over it the
// window is read back, and once %done holds the click got there and %then
// runs.
function askClick(%what, %rect, %done, %then)
{
   $Hover::what = %what;
   $Hover::rect = %rect;
   $Hover::done = %done;
   $Hover::then = %then;
   $Hover::seen = false;
   %x = getWord(%rect, 0) + mFloor(getWord(%rect, 2) / 2);
   %y = getWord(%rect, 1) + mFloor(getWord(%rect, 3) / 2);
   echo("Auto-play: clicks " @ %what @ " at " @ %x SPC %y @ ".");
   watchPointer();
}

function watchPointer()
{
   if (!$Hover::seen && pointerIn($Hover::rect)) {
      $Hover::seen = true;
      // (Drawn to the front buffer, which the picture is read from.)
      Canvas.renderFront(true);
      Canvas.repaint();
      screenShot("hover.png", "PNG");
      Canvas.renderFront(false);
      echo("Auto-play: " @ $Hover::what @ " under the pointer, in hover.png at " @ $Hover::rect @ ".");
   }
   if ($Hover::seen && eval("return " @ $Hover::done @ ";")) {
      echo("Auto-play: presses " @ $Hover::what @ ".");
      eval($Hover::then);
      return;
   }
   schedule(20, 0, "watchPointer");
}

function pointerIn(%rect)
{
   %x = getWord(Canvas.getCursorPos(), 0) - getWord(%rect, 0);
   %y = getWord(Canvas.getCursorPos(), 1) - getWord(%rect, 1);
   return %x >= 0 && %y >= 0 && %x < getWord(%rect, 2) && %y < getWord(%rect, 3);
}

function clickOptions()
{
   askClick("Options", windowRect(OptionsButton), "OptionsPanel.isVisible()", "clickQuickRow();");
}

function clickQuickRow()
{
   askClick("Quick", rowRect(LengthList, LengthList.getRowNumById(20)), "LengthList.getSelectedId() == 20",
            "clickPlay();");
}

function clickPlay()
{
   askClick("Play", windowRect(PlayButton), "$Demo::playing", "autoPlayKey(escape, 1); clickResume();");
}

function clickResume()
{
   askClick("Resume", windowRect(ResumeButton), "!$Demo::paused", "autoPlayKey(escape, 1); clickQuitGame();");
}

function clickQuitGame()
{
   askClick("Quit game", windowRect(QuitGameButton), "DemoTitleScreen.isAwake()", "clickQuit();");
}

function clickQuit()
{
   askClick("Quit", windowRect(QuitButton), "false", "");
}

if ($Demo::window)
   clickOptions();
else {
   echo("FAIL: the demo opened no window");
   quit();
}
