/*
 * Keeps rows of id and text in mList and draws, sorts, selects and looks them up. When rows come
 * or go, the id table and the width counts are brought up to date, then resizeToRows calls
 * setGridSize, which works out the cell size and resizes the control. Two caches must stay in step
 * with mList: mIdIndex with mTopPlace, built on demand by findEntryById and dropped when a change
 * can't be followed cheaply, and the row widths counted in mWidthCounts and mMeasuredRows. Code
 * that edits mList has to keep both true.
 */
#include "gui/lists/guiTextListCtrl.h"

#include <algorithm>
#include <cstring>

#include "base/str.h"
#include "sim/simBase.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfileRender.h"
#include "platform/event.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiTextListCtrl);

namespace
{
/// The sort key of a row: the text after its column-th tab, to the end of
/// the row; "" when the row has fewer tabs.
const char* sortKey(const std::string& text, S32 column)
{
   // For "a\tb\tc" and column 1 the key is "b\tc", so in a text sort the later columns break ties.
   // Column 0 gives the whole row.
   const char* p = text.c_str();
   for (S32 i = 0; i < column; i++) {
      p = std::strchr(p, '\t');
      if (!p)
         return "";
      p++;
   }
   return p;
}
}

GuiTextListCtrl::GuiTextListCtrl()
{
   mActive = true;
   mSize.set(1, 0);
   mColumnOffsets.push_back(0);
}

GuiTextListCtrl::~GuiTextListCtrl() = default;

void GuiTextListCtrl::declareFields()
{
   Parent::declareFields();
   addField("enumerate", TypeBool, Offset(mEnumerate, GuiTextListCtrl));
   addField("resizeCell", TypeBool, Offset(mResizeCell, GuiTextListCtrl));
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiTextListCtrl));
   addField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl));
   addField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl));
}

void GuiTextListCtrl::onRemove()
{
   // The control is going: its rows go without resizing what is left.
   mList.clear();
   forgetWidths();
   dropIdIndex();
   mMouseOverCell.set(-1, -1);
   mSelectedCell.set(-1, -1);
   Parent::onRemove();
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The font may be another one than at the last wake.
   forgetWidths();
   // The cell height comes from the font, and so does the width when cells fit their rows, so both
   // are worked out again here.
   setGridSize(mSize);
   return true;
}

// ==========================================================================
// Rows
// ==========================================================================
void GuiTextListCtrl::addEntry(U32 id, const char* text)
{
   Entry row;
   row.id = id;
   row.text = text ? text : "";
   mList.push_back(std::move(row));
   // Called after the push, because indexRowAdded recognises an append by comparing the row number
   // with the new size.
   indexRowAdded(id, S32(mList.size()) - 1, false);
   measureIfShown(mList.back());
   resizeToRows();
}

void GuiTextListCtrl::insertEntry(U32 id, const char* text, S32 index)
{
   Entry row;
   row.id = id;
   row.text = text ? text : "";
   // A negative index inserts at the top, one past the end appends.
   const S32 at = std::clamp(index, 0, S32(mList.size()));
   // Read before the insert: a row put into an empty list counts as appended, not as put on top.
   const bool atTop = at == 0 && !mList.empty();
   mList.insert(mList.begin() + at, std::move(row));
   indexRowAdded(id, at, atTop);
   measureIfShown(mList[size_t(at)]);
   resizeToRows();
}

void GuiTextListCtrl::removeEntryByIndex(S32 index)
{
   if (index < 0 || index >= S32(mList.size()))
      return;
   // Both caches are updated while the row is still in the list: they need its id, its width and
   // the old row count.
   indexRowRemoved(mList[size_t(index)].id, index);
   forgetWidth(mList[size_t(index)]);
   if (index == 0)
      mList.pop_front();
   else
      mList.erase(mList.begin() + index);
   resizeToRows();
   // The selection is dropped whichever row went, since the numbers of the rows below it have
   // moved.
   setSelectedCell(Point2I(-1, -1));
}

S32 GuiTextListCtrl::findEntryById(U32 id) const
{
   if (!mIdIndexValid) {
      mIdIndex.clear();
      mTopPlace = 0;
      for (size_t i = 0; i < mList.size(); i++) {
         // The walk starts at the top, so the first row with an id sets its place and later ones
         // just raise the count.
         auto [entry, added] = mIdIndex.try_emplace(mList[i].id, IdRows{S64(i), 1});
         if (!added)
            entry->second.count++;
      }
      mIdIndexValid = true;
   }
   auto found = mIdIndex.find(id);
   // Taking off the top's place turns a place into a row number. After one insert at the top
   // mTopPlace is -1, so the old top row, at place 0, is now row 1.
   return found == mIdIndex.end() ? -1 : S32(found->second.first - mTopPlace);
}

