#pragma once
// A pull-down menu bar for the editors' screens: a row of menus, each with a
// drop-down list of items that may carry accelerator keys, check marks in
// radio-style groups, bitmaps from the profile's bitmap array and one level of
// submenus. Scripts build the menus through the bar's methods and hear the
// user's choices through callbacks on the bar. While a menu is open, its list
// lives in temporary controls pushed as a dialog on the canvas.
#include <functional>
#include <string>

#include "gui/lists/guiTextListCtrl.h"
#include "gui/utility/guiTickCtrl.h"

class GuiMenuBar;

/// The layer behind an open drop-down that covers the whole canvas: a press
/// off the list closes the menu without a choice, and sliding onto another
/// menu of the bar opens that one instead.
class GuiMenuBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMenuBackgroundCtrl(GuiMenuBar* menuBar = nullptr, GuiTextListCtrl* textList = nullptr);

   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

protected:
   SimObjectPtr<GuiMenuBar> mMenuBar;
   SimObjectPtr<GuiTextListCtrl> mTextList;
};

/// The same for a submenu. It holds only the points its list covers, so the
/// pointer can travel back to the drop-down beneath it.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
   typedef GuiMenuBackgroundCtrl Parent;

public:
   GuiSubmenuBackgroundCtrl(GuiMenuBar* menuBar = nullptr, GuiTextListCtrl* textList = nullptr)
      : GuiMenuBackgroundCtrl(menuBar, textList)
   {
   }

   bool containsParentPoint(const Point2I& parentPoint) override;
   void onMouseDown(const GuiEvent& event) override;
};

/// The rows of an open drop-down or submenu: a text list whose rows start with
/// two code characters (bitmap, submenu arrow) and that chooses on press,
/// release or Return.
class GuiMenuTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   explicit GuiMenuTextListCtrl(GuiMenuBar* menuBar = nullptr, bool isSubmenu = false);

   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellHighlighted(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   /// The cells keep the size the bar gives them.
   void setGridSize(Point2I size) override;

   void setColumns(S32 first, S32 second, S32 third);
   void setSelectedRowQuietly(S32 row) { mSelectedCell.set(row < 0 ? -1 : 0, row); }
   bool isSubmenu = false;

private:
   void chooseAt(const GuiEvent& event);
   SimObjectPtr<GuiMenuBar> mMenuBar;
};

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   struct Menu;
   struct MenuItem
   {
      std::string text;
      S32 id = 0;
      /// Empty when the item has none.
      std::string accelerator;
      S32 acceleratorIndex = 0;
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      MenuItem* nextMenuItem = nullptr;
      bool isSubmenu = false;
      MenuItem* submenu = nullptr;
      /// The last submenu item, where the next one goes.
      MenuItem* lastSubmenuItem = nullptr;
      Menu* submenuParentMenu = nullptr;
   };
   struct Menu
   {
      std::string text;
      S32 id = 0;
      RectI bounds;
      bool visible = true;
      S32 bitmapIndex = -1;
      bool drawBitmapOnly = false;
      bool drawBorder = true;
      Menu* nextMenu = nullptr;
      MenuItem* firstMenuItem = nullptr;
      /// The last item, where the next one goes: a menu filled one item at a
      /// time costs what its items do.
      MenuItem* lastMenuItem = nullptr;
   };

   GuiMenuBar();
   ~GuiMenuBar() override;
   DECLARE_CONOBJECT(GuiMenuBar);
   static void declareFields();

   // ---- GuiControl ----
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onAction() override;
   void buildAcceleratorMap() override;
   void acceleratorKeyPress(U32 index) override;
   void processTick() override;

   // ---- Menus and items ----
   Menu* findMenu(const char* text);
   MenuItem* findMenuItem(Menu* menu, const char* text);
   MenuItem* findSubmenuItem(Menu* menu, const char* itemText, const char* submenuItemText);
   /// A submenu item of `item` by text or, when `text` starts with a digit, by id.
   MenuItem* findSubmenuItemOf(MenuItem* item, const char* text);
   Menu* addMenu(const char* text, S32 id);
   MenuItem* addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   MenuItem* addSubmenuItem(Menu* menu, MenuItem* item, const char* text, S32 id, const char* accelerator,
                            S32 checkGroup);
   void removeMenu(Menu* menu);
   void clearMenus();
   void removeMenuItem(Menu* menu, MenuItem* item);
   void clearMenuItems(Menu* menu);
   void removeSubmenuItem(Menu* menu, MenuItem* item, MenuItem* submenuItem);
   void clearSubmenuItems(Menu* menu, MenuItem* item);
   void setMenuItemChecked(Menu* menu, MenuItem* item, bool checked);
   void setSubmenuItemChecked(MenuItem* item, MenuItem* submenuItem, bool checked);
   void setMenuMargins(S32 horizontal, S32 vertical, S32 bitmap);
   void setCheckmarkBitmapIndex(S32 index) { checkmarkBitmapIndex = index; }
   void markDirty() { menuBarDirty = true; }

   // ---- The open drop-down ----
   /// Closes the open drop-down (its open submenu first); the selected row,
   /// if any, is chosen.
   void closeMenu();
   /// Closes without a choice.
   void cancelMenu();
   void closeSubmenu();
   /// A row of the drop-down list became highlighted.
   void highlightedMenuItem(S32 row);
   /// The pointer moves over the drop-down's background.
   void onBackgroundMove(const GuiEvent& event, GuiControl* background);
   void onSubmenuBackgroundDown();

   // ---- State ----
   Menu* getMenuList() const { return menuList; }
   Menu* getMouseDownMenu() const { return mouseDownMenu; }
   bool isMenuOpen() const { return !backgroundCtrl.isNull(); }
   GuiMenuTextListCtrl* getTextList() const { return textList; }
   GuiMenuTextListCtrl* getSubmenuTextList() const { return submenuTextList; }
   GuiControl* getSubmenuBackground() const { return submenuBackgroundCtrl; }
   /// Lays the menus out now when needed (the render pass does it otherwise).
   void layoutMenus();
   Menu* findHitMenu(const Point2I& localPoint);
   const Point2I& getMaxBitmapSize() const { return maxBitmapSize; }

   S32 mPadding = 0;

