// A window asked for below the smallest size the OpenGL device takes opens
// at that smallest size, says so, and works: the mode and the preference are
// the size used, pictures load, and the screen read back holds what the
// canvas drew right to its bottom right corner. The shot and the colour each
// pixel should have go to videoSmallWindow/ (shot.png, pixels.txt), and
// checkPixels.py compares them.

exec("gui/support/guiCheck.cs");

$Shot::dir = "videoSmallWindow/";
createPath($Shot::dir);
fileDelete($Shot::dir @ "shot.png");
fileDelete($Shot::dir @ "pixels.txt");

$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "400 300 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
$DisableSystemProfiling = true;
$pref::backgroundSleepTime = 1;
%out = captureOutput("$Small::made = createCanvas(\"Small window\");");
checkEq("createCanvas answers that the canvas works", $Small::made, 1);
check("the device says it cannot go smaller",
   strstr(%out, "OpenGLDevice::setScreenMode -- can't go smaller than 640x480!\n") >= 0);
check("and names the size asked for and the size used", strstr(%out,
   "OpenGLDevice::activate -- 400x300 was asked for; the window opens at 640x480, the smallest this device takes.\n")
   >= 0);

function smallWindowTest()
{
   checkEq("the window has the smallest mode", getRes(), "640 480 32");
   checkEq("which is kept as the windowed preference", $pref::Video::windowedRes, "640 480 32");
   datablock plxImageMapDatablock(SmallQuadrants) { imageName = "gui/images/quadrants"; imageMode = FULL; };
   check("pictures load", isObject(SmallQuadrants));

   new GuiControlProfile(SmallBackdrop) { opaque = true; fillColor = "40 80 120"; };
   new GuiControlProfile(SmallBlock) { opaque = true; fillColor = "250 200 10"; };
   new GuiControl(SmallScreen) {
      profile = SmallBackdrop;
      new GuiControl() { profile = SmallBlock; position = "600 440"; extent = "40 40"; };
      new GuiBitmapCtrl() { bitmap = "gui/images/quadrants.png"; position = "0 0"; extent = "16 16"; };
   };
   Canvas.setContent(SmallScreen);
   Canvas.hideCursor();
   %pixels = "the backdrop" TAB "300 200" TAB "40 80 120" TAB 8 @ "\n" @
             "the block at the bottom right corner" TAB "639 479" TAB "250 200 10" TAB 8 @ "\n" @
             "the block's top left" TAB "600 440" TAB "250 200 10" TAB 8 @ "\n" @
             "the picture's red quarter" TAB "3 3" TAB "255 0 0" TAB 8 @ "\n" @
             "the picture's white quarter" TAB "12 12" TAB "255 255 255" TAB 8 @ "\n";
   check("the pixels to check were written", writeTextFile($Shot::dir @ "pixels.txt", %pixels));
   guiAfterFrame("smallWindowShoot();");
}

function smallWindowShoot()
{
   screenShot($Shot::dir @ "shot.png", "PNG");
   check("the screen was saved", fileSize($Shot::dir @ "shot.png") > 0);
   checkDone();
}

if ($Small::made)
   smallWindowTest();
else
   checkDone();
