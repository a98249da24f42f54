/*
 * Keeps the items, and beside them a list of pointers to the selected ones; the flag in each item
 * and that list must change together. Mouse clicks are turned into rows and end in addSelection,
 * removeSelection or clearSelection. The first two run script callbacks, which may delete the
 * control or its items, so code that goes on afterwards has to check first. Inserting and deleting
 * items also keep a count of text widths, from which updateSize sets the control's extent.
 */
#include "gui/lists/guiListBoxCtrl.h"

#include <algorithm>

#include "base/str.h"
#include "sim/simBase.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/event.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiListBoxCtrl);

GuiListBoxCtrl::GuiListBoxCtrl() = default;

GuiListBoxCtrl::~GuiListBoxCtrl()
{
   // The selection points into the items, so it is emptied before they are freed.
   mSelectedItems.clear();
   mItems.clear();
}

void GuiListBoxCtrl::declareFields()
{
   Parent::declareFields();
   addField("AllowMultipleSelections", TypeBool, Offset(mMultipleSelections, GuiListBoxCtrl));
   addField("FitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl));
}

bool GuiListBoxCtrl::raise(const char* callback, S32 index, InternedString text)
{
   char number[16];
   Str::format(number, sizeof(number), "%d", index);
   Con::executefObject(this, 3, callback, number, text ? text : "");
   // The control is read again after the script has run, so a caller must hold a Sim::DeleteGuard,
   // as addSelection and removeSelection do.
   return !isRemoved();
}

// ==========================================================================
// Selection
// ==========================================================================
void GuiListBoxCtrl::addSelection(Item* item, S32 index)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   if (!item)
      return;
   // Selecting a selected item again does nothing and raises no callback. In single mode the
   // earlier selection is dropped silently: script hears onSelect for the new item but no
   // onUnSelect for the old one.
   if (mMultipleSelections) {
      if (item->selected)
         return;
   } else if (!mSelectedItems.empty()) {
      if (mSelectedItems.front() == item)
         return;
      clearSelection();
   }
   item->selected = true;
   // Flag and list are both up to date before the callback, so the script sees the new selection.
   // The item may be gone once it returns, so nothing may touch it after that.
   mSelectedItems.insert(mSelectedItems.begin(), item);
   raise("onSelect", index, item->text);
}

void GuiListBoxCtrl::removeSelection(Item* item, S32 index)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   // An item that is not selected ends here, without a callback.
   auto found = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (found == mSelectedItems.end())
      return;
   mSelectedItems.erase(found);
   item->selected = false;
   raise("onUnSelect", index, item->text);
}

// Raises no callback, unlike removeSelection, and visits only the selected items.
void GuiListBoxCtrl::clearSelection()
{
   for (Item* item : mSelectedItems)
      item->selected = false;
   mSelectedItems.clear();
}

