createCanvas("Bounce");
Canvas.setContent(new plxSceneWindow(View));
View.setSceneGraph(new plxSceneGraph(Scene));
datablock plxImageMapDatablock(BallImage) { imageName = "images/ball"; imageMode = FULL; };
new plxStaticSprite(Ball) { scenegraph = Scene; imageMap = BallImage; size = "10 10"; };
