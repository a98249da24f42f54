/*
 * Runs a bar of drop-down menus, from the press on a title to the script call for the chosen item.
 * The bar owns linked lists of menus, items and submenu items; mouseDownMenu names the menu that
 * is open or opening. onAction builds the drop-down, and closeMenu reads the selected row, takes
 * the controls down and only then reports the choice, so cancelling means clearing the rows first.
 * Script handlers may change the menus while they run, so pointers held across a call are checked
 * again.
 */
#include "editors/controls/guiMenuBar.h"

#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "base/str.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileRender.h"
#include "input/actionMap.h"
#include "platform/event.h"
#include "platform/platformGL.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiMenuBar);

namespace
{
void drawRightArrow(S32 x, S32 y, const ColorI& color)
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // Texturing is switched off so the triangle gets the plain colour. x and y are the corner of an
   // 8 by 8 box, with the tip halfway down its right side.
   glDisable(GL_TEXTURE_2D);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glBegin(GL_TRIANGLES);
   glVertex2f(F32(x), F32(y));
   glVertex2f(F32(x + 8), F32(y + 4));
   glVertex2f(F32(x), F32(y + 8));
   glEnd();
}

S32 textWidth(GFont* font, const std::string& text)
{
   return font ? S32(font->measureText(text.c_str())) : 0;
}

bool startsWithDigit(const char* text)
{
   // Lookups treat text that begins with a digit as an id, so a menu titled "3D" cannot be found
   // by its title.
   return text && Str::isDigit(text[0]);
}
}

// ==========================================================================
// GuiMenuBackgroundCtrl and GuiSubmenuBackgroundCtrl
// ==========================================================================
GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl(GuiMenuBar* menuBar, GuiTextListCtrl* textList)
   : mMenuBar(menuBar), mTextList(textList)
{
   mActive = true;
}

void GuiMenuBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   // Cancelling drops this very background, so the guard keeps its memory until the handler has
   // returned.
   Sim::DeleteGuard guard;
   if (GuiMenuBar* bar = mMenuBar)
      bar->cancelMenu();
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   if (GuiMenuBar* bar = mMenuBar)
      bar->onBackgroundMove(event, this);
}

void GuiMenuBackgroundCtrl::onMouseDragged(const GuiEvent& event)
{
   // With the button held the pointer can still slide along the titles and switch menus.
   onMouseMove(event);
}

bool GuiSubmenuBackgroundCtrl::containsParentPoint(const Point2I& parentPoint)
{
   // This background is as large as the canvas but claims only points over its children; elsewhere
   // the main drop-down beneath it can still be hit.
   const Point2I local = parentPoint - mPosition;
   for (U32 i = 0; i < childCount(); i++)
      if (childAt(i)->containsParentPoint(local))
         return true;
   return false;
}

void GuiSubmenuBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   Sim::DeleteGuard guard;
   if (GuiMenuBar* bar = mMenuBar)
      bar->onSubmenuBackgroundDown();
}

// ==========================================================================
// GuiMenuTextListCtrl
// ==========================================================================
GuiMenuTextListCtrl::GuiMenuTextListCtrl(GuiMenuBar* menuBar, bool submenu) : isSubmenu(submenu), mMenuBar(menuBar)
{
   // The width is worked out from the cell size in setGridSize and must not follow the parent.
   mFitParentWidth = false;
}

void GuiMenuTextListCtrl::setColumns(S32 first, S32 second, S32 third)
{
   // The offsets belong to the tab-separated parts of a row as fillList writes it: the two code
   // characters, the text and the accelerator.
   mColumnOffsets.clear();
   mColumnOffsets.push_back(first);
   mColumnOffsets.push_back(second);
   mColumnOffsets.push_back(third);
}

void GuiMenuTextListCtrl::setGridSize(Point2I size)
{
   mSize = size;
   resizeControl(mPosition, Point2I(mHeaderDim.x + size.x * mCellSize.x, mHeaderDim.y + size.y * mCellSize.y));
}

void GuiMenuTextListCtrl::chooseAt(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   // closeMenu takes the choice from the selected row, so the row must be set first. A point
   // outside the grid leaves the earlier selection standing.
   const Point2I cell = cellAt(event.mousePoint);
   if (inGrid(cell))
      setSelectedRowQuietly(cell.y);
   SimObjectPtr<GuiMenuBar> bar = mMenuBar.getObject();
   if (bar)
      bar->closeMenu();
}

void GuiMenuTextListCtrl::onMouseDown(const GuiEvent& event)
{
   chooseAt(event);
}