void GuiListBoxCtrl::setCurSel(S32 index)
{
   // The same -1 that getSelectedItem returns for no selection, so a saved result can be handed
   // back here.
   if (index == -1) {
      clearSelection();
      return;
   }
   if (index < 0 || index >= S32(mItems.size())) {
      Con::warnf("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   addSelection(mItems[index].get(), index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   if (mItems.empty())
      return;
   // The empty list was turned away above because last would be -1 and std::clamp needs a low
   // bound no higher than its high one. With 5 items, a range of 7 to -2 is clamped to 4 and 0,
   // then swapped to 0 to 4.
   const S32 last = S32(mItems.size()) - 1;
   start = std::clamp(start, 0, last);
   stop = std::clamp(stop, 0, last);
   if (start > stop)
      std::swap(start, stop);
   // The size is read anew on each pass because an onSelect callback may delete items. In single
   // mode each step replaces the one before, leaving the last row reached selected.
   for (S32 i = start; i <= stop && i < S32(mItems.size()); i++) {
      addSelection(mItems[i].get(), i);
      if (isRemoved())
         return;
   }
}

// Gives the topmost selected row, not the most recent selection, because it goes through the items
// in list order.
S32 GuiListBoxCtrl::getSelectedItem() const
{
   for (U32 i = 0; i < mItems.size(); i++)
      if (mItems[i]->selected)
         return S32(i);
   return -1;
}

std::vector<S32> GuiListBoxCtrl::getSelectedItems() const
{
   std::vector<S32> indexes;
   for (U32 i = 0; i < mItems.size(); i++)
      if (mItems[i]->selected)
         indexes.push_back(S32(i));
   return indexes;
}

// Compares addresses and never reads through the pointer, so onMouseDown can use it to ask whether
// an item still exists.
S32 GuiListBoxCtrl::getItemIndex(const Item* item) const
{
   for (U32 i = 0; i < mItems.size(); i++)
      if (mItems[i].get() == item)
         return S32(i);
   return -1;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive) const
{
   if (!text || !*text) {
      Con::warnf("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   for (U32 i = 0; i < mItems.size(); i++) {
      const char* itemText = mItems[i]->text;
      const S32 order = caseSensitive ? Str::compare(itemText, text) : Str::compareNoCase(itemText, text);
      if (order == 0)
         return S32(i);
   }
   return -1;
}

// ==========================================================================
// Items
// ==========================================================================
S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, S32 data)
{
   return insertNewItem(index, text, data, nullptr);
}

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, S32 data, const ColorF& color)
{
   // This colour is reserved to mean none and is refused. A null text skips the test so that
   // insertNewItem gives the warning about the string instead.
   if (text && color == ColorF(-1.0f, -1.0f, -1.0f, 1.0f)) {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   return insertNewItem(index, text, data, &color);
}

S32 GuiListBoxCtrl::insertNewItem(S32 index, const char* text, S32 data, const ColorF* color)
{
   if (!text) {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   // Positions outside the list are moved to its ends: in a list of 3, -1 inserts at the front and
   // 99 appends at 3. The returned index is the one really used.
   index = std::clamp(index, 0, S32(mItems.size()));
   auto item = std::make_unique<Item>();
   item->text = StringTable->insert(text, true);
   item->data = data;
   if (color) {
      item->color = *color;
      item->hasColor = true;
   }
   // Must come before updateSize, which takes the control's width from these counts.
   countWidth(item->text, 1);
   mItems.insert(mItems.begin() + index, std::move(item));
   updateSize();
   return index;
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (index < 0 || index >= S32(mItems.size())) {
      Con::warnf("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   Item* item = mItems[index].get();
   if (item->selected) {
      auto found = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
      if (found != mSelectedItems.end()) {
         *found = mSelectedItems.back();
         mSelectedItems.pop_back();
      }
   }
   // The last click must not keep pointing at a freed item.
   if (mLastClickItem == item)
      mLastClickItem = nullptr;
   // The text is needed to find its width again, so it is uncounted before the erase frees the
   // item.
   countWidth(item->text, -1);
   mItems.erase(mItems.begin() + index);
   updateSize();
}

void GuiListBoxCtrl::clearItems()
{
   // Deleting item 0 until none is left raises nothing and shrinks the list
   // row by row to no rows at all: the same end is reached at once.
   if (mItems.empty()) {
      mSelectedItems.clear();
      return;
   }
   // The pointers to items are dropped before the items themselves are freed.
   mSelectedItems.clear();
   mLastClickItem = nullptr;
   mItems.clear();
   // The font is kept: no counts is the right state for an empty list, so the next insert can
   // count on from here.
   mWidths.clear();
   updateSize();
}

void GuiListBoxCtrl::setItemColor(S32 index, const ColorF& color)
{
   if (index < 0 || index >= S32(mItems.size())) {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[index]->color = color;
   mItems[index]->hasColor = true;
}

void GuiListBoxCtrl::clearItemColor(S32 index)
{
   if (index < 0 || index >= S32(mItems.size())) {
      Con::warnf("GuiListBoxCtrl::clearItemColor - invalid index");
      return;
   }
   // The colour value stays behind; the flag alone decides whether the square is drawn.
   mItems[index]->hasColor = false;
}

const char* GuiListBoxCtrl::getItemText(S32 index) const
{
   if (index < 0 || index >= S32(mItems.size())) {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      return "";
   }
   return mItems[index]->text;
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
   if (!text) {
      Con::warnf("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   if (index < 0 || index >= S32(mItems.size())) {
      Con::warnf("GuiListBoxCtrl::setItemText - index out of range!");
      return;
   }
   // The old width is found by measuring the old text, so this has to run before the text is
   // replaced.
   countWidth(mItems[index]->text, -1);
   mItems[index]->text = StringTable->insert(text, true);
   countWidth(mItems[index]->text, 1);
}

// ==========================================================================
// Size
// ==========================================================================
void GuiListBoxCtrl::updateSize()
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // Only a scroll control that is the direct parent counts. Without one, and without a font, the
   // width keeps its previous value.
   GuiScrollCtrl* scroll = mFitParentWidth ? dynamic_cast<GuiScrollCtrl*>(getParentControl()) : nullptr;
   if (scroll) {
      mItemSize.x = scroll->getContentExtent().x;
      // Its texts' widths are not asked for: they stop being counted.
      mWidths.clear();
      mWidthsFont = GFontHandle();
   } else if (font)
      // Texts are measured only once the profile's font is there.
      mItemSize.x = 6 + widestText(profile->getFontHandle());
   // A font 14 high makes rows of 16, so five items give a control 80 high. Until there is a font
   // the row height stays as it was, 20 at first.
   if (font)
      mItemSize.y = S32(font->getHeight()) + 2;
   resizeControl(mPosition, Point2I(mItemSize.x, S32(mItems.size()) * mItemSize.y));
}

void GuiListBoxCtrl::countWidth(InternedString text, S32 delta)
{
   // No font held means widths are not being counted now; widestText measures all items when they
   // are next needed.
   GFont* font = mWidthsFont.getFont();
   if (!font)
      return;
   const S32 width = S32(font->measureText(text));
   if (delta > 0) {
      mWidths[width]++;
      return;
   }
   // An entry that falls to zero is erased because widestText trusts the last key. With widths 40,
   // 40 and 72, removing the 72 must leave 40 as the widest.
   auto counted = mWidths.find(width);
   if (counted == mWidths.end()) {
      // Not counted as it came: counted afresh when next asked for.
      mWidths.clear();
      mWidthsFont = GFontHandle();
   } else if (--counted->second == 0)
      mWidths.erase(counted);
}

S32 GuiListBoxCtrl::widestText(const GFontHandle& fontHandle)
{
   GFont* font = fontHandle.getFont();
   // The caller has checked that there is a font. While it is the same one the counts are current,
   // and no text is measured here.
   if (mWidthsFont.getFont() != font) {
      mWidths.clear();
      mWidthsFont = fontHandle;
      for (const auto& item : mItems)
         mWidths[S32(font->measureText(item->text))]++;
   }
   // The map is sorted, so its last key is the greatest width. An empty list counts as 1, which
   // makes the control 7 wide with the margin of 6.
   return mWidths.empty() ? 1 : std::max(1, mWidths.rbegin()->first);
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Earlier updates may have run without a font or a scroll parent, so the size is worked out
   // again on waking.
   updateSize();
   return true;
}

void GuiListBoxCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   // Runs after the parent class has handled the resize, so that the size taken from the items has
   // the last word.
   updateSize();
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiListBoxCtrl::onMouseDown(const GuiEvent& event)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Division rounds towards zero, so without this test a point 5 above the list would hit row 0.
   // With rows of 20, a y of 45 gives row 2.
   if (mItemSize.y <= 0 || local.y < 0)
      return;
   const S32 row = local.y / mItemSize.y;
   if (row >= S32(mItems.size()))
      return;
   Item* item = mItems[row].get();
   // Script callbacks below may delete the control or the item.
   auto gone = [&]() { return isRemoved() || getItemIndex(item) < 0; };

   if (!mMultipleSelections) {
      // Taken before the selection changes, so that a double click counts only on a row that was
      // already selected, normally by its own first click.
      const S32 old = getSelectedItem();
      if (old != -1 && old != row)
         clearSelection();
      setCurSel(row);
      if (gone())
         return;
      if (row == old && event.mouseClickCount == 2) {
         callIfDefined("onDoubleClick");
         if (gone())
            return;
      }
      mLastClickItem = item;
      // Unlike onDoubleClick this also runs on a third click or later. $ThisControl tells the
      // command which control it was run for.
      if (row == old && event.mouseClickCount > 1 && mAltConsoleCommand && *mAltConsoleCommand) {
         Con::setIntVariable("$ThisControl", S32(getId()));
         evaluateField(mAltConsoleCommand, "altCommand");
      }
      return;
   }

   // Ctrl is tested first, so Ctrl with Shift toggles. Removing a selection returns early and
   // leaves mLastClickItem, the start of the next Shift range, where it was.
   if (event.modifier & SI_CTRL) {
      if (item->selected) {
         removeSelection(item, row);
         return;
      }
      addSelection(item, row);
   } else if (event.modifier & SI_SHIFT) {
      // The range is added to what is already selected; with no earlier click to start from, only
      // the clicked item is.
      if (mLastClickItem)
         setCurSelRange(getItemIndex(mLastClickItem), row);
      else
         addSelection(item, row);
   } else {
      if (!mSelectedItems.empty() && getSelectedItem() != row)
         clearSelection();
      addSelection(item, row);
   }
   if (gone())
      return;
   // Compared before mLastClickItem is updated, so both clicks must land on the same item.
   if (item == mLastClickItem && event.mouseClickCount == 2) {
      callIfDefined("onDoubleClick");
      if (gone())
         return;
   }
   mLastClickItem = item;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const S32 rowHeight = mItemSize.y;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   for (U32 i = 0; i < mItems.size(); i++) {
      const S32 y = offset.y + S32(i) * rowHeight;
      // Rows above the update area are skipped and the first one below it ends the loop. With rows
      // of 20, an offset of -100 and an area from 0 to 60, rows 4 to 7 are drawn; row 4 only
      // touches the edge.
      if (y + rowHeight < updateRect.point.y)
         continue;
      if (y >= updateBottom)
         break;
      Item* item = mItems[i].get();
      S32 inset = 0;
      if (item->hasColor) {
         // A black square of 7 with the item's colour as a square of 5 inside leaves a border of
         // one pixel. Its centre lies 8 below the row's top whatever the row height.
         const Point2I centre(offset.x + profile->mTextOffset.x + 3, y + 8);
         xglDrawRectFill(RectI(centre.x - 3, centre.y - 3, 7, 7), ColorI(0, 0, 0, 255));
         xglDrawRectFill(RectI(centre.x - 2, centre.y - 2, 5, 5), item->color.toColorI());
         inset = 6;
      }
      onRenderItem(RectI(offset.x + profile->mTextOffset.x + inset, y, mItemSize.x, rowHeight), item);
   }
   // Drawing an item may have changed the clip rectangle, so it is set back to the update area.
   xglSetClipRect(updateRect);
}

void GuiListBoxCtrl::onRenderItem(RectI itemRect, Item* item)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   // The fill goes down first, as it would cover the text otherwise.
   if (item->selected)
      xglDrawRectFill(itemRect, profile->mFillColor);
   xglSetModulationColor(profile->fontColor().toColorF());
   renderJustifiedText(itemRect.point + Point2I(2, 0), itemRect.extent, item->text);
}
