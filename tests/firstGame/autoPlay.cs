// Runs a step of the walkthrough's game (docs/firstGame/) with no one at
// the keys: quessa autoPlay.cs <step script> <seconds> [hits a game]
//
// Game time moves in fixed ticks, so every run plays the same game. The
// player made of script presses Play when the button shows, steers the
// paddle with the game's own arrow-key bindings until it has scored the
// hits asked for in a game, then lets the ball go by. After the seconds
// asked for it prints what it saw and quits.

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

function autoClick()
{
   $Auto::clicking = false;
   if (PlayButton.isVisible()) {
      echo("Auto-play: presses " @ PlayButton.getText() @ ".");
      PlayButton.performClick();
   }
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
