// The debugger's source view in a running game: a script file opened from
// the game folder (tabs widened, carriage returns gone), breakpoint flags,
// the stop marker, text search, and the mouse fed as recorded input
// (gui/journals/dbgFileViewInput.txt): gutter clicks raise the breakpoint
// callbacks only where a breakpoint may be set, the pointer over a variable
// reports it to DbgSetCursorWatch, and a second click on the selected line
// watches it.

exec("gui/support/guiCheck.cs");

function DbgSetCursorWatch(%name)
{
   if (%name !$= "")
      $watchCalls = $watchCalls @ "[" @ %name @ "]";
}

function View::onSetBreakPoint(%this, %line) { $events = $events @ "set" @ %line; }
function View::onRemoveBreakPoint(%this, %line) { $events = $events @ "remove" @ %line; }
function View::onSetWatch(%this, %name) { $events = $events @ "watch" @ %name; }
function View::onSelect(%this, %column, %row) { $selectedRow = %row; }

// Moves the view so that the middle of the line lies at y = 300.
function aimAtLine(%line)
{
   %cell = getWord(View.getExtent(), 1) / 4;
   View.setPosition(100, 300 - mFloor((%line - 0.5) * %cell));
}

function dbgFileViewTest()
{
   new GuiControlProfile(ViewProfile) { fontType = "Arial"; fontSize = 14; modal = true; canKeyFocus = true;
      fontColor = "255 255 255"; fontColorHL = "255 0 0"; fillColorHL = "0 0 128"; };
   new GuiControl(Screen) { extent = "800 600"; };
   new DbgFileView(View) { profile = ViewProfile; position = "100 100"; extent = "400 100"; };
   Screen.add(View);
   Canvas.setContent(Screen);
   Canvas.showCursor();

   %file = checkPath("shown.cs");
   writeTextFile(%file, "%obj.member = 1;\n\tfind(\"Find\");\nplain line\n$last = %obj;");
   checkEq("before any stop there is no file and line -1", View.getCurrentLine(), "\t-1");
   checkEq("an empty name opens nothing", View.open(""), 0);
   checkEq("a missing file opens nothing", View.open(checkPath("missing.cs")), 0);
   checkEq("the file opens", View.open(%file), 1);
   checkEq("one row per line", getWord(View.getExtent(), 1) % 4 == 0 && getWord(View.getExtent(), 1) > 0, 1);

   // The second line starts with a tab: three spaces, so "find" is found at 3.
   $selectedRow = -1;
   checkEq("a search finds the first match", View.findString("FIND"), 1);
   checkEq("on the second line", $selectedRow, 1);
   $selectedRow = -1;
   checkEq("the same text again finds the next match on that line", View.findString("find"), 1);
   checkEq("still the second line", $selectedRow, 1);
   checkEq("after the last match there is none: the search does not wrap", View.findString("find"), 0);
   checkEq("a new text starts at the top again", View.findString("find"), 1);

   // Reopening the file shown reads nothing: the new text is not seen.
   writeTextFile(%file, "other text");
   checkEq("the file shown opens without being read again", View.open(%file), 1);
   checkEq("its old lines stay", View.findString("plain"), 1);

   View.setBreakPosition(2);
   View.setBreakPosition(0);
   View.setBreakPosition(-3);
   View.setBreakPosition(99);
   View.setBreak(0);
   View.removeBreak(99);
   View.setCurrentLine(1, true);
   checkEq("the stop is recorded", View.getCurrentLine(), %file TAB 1);
   $events = "";
   $watchCalls = "";
   playJournal("gui/journals/dbgFileViewInput.jrn");
}

function gutterSet()
{
   checkEq("a gutter click where a breakpoint may go asks to set one", $events, "set2");
   View.setBreak(2);
   $events = "";
}

function gutterRemoved()
{
   checkEq("on a set breakpoint it asks to remove it", $events, "remove2");
   $events = "";
}

function gutterIgnored()
{
   checkEq("a line without a breakpoint position raises nothing", $events, "");
}

function hovering()
{
   checkEq("the variable under the pointer goes to the watch once", $watchCalls, "[%obj]");
}

function watched()
{
   checkEq("a second click on the selected line watches the variable", $events, "watch%obj");
   View.clearBreakPositions();
   checkDone();
}

if (guiOpenCanvas("Debugger file view"))
   dbgFileViewTest();
else
   checkDone();