void GuiTextListCtrl::indexRowAdded(U32 id, S32 index, bool atTop)
{
   if (!mIdIndexValid)
      return;
   if (atTop) {
      // The rows below keep their places and the new row takes the number before theirs. It
      // becomes the first row of its id even if the id is already in the table.
      mTopPlace--;
      auto [entry, added] = mIdIndex.try_emplace(id, IdRows{mTopPlace, 1});
      if (!added) {
         entry->second.first = mTopPlace;
         entry->second.count++;
      }
   } else if (index == S32(mList.size()) - 1) {
      // An appended row comes after the others, so an id already in the table keeps its first
      // place.
      auto [entry, added] = mIdIndex.try_emplace(id, IdRows{mTopPlace + index, 1});
      if (!added)
         entry->second.count++;
   } else
      dropIdIndex();
}

void GuiTextListCtrl::indexRowRemoved(U32 id, S32 index)
{
   if (!mIdIndexValid)
      return;
   auto found = mIdIndex.find(id);
   const bool top = index == 0;
   // A row taken from the middle shifts the places of those below it, and an id not in the table
   // means the table is out of step; both call for a new build.
   if (found == mIdIndex.end() || (!top && index != S32(mList.size()) - 1)) {
      dropIdIndex();
      return;
   }
   // Removing the bottom row needs no search: if its id has other rows, the first of them lies
   // higher up and stays first.
   if (--found->second.count == 0)
      mIdIndex.erase(found);
   else if (top) {
      // The top row was the first of its id: the next one with it is first now.
      for (size_t i = 1; i < mList.size(); i++)
         if (mList[i].id == id) {
            // The removed row is still row 0 here and mTopPlace still its number, so i is the
            // distance from it.
            found->second.first = mTopPlace + S64(i);
            break;
         }
   }
   if (top)
      mTopPlace++;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
   if (!text)
      return -1;
   // The whole text must match, tabs included but case ignored; among equal rows the topmost wins.
   for (U32 i = 0; i < mList.size(); i++)
      if (Str::compareNoCase(mList[i].text.c_str(), text) == 0)
         return S32(i);
   return -1;
}

void GuiTextListCtrl::setEntry(U32 id, const char* text)
{
   const S32 index = findEntryById(id);
   if (index < 0)
      addEntry(id, text);
   else {
      Entry& row = mList[size_t(index)];
      // The stored width belongs to the old text and must leave the counts before the text
      // changes.
      forgetWidth(row);
      row.text = text ? text : "";
      measureIfShown(row);
      resizeToRows();
   }
   setUpdate();
}

void GuiTextListCtrl::setEntryActive(U32 id, bool active)
{
   const S32 index = findEntryById(id);
   if (index < 0 || mList[index].active == active)
      return;
   mList[index].active = active;
   if (!active && index == mSelectedCell.y)
      setSelectedCell(Point2I(-1, -1));
   setUpdate();
}

bool GuiTextListCtrl::isEntryActive(U32 id) const
{
   const S32 index = findEntryById(id);
   return index >= 0 && mList[index].active;
}

void GuiTextListCtrl::clear()
{
   // Removing the first row again and again ends here: no rows, no
   // selection, nothing under the mouse.
   mList.clear();
   forgetWidths();
   dropIdIndex();
   resizeToRows();
   mMouseOverCell.set(-1, -1);
   setSelectedCell(Point2I(-1, -1));
}

S32 GuiTextListCtrl::getSelectedId() const
{
   const S32 row = mSelectedCell.y;
   if (row < 0 || row >= S32(mList.size()))
      return -1;
   return S32(mList[row].id);
}

// ==========================================================================
// Sizes
// ==========================================================================
bool GuiTextListCtrl::cellsFitRows()
{
   return !mFitParentWidth;
}

void GuiTextListCtrl::measureIfShown(Entry& row)
{
   // Without a font the row stays at -1, and setGridSize measures it once there is one.
   if (cellsFitRows() && font())
      getRowWidth(row);
}

