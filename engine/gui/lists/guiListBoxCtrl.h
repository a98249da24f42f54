#pragma once
// A vertical list of text items, each optionally marked with a colour square
// and carrying an integer, with single or multiple selection by mouse (Ctrl
// toggles, Shift selects a range). It sizes itself to its items and usually
// sits inside a scroll control, whose visible width it can take.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "gui/core/guiControl.h"
#include "xgl/gFont.h"

class GuiListBoxCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct Item
   {
      InternedString text = nullptr;
      bool selected = false;
      S32 data = 0;
      ColorF color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
      bool hasColor = false;
   };

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;
   DECLARE_CONOBJECT(GuiListBoxCtrl);
   static void declareFields();

   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   virtual void onRenderItem(RectI itemRect, Item* item);

   void addSelection(Item* item, S32 index);
   void removeSelection(Item* item, S32 index);
   void clearSelection();
   void setCurSel(S32 index);
   void setCurSelRange(S32 start, S32 stop);
   S32 getSelectedItem() const;
   std::vector<S32> getSelectedItems() const;
   S32 getItemIndex(const Item* item) const;
   S32 findItemText(const char* text, bool caseSensitive) const;
   S32 insertItem(S32 index, const char* text, S32 data);
   S32 insertItem(S32 index, const char* text, S32 data, const ColorF& color);
   void deleteItem(S32 index);
   void clearItems();
   void setItemColor(S32 index, const ColorF& color);
   void clearItemColor(S32 index);
   const char* getItemText(S32 index) const;
   void setItemText(S32 index, const char* text);
   void updateSize();

   U32 getItemCount() const { return U32(mItems.size()); }
   U32 getSelCount() const { return U32(mSelectedItems.size()); }
   Item* itemAt(U32 index) const { return mItems[index].get(); }
   void setMultipleSelection(bool allow) { mMultipleSelections = allow; }
   const Point2I& getItemSize() const { return mItemSize; }

protected:
   S32 insertNewItem(S32 index, const char* text, S32 data, const ColorF* color);
   /// Raises a callback with an index and a text; false once the control is
   /// gone.
   bool raise(const char* callback, S32 index, InternedString text);

   /// A deque: a log with its newest line on top takes and drops items at
   /// the front without moving the others.
   std::deque<std::unique_ptr<Item>> mItems;
   /// Most recently selected first: each new selection goes to the front.
   std::deque<Item*> mSelectedItems;
   bool mMultipleSelections = true;
   Point2I mItemSize = Point2I(10, 20);
   bool mFitParentWidth = true;
   /// Cleared when its item goes.
   Item* mLastClickItem = nullptr;

   // ---- Widths ----
   // A list box out of a scroll control is as wide as its widest text: the
   // widths of its texts are counted as items come, go and change their
   // text, so that a change measures only the texts it touches, and the
   // widest is the last count. They are counted in the font they were
   // measured in (held, so no other font takes its address), while the
   // list sizes itself by its texts; a new font measures them all again.
   void countWidth(InternedString text, S32 delta);
   S32 widestText(const GFontHandle& font);
   std::map<S32, U32> mWidths;
   GFontHandle mWidthsFont;
};