void GuiMenuTextListCtrl::onMouseUp(const GuiEvent& event)
{
   chooseAt(event);
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   if (!event.modifier) {
      GuiMenuBar* bar = mMenuBar;
      // Return leaves the selected row alone, so closeMenu reports it; Escape clears the row
      // first, so this list reports nothing. With a modifier held, both keys go to the parent
      // class.
      if (event.keyCode == KEY_RETURN) {
         if (bar)
            bar->closeMenu();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE) {
         setSelectedRowQuietly(-1);
         if (bar)
            bar->closeMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
   Sim::DeleteGuard guard;
   // Only the main list reports highlights, since a submenu's rows do not open further submenus.
   if (isSubmenu || !inGrid(cell))
      return;
   if (GuiMenuBar* bar = mMenuBar)
      bar->highlightedMenuItem(cell.y);
}

void GuiMenuTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   const Entry& row = mList[cell.y];
   const std::string& text = row.text;
   // Two code characters and a tab come first, so the item's text starts at index 3. An item whose
   // text is just "-" is drawn as a grey and a white line instead of text.
   if (text.size() >= 5 && text.compare(3, 2, "-\t") == 0) {
      const S32 y = offset.y + mCellSize.y / 2;
      xglDrawLineXY(offset.x, y, offset.x + mCellSize.x, y, ColorI(128, 128, 128, 255));
      xglDrawLineXY(offset.x, y + 1, offset.x + mCellSize.x, y + 1, ColorI(255, 255, 255, 255));
   } else
      Parent::onRenderCell(offset, cell, selected, mouseOver);
   if (text.size() < 2)
      return;
   GuiMenuBar* bar = mMenuBar;
   const S32 bitmapCode = U8(text[0]);
   if (bitmapCode != 1 && bar) {
      // The first code is the bitmap index plus 2, and 1 means no bitmap. A bitmap has three
      // pieces in the order normal, highlighted, disabled: code 3 is bitmap 1, which uses piece 3,
      // 4 or 5.
      const S32 piece = 3 * (bitmapCode - 2) + (!row.active ? 2 : (selected || mouseOver) ? 1 : 0);
      const Vector<RectI>& pieces = profile->getBitmapArrayRects();
      if (piece >= 0 && piece < S32(pieces.size())) {
         const RectI& source = pieces[piece];
         const Point2I box = bar->getMaxBitmapSize();
         // Centring in a box as large as the largest piece lines up bitmaps of different sizes.
         const Point2I at(offset.x + (box.x - source.extent.x) / 2, offset.y + (box.y - source.extent.y) / 2);
         xglSetModulationColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
         xglDrawBitmapRegion(xglTextureOf(profile->getTexture()), at, source);
      }
   }
   // The second code is 2 for an item with a submenu. The arrow is 8 pixels high, so moving it up
   // by 4 centres it in the row.
   if (U8(text[1]) != 1) {
      const ColorI color = (selected || mouseOver) ? profile->fontColorHL() : profile->fontColor();
      drawRightArrow(offset.x + mCellSize.x - 12, offset.y + mCellSize.y / 2 - 4, color);
   }
}

// ==========================================================================
// GuiMenuBar: construction, fields and the menu records
// ==========================================================================
GuiMenuBar::GuiMenuBar()
{
   mActive = true;
}

GuiMenuBar::~GuiMenuBar()
{
   while (Menu* menu = menuList) {
      menuList = menu->nextMenu;
      freeItems(menu->firstMenuItem);
      delete menu;
   }
}

void GuiMenuBar::declareFields()
{
   Parent::declareFields();
   addField("Padding", TypeS32, Offset(mPadding, GuiMenuBar));
}

void GuiMenuBar::freeItems(MenuItem* first)
{
   // Frees the given item, those after it and their submenus. To free a single item, unlink it
   // first so that its next pointer is null.
   while (MenuItem* item = first) {
      first = item->nextMenuItem;
      freeItems(item->submenu);
      delete item;
   }
}

GuiMenuBar::MenuItem* GuiMenuBar::visibleItemAt(MenuItem* first, S32 row)
{
   if (row < 0)
      return nullptr;
   // Rows count visible items only, just as fillList numbers them: with A, a hidden B and C, row 1
   // is C. The order of the tests matters, because row may only be counted down for a visible
   // item.
   for (MenuItem* item = first; item; item = item->nextMenuItem)
      if (item->visible && row-- == 0)
         return item;
   return nullptr;
}

bool GuiMenuBar::hasVisibleItem(MenuItem* first)
{
   return visibleItemAt(first, 0) != nullptr;
}

bool GuiMenuBar::menuListed(Menu* menu) const
{
   // Compares addresses without reading through the argument, so it can be asked about a menu that
   // a script has already deleted.
   for (Menu* walk = menuList; walk; walk = walk->nextMenu)
      if (walk == menu)
         return true;
   return false;
}

namespace
{
/// The first of a list of menus or items named by `text`: by id when
/// `byId`, else by text without regard to case.
template <class Entry>
Entry* findNamed(Entry* first, Entry* Entry::*next, const char* text, bool byId)
{
   // The member pointer says which link to follow, so one search serves menus and items. The first
   // match wins, and a later entry with the same id or text stays hidden behind it.
   const S32 id = byId ? Str::toInt(text) : 0;
   for (Entry* walk = first; walk; walk = walk->*next)
      if (byId ? walk->id == id : Str::compareNoCase(walk->text.c_str(), text) == 0)
         return walk;
   return nullptr;
}
}

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* text)
{
   if (!text)
      return nullptr;
   return findNamed(menuList, &Menu::nextMenu, text, startsWithDigit(text));
}

GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* text)
{
   if (!menu || !text)
      return nullptr;
   return findNamed(menu->firstMenuItem, &MenuItem::nextMenuItem, text, startsWithDigit(text));
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItemOf(MenuItem* item, const char* text)
{
   if (!item || !text || !item->isSubmenu)
      return nullptr;
   return findNamed(item->submenu, &MenuItem::nextMenuItem, text, startsWithDigit(text));
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* itemText, const char* submenuItemText)
{
   if (!menu || !itemText || !submenuItemText)
      return nullptr;
   // Both by id when the item is named by a number, both by text otherwise.
   const bool byId = startsWithDigit(itemText);
   // The submenu item is searched in the same way as its parent, so a submenu item's id is taken
   // as text when the parent was named by text.
   MenuItem* item = findNamed(menu->firstMenuItem, &MenuItem::nextMenuItem, itemText, byId);
   if (!item || !item->isSubmenu)
      return nullptr;
   return findNamed(item->submenu, &MenuItem::nextMenuItem, submenuItemText, byId);
}

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   Menu* menu = new Menu;
   menu->text = text ? text : "";
   menu->id = id;
   // Walking the address of the link, not the menu, makes an empty list and a filled one the same
   // case.
   Menu** tail = &menuList;
   while (*tail)
      tail = &(*tail)->nextMenu;
   *tail = menu;
   menuBarDirty = true;
   return menu;
}

namespace
{
GuiMenuBar::MenuItem* makeItem(const char* text, S32 id, const char* accelerator, S32 checkGroup)
{
   auto* item = new GuiMenuBar::MenuItem;
   item->text = text ? text : "";
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   item->checkGroup = checkGroup;
   // Text starting with a dash makes the item disabled, and chooseItem ignores disabled items, so
   // a separator cannot be chosen.
   item->enabled = item->text.empty() || item->text[0] != '-';
   return item;
}

/// Puts `item` at the end of the list that starts at `*list` and ends at
/// `*last`.
void appendItem(GuiMenuBar::MenuItem** list, GuiMenuBar::MenuItem** last, GuiMenuBar::MenuItem* item)
{
   // A null last pointer stands for an empty list, so the head and last pointers must change
   // together here, in unlinkItem and where a list is cleared.
   if (*last)
      (*last)->nextMenuItem = item;
   else
      *list = item;
   *last = item;
}

/// Unlinks `item` from a list; false when it is not there.
bool unlinkItem(GuiMenuBar::MenuItem** list, GuiMenuBar::MenuItem** last, GuiMenuBar::MenuItem* item)
{
   GuiMenuBar::MenuItem* before = nullptr;
   for (; *list; before = *list, list = &(*list)->nextMenuItem)
      if (*list == item) {
         *list = item->nextMenuItem;
         // Removing the tail moves the last pointer back by one, or to null if the item was alone;
         // otherwise the next appendItem would write into freed memory.
         if (*last == item)
            *last = before;
         // Cuts the item off from its followers, which freeItems would otherwise free as well.
         item->nextMenuItem = nullptr;
         return true;
      }
   return false;
}
}

GuiMenuBar::MenuItem* GuiMenuBar::addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator,
                                              S32 checkGroup)
{
   if (!menu)
      return nullptr;
   MenuItem* item = makeItem(text, id, accelerator, checkGroup);
   // An open drop-down is not rebuilt; the new item shows when the menu is next opened.
   appendItem(&menu->firstMenuItem, &menu->lastMenuItem, item);
   return item;
}

GuiMenuBar::MenuItem* GuiMenuBar::addSubmenuItem(Menu* menu, MenuItem* item, const char* text, S32 id,
                                                 const char* accelerator, S32 checkGroup)
{
   if (!menu || !item)
      return nullptr;
   if (!item->isSubmenu) {
      Con::errorf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", text);
      return nullptr;
   }
   MenuItem* sub = makeItem(text, id, accelerator, checkGroup);
   // closeSubmenu needs this link to report the chosen item together with its menu.
   sub->submenuParentMenu = menu;
   appendItem(&item->submenu, &item->lastSubmenuItem, sub);
   return sub;
}

void GuiMenuBar::forgetMenu(Menu* menu, bool menuGoes)
{
   if (!menu)
      return;
   // An open drop-down holds row numbers that stand for the items about to change, so it is
   // cancelled before they do. The pointers below are cleared only when the menu itself is going.
   if (menu == mouseDownMenu && isMenuOpen())
      cancelMenu();
   if (!menuGoes)
      return;
   if (menu == mouseDownMenu)
      mouseDownMenu = nullptr;
   if (menu == mouseOverMenu)
      mouseOverMenu = nullptr;
}

void GuiMenuBar::removeMenu(Menu* menu)
{
   if (!menu || !menuListed(menu))
      return;
   forgetMenu(menu, true);
   // Closing ran script, which may have removed the menu already.
   if (!menuListed(menu))
      return;
   for (Menu** link = &menuList; *link; link = &(*link)->nextMenu)
      if (*link == menu) {
         *link = menu->nextMenu;
         break;
      }
   freeItems(menu->firstMenuItem);
   delete menu;
   menuBarDirty = true;
}

void GuiMenuBar::clearMenus()
{
   while (menuList) {
      Menu* first = menuList;
      removeMenu(first);
      // Ends the loop if the head is still the same menu, which would otherwise repeat forever.
      if (menuList == first)
         break;
   }
}

