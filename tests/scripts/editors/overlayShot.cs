// What the level builder draws over its scene, read back from the screen:
// the camera frame and the world axes in the grid colour halved, the
// selection box and sizing handles round the acquired object, the hover box,
// the rubber band while dragging (clipped to the window) and the create
// tool's outline, all over a scene that draws a textured sprite. Input comes
// from gui/journals/overlayShot.txt; the shots and the colour each pixel
// should have go to editorsOverlayShot/, and checkPixels.py compares them.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;

function refreshTreeView() {}

$Shot::dir = "editorsOverlayShot/";
createPath($Shot::dir);
fileDelete($Shot::dir @ "band.png");
fileDelete($Shot::dir @ "create.png");
fileDelete($Shot::dir @ "pixels.txt");
$Shot::pixels = "";

function expectPixel(%shot, %what, %x, %y, %colour)
{
   $Shot::pixels = $Shot::pixels @ %what TAB %x SPC %y TAB %colour TAB 8 TAB %shot @ "\n";
}

// `%colour` at `%alpha` (0-255) over `%under`, as blending draws it.
function blend(%colour, %alpha, %under)
{
   for (%i = 0; %i < 3; %i++)
      %out = %out SPC mFloor((getWord(%colour, %i) * %alpha + getWord(%under, %i) * (255 - %alpha)) / 255 + 0.5);
   return trim(%out);
}

function overlayShotTest()
{
   datablock plxImageMapDatablock(OverlayQuadrants) { imageName = "gui/images/quadrants"; imageMode = FULL; };
   new plxSceneGraph(OverlayScene) { cameraPosition = "0 0"; cameraSize = "60 45"; };
   // Box A is acquired, box B is hovered; the sprite proves the overlays draw
   // after a textured scene.
   new plxSceneObject(BoxA) { scenegraph = OverlayScene; position = "-14 -9"; size = "10 10"; };
   new plxSceneObject(BoxB) { scenegraph = OverlayScene; position = "16 11"; size = "10 10"; };
   new plxStaticSprite(Picture) {
      scenegraph = OverlayScene; imageMap = OverlayQuadrants; position = "-35 25"; size = "8 8";
   };

   new LevelBuilderSceneEdit(OverlayEdit);
   new LevelBuilderSelectionTool(OverlaySelect);
   new LevelBuilderStaticSpriteTool(OverlayCreate);
   OverlayCreate.setImageMap(OverlayQuadrants);
   OverlayEdit.addTool(OverlayCreate);
   OverlayEdit.setFillColor(30, 30, 30);
   OverlayEdit.setGridColor(200, 100, 0);

   new GuiControlProfile(OverlayBackdrop) { opaque = true; fillColor = "10 120 10"; };
   levelBuilderScene(Screen, OverlayWindow, OverlayScene, OverlayEdit, true);
   Screen.setProfile(OverlayBackdrop);
   OverlayWindow.position = "100 50";
   OverlayWindow.setCurrentCameraPosition(0, 0, 100, 75);
   check("the selection tool activates", levelBuilderActivate(OverlayEdit, OverlaySelect));
   OverlayEdit.acquireObject(BoxA);
   checkEq("box A is acquired", OverlayEdit.getAcquiredObjectCount(), 1);
   Canvas.hideCursor();

   %fill = "30 30 30";
   %axes = "100 50 0";
   %selected = blend("255 255 255", 200, %fill);
   %backdrop = "10 120 10";
   // The window maps world x to canvas 100 + (x + 50) * 3.99 and world y to
   // 50 + (y + 37.5) * 3.99, each truncated.
   // The scene as the overlays found it.
   expectPixel("band.png", "the fill", 150, 70, %fill);
   expectPixel("band.png", "a grid line", 319, 70, "200 100 0");
   expectPixel("band.png", "the backdrop beside the window", 90, 200, %backdrop);
   expectPixel("band.png", "the sprite's top left quarter", 150, 290, "255 0 0");
   expectPixel("band.png", "the sprite's bottom right quarter", 170, 310, "255 255 255");
   // The scene's camera frame: 60 x 45 units at the origin, canvas (180, 110)
   // to (419, 289), a 2-pixel bar on each side and an outline inset by 10 %.
   expectPixel("band.png", "the camera frame's left bar", 180, 230, %axes);
   expectPixel("band.png", "its left bar's second column", 181, 230, %axes);
   expectPixel("band.png", "inside the bars", 183, 230, %fill);
   expectPixel("band.png", "its top bar", 250, 110, %axes);
   expectPixel("band.png", "its top bar's second row", 250, 111, %axes);
   expectPixel("band.png", "its right bar", 417, 170, %axes);
   expectPixel("band.png", "its bottom bar", 250, 288, %axes);
   expectPixel("band.png", "its inset outline", 203, 230, %axes);
   expectPixel("band.png", "inside the inset outline", 206, 230, %fill);
   // The world axes: 2 pixels wide at x = 0 and y = 0.
   expectPixel("band.png", "the y axis", 298, 70, %axes);
   expectPixel("band.png", "the y axis' second column", 299, 70, %axes);
   expectPixel("band.png", "the x axis", 150, 199, %axes);
   expectPixel("band.png", "the x axis' second row", 150, 200, %axes);
   // Box A, acquired: canvas (224, 144) to (263, 183), outlined, with a
   // handle at each corner and edge middle.
   expectPixel("band.png", "the selection box's top edge", 235, 144, %selected);
   expectPixel("band.png", "its left edge", 224, 150, %selected);
   expectPixel("band.png", "its right edge", 263, 175, %selected);
   expectPixel("band.png", "inside the selection box", 235, 163, %fill);
   %nut = blend("0 0 255", 200, %fill);
   expectPixel("band.png", "the top left handle", 222, 145, %nut);
   expectPixel("band.png", "the right middle handle", 265, 163, %nut);
   expectPixel("band.png", "the bottom middle handle", 245, 185, %nut);
   // Box B, under the pointer and not acquired: canvas (343, 224) to (381, 263).
   %hover = blend("128 128 128", 200, %fill);
   expectPixel("band.png", "the hover box's left edge", 343, 250, %hover);
   expectPixel("band.png", "its top edge", 360, 224, %hover);
   // The rubber band from (365, 245) to (550, 330), cut at the window's edges.
   expectPixel("band.png", "the rubber band's top edge", 450, 245, %selected);
   expectPixel("band.png", "its left edge", 365, 310, %selected);
   expectPixel("band.png", "its bottom edge", 450, 329, %selected);
   expectPixel("band.png", "its top edge stops at the window", 520, 245, %backdrop);
   expectPixel("band.png", "its bottom edge too", 520, 329, %backdrop);
   expectPixel("band.png", "its right edge lies past the window", 550, 300, %backdrop);
   $Overlay::fill = %fill;
   playJournal("gui/journals/overlayShot.jrn");
}

