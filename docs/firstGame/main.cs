// Bounce, the finished game of the first-game walkthrough (docs/firstGame.md):
// keep the ball in play with the paddle. Each hit scores a point; three
// misses end the game; the best score is kept in the player's data folder.
//
//    quessa main.cs

// The engine calls this when the display mode changes, the first time
// while the window is being made.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

// The best score lives in the player's own data folder ("!/"), so it
// survives the game being moved or reinstalled.
$bestFile = "!/bounce/best.txt";

function loadBest()
{
   %file = new FileObject();
   if (%file.openForRead($bestFile))
      $best = %file.readLine();
   else
      $best = 0;
   %file.delete();
}

function saveBest()
{
   %file = new FileObject();
   if (%file.openForWrite($bestFile))
      %file.writeLine($best);
   %file.delete();
}

// The engine calls onExit as the game ends: after quit(), when the window
// is closed, on Ctrl-C, and also when a copy closes at once for want of a
// window. Only a game that started saves: that copy never loaded the best
// score, and would write its empty one over the player's.
function onExit()
{
   if ($started)
      saveBest();
}

// The window, and what it shows: a scene seen through a scene window.
// createCanvas gives no window when another copy of the game has it open, or
// when there is no display: the game then closes before it makes anything
// that needs the window.
if (!createCanvas("Bounce")) {
   echo("No window (another copy is running, or there is no display): Bounce closes.");
   quit();
   return;
}
// The game has started: from now on it may save as it ends. A copy that
// closes above runs onExit too, and has nothing of the player's to save.
$started = true;
// Profiles give controls their look; every profile starts from GuiDefaultProfile.
// The screen behind the scene is opaque: each frame starts from a clean background.
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 20; fontColor = "255 255 255"; };
new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "16 24 48"; };
new GuiControlProfile(ScoreProfile) { fontSize = 24; fontColor = "255 220 120"; };
// A button's profile is modal: the canvas gives the mouse's clicks only to
// controls whose profile is, and lets them through the others.
new GuiControlProfile(ButtonProfile) { opaque = true; border = 1; fillColor = "40 60 110";
   fontColorHL = "255 220 120"; fillColorHL = "70 100 170"; justify = "center"; modal = true; };
new GuiControl(GameScreen) {
   profile = BackdropProfile;
   extent = "800 600";
   new plxSceneWindow(View) { extent = "800 600"; };
   new GuiTextCtrl(ScoreText) { profile = ScoreProfile; position = "20 10"; extent = "400 30"; };
   new GuiButtonCtrl(PlayButton) { profile = ButtonProfile; position = "325 280"; extent = "150 40";
      text = "Play"; command = "startGame();"; };
};
Canvas.setContent(GameScreen);
new plxSceneGraph(Scene);
View.setSceneGraph(Scene);
// The camera sees 100 x 75 world units around 0 0; y grows downwards.
View.setCurrentCameraPosition(0, 0, 100, 75);

// The pictures and the sounds.
datablock plxImageMapDatablock(BallImage) { imageName = "images/ball"; imageMode = FULL; };
datablock plxImageMapDatablock(PaddleImage) { imageName = "images/paddle"; imageMode = FULL; };
datablock AudioDescription(EffectSound) { volume = 0.8; };
datablock AudioProfile(HitSound) { filename = "sounds/hit.wav"; description = EffectSound; preload = true; };
datablock AudioProfile(MissSound) { filename = "sounds/miss.wav"; description = EffectSound; preload = true; };
OpenALInitDriver();

new plxStaticSprite(Paddle) {
   scenegraph = Scene;
   imageMap = PaddleImage;
   size = "16 3";
   position = "0 32";
   // Other objects may hit the paddle, but they do not push it.
   CollisionActiveReceive = true;
   CollisionPhysicsReceive = false;
};
// A CLAMP limit stops the paddle at the sides of the view.
Paddle.setWorldLimit(CLAMP, -50, -40, 50, 40);

// Each key runs one command when pressed and another when let go.
new ActionMap(GameKeys);
GameKeys.bindCmd(keyboard, left, "Paddle.setLinearVelocityX(-60);", "Paddle.setLinearVelocityX(0);");
GameKeys.bindCmd(keyboard, right, "Paddle.setLinearVelocityX(60);", "Paddle.setLinearVelocityX(0);");
GameKeys.push();

// The ball bounces off the paddle and off the edges of the view.
new plxStaticSprite(Ball) {
   scenegraph = Scene;
   imageMap = BallImage;
   size = "3 3";
   CollisionActiveSend = true;
   CollisionCallback = true;
   CollisionResponseMode = BOUNCE;
};
Ball.setWorldLimit(BOUNCE, -50, -37.5, 50, 37.5, true);

// onCollision is raised in every step of the scene while the ball touches
// the paddle: a touch is one hit, scored in the step it begins.
function Ball::onCollision(%this, %other)
{
   if (%other != Paddle.getId())
      return;
   %this.touching = true;
   if (%this.touched)
      return;
   $score++;
   alxPlay(HitSound);
   showScore();
}

// Raised after each step of the scene: the ball keeps whether it touched the
// paddle in the step just over.
function Scene::onUpdateScene(%this)
{
   Ball.touched = Ball.touching;
   Ball.touching = false;
}

function Ball::onWorldLimit(%this, %mode, %wall)
{
   if (%wall !$= "bottom")
      return;
   $misses++;
   alxPlay(MissSound);
   echo("Missed! Balls left: " @ 3 - $misses);
   // The bounce off the bottom comes after this callback: the new serve
   // waits until the scene's step is over.
   schedule(0, 0, $misses < 3 ? "serve" : "gameOver");
}

function serve()
{
   Ball.setPosition(0, -20);
   Ball.setLinearVelocity(getRandom(-30, 30), 35);
   showScore();
}

function showScore()
{
   ScoreText.setText("Score: " @ $score @ "   Balls: " @ 3 - $misses @ "   Best: " @ $best);
}

function startGame()
{
   $score = 0;
   $misses = 0;
   PlayButton.setVisible(false);
   Ball.setVisible(true);
   echo("Game on.");
   serve();
}

function gameOver()
{
   Ball.setVisible(false);
   Ball.setLinearVelocity(0, 0);
   Ball.setPosition(0, -20);
   echo("Game over: " @ $score @ " points.");
   if ($score > $best) {
      $best = $score;
      echo("A new best score!");
   }
   showScore();
   PlayButton.setText("Play again");
   PlayButton.setVisible(true);
}

loadBest();
Ball.setVisible(false);
showScore();
echo("Best score so far: " @ $best);
