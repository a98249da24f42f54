// Script text that does not compile runs not one statement, and its parse
// error names where it came from. A button's command is clicked by recorded
// input (gui/journals/brokenCommand.txt): the dialog it was to close stays
// up, since closing it and then starting nothing would leave the game with
// no screen that takes a key. eval text is held to the same rule.

exec("gui/support/guiCheck.cs");

function brokenCommandTest()
{
   new GuiControl(PlayScreen) { extent = "800 600"; };
   new GuiControl(OverDialog) {
      extent = "800 600";
      new GuiButtonCtrl(AgainButton) { position = "100 100"; extent = "200 40"; text = "Again";
         command = "Canvas.popDialog(OverDialog); startPlay(;"; };
      // A control with no name is named by its class in the error line.
      new GuiButtonCtrl() { position = "100 200"; extent = "200 40"; text = "Quit";
         command = "$quitPressed = 1; quit(;"; };
   };
   Canvas.setContent(PlayScreen);
   Canvas.pushDialog(OverDialog);
   Canvas.showCursor();

   %out = captureOutput("eval(\"$evalRan = 1; foo(;\");");
   checkEq("eval text that does not compile runs nothing", $evalRan, "");
   checkEq("and says so", %out, "parse error\n");

   new ConsoleLogger(ClickLog, checkPath("clicks.log"), false);
   ClickLog.attach();
   playJournal("gui/journals/brokenCommand.jrn");
}

function clickedAgain()
{
   checkEq("the command that does not compile left the dialog up", Canvas.getCount(), 2);
   check("and the dialog on top", Canvas.getObject(1) == OverDialog.getId());
}

function clickedQuit()
{
   checkEq("the second command ran nothing either", $quitPressed, "");
   ClickLog.detach();
   ClickLog.delete();
   %log = readTextFile(checkPath("clicks.log"));
   check("the named button's parse error names it and its field",
      strstr(%log, "AgainButton.command Line: 1 - parse error\n") >= 0);
   %line = "GuiButtonCtrl " @ OverDialog.getObject(1).getId() @ ".command Line: 1 - parse error\n";
   check("the unnamed one's names its class and id", strstr(%log, %line) >= 0);
   checkDone();
}

if (guiOpenCanvas("GUI broken command"))
   brokenCommandTest();
else
   checkDone();
