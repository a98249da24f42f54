// Picture files made by standard tools (images/README.md), each asked for
// the way a game asks: as a GUI bitmap, and the grey ones also as sprites in
// a scene. The screen is read back (tests/scripts/support/checkPixels.py
// checks the pixels written to xglImageFiles/pixels.txt): grey levels show
// as grey, a GIF's transparent colour shows the backdrop behind it, and
// palette, truncated, progressive and ".jpeg" files show their colours, and
// a JPEG with a grey alpha file is clear where that file is black.
// Files the engine cannot read are named once, with the reason.

exec("gui/support/guiCheck.cs");

$Images::dir = "xgl/images/";
// Kept after the test (the scratch folder is emptied) for the pixel check.
$Images::shotDir = "xglImageFiles/";
createPath($Images::shotDir);
fileDelete($Images::shotDir @ "shot.png");
fileDelete($Images::shotDir @ "pixels.txt");

$Images::backdrop = "255 0 255";
$Images::red = "200 40 40";
$Images::blue = "40 40 200";
$Images::green = "40 200 40";
// Red and blue at half alpha over the backdrop.
$Images::halfRed = "227 20 147";
$Images::halfBlue = "147 20 227";

// file, TAB, size, TAB, the left half's colour, TAB, the right half's,
// TAB, tolerance. The backdrop shows through where the file is clear.
$Images::table =
   "grey.png\t32 16\t64 64 64\t192 192 192\t2\n" @
   "grey.jpg\t32 16\t64 64 64\t192 192 192\t4\n" @
   "greyAlpha.png\t32 16\t64 64 64\t" @ $Images::backdrop @ "\t2\n" @
   // Asked for without its extension, as a JPEG with an alpha file is.
   "masked\t32 16\t" @ $Images::red @ "\t" @ $Images::backdrop @ "\t8\n" @
   "photo.jpeg\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "progressive.jpg\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "truncatedEnd.jpg\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "truncatedScan.jpg\t32 32\t" @ $Images::red @ "\t" @ $Images::red @ "\t8\n" @
   "rgb.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "palette.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   // Its rows start where the file says, not where its palette ends.
   "gap.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   // OS/2 headers, as ImageMagick's BMP2 and netpbm's ppmtobmp -os2 write them.
   "os2.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "os2Palette.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "gce.gif\t32 16\t" @ $Images::red @ "\t" @ $Images::backdrop @ "\t2\n" @
   "background.gif\t32 16\t" @ $Images::red @ "\t" @ $Images::green @ "\t2\n" @
   // Images smaller than their screen, with and without a transparent
   // colour: the screen outside them is clear.
   "offset.gif\t32 16\t" @ $Images::backdrop @ "\t" @ $Images::red @ "\t2\n" @
   "positioned.gif\t32 16\t" @ $Images::blue @ "\t" @ $Images::backdrop @ "\t2\n" @
   // Past the rows a PNG may have, as a JPEG it loads (drawn squeezed).
   "tall.jpeg\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   // The BMPs tools write: 16 bits in bit fields (5-6-5, 5-5-5, with alpha
   // of 1 and 4 bits), 32 bits with and without alpha (bit fields, or the
   // plain layout whose top byte is alpha or left 0), headers of 40 bytes
   // (with the masks after them), 56, 108 and 124 bytes, 1 and 4 bits, and
   // 8 and 4 bits run-length coded.
   "rgb565.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "gimpRgb565.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "rgb565Info.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "gimpX1r5g5b5.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t8\n" @
   "argb1555.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::backdrop @ "\t8\n" @
   // (Four bits a channel hold red's 200 as 187.)
   "argb4444.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::backdrop @ "\t16\n" @
   "alpha32.bmp\t32 16\t" @ $Images::halfRed @ "\t" @ $Images::halfBlue @ "\t8\n" @
   "alphaV4.bmp\t32 16\t" @ $Images::halfRed @ "\t" @ $Images::halfBlue @ "\t8\n" @
   "gimpArgb.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::halfBlue @ "\t8\n" @
   "pillowRgba.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::halfBlue @ "\t8\n" @
   "gimpXrgb.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "xrgb32.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "v5rgb.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "mono.bmp\t32 16\t0 0 0\t255 255 255\t2\n" @
   "palette4.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "rle8.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2\n" @
   "gimpRle4.bmp\t32 16\t" @ $Images::red @ "\t" @ $Images::blue @ "\t2";

