// Rich text as a game uses it: markup set and read back, the length limit,
// the layout's height reported to script, scrolling its scroll control to a
// tag, to the ends, the markup stripper, the editor's field, and the usage
// texts. Mouse and keys are fed as input events in the engine's GUI tests.

exec("gui/support/guiCheck.cs");

function Story::onResize(%this, %width, %height)
{
   $resized = %width SPC %height;
}

function richTextTest()
{
   new GuiControlProfile(RichProfile) { fontType = "Arial"; fontSize = 14; fontColor = "255 255 255"; };
   new GuiControl(Screen) {
      new GuiScrollCtrl(Pane) {
         profile = RichProfile; position = "10 10"; extent = "300 80";
         hScrollBar = "alwaysOff"; vScrollBar = "alwaysOn";
         new GuiMLTextCtrl(Story) { profile = RichProfile; extent = "260 20"; text = "<color:ff0000>Once"; };
      };
   };
   Canvas.setContent(Screen);

   checkEq("the text field fills the control", Story.getText(), "<color:ff0000>Once");
   checkEq("the value is the text with its markup", Story.getValue(), "<color:ff0000>Once");
   Story.setText("Line<br>two");
   checkEq("setText replaces the text", Story.getText(), "Line<br>two");
   Story.addText("\nthree", false);
   checkEq("addText appends", Story.getText(), "Line<br>two\nthree");
   checkEq("setCursorPosition reports a clamp", Story.setCursorPosition(100), 1);
   checkEq("an in-range position is no clamp", Story.setCursorPosition(2), 0);

   // The layout gives the control its height and tells the script.
   Story.forceReflow();
   %height = getWord(Story.getExtent(), 1);
   check("three lines are taller than one", %height > 30);
   checkEq("onResize reports the width and the laid-out height", $resized, "260" SPC %height);

   // Margins, clips and percentages at the ends of the integer range lay
   // out as the nearest place the control has: each as its twin.
   %twins = "<lmargin%:2147483647>x\t<lmargin:259>x\n" @
            "<lmargin:2147483647>x\t<lmargin:259>x\n" @
            "<lmargin:-2147483648>x\tx\n" @
            "<lmargin%:-2147483648>x\tx\n" @
            "<rmargin%:2147483647>x\tx\n" @
            "<clip:2147483647>x\tx\n" @
            "<lmargin:-2147483648><clip:2147483647>x\tx\n" @
            "<lmargin:-2147483648><just:right>x y\tx y";
   for (%i = 0; %i < getRecordCount(%twins); %i++) {
      %row = getRecord(%twins, %i);
      Story.setText(getField(%row, 1));
      Story.forceReflow();
      %want = Story.getExtent();
      Story.setText(getField(%row, 0));
      Story.forceReflow();
      checkEq(getField(%row, 0) @ " lays out as " @ getField(%row, 1), Story.getExtent(), %want);
   }

   // Tags and the ends of the text scroll the pane.
   %text = "<tag:1>top";
   for (%i = 0; %i < 30; %i++)
      %text = %text @ "\nline " @ %i;
   Story.setText(%text @ "\n<tag:7>bottom");
   Story.forceReflow();
   Story.scrollToTag(7);
   check("scrolling to a tag below moves the pane", Pane.getScrollPositionY() > 0);
   Story.scrollToTop();
   checkEq("scrollToTop goes back up", Pane.getScrollPositionY(), 0);
   Story.scrollToBottom();
   check("scrollToBottom goes down", Pane.getScrollPositionY() > 0);
   %out = captureOutput("Story.scrollToTag(99);");
   check("an unknown tag warns", strstr(%out, "GuiMLTextCtrl::scrollToTag - tag id 99 not found!") >= 0);
   Story.setAlpha(0.5);

   // The limit counts bytes when the text is set.
   new GuiMLTextCtrl(Short) { profile = RichProfile; maxChars = 4; };
   Short.setText("abcdef");
   checkEq("setText keeps maxChars characters", Short.getText(), "abcd");
   Short.addText("1234", true);
   checkEq("addText refuses a text as long as the limit", Short.getText(), "abcd");
   %out = captureOutput("Short.forceReflow();");
   check("forceReflow needs a visible control",
      strstr(%out, "GuiMLTextCtrl::forceReflow can only be called on visible controls.") >= 0);
   Short.delete();

   // The stripper keeps 63 bytes and drops the layout's tags.
   %long = "";
   for (%i = 0; %i < 10; %i++)
      %long = %long @ "0123456789";
   checkEq("StripMLControlChars keeps 63 characters", StripMLControlChars(%long), getSubStr(%long, 0, 63));
   checkEq("StripMLControlChars drops markup",
      StripMLControlChars("<font:Arial:20><color:00ff00>Hi <a:gamelink:x>there</a><br>"), "Hi there<br>");

   new GuiMLTextEditCtrl(Editor) { profile = RichProfile; escapeCommand = "$escaped = 1;"; };
   checkEq("the editor keeps its escape command", Editor.escapeCommand, "$escaped = 1;");
   check("the editor is a rich text control", Editor.isMemberOfClass("GuiMLTextCtrl"));
   Editor.setText("<just:center>edit me");
   checkEq("the editor takes text like its base", Editor.getText(), "<just:center>edit me");
   Editor.delete();

   checkUsage("Story.setText();", "(string text)Set the text contained in the control.");
   checkUsage("Story.getText(1);", "Returns the text from the control, including ML.");
   checkUsage("Story.addText(1);", "(string text, bool reformat)");
   checkUsage("Story.setCursorPosition();", "(int newPos)Offset in characters to set cursor's position to.");
   checkUsage("Story.scrollToTag();", "(int tagID)Scroll down to a specified tag.");
   checkUsage("Story.scrollToTop(1);", "Scroll to the top of the text.");
   checkUsage("Story.forceReflow(1);",
      "forces the text control to reflow the text after new text is added, possibly resizing the control.");
   checkUsage("StripMLControlChars();",
      "(string val)Strip QuessaML control characters from the specified string, returning a 'clean' version.");
   checkDone();
}

function checkUsage(%call, %usage)
{
   %out = captureOutput(%call);
   check("usage of " @ %call, strstr(%out, %usage) >= 0);
}

if (guiOpenCanvas("GUI rich text"))
   richTextTest();
else
   checkDone();