void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* item)
{
   if (!menu || !item)
      return;
   forgetMenu(menu, false);
   // Closing the menu may have changed the records. unlinkItem fails for an item that is no longer
   // in the list, so nothing is freed twice.
   if (!menuListed(menu) || !unlinkItem(&menu->firstMenuItem, &menu->lastMenuItem, item))
      return;
   freeItems(item);
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
   if (!menu)
      return;
   forgetMenu(menu, false);
   if (!menuListed(menu))
      return;
   freeItems(menu->firstMenuItem);
   // Both ends are reset; with a stale last pointer appendItem would link the next item to a freed
   // one.
   menu->firstMenuItem = nullptr;
   menu->lastMenuItem = nullptr;
}

void GuiMenuBar::removeSubmenuItem(Menu* menu, MenuItem* item, MenuItem* submenuItem)
{
   if (!item || !submenuItem)
      return;
   if (!item->isSubmenu) {
      Con::errorf("GuiMenuBar::removeSubmenuItem: Attempting to remove submenuitem '%s' from an invalid submenu",
                  submenuItem->text.c_str());
      return;
   }
   forgetMenu(menu, false);
   if (unlinkItem(&item->submenu, &item->lastSubmenuItem, submenuItem))
      freeItems(submenuItem);
}

void GuiMenuBar::clearSubmenuItems(Menu* menu, MenuItem* item)
{
   if (!item)
      return;
   if (!item->isSubmenu) {
      Con::errorf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   forgetMenu(menu, false);
   if (!menuListed(menu))
      return;
   freeItems(item->submenu);
   item->submenu = nullptr;
   item->lastSubmenuItem = nullptr;
}

void GuiMenuBar::setMenuItemChecked(Menu* menu, MenuItem* item, bool checked)
{
   if (!menu || !item)
      return;
   // Items sharing a check group behave like radio buttons, and -1 means no group. Only check
   // marks are taken away, so a group member showing another bitmap keeps it.
   if (checked && item->checkGroup != -1)
      for (MenuItem* other = menu->firstMenuItem; other; other = other->nextMenuItem)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == checkmarkBitmapIndex)
            other->bitmapIndex = -1;
   item->bitmapIndex = checked ? checkmarkBitmapIndex : -1;
}

void GuiMenuBar::setSubmenuItemChecked(MenuItem* item, MenuItem* submenuItem, bool checked)
{
   if (!item || !submenuItem)
      return;
   // The group is searched within this one submenu; the same group number in another submenu or in
   // the menu itself is unaffected.
   if (checked && submenuItem->checkGroup != -1)
      for (MenuItem* other = item->submenu; other; other = other->nextMenuItem)
         if (other->checkGroup == submenuItem->checkGroup && other->bitmapIndex == checkmarkBitmapIndex)
            other->bitmapIndex = -1;
   submenuItem->bitmapIndex = checked ? checkmarkBitmapIndex : -1;
}

void GuiMenuBar::setMenuMargins(S32 horizontal, S32 vertical, S32 bitmap)
{
   horizontalMargin = horizontal;
   verticalMargin = vertical;
   bitmapMargin = bitmap;
}

// ==========================================================================
// Wake, layout and drawing
// ==========================================================================
S32 GuiMenuBar::pieceCount() const
{
   GuiControlProfile* profile = mProfile;
   return profile ? S32(profile->getBitmapArrayRects().size()) : 0;
}

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   maxBitmapSize.set(0, 0);
   if (GuiControlProfile* profile = mProfile) {
      // The pieces must be cut before their sizes are read. The largest width and height later set
      // the column offsets and the box that bitmaps are centred in.
      profile->constructBitmapArray();
      for (const RectI& piece : profile->getBitmapArrayRects()) {
         maxBitmapSize.x = std::max(maxBitmapSize.x, piece.extent.x);
         maxBitmapSize.y = std::max(maxBitmapSize.y, piece.extent.y);
      }
   }
   // Title widths depend on the profile's font and pieces, so waking asks for a new layout.
   menuBarDirty = true;
   return true;
}

void GuiMenuBar::onSleep()
{
   // The drop-down sits on the canvas as a dialog of its own, so it has to be taken down before
   // the bar sleeps.
   if (isMenuOpen())
      cancelMenu();
   Parent::onSleep();
}

