// Text edit boxes as a game uses them: text set from script and read back,
// the cursor and selection methods, validation on demand, a password box's
// value, and the usage texts. Typing, selection by keys and mouse and the
// clipboard are fed as recorded input in gui/textEditInput.cs.

exec("gui/support/guiCheck.cs");

function textEditTest()
{
   new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; };
   new GuiControl(Screen) {
      new GuiTextEditCtrl(Name) {
         profile = EditProfile; position = "10 10"; extent = "200 24";
         text = "Player"; variable = "$name"; historySize = 5;
         validate = "$validated = Name.getText();";
      };
      new GuiTextEditCtrl(Secret) { profile = EditProfile; position = "10 50"; extent = "200 24"; password = true; };
   };
   Canvas.setContent(Screen);

   checkEq("the text field fills the box", Name.getText(), "Player");
   checkEq("the cursor ends up after the text", Name.getCursorPos(), 6);
   Name.setCursorPos(2);
   checkEq("setCursorPos moves the cursor", Name.getCursorPos(), 2);
   Name.setCursorPos(100);
   checkEq("setCursorPos clamps to the length", Name.getCursorPos(), 6);
   Name.setText("Ünïcode ok");
   checkEq("text is kept as characters", Name.getText(), "Ünïcode ok");
   checkEq("the cursor counts characters", Name.getCursorPos(), 10);
   // Text on screen keeps to the characters up to U+FFFF: one above (an
   // emoji, a rare CJK character) is one U+FFFD, the replacement character.
   Name.setText("die \xF0\x9F\x8E\xB2 \xF0\xA0\xAE\x9F!");
   checkEq("characters above U+FFFF come back as U+FFFD", Name.getText(), "die \xEF\xBF\xBD \xEF\xBF\xBD!");
   checkEq("each one character", Name.getCursorPos(), 8);
   Name.setValue("by value");
   checkEq("setValue edits the text", Name.getText(), "by value");
   Name.selectAllText();
   checkEq("selectAllText leaves the cursor", Name.getCursorPos(), 8);
   Name.forceValidateText();
   checkEq("forceValidateText runs the validate script", $validated, "by value");
   %long = strRepeat("0123456789", 150);
   Name.setText(%long);
   checkEq("getText returns the whole of a long text", strlen(Name.getText()), 1500);

   Secret.setText("hunter2");
   checkEq("a password box still hands its value to the game", Secret.getValue(), "hunter2");

   checkUsage("Name.getText(1);", "textEditCtrl.getText()");
   checkUsage("Name.getCursorPos(1);", "textEditCtrl.getCursorPos()");
   checkUsage("Name.setCursorPos();", "textEditCtrl.setCursorPos( newPos )");
   checkUsage("Name.selectAllText(1);", "textEditCtrl.selectAllText()");
   checkUsage("Name.forceValidateText(1);", "textEditCtrl.forceValidateText()");
   checkDone();
}

function checkUsage(%call, %usage)
{
   %out = captureOutput(%call);
   check("usage of " @ %call, strstr(%out, %usage) >= 0);
}

function strRepeat(%text, %count)
{
   for (%i = 0; %i < %count; %i++)
      %all = %all @ %text;
   return %all;
}

if (guiOpenCanvas("GUI text edit"))
   textEditTest();
else
   checkDone();
