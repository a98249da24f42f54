/*
 * Flows visible children into equal cells and sets its own height from the rows used.
 * refreshLayout does the whole pass and records the grid, the child count and the cell count;
 * addObject uses that record to place a child appended at the end without moving the others.
 * Removal, reordering and field edits on a child clear mSettled, so the next addition falls back
 * to the whole pass. mLayoutBusy keeps resizes made during a layout from starting another one.
 */
#include "gui/containers/guiDynamicCtrlArrayControl.h"

#include <algorithm>

#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

GuiDynamicCtrlArrayControl::~GuiDynamicCtrlArrayControl() = default;

void GuiDynamicCtrlArrayControl::declareFields()
{
   Parent::declareFields();
   addField("colCount", TypeS32, Offset(mCols, GuiDynamicCtrlArrayControl));
   addField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl));
}

void GuiDynamicCtrlArrayControl::afterFieldsApplied()
{
   resizeControl(mPosition, mExtent);
   Parent::afterFieldsApplied();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
   // The short way is open only if the base really appended one object: the count grew by one, the
   // record covers the children before it, and the object is last. An object that was already here
   // fails the count test and gets a whole layout.
   const U32 before = size();
   Parent::addObject(object);
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (mSettled && child && size() == before + 1 && mLaidChildren == before && last() == object &&
       placeAddedChild(child))
      return;
   refreshLayout();
}

void GuiDynamicCtrlArrayControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   refreshLayout();
}

void GuiDynamicCtrlArrayControl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   // The cells after it are not closed up until the next layout.
   mSettled = false;
}

void GuiDynamicCtrlArrayControl::onChildFieldModified(GuiControl* child)
{
   Parent::onChildFieldModified(child);
   // A child moved, sized or hidden by its fields stays so until the next
   // layout.
   mSettled = false;
}

bool GuiDynamicCtrlArrayControl::reorderObject(SimObject* object, SimObject* target)
{
   const bool reordered = Parent::reorderObject(object, target);
   if (reordered)
      mSettled = false;
   return reordered;
}

bool GuiDynamicCtrlArrayControl::sameGrid() const
{
   return mLaidColSize == mColSize && mLaidRowSize == mRowSize && mLaidRowSpacing == mRowSpacing &&
          mLaidColSpacing == mColSpacing && mLaidWidth == mExtent.x;
}

bool GuiDynamicCtrlArrayControl::placeAddedChild(GuiControl* child)
{
   if (mLayoutBusy || isRemoved() || !sameGrid() || child->getGroup() != this)
      return false;
   // A hidden child is counted here but takes no cell, so mLaidChildren keeps matching size()
   // while mLaidCells stays put.
   mLaidChildren++;
   if (!child->isVisible())
      return true;
   mLayoutBusy = true;
   mCols = mColSize > 0 ? std::max(1, mExtent.x / mColSize) : 1;
   const S32 n = mLaidCells++;
   child->resizeControl(Point2I((n % mCols) * (mColSize + mColSpacing), (n / mCols) * (mRowSize + mRowSpacing)),
                        Point2I(mColSize, mRowSize));
   setHeightQuietly((mRowSize + mRowSpacing) * (n / mCols + 1));
   mLayoutBusy = false;
   return true;
}

void GuiDynamicCtrlArrayControl::setHeightQuietly(S32 height)
{
   if (mExtent.y == height)
      return;
   mExtent.y = height;
   // No resize and no notice of one; a parent that remembers where its
   // children stand learns that it may not know any more.
   if (GuiControl* parent = getParentControl())
      parent->onChildFieldModified(this);
}

void GuiDynamicCtrlArrayControl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The base handles the empty case. With children, the height given by the caller is replaced by
   // that of the rows once refreshLayout makes its pass.
   if (!size()) {
      Parent::resizeControl(newPosition, newExtent);
      mSettled = false;
      return;
   }
   setUpdate();
   mPosition = newPosition;
   mExtent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
   setUpdate();
   refreshLayout();
}

void GuiDynamicCtrlArrayControl::refreshLayout()
{
   if (mLayoutBusy || isRemoved())
      return;
   mLayoutBusy = true;
   // A cell width of 0 or less fits no count of columns: one column then.
   mCols = mColSize > 0 ? std::max(1, mExtent.x / mColSize) : 1;
   Vector<SimObject*> children;
   snapshot(children);
   S32 n = 0;
   S32 highestRow = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child || child->getGroup() != this || !child->isVisible())
         continue;
      // With width 200, cells of 64 by 64 and no spacing there are 3 columns; the fifth visible
      // child (n = 4) gets column 1, row 1, at (64, 64), and the height becomes 128.
      const S32 column = n % mCols;
      const S32 row = n / mCols;
      highestRow = row;
      child->resizeControl(Point2I(column * (mColSize + mColSpacing), row * (mRowSize + mRowSpacing)),
                           Point2I(mColSize, mRowSize));
      n++;
   }
   // With no visible child highestRow stays 0, so the control keeps the height of one row.
   setHeightQuietly((mRowSize + mRowSpacing) * (highestRow + 1));
   mLayoutBusy = false;
   // A child that left while the others were placed leaves the layout
   // unsettled.
   mSettled = size() == children.size();
   mLaidChildren = size();
   mLaidCells = n;
   mLaidColSize = mColSize;
   mLaidRowSize = mRowSize;
   mLaidRowSpacing = mRowSpacing;
   mLaidColSpacing = mColSpacing;
   mLaidWidth = mExtent.x;
}
