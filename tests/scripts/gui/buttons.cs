// Buttons as games use them: clicks running commands and raising onClick,
// toggles bound to globals, radio groups, three-state check boxes, captions
// from language tables, pictures found by suffix, and a button that deletes
// its own screen.

exec("gui/support/guiCheck.cs");

function Clicky::onClick(%this) { $clicked = $clicked + 1; }

// A picture file made from the window: the screen filled with one colour.
function paintPicture(%path, %colour)
{
   new GuiControlProfile(PaintProfile) { opaque = true; modal = false; };
   PaintProfile.fillColor = %colour;
   Canvas.setContent(new GuiControl(Painting) { profile = PaintProfile; });
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%path, "PNG");
   Canvas.renderFront(false);
   Canvas.showCursor();
   Painting.delete();
   PaintProfile.delete();
}

function buttonsTest()
{
   %base = new GuiButtonBaseCtrl();
   %push = new GuiButtonCtrl();
   checkEq("a bare button's caption", %base.getText(), "Button");
   checkEq("a push button starts without one", %push.getText() @ "|" @ %push.getExtent(), "|140 30");
   checkEq("buttons start active", %base.isActive() SPC %push.isActive(), "1 1");
   %base.delete();
   %push.delete();

   // A language file with the strings 0 "Go" and 1 "Stop".
   %file = new FileObject();
   %file.openForWrite(checkPath("words.lng"));
   %file.writeLine(collapseEscape("\\x02Go\\x04Stop"));
   %file.close();
   %file.delete();
   new LangTable(ButtonWords);
   ButtonWords.addLanguage(checkPath("words.lng"), "Words");
   $I18N::button_words = ButtonWords.getId();
   $Words::stop = 1;

   new GuiControl(Screen) {
      langTableMod = "button-words";
      new GuiButtonCtrl(Ok) { class = Clicky; text = "OK"; command = "$commanded = $ThisControl;"; };
      new GuiButtonCtrl(Plain) { command = "$plain = 1;"; };
      new GuiButtonCtrl(Halt) { textID = "Words::stop"; };
      new GuiButtonCtrl(Toggle) { buttonType = "ToggleButton"; variable = "$toggled"; };
      new GuiRadioCtrl(Small) { groupNum = 3; };
      new GuiRadioCtrl(Large) { groupNum = 3; };
      new GuiButtonCtrl(Huge) { groupNum = 3; buttonType = "RadioButton"; };
      new GuiRadioCtrl(Loner) { groupNum = 4; };
      new GuiCheckBoxCtrl(Mixed) { useInactiveState = true; variable = "$mixed"; };
      new GuiButtonCtrl(Broken) { command = "echo(\"broken\");\nnoSuchCommand();"; };
   };
   Canvas.setContent(Screen);

   // Clicks and their callbacks.
   Ok.performClick();
   checkEq("the command runs with $ThisControl", $commanded, Ok.getId());
   checkEq("onClick is raised where it is defined", $clicked, 1);
   Plain.performClick();
   checkEq("a button without onClick still runs its command", $plain, 1);
   Ok.setActive(false);
   Ok.performClick();
   checkEq("an inactive button does not click", $clicked, 1);
   // A script error in a command names the control and its field, by name or
   // by class and id.
   checkEq("a command's error names the button and the field", captureOutput("Broken.performClick();"),
           "broken\nBroken.command (2): Unable to find function noSuchCommand\n");
   %nameless = new GuiButtonCtrl() { command = "noSuchCommand();"; };
   Screen.add(%nameless);
   checkEq("a button without a name by its class and id", captureOutput(%nameless @ ".performClick();"),
           "GuiButtonCtrl " @ %nameless @ ".command (1): Unable to find function noSuchCommand\n");

   // Captions.
   checkEq("a caption from the language table at wake", Halt.getText(), "Stop");
   $Words::go = 0;
   Halt.setTextID("Words::go");
   checkEq("setTextID takes another id", Halt.getText() SPC Halt.textID, "Go Words::go");
   Halt.setTextID("Words::unset");
   checkEq("an unset global changes nothing", Halt.getText(), "Go");
   Halt.setText("Cancel");
   checkEq("setText", Halt.getText(), "Cancel");

   // Toggles and their globals.
   Toggle.performClick();
   checkEq("a toggle turns on and writes its global", Toggle.getValue() SPC $toggled, "1 1");
   Toggle.performClick();
   checkEq("and off", Toggle.getValue() SPC $toggled, "0 0");
   $toggled = 1;
   Canvas.setContent(new GuiControl());
   Canvas.setContent(Screen);
   checkEq("a wake reads the global back", Toggle.getValue(), 1);

   // Radio groups.
   Loner.performClick();
   Small.performClick();
   Large.performClick();
   checkEq("one radio of a group is on", Small.getValue() @ Large.getValue() @ Huge.getValue() @ Loner.getValue(), "0101");
   Huge.performClick();
   checkEq("a push button of the group counts too", Small.getValue() @ Large.getValue() @ Huge.getValue(), "001");
   Small.setStateOn(false);
   checkEq("setStateOn false clears the group", Large.getValue() @ Huge.getValue() @ Loner.getValue(), "001");

   // A three-state check box.
   Mixed.setStateOn("TRUE");
   checkEq("\"TRUE\" turns it on", Mixed.getValue(), 1);
   Mixed.performClick();
   checkEq("on, then off", Mixed.getValue() SPC $mixed, "0 0");
   Mixed.performClick();
   checkEq("then inactive", Mixed.getValue() SPC $mixed SPC Mixed.isActive(), "-1 0 0");
   Mixed.performClick();
   checkEq("then on again", Mixed.getValue() SPC $mixed, "1 1");
   Mixed.setStateOn(-1);
   checkEq("-1 makes it inactive", Mixed.getValue(), -1);
   Mixed.setStateOn("nonsense");
   checkEq("other text counts as 0", Mixed.getValue(), 0);

   // Usage texts.
   check("performClick's usage", strstr(captureOutput("Ok.performClick(1);"), "() - simulates a button click from script.") >= 0);
   check("setTextID's usage", strstr(captureOutput("Ok.setTextID();"), "(string id) - sets the text of the button to the localized string.") >= 0);
   check("setStateOn's usage", strstr(captureOutput("Toggle.setStateOn();"), "(bool isStateOn) - sets the state on member and updates siblings of the same group.") >= 0);

   pictureButtonsTest();
}

