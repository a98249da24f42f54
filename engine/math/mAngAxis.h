#pragma once
// A rotation of `angle` radians about `axis`.
#include "math/mPoint3.h"

class MatrixF;
class QuatF;

class AngAxisF
{
public:
   Point3F axis;
   F32 angle;

   AngAxisF() = default;
   AngAxisF(const Point3F& axis_, F32 angle_) : axis(axis_), angle(angle_) {}
   explicit AngAxisF(const MatrixF& m) { set(m); }
   explicit AngAxisF(const QuatF& q) { set(q); }

   AngAxisF& set(const Point3F& axis_, F32 angle_)
   {
      axis = axis_;
      angle = angle_;
      return *this;
   }
   AngAxisF& set(const MatrixF& m);
   /// The axis is (1, 0, 0) when the quaternion holds no rotation.
   AngAxisF& set(const QuatF& q);
   MatrixF* setMatrix(MatrixF* out) const;
};
