// The in-game console's controls: the log view lists what the game prints,
// the edit line completes names with the console's completion (through its
// value here: keys are fed in gui/consoleInput.cs), and the
// expression text shows a value each frame.

exec("gui/support/guiCheck.cs");

function consoleViewTest()
{
   $Con::logBufferEnabled = true;
   new GuiControlProfile(ConsoleProfile) { canKeyFocus = true; };
   new GuiControl(Screen) {
      new GuiConsole(LogView) { profile = ConsoleProfile; };
      new GuiConsoleEditCtrl(CommandLine) { profile = ConsoleProfile; position = "0 570"; extent = "800 20"; };
      new GuiConsoleTextCtrl(Watch) { profile = ConsoleProfile; position = "600 10"; extent = "100 20"; expression = "$watched * 2"; };
   };
   $watched = 21;
   Canvas.setContent(Screen);
   echo("a line for the console view");
   checkEq("the command line sinks every key", CommandLine.sinkAllKeyEvents, 1);
   checkEq("it looks for a scroll control beside it", CommandLine.useSiblingScroller, 1);
   checkEq("the expression text's value is its expression", Watch.getValue(), "$watched * 2");
   guiAfterFrame("afterFirstFrame();");
}

function afterFirstFrame()
{
   check("the log view has grown to rows of the log", getWord(LogView.getExtent(), 1) > 20);
   checkEq("the expression was evaluated into $temp", $temp, 42);
   $watched = 5;
   %width = getWord(LogView.getExtent(), 1);
   for (%i = 0; %i < 10; %i++)
      echo("another line " @ %i);
   $logHeight = getWord(LogView.getExtent(), 1);
   guiAfterFrame("afterMoreLines();");
}

function afterMoreLines()
{
   check("new lines grow the view", getWord(LogView.getExtent(), 1) > $logHeight);
   checkEq("the expression follows its globals", $temp, 10);
   checkDone();
}

if (guiOpenCanvas("GUI console"))
   consoleViewTest();
else
   checkDone();