function expectPixel(%what, %x, %y, %colour, %tolerance)
{
   $Images::pixels = $Images::pixels @ %what TAB %x SPC %y TAB %colour TAB %tolerance @ "\n";
}

// The lines of `%out` that name `%path`.
function linesNaming(%out, %path)
{
   %lines = "";
   for (%i = 0; %i < getRecordCount(%out); %i++)
      if (strstr(getRecord(%out, %i), %path) >= 0)
         %lines = %lines @ getRecord(%out, %i) @ "\n";
   return %lines;
}

function showPictures()
{
   new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = $Images::backdrop; };
   new GuiControlProfile(PictureProfile) { modal = false; border = 0; };
   new GuiControl(Screen) { profile = BackdropProfile; extent = "800 600"; };
   Canvas.setContent(Screen);
   %count = getRecordCount($Images::table);
   for (%i = 0; %i < %count; %i++) {
      %row = getRecord($Images::table, %i);
      %file = getField(%row, 0);
      %x = 20 + (%i % 8) * 45;
      %y = 20 + mFloor(%i / 8) * 40;
      %out = captureOutput("Screen.add(new GuiBitmapCtrl() { profile = PictureProfile; bitmap = \"" @
                           $Images::dir @ %file @ "\"; position = \"" @ %x SPC %y @ "\"; extent = \"" @
                           getField(%row, 1) @ "\"; });");
      checkEq(%file @ " loads without a complaint about itself", linesNaming(%out, %file), "");
      if (%file $= "truncatedEnd.jpg" || %file $= "truncatedScan.jpg")
         check(%file @ " warns that it ends early: " @ expandEscape(%out),
               strstr(%out, "JPEG: Premature end of JPEG file") >= 0);
      %tolerance = getField(%row, 4);
      expectPixel(%file @ ", left half", %x + 8, %y + 4, getField(%row, 2), %tolerance);
      expectPixel(%file @ ", right half", %x + 24, %y + 4, getField(%row, 3), %tolerance);
   }
   greyScene();
   borderFour();
}

// The grey pictures as sprites, blended or not: the same grey levels as in
// the GUI.
function greyScene()
{
   datablock plxImageMapDatablock(GreyPngMap) { imageName = $Images::dir @ "grey.png"; imageMode = FULL; };
   datablock plxImageMapDatablock(GreyJpgMap) { imageName = $Images::dir @ "grey.jpg"; imageMode = FULL; };
   new plxSceneGraph(GreyScene);
   new plxStaticSprite() { scenegraph = GreyScene; imageMap = GreyPngMap; Position = "0 -8"; Size = "32 16"; };
   // Without blending a sprite shows its colour alone: grey, not white.
   %unblended = new plxStaticSprite() { scenegraph = GreyScene; imageMap = GreyJpgMap; Position = "0 8"; Size = "32 16"; };
   %unblended.setBlendingStatus(false);
   new plxSceneWindow(GreyView) { profile = PictureProfile; position = "400 200"; extent = "320 320"; };
   Screen.add(GreyView);
   GreyView.setSceneGraph(GreyScene);
   GreyView.setCurrentCameraPosition(0, 0, 32, 32);
   for (%row = 0; %row < 2; %row++) {
      expectPixel("grey sprite " @ %row @ ", left half", 480, 280 + %row * 160, "64 64 64", 4);
      expectPixel("grey sprite " @ %row @ ", right half", 640, 280 + %row * 160, "192 192 192", 4);
   }
}

