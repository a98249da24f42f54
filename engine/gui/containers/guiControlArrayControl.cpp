/*
 * Arranges child controls as a table whose column widths come from a list and whose rows share one
 * height. A field edit goes through resizeControl, so both kinds of change end in layoutChildren,
 * which first works out the columns and then walks the children in order, filling a row from left
 * to right before starting the next. The control's own extent is read but not changed by the
 * layout.
 */
#include "gui/containers/guiControlArrayControl.h"

#include <vector>

#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiControlArrayControl);

GuiControlArrayControl::~GuiControlArrayControl() = default;

void GuiControlArrayControl::declareFields()
{
   Parent::declareFields();
   addField("colCount", TypeS32, Offset(mCols, GuiControlArrayControl));
   addField("colSizes", TypeS32Vector, Offset(mColumnSizes, GuiControlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl));
}

void GuiControlArrayControl::afterFieldsApplied()
{
   // A field edit lays the children out again at the same bounds.
   resizeControl(mPosition, mExtent);
}

bool GuiControlArrayControl::onWake()
{
   return Parent::onWake();
}

void GuiControlArrayControl::onSleep()
{
   Parent::onSleep();
}

void GuiControlArrayControl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   layoutChildren();
}

void GuiControlArrayControl::layoutChildren()
{
   // The child index is divided by mCols below, so a count under 1 has to stop here.
   if (mCols < 1 || !size())
      return;
   // A width missing from colSizes counts as 0; a -1 width takes what is
   // left of the control, and the columns after it start at its right edge
   // with no width.
   std::vector<S32> columnX(size_t(mCols), 0), columnWidth(size_t(mCols), 0);
   S32 x = 0;
   bool ended = false;
   for (S32 i = 0; i < mCols; i++) {
      if (ended) {
         columnX[i] = mExtent.x;
         continue;
      }
      S32 width = i < S32(mColumnSizes.size()) ? mColumnSizes[i] : 0;
      columnX[i] = x;
      // With an extent of 300, spacing 2 and widths 100, -1, 50, the columns start at 0, 102 and
      // 300 and are 100, 198 and 0 wide.
      if (width == -1) {
         columnWidth[i] = mExtent.x - x;
         ended = true;
         continue;
      }
      columnWidth[i] = width;
      x += width + mColSpacing;
   }

   Vector<SimObject*> children;
   snapshot(children);
   S32 j = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      // A child that left while an earlier one was being resized uses up no cell.
      if (!child || child->getGroup() != this)
         continue;
      const S32 column = j % mCols;
      const S32 row = j / mCols;
      child->resizeControl(Point2I(columnX[column], row * (mRowSize + mRowSpacing)),
                           Point2I(columnWidth[column], mRowSize));
      j++;
   }
}
