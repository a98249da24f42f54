// A canvas on SDL's offscreen driver: the OpenGL device is profiled by the
// card profile scripts, then the video, texture, GL and screen-shot functions
// work on its context.

function writeFile(%name, %text)
{
   %out = new FileObject();
   %out.openForWrite(%name);
   %out.writeLine(%text);
   %out.close();
   %out.delete();
}

// The game's CardProfiles.cs (video/canvas/CardProfiles.cs, at the top of
// this test's own game folder, where no script writes) matches every driver
// and runs the profile script written here.
writeFile("video/canvasProfile.cs", "$canvasProfileRan = 1;");

$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
%made = createCanvas("Canvas test");
fileDelete("video/canvasProfile.cs");

if (!%made) {
   // No GL context can be made on this machine: nothing more to see.
   checkEq("without a device there is no mode", getRes(), "0 0 0");
   checkDone();
} else {
   checkEq("the OpenGL device was found", getDisplayDeviceList(), "OpenGL");
   checkEq("the window has the windowed mode", getRes(), "800 600 32");

   // The card profile.
   checkEq("the matching profile's own script ran", $canvasProfileRan, 1);
   checkEq("the profile's safe mode applies", $pref::Video::safeModeOn, 0);
   checkEq("so does its sub-image flag", $pref::OpenGL::disableSubImage, 1);
   checkEq("the system profile allows OpenGL", $pref::Video::allowOpenGL, 1);
   checkEq("and not D3D", $pref::Video::allowD3D, 0);
   check("the driver is remembered", $pref::Video::profiledVendor !$= "" &&
      $pref::Video::profiledVendor $= $pref::Video::defaultsVendor);

   // Modes.
   %modes = getResolutionList("OpenGL");
   check("the device lists modes", getFieldCount(%modes) > 0);
   checkEq("each mode is width, height and depth", getWordCount(getField(%modes, 0)), 3);
   checkEq("the driver is four fields", getFieldCount(getVideoDriverInfo()), 4);
   checkEq("windows are allowed", isDeviceFullScreenOnly("OpenGL"), 0);
   %out = captureOutput("$r = setScreenMode(320, 200, 32, false);");
   checkEq("too small a mode is refused", $r, 0);
   check("and said", strstr(%out, "can't go smaller than 640x480!") >= 0);
   checkEq("a smaller window", setScreenMode(640, 480, 32, false), 1);
   checkEq("has its mode", getRes(), "640 480 32");
   checkEq("which is kept as the windowed preference", $pref::Video::windowedRes, "640 480 32");
   checkEq("full screen", toggleFullScreen(), 1);
   checkEq("is reported", isFullScreen(), 1);
   checkEq("and back", toggleFullScreen() @ isFullScreen(), "10");
   videoSetGammaCorrection(0.5);

   // Textures.
   setOpenGLAnisotropy(-1);
   checkEq("anisotropy is clamped at 0", $pref::OpenGL::textureAnisotropy, 0);
   setOpenGLMipReduction(9);
   setOpenGLTextureCompressionHint("GL_NICEST");
   checkEq("no texture is held", clearTextureHolds(), 0);
   flushTextureCache();

   // The GL debugging modes: counting makes its counters script globals.
   GLEnableMetrics(true);
   check("the counters are globals", $OpenGL::primCount0 !$= "" && $OpenGL::triCount3 !$= "");
   GLEnableMetrics(false);
   GLEnableOutline(true);
   GLEnableOutline(false);

   // Screen shots, and a PNG converted to JPEG.
   screenShot("canvasShot.png", "PNG");
   screenShot("canvasShotJ.jpg", "JPEG");
   check("a PNG shot is written", fileSize("canvasShot.png") > 0);
   check("a JPEG shot is written", fileSize("canvasShotJ.jpg") > 0);
   checkEq("the PNG converts", png2jpg("canvasShot.png", 80), 0);
   check("to a JPEG beside it", fileSize("canvasShot.jpg") > 0);
   fileDelete("canvasShot.png");
   fileDelete("canvasShotJ.jpg");
   fileDelete("canvasShot.jpg");
   checkDone();
}
