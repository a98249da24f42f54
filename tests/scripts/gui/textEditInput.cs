// A text edit box fed as recorded input (gui/journals/textEditInput.txt):
// a click gives it the keys, typed keys carry their characters, Shift+arrows
// and a mouse drag select, Ctrl+C and Ctrl+V go through the clipboard, and a
// key typed over a selection replaces it.

exec("gui/support/guiCheck.cs");

function Name::onReturn(%this)
{
   $returned = %this.getText();
}

function textEditInputTest()
{
   new GuiControlProfile(EditProfile) { canKeyFocus = true; fontType = "Arial"; fontSize = 14; };
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiTextEditCtrl(Name) { profile = EditProfile; position = "10 10"; extent = "300 24"; variable = "$typed"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $returned = "";
   playJournal("gui/journals/textEditInput.jrn");
}

function typed()
{
   checkEq("a click then keys type into the box", Name.getText(), "Hello, World! $x = 6*7;");
   checkEq("the bound global follows", $typed, "Hello, World! $x = 6*7;");
   checkEq("Return announces the line", $returned, "Hello, World! $x = 6*7;");
   checkEq("and leaves it", Name.getText(), "Hello, World! $x = 6*7;");
}

function copiedByKeys()
{
   checkEq("Shift+Left five times then Ctrl+C copies the last five", getClipboard(), " 6*7;");
   checkEq("without changing the text", Name.getText(), "Hello, World! $x = 6*7;");
}

function pastedAtHome()
{
   checkEq("Ctrl+V at the start inserts the clipboard", Name.getText(), " 6*7;Hello, World! $x = 6*7;");
}

function dragStarted()
{
   $dragStart = Name.getCursorPos();
   %length = strlen(Name.getText());
   check("a press inside the text puts the cursor there", $dragStart > 0 && $dragStart < %length);
}

function copiedByDrag()
{
   %text = Name.getText();
   checkEq("a drag to past the end selects the rest: Ctrl+C copies it", getClipboard(),
           getSubStr(%text, $dragStart, strlen(%text) - $dragStart));
   checkEq("the cursor ends at the end", Name.getCursorPos(), strlen(%text));
   $beforeDrag = getSubStr(%text, 0, $dragStart);
}

function typedOverDrag()
{
   checkEq("a key typed over a dragged selection replaces it", Name.getText(), $beforeDrag @ "Q");
}

function selectedToStart()
{
   checkEq("Shift+Home selects to the start; Ctrl+X cuts it", Name.getText(), "");
   checkEq("into the clipboard", getClipboard(), $beforeDrag @ "Q");
   checkDone();
}

if (guiOpenCanvas("GUI text edit input"))
   textEditInputTest();
else
   checkDone();
