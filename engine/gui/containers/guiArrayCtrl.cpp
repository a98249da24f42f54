/*
 * Lays out a grid of equal cells behind optional headers and tracks one selected and one hovered
 * cell, with (-1, -1) for none. Mouse handlers turn a canvas point into a cell with cellAt and
 * check it with inGrid; left presses and movement keys then go through selectCell, which scrolls,
 * tells the script and redraws. Script callbacks can remove the control, so code that goes on
 * after them checks isRemoved while a delete guard keeps the memory valid. onRender hands
 * onRenderCell only the cells that meet the clip rectangle.
 */
#include "gui/containers/guiArrayCtrl.h"

#include <algorithm>

#include "gui/containers/guiScrollCtrl.h"
#include "base/str.h"
#include "sim/simBase.h"
#include "platform/event.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiArrayCtrl);

GuiArrayCtrl::GuiArrayCtrl()
{
   mActive = true;
}

// ==========================================================================
// Waking and sizing
// ==========================================================================
bool GuiArrayCtrl::onWake()
{
   return Parent::onWake();
}

void GuiArrayCtrl::onSleep()
{
   Parent::onSleep();
}

GFont* GuiArrayCtrl::font() const
{
   GuiControlProfile* profile = mProfile;
   return mAwake && profile ? profile->getFont() : nullptr;
}

void GuiArrayCtrl::setGridSize(Point2I size)
{
   mSize = size;
   // The grid size counts cells: 3 columns of 50 behind a header 20 wide make a control 170 wide.
   resizeControl(mPosition, Point2I(size.x * mCellSize.x + mHeaderDim.x, size.y * mCellSize.y + mHeaderDim.y));
}

// ==========================================================================
// Selection
// ==========================================================================
bool GuiArrayCtrl::selectCell(Point2I cell)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   // A cell outside the grid clears the selection without a callback.
   if (!inGrid(cell)) {
      mSelectedCell.set(-1, -1);
      return false;
   }
   // Stored before the callbacks so that they see the new selection; choosing the selected cell
   // again fires them again.
   mSelectedCell = cell;
   scrollSelectionVisible();
   onCellSelected(cell);
   if (!isRemoved())
      setUpdate();
   // True even when a callback removed the control, so callers that go on have to check isRemoved.
   return true;
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   if (!scroll || cell.x < 0 || cell.y < 0)
      return;
   scroll->ensureRectVisible(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y);
}

// Returns false once the control is removed; an empty command is skipped and still reports that
// state. $ThisControl is set first so that the command can refer to the control it runs for.
bool GuiArrayCtrl::runCommand(const char* text, const char* field)
{
   if (text && *text) {
      Con::setIntVariable("$ThisControl", S32(getId()));
      evaluateField(text, field);
   }
   return !isRemoved();
}

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
   char column[32], row[32];
   Str::format(column, sizeof(column), "%g", F64(cell.x));
   Str::format(row, sizeof(row), "%g", F64(cell.y));
   // The 3 counts the method name and its two arguments.
   Con::executefObject(this, 3, "onSelect", column, row);
   // The callback may have deleted the control.
   if (!isRemoved())
      runCommand(mConsoleCommand, "command");
}

void GuiArrayCtrl::onCellHighlighted(Point2I) {}

Point2I GuiArrayCtrl::cellAt(const Point2I& canvasPoint) const
{
   const Point2I local = globalToLocalCoord(canvasPoint) - mHeaderDim;
   Point2I cell;
   // Points before the first cell are tested apart because division rounds toward zero: -5 / 20
   // would be 0, a real cell. There is no upper limit, so callers need inGrid. With a header of 20
   // and cells of 50, x = 130 gives 110 / 50 = 2.
   cell.x = local.x < 0 || mCellSize.x <= 0 ? -1 : local.x / mCellSize.x;
   cell.y = local.y < 0 || mCellSize.y <= 0 ? -1 : local.y / mCellSize.y;
   return cell;
}

