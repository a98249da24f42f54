#pragma once
// A transform with a scale, prepared for moving planes: the normal
// transform is kept so each plane costs one point and one normal transform.
#include "math/mMatrix.h"
#include "math/mPlane.h"

class ScaledTransform
{
public:
   MatrixF transform;
   Point3F scale;
   MatrixF normalTransform;

   ScaledTransform() = default;
   ScaledTransform(const MatrixF& m, const Point3F& s) { set(m, s); }

   void set(const MatrixF& m, const Point3F& s);
   void transformPlane(const Plane4F& in, Plane4F* out) const;

   /// Identity transform with unit scale, built on first use.
   static const ScaledTransform& identity();
};
