// ConsoleLogger copies console lines at or above its level into a file of its
// own; export writes global variables as script.

%all = checkPath("all.log");
%warn = checkPath("warn.log");
%err = checkPath("err.log");
new ConsoleLogger(LogAll, %all);
new ConsoleLogger(LogWarn, %warn, false);
LogWarn.level = "warning";
new ConsoleLogger(LogErr, %err);
LogErr.level = "ERROR";
checkEq("levels are set and read by name", LogWarn.level SPC LogErr.level, "warning error");

echo("plain");
warn("care", "ful");
error("broken");
echo("two\nlines");
LogWarn.delete();
warn("later");
LogAll.detach();
LogErr.detach();
checkEq("a logger at the normal level takes every line", readTextFile(%all),
        "plain\ncareful\nbroken\ntwo\nlines\nlater\n");
checkEq("a warning logger skips normal lines", readTextFile(%warn), "careful\nbroken\n");
checkEq("an error logger takes errors only", readTextFile(%err), "broken\n");
// Levels are names: a number is none, which is said, and means normal.
checkEq("a text that names no level is said to be none", captureOutput("LogErr.level = 2;"),
        "ConsoleLogger LogErr, field level: \"2\" is not a valid value; use one of normal, warning, error.\n");
checkEq("and means normal", LogErr.level, "normal");

// attach and detach answer whether they changed anything; attaching again
// starts the file anew unless the logger appends.
checkEq("detach of a detached logger", LogAll.detach(), 0);
check("attach", LogAll.attach());
checkEq("attach of an attached logger", LogAll.attach(), 0);
echo("again");
check("detach", LogAll.detach());
checkEq("a logger that does not append starts anew", readTextFile(%all), "again\n");
new ConsoleLogger(LogAppend, %all, true);
echo("appended");
LogAppend.delete();
checkEq("an appending logger keeps the file", readTextFile(%all), "again\nappended\n");
LogAll.delete();
LogErr.delete();

checkEq("a logger without a file name", captureOutput("new ConsoleLogger(LogNoName, \"\");"),
        "ConsoleLogger failed to attach: no filename supplied.\n");
LogNoName.delete();

// A logger's folders are made when missing, in the game's folder and in the
// data folder; one that cannot be written says why.
%run = getRealTime();
%deep = checkPath("logs/" @ %run @ "/game.log");
%kept = "!/loggerTest/" @ %run @ "/game.log";
// (A data folder path is told as it is expanded, before its logger runs.)
new ConsoleLogger(LogKept, %kept);
new ConsoleLogger(LogDeep, %deep);
echo("into new folders");
LogDeep.delete();
LogKept.delete();
checkEq("a logger into folders not made yet", readTextFile(%deep), "into new folders\n");
checkEq("and one in the data folder", readTextFile(%kept), "into new folders\n");
writeTextFile(checkPath("blocker.txt"), "in the way");
%blocked = checkPath("blocker.txt/game.log");
checkEq("a logger that cannot write says why",
        captureOutput("new ConsoleLogger(LogBlocked, \"" @ %blocked @ "\"); LogBlocked.delete();"),
        "Refused to write '" @ %blocked @ "': '" @ checkPath("blocker.txt") @ "' is a file, not a folder.\n");

// A logger deleted by the script call it is logging stops at once.
%self = checkPath("self.log");
new ConsoleLogger(LogSelf, %self);
eval("echo(\"before\"); LogSelf.delete(); echo(\"after\");");
checkEq("a deleted logger writes nothing more", readTextFile(%self), "before\n");

// export writes matching globals sorted by name, as script that sets them
// again: texts quoted, numbers bare.
$Exp::b = 3;
$Exp::A = "say hi";
$Exp::c = 1.5;
%vars = checkPath("vars.cs");
checkEq("export answers that it wrote the file", export("$exp::*", %vars), 1);
checkEq("export to a file", readTextFile(%vars), "$Exp::A = \"say hi\";\n$Exp::b = 3;\n$Exp::c = 1.5;\n");
checkEq("and that it appended to it", export("$exp::b", %vars, true), 1);
checkEq("export appends when asked", getRecord(readTextFile(%vars), 3), "$Exp::b = 3;");
checkEq("export to the console", captureOutput("export(\"$exp::*\");"),
        "$Exp::A = \"say hi\";\n$Exp::b = 3;\n$Exp::c = 1.5;\n");
checkEq("a refused file says so and prints nothing else",
        captureOutput("echo(export(\"$exp::b\", \"../vars.cs\"));"),
        "export - refused '../vars.cs': files stay inside the game's folders\n0\n");
// A refusal of the system names the file as the script named it.
writeTextFile(checkPath("blocker.txt"), "in the way");
checkEq("a refusal on the way names the file as given",
        captureOutput("echo(export(\"$exp::b\", \"" @ checkPath("blocker.txt/vars.cs") @ "\"));"),
        "Refused to write '" @ checkPath("blocker.txt/vars.cs") @ "': '" @ checkPath("blocker.txt") @
        "' is a file, not a folder.\nUnable to open file '" @ checkPath("blocker.txt/vars.cs") @
        "' for writing.\n0\n");
deleteVariables("$EXP::*");
checkEq("deleteVariables", $Exp::A @ $Exp::b @ $Exp::c, "");
exec(%vars);
checkEq("exec of the export sets them again", $Exp::A @ "|" @ $Exp::b @ "|" @ $Exp::c, "say hi|3|1.5");

checkDone();