void GuiMenuBar::layoutMenus()
{
   // Layout is put off until it is needed: changes to the menu list set the flag, and drawing and
   // hit testing come through here first.
   if (!menuBarDirty)
      return;
   menuBarDirty = false;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   const Vector<RectI>* pieces = profile ? &profile->getBitmapArrayRects() : nullptr;
   S32 x = mPadding;
   for (Menu* menu = menuList; menu; menu = menu->nextMenu) {
      if (!menu->visible)
         continue;
      // Title bitmaps also have three pieces; the first of them gives the width.
      const S32 piece = menu->bitmapIndex * 3;
      const bool hasBitmap = menu->bitmapIndex >= 0 && pieces && piece < S32(pieces->size());
      const S32 pieceWidth = hasBitmap ? (*pieces)[piece].extent.x : 0;
      S32 w, h;
      if (!hasBitmap) {
         w = textWidth(font, menu->text) + 2 * horizontalMargin;
         h = mExtent.y - 2 * verticalMargin;
      } else if (!menu->drawBitmapOnly) {
         w = textWidth(font, menu->text) + pieceWidth + 2 * horizontalMargin;
         h = mExtent.y + 2 * verticalMargin;
      } else {
         w = pieceWidth + 2 * horizontalMargin + bitmapMargin;
         h = mExtent.y + 2 * verticalMargin;
      }
      // Titles are laid side by side: text widths of 30 and 40 with a horizontal margin of 6 give
      // boxes 42 and 52 wide, the second starting 42 after the first. A hidden menu takes no room
      // and keeps its old bounds, which is why hit testing checks visibility too.
      menu->bounds = RectI(x, 0, w, h);
      x += w;
   }
   mouseOverMenu = nullptr;
   // An open drop-down keeps its menu, or its choice would be lost.
   if (!isMenuOpen())
      mouseDownMenu = nullptr;
}

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(const Point2I& localPoint)
{
   layoutMenus();
   for (Menu* menu = menuList; menu; menu = menu->nextMenu)
      if (menu->visible && menu->bounds.pointInRect(localPoint))
         return menu;
   return nullptr;
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   layoutMenus();
   GuiControlProfile* profile = mProfile;
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const RectI frame(offset, mExtent);
   if (profile->mOpaque)
      xglDrawRectFill(frame, profile->mFillColor);
   if (profile->mBorder)
      renderProfileBorder(frame, profile);
   GFont* font = profile->getFont();
   const Vector<RectI>& pieces = profile->getBitmapArrayRects();
   for (Menu* menu = menuList; menu; menu = menu->nextMenu) {
      if (!menu->visible)
         continue;
      const RectI& b = menu->bounds;
      const bool pressed = menu == mouseDownMenu;
      // No title is shown as hovered while one is pressed.
      const bool hovered = menu == mouseOverMenu && !mouseDownMenu;
      const RectI box(offset.x + b.point.x + 1, offset.y + 1, b.extent.x - 2, b.extent.y - 2);
      if (menu->drawBorder) {
         if (pressed)
            renderFilledBorder(box, profile->mBorderColorHL, profile->mFillColorHL);
         else if (hovered)
            renderFilledBorder(box, profile->mBorderColor, profile->mFillColor);
      }
      const S32 textY = offset.y + (b.extent.y - (font ? S32(font->getHeight()) : 0)) / 2;
      S32 textX = offset.x + b.point.x + horizontalMargin;
      bool drawText = true;
      // The order here is normal, pressed, hovered, unlike that of the item rows: bitmap 2 uses
      // pieces 6, 7 and 8.
      const S32 piece = menu->bitmapIndex * 3 + (pressed ? 1 : hovered ? 2 : 0);
      if (menu->bitmapIndex >= 0 && piece < S32(pieces.size())) {
         const RectI& source = pieces[piece];
         xglSetModulationColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
         xglDrawBitmapRegion(xglTextureOf(profile->getTexture()),
                             Point2I(textX, offset.y + (b.extent.y - source.extent.y) / 2), source);
         // The text starts bitmapMargin after the bitmap's left edge, so that margin has to cover
         // the bitmap's own width.
         textX += bitmapMargin;
         drawText = !menu->drawBitmapOnly;
      }
      if (drawText && font) {
         xglSetModulationColor((pressed || hovered ? profile->fontColorHL() : profile->fontColor()).toColorF());
         xglDrawText(font, Point2I(textX, textY), menu->text.c_str());
      }
   }
   renderChildControls(offset, updateRect);
}

// ==========================================================================
// Input on the bar
// ==========================================================================
void GuiMenuBar::onMouseMove(const GuiEvent& event)
{
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   if (hit != mouseOverMenu) {
      if (hit) {
         // Entering another title restarts the hover count. A gap between titles does not clear
         // mouseInMenu; that waits for onMouseLeave.
         hoverTicks = 0;
         mouseInMenu = true;
      }
      mouseOverMenu = hit;
      setUpdate();
   }
}

void GuiMenuBar::onMouseLeave(const GuiEvent&)
{
   Sim::DeleteGuard guard;
   mouseOverMenu = nullptr;
   setUpdate();
   // The answer is worked out before the state is reset, and the reset comes before the script
   // call. A visit too short to reach the threshold is not announced.
   const bool announce = mouseInMenu && hoverTicks >= hoverThreshold;
   mouseInMenu = false;
   hoverTicks = 0;
   if (announce && hasMethod("onMouseInMenu"))
      Con::executefObject(this, 2, "onMouseInMenu", "0");
}

void GuiMenuBar::onMouseDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   // onAction reads its menu from mouseDownMenu; a press beside the titles leaves it null and
   // opens nothing.
   mouseDownMenu = mouseOverMenu = hit;
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiEvent&)
{
   // While a drop-down is open its menu must be remembered past the release, as closeMenu needs it
   // to look up the choice.
   if (!isMenuOpen())
      mouseDownMenu = nullptr;
   setUpdate();
}

void GuiMenuBar::onMouseDragged(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   if (hit == mouseOverMenu)
      return;
   if (hit) {
      hoverTicks = 0;
      mouseInMenu = true;
   }
   mouseOverMenu = hit;
   setUpdate();
   if (hit && hit != mouseDownMenu) {
      // Cancelling clears mouseDownMenu, so the old drop-down must go before the new menu is
      // stored.
      if (isMenuOpen())
         cancelMenu();
      mouseDownMenu = hit;
      onAction();
   }
}

