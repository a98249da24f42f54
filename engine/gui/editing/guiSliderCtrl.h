#pragma once
// A track with tick marks and a thumb the mouse drags to choose a number in
// a range; Shift snaps to the ticks. Vertical when taller than wide.
#include "gui/core/guiControl.h"

class GuiSliderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiSliderCtrl();
   ~GuiSliderCtrl() override;
   DECLARE_CONOBJECT(GuiSliderCtrl);
   static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Clamps to the range, places the thumb, writes the bound global and,
   /// unless waking, runs the alternate command.
   void setValue(F32 value, bool onWake = false);
   F32 getValue() const { return mValue; }
   const RectI& getThumb() const { return mThumb; }
   bool isDisplayingValue() const { return mDisplayValue; }

private:
   /// The value under a canvas point, unclamped.
   F32 valueAt(const Point2I& point);
   bool takesMouse() const { return mActive && mAwake && mVisible; }

   Point2F mRange = Point2F(0.0f, 1.0f);
   S32 mTicks = 10;
   F32 mValue = 0.5f;
   RectI mThumb = RectI(0, 0, 0, 0);
   Point2I mThumbSize = Point2I(8, 20);
   S32 mShiftPoint = 5;
   S32 mShiftExtent = 10;
   bool mDisplayValue = false;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mHasTexture = false;
};
