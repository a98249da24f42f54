// A second copy of a running game gets no window, and says why: the guard
// and its lock file are named.
%out = captureOutput("echo(createCanvas(\"Quessa Second\"));");
check("the second copy is refused: " @ expandEscape(%out),
      strstr(%out, "Single-instance guard 'QuessaTest': this game is already running (lock file '") == 0 &&
      strstr(%out, ".lock' is held).\n0\n") > 0);
checkEq("and the game can tell why", $Canvas::failReason, "instanceGuard");
// The refused copy is on its way out: what its scripts still make (a scene's
// window with its font, an image map) draws nothing and calls no GL.
%out = captureOutput("new plxSceneWindow(RefusedView);" @
                     "datablock plxImageMapDatablock(RefusedImage) { imageName = \"xgl/images/tiny\"; imageMode = FULL; };");
check("no GL call after the refusal: " @ expandEscape(%out), strstr(%out, "GL function") < 0);
checkDone();
