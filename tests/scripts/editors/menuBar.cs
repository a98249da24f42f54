// The menu bar under recorded mouse and keys (gui/journals/menuBar.txt): a
// click opens a menu's drop-down, a click on a row chooses it, separators and
// Escape choose nothing, an accelerator chooses without opening, the pointer
// slides from one open menu to the next, a submenu opens beside its row, and
// resting on a menu is reported. A form's menu bar is a real one.

exec("gui/support/guiCheck.cs");

function Bar::onMenuSelect(%this, %id, %text) { $ev = $ev @ "menu:" @ %id @ ":" @ %text @ " "; }
function Bar::onMenuItemSelect(%this, %menuId, %menuText, %id, %text)
{
   $ev = $ev @ "item:" @ %menuText @ ":" @ %id @ ":" @ %text @ " ";
}
function Bar::onSubmenuSelect(%this, %id, %text) { $ev = $ev @ "submenu:" @ %id @ ":" @ %text @ " "; }
function Bar::onMouseInMenu(%this, %in) { $ev = $ev @ "in:" @ %in @ " "; }
function FormMenuBarClass::onMenuSelect(%this, %id, %text) { $ev = $ev @ "form:" @ %text @ " "; }

// The rows of the open drop-down (the top dialog's list), or "closed".
function openRows()
{
   if (Canvas.getCount() < 2)
      return "closed";
   %list = Canvas.getObject(Canvas.getCount() - 1).getObject(0).getObject(0);
   %rows = "";
   for (%i = 0; %i < %list.rowCount(); %i++)
      %rows = %rows @ getField(%list.getRowText(%i), 1) @ (%list.isRowActive(%i) ? "" : "(off)") @ " ";
   return %rows;
}

function menuBarTest()
{
   new GuiControlProfile(MenuProfile) { fontType = "Arial"; fontSize = 14; modal = true; canKeyFocus = true;
      opaque = true; fillColor = "200 200 200"; fontColor = "0 0 0"; };
   new GuiControlProfile(GuiFormMenuBarProfile : MenuProfile) {};
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiMenuBar(Bar) { profile = MenuProfile; extent = "800 20"; };
      new GuiFormCtrl(Form) { profile = MenuProfile; HasMenu = true; position = "300 300"; extent = "300 200"; };
   };
   Bar.addMenu("File", 1);
   Bar.addMenu("Edit", 2);
   Bar.addMenuItem("File", "New", 10, "ctrl n");
   Bar.addMenuItem("File", "-", 11);
   Bar.addMenuItem("File", "Open", 12);
   Bar.addMenuItem("File", "Hidden", 13);
   Bar.addMenuItem("File", "Last", 14);
   Bar.setMenuItemVisible("File", "Hidden", false);
   Bar.addMenuItem("Edit", "Undo", 20);
   Bar.addMenuItem("Edit", "Recent", 21);
   Bar.setMenuItemSubmenuState("Edit", "Recent", true);
   Bar.addSubmenuItem("Edit", "Recent", "First", 30);
   Bar.addSubmenuItem("Edit", "Recent", "Second", 31);
   Bar.setProcessTicks(true);
   Form.getMenuID().addMenu("Tools", 5);
   Form.getMenuID().addMenuItem("Tools", "Grid", 50);
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $ev = "";
   playJournal("gui/journals/menuBar.jrn");
}

function fileOpened()
{
   checkEq("a click on a menu announces it", $ev, "menu:1:File ");
   checkEq("and opens its visible items, the separator disabled", openRows(), "New -(off) Open Last ");
   $ev = "";
}

function lastChosen()
{
   checkEq("the row after a hidden item chooses the item after it", $ev, "item:File:14:Last ");
   checkEq("and the drop-down closes", openRows(), "closed");
   $ev = "";
}

function separatorIgnored()
{
   checkEq("a separator chooses nothing", $ev, "menu:1:File ");
   checkEq("but closes the drop-down", openRows(), "closed");
   $ev = "";
}

function escaped()
{
   checkEq("Escape chooses nothing", $ev, "menu:1:File ");
   checkEq("and closes", openRows(), "closed");
   $ev = "";
}

function acceleratorChosen()
{
   checkEq("an accelerator announces the menu and chooses its item", $ev, "menu:1:File item:File:10:New ");
   checkEq("without a drop-down", openRows(), "closed");
   $ev = "";
}

function slidToEdit()
{
   checkEq("sliding onto another menu opens that one", $ev, "menu:1:File menu:2:Edit ");
   checkEq("with its own rows", openRows(), "Undo Recent ");
   $ev = "";
}

function submenuOpened()
{
   checkEq("a submenu row announces its submenu", $ev, "submenu:21:Recent ");
   checkEq("which opens above the drop-down", openRows(), "First Second ");
   $ev = "";
}

function submenuChosen()
{
   checkEq("a submenu row is chosen under its top menu", $ev, "item:Edit:30:First ");
   checkEq("and both lists close", openRows(), "closed");
   $ev = "";
}

function hovered()
{
   checkEq("resting on a menu is reported once", $ev, "in:1 ");
   $ev = "";
}

function leftBar()
{
   checkEq("leaving the bar after that is reported", $ev, "in:0 ");
   $ev = "";
}

function formMenuOpened()
{
   checkEq("the form's menu bar is a menu bar", Form.getMenuID().getClassName(), "GuiMenuBar");
   checkEq("whose menus open under the form's menu class", $ev, "form:Tools ");
   checkEq("with their rows", openRows(), "Grid ");
   checkDone();
}

if (guiOpenCanvas("GUI menu bar input"))
   menuBarTest();
else
   checkDone();
