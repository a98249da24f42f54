#pragma once
// The plane of points p with normal . p + d = 0.
#include "math/mPoint3.h"

class Plane4F
{
public:
   F32 x, y, z, d;

   Plane4F() = default;
   constexpr Plane4F(F32 x_, F32 y_, F32 z_, F32 d_) : x(x_), y(y_), z(z_), d(d_) {}
   Plane4F(const Point3F& point, const Point3F& normal) { set(point, normal); }

   /// The normal is normalised (a zero normal becomes (0, 0, 1)).
   void set(const Point3F& point, const Point3F& normal)
   {
      Point3F n = normal;
      n.normalize();
      x = n.x;
      y = n.y;
      z = n.z;
      d = -(point.x * n.x + point.y * n.y + point.z * n.z);
   }
   Point3F getNormal() const { return Point3F(x, y, z); }
   F32 distToPlane(const Point3F& p) const { return x * p.x + y * p.y + z * p.z + d; }
};
