// Runs in a game of its own whose console.log is a link to a file outside
// the game (the test runner makes it and checks afterwards that the file
// still holds what it held). Setting a log mode asks to write that file: the
// gate refuses it once per mode, with one warning, and lines go on printing.

checkEq("a kept log file is refused", captureOutput("setLogMode(2); echo(\"a line\");"),
        "Refused to write './console.log': it leads outside the game's folders.\na line\n");
setLogMode(0);
checkEq("and a log reopened for every line", captureOutput("setLogMode(1); echo(\"one\"); echo(\"two\");"),
        "one\nRefused to write './console.log': it leads outside the game's folders.\ntwo\n");
setLogMode(0);
check("nothing became a file of the game", !isFile("console.log"));
checkDone();