void GuiTextListCtrl::forgetWidth(Entry& row)
{
   if (row.width < 0)
      return;
   auto found = mWidthCounts.find(row.width);
   // A width is erased when its last row goes, so that the greatest key in the map is the width of
   // a row still in the list.
   if (found != mWidthCounts.end() && --found->second == 0)
      mWidthCounts.erase(found);
   mMeasuredRows--;
   row.width = -1;
}

void GuiTextListCtrl::forgetWidths()
{
   for (Entry& row : mList)
      row.width = -1;
   mWidthCounts.clear();
   mMeasuredRows = 0;
}

S32 GuiTextListCtrl::getRowWidth(Entry& row)
{
   if (row.width >= 0)
      return row.width;
   // 1 is the least width, also for an empty row. Without a font it is returned but not stored, so
   // the row can still be measured later.
   S32 width = 1;
   if (GFont* rowFont = font()) {
      const char* text = row.text.c_str();
      for (U32 i = 0; i < mColumnOffsets.size(); i++) {
         const char* tab = std::strchr(text, '\t');
         // A negative offset hides its column: it takes no width, but its text is still passed
         // over.
         if (mColumnOffsets[i] >= 0) {
            const U32 pixels = tab ? rowFont->measureTextN(text, U32(tab - text)) : rowFont->measureText(text);
            // The row reaches as far as its rightmost column end: offsets 0 and 100 with texts of
            // 12 and 30 pixels give 130.
            width = std::max(width, mColumnOffsets[i] + S32(pixels));
         }
         if (!tab)
            break;
         text = tab + 1;
      }
      row.width = width;
      mWidthCounts[width]++;
      mMeasuredRows++;
   }
   return width;
}

void GuiTextListCtrl::setGridSize(Point2I size)
{
   mSize = size;
   if (GFont* rowFont = font()) {
      if (size.x == 1 && mFitParentWidth) {
         if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
            mCellSize.x = scroll->getContentExtent().x;
      } else {
         // Rows come measured while the cells fit them; only rows added
         // before (asleep, or while the cells fitted the scroll control)
         // are measured here.
         if (mMeasuredRows < mList.size())
            for (Entry& row : mList)
               getRowWidth(row);
         const S32 widest = mWidthCounts.empty() ? 1 : std::max(1, mWidthCounts.rbegin()->first);
         // onRenderCell draws text 4 pixels into the cell, which leaves 4 at the right: a widest
         // row of 130 gives 138.
         mCellSize.x = widest + 8;
      }
      mCellSize.y = S32(rowFont->getHeight()) + 2;
   }
   resizeControl(mPosition,
                 Point2I(mHeaderDim.x + size.x * mCellSize.x, mHeaderDim.y + size.y * mCellSize.y));
}

// ==========================================================================
// Sorting
// ==========================================================================
void GuiTextListCtrl::sort(S32 column, bool increasing)
{
   sortRows(column, increasing, false);
}

void GuiTextListCtrl::sortNumerical(S32 column, bool increasing)
{
   sortRows(column, increasing, true);
}

void GuiTextListCtrl::sortRows(S32 column, bool increasing, bool numerical)
{
   if (mList.size() < 2)
      return;
   // Returns below, equal to or above zero, like a string comparison. A NaN difference fails both
   // tests and counts as equal.
   auto compare = [column, numerical](const Entry& a, const Entry& b) {
      const char* ka = sortKey(a.text, column);
      const char* kb = sortKey(b.text, column);
      if (!numerical)
         return Str::compareNoCase(ka, kb);
      const F32 difference = Str::toFloat(ka) - Str::toFloat(kb);
      return difference < 0.0f ? -1 : difference > 0.0f ? 1 : 0;
   };
   // A stable merge: equal keys keep their order, and a key that compares
   // inconsistently (a NaN) can never send the sort out of the list.
   std::stable_sort(mList.begin(), mList.end(), [&](const Entry& a, const Entry& b) {
      const S32 result = compare(a, b);
      // Descending order tests for > 0 instead of negating the ascending test, which would put
      // equal keys before each other and break the ordering std::stable_sort needs.
      return increasing ? result < 0 : result > 0;
   });
   // Widths move with their rows and stay true, but places don't. mSelectedCell is a row number
   // and isn't changed here.
   dropIdIndex();
}

// ==========================================================================
// Script value, selection and keys
// ==========================================================================
const char* GuiTextListCtrl::getScriptValue()
{
   const S32 row = mSelectedCell.y;
   if (row < 0 || row >= S32(mList.size()))
      return nullptr;
   // Points into the row, so it is good until the row's text changes or the row goes.
   return mList[row].text.c_str();
}

