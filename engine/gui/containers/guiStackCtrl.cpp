#include "gui/containers/guiStackCtrl.h"

#include <algorithm>

#include "script/consoleTypes.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiStackControl);

namespace
{
const EnumTable::Enums sStackTypeEnums[] = {
   {GuiStackControl::stackingTypeVert, "Vertical"},
   {GuiStackControl::stackingTypeHoriz, "Horizontal"},
   {GuiStackControl::stackingTypeDyn, "Dynamic"},
};
const EnumTable sStackTypeTable(3, sStackTypeEnums);

const EnumTable::Enums sHorizEnums[] = {
   {GuiStackControl::horizStackLeft, "Left to Right"},
   {GuiStackControl::horizStackRight, "Right to Left"},
};
const EnumTable sHorizTable(2, sHorizEnums);

const EnumTable::Enums sVertEnums[] = {
   {GuiStackControl::vertStackTop, "Top to Bottom"},
   {GuiStackControl::vertStackBottom, "Bottom to Top"},
};
const EnumTable sVertTable(2, sVertEnums);

/// Clears a flag when the layout ends, however it ends.
struct BusyScope
{
   explicit BusyScope(bool& flag) : flag(flag) { flag = true; }
   ~BusyScope() { flag = false; }
   bool& flag;
};
}

GuiStackControl::GuiStackControl()
{
   mMinExtent.set(24, 24);
   mHearsChildScripts = true;
}

GuiStackControl::~GuiStackControl() = default;

void GuiStackControl::declareFields()
{
   addGroup("Stacking");
   addAccessorField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), &setLayoutField,
                    &AbstractClassRep::defaultGetNotify, 1, &sStackTypeTable);
   addAccessorField("HorizStacking", TypeEnum, Offset(mStackHorizSizing, GuiStackControl), &setLayoutField,
                    &AbstractClassRep::defaultGetNotify, 1, &sHorizTable);
   addAccessorField("VertStacking", TypeEnum, Offset(mStackVertSizing, GuiStackControl), &setLayoutField,
                    &AbstractClassRep::defaultGetNotify, 1, &sVertTable);
   addAccessorFieldSimple("Padding", TypeS32, Offset(mPadding, GuiStackControl), &setLayoutField,
                          &AbstractClassRep::defaultGetNotify);
   endGroup("Stacking");
   Parent::declareFields();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   restack();
   return true;
}

void GuiStackControl::onSleep()
{
   Parent::onSleep();
}

bool GuiStackControl::reorderObject(SimObject* object, SimObject* target)
{
   const bool reordered = Parent::reorderObject(object, target);
   if (reordered)
      restack();
   return reordered;
}

void GuiStackControl::addObject(SimObject* object)
{
   // A child that fails to wake is deleted on the way out of the add: it
   // stays allocated until this is done with it.
   Sim::DeleteGuard guard;
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   const bool joining = child && child->getGroup() != this;
   const U32 layouts = mLayouts;
   Parent::addObject(object);
   // A layout asked for while the child woke has placed it already, in its
   // way; one more places it as it would have been placed.
   if (joining && mLayouts == layouts && child->getGroup() == this && !child->isRemoved() && extendRun(child))
      return;
   restack();
}

void GuiStackControl::removeObject(SimObject* object)
{
   Sim::DeleteGuard guard;
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   const bool member = child && child->getGroup() == this;
   if (member) {
      mWrittenSet.erase(child);
      // One that leaves while the layout is put off leaves from where that
      // layout puts it (or from where a script moved it since), before the
      // extents written meanwhile are taken.
      if (mPlacesDue && child->isVisible() && !placeChildAlone(child))
         settleLayout();
   }
   Parent::removeObject(object);
   if (member && child->getGroup() != this && shortenRun(child))
      return;
   restack();
}

void GuiStackControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // While a layout runs, only the child being placed may report: any
   // other child resized meanwhile leaves the run to a whole layout.
   if (child != mPlacing) {
      if (resizeInRun(child))
         return;
      forgetRun();
   }
   restack();
}

void GuiStackControl::onChildFieldModified(GuiControl* child)
{
   Parent::onChildFieldModified(child);
   forgetRun();
}