void GuiArrayCtrl::redrawCell(Point2I cell)
{
   setUpdateRegion(Point2I(mHeaderDim.x + cell.x * mCellSize.x, mHeaderDim.y + cell.y * mCellSize.y), mCellSize);
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiArrayCtrl::onMouseDown(const GuiEvent& event)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   if (!mActive || !mAwake || !mVisible)
      return;
   // The press also goes up to the parent.
   Parent::onMouseDown(event);
   if (isRemoved())
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!inGrid(cell))
      return;
   // Kept because selectCell overwrites it: the alternate command needs a double click whose
   // second press hits the cell that was already selected.
   const Point2I previous = mSelectedCell;
   selectCell(cell);
   if (isRemoved())
      return;
   if (event.mouseClickCount >= 2 && previous == cell)
      runCommand(mAltConsoleCommand, "altCommand");
}

void GuiArrayCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   // Only a change of cell redraws, and just the cells left and entered; onCellHighlighted is
   // called on every move.
   if (cell != mMouseOverCell) {
      if (mMouseOverCell.x != -1)
         redrawCell(mMouseOverCell);
      if (!inGrid(cell))
         mMouseOverCell.set(-1, -1);
      else {
         redrawCell(cell);
         mMouseOverCell = cell;
      }
   }
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseDragged(const GuiEvent& event)
{
   // The qualified call bypasses an onMouseMove override in a derived class.
   GuiArrayCtrl::onMouseMove(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!inGrid(cell))
      return;
   mMouseOverCell = cell;
   redrawCell(cell);
   onCellHighlighted(cell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEvent&)
{
   // Needs the old index, so the redraw comes before the reset.
   redrawCell(mMouseOverCell);
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEvent& event)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   if (!mActive || !mAwake || !mVisible)
      return;
   Parent::onRightMouseDown(event);
   if (isRemoved())
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!inGrid(cell))
      return;
   char column[16], row[16], point[32];
   Str::format(column, sizeof(column), "%d", cell.x);
   Str::format(row, sizeof(row), "%d", cell.y);
   Str::format(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   // A right press reports the cell and the canvas point to the script without calling selectCell.
   Con::executefObject(this, 4, "onRightMouseDown", column, row, point);
}