function overlayShoot(%name)
{
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot($Shot::dir @ %name, "PNG");
   Canvas.renderFront(false);
   check("the shot " @ %name @ " was saved", fileSize($Shot::dir @ %name) > 0);
}

function overlayShotBand()
{
   overlayShoot("band.png");
}

function overlayUseCreateTool()
{
   OverlayEdit.clearAcquisition();
   check("the static sprite tool activates", OverlayEdit.setActiveTool(OverlayCreate));
}

function overlayShotCreate()
{
   overlayShoot("create.png");
   // The sprite drawn out from canvas (130, 80) to (170, 110): canvas (129,
   // 79) to (168, 108), outlined in opaque white over its own pixels.
   expectPixel("create.png", "the create outline's top edge", 150, 79, "255 255 255");
   expectPixel("create.png", "its left edge", 129, 88, "255 255 255");
   expectPixel("create.png", "its right edge", 168, 100, "255 255 255");
   expectPixel("create.png", "the sprite inside it", 136, 86, "255 0 0");
   expectPixel("create.png", "the fill outside it", 150, 75, $Overlay::fill);
}

function overlayDone()
{
   check("the pixels to check were written", writeTextFile($Shot::dir @ "pixels.txt", $Shot::pixels));
   checkDone();
}

if (guiOpenCanvas("Level builder overlays"))
   overlayShotTest();
else
   checkDone();
