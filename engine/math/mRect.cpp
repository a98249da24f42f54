/*
 * Tests, intersects and clips against integer rectangles, using inclusive last pixels taken from
 * lastX() and lastY(). Sums are made in 64 bits and narrowed by clamping when stored. Line
 * clipping works in floats, first along x and then along y, and rounds back to pixels at the end.
 */
#include "math/mRect.h"

#include <algorithm>

// Edges are worked out in 64 bits: a rectangle placed by a script may end
// past the 32-bit range.
namespace
{
S64 lastX(const RectI& r)
{
   // A zero extent puts the last pixel one before the first, so pointInRect() finds nothing
   // inside.
   return S64(r.point.x) + r.extent.x - 1;
}
S64 lastY(const RectI& r)
{
   return S64(r.point.y) + r.extent.y - 1;
}
}

bool RectI::pointInRect(const Point2I& p) const
{
   return point.x <= p.x && p.x <= lastX(*this) && point.y <= p.y && p.y <= lastY(*this);
}

bool RectI::intersect(const RectI& clip)
{
   // Both far edges must be read before point changes, because they are derived from it. Columns
   // 0..9 clipped to 5..14 give right = 9, point 5 and extent 5. Without an overlap the rectangle
   // is still changed, and an axis that misses gets an extent of zero or less.
   const S64 right = std::min(lastX(*this), lastX(clip));
   const S64 bottom = std::min(lastY(*this), lastY(clip));
   point.x = std::max(point.x, clip.point.x);
   point.y = std::max(point.y, clip.point.y);
   extent.x = mClampToS32(right - point.x + 1);
   extent.y = mClampToS32(bottom - point.y + 1);
   return right >= point.x && bottom >= point.y;
}

bool RectI::overlap(const RectI& other, RectI* dest) const
{
   const S64 right = lastX(*this), bottom = lastY(*this);
   const S64 oRight = lastX(other), oBottom = lastY(other);
   // Edges are inclusive, so 0..9 and 10..19 only touch and do not overlap.
   if (oRight < point.x || right < other.point.x || oBottom < point.y || bottom < other.point.y)
      return false;
   dest->point.set(std::max(point.x, other.point.x), std::max(point.y, other.point.y));
   dest->extent.set(mClampToS32(std::min(right, oRight) - dest->point.x + 1),
                    mClampToS32(std::min(bottom, oBottom) - dest->point.y + 1));
   return true;
}

namespace
{
struct PointF
{
   F32 x, y;
};

// Moves p along the line through p and q until its x (or y) reaches v.
void slideToX(PointF& p, const PointF& q, F32 v)
{
   // p and q must differ in x; clipLine() slides a point only when it is outside an edge that the
   // other point is not. The y step comes first because it needs the old p.x.
   p.y += (q.y - p.y) * (v - p.x) / (q.x - p.x);
   p.x = v;
}
void slideToY(PointF& p, const PointF& q, F32 v)
{
   p.x += (q.x - p.x) * (v - p.y) / (q.y - p.y);
   p.y = v;
}
}

bool RectI::clipLine(const Point2I& p1, const Point2I& p2, Point2I* out1, Point2I* out2) const
{
   const F32 left = F32(point.x), top = F32(point.y);
   const S64 rightEnd = lastX(*this) + 1, bottomEnd = lastY(*this) + 1;
   const F32 rightEdge = F32(rightEnd), bottomEdge = F32(bottomEnd);
   if ((p1.x < point.x && p2.x < point.x) || (p1.x >= rightEnd && p2.x >= rightEnd) ||
       (p1.y < point.y && p2.y < point.y) || (p1.y >= bottomEnd && p2.y >= bottomEnd))
      return false;

   PointF a = {F32(p1.x), F32(p1.y)}, b = {F32(p2.x), F32(p2.y)};
   bool swapped = false;
   // Ordering by x means only a can need the left edge and only b the right. The flag remembers
   // the exchange for the outputs.
   if (b.x < a.x)
   {
      std::swap(a, b);
      swapped = true;
   }
   if (a.x < left)
      slideToX(a, b, left);
   if (b.x >= rightEdge)
      slideToX(b, a, rightEdge - 1.0f);

   const F32 lastRow = bottomEdge - 1.0f;
   // Sliding in x also moves y, so a segment passing outside a corner is caught here. For a 10 by
   // 10 rectangle at the origin, (-10, 5) to (5, -10) slides to (0, -5), and both ends are above.
   if ((a.y > lastRow && b.y > lastRow) || (a.y < top && b.y < top))
      return false;

   if (b.y < a.y)
   {
      std::swap(a, b);
      // Toggled rather than set, because a second exchange restores the input order.
      swapped = !swapped;
   }
   if (a.y < top)
      slideToY(a, b, top);
   if (b.y > lastRow)
      slideToY(b, a, lastRow);

   // Near the range's end a float rounds past it: the result stays inside.
   auto toInt = [](F32 v) { return mClampToS32(S64(v + 0.5f)); };
   Point2I ra(toInt(a.x), toInt(a.y)), rb(toInt(b.x), toInt(b.y));
   *out1 = swapped ? rb : ra;
   *out2 = swapped ? ra : rb;
   return true;
}
