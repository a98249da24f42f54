/*
 * Holds four floats compared exactly, component by component, so a value with a NaN never equals
 * itself; a plain default declaration leaves all four uninitialised.
 */
#pragma once
// Four-float values: homogeneous points and matrix rows.
#include "math/mMathFn.h"

class Point4F
{
public:
   F32 x, y, z, w;

   Point4F() = default;
   constexpr Point4F(F32 x_, F32 y_, F32 z_, F32 w_) : x(x_), y(y_), z(z_), w(w_) {}

   void set(F32 x_, F32 y_, F32 z_, F32 w_)
   {
      x = x_;
      y = y_;
      z = z_;
      w = w_;
   }
   bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4F& p) const { return !(*this == p); }
};