void GuiStackControl::onChildExtentWritten(GuiControl* child)
{
   Parent::onChildFieldModified(child);
   if (runHolds() && size() == mRunMembers && child->getGroup() == this && child->isVisible() &&
       child->movesQuietly() && runSlot(child) >= 0) {
      if (mWrittenSet.insert(child).second)
         mWritten.push_back(child);
      return;
   }
   // Places put off (takesChildExtent let the write in) go where the run
   // puts them, as they stood before the write.
   if (mPlacesDue && runHolds() && size() == mRunMembers)
      placeByRun();
   forgetRun();
}

bool GuiStackControl::takesChildExtent(GuiControl* child)
{
   return child->isVisible() && child->movesQuietly() && size() == mRunMembers && placeChildAlone(child);
}

void GuiStackControl::forgetRun()
{
   if (mRunKnown && mPlacesDue && !mWritten.empty() && runHolds() && size() == mRunMembers)
      placeByRun();
   mRunKnown = false;
   mWritten.clear();
   mWrittenSet.clear();
}

void GuiStackControl::placeByRun()
{
   S64 pen = 0;
   for (const Laid& laid : mRun) {
      if (!laid.child)
         continue;
      if (!mPlacedAloneSet.count(laid.child))
         putInRun(laid.child, S32(pen));
      pen += S64(laid.length) + mRunPadding;
   }
   mPlacesDue = false;
   forgetPlacedAlone();
}

bool GuiStackControl::takeWritten(GuiControl* reporting)
{
   if (mWritten.empty())
      return true;
   std::vector<SimObjectPtr<GuiControl>> written;
   written.swap(mWritten);
   std::unordered_set<GuiControl*> waiting;
   waiting.swap(mWrittenSet);
   const bool across = mRunDirection == 2;
   for (GuiControl* child : written) {
      if (!child || !waiting.count(child) || child->isRemoved() || child->getGroup() != this || child == reporting)
         continue;
      // What the whole layout of this change would do with it: place it at
      // the extent it has (raised to its minimum), given the stack's
      // breadth; one that keeps that extent only takes its new length.
      const S64 found = runSlot(child);
      const Point2I extent = child->getExtent();
      const Point2I least = child->getMinExtent();
      const S32 length = across ? extent.x : extent.y;
      if (found < 0 || !child->isVisible() || (across ? extent.y != mExtent.y : extent.x != mExtent.x) ||
          extent.x < least.x || extent.y < least.y || length < 0) {
         forgetRun();
         return false;
      }
      if (!lengthenInRun(U32(found), child, length)) {
         forgetRun();
         return false;
      }
   }
   return true;
}

bool GuiStackControl::lengthenInRun(U32 slot, GuiControl* child, S32 length)
{
   const S64 grown = S64(length) - mRun[slot].length;
   if (S64(mRunEnd) + grown > S32_MAX)
      return false;
   mRun[slot].length = length;
   mRunLengths.add(slot, grown);
   mRunEnd = S32(mRunEnd + grown);
   putInRun(child, runPlace(slot));
   if (grown != 0 && runGoesOnAfter(slot))
      mPlacesDue = true;
   return true;
}

void GuiStackControl::onChildScripted(GuiControl* child)
{
   Parent::onChildScripted(child);
   // What the script does to it is looked at when the run is next used.
   if (mRunKnown)
      (mPlacedAloneSet.count(child) ? mDoubtedAlone : mDoubted).push_back(child);
}

void GuiStackControl::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   forgetRun();
}

void GuiStackControl::settleLayout()
{
   if (!mPlacesDue)
      return;
   // With extents written since the last change, only the run as laid says
   // where the others stood before them.
   if (!mWritten.empty() && runHolds() && size() == mRunMembers) {
      placeByRun();
      mSettled = !mLayoutMissed;
      return;
   }
   // The rows placed alone stood where this layout puts them before a
   // script may have moved them: they stay where they are now.
   std::vector<std::pair<SimObjectPtr<GuiControl>, Point2I>> kept;
   kept.reserve(mPlacedAlone.size());
   for (GuiControl* child : mPlacedAlone)
      if (child)
         kept.emplace_back(child, child->getPosition());
   restack();
   for (const auto& [child, at] : kept) {
      if (!child || child->isRemoved() || child->getGroup() != this || child->getPosition() == at)
         continue;
      child->setPosition(at);
      // The next change puts it back, as its whole layout would.
      if (mRunKnown)
         mDoubted.push_back(child);
   }
}

