// Step 2: a scene with a paddle and a ball that bounces around the view.

// The engine calls this when the display mode changes, the first time
// while the window is being made.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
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
// Profiles give controls their look; every profile starts from GuiDefaultProfile.
// The screen behind the scene is opaque: each frame starts from a clean background.
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 20; fontColor = "255 255 255"; };
new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "16 24 48"; };
new GuiControl(GameScreen) {
   profile = BackdropProfile;
   extent = "800 600";
   new plxSceneWindow(View) { extent = "800 600"; };
};
Canvas.setContent(GameScreen);
new plxSceneGraph(Scene);
View.setSceneGraph(Scene);
// The camera sees 100 x 75 world units around 0 0; y grows downwards.
View.setCurrentCameraPosition(0, 0, 100, 75);

// The pictures.
datablock plxImageMapDatablock(BallImage) { imageName = "images/ball"; imageMode = FULL; };
datablock plxImageMapDatablock(PaddleImage) { imageName = "images/paddle"; imageMode = FULL; };

new plxStaticSprite(Paddle) {
   scenegraph = Scene;
   imageMap = PaddleImage;
   size = "16 3";
   position = "0 32";
};

// The ball bounces off the edges of the view.
new plxStaticSprite(Ball) {
   scenegraph = Scene;
   imageMap = BallImage;
   size = "3 3";
};
Ball.setWorldLimit(BOUNCE, -50, -37.5, 50, 37.5, true);
Ball.setLinearVelocity(20, 35);

function Ball::onWorldLimit(%this, %mode, %wall)
{
   echo("The ball bounced off the " @ %wall @ " edge.");
}
