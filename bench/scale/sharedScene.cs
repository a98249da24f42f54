// n static sprites drawn from one image map, in a scene shown by a window on
// the canvas, drawn once: what the shared-image cases take apart.
createCanvas("Shared image");
datablock plxImageMapDatablock(BenchImage) { imageName = "quadrants.png"; imageMode = FULL; };
new plxSceneGraph(BenchScene);
for (%i = 0; %i < $Bench::n; %i++)
   new plxStaticSprite() { scenegraph = BenchScene; imageMap = BenchImage; Position = (%i % 100) SPC mFloor(%i / 100); };
Canvas.setContent(new plxSceneWindow(BenchView) { profile = GuiDefaultProfile; extent = "800 600"; });
BenchView.setSceneGraph(BenchScene);
Canvas.repaint();
