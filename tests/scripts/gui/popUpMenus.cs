// Drop-down menus as scripts drive them: entries with colour boxes and
// shortcut marks, lookups, choosing by id with and without callbacks, the
// Command, sorting that keeps the choice, text replacement, filling from an
// enumerated field, opening and closing the list from script, and the
// extended class's differences. Mouse and key picking are fed as recorded
// input in gui/popUpInput.cs.

exec("gui/support/guiCheck.cs");

function Menu::onSelect(%this, %id, %text)
{
   $Menu::events = $Menu::events @ "select(" @ %id @ "," @ %text @ ")";
}

function Menu::onCancel(%this)
{
   $Menu::events = $Menu::events @ "cancel";
}

function MenuEx::onSelect(%this, %id, %text)
{
   $MenuEx::events = $MenuEx::events @ "select(" @ %id @ "," @ %text @ ")";
}

function MenuEx::onCancel(%this)
{
   $MenuEx::events = $MenuEx::events @ "cancel";
}

function Doomed::onSelect(%this, %id, %text)
{
   %this.delete();
}

function entriesTest()
{
   checkEq("the class sits under the text control", Menu.isMemberOfClass("GuiTextCtrl"), 1);
   checkEq("the fields' defaults", Menu.maxPopupHeight SPC Menu.bitmapBounds SPC Menu.reverseTextList, "200 16 16 0");
   checkEq("nothing chosen gives 0, not -1", Menu.getSelected(), 0);

   Menu.add("Red|255|0|0", 5);
   Menu.add("Save~S", 7);
   Menu.add("Green", 9, 2);
   Menu.add("Again", 5);
   checkEq("size counts the entries", Menu.size(), 4);
   checkEq("a colour box is cut from the label", Menu.getTextById(5), "Red");
   checkEq("a shortcut mark stays in the text", Menu.getTextById(7), "Save~S");
   checkEq("an unknown id has no text", Menu.getTextById(1), "");
   checkEq("findText gives the id, not the position", Menu.findText("Green"), 9);
   checkEq("findText is exact", Menu.findText("green") SPC Menu.findText("Gre"), "-1 -1");

   $Menu::events = "";
   Menu.setSelected(7);
   checkEq("setSelected shows the entry", Menu.getText() SPC Menu.getSelected(), "Save~S 7");
   checkEq("and raises onSelect, not the Command", $Menu::events SPC $Menu::command, "select(7,Save~S) ");
   $Menu::events = "";
   Menu.setSelected(5, false);
   checkEq("the first entry of an id wins, quietly", Menu.getText() @ "/" @ $Menu::events, "Red/");
   Menu.setSelected(42);
   checkEq("an unknown id empties the text", Menu.getText() SPC Menu.getSelected(), " 0");
   checkEq("and cancels, then runs the Command", $Menu::events SPC $Menu::command, "cancel 1");
   $Menu::events = "";
   $Menu::command = "";
   Menu.setSelected(-1);
   checkEq("choosing -1 cancels without the Command", $Menu::events SPC $Menu::command, "cancel ");

   Menu.setSelected(9, false);
   Menu.sort();
   checkEq("sort orders by text, ignoring case", Menu.getTextById(Menu.findText("Again")), "Again");
   checkEq("and the chosen entry stays chosen", Menu.getSelected() SPC Menu.getText(), "9 Green");
   Menu.sortID();
   checkEq("sortID keeps the choice too", Menu.getSelected(), 9);

   Menu.replaceText("false");
   Menu.setSelected(7, false);
   checkEq("with replacement off the text stays", Menu.getText() SPC Menu.getSelected(), "Green 7");
   Menu.replaceText("true");
   Menu.setSelected(7, false);
   checkEq("the word true turns replacement on", Menu.getText(), "Save~S");

   Menu.setNoneSelected();
   checkEq("setNoneSelected", Menu.getText() SPC Menu.getSelected(), " 0");
   $Menu::events = "";
   Menu.setFirstSelected();
   checkEq("setFirstSelected chooses entry 0, after the sorts", $Menu::events, "select(5,Again)");
   Menu.clear();
   checkEq("clear empties entries and text", Menu.size() SPC Menu.getText(), "0 ");
   $Menu::events = "";
   $Menu::command = "";
   Menu.setFirstSelected();
   checkEq("setFirstSelected on an empty menu cancels and runs the Command", $Menu::events SPC $Menu::command,
           "cancel 1");
}

function enumTest()
{
   Menu.clear();
   Menu.add("kept", 99);
   Menu.setEnumContent("guicontrol", "HORIZSIZING");
   checkEq("an enumerated field adds every label", Menu.size(), 6);
   checkEq("labels with their values, in table order",
           Menu.getTextById(0) SPC Menu.getTextById(1) SPC Menu.getTextById(4), "right width relative");
   checkEq("the existing entries stay", Menu.getTextById(99), "kept");
   %out = captureOutput("Menu.setEnumContent(\"NoSuchClass\", \"x\");");
   check("an unknown class is reported", strstr(%out, "failed to locate class rep for 'NoSuchClass'") >= 0);
   %out = captureOutput("Menu.setEnumContent(\"GuiControl\", \"nothing\");");
   check("an unknown field is reported", strstr(%out, "failed to locate field 'nothing' for class 'GuiControl'") >= 0);
   %out = captureOutput("Menu.setEnumContent(\"GuiControl\", \"extent\");");
   check("a field that is no enumeration is reported",
         strstr(%out, "field 'extent' is not an enumeration for class 'GuiControl'") >= 0);
   checkEq("and nothing is added", Menu.size(), 6);
}

