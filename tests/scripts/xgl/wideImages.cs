// Pictures wider or taller than the largest texture the GL allows (Mesa's
// software renderer allows 16384 pixels a side; these have 20000) are
// refused in one line naming the file, its size and the limit, and draw
// nothing rather than a white box; a picture of exactly the limit is drawn.
// The screen is read back by tests/scripts/support/checkPixels.py.

exec("gui/support/guiCheck.cs");

$Wide::dir = "xgl/images/";
$Wide::shotDir = "xglWideImages/";
createPath($Wide::shotDir);
fileDelete($Wide::shotDir @ "shot.png");
fileDelete($Wide::shotDir @ "pixels.txt");
$Wide::backdrop = "255 0 255";

function expectPixel(%what, %x, %y, %colour, %tolerance)
{
   $Wide::pixels = $Wide::pixels @ %what TAB %x SPC %y TAB %colour TAB %tolerance @ "\n";
}

function showPictures()
{
   new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = $Wide::backdrop; };
   new GuiControlProfile(PictureProfile) { modal = false; border = 0; };
   new GuiControl(Screen) { profile = BackdropProfile; extent = "800 600"; };
   Canvas.setContent(Screen);
   %refused = "wide.png\t20000 x 2\twider\n" @
              "wide.jpg\t20000 x 2\twider\n" @
              "wide.bmp\t20000 x 2\twider\n" @
              "wide.gif\t20000 x 2\twider\n" @
              "high.jpg\t2 x 20000\ttaller";
   for (%i = 0; %i < getRecordCount(%refused); %i++) {
      %row = getRecord(%refused, %i);
      %path = $Wide::dir @ getField(%row, 0);
      %x = 20 + %i * 80;
      %out = captureOutput("Screen.add(new GuiBitmapCtrl() { profile = PictureProfile; bitmap = \"" @ %path @
                           "\"; position = \"" @ %x @ " 20\"; extent = \"64 16\"; });");
      checkEq(%path @ " is refused in one line naming its size and the limit", %out,
              "Could not read texture " @ %path @ ": not supported (picture of " @ getField(%row, 1) @
              " pixels, " @ getField(%row, 2) @ " than the 16384 pixels a texture may have here)\n");
      expectPixel(%path @ " draws nothing", %x + 32, 28, $Wide::backdrop, 2);
   }
   %path = $Wide::dir @ "widest.png";
   %out = captureOutput("Screen.add(new GuiBitmapCtrl() { profile = PictureProfile; bitmap = \"" @ %path @
                        "\"; position = \"20 100\"; extent = \"64 16\"; });");
   checkEq("a picture as wide as a texture may be loads without a word", %out, "");
   expectPixel("and is drawn", 52, 108, "40 40 200", 8);
}

function shoot()
{
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot($Wide::shotDir @ "shot.png", "PNG");
   Canvas.renderFront(false);
   check("the screen was saved", fileSize($Wide::shotDir @ "shot.png") > 0);
   check("the pixels to check were written", writeTextFile($Wide::shotDir @ "pixels.txt", $Wide::pixels));
   checkDone();
}

if (guiOpenCanvas("Wide pictures")) {
   $Wide::pixels = "";
   showPictures();
   guiAfterFrame("shoot();");
} else {
   check("the canvas opens", false);
   checkDone();
}