private:
   static void freeItems(MenuItem* first);
   static MenuItem* visibleItemAt(MenuItem* first, S32 row);
   static bool hasVisibleItem(MenuItem* first);
   bool menuListed(Menu* menu) const;
   /// Before a menu or its items go: an open drop-down of that menu closes
   /// without a choice, and nothing keeps pointing at a menu that goes.
   void forgetMenu(Menu* menu, bool menuGoes);
   void chooseItem(Menu* menu, MenuItem* item);
   void raiseMenuSelect(Menu* menu);
   /// Fills a list with the visible items; false when there is none.
   bool fillList(GuiMenuTextListCtrl* list, MenuItem* first);
   /// Fills the list with the visible items and hangs it, in a frame whose
   /// canvas point `place` gives from the frame's extent, on the background
   /// (which covers the canvas); all three are registered.
   void buildDropDown(GuiMenuBackgroundCtrl* background, GuiMenuTextListCtrl* list, MenuItem* first, GuiCanvas* root,
                      const std::function<Point2I(const Point2I& frameExtent)>& place);
   /// Takes a drop-down's background off the canvas and deletes it once safe.
   static void dropBackground(GuiMenuBackgroundCtrl* background);
   S32 pieceCount() const;

   Menu* menuList = nullptr;
   Menu* mouseDownMenu = nullptr;
   Menu* mouseOverMenu = nullptr;
   SimObjectPtr<GuiMenuBackgroundCtrl> backgroundCtrl;
   SimObjectPtr<GuiMenuTextListCtrl> textList;
   SimObjectPtr<GuiSubmenuBackgroundCtrl> submenuBackgroundCtrl;
   SimObjectPtr<GuiMenuTextListCtrl> submenuTextList;
   MenuItem* mouseOverSubmenu = nullptr;
   bool menuBarDirty = true;
   Point2I maxBitmapSize = Point2I(0, 0);
   S32 checkmarkBitmapIndex = 0;
   S32 horizontalMargin = 6;
   S32 verticalMargin = 1;
   S32 bitmapMargin = 2;
   S32 hoverTicks = 0;
   bool mouseInMenu = false;
   S32 hoverThreshold = 30;
};
