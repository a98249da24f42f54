// A screen shot taken as a game takes it, without Canvas.renderFront, holds
// what the window shows: a backdrop, a coloured block and tiled pictures,
// one larger than the window, one with its tiles pushed right and down by a
// negative offset. The shot and the colour each pixel should have go to
// guiWindowShot/ (shot.png, pixels.txt), checkPixels.py compares them; the
// run in a real window on an X server writes guiWindowShotX11/.

exec("gui/support/guiCheck.cs");

// A second run names itself, and its folder, by a word after the script.
$Shot::dir = "guiWindowShot" @ $Game::argv3 @ "/";
createPath($Shot::dir);
fileDelete($Shot::dir @ "shot.png");
fileDelete($Shot::dir @ "pixels.txt");
$Shot::pixels = "";

function expectPixel(%what, %x, %y, %colour)
{
   $Shot::pixels = $Shot::pixels @ %what TAB %x SPC %y TAB %colour TAB 8 @ "\n";
}

// gui/images/quadrants.png at (%u, %v) of its 16 x 16 pixels.
function quadrantColour(%u, %v)
{
   if (%v < 8)
      return %u < 8 ? "255 0 0" : "0 255 0";
   return %u < 8 ? "0 0 255" : "255 255 255";
}

// The next coordinate from %at on whose tile column (or row) lies two or
// more pixels inside a quadrant, where %origin is the first tile's edge;
// -1 when none comes before %end.
function insideQuadrant(%at, %origin, %end)
{
   for (; %at < %end; %at++) {
      %in = (%at - %origin) % 8;
      if (%at >= %origin && %in >= 2 && %in <= 5)
         return %at;
   }
   return -1;
}

// Expects the picture tiled from (%tileX, %tileY) over the window rectangle
// from (%left, %top) to (%right, %bottom), looked at every %step pixels.
function expectTiles(%what, %tileX, %tileY, %left, %top, %right, %bottom, %step)
{
   for (%gx = %left; %gx < %right; %gx += %step) {
      %x = insideQuadrant(%gx, %tileX, %right);
      for (%gy = %top; %x >= 0 && %gy < %bottom; %gy += %step) {
         %y = insideQuadrant(%gy, %tileY, %bottom);
         if (%y >= 0)
            expectPixel(%what, %x, %y, quadrantColour((%x - %tileX) % 16, (%y - %tileY) % 16));
      }
   }
}

function windowShotTest()
{
   %picture = "gui/images/quadrants.png";
   new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "40 80 120"; };
   new GuiControlProfile(BlockProfile) { opaque = true; fillColor = "250 200 10"; };
   new GuiControl(Screen) {
      profile = BackdropProfile;
      // Tiles from (-37 - 10, -21 - 11): the offset is 2 + 8 and 3 + 8.
      new GuiBitmapCtrl(Corner) { bitmap = %picture; wrap = true; position = "-37 -21"; extent = "500 400"; };
      // Far larger than the window: offset 5 + 8 and 28 % 16 = 12 down.
      new GuiBitmapCtrl(Sea) { bitmap = %picture; wrap = true; position = "480 390"; extent = "5000 5000"; };
      // A negative offset leaves the control's first 12 pixels untiled.
      new GuiBitmapCtrl(Pushed) { bitmap = %picture; wrap = true; position = "600 100"; extent = "100 60"; };
      new GuiControl(Block) { profile = BlockProfile; position = "720 20"; extent = "40 40"; };
   };
   Canvas.setContent(Screen);
   Canvas.hideCursor();
   Corner.setValue(2, 3);
   Sea.setValue(-3, 20);
   Pushed.setValue(-20, -20);

   expectTiles("the corner picture", -47, -32, 0, 0, 463, 379, 41);
   expectTiles("the picture larger than the window", 480 - 5, 390 - 12, 480, 390, 800, 600, 23);
   expectTiles("the pushed picture", 612, 112, 612, 112, 700, 160, 11);
   expectPixel("backdrop right of the corner picture", 470, 100, "40 80 120");
   expectPixel("backdrop below the corner picture", 100, 385, "40 80 120");
   expectPixel("backdrop left of the pushed tiles", 605, 130, "40 80 120");
   expectPixel("backdrop above the pushed tiles", 650, 105, "40 80 120");
   expectPixel("backdrop right of the pushed picture", 705, 130, "40 80 120");
   expectPixel("the block", 740, 40, "250 200 10");
   expectPixel("the block's corner", 721, 21, "250 200 10");
   guiAfterFrame("shootWindow();");
}

function shootWindow()
{
   screenShot($Shot::dir @ "shot.png", "PNG");
   check("the screen was saved", fileSize($Shot::dir @ "shot.png") > 0);
   check("the pixels to check were written", writeTextFile($Shot::dir @ "pixels.txt", $Shot::pixels));
   checkDone();
}

if (guiOpenCanvas("GUI window shot"))
   windowShotTest();
else
   checkDone();
