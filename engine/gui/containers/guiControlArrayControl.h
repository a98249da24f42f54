#pragma once
// A container that places its children in a grid of given column widths and
// one row height, child by child in order, whatever their visibility. It
// never changes its own size.
#include "base/tVector.h"
#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiControlArrayControl() = default;
   ~GuiControlArrayControl() override;
   DECLARE_CONOBJECT(GuiControlArrayControl);
   static void declareFields();

   void afterFieldsApplied() override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   bool onWake() override;
   void onSleep() override;

protected:
   void layoutChildren();

   S32 mCols = 0;
   Vector<S32> mColumnSizes;
   S32 mRowSize = 30;
   S32 mRowSpacing = 2;
   S32 mColSpacing = 0;
};
