// A family of bitmap-only faces (tools/makeTestStrikeFont.py made "Strike
// Sample": PCF strikes of 12 and 20 pixels, as the X fonts come) is drawn at
// the sizes it has, its own characters from its strikes and the others from
// a face that has them; at any other size it is named with the sizes it has.
// The screen is read back by tests/scripts/support/checkPixels.py.
exec("gui/support/guiCheck.cs");

$Strike::shotDir = "xglBitmapFonts/";
createPath($Strike::shotDir);
fileDelete($Strike::shotDir @ "shot.png");
fileDelete($Strike::shotDir @ "pixels.txt");
$Strike::backdrop = "255 0 255";
$GUI::fontCacheDirectory = checkPath("cache");

function expectPixel(%what, %x, %y, %colour, %tolerance)
{
   $Strike::pixels = $Strike::pixels @ %what TAB %x SPC %y TAB %colour TAB %tolerance @ "\n";
}

function showText()
{
   new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = $Strike::backdrop; };
   new GuiControl(Screen) { profile = BackdropProfile; extent = "800 600"; };
   Canvas.setContent(Screen);
   // size, text, the extent it takes: each block's cell is 7 or 13 pixels
   // wide, 中 comes 1.5 em wide from the fallback test face, and a text
   // control is 4 pixels higher than its font's line.
   %table = "20\txxx\t39 24\n" @
            "12\txxx\t21 16\n" @
            "20\tx中\t43 24";
   for (%i = 0; %i < getRecordCount(%table); %i++) {
      %row = getRecord(%table, %i);
      %size = getField(%row, 0);
      %profile = "Strike" @ %i @ "Profile";
      eval("new GuiControlProfile(" @ %profile @ ") { fontType = \"Strike Sample\"; fontSize = " @ %size @
           "; fontColor = \"255 255 255\"; autoSizeWidth = true; autoSizeHeight = true; modal = false; };");
      %out = captureOutput("$text = new GuiTextCtrl() { profile = " @ %profile @ "; position = \"20 " @
                           (20 + %i * 40) @ "\"; minExtent = \"1 1\"; text = \"" @ getField(%row, 1) @ "\"; };" @
                           "Screen.add($text);");
      checkEq("Strike Sample " @ %size @ " is used without a word", %out, "");
      checkEq(getField(%row, 1) @ " at " @ %size @ " pixels takes the strike's cells", $text.getExtent(),
              getField(%row, 2));
   }
   // The first block of each line: the line sits 2 pixels down its control,
   // and the block's top is the line's 3rd row (its ascent is 16, the block
   // 14 high), where no outline face's x has ink.
   expectPixel("the 20-pixel block's top left", 21, 24, "255 255 255", 2);
   expectPixel("the 20-pixel block's bottom right", 31, 37, "255 255 255", 2);
   expectPixel("the gap between two blocks", 32, 30, $Strike::backdrop, 2);
   expectPixel("the 12-pixel block's top left", 21, 64, "255 255 255", 2);

   new GuiControlProfile(OtherSizeProfile) { fontType = "Strike Sample"; fontSize = 16; };
   %out = captureOutput("Screen.add(new GuiTextCtrl() { profile = OtherSizeProfile; position = \"20 200\"; text = \"x\"; });");
   checkEq("at a size it lacks the family is named with the sizes it has", getRecord(%out, 0),
           "Font family 'Strike Sample' cannot be used: it has no outlines, only bitmaps of 12 and 20 pixels, " @
           "so it cannot be drawn at 16 pixels.");
   checkEq("and another face is drawn", getRecord(%out, 1), "Loading platform font failed, trying font fallbacks...");
}

function shoot()
{
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot($Strike::shotDir @ "shot.png", "PNG");
   Canvas.renderFront(false);
   check("the screen was saved", fileSize($Strike::shotDir @ "shot.png") > 0);
   check("the pixels to check were written", writeTextFile($Strike::shotDir @ "pixels.txt", $Strike::pixels));
   checkDone();
}

if (guiOpenCanvas("Bitmap fonts")) {
   $Strike::pixels = "";
   showText();
   guiAfterFrame("shoot();");
} else {
   check("the canvas opens", false);
   checkDone();
}
