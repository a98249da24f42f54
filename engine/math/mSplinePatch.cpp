/*
 * Stores control points and evaluates a quadratic curve through coefficients derived from them.
 * QuadPatch refreshes those coefficients when its points change, so calc(t) never reads the point
 * list.
 */
#include "math/mSplinePatch.h"

void SplCtrlPts::submitPoints(const Point3F* points, U32 count)
{
   mPoints.clear();
   for (U32 i = 0; i < count; ++i)
      addPoint(points[i]);
}

void SplinePatch::setControlPoint(const Point3F& point, U32 index)
{
   *mControlPoints.getPoint(index) = point;
}

void SplinePatch::submitControlPoints(const SplCtrlPts& points)
{
   mControlPoints.copyFrom(points);
}

void QuadPatch::calcABC(const Point3F* points)
{
   // Points with x = 0, 4 and 8 give mA = 4, mB = 4 and mC = 0, so t = 0.5 yields 2 + 1 = 3.
   mA = points[2] - points[1];
   mB = points[1] - points[0];
   mC = points[0];
}

void QuadPatch::setControlPoint(const Point3F& point, U32 index)
{
   SplinePatch::setControlPoint(point, index);
   // calcABC() reads three points, so a shorter list must not reach it.
   if (mControlPoints.getNumPoints() >= 3)
      calcABC(mControlPoints.getPoint(0));
}

void QuadPatch::submitControlPoints(const SplCtrlPts& points)
{
   SplinePatch::submitControlPoints(points);
   // A curve needs three points; a shorter list keeps the previous curve.
   if (mControlPoints.getNumPoints() >= 3)
      calcABC(mControlPoints.getPoint(0));
}

void QuadPatch::calc(const Point3F* points, F32 t, Point3F& result)
{
   // This replaces the stored coefficients, so later calc(t) calls follow these points until the
   // control points are set again.
   calcABC(points);
   calc(t, result);
}

void QuadPatch::calc(F32 t, Point3F& result)
{
   F32 t2 = t * t;
   result.x = mC.x + mB.x * t + mA.x * t2;
   result.y = mC.y + mB.y * t + mA.y * t2;
   result.z = mC.z + mB.z * t + mA.z * t2;
}