// Border mode 4 is drawn from one-pixel lines that each include both ends:
// every corner of it is lit.
function borderFour()
{
   new GuiControlProfile(BorderFourProfile) {
      border = 4; modal = false; opaque = false;
      bevelColorHL = "255 255 0"; bevelColorLL = "0 255 255"; borderColor = "0 0 0";
   };
   Screen.add(new GuiControl() { profile = BorderFourProfile; position = "20 200"; extent = "20 12"; });
   %r = 39;
   %b = 211;
   expectPixel("border 4, top left", 20, 200, "255 255 0", 2);
   expectPixel("border 4, top right", %r, 200, "255 255 0", 2);
   expectPixel("border 4, left side's last pixel", 20, %b - 1, "255 255 0", 2);
   expectPixel("border 4, bottom left", 20, %b, "0 255 255", 2);
   expectPixel("border 4, bottom right", %r, %b, "0 255 255", 2);
   expectPixel("border 4, right side's last pixel", %r, %b - 1, "0 255 255", 2);
   expectPixel("border 4, inner line's last pixel", %r - 1, %b - 1, "0 0 0", 2);
}

// Every file the game asks for and does not get is named once, with the
// reason, however often it is asked for.
function refusals()
{
   %table = "cmyk.jpg\tnot supported (CMYK JPEG)\n" @
            "offsetInHeaders.bmp\tnot supported (damaged BMP: its rows would start at byte 20, inside its headers)\n" @
            "offsetPastEnd.bmp\tnot supported (damaged BMP: its rows would start at byte 2590, past its end)\n" @
            "overLimit.png\tnot supported (PNG of 8200 x 8200 pixels, over the limit of 67108864 pixels)\n" @
            "tall.png\tnot supported (PNG taller than 2048 pixels)\n" @
            // The header is whole; the rest is never read.
            "huge.jpg\tnot supported (JPEG of 8192 x 8192 pixels, which take 192 MiB once read, over the limit of " @
            "128 MiB)\n" @
            "lossless.jpg\tnot supported (lossless JPEG)\n" @
            "twelveBit.jpg\tnot supported (12-bit JPEG)\n" @
            // Named as another format: refused as what it is, not as damaged.
            "jpegAsPng.png\tnot supported (it is a JPEG picture, not a PNG)\n" @
            "tgaAsPng.png\tnot supported (it is a TGA picture, not a PNG)\n" @
            "webpAsPng.png\tnot supported (it is a WebP picture, not a PNG)\n" @
            "pngAsJpg.jpg\tnot supported (it is a PNG picture, not a JPEG)\n" @
            "nothing.png\tCould not locate texture";
   for (%i = 0; %i < getRecordCount(%table); %i++) {
      %path = $Images::dir @ getField(getRecord(%table, %i), 0);
      %out = captureOutput("Screen.add(new GuiBitmapCtrl(Refused" @ %i @ ") { bitmap = \"" @ %path @ "\"; });" @
                           "Refused" @ %i @ ".setBitmap(\"" @ %path @ "\");");
      %lines = linesNaming(%out, %path);
      checkEq(%path @ " is named on one line: " @ expandEscape(%lines), getRecordCount(%lines), 1);
      checkEq("and nothing else is said of it: " @ expandEscape(%out), getRecordCount(%out), 1);
      check(%path @ " gives its reason: " @ expandEscape(%lines),
            strstr(%lines, getField(getRecord(%table, %i), 1)) >= 0);
      Screen.remove("Refused" @ %i);
   }
   %path = $Images::dir @ "gone";
   %out = captureOutput("datablock plxImageMapDatablock(GoneMap) { imageName = \"" @ %path @ "\"; imageMode = FULL; };");
   checkEq("a missing image map file is named: " @ expandEscape(%out), getRecordCount(linesNaming(%out, %path)), 1);
}

function shoot()
{
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot($Images::shotDir @ "shot.png", "PNG");
   Canvas.renderFront(false);
   check("the screen was saved", fileSize($Images::shotDir @ "shot.png") > 0);
   check("the pixels to check were written", writeTextFile($Images::shotDir @ "pixels.txt", $Images::pixels));
   checkDone();
}

if (guiOpenCanvas("Picture files")) {
   $Images::pixels = "";
   showPictures();
   refusals();
   guiAfterFrame("shoot();");
} else {
   check("the canvas opens", false);
   checkDone();
}
