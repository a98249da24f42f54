/*
 * Drives the panel from one routine: adding a child, resizing it or resizing the panel ends in
 * resetChild, which lays the child out, restarts the clock and decides whether there is anything
 * to scroll. From then on advanceTime does the work, first waiting, then moving the child, then
 * waiting again before it calls resetChild itself. Removing a child stops the scrolling.
 */
#include "gui/utility/guiAutoScrollCtrl.h"

#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
{
   setProcessTicks(true);
}

void GuiAutoScrollCtrl::declareFields()
{
   Parent::declareFields();
   addField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl));
   addField("resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl));
   addField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl));
   addField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl));
   addField("tickCallback", TypeBool, Offset(mTickCallback, GuiAutoScrollCtrl));
}

void GuiAutoScrollCtrl::resetChild(GuiControl* child)
{
   mResetting = true;
   child->resizeControl(Point2I(mChildBorder, mChildBorder),
                        Point2I(getExtent().x - 2 * mChildBorder, child->getExtent().y));
   mResetting = false;
   mCurrentPos = F32(child->getPosition().y);
   mElapsed = 0.0f;
   // With a panel 200 high and a border of 10, a child 190 high fits (200 < 200 is false) and one
   // of 191 scrolls.
   mScrolling = getExtent().y < child->getExtent().y + mCurrentPos;
}

void GuiAutoScrollCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   for (SimObject* object : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object))
         resetChild(child);
}

void GuiAutoScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   if (!mResetting)
      resetChild(child);
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   resetChild(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   mScrolling = false;
}

void GuiAutoScrollCtrl::advanceTime(F32 timeDelta)
{
   if (!mScrolling)
      return;
   const F32 time = mElapsed + timeDelta;
   if (time < mStartDelay) {
      mElapsed = time;
      return;
   }
   if (empty())
      return;
   GuiControl* child = dynamic_cast<GuiControl*>(first());
   if (!child)
      return;
   if (child->getPosition().y + child->getExtent().y < getExtent().y - mChildBorder) {
      // The clock stands still while the child moves, so mElapsed is still just short of
      // mStartDelay here and the second wait lasts about mResetDelay.
      mElapsed = time;
      if (time > mStartDelay + mResetDelay)
         resetChild(child);
      return;
   }
   // The position is kept as a float because a step is often less than a pixel; reading the
   // whole-pixel position back would lose it.
   mCurrentPos -= mScrollSpeed * timeDelta;
   child->moveTo(Point2I(child->getPosition().x, S32(mCurrentPos)));
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && hasMethod("onTick"))
      Con::executefObject(this, 1, "onTick");
}
