#pragma once
// A panel that rolls its first child slowly upward, as for credits: it waits,
// scrolls until the child's bottom has come up to the bottom border, waits
// again and starts over. A child that fits is placed at the border and stays.
#include "gui/utility/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiAutoScrollCtrl();
   DECLARE_CONOBJECT(GuiAutoScrollCtrl);
   static void declareFields();

   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;

   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   bool isScrolling() const { return mScrolling; }
   F32 getElapsed() const { return mElapsed; }
   F32 getCurrentPos() const { return mCurrentPos; }

protected:
   /// Puts the child back at the border and restarts the wait.
   void resetChild(GuiControl* child);

   F32 mStartDelay = 3.0f;
   F32 mResetDelay = 5.0f;
   S32 mChildBorder = 10;
   F32 mScrollSpeed = 1.0f;
   bool mTickCallback = false;

   bool mScrolling = false;
   F32 mElapsed = 0.0f;
   F32 mCurrentPos = 0.0f;
   /// Set while resetChild lays the child out, so the child's own resize
   /// notice does not reset it a second time.
   bool mResetting = false;
};
