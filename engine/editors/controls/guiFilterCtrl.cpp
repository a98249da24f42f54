/*
 * Keeps a curve as a vector of values and lets the mouse reshape it. The script-facing count and
 * the vector are separate state: syncPointCount brings them together on wake and before rendering,
 * and a differing count resets the curve. A press picks the nearest point, dragging writes its
 * height, and the release runs the console command. Drawing samples evaluateFilter once per pixel
 * column.
 */
#include "editors/controls/guiFilterCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/str.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiFilterCtrl);

GuiFilterCtrl::GuiFilterCtrl()
{
   mFilter.setSize(U32(mControlPointRequest));
   identity();
}

void GuiFilterCtrl::declareFields()
{
   Parent::declareFields();
   // setControlPoints only judges the text and touches no values; the vector follows later, in
   // syncPointCount.
   addAccessorField("controlPoints", TypeS32, Offset(mControlPointRequest, GuiFilterCtrl), &setControlPoints,
                    &AbstractClassRep::defaultGetNotify);
   addField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl));
}

bool GuiFilterCtrl::setControlPoints(void*, const char* data)
{
   // A curve needs both its ends: fewer points would divide by zero.
   return Str::toInt(data) >= kMinPoints;
}

void GuiFilterCtrl::identity()
{
   const U32 count = mFilter.size();
   // Five points give 0, 0.25, 0.5, 0.75 and 1. The test on count keeps a single point from
   // dividing by zero.
   for (U32 i = 0; i < count; i++)
      mFilter[i] = count > 1 ? F32(i) / F32(count - 1) : 0.0f;
}

bool GuiFilterCtrl::set(const Vector<F32>& values)
{
   if (S32(values.size()) < kMinPoints)
      return false;
   mFilter = values;
   // The request must move with the values, or the next syncPointCount would see a mismatch and
   // replace the new curve with the straight ramp.
   mControlPointRequest = S32(values.size());
   setUpdate();
   return true;
}

std::string GuiFilterCtrl::getValueText() const
{
   std::string text;
   char value[64];
   for (U32 i = 0; i < mFilter.size(); i++) {
      std::snprintf(value, sizeof(value), "%1.5f ", mFilter[i]);
      text += value;
   }
   return text;
}

void GuiFilterCtrl::syncPointCount()
{
   if (mControlPointRequest >= kMinPoints && mControlPointRequest != S32(mFilter.size())) {
      mFilter.setSize(U32(mControlPointRequest));
      identity();
   }
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   syncPointCount();
   return true;
}

void GuiFilterCtrl::onPreRender()
{
   syncPointCount();
   setUpdate();
}

F32 GuiFilterCtrl::evaluateFilter(F32 t) const
{
   const S32 n = S32(mFilter.size());
   if (n < 2)
      return 0.0f;
   // Maps t onto the n - 1 segments. With five points, t = 0.6 gives c = 2.4, so i = 2 and f =
   // 0.4: the result lies between points 2 and 3.
   const F32 c = std::clamp(t, 0.0f, 1.0f) * F32(n - 1);
   // t = 1 has no segment after the last point: it is the last point.
   const S32 i = std::min(S32(std::floor(c)), n - 2);
   const F32 f = c - F32(i);
   const F32 p1 = mFilter[i];
   const F32 p2 = mFilter[i + 1];
   // An end segment lacks an outer neighbour, so one is extended in a straight line: p1 = 0.2 and
   // p2 = 0.5 give p0 = -0.1.
   const F32 p0 = i == 0 ? p1 + (p1 - p2) : mFilter[i - 1];
   const F32 p3 = i + 2 == n ? p2 + (p2 - p1) : mFilter[i + 2];
   // A Catmull-Rom curve can overshoot its control points, hence the clamp.
   return std::clamp(mCatmullrom(f, p0, p1, p2, p3), 0.0f, 1.0f);
}

void GuiFilterCtrl::dragTo(const Point2I& local)
{
   if (mCurPoint < 0 || mCurPoint >= S32(mFilter.size()) || mExtent.y <= 0)
      return;
   const F32 y = F32(std::min(std::max(local.y, 0), mExtent.y));
   // Screen y grows downward, so the top edge is 1: y = 25 in a height of 100 stores 0.75.
   mFilter[mCurPoint] = 1.0f - y / F32(mExtent.y);
   setUpdate();
}

void GuiFilterCtrl::onMouseDown(const GuiEvent& event)
{
   mouseLock();
   takeFirstResponder();
   const S32 n = S32(mFilter.size());
   if (n < 2)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const F32 step = F32(mExtent.x - 4) / F32(n - 1);
   // Adding half a step rounds to the nearest point. With a width of 104 and five points the step
   // is 25, and x = 40 gives 52.5 / 25, which is point 2.
   const S32 index = step > 0.0f ? S32((step * 0.5f + F32(local.x)) / step) : 0;
   mCurPoint = std::clamp(index, 0, n - 1);
   dragTo(local);
}

void GuiFilterCtrl::onMouseDragged(const GuiEvent& event)
{
   dragTo(globalToLocalCoord(event.mousePoint));
}

void GuiFilterCtrl::onMouseUp(const GuiEvent& event)
{
   mouseUnlock();
   if (mConsoleCommand && *mConsoleCommand)
      evaluateField(mConsoleCommand, "command");
}

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   xglDrawRectFill(bounds, ColorI(255, 255, 255, 255));
   xglDrawRect(bounds, ColorI(0, 0, 0, 255));
   const Point2I inner = offset + Point2I(2, 2);
   const S32 W = mSubSaturate(mExtent.x, 4);
   const S32 H = mSubSaturate(mExtent.y, 4);
   const S32 n = S32(mFilter.size());
   if (W > 0 && H > 0 && n >= 2) {
      xglDrawLine(inner + Point2I(0, H), inner + Point2I(W, 0), ColorI(230, 230, 230, 255));
      glColor3f(0.4f, 0.4f, 0.4f);
      glBegin(GL_LINE_STRIP);
      // Only the columns being drawn (and one beyond each side, for the
      // line into them): a script's extent may be far wider than a screen.
      const S64 first = std::max<S64>(0, S64(updateRect.point.x) - inner.x - 1);
      const S64 last = std::min<S64>(W, S64(updateRect.point.x) + updateRect.extent.x - inner.x + 1);
      for (S64 i = first; i < last; i++)
         glVertex2i(mClampToS32(inner.x + i),
                    mClampToS32(inner.y + S64(mTruncToS32((1.0f - evaluateFilter(F32(i) / F32(W))) * F32(H)))));
      glEnd();
      for (S32 j = 0; j < n; j++) {
         // The square's corner is taken from offset, not inner; being 5 pixels wide, it is then
         // centred on the curve, which starts 2 pixels further in.
         const Point2I at = offset + Point2I(mTruncToS32(F32(j) * F32(W) / F32(n - 1)),
                                             mTruncToS32(F32(H) - mFilter[j] * F32(H)));
         xglDrawRectFill(RectI(at.x, at.y, 5, 5), ColorI(255, 0, 0, 255));
      }
   }
   renderChildControls(offset, updateRect);
}