void GuiMenuBar::processTick()
{
   if (!mouseInMenu || hoverTicks >= hoverThreshold)
      return;
   // The count stops at the threshold, so this is true once per hover and the script hears "1"
   // once.
   if (++hoverTicks == hoverThreshold && hasMethod("onMouseInMenu")) {
      Sim::DeleteGuard guard;
      Con::executefObject(this, 2, "onMouseInMenu", "1");
   }
}

void GuiMenuBar::raiseMenuSelect(Menu* menu)
{
   if (!menu || !hasMethod("onMenuSelect"))
      return;
   char id[16];
   std::snprintf(id, sizeof(id), "%d", menu->id);
   // The handler may delete the menu, so its title is copied before the call.
   const std::string text = menu->text;
   Con::executefObject(this, 3, "onMenuSelect", id, text.c_str());
}

void GuiMenuBar::chooseItem(Menu* menu, MenuItem* item)
{
   // A null item is allowed, as a row lookup may find nothing.
   if (!menu || !item || !item->enabled || !hasMethod("onMenuItemSelect"))
      return;
   char menuId[16], itemId[16];
   std::snprintf(menuId, sizeof(menuId), "%d", menu->id);
   std::snprintf(itemId, sizeof(itemId), "%d", item->id);
   const std::string menuText = menu->text, itemText = item->text;
   Con::executefObject(this, 5, "onMenuItemSelect", menuId, menuText.c_str(), itemId, itemText.c_str());
}

// ==========================================================================
// Accelerators
// ==========================================================================
void GuiMenuBar::buildAcceleratorMap()
{
   Parent::buildAcceleratorMap();
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   // Numbers start at 1 and are given in list order to the menus' own items, not to those inside
   // submenus. An accelerator that cannot be parsed uses up its number but is not registered.
   U32 index = 1;
   for (Menu* menu = menuList; menu; menu = menu->nextMenu)
      for (MenuItem* item = menu->firstMenuItem; item; item = item->nextMenuItem) {
         if (item->accelerator.empty())
            continue;
         item->acceleratorIndex = S32(index);
         ActionMap::EventDescriptor descriptor;
         if (ActionMap::createEventDescriptor(item->accelerator.c_str(), &descriptor))
            root->addAcceleratorKey(this, index, descriptor.eventCode, descriptor.flags);
         index++;
      }
}

void GuiMenuBar::acceleratorKeyPress(U32 index)
{
   Sim::DeleteGuard guard;
   for (Menu* menu = menuList; menu; menu = menu->nextMenu) {
      if (!menu->visible)
         continue;
      for (MenuItem* item = menu->firstMenuItem; item; item = item->nextMenuItem) {
         if (item->acceleratorIndex != S32(index))
            continue;
         // A shortcut raises onMenuSelect just as opening the menu does, so a script can bring its
         // items up to date before chooseItem tests whether this one is enabled.
         raiseMenuSelect(menu);
         // The handler may have changed the menus: the item is looked up again.
         if (!menuListed(menu))
            return;
         for (MenuItem* again = menu->firstMenuItem; again; again = again->nextMenuItem)
            if (again == item) {
               // The item is read only after its address was found in the list again, since the
               // handler may have freed it.
               if (item->visible)
                  chooseItem(menu, item);
               break;
            }
         return;
      }
   }
}

// ==========================================================================
// The drop-down
// ==========================================================================
bool GuiMenuBar::fillList(GuiMenuTextListCtrl* list, MenuItem* first)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   S32 widestText = 0, widestAccelerator = 0;
   bool any = false;
   // The first pass measures the visible items, because the cell size and columns must fit the
   // widest; the second writes the rows.
   for (MenuItem* item = first; item; item = item->nextMenuItem) {
      if (!item->visible)
         continue;
      any = true;
      widestText = std::max(widestText, textWidth(font, item->text));
      widestAccelerator = std::max(widestAccelerator, textWidth(font, item->accelerator));
   }
   if (!any)
      return false;
   // With an accelerator 40 wide, text 80 wide and bitmaps 16 wide, a cell is 40 + 32 + 6 + 80 =
   // 158 wide, and the columns start at -1, 17 and 101.
   list->setCellSize(Point2I(widestAccelerator + 2 * maxBitmapSize.x + 6 + widestText,
                             (font ? S32(font->getHeight()) : 14) + 2));
   list->setColumns(-1, maxBitmapSize.x + 1, maxBitmapSize.x + widestText + 5);
   const S32 pieces = pieceCount();
   U32 row = 0;
   for (MenuItem* item = first; item; item = item->nextMenuItem) {
      if (!item->visible)
         continue;
      const bool bitmap = item->bitmapIndex >= 0 && 3 * item->bitmapIndex <= pieces;
      char text[1024];
      // An item "Open" without bitmap or submenu becomes the bytes 1 and 1, a tab, "Open", a tab
      // and the accelerator. Adding 2 to the bitmap index keeps index 0 apart from 1, which means
      // none, and from the zero that ends the string.
      std::snprintf(text, sizeof(text), "%c%c\t%s\t%s", char(bitmap ? item->bitmapIndex + 2 : 1),
                    char(item->isSubmenu ? 2 : 1), item->text.c_str(), item->accelerator.c_str());
      list->addEntry(row, text);
      if (!item->enabled)
         list->setEntryActive(row, false);
      row++;
   }
   return true;
}