bool GuiStackControl::placeChildAlone(GuiControl* child)
{
   if (!mPlacesDue || !runHolds() || child->getGroup() != this)
      return false;
   // Placed once already: what a script did to it since stands.
   if (mPlacedAloneSet.count(child))
      return true;
   if (!settleDoubts(nullptr, false))
      return false;
   const S64 slot = runSlot(child);
   if (slot < 0)
      return false;
   putInRun(child, runPlace(U32(slot)));
   mPlacedAlone.push_back(child);
   mPlacedAloneSet.insert(child);
   return true;
}

void GuiStackControl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   if (takeBounds(newPosition, newExtent))
      restack();
}

bool GuiStackControl::takeBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // The children are placed by the stack, not by their sizing rules.
   const Point2I extent(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
   // A resize to the bounds a stack has, while its children stand where its
   // last layout put them, changes nothing and is skipped: laying it out
   // again laid out every stack nested in it again, so a nest woke in cubic
   // time. A stack whose last layout was cut short (another was asked for
   // while it ran) lays out again, which finishes it.
   if (extent == mExtent && newPosition == mPosition &&
       (mSettled || (mPlacesDue && !mLayoutMissed && !mWritten.empty() && runHolds() && size() == mRunMembers)))
      return false;
   setUpdate();
   mPosition = newPosition;
   mExtent = extent;
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
   setUpdate();
   return true;
}

void GuiStackControl::fitTo(const Point2I& extent)
{
   // The layout running now has placed the children for the new extent too,
   // unless the stack could not take it as asked (it keeps its minimum
   // extent) or its new shape turns a dynamic stack the other way: only the
   // parent hears of it.
   takeBounds(mPosition, extent);
   if (mExtent != extent || mStackingType == stackingTypeDyn)
      mLayoutMissed = true;
}

void GuiStackControl::fitRun(bool across, S32 pen)
{
   if (across) {
      // Never narrower than before.
      if (pen > mExtent.x)
         fitTo(Point2I(pen, mExtent.y));
   } else if (pen > mExtent.y)
      fitTo(Point2I(mExtent.x, pen));
   else if (pen < mExtent.y)
      fitTo(Point2I(mExtent.x, std::max(pen, mMinExtent.y)));
}

void GuiStackControl::restack()
{
   // A stack on its way out has nothing left to place.
   if (isRemoved())
      return;
   // A layout asked for while one runs (the stack's own resizes, and a
   // parent placing it anew) is not run; until a whole layout runs again
   // the children may not stand where a layout would put them.
   if (mStackBusy) {
      mLayoutMissed = true;
      return;
   }
   // Resizing the children may run script that deletes some: the run holds
   // them until it is checked.
   Sim::DeleteGuard guard;
   bool runLaid;
   {
      BusyScope busy(mStackBusy);
      mLayoutMissed = false;
      mRunKnown = false;
      mLayouts++;
      mRun.clear();
      mRunIndexed = false;
      mRunSlots.clear();
      mDoubted.clear();
      mDoubtedAlone.clear();
      forgetPlacedAlone();
      mWritten.clear();
      mWrittenSet.clear();
      mRunDirection = runDirection();
      layOut();
      runLaid = mRunDirection != 0;
   }
   mPlacesDue = false;
   mRunKnown = runLaid && noteRun();
   mSettled = !mLayoutMissed;
}

void GuiStackControl::layOut()
{
   bool horizontal;
   switch (mStackingType) {
   case stackingTypeHoriz: horizontal = true; break;
   case stackingTypeDyn:
      if (mExtent.x == mExtent.y)
         return;
      horizontal = mExtent.x > mExtent.y;
      break;
   default: horizontal = false; break;
   }
   if (horizontal)
      stackHorizontal(mStackHorizSizing == horizStackRight);
   else
      stackVertical(mStackVertSizing == vertStackBottom);
}

