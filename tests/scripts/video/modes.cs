// Mode changes on the offscreen OpenGL device as a game without preferences
// makes them: the first mode, each change resetting the canvas through the
// game's resetCanvas, device switches, and frames going on after them.

$resets = 0;
function resetCanvas()
{
   $resets++;
}

// The desktop is there before the window, and the window does not change it.
%desktop = getDesktopResolution();
check("the desktop is known before any window", getWord(%desktop, 0) > 0 && getWord(%desktop, 1) > 0);
check("createCanvas opens the window", createCanvas("Quessa Modes"));
checkEq("the same desktop with the window", getDesktopResolution(), %desktop);
checkEq("without preferences the first mode is 800 by 600", getRes(), "800 600 32");
checkEq("the canvas was reset for its first mode", $resets, 1);

check("setScreenMode", setScreenMode(640, 480, 32, false));
check("setRes", setRes(1024, 768));
checkEq("setRes keeps the depth", getRes(), "1024 768 32");
checkEq("each change reset the canvas", $resets, 3);
checkEq("an unknown device is not set", captureOutput("echo(setDisplayDevice(\"Glide\"));"),
        "\"Glide\" display device not found!\n0\n");
checkEq("and changes nothing", getRes() SPC $resets, "1024 768 32 3");
check("setting the device again with a mode", setDisplayDevice("OpenGL", 640, 480, 32, false));
checkEq("takes the mode", getRes() SPC isFullScreen(), "640 480 32 0");
checkEq("and resets the canvas", $resets, 4);
check("setting it with no mode keeps the current one", setDisplayDevice("OpenGL"));
checkEq("the kept mode", getRes(), "640 480 32");

setOpenGLAnisotropy(0.5);
checkEq("anisotropy is kept in its preference", $pref::OpenGL::textureAnisotropy, 0.5);
flushTextureCache();

// Frames are drawn while the game runs.
$frameStart = getRealTime();
checkWaitFor("frames after the changes", "realTimeSince($frameStart) > 100", "finish();");
function finish()
{
   checkEq("still in the same mode after some frames", getRes() SPC getDisplayDeviceList(), "640 480 32 OpenGL");
   checkDone();
}
