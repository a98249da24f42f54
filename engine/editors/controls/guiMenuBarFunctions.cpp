// The script face of the menu bar.
#include "base/log.h"
#include "base/str.h"
#include "editors/controls/guiMenuBar.h"
#include "script/consoleConstructor.h"

// Exposes the menu bar to script as console methods that turn text arguments into numbers, flags
// or a looked-up menu and item, then call the bar or write the found entry directly. Script
// arguments start at argv[2], and the two numbers in each declaration bound argc with the first
// two slots counted in. menuFor and itemFor do the shared lookups: they log a miss under the
// calling method's name and return null, so the caller has to stop there. Names for new or renamed
// entries are refused when they begin with a digit.
DefineConsoleLibrary(guiMenuBarFunctions)

namespace
{
typedef GuiMenuBar::Menu Menu;
typedef GuiMenuBar::MenuItem MenuItem;

// "TRUE" and "true" pass the first test, "1" and "-3" the second; "0" fails both and reads as
// false.
bool readBool(const char* text)
{
   return Str::compareNoCase(text, "true") == 0 || Str::toInt(text) != 0;
}

// Looks at the first character alone: callers refuse "3D View" but accept "View 3D".
bool startsWithDigit(const char* text)
{
   return Str::isDigit(text[0]);
}

// Wraps the bar's findMenu so that a miss is logged with the script method's name. The caller
// still receives null and must test for it.
Menu* menuFor(GuiMenuBar* bar, const char* text, const char* method)
{
   Menu* menu = bar->findMenu(text);
   if (!menu)
      Con::errorf("Cannot find menu %s for %s.", text, method);
   return menu;
}

/// The menu and its item a script names; a missing item is reported as a
/// `noun` ("menu item" for the item methods, "menuitem" for the submenu ones).
MenuItem* itemFor(GuiMenuBar* bar, const char* menuText, const char* itemText, const char* method, Menu*& menu,
                  const char* noun = "menu item")
{
   // `menu` is written before the item is looked up: on a missing menu it is null, on a missing
   // item it still points at the menu that was found. One failure gives one message, because the
   // item search is skipped without a menu.
   menu = menuFor(bar, menuText, method);
   if (!menu)
      return nullptr;
   MenuItem* item = bar->findMenuItem(menu, itemText);
   if (!item)
      Con::errorf("Cannot find %s %s for %s.", noun, itemText, method);
   return item;
}

// For callers that change only the item itself. The overload above has no default for `menu`, so a
// call with four arguments can only mean this one; the menu found on the way is dropped.
MenuItem* itemFor(GuiMenuBar* bar, const char* menuText, const char* itemText, const char* method)
{
   Menu* menu = nullptr;
   return itemFor(bar, menuText, itemText, method, menu);
}
}

ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() - clears all the menus from the menu bar.")
{
   object->clearMenus();
}

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5,
              "(S32 horizontalMargin, S32 verticalMargin, S32 bitmapToTextSpacing) - Sets the menu rendering "
              "margins: horizontal, vertical, bitmap spacing.")
{
   object->setMenuMargins(Str::toInt(argv[2]), Str::toInt(argv[3]), Str::toInt(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "(string menuText, int menuId) - adds a new menu to the menu bar.")
{
   // The name is tested before anything is added, so a refused menu leaves the bar as it was.
   if (startsWithDigit(argv[2])) {
      Con::errorf("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   object->addMenu(argv[2], Str::toInt(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "(string menu, string menuItemText, int menuItemId, string accelerator = NULL, int checkGroup = -1)")
{
   if (startsWithDigit(argv[3])) {
      Con::errorf("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   Menu* menu = menuFor(object, argv[2], "addMenuItem");
   if (!menu)
      return;
   // Optional arguments are read only as far as argc allows: with argc 6 the accelerator comes
   // from argv[5] and the check group stays -1; with argc 5 both take their defaults.
   object->addMenuItem(menu, argv[3], Str::toInt(argv[4]), argc > 5 ? argv[5] : "",
                       argc > 6 ? Str::toInt(argv[6]) : -1);
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5, "(string menu, string menuItem, bool enabled)")
{
   // Writes the flag straight into the found item. A missing menu or item has already been logged
   // by itemFor, and nothing changes.
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemEnable"))
      item->enabled = readBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3,
              "(S32 bitmapindex) - sets the menu bitmap index for the check mark image.")
{
   object->setCheckmarkBitmapIndex(Str::toInt(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5, "(string menu, string menuItem, bool checked)")
{
   // The bar's setter wants the owning menu as well as the item, hence the overload that hands the
   // menu back.
   Menu* menu = nullptr;
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemChecked", menu))
      object->setMenuItemChecked(menu, item, readBool(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4, "(string menu, string newMenuText)")
{
   // Only the new name is tested for a digit; argv[2] just picks the menu and goes to the lookup
   // as it is.
   if (startsWithDigit(argv[3])) {
      Con::errorf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   if (Menu* menu = menuFor(object, argv[2], "setMenuText")) {
      // The text goes straight into the menu without the bar knowing, so markDirty has to follow,
      // as it does after the other direct writes to a menu here.
      menu->text = argv[3];
      object->markDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6,
              "(string menu, S32 bitmapindex, bool bitmaponly, bool drawborder)")
{
   if (Menu* menu = menuFor(object, argv[2], "setMenuBitmapIndex")) {
      menu->bitmapIndex = Str::toInt(argv[3]);
      menu->drawBitmapOnly = readBool(argv[4]);
      menu->drawBorder = readBool(argv[5]);
      object->markDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4, "(string menu, bool visible)")
{
   if (Menu* menu = menuFor(object, argv[2], "setMenuVisible")) {
      menu->visible = readBool(argv[3]);
      object->markDirty();
      object->setUpdate();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5, "(string menu, string menuItem, string newMenuItemText)")
{
   // Tested before the lookup, so a bad new name is reported even when the menu or item does not
   // exist.
   if (startsWithDigit(argv[4])) {
      Con::errorf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemText"))
      item->text = argv[4];
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5, "(string menu, string menuItem, bool isVisible)")
{
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemVisible"))
      item->visible = readBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5, "(string menu, string menuItem, int bitmapIndex)")
{
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemBitmap"))
      item->bitmapIndex = Str::toInt(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4,
              "(string menu, string menuItem) - removes the specified menu item from the menu.")
{
   // Both pointers come from one lookup, so the item handed over belongs to that menu.
   Menu* menu = nullptr;
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "removeMenuItem", menu))
      object->removeMenuItem(menu, item);
}

ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3,
              "(string menu) - removes all the menu items from the specified menu.")
{
   // Asks the bar directly instead of through menuFor, so clearing a menu that does not exist does
   // nothing and logs nothing.
   if (Menu* menu = object->findMenu(argv[2]))
      object->clearMenuItems(menu);
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "(string menu) - removes the specified menu from the menu bar.")
{
   // As in clearMenuItems, a missing menu is passed over silently.
   if (Menu* menu = object->findMenu(argv[2]))
      object->removeMenu(menu);
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5,
              "(string menu, string menuItem, bool isSubmenu) - Sets the given menu item to be a submenu")
{
   Menu* menu = nullptr;
   if (MenuItem* item = itemFor(object, argv[2], argv[3], "setMenuItemSubmenuState", menu, "menuitem"))
      item->isSubmenu = readBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(string menu, string menuItem, string submenuItemText, int submenuItemId, string accelerator = "
              "NULL, int checkGroup = -1)")
{
   if (startsWithDigit(argv[4])) {
      Con::errorf(
         "Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
         argv[4], argv[5]);
      return;
   }
   Menu* menu = nullptr;
   MenuItem* item = itemFor(object, argv[2], argv[3], "addSubmenuItem", menu, "menuitem");
   if (!item)
      return;
   // One more leading argument than in addMenuItem shifts the optional ones: the accelerator is
   // argv[6] from argc 7 on, the check group argv[7] at argc 8.
   object->addSubmenuItem(menu, item, argv[4], Str::toInt(argv[5]), argc > 6 ? argv[6] : "",
                          argc > 7 ? Str::toInt(argv[7]) : -1);
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4,
              "(string menu, string menuItem) - removes all the menu items from the specified submenu.")
{
   Menu* menu = nullptr;
   MenuItem* item = itemFor(object, argv[2], argv[3], "clearSubmenuItems", menu, "menuitem");
   if (!item)
      return;
   object->clearSubmenuItems(menu, item);
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(string menu, string menuItem, string submenuItemText, bool checked)")
{
   // Three lookups follow each other: the menu, its item, then the entry in that item's submenu.
   // The last takes the parent item's text from argv[3] rather than the item pointer, and logs its
   // own message because itemFor does not search submenus.
   Menu* menu = nullptr;
   MenuItem* item = itemFor(object, argv[2], argv[3], "setSubmenuItemChecked", menu);
   if (!item)
      return;
   MenuItem* submenuItem = object->findSubmenuItem(menu, argv[3], argv[4]);
   if (!submenuItem) {
      Con::errorf("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   object->setSubmenuItemChecked(item, submenuItem, readBool(argv[5]));
}
