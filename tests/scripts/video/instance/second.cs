// A second copy of a running game gets no window, and says why: the guard
// and its lock file are named.
%out = captureOutput("echo(createCanvas(\"Quessa Second\"));");
check("the second copy is refused: " @ expandEscape(%out),
      strstr(%out, "Single-instance guard 'QuessaTest': this game is already running (lock file '") == 0 &&
      strstr(%out, ".lock' is held).\n0\n") > 0);
checkEq("and the game can tell why", $Canvas::failReason, "instanceGuard");
checkDone();