// ==========================================================================
// Keys
// ==========================================================================
bool GuiArrayCtrl::onKeyDown(const GuiEvent& event)
{
   // Callbacks may delete this control: it is freed only once we are out.
   Sim::DeleteGuard guard;
   if (!mVisible || !mActive || !mAwake)
      return true;
   S32 page = 1;
   // A page is one row less than the parent has room for, so a row of the old page stays in view:
   // 200 / 20 - 1 = 9. It is at least 1.
   if (GuiControl* parent = getParentControl())
      page = mCellSize.y > 0 ? std::max(1, parent->getExtent().y / mCellSize.y - 1) : 1;
   Point2I move(0, 0);
   switch (event.keyCode) {
   case KEY_PAGE_DOWN: move.set(0, page); break;
   case KEY_PAGE_UP: move.set(0, -page); break;
   case KEY_LEFT: move.set(-1, 0); break;
   case KEY_UP: move.set(0, -1); break;
   case KEY_RIGHT: move.set(1, 0); break;
   case KEY_DOWN: move.set(0, 1); break;
   case KEY_END: selectCell(Point2I(0, mSize.y - 1)); return true;
   case KEY_HOME: selectCell(Point2I(0, 0)); return true;
   default: return Parent::onKeyDown(event);
   }
   // An empty grid must leave here, since std::clamp is undefined when its upper bound, here -1,
   // is below the lower.
   if (mSize.x < 1 || mSize.y < 1)
      return true;
   Point2I target(0, 0);
   // Without a selection a move key picks cell (0, 0). Otherwise the target stops at the edge: row
   // 5 plus a page of 9 in a grid of 10 rows gives row 9.
   if (mSelectedCell.x >= 0 && mSelectedCell.y >= 0) {
      target.x = std::clamp(mSelectedCell.x + move.x, 0, mSize.x - 1);
      target.y = std::clamp(mSelectedCell.y + move.y, 0, mSize.y - 1);
   }
   selectCell(target);
   return true;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   const Point2I parentOffset = parent->localToGlobalCoord(Point2I(0, 0));
   RectI clip = updateRect;

   if (mHeaderDim.y > 0) {
      // The header strip is placed by the parent's origin, not by offset, so it stays put while
      // the grid scrolls below it.
      RectI header(parentOffset.x + mHeaderDim.x, parentOffset.y, updateRect.extent.x, mHeaderDim.y);
      RectI headerClip = header;
      if (headerClip.intersect(clip)) {
         xglSetClipRect(headerClip);
         onRenderColumnHeaders(offset, parentOffset, mHeaderDim);
         const S32 top = header.point.y + header.extent.y - 1;
         const S32 bottom = clip.point.y + clip.extent.y;
         // The cells' clip now starts at the strip's last pixel row: a strip of 20 at y = 100
         // gives 119. The bottom edge stays, so the height is worked out anew.
         clip.point.y = top;
         clip.extent.y = bottom - top;
      }
      // Moved only after the header call, which gets the unshifted offset.
      offset.y += mHeaderDim.y;
   }
   if (mHeaderDim.x > 0) {
      const S32 left = parentOffset.x + mHeaderDim.x;
      if (left > clip.point.x) {
         const S32 right = clip.point.x + clip.extent.x;
         clip.point.x = left;
         clip.extent.x = right - left;
      }
      offset.x += mHeaderDim.x;
   }

   const S32 updateTop = updateRect.point.y;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   const S32 updateLeft = updateRect.point.x;
   const S32 updateRight = updateRect.point.x + updateRect.extent.x;
   // Rows lie top to bottom: the walk starts at the last row that ends
   // above the update rectangle, not at row 0 of a long list.
   S32 firstRow = 0;
   if (mCellSize.y > 0) {
      // With offset.y = -1000, an update top of 100 and rows of 20, this is 1080 and the walk
      // starts at row 54, which spans 80 to 100. The 64-bit type keeps the subtraction from
      // overflowing.
      const S64 above = S64(updateTop) - offset.y - mCellSize.y;
      if (above > 0)
         firstRow = S32(std::min<S64>(above / mCellSize.y, mSize.y));
   }
   for (S32 r = firstRow; r < mSize.y; r++) {
      const S32 rowTop = offset.y + r * mCellSize.y;
      if (rowTop + mCellSize.y < updateTop)
         continue;
      if (rowTop >= updateBottom)
         break;
      if (mHeaderDim.x > 0) {
         RectI rowHeader(parentOffset.x, rowTop, mHeaderDim.x, mCellSize.y);
         if (rowHeader.intersect(clip)) {
            xglSetClipRect(rowHeader);
            onRenderRowHeader(Point2I(0, rowTop), Point2I(parentOffset.x, rowTop), mHeaderDim, Point2I(0, r));
         }
      }
      for (S32 c = 0; c < mSize.x; c++) {
         const S32 cellLeft = offset.x + c * mCellSize.x;
         if (cellLeft + mCellSize.x < updateLeft)
            continue;
         if (cellLeft >= updateRight)
            break;
         RectI cellRect(cellLeft, rowTop, mCellSize.x, mCellSize.y);
         if (cellRect.intersect(clip)) {
            // The clip is the visible part of the cell while onRenderCell gets its full corner, so
            // a cut cell keeps its true position.
            xglSetClipRect(cellRect);
            const Point2I cell(c, r);
            onRenderCell(Point2I(cellLeft, rowTop), cell, cell == mSelectedCell, cell == mMouseOverCell);
         }
      }
   }
}

void GuiArrayCtrl::onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      xglDrawRectFill(RectI(offset.x + headerDim.x, parentOffset.y, mExtent.x - headerDim.x, headerDim.y),
                      profile->mBorderColor);
}

void GuiArrayCtrl::onRenderRowHeader(Point2I, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI color = (cell.x % 2) == 0 ? ColorI(0, 255, 0, 255) : ColorI(255, 0, 0, 255);
   xglDrawRectFill(RectI(parentOffset.x, parentOffset.y, headerDim.x, mCellSize.y), color);
}

void GuiArrayCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   ColorI color;
   // Selection outranks hover; otherwise the parity of column and row picks the colour, so cell
   // (1, 0) is 255, 0, 255.
   if (selected)
      color = ColorI(255, 0, 0, 255);
   else if (mouseOver)
      color = ColorI(0, 0, 255, 255);
   else
      color = ColorI((cell.x % 2) ? 255 : 0, (cell.y % 2) ? 255 : 0, ((cell.x + cell.y) % 2) ? 255 : 0, 255);
   xglDrawRectFill(RectI(offset, mCellSize), color);
}