void GuiStackControl::stackHorizontal(bool rightToLeft)
{
   Vector<SimObject*> children;
   snapshot(children);
   // The run of widths and paddings decides the stack's width first, so a
   // right-to-left stack places its children inside the width it ends with.
   S32 pen = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (child && child->isVisible())
         pen += child->getExtent().x + mPadding;
   }
   if (rightToLeft && pen > mExtent.x)
      fitTo(Point2I(pen, mExtent.y));

   S32 x = rightToLeft ? mExtent.x : 0;
   S64 end = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child || child->getGroup() != this || !child->isVisible())
         continue;
      const S32 width = child->getExtent().x;
      if (rightToLeft) {
         x -= width;
         child->resizeControl(Point2I(x, 0), Point2I(width, mExtent.y));
         x -= mPadding;
      } else {
         child->resizeControl(Point2I(x, 0), Point2I(width, mExtent.y));
         x += width + mPadding;
         mRun.push_back({child, width});
         end += S64(width) + mPadding;
      }
   }
   if (!rightToLeft) {
      mRunEnd = x;
      // Widths that add up past the 32-bit range are left to whole layouts.
      if (end != x)
         mRunDirection = 0;
      fitRun(true, x);
   }
}

void GuiStackControl::stackVertical(bool bottomToTop)
{
   Vector<SimObject*> children;
   snapshot(children);
   if (bottomToTop) {
      // The mirror of top to bottom: the stack is fitted first, then the
      // first child goes to its bottom edge and each next one above.
      S32 total = 0;
      for (SimObject* object : children) {
         GuiControl* child = dynamic_cast<GuiControl*>(object);
         if (child && child->isVisible())
            total += child->getExtent().y + mPadding;
      }
      if (total != mExtent.y)
         fitTo(Point2I(mExtent.x, std::max(total, mMinExtent.y)));
      S32 y = mExtent.y;
      for (SimObject* object : children) {
         GuiControl* child = dynamic_cast<GuiControl*>(object);
         if (!child || child->getGroup() != this || !child->isVisible())
            continue;
         const S32 height = child->getExtent().y;
         y -= height;
         child->resizeControl(Point2I(0, y), Point2I(mExtent.x, height));
         y -= mPadding;
      }
      return;
   }
   // Heights a script gave may add up past the 32-bit range: the pen stops
   // at its end (and such a stack is left to whole layouts).
   S32 pen = 0;
   S64 end = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child || child->getGroup() != this || !child->isVisible())
         continue;
      const S32 height = child->getExtent().y;
      child->resizeControl(Point2I(0, pen), Point2I(mExtent.x, height));
      pen = mClampToS32(S64(pen) + height + mPadding);
      mRun.push_back({child, height});
      end += S64(height) + mPadding;
   }
   mRunEnd = pen;
   if (end != pen)
      mRunDirection = 0;
   fitRun(false, pen);
}

// ==========================================================================
// The run
// ==========================================================================
S32 GuiStackControl::runDirection() const
{
   if (mStackingType == stackingTypeHoriz)
      return mStackHorizSizing == horizStackRight ? 0 : 2;
   if (mStackingType == stackingTypeDyn)
      return 0;
   return mStackVertSizing == vertStackBottom ? 0 : 1;
}

bool GuiStackControl::runHolds() const
{
   return mRunKnown && !mStackBusy && !isRemoved() && mRunDirection != 0 && runDirection() == mRunDirection &&
          mPadding == mRunPadding && mExtent == mRunExtent && mMinExtent == mRunMinExtent;
}

bool GuiStackControl::noteRun()
{
   // A run only grows and shrinks at its ends while its lengths and
   // paddings do not go backwards, and a child that does more than store a
   // new place when moved must be moved whenever a layout would.
   if (mPadding < 0)
      return false;
   const bool across = mRunDirection == 2;
   S64 pen = 0;
   for (const Laid& laid : mRun) {
      GuiControl* child = laid.child;
      if (child->isRemoved() || child->getGroup() != this || !child->isVisible() || !child->movesQuietly() ||
          laid.length < 0)
         return false;
      const Point2I at = across ? Point2I(S32(pen), 0) : Point2I(0, S32(pen));
      const Point2I size = across ? Point2I(laid.length, mExtent.y) : Point2I(mExtent.x, laid.length);
      if (child->getPosition() != at || child->getExtent() != size)
         return false;
      pen += S64(laid.length) + mPadding;
   }
   if (pen != mRunEnd)
      return false;
   // Every visible child is in the run.
   U32 visible = 0;
   for (SimObject* object : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->isVisible())
         visible++;
   if (visible != mRun.size())
      return false;
   mRunLive = U32(mRun.size());
   mRunMembers = size();
   mRunPadding = mPadding;
   mRunExtent = mExtent;
   mRunMinExtent = mMinExtent;
   return true;
}

