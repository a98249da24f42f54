#pragma once
// A one-column list of rows, each an id and a text whose tabs split it into
// columns drawn at fixed pixel offsets. Scripts fill, sort, query and select
// rows by id or by row number; the drop-down lists of pop-up menus derive
// from it.
#include <string>
#include <vector>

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

   std::vector<Entry> mList;
   bool mEnumerate = false;
   bool mResizeCell = true;
   Vector<S32> mColumnOffsets;
   bool mFitParentWidth = true;
   bool mClipColumnText = false;
};
