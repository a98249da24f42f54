#include "gui/containers/guiStackCtrl.h"

#include <algorithm>

#include "script/consoleTypes.h"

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
}

GuiStackControl::~GuiStackControl() = default;

void GuiStackControl::declareFields()
{
   addGroup("Stacking");
   addField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), 1, &sStackTypeTable);
   addField("HorizStacking", TypeEnum, Offset(mStackHorizSizing, GuiStackControl), 1, &sHorizTable);
   addField("VertStacking", TypeEnum, Offset(mStackVertSizing, GuiStackControl), 1, &sVertTable);
   addField("Padding", TypeS32, Offset(mPadding, GuiStackControl));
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
   Parent::addObject(object);
   restack();
}

void GuiStackControl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   restack();
}

void GuiStackControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   restack();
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
   if (extent == mExtent && newPosition == mPosition && mSettled)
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
   {
      BusyScope busy(mStackBusy);
      mLayoutMissed = false;
      layOut();
   }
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
      }
   }
   // Never narrower than before.
   if (!rightToLeft && x > mExtent.x)
      fitTo(Point2I(x, mExtent.y));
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
   // at its end.
   S32 pen = 0;
   for (SimObject* object : children) {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child || child->getGroup() != this || !child->isVisible())
         continue;
      const S32 height = child->getExtent().y;
      child->resizeControl(Point2I(0, pen), Point2I(mExtent.x, height));
      pen = mClampToS32(S64(pen) + height + mPadding);
   }
   if (pen > mExtent.y)
      fitTo(Point2I(mExtent.x, pen));
   else if (pen < mExtent.y)
      fitTo(Point2I(mExtent.x, std::max(pen, mMinExtent.y)));
}
