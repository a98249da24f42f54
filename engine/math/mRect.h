#pragma once
// Rectangles as a position and an extent. An integer rectangle covers
// point .. point + extent - 1 on each axis.
#include "math/mPoint2.h"

class RectI
{
public:
   Point2I point, extent;

   RectI() = default;
   constexpr RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
   constexpr RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

   void set(S32 x, S32 y, S32 w, S32 h)
   {
      point.set(x, y);
      extent.set(w, h);
   }
   void set(const Point2I& p, const Point2I& e)
   {
      point = p;
      extent = e;
   }
   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
   /// point + extent, and the last pixel inside (point + extent - 1), kept
   /// inside the 32-bit range: a rectangle a script places may end past it.
   Point2I endPoint() const
   {
      return Point2I(mClampToS32(S64(point.x) + extent.x), mClampToS32(S64(point.y) + extent.y));
   }
   Point2I lastPoint() const
   {
      return Point2I(mClampToS32(S64(point.x) + extent.x - 1), mClampToS32(S64(point.y) + extent.y - 1));
   }
   bool pointInRect(const Point2I& p) const;
   /// Clips this rectangle to `clip`; true when at least one pixel remains.
   bool intersect(const RectI& clip);
   /// Writes the overlap with `other` into `dest`; false (dest untouched)
   /// when they do not overlap.
   bool overlap(const RectI& other, RectI* dest) const;
   /// Clips the segment p1-p2 to the rectangle; out1 and out2 keep the
   /// order of the inputs. False when no part lies inside.
   bool clipLine(const Point2I& p1, const Point2I& p2, Point2I* out1, Point2I* out2) const;

   bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectI& r) const { return !(*this == r); }
};

class RectF
{
public:
   Point2F point, extent;

   RectF() = default;
   constexpr RectF(const Point2F& p, const Point2F& e) : point(p), extent(e) {}
   constexpr RectF(F32 x, F32 y, F32 w, F32 h) : point(x, y), extent(w, h) {}

   void set(F32 x, F32 y, F32 w, F32 h)
   {
      point.set(x, y);
      extent.set(w, h);
   }
   bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }
   /// Moves the origin by (dx, dy) and shrinks the extent by twice that.
   void inset(F32 dx, F32 dy)
   {
      point.x += dx;
      point.y += dy;
      extent.x -= 2.0f * dx;
      extent.y -= 2.0f * dy;
   }
   bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectF& r) const { return !(*this == r); }
};
