// A drop-down menu under the mouse and the keys, fed as recorded input
// (gui/journals/popUpInput.txt): a click opens the list below the control
// and a click on its second row picks that entry; then, with the menu still
// focused, Return opens the list, Down twice moves to the fourth entry and
// Return picks it, and Escape closes it again with a cancel.

exec("gui/support/guiCheck.cs");

function Menu::onSelect(%this, %id, %text)
{
   $events = $events @ "select(" @ %id @ "," @ %text @ ")";
}

function Menu::onCancel(%this)
{
   $events = $events @ "cancel";
}

function popUpInputTest()
{
   new GuiControlProfile(MenuProfile) { fontType = "Arial"; fontSize = 14; modal = true; canKeyFocus = true;
      fontColor = "255 255 255"; fillColor = "96 0 0"; borderThickness = 1; };
   new GuiControl(Screen) { extent = "800 600"; };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   // Rows are about 17 high below the list's top at 120: the journal
   // clicks at 146, inside the second row for any height from 13 to 25.
   new GuiPopUpMenuCtrl(Menu) { profile = MenuProfile; position = "100 100"; extent = "120 20";
      variable = "$choice"; command = "$commands++;"; };
   Screen.add(Menu);
   for (%i = 0; %i < 5; %i++)
      Menu.add("Entry" @ %i, 100 + %i);
   $events = "";
   $choice = "";
   $commands = 0;
   playJournal("gui/journals/popUpInput.jrn");
}

function listOpened()
{
   checkEq("a click on the menu picks nothing yet", $events, "");
   checkEq("the list lies above everything on the canvas", Canvas.getCount() > 1, 1);
}

function mousePicked()
{
   checkEq("a click on the second row picks it", $events, "select(101,Entry1)");
   checkEq("the menu shows it", Menu.getText() SPC Menu.getSelected(), "Entry1 101");
   checkEq("the variable and the command follow", $choice SPC $commands, "101 1");
   checkEq("and the list is gone", Canvas.getCount(), 1);
   $events = "";
}

function keysPicked()
{
   checkEq("Return, Down, Down, Return picks two rows further", $events, "select(103,Entry3)");
   checkEq("the menu shows it", Menu.getText() SPC Menu.getSelected(), "Entry3 103");
   $events = "";
}

function keysCancelled()
{
   checkEq("Escape closes the opened list with a cancel", $events, "cancel");
   checkEq("and the list is gone", Canvas.getCount(), 1);
   checkDone();
}

if (guiOpenCanvas("GUI pop-up menu input"))
   popUpInputTest();
else
   checkDone();
