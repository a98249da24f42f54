// Runs a step of the walkthrough's game (docs/firstGame/) with no one at
// the keys: quessa autoPlay.cs <step script> <seconds> [hits a game]
//
// Game time moves in fixed ticks, so every run plays the same game. The
// player made of script steers the paddle with the game's own arrow-key
// bindings until it has scored the hits asked for in a game, then lets the
// ball go by. When the Play button shows it clicks it as a player does: the
// pointer goes to the button's middle and presses there, and the canvas
// decides what the click lands on. A script cannot move the pointer, so it
// says where to click ("Auto-play: clicks Play at 400 300.") and waits
// with game time stopped, so that the game is the same however long the
// click takes; whoever plays clicks there: you, in the window, or
// tests/firstGame/clickInWindow.py on an X server of its own. When the
// pointer comes onto the waiting button, the window is read back into
// hover.png and the run says where the button is in it ("Auto-play: Play
// under the pointer, in hover.png at 325 280 150 40."), so that the
// clicker can look at the button as the player sees it. After the seconds of
// game time asked for it prints what it saw and quits.

// The settings the run relies on:
// - the window never has the focus when it is offscreen or clicked by a
//   tool, and a game in the background waits up to 3 seconds for input
//   between frames: it would hardly move;
// - every frame moves game time on by exactly 25 milliseconds;
// - the same random numbers every run.
$pref::backgroundSleepTime = 1;
$timeAdvance = 25;
setRandomSeed(7);

$Auto::seconds = $Game::argv3 $= "" ? 10 : $Game::argv3;
$Auto::hits = $Game::argv4 $= "" ? 1000 : $Game::argv4;
exec($Game::argv2);

// Presses (1) or lets go of (0) an arrow key through the game's bindings.
function autoKey(%key, %down)
{
   if ($Auto::key[%key] == %down)
      return;
   $Auto::key[%key] = %down;
   eval(getField(GameKeys.getCommand(keyboard, %key), %down ? 0 : 1));
}

function autoTick()
{
   if (isObject(PlayButton) && PlayButton.isVisible() && !$Auto::clicking) {
      $Auto::clicking = true;
      schedule(500, 0, "autoClick");
   }
   if (isObject(Ball) && isObject(Paddle) && isObject(GameKeys)) {
      %gap = Ball.getPositionX() - Paddle.getPositionX();
      %steer = $score < $Auto::hits;
      autoKey(left, %steer && %gap < -2);
      autoKey(right, %steer && %gap > 2);
   }
   schedule(20, 0, "autoTick");
}

// Asks for a click in the middle of the Play button, in window pixels, and
// stops game time until the button takes it.
function autoClick()
{
   if (!PlayButton.isVisible()) {
      $Auto::clicking = false;
      return;
   }
   %at = PlayButton.getGlobalPosition();
   %size = PlayButton.getExtent();
   %x = getWord(%at, 0) + mFloor(getWord(%size, 0) / 2);
   %y = getWord(%at, 1) + mFloor(getWord(%size, 1) / 2);
   $Auto::waiting = true;
   $Auto::advance = $timeAdvance;
   $timeAdvance = 0;
   $timeScale = 0;
   echo("Auto-play: clicks " @ PlayButton.getText() @ " at " @ %x SPC %y @ ".");
}

// Raised by the button when the pointer comes onto it: the window as drawn
// now, with the button under the pointer, is read back.
function PlayButton::onMouseEnter(%this)
{
   if (!$Auto::waiting)
      return;
   // (Drawn to the front buffer, which the picture is read from.)
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot("hover.png", "PNG");
   Canvas.renderFront(false);
   echo("Auto-play: " @ %this.getText() @ " under the pointer, in hover.png at " @ %this.getGlobalPosition() SPC
        %this.getExtent() @ ".");
}

// Raised by the button itself, before its command runs: the click got there.
function PlayButton::onClick(%this)
{
   if (!$Auto::waiting)
      return;
   $Auto::waiting = false;
   $Auto::clicking = false;
   $timeScale = 1;
   $timeAdvance = $Auto::advance;
   echo("Auto-play: presses " @ %this.getText() @ ".");
}

function autoEnd()
{
   %seen = isObject(Scene) ? Scene.getSceneObjectCount() @ " objects in the scene" : "no scene";
   if (isObject(Ball))
      %seen = %seen @ ", the ball at " @ mFloor(Ball.getPositionX()) SPC mFloor(Ball.getPositionY());
   if (isObject(ScoreText))
      %seen = %seen @ ", the text \"" @ ScoreText.getValue() @ "\"";
   if (isObject(Paddle))
      %seen = %seen @ ", the paddle at " @ mFloor(Paddle.getPositionX()) SPC mFloor(Paddle.getPositionY());
   echo("Auto-play: after " @ $Auto::seconds @ " seconds, " @ %seen @ ".");
   quit();
}

autoTick();
schedule($Auto::seconds * 1000, 0, "autoEnd");
