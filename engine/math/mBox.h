#pragma once
// Axis-aligned box between a minimum and a maximum corner.
#include "math/mPoint3.h"

class MatrixF;

class Box3F
{
public:
   Point3F min, max;

   Box3F() = default;
   Box3F(const Point3F& min_, const Point3F& max_) : min(min_), max(max_) {}
   Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
      : min(xMin, yMin, zMin), max(xMax, yMax, zMax)
   {
   }

   void set(const Point3F& min_, const Point3F& max_)
   {
      min = min_;
      max = max_;
   }
   Point3F getCenter() const
   {
      return Point3F((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
   }
   bool isContained(const Point3F& p) const
   {
      return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
   }

   /// First hit of the segment start-end: the fraction along it and the face
   /// normal. A segment that starts inside hits at 0.
   bool collideLine(const Point3F& start, const Point3F& end, F32* t, Point3F* normal) const;
   /// Separating-axis test against a box of the given half extents whose
   /// rotation and centre are `transform`.
   bool collideOrientedBox(const Point3F& halfExtents, const MatrixF& transform) const;
};
