#pragma once
// A container that lines its visible children up one after another,
// vertically or horizontally, gives each the stack's full width (or height)
// and grows or shrinks itself to fit them.
#include "gui/core/guiControl.h"

class GuiStackControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum StackingType
   {
      stackingTypeVert = 4,
      stackingTypeHoriz = 5,
      stackingTypeDyn = 6,
   };
   enum HorizStacking
   {
      horizStackLeft = 0,
      horizStackRight = 1,
   };
   enum VertStacking
   {
      vertStackTop = 2,
      vertStackBottom = 3,
   };

   GuiStackControl();
   ~GuiStackControl() override;
   DECLARE_CONOBJECT(GuiStackControl);
   static void declareFields();

   bool reorderObject(SimObject* object, SimObject* target = nullptr) override;
   using GuiControl::addObject;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   bool onWake() override;
   void onSleep() override;

   /// Places the visible children and fits the stack to them.
   void restack();

protected:
   void layOut();
   void stackHorizontal(bool rightToLeft);
   void stackVertical(bool bottomToTop);
   /// Stores a new position and extent and tells the parent of a new
   /// extent; false when nothing needs laying out.
   bool takeBounds(const Point2I& newPosition, const Point2I& newExtent);
   /// The stack's own resize to fit its children.
   void fitTo(const Point2I& extent);

   S32 mStackingType = stackingTypeVert;
   S32 mStackHorizSizing = horizStackLeft;
   S32 mStackVertSizing = vertStackTop;
   S32 mPadding = 0;
   /// Set while a layout runs: the stack's own resizes come back here.
   bool mStackBusy = false;
   /// A layout was asked for while one ran.
   bool mLayoutMissed = false;
   /// The last layout ran whole, with no layout asked for meanwhile.
   bool mSettled = false;
};
