// The console's edit line fed as recorded keys (gui/journals/consoleInput.txt):
// a command typed and run on Return by the line's alternate command, as a
// game's console runs it, Up bringing the line back from the history, and
// Tab completing a function's name.

exec("gui/support/guiCheck.cs");

function runConsoleLine()
{
   %line = CommandLine.getValue();
   CommandLine.setValue("");
   $ranLines = $ranLines @ "[" @ %line @ "]";
   eval(%line);
}

function consoleLineMark(%value)
{
   $marked = %value;
}

function consoleInputTest()
{
   new GuiControlProfile(ConsoleLineProfile) { canKeyFocus = true; fontType = "Arial"; fontSize = 14; };
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiConsoleEditCtrl(CommandLine) { profile = ConsoleLineProfile; position = "0 570"; extent = "800 20";
         altCommand = "runConsoleLine();"; historySize = 5; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $ranLines = "";
   $ran = "";
   playJournal("gui/journals/consoleInput.jrn");
}

function commandRan()
{
   checkEq("the typed command ran on Return", $ran, 42);
   checkEq("as typed", $ranLines, "[$ran = 6 * 7;]");
   checkEq("and the line is empty again", CommandLine.getValue(), "");
}

function historyRecalled()
{
   checkEq("Up brings the last line back", CommandLine.getValue(), "$ran = 6 * 7;");
}

function completed()
{
   checkEq("Tab completes the function's name", CommandLine.getValue(), "consoleLineMark");
}

function completedRan()
{
   checkEq("and the completed call runs", $marked, "done");
   checkDone();
}

if (guiOpenCanvas("GUI console input"))
   consoleInputTest();
else
   checkDone();
