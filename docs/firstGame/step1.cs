if (!createCanvas("Bounce")) {
   echo("No window (another copy is running, or there is no display): Bounce closes.");
   quit();
   return;
}
Canvas.setContent(new plxSceneWindow(View));
View.setSceneGraph(new plxSceneGraph(Scene));
datablock plxImageMapDatablock(BallImage) { imageName = "images/ball"; imageMode = FULL; };
new plxStaticSprite(Ball) { scenegraph = Scene; imageMap = BallImage; size = "10 10"; };
