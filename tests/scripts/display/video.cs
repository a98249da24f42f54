// The display: nothing to ask before the canvas exists, then the OpenGL
// device (offscreen here), its modes and mode changes, device switches, and
// the texture settings.

$resets = 0;
function resetCanvas()
{
   $resets++;
}

// Before the canvas: no device.
checkEq("no devices yet", getDisplayDeviceList(), "");
checkEq("no mode yet", getRes(), "0 0 0");
checkEq("no driver yet", getVideoDriverInfo(), "");
check("no mode change without a device", !setScreenMode(640, 480, 32, false));
checkEq("an unknown device", captureOutput("echo(\"[\" @ getResolutionList(\"OpenGL\") @ \"]\");"),
        "\"OpenGL\" display device not found!\n[]\n");

check("createCanvas opens the window", createCanvas("Quessa Test"));
checkEq("the OpenGL device is installed", getDisplayDeviceList(), "OpenGL");
checkEq("the first mode", getRes(), "800 600 32");
check("in a window", !isFullScreen() && !isDeviceFullScreenOnly("OpenGL"));
checkEq("asking an unknown device", captureOutput("echo(isDeviceFullScreenOnly(\"Glide\"));"),
        "\"Glide\" display device not found!\n0\n");
checkEq("the canvas was reset for its first mode", $resets, 1);

%modes = getResolutionList("OpenGL");
%modesOk = getFieldCount(%modes) >= 1;
for (%i = 0; %i < getFieldCount(%modes); %i++) {
   %mode = getField(%modes, %i);
   %modesOk = %modesOk && getWordCount(%mode) == 3 && getWord(%mode, 0) > 0 && getWord(%mode, 1) > 0 &&
              (getWord(%mode, 2) == 16 || getWord(%mode, 2) == 32);
}
check("every listed mode is width, height and 16 or 32 bits: " @ %modes, %modesOk);
%info = getVideoDriverInfo();
check("driver information: vendor, renderer, version, extensions",
      getFieldCount(%info) == 4 && getField(%info, 0) !$= "" && strstr(getField(%info, 3), "GL_") >= 0);
checkEq("the desktop", getWordCount(getDesktopResolution()), 3);

// Mode changes reset the canvas.
check("setScreenMode", setScreenMode(640, 480, 32, false));
checkEq("the new mode", getRes(), "640 480 32");
check("setRes", setRes(800, 600));
checkEq("setRes keeps the depth", getRes(), "800 600 32");
checkEq("each change reset the canvas", $resets, 3);
checkEq("bit depth only changes in full screen", captureOutput("echo(switchBitDepth());"),
        "Can only switch bit depth in full-screen mode!\n0\n");
checkEq("an unknown device is not set", captureOutput("echo(setDisplayDevice(\"Glide\"));"),
        "\"Glide\" display device not found!\n0\n");
check("setting the device again", setDisplayDevice("OpenGL", 640, 480, 32, false));
checkEq("takes its mode", getRes() SPC isFullScreen(), "640 480 32 0");

// Texture settings.
setOpenGLAnisotropy(0.5);
checkEq("anisotropy is kept in its preference", $pref::OpenGL::textureAnisotropy, 0.5);
setOpenGLAnisotropy(-3);
checkEq("and never below 0", $pref::OpenGL::textureAnisotropy, 0);
checkEq("no texture is held", clearTextureHolds(), 0);
flushTextureCache();
check("the device survives a texture flush", getRes() $= "640 480 32" && getDisplayDeviceList() $= "OpenGL");

// Frames are drawn while the game runs.
schedule(200, 0, "finish");
function finish()
{
   checkEq("still in the same mode after some frames", getRes(), "640 480 32");
   checkDone();
}
