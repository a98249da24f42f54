/*
 * Divides the control into a grid of cells, places the children in them row by row, and draws and
 * drags the dividers between. The two offset lists, holding each column's left edge and each row's
 * top edge, are the state everything shares: resizing, script calls and dragging change them, and
 * layoutFrames turns them into child rectangles. Settings of a single frame are kept in mFrames
 * and found by control, not by position. A drag starts in onMouseDown, which records the divider
 * held, and ends in endDrag.
 */
#include "gui/windows/guiFrameSetCtrl.h"

#include <algorithm>

#include "base/str.h"
#include "gui/core/guiCursor.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

namespace
{
const EnumTable::Enums sStateEnums[] = {
   {GuiFrameSetCtrl::FrameStateOn, "alwaysOn"},
   {GuiFrameSetCtrl::FrameStateOff, "alwaysOff"},
   {GuiFrameSetCtrl::FrameStateAuto, "dynamic"},
};
// The count must match the entries of sStateEnums, which stateNamed walks as well.
const EnumTable sStateTable(3, sStateEnums);

/// The state named by the text (case-sensitive); -1 when none is.
S32 stateNamed(const char* text)
{
   for (const EnumTable::Enums& entry : sStateEnums)
      if (Str::compare(text, entry.label) == 0)
         return entry.index;
   return -1;
}
}

GuiFrameSetCtrl::GuiFrameSetCtrl()
{
   // One column and one row: a single child fills the control.
   mColumnOffsets.push_back(0);
   // Entry 0 is the grid's own left or top edge, not a divider, which is why the divider loops
   // start at 1.
   mRowOffsets.push_back(0);
}

GuiFrameSetCtrl::~GuiFrameSetCtrl() = default;

void GuiFrameSetCtrl::declareFields()
{
   Parent::declareFields();
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl));
   addField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl));
   addField("borderWidth", TypeS32, Offset(mBorderWidth, GuiFrameSetCtrl));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiFrameSetCtrl));
   addField("borderEnable", TypeEnum, Offset(mBorderEnable, GuiFrameSetCtrl), 1, &sStateTable);
   addField("borderMovable", TypeEnum, Offset(mBorderMovable, GuiFrameSetCtrl), 1, &sStateTable);
   addField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl));
   addField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl));
}

// ==========================================================================
// Children and their frames
// ==========================================================================
void GuiFrameSetCtrl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   // This has to be asked before the parent adds the object, since afterwards a newcomer and an
   // old child look alike. Adding a child again must not give it a second record, and the later
   // group test covers an object that did not end up here.
   const bool wasChild = child && child->getGroup() == this;
   Parent::addObject(object);
   if (!child || wasChild || child->getGroup() != this)
      return;
   Frame frame;
   frame.control = child;
   // The minimum is copied once; a later change to the child's own minimum does not reach the
   // record, while frameMinExtent sets it directly.
   frame.record.minExtent = child->getMinExtent();
   mFrames.push_back(frame);
   // While the control is asleep the layout is left to onWake.
   if (mAwake)
      layoutFrames(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* object)
{
   for (size_t i = 0; i < mFrames.size(); i++)
      if (mFrames[i].control.getObject() == object) {
         mFrames.erase(mFrames.begin() + std::ptrdiff_t(i));
         break;
      }
   Parent::removeObject(object);
}

GuiFrameSetCtrl::FrameRecord* GuiFrameSetCtrl::frameRecord(S32 index)
{
   // The index counts children in their present order, which may differ from the order of mFrames,
   // hence the search by control. The pointer returned leads into mFrames, so it must not be kept
   // while children are added or removed.
   if (index < 0 || index >= S32(childCount()))
      return nullptr;
   GuiControl* child = childAt(U32(index));
   for (Frame& frame : mFrames)
      if (frame.control.getObject() == child)
         return &frame.record;
   return nullptr;
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   layoutFrames(false);
   return true;
}

