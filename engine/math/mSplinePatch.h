#pragma once
// Curve patches over a list of control points.
#include "base/tVector.h"
#include "math/mPoint3.h"

class SplCtrlPts
{
public:
   SplCtrlPts() = default;
   virtual ~SplCtrlPts() = default;

   U32 getNumPoints() const { return mPoints.size(); }
   const Point3F* getPoint(U32 i) const { return &mPoints[i]; }
   Point3F* getPoint(U32 i) { return &mPoints[i]; }
   void addPoint(const Point3F& p) { mPoints.push_back(p); }
   /// Replaces the list with the first `count` points of `points`.
   void submitPoints(const Point3F* points, U32 count);
   void copyFrom(const SplCtrlPts& other) { mPoints = other.mPoints; }

private:
   Vector<Point3F> mPoints;
};

class SplinePatch
{
public:
   SplinePatch() = default;
   virtual ~SplinePatch() = default;

   /// The list must already hold index + 1 points.
   virtual void setControlPoint(const Point3F& point, U32 index);
   virtual void submitControlPoints(const SplCtrlPts& points);
   /// Evaluates at t from the given points instead of the stored curve.
   virtual void calc(const Point3F* points, F32 t, Point3F& result) = 0;
   virtual void calc(F32 t, Point3F& result) = 0;

   const Point3F* getControlPoint(U32 i) const { return mControlPoints.getPoint(i); }
   const SplCtrlPts* getControlPoints() const { return &mControlPoints; }
   S32 getNumReqControlPoints() const { return mNumReqControlPoints; }
   void setNumReqControlPoints(S32 count) { mNumReqControlPoints = count; }

protected:
   S32 mNumReqControlPoints = 0;
   SplCtrlPts mControlPoints;
};

/// p0 + (p1 - p0) t + (p2 - p1) t^2: through p0 at 0 and p2 at 1.
class QuadPatch : public SplinePatch
{
public:
   QuadPatch() { mNumReqControlPoints = 3; }

   void setControlPoint(const Point3F& point, U32 index) override;
   void submitControlPoints(const SplCtrlPts& points) override;
   void calc(const Point3F* points, F32 t, Point3F& result) override;
   void calc(F32 t, Point3F& result) override;

private:
   void calcABC(const Point3F* points);
   Point3F mA = Point3F(0, 0, 0), mB = Point3F(0, 0, 0), mC = Point3F(0, 0, 0);
};
