#pragma once
// A container that places its visible children in a grid of equal cells, as
// many columns as fit its width, and takes the height of the rows it uses.
#include "gui/core/guiControl.h"

class GuiDynamicCtrlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDynamicCtrlArrayControl() = default;
   ~GuiDynamicCtrlArrayControl() override;
   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);
   static void declareFields();

   void afterFieldsApplied() override;
   using GuiControl::addObject;
   void addObject(SimObject* object) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildFieldModified(GuiControl* child) override;
   bool reorderObject(SimObject* object, SimObject* target = nullptr) override;

   void refreshLayout();
   S32 getColCount() const { return mCols; }

protected:
   /// Places a child just added behind the others in the next cell, when
   /// the others stand where the last layout put them and the grid is the
   /// same: laying them all out again would put each where it is.
   bool placeAddedChild(GuiControl* child);
   /// Whether the cells the last layout used are the ones a layout would
   /// use now.
   bool sameGrid() const;
   /// Sets the height directly, with no resize and no notice to the
   /// parent of one.
   void setHeightQuietly(S32 height);

   S32 mCols = 0;
   S32 mColSize = 64;
   S32 mRowSize = 64;
   S32 mRowSpacing = 0;
   S32 mColSpacing = 0;
   bool mLayoutBusy = false;

   // What the last whole layout did, while nothing has moved since: the
   // children it covered and how many took a cell, and its grid.
   bool mSettled = false;
   U32 mLaidChildren = 0;
   S32 mLaidCells = 0;
   S32 mLaidColSize = 0;
   S32 mLaidRowSize = 0;
   S32 mLaidRowSpacing = 0;
   S32 mLaidColSpacing = 0;
   S32 mLaidWidth = 0;
};