// ==========================================================================
// Layout
// ==========================================================================
void GuiFrameSetCtrl::layoutFrames(bool rebalance)
{
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   // This step needs exactly one record for each cell; a 2 by 2 grid with three children keeps its
   // offsets as they are.
   if (!rebalance && S32(mFrames.size()) == columns * rows) {
      // Push the offsets back inside the frames' minimum sizes, from the far
      // edge inward; the first row's frames speak for their columns, the
      // first column's for their rows.
      if (columns > 1) {
         S32 k = columns - 1;
         const FrameRecord* record = frameRecord(k);
         // With a width of 300, offsets 0, 180, 250 and minimums of 80, the last column overflows
         // by 80 + 250 - 300 = 30 and moves to 220. The middle one then lacks 80 - (220 - 180) =
         // 40 and moves to 140. The first has 140, so the loop stops.
         S32 overflow = (record ? record->minExtent.x : 0) + mColumnOffsets[U32(k)] - mExtent.x;
         while (overflow > 0) {
            mColumnOffsets[U32(k)] -= overflow;
            if (--k < 0)
               break;
            record = frameRecord(k);
            overflow = (record ? record->minExtent.x : 0) - (mColumnOffsets[U32(k + 1)] - mColumnOffsets[U32(k)]);
         }
      }
      if (rows > 1) {
         S32 k = rows - 1;
         const FrameRecord* record = frameRecord(k * columns);
         S32 overflow = (record ? record->minExtent.y : 0) + mRowOffsets[U32(k)] - mExtent.y;
         while (overflow > 0) {
            mRowOffsets[U32(k)] -= overflow;
            if (--k < 0)
               break;
            record = frameRecord(k * columns);
            overflow = (record ? record->minExtent.y : 0) - (mRowOffsets[U32(k + 1)] - mRowOffsets[U32(k)]);
         }
      }
   }
   // Without columns or rows there is no grid to place anything in.
   if (columns == 0 || rows == 0)
      return;
   if (rebalance) {
      // The dividers' widths are taken off before the rest is shared out: a width of 310 with
      // three columns and a border of 5 gives (310 - 10) / 3 = 100 and the offsets 0, 105 and 210.
      const F32 width = F32(mExtent.x - mBorderWidth * (columns - 1)) / F32(columns);
      for (S32 k = 0; k < columns; k++)
         mColumnOffsets[U32(k)] = S32(F32(k) * (width + F32(mBorderWidth)));
      const F32 height = F32(mExtent.y - mBorderWidth * (rows - 1)) / F32(rows);
      for (S32 k = 0; k < rows; k++)
         mRowOffsets[U32(k)] = S32(F32(k) * (height + F32(mBorderWidth)));
   }

   // The loop walks a copy of the list, because resizing a child can run code that changes the
   // children; the group test passes over one that has moved to another group meanwhile.
   Vector<SimObject*> children;
   snapshot(children);
   S32 i = 0, j = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child || child->getGroup() != this)
         continue;
      if (j < rows) {
         // A cell ends one border width before the next offset, and the last one at the control's
         // edge. Offsets 0 and 105 with a border of 5 make the first cell 100 wide.
         const S32 right = i == columns - 1 ? mExtent.x : mColumnOffsets[U32(i + 1)] - mBorderWidth;
         const S32 bottom = j == rows - 1 ? mExtent.y : mRowOffsets[U32(j + 1)] - mBorderWidth;
         const Point2I position(mColumnOffsets[U32(i)], mRowOffsets[U32(j)]);
         child->resizeControl(position, Point2I(right - position.x, bottom - position.y));
         // Child n thus lands in column n % columns and row n / columns. checkMovableFrames and
         // dragLimits use the same sum to find a frame's cell, so a change to the filling order
         // has to be made there too.
         if (++i == columns) {
            i = 0;
            j++;
         }
      } else
         // No cell left: out of view past the bottom-right corner.
         child->resizeControl(mExtent, Point2I(64, 64));
   }
}

void GuiFrameSetCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scaling must come before the parent's resize, while mExtent still holds the old size:
   // going from 400 to 600 wide, an offset of 100 becomes 150. An old size of 0 is skipped, as it
   // cannot be divided by. With mAutoBalance off, the layout below spaces the columns and rows
   // evenly instead, and offsets set earlier are lost.
   if (mAutoBalance) {
      if (mExtent.x != 0)
         for (U32 k = 1; k < mColumnOffsets.size(); k++)
            mColumnOffsets[k] = S32(F32(mColumnOffsets[k]) * F32(newExtent.x) / F32(mExtent.x));
      if (mExtent.y != 0)
         for (U32 k = 1; k < mRowOffsets.size(); k++)
            mRowOffsets[k] = S32(F32(mRowOffsets[k]) * F32(newExtent.y) / F32(mExtent.y));
   }
   Parent::resizeControl(newPosition, newExtent);
   layoutFrames(!mAutoBalance);
}

// ==========================================================================
// Script operations
// ==========================================================================
void GuiFrameSetCtrl::frameBorder(S32 index, const char* state)
{
   FrameRecord* record = frameRecord(index);
   if (!record)
      return;
   // No state at all means "dynamic"; an unknown word gives -1 and leaves the record as it was.
   const S32 value = state ? stateNamed(state) : FrameStateAuto;
   if (value >= 0)
      record->borderEnable = value;
}

