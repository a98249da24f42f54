#pragma once
// A grid of frames, columns by rows, one child per frame in child order,
// with divider bars between them that the user drags. Column and row starts
// are kept as offsets; each frame keeps a minimum size that dragging and
// shrinking respect, and may refuse to let its dividers move.
#include <vector>

#include "gui/core/guiControl.h"

class GuiFrameSetCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum FrameState
   {
      FrameStateOn = 0,
      FrameStateOff = 1,
      FrameStateAuto = 2,
   };
   enum DividerHit
   {
      VerticalDivider = 0,
      HorizontalDivider = 1,
      BothDividers = 2,
      NoDivider = 3,
   };
   struct FrameRecord
   {
      S32 borderWidth = 4;
      ColorI borderColor = ColorI(128, 128, 128, 255);
      S32 borderEnable = FrameStateAuto;
      S32 borderMovable = FrameStateAuto;
      Point2I minExtent = Point2I(0, 0);
   };

   GuiFrameSetCtrl();
   ~GuiFrameSetCtrl() override;
   DECLARE_CONOBJECT(GuiFrameSetCtrl);
   static void declareFields();

   using Parent::addObject;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   // ---- Script operations; errors are printed and change nothing ----
   void frameBorder(S32 index, const char* state);
   void frameMovable(S32 index, const char* state);
   void frameMinExtent(S32 index, const Point2I& extent);
   void addColumn();
   void addRow();
   void removeColumn();
   void removeRow();
   S32 getColumnOffset(S32 index) const;
   S32 getRowOffset(S32 index) const;
   void setColumnOffset(S32 index, S32 offset);
   void setRowOffset(S32 index, S32 offset);

   const Vector<S32>& getColumnOffsets() const { return mColumnOffsets; }
   const Vector<S32>& getRowOffsets() const { return mRowOffsets; }
   /// The record of the frame of child `index`, or null.
   FrameRecord* frameRecord(S32 index);
   DividerHit hitTestDividers(const Point2I& point, S32& column, S32& row) const;
   void layoutFrames(bool rebalance);

protected:
   /// False when a frame beside the grabbed divider refuses the drag; a
   /// crossing drag may become a one-way drag instead.
   bool checkMovableFrames();
   void dragLimits(bool columns, S32 index, S32& lower, S32& upper);
   void endDrag();

   Vector<S32> mColumnOffsets;
   Vector<S32> mRowOffsets;
   S32 mBorderWidth = 4;
   ColorI mBorderColor = ColorI(128, 128, 128, 255);
   S32 mBorderEnable = FrameStateAuto;
   S32 mBorderMovable = FrameStateAuto;
   bool mAutoBalance = false;
   S32 mFudgeFactor = 0;

   /// One record per child, kept with the child it belongs to.
   struct Frame
   {
      SimObjectPtr<GuiControl> control;
      FrameRecord record;
   };
   std::vector<Frame> mFrames;

   SimObjectPtr<GuiCursor> mMoveCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   DividerHit mDragDivider = NoDivider;
   S32 mDragColumn = -1;
   S32 mDragRow = -1;
   Point2I mDividerGrab = Point2I(0, 0);
};
