#pragma once
// The base of grid-like lists: equal cells in columns and rows, optional
// header space on the left and at the top, a selected cell and a cell under
// the mouse, keyboard navigation, and one drawing hook per part. It normally
// lives inside a scroll control, which it asks to keep the selection in view.
#include "gui/core/guiControl.h"

class GFont;

class GuiArrayCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiArrayCtrl();
   DECLARE_CONOBJECT(GuiArrayCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Raises "onSelect" (column, row), then runs Command.
   virtual void onCellSelected(Point2I cell);
   virtual void onCellHighlighted(Point2I cell);
   /// Columns and rows; the control takes the extent of the grid and headers.
   /// (GuiControl::setSize sets an extent: the grid's is named apart.)
   virtual void setGridSize(Point2I size);
   virtual void onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   /// False, and no selection, for a cell outside the grid.
   bool selectCell(Point2I cell);
   void setSelectedCell(Point2I cell) { selectCell(cell); }
   Point2I getSelectedCell() const { return mSelectedCell; }
   void scrollCellVisible(Point2I cell);
   void scrollSelectionVisible() { scrollCellVisible(mSelectedCell); }

   Point2I getGridSize() const { return mSize; }
   Point2I getCellSize() const { return mCellSize; }
   Point2I getHeaderDim() const { return mHeaderDim; }
   void setHeaderDim(Point2I dim) { mHeaderDim = dim; }
   Point2I getMouseOverCell() const { return mMouseOverCell; }

protected:
   /// The cell under a canvas point, -1 on an axis before the cells.
   Point2I cellAt(const Point2I& canvasPoint) const;
   bool inGrid(Point2I cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < mSize.x && cell.y < mSize.y; }
   void redrawCell(Point2I cell);
   /// Runs the script text of the field `field` with "$ThisControl" set;
   /// false once the control is gone.
   bool runCommand(const char* text, const char* field);

   Point2I mHeaderDim = Point2I(0, 0);
   Point2I mSize = Point2I(5, 30);
   Point2I mCellSize = Point2I(80, 30);
   Point2I mSelectedCell = Point2I(-1, -1);
   Point2I mMouseOverCell = Point2I(-1, -1);
   /// The profile's font while awake, asked of the profile each time so that
   /// a replaced or deleted profile leaves no stale font behind.
   GFont* font() const;
};