void GuiFrameSetCtrl::frameMovable(S32 index, const char* state)
{
   FrameRecord* record = frameRecord(index);
   if (!record)
      return;
   // The text is read as in frameBorder. Of the three states, checkMovableFrames looks for
   // "alwaysOff" alone.
   const S32 value = state ? stateNamed(state) : FrameStateAuto;
   if (value >= 0)
      record->borderMovable = value;
}

// Negative sizes become 0. No layout is run here, so the new minimum shows its effect at the next
// one.
void GuiFrameSetCtrl::frameMinExtent(S32 index, const Point2I& extent)
{
   // A frame that does not exist has no minimum to set.
   if (FrameRecord* record = frameRecord(index))
      record->minExtent.set(std::max(0, extent.x), std::max(0, extent.y));
}

void GuiFrameSetCtrl::addColumn()
{
   // The 0 is a placeholder: the rebalancing layout works out all the offsets anew, provided there
   // is at least one row.
   mColumnOffsets.push_back(0);
   layoutFrames(true);
}

void GuiFrameSetCtrl::addRow()
{
   mRowOffsets.push_back(0);
   layoutFrames(true);
}

void GuiFrameSetCtrl::removeColumn()
{
   if (mColumnOffsets.empty()) {
      Con::errorf("No columns exist to remove");
      return;
   }
   // Children left without a cell are moved out of view by the layout. The last column can go too;
   // then there is no grid and the children stay where they are.
   mColumnOffsets.pop_back();
   layoutFrames(true);
}

void GuiFrameSetCtrl::removeRow()
{
   if (mRowOffsets.empty()) {
      Con::errorf("No rows exist to remove");
      return;
   }
   mRowOffsets.pop_back();
   layoutFrames(true);
}

S32 GuiFrameSetCtrl::getColumnOffset(S32 index) const
{
   // The 0 returned on an error is also a valid offset, so a caller cannot tell the two apart by
   // the value.
   if (index < 0 || index >= S32(mColumnOffsets.size())) {
      Con::errorf("Column index out of range");
      return 0;
   }
   return mColumnOffsets[U32(index)];
}

S32 GuiFrameSetCtrl::getRowOffset(S32 index) const
{
   if (index < 0 || index >= S32(mRowOffsets.size())) {
      Con::errorf("Row index out of range");
      return 0;
   }
   return mRowOffsets[U32(index)];
}

void GuiFrameSetCtrl::setColumnOffset(S32 index, S32 offset)
{
   const S32 count = S32(mColumnOffsets.size());
   if (index < 0 || index >= count) {
      Con::errorf("Column index out of range");
      return;
   }
   // An offset may move as far as its neighbours and may equal them: with 0, 100, 200 and a width
   // of 300, column 1 takes 0 to 200. The layout that follows can still shift it to keep the
   // frames' minimum sizes.
   const S32 previous = index > 0 ? mColumnOffsets[U32(index - 1)] : 0;
   const S32 next = index < count - 1 ? mColumnOffsets[U32(index + 1)] : mExtent.x;
   if (offset < previous || offset > next) {
      Con::errorf("Invalid column offset");
      return;
   }
   mColumnOffsets[U32(index)] = offset;
   layoutFrames(false);
}

void GuiFrameSetCtrl::setRowOffset(S32 index, S32 offset)
{
   const S32 count = S32(mRowOffsets.size());
   if (index < 0 || index >= count) {
      Con::errorf("Row index out of range");
      return;
   }
   // Rows follow the same rule as columns, with the control's height as the limit for the last
   // one.
   const S32 previous = index > 0 ? mRowOffsets[U32(index - 1)] : 0;
   const S32 next = index < count - 1 ? mRowOffsets[U32(index + 1)] : mExtent.y;
   if (offset < previous || offset > next) {
      Con::errorf("Invalid row offset");
      return;
   }
   mRowOffsets[U32(index)] = offset;
   layoutFrames(false);
}