bool GuiStackControl::extendRun(GuiControl* child)
{
   if (!runHolds() || size() != mRunMembers + 1 || !takeWritten(nullptr) || !settleDoubts(nullptr))
      return false;
   const bool across = mRunDirection == 2;
   const bool shown = child->isVisible();
   const S32 length = across ? child->getExtent().x : child->getExtent().y;
   if (shown && (!child->movesQuietly() || length < 0 || S64(mRunEnd) + length + mPadding > S32_MAX))
      return false;
   Sim::DeleteGuard guard;
   const S32 at = mRunEnd;
   {
      BusyScope busy(mStackBusy);
      mLayoutMissed = false;
      mRunMembers++;
      // What a whole layout would do: the children before it stay where
      // they are, this one goes at the run's end, and the stack fits.
      if (shown) {
         mPlacing = child;
         if (across)
            child->resizeControl(Point2I(at, 0), Point2I(length, mExtent.y));
         else
            child->resizeControl(Point2I(0, at), Point2I(mExtent.x, length));
         mPlacing = nullptr;
         if (mRunIndexed) {
            mRunSlots[child] = U32(mRun.size());
            mRunLengths.push(S64(length) + mPadding);
            mRunCounts.push(1);
         }
         mRun.push_back({child, length});
         mRunLive++;
         mRunEnd = at + length + mPadding;
      }
      fitRun(across, mRunEnd);
   }
   // The child may not stand where it was put (its minimum extent, or its
   // own doing), or the stack's parent may have given it another size: the
   // next change is left to a whole layout, as it would have placed them.
   if (shown) {
      const Point2I place = across ? Point2I(at, 0) : Point2I(0, at);
      const Point2I size = across ? Point2I(length, mExtent.y) : Point2I(mExtent.x, length);
      if (child->isRemoved() || child->getGroup() != this || child->getPosition() != place ||
          child->getExtent() != size || !child->isVisible())
         mRunKnown = false;
   }
   endRunStep();
   return true;
}

bool GuiStackControl::shortenRun(GuiControl* child)
{
   if (!runHolds() || size() + 1 != mRunMembers || !takeWritten(nullptr) || !settleDoubts(nullptr))
      return false;
   const bool across = mRunDirection == 2;
   if (child->isVisible()) {
      // Children in a run are visible, and invisible ones are not laid.
      const S64 found = runSlot(child);
      if (found < 0)
         return false;
      const U32 slot = U32(found);
      const S32 shift = mRun[slot].length + mPadding;
      mRun[slot].child = nullptr;
      mRunSlots.erase(child);
      mRunLengths.add(slot, -S64(shift));
      mRunCounts.add(slot, -1);
      mRunLive--;
      mRunEnd -= shift;
      // Every child after it moves up by what it took: the layout that
      // places them is put off until something reads where they are.
      if (shift != 0 && runGoesOnAfter(slot))
         mPlacesDue = true;
      packRun();
   }
   Sim::DeleteGuard guard;
   {
      BusyScope busy(mStackBusy);
      mLayoutMissed = false;
      mRunMembers--;
      fitRun(across, mRunEnd);
   }
   endRunStep();
   return true;
}

bool GuiStackControl::resizeInRun(GuiControl* child)
{
   if (!runHolds() || size() != mRunMembers || child->getGroup() != this || child->isRemoved() ||
       !child->isVisible() || !child->movesQuietly() || !takeWritten(child) || !settleDoubts(child))
      return false;
   const bool across = mRunDirection == 2;
   const Point2I extent = child->getExtent();
   // A layout gives the child the stack's breadth: one that took another
   // is resized by a whole layout.
   if ((across ? extent.y != mExtent.y : extent.x != mExtent.x))
      return false;
   const S32 length = across ? extent.x : extent.y;
   const S64 found = runSlot(child);
   if (found < 0 || length < 0)
      return false;
   Sim::DeleteGuard guard;
   // It stands where the layout puts it at once (its own resize may have
   // moved it); those after it move with the layout put off.
   if (!lengthenInRun(U32(found), child, length))
      return false;
   {
      BusyScope busy(mStackBusy);
      mLayoutMissed = false;
      fitRun(across, mRunEnd);
   }
   if (child->isRemoved() || child->getGroup() != this || child->getExtent() != extent)
      mRunKnown = false;
   endRunStep();
   return true;
}

