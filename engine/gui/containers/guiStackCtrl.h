#pragma once
// A container that lines its visible children up one after another,
// vertically or horizontally, gives each the stack's full width (or height)
// and grows or shrinks itself to fit them.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/countTree.h"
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
   void onChildExtentWritten(GuiControl* child) override;
   void onChildScripted(GuiControl* child) override;
   void onFieldModified(const char* fieldName) override;
   bool onWake() override;
   void onSleep() override;

   /// Places the visible children and fits the stack to them.
   void restack();

protected:
   void settleLayout() override;
   bool placeChildAlone(GuiControl* child) override;
   bool takesChildExtent(GuiControl* child) override;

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
   // changed: a child added after them is placed at the run's end, one
   // taken from anywhere in it or resized along it changes the run, with
   // the children's places and the stack's size what a whole layout would
   // give. Only children that move quietly (GuiControl::movesQuietly) are
   // in a run, so leaving the others where they stand is what a layout
   // would do to them, and the children after a change are moved by the
   // layout put off until something reads where they are (settleLayout),
   // or one of them is placed alone when only its own place is read.
   struct Laid
   {
      /// Null once it left the run (until the run is packed).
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
   /// Takes a child that left out of the run; false when a whole layout
   /// must close the gap.
   bool shortenRun(GuiControl* child);
   /// Takes a new length of a child of the run that resized itself along
   /// it; false when a whole layout must place it.
   bool resizeInRun(GuiControl* child);
   /// The slot of a child in the run, or -1; the first call after a whole
   /// layout indexes the run.
   S64 runSlot(GuiControl* child);
   /// Where a child in the run's slot `slot` goes along it.
   S32 runPlace(U32 slot) const { return S32(mRunLengths.prefix(slot)); }
   /// Whether a child of the run stands after slot `slot`.
   bool runGoesOnAfter(U32 slot) const { return mRunCounts.prefix(slot + 1) < mRunLive; }
   /// Moves a child of the run to where a layout puts it.
   void putInRun(GuiControl* child, S32 at) const;
   /// Gives the child in slot `slot` its new length and its place; those
   /// after it move when places are next read. False, with nothing changed,
   /// when the run would outgrow what a position holds.
   bool lengthenInRun(U32 slot, GuiControl* child, S32 length);
   /// Before the run is used: the children that scripts worked on since
   /// stand where a whole layout would put them; false (the run forgotten)
   /// when one of them changed in a way only a whole layout can follow.
   /// `reporting` is a child reporting its own resize, whose length is
   /// taken apart.
   /// Called by a change of the run (`change`), the children are put where
   /// the whole layout of that change puts them; otherwise, before a child
   /// is placed alone, those placed alone before are left where they stand.
   bool settleDoubts(GuiControl* reporting, bool change = true);
   /// Drops the slots of children that left, when they outnumber the rest.
   void packRun();
   /// After a child was added or taken off the run: what the run and the
   /// stack's state are now.
   void endRunStep();
   /// Forgets the run; places put off are put first when extents written
   /// since would otherwise reach them.
   void forgetRun();

   // ---- Extents written ----
   // A script writing a child's Extent field lays nothing out: the next
   // change of the stack's children (an add, a removal, a resize) does, by
   // a whole layout, which takes the written extent. A child of the run so
   // written keeps the length it was laid with until that change, which
   // takes the new one into the run (takeWritten); the places put off
   // meanwhile are those of the run as laid (placeByRun), where a layout
   // done at once, before the write, put them.
   /// Takes the lengths written since the run was last used; false (the
   /// run forgotten) when a whole layout must take them. `reporting` is a
   /// child reporting its own resize, whose length is taken apart.
   bool takeWritten(GuiControl* reporting);
   /// Puts every child of the run where the run, as laid, puts it.
   void placeByRun();
   /// The children written, in order; the set tells those still waiting.
   std::vector<SimObjectPtr<GuiControl>> mWritten;
   std::unordered_set<GuiControl*> mWrittenSet;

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

   std::vector<Laid> mRun;
   /// Children in the run.
   U32 mRunLive = 0;
   /// The run's index, made when first asked for after a whole layout:
   /// each child's slot, the slots' lengths with their padding (none for
   /// a slot left), and which slots are still taken.
   bool mRunIndexed = false;
   std::unordered_map<GuiControl*, U32> mRunSlots;
   CountTree<S64> mRunLengths;
   CountTree<> mRunCounts;
   /// Children a script worked on since the run was last used: each may
   /// have moved without a word (settleDoubts).
   std::vector<SimObjectPtr<GuiControl>> mDoubted;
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
   /// Children placed alone while the layout is put off, in order: each
   /// stands where that layout puts it, or where a script moved it since,
   /// as it would after a layout done at once, and the layout leaves it
   /// there when it runs. Any change of the children forgets them.
   std::vector<SimObjectPtr<GuiControl>> mPlacedAlone;
   /// Those of them a script worked on: the next change puts them back, as
   /// its whole layout would; they are not doubted before then, as what
   /// the script did to them came after the layout put off.
   std::vector<SimObjectPtr<GuiControl>> mDoubtedAlone;
   std::unordered_set<GuiControl*> mPlacedAloneSet;
   void forgetPlacedAlone()
   {
      mPlacedAlone.clear();
      mPlacedAloneSet.clear();
   }
   /// Whole layouts so far, so that an add can tell whether one ran inside
   /// it.
   U32 mLayouts = 0;
};