function openCloseTest()
{
   Menu.clear();
   for (%i = 0; %i < 5; %i++)
      Menu.add("Entry" @ %i, 10 + %i);
   Menu.setSelected(12, false);
   %layers = Canvas.getCount();
   Menu.forceOnAction();
   checkEq("opening pushes the list's layer on the canvas", Canvas.getCount(), %layers + 1);
   Menu.forceOnAction();
   checkEq("a second opening while open adds nothing", Canvas.getCount(), %layers + 1);
   $Menu::events = "";
   $menuChoice = "";
   Menu.forceClose();
   checkEq("closing takes the layer away", Canvas.getCount(), %layers);
   checkEq("closing keeps the current choice and reports it", $Menu::events, "select(12,Entry2)");
   checkEq("the Variable holds the chosen id", $menuChoice, 12);
   checkEq("the shown text stays the entry's, not the id", Menu.getText() SPC Menu.getValue(), "Entry2 Entry2");
   $Menu::events = "";
   Menu.forceClose();
   checkEq("closing a closed menu does nothing", $Menu::events, "");

   Menu.setNoneSelected();
   Menu.forceOnAction();
   Menu.forceClose();
   checkEq("closing with no choice cancels", $Menu::events, "cancel");

   new GuiPopUpMenuCtrl(Doomed) { position = "10 300"; extent = "120 20"; };
   Screen.add(Doomed);
   Doomed.add("last", 1);
   Doomed.setSelected(1, false);
   Doomed.forceOnAction();
   Doomed.forceClose();
   checkEq("a menu may delete itself from onSelect", isObject(Doomed), 0);
   checkEq("and its list goes with it", Canvas.getCount(), %layers);
}

function extendedTest()
{
   checkEq("the extended class is no GuiPopUpMenuCtrl",
           MenuEx.isMemberOfClass("GuiTextCtrl") SPC MenuEx.isMemberOfClass("GuiPopUpMenuCtrl"), "1 0");
   MenuEx.add("One", 1);
   MenuEx.add("Two", 2);
   MenuEx.setSelected(2);
   checkEq("setSelected notifies", $MenuEx::events, "select(2,Two)");
   %out = captureOutput("MenuEx.setSelected(1, false);");
   check("setSelected takes the id alone", strstr(%out, "wrong number of arguments") >= 0);
   check("with its own usage", strstr(%out, "(int id)") >= 0);
   $MenuEx::events = "";
   $MenuEx::command = "";
   MenuEx.setSelected(-1);
   checkEq("an unknown id cancels, -1 runs no Command", $MenuEx::events SPC $MenuEx::command, "cancel ");
   MenuEx.setSelected(3);
   checkEq("another unknown id runs the Command", $MenuEx::command, 1);
   MenuEx.forceOnAction();
   $MenuEx::events = "";
   MenuEx.forceClose();
   checkEq("its list opens and closes like the other", $MenuEx::events, "cancel");
}

function usageTest()
{
   %cases = "add:(string name, int idNum, int scheme=0)" NL
            "addScheme:(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL)" NL
            "clear:Clear the popup list." NL "sort:Sort the list alphabetically." NL "sortID:Sort the list by ID." NL
            "setSelected:(int id, [scriptCallback=true])" NL "getTextById:(int id)" NL
            "setEnumContent:(string class, string enum)This fills the popup with a classrep's field enumeration type info." NL
            "findText:(string text)Returns the position of the first entry containing the specified text." NL
            "size:Get the size of the menu - the number of entries in it." NL "replaceText:(bool doReplaceText)";
   for (%i = 0; %i < getRecordCount(%cases); %i++) {
      %case = getRecord(%cases, %i);
      %colon = strstr(%case, ":");
      %method = getSubStr(%case, 0, %colon);
      %out = captureOutput("Menu." @ %method @ "(1, 2, 3, 4, 5, 6, 7);");
      check("usage of " @ %method, strstr(%out, getSubStr(%case, %colon + 1, 1000)) >= 0);
   }
}

if (guiOpenCanvas("GUI pop-up menus")) {
   new GuiControl(Screen) {
      new GuiPopUpMenuCtrl(Menu) {
         position = "10 10"; extent = "120 20"; variable = "$menuChoice"; command = "$Menu::command = 1;";
      };
      new GuiPopUpMenuCtrlEx(MenuEx) { position = "200 10"; extent = "120 20"; command = "$MenuEx::command = 1;"; };
   };
   Canvas.setContent(Screen);
   entriesTest();
   enumTest();
   openCloseTest();
   extendedTest();
   usageTest();
}
checkDone();