function pictureButtonsTest()
{
   // Only the normal and the pressed pictures exist.
   paintPicture(checkPath("knob_n.png"), "255 0 0");
   paintPicture(checkPath("knob_d.png"), "0 255 0");
   %knob = checkPath("knob");

   new GuiControl(Pictures) {
      new GuiBitmapButtonCtrl(Knob);
      new GuiBitmapButtonTextCtrl(Labelled);
      new GuiIconButtonCtrl(Iconic);
      new GuiToolboxButtonCtrl(Pen) { loweredBitmap = ""; hoverBitmap = ""; };
      new GuiToolboxButtonCtrl(Brush) { loweredBitmap = ""; hoverBitmap = ""; };
   };
   %out = captureOutput("Knob.setBitmap(\"" @ %knob @ "\");");
   checkEq("asleep, setBitmap only stores the name", %out, "");
   checkEq("the name is kept", strlwr(Knob.bitmap), strlwr(%knob));
   Knob.setActive(false);
   %out = captureOutput("Canvas.setContent(Pictures);");
   check("the wake reports the bare name", strstr(%out, "Could not locate texture: " @ %knob @ "\n") >= 0 ||
         strstr(%out, "Could not locate texture: " @ %knob @ "_h") >= 0);
   check("and the hovered and inactive ones", strstr(%out, "_h") >= 0 && strstr(%out, "_i") >= 0);
   check("but not the pictures that exist", strstr(%out, "_n") < 0 && strstr(%out, "_d") < 0);
   checkEq("a picture button wakes active", Knob.isActive(), 1);
   check("setBitmap's usage", strstr(captureOutput("Knob.setBitmap();"), "(filepath name)") >= 0);

   Iconic.setBitmap(%knob @ "_n");
   checkEq("an icon button's picture", strlwr(Iconic.iconBitmap), strlwr(%knob @ "_n"));
   Pen.setNormalBitmap(%knob @ "_d");
   Pen.setLoweredBitmap("");
   Pen.setHoverBitmap(%knob @ "_n");
   checkEq("a tool's pictures", strlwr(Pen.normalBitmap NL Pen.loweredBitmap NL Pen.hoverBitmap),
           strlwr(%knob @ "_d" NL "" NL %knob @ "_n"));
   Pen.performClick();
   Brush.performClick();
   checkEq("tools are radio buttons of one group", Pen.getValue() SPC Brush.getValue(), "0 1");
   guiAfterFrame("buttonsDrawn();");
}

function buttonsDrawn()
{
   // A button that takes its own screen away.
   new GuiControl(Doomed) {
      new GuiButtonCtrl(Leave) { command = "Doomed.delete();"; };
   };
   Canvas.setContent(Doomed);
   Leave.performClick();
   checkEq("the command deleted the screen and the button", isObject(Doomed) SPC isObject(Leave), "0 0");
   checkEq("the canvas is left without content", Canvas.getContent(), -1);
   Canvas.setContent(Pictures);
   guiAfterFrame("checkDone();");
}

if (guiOpenCanvas("GUI buttons"))
   buttonsTest();
else
   checkDone();
