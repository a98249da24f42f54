#pragma once
// A carrier that follows the pointer. A script puts it on the canvas with
// the dragged content as its first child and starts the drag; on release the
// control under the pointer is asked to take the content through
// "onControlDropped".
#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDragAndDropControl();
   ~GuiDragAndDropControl() override;
   DECLARE_CONOBJECT(GuiDragAndDropControl);
   static void declareFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   /// Takes the mouse and the focus; (x, y) is where the pointer holds the
   /// control, from its top-left corner.
   void startDragging(Point2I offset = Point2I(0, 0));

   const Point2I& getDragOffset() const { return mDragOffset; }

private:
   Point2I mDragOffset = Point2I(0, 0);
   /// Keeping the carrier after a drop is the default; scripts ask for the
   /// deletion when they create it.
   bool mDeleteOnMouseUp = false;
};
