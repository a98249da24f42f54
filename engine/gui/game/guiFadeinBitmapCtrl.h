#pragma once
// A splash picture: it fades in from black, holds, fades out to black and
// then reports itself done; any click or key press calls the control's
// script method "click" so a player can skip it. Every wake starts the
// sequence again.
#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   GuiFadeinBitmapCtrl() = default;
   ~GuiFadeinBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
   static void declareFields();

   bool onWake() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// The black overlay's opacity (0 to 255) at `elapsed` ms after the wake;
   /// sets `done` once the sequence is over.
   U32 overlayAlpha(U32 elapsed);

   /// The millisecond tick count the phases are measured with; null puts the
   /// system's back. Tests drive the sequence through it.
   typedef U32 (*TickSource)();
   static void setTickSource(TickSource source);

   bool isDone() const { return mDone; }

protected:
   U32 mWakeTime = 0;
   bool mDone = false;
   S32 mFadeinTime = 1000;
   S32 mWaitTime = 2000;
   S32 mFadeoutTime = 1000;
};