// ==========================================================================
// Dividers
// ==========================================================================
GuiFrameSetCtrl::DividerHit GuiFrameSetCtrl::hitTestDividers(const Point2I& point, S32& column, S32& row) const
{
   // Both results are set on every path, with -1 for no divider. Divider k covers the border width
   // just before offset k, so an offset of 105 with a border of 5 is hit from x = 100 to 104. A
   // point on a column's and a row's divider at once is a crossing and moves both.
   column = row = -1;
   if (point.y >= 0 && point.y < mExtent.y)
      for (U32 k = 1; k < mColumnOffsets.size(); k++)
         if (point.x >= mColumnOffsets[k] - mBorderWidth && point.x < mColumnOffsets[k]) {
            column = S32(k);
            break;
         }
   if (point.x >= 0 && point.x < mExtent.x)
      for (U32 k = 1; k < mRowOffsets.size(); k++)
         if (point.y >= mRowOffsets[k] - mBorderWidth && point.y < mRowOffsets[k]) {
            row = S32(k);
            break;
         }
   if (column >= 0 && row >= 0)
      return BothDividers;
   if (column >= 0)
      return VerticalDivider;
   if (row >= 0)
      return HorizontalDivider;
   return NoDivider;
}

void GuiFrameSetCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event)
{
   showCursor = true;
   // The cursor is left as the caller passed it when dividers are switched off or one of the four
   // cursors is missing.
   if (mBorderEnable == FrameStateOff || mBorderMovable == FrameStateOff)
      return;
   // The cursor found is kept in its slot, so the search by name runs again just while the slot is
   // empty.
   auto lookUp = [](SimObjectPtr<GuiCursor>& slot, const char* name) {
      if (!slot) {
         GuiCursor* found = nullptr;
         if (Sim::findObject(name, found))
            slot = found;
      }
      return bool(slot);
   };
   // Every cursor is looked up, whether or not one before it is missing.
   const bool move = lookUp(mMoveCursor, "MoveCursor");
   const bool upDown = lookUp(mUpDownCursor, "UpDownCursor");
   const bool leftRight = lookUp(mLeftRightCursor, "LeftRightCursor");
   const bool standard = lookUp(mDefaultCursor, "DefaultCursor");
   if (!(move && upDown && leftRight && standard))
      return;
   S32 column, row;
   switch (hitTestDividers(globalToLocalCoord(event.mousePoint), column, row)) {
   case VerticalDivider: cursor = mLeftRightCursor; break;
   case HorizontalDivider: cursor = mUpDownCursor; break;
   case BothDividers: cursor = mMoveCursor; break;
   default: cursor = nullptr; break;
   }
}

bool GuiFrameSetCtrl::checkMovableFrames()
{
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   // Without a grid no frame can object, so the answer is whether a drag is on at all.
   if (columns == 0 || rows == 0)
      return mDragDivider != NoDivider;
   bool inColumns = false, inRows = false, inBoth = false;
   for (S32 n = 0; n < S32(childCount()); n++) {
      const FrameRecord* record = frameRecord(n);
      const S32 col = n % columns, row = n / columns;
      if (!record || row >= rows || record->borderMovable != FrameStateOff)
         continue;
      // Divider k lies between the cells k - 1 and k, and a frame set to "alwaysOff" on either
      // side holds it fast.
      const bool besideColumn = mDragColumn >= 0 && (col == mDragColumn - 1 || col == mDragColumn);
      const bool besideRow = mDragRow >= 0 && (row == mDragRow - 1 || row == mDragRow);
      inColumns |= besideColumn;
      inRows |= besideRow;
      inBoth |= besideColumn && besideRow;
   }
   switch (mDragDivider) {
   case VerticalDivider: return !inColumns;
   case HorizontalDivider: return !inRows;
   case BothDividers:
      // A crossing is stuck when both of its dividers are held. When one is, the drag goes on with
      // the other for good. In a 3 by 3 grid dragged at column 1 and row 1, a fixed frame in
      // column 0, row 2 touches the column divider alone, so the row divider still moves.
      if (inBoth || (inColumns && inRows))
         return false;
      if (inColumns) {
         mDragColumn = -1;
         mDragDivider = HorizontalDivider;
      } else if (inRows) {
         mDragRow = -1;
         mDragDivider = VerticalDivider;
      }
      return true;
   default: return false;
   }
}

void GuiFrameSetCtrl::dragLimits(bool alongColumns, S32 index, S32& lower, S32& upper)
{
   const Vector<S32>& offsets = alongColumns ? mColumnOffsets : mRowOffsets;
   const S32 count = S32(offsets.size());
   // An offset marks the far side of its divider, so the divider's own width must fit between it
   // and the previous offset.
   lower = index == 1 ? mBorderWidth : offsets[U32(index - 1)] + mBorderWidth;
   upper = index == count - 1 ? (alongColumns ? mExtent.x : mExtent.y) : offsets[U32(index + 1)] - mBorderWidth;
   // The starting limits are kept so that the largest minimum in a column counts once instead of
   // adding up over its rows. With offsets 0, 105, 210, a border of 5 and minimums of 40, column 1
   // starts with 5 to 205 and ends with 45 to 165, which leaves either neighbour at least 40 wide.
   const S32 firstLower = lower, firstUpper = upper;
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   if (columns == 0 || rows == 0)
      return;
   for (S32 n = 0; n < S32(childCount()); n++) {
      const FrameRecord* record = frameRecord(n);
      const S32 col = n % columns, row = n / columns;
      if (!record || row >= rows)
         continue;
      const S32 place = alongColumns ? col : row;
      const S32 minimum = alongColumns ? record->minExtent.x : record->minExtent.y;
      if (place == index - 1)
         lower = std::max(lower, firstLower + minimum);
      else if (place == index)
         upper = std::min(upper, firstUpper - minimum);
   }
}

