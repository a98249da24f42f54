#include "math/mRect.h"

#include <algorithm>

bool RectI::intersect(const RectI& clip)
{
   S32 right = std::min(point.x + extent.x - 1, clip.point.x + clip.extent.x - 1);
   S32 bottom = std::min(point.y + extent.y - 1, clip.point.y + clip.extent.y - 1);
   point.x = std::max(point.x, clip.point.x);
   point.y = std::max(point.y, clip.point.y);
   extent.x = right - point.x + 1;
   extent.y = bottom - point.y + 1;
   return right >= point.x && bottom >= point.y;
}

bool RectI::overlap(const RectI& other, RectI* dest) const
{
   S32 right = point.x + extent.x - 1, bottom = point.y + extent.y - 1;
   S32 oRight = other.point.x + other.extent.x - 1, oBottom = other.point.y + other.extent.y - 1;
   if (oRight < point.x || right < other.point.x || oBottom < point.y || bottom < other.point.y)
      return false;
   dest->point.set(std::max(point.x, other.point.x), std::max(point.y, other.point.y));
   dest->extent.set(std::min(right, oRight) - dest->point.x + 1, std::min(bottom, oBottom) - dest->point.y + 1);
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
   const F32 rightEdge = F32(point.x + extent.x), bottomEdge = F32(point.y + extent.y);
   if ((p1.x < point.x && p2.x < point.x) || (p1.x >= point.x + extent.x && p2.x >= point.x + extent.x) ||
       (p1.y < point.y && p2.y < point.y) || (p1.y >= point.y + extent.y && p2.y >= point.y + extent.y))
      return false;

   PointF a = {F32(p1.x), F32(p1.y)}, b = {F32(p2.x), F32(p2.y)};
   bool swapped = false;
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
   if ((a.y > lastRow && b.y > lastRow) || (a.y < top && b.y < top))
      return false;

   if (b.y < a.y)
   {
      std::swap(a, b);
      swapped = !swapped;
   }
   if (a.y < top)
      slideToY(a, b, top);
   if (b.y > lastRow)
      slideToY(b, a, lastRow);

   Point2I ra(S32(a.x + 0.5f), S32(a.y + 0.5f)), rb(S32(b.x + 0.5f), S32(b.y + 0.5f));
   *out1 = swapped ? rb : ra;
   *out2 = swapped ? ra : rb;
   return true;
}
