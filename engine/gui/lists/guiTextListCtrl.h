#pragma once
// A one-column list of rows, each an id and a text whose tabs split it into
// columns drawn at fixed pixel offsets. Scripts fill, sort, query and select
// rows by id or by row number; the drop-down lists of pop-up menus derive
// from it.
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

#include "base/tVector.h"
#include "gui/containers/guiArrayCtrl.h"

class GuiTextListCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Entry
   {
      std::string text;
      U32 id = 0;
      bool active = true;
      /// The measured width of the row in the current font, -1 until measured.
      S32 width = -1;
   };

   GuiTextListCtrl();
   ~GuiTextListCtrl() override;
   DECLARE_CONOBJECT(GuiTextListCtrl);
   static void declareFields();

   void onRemove() override;
   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellSelected(Point2I cell) override;
   void setGridSize(Point2I size) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   virtual void setCellSize(const Point2I& size) { mCellSize = size; }
   virtual Point2I getCellSize() { return mCellSize; }
   virtual void addEntry(U32 id, const char* text);
   virtual void insertEntry(U32 id, const char* text, S32 index);
   virtual void removeEntryByIndex(S32 index);
   virtual void sort(S32 column, bool increasing);
   virtual void sortNumerical(S32 column, bool increasing);

   S32 findEntryById(U32 id) const;
   S32 findEntryByText(const char* text) const;
   void setEntry(U32 id, const char* text);
   void setEntryActive(U32 id, bool active);
   bool isEntryActive(U32 id) const;
   void removeEntry(U32 id) { removeEntryByIndex(findEntryById(id)); }
   void clear();
   S32 getSelectedId() const;
   S32 getSelectedRow() const { return mSelectedCell.y; }
   S32 getRowWidth(Entry& row);

   U32 rowCount() const { return U32(mList.size()); }
   const Entry& entryAt(U32 index) const { return mList[index]; }

protected:
   void sortRows(S32 column, bool increasing, bool numerical);
   void resizeToRows() { setGridSize(Point2I(1, S32(mList.size()))); }

   // Row widths are counted by width, so the widest is known without
   // measuring every row again whenever one comes or goes.
   /// Whether the cells take the widest row's width (else the scroll
   /// control's): rows are then measured as they come.
   bool cellsFitRows();
   void measureIfShown(Entry& row);
   void forgetWidth(Entry& row);
   void forgetWidths();

   // The first row of each id, found without a walk over the rows. A row's
   // place is kept as a number that rows coming and going at the top leave
   // true (the top's own number moves); other changes drop the table, and
   // the next lookup builds it again.
   struct IdRows
   {
      S64 first;
      U32 count;
   };
   void indexRowAdded(U32 id, S32 index, bool atTop);
   void indexRowRemoved(U32 id, S32 index);
   void dropIdIndex()
   {
      mIdIndex.clear();
      mIdIndexValid = false;
   }

   /// Rows leave a log at the top and join it at the bottom.
   std::deque<Entry> mList;
   std::map<S32, U32> mWidthCounts;
   U32 mMeasuredRows = 0;
   mutable std::unordered_map<U32, IdRows> mIdIndex;
   mutable bool mIdIndexValid = false;
   /// The number kept for the top row.
   mutable S64 mTopPlace = 0;
   bool mEnumerate = false;
   bool mResizeCell = true;
   Vector<S32> mColumnOffsets;
   bool mFitParentWidth = true;
   bool mClipColumnText = false;
};