void GuiMenuBar::onAction()
{
   Menu* menu = mouseDownMenu;
   if (!menu)
      return;
   Sim::DeleteGuard guard;
   SimObjectPtr<GuiMenuBar> self = this;
   // The handler runs before the list is built, so a script can fill or change the menu at this
   // moment and have it show.
   raiseMenuSelect(menu);
   // The handler may have removed, emptied or closed the menu.
   if (!self || isRemoved() || mouseDownMenu != menu || !menuListed(menu))
      return;
   // A menu with nothing to show opens no drop-down, and clearing the pointer keeps its title from
   // staying pressed.
   if (!hasVisibleItem(menu->firstMenuItem)) {
      mouseDownMenu = nullptr;
      return;
   }
   GuiCanvas* root = getRoot();
   if (!root) {
      mouseDownMenu = nullptr;
      return;
   }
   if (isMenuOpen()) {
      // One drop-down at a time.
      Menu* keep = menu;
      cancelMenu();
      // cancelMenu has just cleared mouseDownMenu, so the menu being opened is put back.
      mouseDownMenu = keep;
   }

   auto* list = new GuiMenuTextListCtrl(this, false);
   auto* background = new GuiMenuBackgroundCtrl(this, list);
   buildDropDown(background, list, menu->firstMenuItem, root, [&](const Point2I& frameExtent) {
      // Below the menu's title, kept on the canvas.
      Point2I at = localToGlobalCoord(menu->bounds.point);
      at.y += menu->bounds.extent.y;
      // Moves the frame up when it would pass the bottom: on a canvas 600 high, a frame of 150
      // meant for y = 500 goes to 450.
      if (at.y + frameExtent.y > root->getExtent().y)
         at.y = root->getExtent().y - frameExtent.y;
      return at;
   });
   // The members are set before the push, so anything that runs during it already finds the menu
   // open.
   backgroundCtrl = background;
   textList = list;
   root->pushDialogControl(background, getLayer() + 1);
   // Read back from the member and not from the local: if the menu was closed during the push
   // there is nothing left to focus.
   if (GuiMenuTextListCtrl* open = textList)
      open->takeFirstResponder();
   setUpdate();
}

void GuiMenuBar::buildDropDown(GuiMenuBackgroundCtrl* background, GuiMenuTextListCtrl* list, MenuItem* first,
                               GuiCanvas* root, const std::function<Point2I(const Point2I& frameExtent)>& place)
{
   GuiControlProfile* profile = mProfile;
   list->setControlProfile(profile);
   background->setControlProfile(profile);
   // The background covers the whole canvas, so a press outside the frame lands on it and cancels
   // the menu.
   background->resizeControl(Point2I(0, 0), root->getExtent());
   fillList(list, first);
   // The rows must be in the list before it is sized, and the list sized before place is called,
   // which works from the resulting extent.
   list->setGridSize(Point2I(1, S32(list->rowCount())));

   auto* frame = new GuiControl;
   frame->setControlProfile(profile);
   // Leaves a border of 3 pixels on each side: a list of 158 by 80 gets a frame of 164 by 86 and
   // sits at 3, 3 within it.
   const Point2I frameExtent = list->getExtent() + Point2I(6, 6);
   frame->resizeControl(place(frameExtent), frameExtent);
   list->resizeControl(Point2I(3, 3), list->getExtent());

   list->registerObject();
   frame->registerObject();
   background->registerObject();
   frame->addObject(list);
   background->addObject(frame);
}

void GuiMenuBar::dropBackground(GuiMenuBackgroundCtrl* background)
{
   if (!background)
      return;
   if (GuiCanvas* root = background->getRoot())
      root->popDialogControl(background);
   // The call often comes from an event of the background or its list, so the deletion is left to
   // the canvas and not done on the spot.
   GuiCanvas::deleteWhenSafe(background);
}

void GuiMenuBar::cancelMenu()
{
   // With both selections cleared, closeMenu finds no row to report and just takes the controls
   // down.
   if (GuiMenuTextListCtrl* sub = submenuTextList)
      sub->setSelectedRowQuietly(-1);
   if (GuiMenuTextListCtrl* list = textList)
      list->setSelectedRowQuietly(-1);
   closeMenu();
}

void GuiMenuBar::closeMenu()
{
   // The guard keeps this bar's memory while a choice's script runs; a bar
   // being deleted still takes its drop-down off the canvas.
   Sim::DeleteGuard guard;
   // The submenu goes first, while mouseDownMenu and the main list are still in place; a row
   // selected in it is reported from closeSubmenu.
   if (submenuBackgroundCtrl)
      closeSubmenu();
   GuiMenuTextListCtrl* list = textList;
   const S32 row = list ? list->getSelectedRow() : -1;
   GuiMenuBackgroundCtrl* background = backgroundCtrl;
   // The row has been read, so the members are cleared before the controls go; a nested call then
   // finds nothing left to close.
   textList = nullptr;
   backgroundCtrl = nullptr;
   dropBackground(background);
   Menu* menu = background ? mouseDownMenu : nullptr;
   mouseDownMenu = nullptr;
   setUpdate();
   // The script call comes last, when the bar is back in its closed state, so the handler may open
   // or change menus. The row is turned into an item here, through the same count of visible items
   // that filled the list.
   if (row >= 0 && menu && menuListed(menu) && !isRemoved())
      chooseItem(menu, visibleItemAt(menu->firstMenuItem, row));
}