S64 GuiStackControl::runSlot(GuiControl* child)
{
   if (!mRunIndexed) {
      mRunSlots.clear();
      mRunSlots.reserve(mRun.size());
      for (U32 i = 0; i < mRun.size(); i++)
         if (mRun[i].child)
            mRunSlots[mRun[i].child] = i;
      mRunLengths.build(U32(mRun.size()),
                        [this](U32 i) { return mRun[i].child ? S64(mRun[i].length) + mRunPadding : S64(0); });
      mRunCounts.build(U32(mRun.size()), [this](U32 i) { return mRun[i].child != nullptr; });
      mRunIndexed = true;
   }
   auto found = mRunSlots.find(child);
   return found == mRunSlots.end() ? -1 : S64(found->second);
}

bool GuiStackControl::settleDoubts(GuiControl* reporting, bool change)
{
   if (change) {
      mDoubted.insert(mDoubted.end(), mDoubtedAlone.begin(), mDoubtedAlone.end());
      mDoubtedAlone.clear();
   }
   if (mDoubted.empty())
      return true;
   std::vector<SimObjectPtr<GuiControl>> doubted;
   doubted.swap(mDoubted);
   const bool across = mRunDirection == 2;
   for (GuiControl* child : doubted) {
      if (!child || child->isRemoved() || child->getGroup() != this || child == reporting)
         continue;
      // The layout put off placed it before the script worked on it.
      if (!change && mPlacedAloneSet.count(child)) {
         mDoubtedAlone.push_back(child);
         continue;
      }
      // A whole layout places the visible children, all of them in the
      // run, at the extent they have (raised to their minimum): one that
      // keeps it only moves.
      const S64 slot = runSlot(child);
      if ((slot >= 0) != child->isVisible()) {
         forgetRun();
         return false;
      }
      if (slot < 0)
         continue;
      const Point2I extent = child->getExtent();
      const S32 length = mRun[size_t(slot)].length;
      const Point2I laid = across ? Point2I(length, mExtent.y) : Point2I(mExtent.x, length);
      const Point2I least = child->getMinExtent();
      // One whose extent was written keeps its place until the next change
      // takes the extent (takeWritten).
      if (!mWrittenSet.count(child) && (extent != laid || extent.x < least.x || extent.y < least.y)) {
         forgetRun();
         return false;
      }
      putInRun(child, runPlace(U32(slot)));
   }
   return true;
}

void GuiStackControl::putInRun(GuiControl* child, S32 at) const
{
   // A child that moves quietly, given the extent it has, only stores its
   // new place: as the layout would leave it.
   child->setPosition(mRunDirection == 2 ? Point2I(at, 0) : Point2I(0, at));
}

void GuiStackControl::packRun()
{
   if (mRun.size() < 64 || mRun.size() < 2 * size_t(mRunLive))
      return;
   std::erase_if(mRun, [](const Laid& laid) { return laid.child == nullptr; });
   mRunIndexed = false;
}

void GuiStackControl::endRunStep()
{
   // The fit changes the stack's length along the run, which no child
   // depends on; a change across it (a parent that resized the stack
   // meanwhile) leaves the next change to a whole layout.
   const bool across = mRunDirection == 2;
   if (mRunKnown && (across ? mExtent.y == mRunExtent.y : mExtent.x == mRunExtent.x)) {
      mRunExtent = mExtent;
      mRunMinExtent = mMinExtent;
   } else
      mRunKnown = false;
   // The change moved the rows placed alone, or left them to the layout
   // put off now.
   forgetPlacedAlone();
   mSettled = !mLayoutMissed && !mPlacesDue;
   if (mPlacesDue)
      deferLayout();
}
