// Where typing lands after clicks (the input fed from
// gui/journals/clickFocus.txt): a click on a text box whose profile lacks
// canKeyFocus gives it no keys, and takes them from the box that had them,
// which is told so; a plain or a rich one alike.

exec("gui/support/guiCheck.cs");

function Keys::onValidate(%this)
{
   $validated++;
}

function clickFocusTest()
{
   new GuiControlProfile(KeysProfile) { canKeyFocus = true; fontType = "Arial"; fontSize = 14; };
   new GuiControlProfile(DeafProfile) { canKeyFocus = false; fontType = "Arial"; fontSize = 14; };
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiTextEditCtrl(Keys) { profile = KeysProfile; position = "10 10"; extent = "200 24"; };
      new GuiTextEditCtrl(Deaf) { profile = DeafProfile; position = "10 50"; extent = "200 24"; };
      new GuiMLTextEditCtrl(Rich) { profile = DeafProfile; position = "10 90"; extent = "200 24"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $validated = 0;
   playJournal("gui/journals/clickFocus.jrn");
}

function typedInKeys()
{
   checkEq("a click gives a box that can take keys the typing", Keys.getText(), "ab");
}

function typedAfterDeaf()
{
   checkEq("after a click on a box that cannot take keys, typing lands nowhere",
           Keys.getText() @ "|" @ Deaf.getText(), "ab|");
   checkEq("and the box that had the keys heard it lost them", $validated, 1);
}

function typedAfterRich()
{
   checkEq("a rich box that cannot take keys takes them from the box alike",
           Keys.getText() @ "|" @ Rich.getText(), "abef|");
   checkDone();
}

if (guiOpenCanvas("GUI click focus"))
   clickFocusTest();
else
   checkDone();