void GuiFrameSetCtrl::endDrag()
{
   // The drag state is cleared before the mouse is released, so code run by the release finds no
   // drag under way.
   mDragColumn = mDragRow = -1;
   mDragDivider = NoDivider;
   mouseUnlock();
   setUpdate();
}

void GuiFrameSetCtrl::onMouseDown(const GuiEvent& event)
{
   if (mBorderEnable == FrameStateOff || mBorderMovable == FrameStateOff)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mDragDivider = hitTestDividers(local, mDragColumn, mDragRow);
   // The grip is the pointer's distance from the offset, which is negative because the divider
   // lies before it. Pressed at 102 with an offset of 105 it is -3, and a pointer at 150 then asks
   // for 153, so the divider does not jump at the first move.
   mDividerGrab.set(local.x - (mDragColumn >= 0 ? mColumnOffsets[U32(mDragColumn)] : 0),
                    local.y - (mDragRow >= 0 ? mRowOffsets[U32(mDragRow)] : 0));
   if (mDragDivider == NoDivider)
      return;
   mouseLock();
   takeFirstResponder();
   setUpdate();
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEvent& event)
{
   if (mDragDivider == NoDivider)
      return;
   // This is asked at each move because script may change a frame's setting during the drag. It
   // can also drop one divider of a crossing, so mDragColumn and mDragRow must be read after it.
   if (!checkMovableFrames()) {
      endDrag();
      return;
   }
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Offsets may have been dropped by script since the press.
   if (mDragColumn >= S32(mColumnOffsets.size()) || mDragRow >= S32(mRowOffsets.size())) {
      endDrag();
      return;
   }
   S32 lower, upper;
   if (mDragColumn > 0) {
      dragLimits(true, mDragColumn, lower, upper);
      // When the minimums leave no room, lower exceeds upper and upper wins.
      mColumnOffsets[U32(mDragColumn)] = std::min(std::max(local.x - mDividerGrab.x, lower), upper);
   }
   if (mDragRow > 0) {
      dragLimits(false, mDragRow, lower, upper);
      mRowOffsets[U32(mDragRow)] = std::min(std::max(local.y - mDividerGrab.y, lower), upper);
   }
   layoutFrames(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiEvent&)
{
   // Without the test, a click that grabbed no divider would release a mouse lock that onMouseDown
   // never took.
   if (mDragDivider != NoDivider)
      endDrag();
}

void GuiFrameSetCtrl::onMouseEnter(const GuiEvent& event)
{
   onMouseMove(event);
}

void GuiFrameSetCtrl::onMouseLeave(const GuiEvent& event)
{
   onMouseMove(event);
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   const RectI bounds(offset, mExtent);
   // The order matters: the background first, then the dividers and the outline, and the children
   // last, on top of them all.
   if (profile && profile->mOpaque)
      xglDrawRectFill(bounds, profile->mFillColor);
   if (mBorderEnable != FrameStateOff) {
      // The bars cover the same strip that hitTestDividers tests, so the two must change together.
      // mFudgeFactor shortens a bar at both ends: at 3, a control 200 high gets a bar of 194
      // starting at 3. The hit test ignores it.
      for (U32 k = 1; k < mColumnOffsets.size(); k++)
         xglDrawRectFill(RectI(offset.x + mColumnOffsets[k] - mBorderWidth, offset.y + mFudgeFactor, mBorderWidth,
                               mExtent.y - 2 * mFudgeFactor),
                         mBorderColor);
      for (U32 k = 1; k < mRowOffsets.size(); k++)
         xglDrawRectFill(RectI(offset.x + mFudgeFactor, offset.y + mRowOffsets[k] - mBorderWidth,
                               mExtent.x - 2 * mFudgeFactor, mBorderWidth),
                         mBorderColor);
   }
   if (profile && profile->mBorder)
      xglDrawRect(bounds, profile->mBorderColor);
   renderChildControls(offset, updateRect);
}