void GuiTextListCtrl::setScriptValue(const char* value)
{
   // Null or unmatched text gives -1 and clears the selection.
   const S32 index = findEntryByText(value);
   if (index < 0)
      setSelectedCell(Point2I(-1, -1));
   else
      setSelectedCell(Point2I(0, index));
}

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
   if (cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   char id[16];
   Str::format(id, sizeof(id), "%u", mList[cell.y].id);
   // A copy: the callback may change the rows.
   const std::string text = mList[cell.y].text;
   Con::executefObject(this, 3, "onSelect", id, text.c_str());
   if (!isRemoved())
      runCommand(mConsoleCommand, "command");
}

bool GuiTextListCtrl::onKeyDown(const GuiEvent& event)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   if (!mVisible || !mActive || !mAwake)
      return true;
   const S32 rows = S32(mList.size());
   S32 amount = 0;
   switch (event.keyCode) {
   case KEY_RETURN: runCommand(mAltConsoleCommand, "altCommand"); break;
   case KEY_LEFT:
   case KEY_UP:
      if (mSelectedCell.y > 0) {
         mSelectedCell.set(0, mSelectedCell.y - 1);
         amount = -mCellSize.y;
      }
      break;
   case KEY_RIGHT:
   case KEY_DOWN:
      // With no selection y is -1, so the first press picks row 0; with no rows the test -1 < -1
      // fails.
      if (mSelectedCell.y < rows - 1) {
         mSelectedCell.set(0, mSelectedCell.y + 1);
         amount = mCellSize.y;
      }
      break;
   case KEY_HOME:
      if (rows > 0) {
         mSelectedCell.set(0, 0);
         // One pixel more than all rows together, so the step spans the list from any position: 10
         // rows of 16 pixels give -161.
         amount = -(mCellSize.y * rows + 1);
      }
      break;
   case KEY_END:
      if (rows > 0) {
         mSelectedCell.set(0, rows - 1);
         amount = mCellSize.y * rows + 1;
      }
      break;
   case KEY_DELETE:
      if (mSelectedCell.y >= 0 && mSelectedCell.y < rows) {
         char id[16];
         Str::format(id, sizeof(id), "%u", mList[mSelectedCell.y].id);
         Con::executefObject(this, 2, "onDeleteKey", id);
      }
      break;
   default: return Parent::onKeyDown(event);
   }
   // The command or onDeleteKey may have removed the control; nothing is scrolled then.
   if (isRemoved())
      return true;
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
      scroll->scrollBy(0, amount);
   return true;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   const Entry& row = mList[cell.y];
   ColorI color;
   // Inactive rows get their own colour and no highlight, even when selected or under the mouse.
   if (!row.active)
      color = profile->fontColorNA();
   else if (selected || (mouseOver && profile->mMouseOverSelected)) {
      renderFilledBorder(RectI(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2), profile->mBorderColorHL,
                         profile->mFillColorHL);
      color = profile->fontColorHL();
   } else
      color = mouseOver ? profile->fontColorHL() : profile->fontColor();
   xglSetModulationColor(color.toColorF());
   GFont* textFont = font();
   if (!textFont)
      return;

   // The text is split as in getRowWidth, one piece per column. Drawing ends at the first piece
   // with no tab after it, and pieces beyond the last column aren't drawn.
   const char* text = row.text.c_str();
   const U32 columns = mColumnOffsets.size();
   for (U32 i = 0; i < columns; i++) {
      const char* tab = std::strchr(text, '\t');
      const S32 column = mColumnOffsets[i];
      if (column >= 0) {
         const U32 length = tab ? U32(tab - text) : U32(std::strlen(text));
         const Point2I at(offset.x + column + 4, offset.y);
         const RectI saved = xglGetClipRect();
         bool clipped = false;
         if (mClipColumnText && i + 1 < columns) {
            // A column ends where the next begins: offsets 0 and 100 give a clip from 4 to 100, 96
            // pixels wide. The last column has no next one and isn't clipped here.
            RectI columnClip(at.x, offset.y, mColumnOffsets[i + 1] - column - 4, mCellSize.y);
            if (columnClip.intersect(saved)) {
               xglSetClipRect(columnClip);
               clipped = true;
            }
         }
         xglDrawTextN(textFont, at, text, length, profile->mFontColors, 9);
         if (clipped)
            xglSetClipRect(saved);
      }
      if (!tab)
         break;
      text = tab + 1;
   }
}
