// The console window switched on and off from a script: printing carries on
// to every other consumer either way.
enableWinConsole(true);
%out = captureOutput("echo(\"while the console window is on\");");
enableWinConsole(false);
checkEq("lines still reach the consumers", %out, "while the console window is on\n");
%out = captureOutput("echo(\"after it is off\");");
checkEq("and after it is off", %out, "after it is off\n");
checkDone();
