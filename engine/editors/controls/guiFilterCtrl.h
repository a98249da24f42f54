#pragma once
// An editor for a one-dimensional response curve: control points with values
// from 0 to 1 spread evenly across the control, a smooth curve through them,
// and points dragged up and down with the mouse.
#include <string>

#include "base/tVector.h"
#include "gui/core/guiControl.h"

class GuiFilterCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Fewest points a curve can have: its ends.
   static constexpr S32 kMinPoints = 2;
   /// Most values setValue takes as separate arguments.
   static constexpr S32 kMaxArgs = 18;

   GuiFilterCtrl();
   DECLARE_CONOBJECT(GuiFilterCtrl);
   static void declareFields();

   bool onWake() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   /// Values spread evenly from 0 to 1.
   void identity();
   /// False, and nothing changed, for fewer than two values.
   bool set(const Vector<F32>& values);
   const Vector<F32>& get() const { return mFilter; }
   /// Every value as "%1.5f ".
   std::string getValueText() const;
   /// The curve at t in [0, 1).
   F32 evaluateFilter(F32 t) const;
   S32 getCurPoint() const { return mCurPoint; }

protected:
   /// Brings the values in line with "controlPoints" (a reset when they differ).
   void syncPointCount();
   void dragTo(const Point2I& local);
   static bool setControlPoints(void* object, const char* data);

   S32 mControlPointRequest = 7;
   Vector<F32> mFilter;
   S32 mCurPoint = 0;
};
