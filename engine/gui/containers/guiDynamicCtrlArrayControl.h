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

   void refreshLayout();
   S32 getColCount() const { return mCols; }

protected:
   S32 mCols = 0;
   S32 mColSize = 64;
   S32 mRowSize = 64;
   S32 mRowSpacing = 0;
   S32 mColSpacing = 0;
   bool mLayoutBusy = false;
};
