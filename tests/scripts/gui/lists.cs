// Text lists and list boxes as scripts drive them: rows by id and by number,
// the sort methods and their defaults, selection callbacks and values; list
// box items with colours and data, single and multiple selection by script,
// the range and text searches, and the warnings for bad indexes and colours.

exec("gui/support/guiCheck.cs");

function Names::onSelect(%this, %id, %text)
{
   $Names::picked = %id @ ":" @ %text;
}

function Items::onSelect(%this, %index, %text)
{
   $Items::events = $Items::events @ "+" @ %index @ %text;
}

function Items::onUnSelect(%this, %index, %text)
{
   $Items::events = $Items::events @ "-" @ %index @ %text;
}

function textListTest()
{
   new GuiTextListCtrl(Names) { columns = "0 120"; };
   Screen.add(Names);
   checkEq("columns read back", Names.columns, "0 120");
   checkEq("an empty list", Names.rowCount() SPC Names.getSelectedId() SPC Names.getSelectedRow(), "0 -1 -1");
   Names.sort(0);
   Names.addRow(10, "Carol\t31");
   Names.addRow(20, "alice\t4");
   Names.addRow(30, "Bob\t100");
   Names.sort(0);
   checkEq("sort is increasing by default", Names.getRowId(0) SPC Names.getRowId(1) SPC Names.getRowId(2), "20 30 10");
   Names.sortNumerical(1, false);
   checkEq("a numerical sort, decreasing", Names.getRowId(0) SPC Names.getRowId(1) SPC Names.getRowId(2), "30 10 20");
   Names.sort(1);
   checkEq("a text sort of numbers goes by characters", Names.getRowText(0), "Bob\t100");

   Names.setSelectedById(10);
   checkEq("selecting by id raises onSelect", $Names::picked, "10:Carol\t31");
   checkEq("the selected id and row", Names.getSelectedId() SPC Names.getSelectedRow(), "10 " @ Names.getRowNumById(10));
   checkEq("the value is the selected text", Names.getValue(), "Carol\t31");
   Names.setSelectedRow(7);
   checkEq("an out-of-range row clears the selection", Names.getSelectedRow(), -1);
   Names.setValue("ALICE\t4");
   checkEq("a value selects its row, ignoring case", Names.getSelectedId(), 20);
   Names.setValue("nobody");
   checkEq("an unknown value selects nothing", Names.getSelectedId(), -1);
   Names.setSelectedRow(0);
   Names.clearSelection();
   checkEq("clearSelection", Names.getSelectedRow(), -1);

   Names.setRowById(40, "Dave\t7");
   checkEq("setRowById adds an unknown id", Names.rowCount() SPC Names.getRowTextById(40), "4 Dave\t7");
   Names.setRowById(40, "David\t7");
   checkEq("and replaces a known one", Names.getRowTextById(40), "David\t7");
   Names.removeRow(0);
   Names.removeRowById(40);
   checkEq("rows go by index and by id", Names.rowCount(), 2);
   checkEq("findTextIndex", Names.findTextIndex("alice\t4") SPC Names.findTextIndex("x"), Names.getRowNumById(20) SPC -1);
   checkEq("the fields' defaults", Names.enumerate SPC Names.resizeCell SPC Names.fitParentWidth SPC Names.clipColumnText,
           "0 1 1 0");
   %out = captureOutput("Names.sort();");
   check("sort's usage", strstr(%out, "(int columnID, bool increasing=false)") >= 0);
   Names.clear();
   checkEq("clear empties the list", Names.rowCount(), 0);
}