void GuiMenuBar::closeSubmenu()
{
   Sim::DeleteGuard guard;
   GuiMenuTextListCtrl* list = submenuTextList;
   const S32 row = list ? list->getSelectedRow() : -1;
   GuiSubmenuBackgroundCtrl* background = submenuBackgroundCtrl;
   submenuTextList = nullptr;
   submenuBackgroundCtrl = nullptr;
   // The parent item is kept in a local because the row means nothing without the submenu it
   // counts in.
   MenuItem* parent = mouseOverSubmenu;
   mouseOverSubmenu = nullptr;
   dropBackground(background);
   if (row < 0 || !parent)
      return;
   if (MenuItem* chosen = visibleItemAt(parent->submenu, row); chosen && !isRemoved())
      chooseItem(chosen->submenuParentMenu, chosen);
}

void GuiMenuBar::onSubmenuBackgroundDown()
{
   // Only the submenu's selection is dropped; a row selected in the main list still counts when
   // closeMenu reads it.
   if (GuiMenuTextListCtrl* sub = submenuTextList)
      sub->setSelectedRowQuietly(-1);
   closeMenu();
}

void GuiMenuBar::highlightedMenuItem(S32 row)
{
   Menu* menu = mouseDownMenu;
   if (!menu || !isMenuOpen())
      return;
   MenuItem* item = visibleItemAt(menu->firstMenuItem, row);
   // A repeated highlight of the item whose submenu is already showing must not build it again.
   if (!item || (item == mouseOverSubmenu && submenuBackgroundCtrl))
      return;
   Sim::DeleteGuard guard;
   if (submenuBackgroundCtrl) {
      closeSubmenu();
      // Choosing from the submenu ran script: look the item up again.
      if (mouseDownMenu != menu || !isMenuOpen() || visibleItemAt(menu->firstMenuItem, row) != item)
         return;
   }
   // An item without submenu entries stops here, before onSubmenuSelect is raised.
   if (!item->isSubmenu || !item->submenu)
      return;
   mouseOverSubmenu = item;
   if (hasMethod("onSubmenuSelect")) {
      char id[16];
      std::snprintf(id, sizeof(id), "%d", item->id);
      const std::string text = item->text;
      Con::executefObject(this, 3, "onSubmenuSelect", id, text.c_str());
      // The handler may have closed the menu or changed its items, so the row must still lead to
      // the same item. The exits from here on reset mouseOverSubmenu, which may only name a
      // submenu that is showing.
      if (mouseDownMenu != menu || !isMenuOpen() || visibleItemAt(menu->firstMenuItem, row) != item) {
         mouseOverSubmenu = nullptr;
         return;
      }
   }
   if (!hasVisibleItem(item->submenu)) {
      mouseOverSubmenu = nullptr;
      return;
   }
   GuiMenuTextListCtrl* parentList = textList;
   GuiCanvas* root = getRoot();
   if (!parentList || !root) {
      mouseOverSubmenu = nullptr;
      return;
   }
   auto* list = new GuiMenuTextListCtrl(this, true);
   auto* background = new GuiSubmenuBackgroundCtrl(this, list);
   buildDropDown(background, list, item->submenu, root, [&](const Point2I& frameExtent) {
      // Beside the item's row, turned up or to the left where the canvas ends.
      const Point2I listAt = parentList->localToGlobalCoord(Point2I(0, 0));
      const Point2I parentExtent = parentList->getExtent();
      const Point2I cell = parentList->getCellSize();
      // For a main list at 100, 40 that is 158 wide with rows 16 high, row 2 puts the submenu at
      // 258, 66.
      Point2I at(listAt.x + parentExtent.x, listAt.y + row * cell.y - 6);
      // On a canvas 600 high, a frame of 86 at y = 550 would not fit; with a list 80 high and rows
      // of 16 it moves to 550 - 80 + 16 + 9 = 495.
      if (at.y + frameExtent.y > root->getExtent().y)
         at.y = at.y - list->getExtent().y + cell.y + 9;
      if (at.x + frameExtent.x > root->getExtent().x)
         at.x = at.x - parentExtent.x - list->getCellSize().x - 6;
      return at;
   });
   submenuBackgroundCtrl = background;
   submenuTextList = list;
   root->pushDialogControl(background, getLayer() + 1);
}

void GuiMenuBar::onBackgroundMove(const GuiEvent& event, GuiControl* background)
{
   GuiCanvas* root = getRoot();
   if (!root || !background)
      return;
   // The background hides the bar from the mouse, so the canvas is asked what lies in the layers
   // below it. Another control found there leaves the open menu alone.
   GuiControl* hit = root->findHitControl(event.mousePoint, background->getLayer() - 1);
   if (hit != this)
      return;
   Menu* menu = findHitMenu(globalToLocalCoord(event.mousePoint));
   if (!menu || menu == mouseDownMenu)
      return;
   // Cancelling must come before the new menu is stored, since closeMenu clears mouseDownMenu and
   // onAction would then find nothing to open.
   cancelMenu();
   mouseDownMenu = mouseOverMenu = menu;
   setUpdate();
   onAction();
}
