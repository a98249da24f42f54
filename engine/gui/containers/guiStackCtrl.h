#pragma once
// A container that lines its visible children up one after another,
// vertically or horizontally, gives each the stack's full width (or height)
// and grows or shrinks itself to fit them.
#include <deque>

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
   void onChildFieldModified(GuiControl* child) override;
   void onChildScripted(GuiControl* child) override;
   void onFieldModified(const char* fieldName) override;
   bool onWake() override;
   void onSleep() override;

   /// Places the visible children and fits the stack to them.
   void restack();

protected:
   void settleLayout() override;

   void layOut();
   void stackHorizontal(bool rightToLeft);
   void stackVertical(bool bottomToTop);
   /// Stores a new position and extent and tells the parent of a new
   /// extent; false when nothing needs laying out.
   bool takeBounds(const Point2I& newPosition, const Point2I& newExtent);
   /// The stack's own resize to fit its children.
   void fitTo(const Point2I& extent);
   /// The end of a top-to-bottom or left-to-right layout: the stack fitted
   /// to a run of children ending at `pen`.
   void fitRun(bool across, S32 pen);

   // ---- The run ----
   // A top-to-bottom or left-to-right stack remembers the run of children
   // its last whole layout placed, while nothing that layout read has
   // changed: a child added after them is placed at the run's end, and one
   // taken from either end shortens it, with the children's places and the
   // stack's size what a whole layout would give. Only children that move
   // quietly (GuiControl::movesQuietly) are in a run, so leaving the others
   // where they stand is what a layout would do to them.
   struct Laid
   {
      GuiControl* child;
      /// Its height (its width across) as the layout took it.
      S32 length;
   };
   /// The direction a run would take now: 0 none (the other orders and the
   /// dynamic stack), 1 down, 2 across.
   S32 runDirection() const;
   /// Whether the run can stand for a whole layout now.
   bool runHolds() const;
   /// After a whole layout: whether it left a run that a later change may
   /// extend or shorten (every child where the run says, nothing clamped).
   bool noteRun();
   /// Places a child added behind the others at the run's end; false when
   /// a whole layout must do it.
   bool extendRun(GuiControl* child);
   /// Takes a child that left from either end of the run; false when a
   /// whole layout must close the gap.
   bool shortenRun(GuiControl* child);
   /// After a child was added or taken off the run: what the run and the
   /// stack's state are now.
   void endRunStep();
   void forgetRun() { mRunKnown = false; }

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

   std::deque<Laid> mRun;
   bool mRunKnown = false;
   /// Where the next child of the run goes.
   S32 mRunEnd = 0;
   /// The children (shown or not) the run accounts for.
   U32 mRunMembers = 0;
   /// The child a change of the run is placing (its own resize reports).
   GuiControl* mPlacing = nullptr;
   /// What the run was laid with.
   S32 mRunDirection = 0;
   S32 mRunPadding = 0;
   Point2I mRunExtent;
   Point2I mRunMinExtent;
   /// Children after one taken from the front stand where they stood until
   /// the layout put off places them (settleLayout).
   bool mPlacesDue = false;
   /// Whole layouts so far, so that an add can tell whether one ran inside
   /// it.
   U32 mLayouts = 0;
};