function listBoxTest()
{
   new GuiListBoxCtrl(Items) { AllowMultipleSelections = false; };
   Screen.add(Items);
   for (%i = 0; %i < 10; %i++)
      Items.addItem("Item" @ %i);
   %height = getWord(Items.getExtent(), 1);
   Items.deleteItem(9);
   checkEq("deleting the last item shrinks the box by a row", getWord(Items.getExtent(), 1), %height - %height / 10);

   Items.setCurSel(2);
   Items.setCurSel(5);
   checkEq("single selection keeps one item", Items.getSelectedItems() SPC Items.getSelCount(), "5 1");
   checkEq("with both onSelects", $Items::events, "+2Item2+5Item5");
   Items.setSelected(5, false);
   checkEq("setSelected false deselects with onUnSelect", $Items::events, "+2Item2+5Item5-5Item5");
   checkEq("nothing selected", Items.getSelectedItems() SPC Items.getSelectedItem(), "-1 -1");

   Items.setMultipleSelection(true);
   Items.setSelected(3);
   Items.setSelected(7);
   checkEq("several selected, each followed by a space", Items.getSelectedItems(), "3 7 ");
   checkEq("the first selected", Items.getSelectedItem(), 3);
   Items.clearSelection();
   Items.setCurSelRange(6);
   checkEq("a range without stop runs to the end", Items.getSelectedItems(), "6 7 8 ");
   Items.clearSelection();
   Items.setCurSelRange(4, 2);
   checkEq("a range in either order", Items.getSelectedItems(), "2 3 4 ");
   Items.setCurSel(-1);
   checkEq("setCurSel -1 clears", Items.getSelCount(), 0);

   checkEq("findItemText ignores case by default", Items.findItemText("item4"), 4);
   checkEq("or not", Items.findItemText("item4", true), -1);
   Items.setItemText(4, "Renamed");
   checkEq("setItemText", Items.getItemText(4), "Renamed");
   Items.insertItem("First", 0);
   checkEq("insertItem puts it at the index", Items.getItemText(0) SPC Items.getItemCount(), "First 10");

   %out = captureOutput("Items.addItem(\"Red\", \"1 0\");");
   check("a colour of two numbers is refused", strstr(%out, "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!") >= 0);
   checkEq("and nothing is added", Items.getItemCount(), 10);
   Items.addItem("Red", "1\t0\n0");
   checkEq("three numbers apart by tabs or newlines make a colour", Items.getItemText(10), "Red");

   %out = captureOutput("Items.setCurSel(99); Items.deleteItem(99); Items.getItemText(-2); Items.setItemColor(50, \"1 1 1\"); Items.setSelected(77); Items.setSelected(77, false); Items.findItemText(\"\");");
   check("setCurSel out of range", strstr(%out, "GuiListBoxCtrl::setCurSel - index out of range!") >= 0);
   check("deleteItem out of range", strstr(%out, "GuiListBoxCtrl::deleteItem - index out of range!") >= 0);
   check("getItemText out of range", strstr(%out, "GuiListBoxCtrl::getItemText - index out of range!") >= 0);
   check("setItemColor out of range", strstr(%out, "GuiListBoxCtrl::setItemColor - invalid index") >= 0);
   check("setSelected out of range", strstr(%out, "GuiListBoxCtrl::addSelection- index out of range!") >= 0);
   check("deselecting out of range", strstr(%out, "GuiListBoxCtrl::removeSelection - index out of range!") >= 0);
   check("an empty search", strstr(%out, "GuiListBoxCtrl::findItemText - No Text Specified!") >= 0);
   Items.clearItems();
   checkEq("clearItems", Items.getItemCount() SPC Items.getSelCount(), "0 0");
   checkEq("the fields", Items.AllowMultipleSelections SPC Items.FitParentWidth, "1 1");
}

function Doomed::onSelect(%this)
{
   %this.delete();
}

function DoomedBox::onSelect(%this)
{
   %this.delete();
}

// Controls that delete themselves from their own callbacks, outside any
// input dispatch.
function selfDeleteTest()
{
   new GuiTextListCtrl(Doomed) { command = "$doomedCommand = 1;"; };
   Screen.add(Doomed);
   Doomed.addRow(1, "last words");
   Doomed.setSelectedRow(0);
   checkEq("a text list may delete itself from onSelect", isObject(Doomed), 0);
   checkEq("and then runs no command", $doomedCommand, "");
   new GuiListBoxCtrl(DoomedBox);
   Screen.add(DoomedBox);
   DoomedBox.addItem("a");
   DoomedBox.addItem("b");
   DoomedBox.setCurSelRange(0, 1);
   checkEq("a list box may delete itself from onSelect", isObject(DoomedBox), 0);
}

if (guiOpenCanvas("GUI lists")) {
   new GuiControl(Screen);
   Canvas.setContent(Screen);
   textListTest();
   listBoxTest();
   selfDeleteTest();
}
checkDone();
