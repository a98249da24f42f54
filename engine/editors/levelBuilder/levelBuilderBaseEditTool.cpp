/*
 * Computes positions, angles and sizes for dragging objects in the level editor, and draws and
 * finds the eight sizing handles. The move, rotate and size methods take the starting state and
 * the mouse or proposed position, apply the snapping settings read from the scene edit, and return
 * results without touching an object. The handle being dragged is kept in sizingFlags:
 * hitSizingNut returns flags in that form, the flags must be set before size is called, and size
 * swaps them when the box is dragged through itself.
 */
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"

#include <cmath>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"

IMPLEMENT_CONOBJECT(LevelBuilderBaseEditTool);

namespace
{
constexpr F32 kPi = 3.14159265358979323846f;

F32 nearestLine(F32 value, F32 step)
{
   // Halves round upward: with step 5, 7 gives 5, 7.5 gives 10 and -7.5 gives -5. The step is a
   // divisor, so it must not be zero.
   return std::floor(value / step + 0.5f) * step;
}

/// Snaps one axis: the candidate edge nearest its target wins, the earlier on
/// ties; the centre moves only when that distance is below the threshold.
F32 snapAxis(F32 centre, F32 half, F32 step, F32 guide1, F32 guide2, F32 threshold)
{
   const F32 low = centre - half;
   const F32 high = centre + half;
   const F32 targets[4] = {nearestLine(low, step), nearestLine(high, step), guide1, guide2};
   const F32 edges[4] = {low, high, low, high};
   S32 best = 0;
   F32 bestDistance = std::fabs(targets[0] - edges[0]);
   for (S32 i = 1; i < 4; i++) {
      const F32 d = std::fabs(targets[i] - edges[i]);
      if (d < bestDistance) {
         best = i;
         bestDistance = d;
      }
   }
   // Candidates 0 and 2 belong to the low edge and 1 and 3 to the high edge, so half is added or
   // subtracted to get back to the centre. With centre 10, half 3, step 5, threshold 3 and distant
   // guides, edges 7 and 13 are both 2 from a line; the low edge wins and the centre becomes 8.
   if (bestDistance < threshold)
      return (best == 0 || best == 2) ? targets[best] + half : targets[best] - half;
   return centre;
}
}

LevelBuilderBaseEditTool::LevelBuilderBaseEditTool()
{
   toolName = StringTable->insert("Edit Base Tool", false);
}

Point2F LevelBuilderBaseEditTool::nudge(Point2F position, S32 dx, S32 dy, bool fast)
{
   const F32 scale = fast ? 10.0f : 1.0f;
   return Point2F(position.x + F32(dx) * scale, position.y + F32(dy) * scale);
}

Point2F LevelBuilderBaseEditTool::move(LevelBuilderSceneEdit* sceneEdit, Point2F size, Point2F centre)
{
   Point2F result = centre;
   const F32 hw = size.x / 2.0f;
   const F32 hh = size.y / 2.0f;
   const F32 t = sceneEdit->getSnapThreshold();
   // Guides are looked up from each edge, not from the centre. They share the grid's conditions,
   // so an axis with its grid or grid snapping off ignores guides too.
   if (sceneEdit->isGridXOn() && sceneEdit->getSnapToGridX())
      result.x = snapAxis(centre.x, hw, sceneEdit->getGridSizeX(), sceneEdit->getClosestXGuide(centre.x - hw),
                          sceneEdit->getClosestXGuide(centre.x + hw), t);
   if (sceneEdit->isGridYOn() && sceneEdit->getSnapToGridY())
      result.y = snapAxis(centre.y, hh, sceneEdit->getGridSizeY(), sceneEdit->getClosestYGuide(centre.y - hh),
                          sceneEdit->getClosestYGuide(centre.y + hh), t);
   return result;
}

F32 LevelBuilderBaseEditTool::rotate(LevelBuilderSceneEdit* sceneEdit, F32 start, Point2F a, Point2F b)
{
   // Adds the angle from a to b to the start angle. With start 0, a = (0, 1) and b = (1, 0) give
   // -90 degrees. The result is not wrapped into a fixed range.
   F32 r = start * kPi / 180.0f + (-std::atan2(b.x, b.y)) - (-std::atan2(a.x, a.y));
   if (sceneEdit->getRotationSnap()) {
      const F32 th = sceneEdit->getRotationSnapThreshold() * kPi / 180.0f;
      const F32 step = sceneEdit->getRotationSnapAngle() * kPi / 180.0f;
      // A zero step never snaps to a step; only the right angle acts then.
      if (step != 0.0f) {
         const F32 s = std::floor(r / step + 0.5f) * step;
         if (std::fabs(r - s) < th)
            r = s;
      }
      // Right angles are tested after the step, on the angle the step may already have changed.
      // With step 40 and threshold 15, 83 first snaps to 80 and then to 90.
      const F32 quarter = kPi / 2.0f;
      if (step == 0.0f || std::fabs(quarter / step) >= 0.0001f) {
         const F32 q = std::floor(r / quarter + 0.5f) * quarter;
         if (std::fabs(r - q) < th)
            r = q;
      }
   }
   return r * 180.0f / kPi;
}

void LevelBuilderBaseEditTool::size(LevelBuilderSceneEdit* sceneEdit, Point2F startSize, Point2F startCentre,
                                    Point2F mouse, bool fromCentre, bool keepAspect, F32 aspect, Point2F& newSize,
                                    Point2F& newCentre, bool& flipX, bool& flipY)
{
   const F32 w = startSize.x, h = startSize.y, px = startCentre.x, py = startCentre.y;
   F32 mx = mouse.x, my = mouse.y;
   const F32 t = sceneEdit->getSnapThreshold();
   // Snapping acts on the mouse position before the edge offsets are taken, and uses grid lines
   // but not guides.
   if (sceneEdit->getSnapToGridX() && sceneEdit->isGridXOn()) {
      const F32 g = nearestLine(mx, sceneEdit->getGridSizeX());
      if (std::fabs(g - mx) < t)
         mx = g;
   }
   if (sceneEdit->getSnapToGridY() && sceneEdit->isGridYOn()) {
      const F32 g = nearestLine(my, sceneEdit->getGridSizeY());
      if (std::fabs(g - my) < t)
         my = g;
   }

   // dx and dy are how far the dragged edge has moved from its start. An axis without a handle
   // flag keeps 0 and so its size.
   F32 dx = 0.0f, dy = 0.0f;
   if (sizingFlags & SizeLeft)
      dx = mx - (px - w / 2.0f);
   else if (sizingFlags & SizeRight)
      dx = mx - (px + w / 2.0f);
   if (sizingFlags & SizeTop)
      dy = my - (py - h / 2.0f);
   else if (sizingFlags & SizeBottom)
      dy = my - (py + h / 2.0f);
   // The opposite edge moves equally far the other way, so the size changes by twice the offset.
   // The centre is put back at the end.
   if (fromCentre) {
      dx *= 2.0f;
      dy *= 2.0f;
   }

   // The centre moves by half the offset, which holds the opposite edge still. Width 10 at centre
   // 0 with the right edge dragged to 8 gives width 13 and centre 1.5, so the left edge stays at
   // -5.
   F32 width = w, height = h, cx = px, cy = py;
   if (sizingFlags & SizeLeft) {
      width = w - dx;
      cx = px + dx / 2.0f;
   } else if (sizingFlags & SizeRight) {
      width = w + dx;
      cx = px + dx / 2.0f;
   }
   if (sizingFlags & SizeTop) {
      height = h - dy;
      cy = py + dy / 2.0f;
   } else if (sizingFlags & SizeBottom) {
      height = h + dy;
      cy = py + dy / 2.0f;
   }

   flipX = false;
   flipY = false;
   // With snapping on, an edge can land exactly on the opposite one. The starting box is returned
   // then, with no flip and the flags unchanged, so no box of zero size results.
   if ((std::fabs(width) < 0.001f && sceneEdit->getSnapToGridX()) ||
       (std::fabs(height) < 0.001f && sceneEdit->getSnapToGridY())) {
      newSize = startSize;
      newCentre = startCentre;
      return;
   }
   // A negative width means the edge passed the opposite one. Dragging the right edge of that box
   // to -9 gives width -4: the size becomes 4 and the handle becomes the left one, which the
   // aspect step below relies on.
   if (width < 0.0f) {
      width = -width;
      const S32 lr = sizingFlags & (SizeLeft | SizeRight);
      sizingFlags = (sizingFlags & ~(SizeLeft | SizeRight)) | ((lr & SizeLeft) ? SizeRight : 0) |
                    ((lr & SizeRight) ? SizeLeft : 0);
      flipX = true;
   }
   if (height < 0.0f) {
      height = -height;
      const S32 tb = sizingFlags & (SizeTop | SizeBottom);
      sizingFlags = (sizingFlags & ~(SizeTop | SizeBottom)) | ((tb & SizeTop) ? SizeBottom : 0) |
                    ((tb & SizeBottom) ? SizeTop : 0);
      flipY = true;
   }

   if (keepAspect) {
      const F32 w0 = width, h0 = height;
      const F32 r = height != 0.0f ? width / height : 1.0f;
      const bool vertical = (sizingFlags & (SizeTop | SizeBottom)) != 0;
      const bool horizontal = (sizingFlags & (SizeLeft | SizeRight)) != 0;
      // Aspect is width over height. The box is normally enlarged to fit: 13 by 10 with aspect 2
      // becomes 20 by 10. The exception is a lone side handle that shrinks the box, where the
      // other dimension shrinks too: a width dragged from 10 to 8 gives height 4.
      if (aspect > r) {
         if (w > width && !vertical)
            height = width / aspect;
         else
            width = height * aspect;
      } else {
         if (h > height && !horizontal)
            width = height * aspect;
         else if (aspect != 0.0f)
            height = width / aspect;
      }
      // The centre follows half of the correction, so the edge opposite the handle stays put. A
      // dimension without a handle flag changes evenly about its centre.
      if (sizingFlags & SizeLeft)
         cx -= (width - w0) / 2.0f;
      if (sizingFlags & SizeRight)
         cx += (width - w0) / 2.0f;
      if (sizingFlags & SizeTop)
         cy -= (height - h0) / 2.0f;
      if (sizingFlags & SizeBottom)
         cy += (height - h0) / 2.0f;
   }
   if (fromCentre) {
      cx = px;
      cy = py;
   }
   newSize.set(width, height);
   newCentre.set(cx, cy);
}

void LevelBuilderBaseEditTool::drawSizingNuts(LevelBuilderSceneWindow* window, const RectF& rect)
{
   // The corners are converted to canvas pixels first, so the handles are spaced along the box as
   // it appears on screen.
   const Point2I a = window->worldToCanvas(rect.point);
   const Point2I b = window->worldToCanvas(Point2F(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y));
   const S32 w = b.x - a.x, h = b.y - a.y;
   drawNut(a.x, a.y);
   drawNut(a.x, a.y + h / 2);
   drawNut(a.x, a.y + h);
   drawNut(a.x + w, a.y + h);
   drawNut(a.x + w, a.y + h / 2);
   drawNut(a.x + w, a.y);
   drawNut(a.x + w / 2, a.y);
   drawNut(a.x + w / 2, a.y + h);
}

S32 LevelBuilderBaseEditTool::hitSizingNut(LevelBuilderSceneWindow* window, Point2I point, const RectF& rect)
{
   // Written as a negated test so that NaN extents are rejected along with zero and negative ones.
   if (!(rect.extent.x > 0.0f) || !(rect.extent.y > 0.0f))
      return 0;
   const plxVector tl = window->worldToWindowPoint(plxVector(rect.point.x, rect.point.y));
   const plxVector br =
      window->worldToWindowPoint(plxVector(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y));
   const S32 left = plxSceneWindow::toWindowCoord(tl.x);
   const S32 top = plxSceneWindow::toWindowCoord(tl.y);
   // The extent is converted separately and 1 is taken off, so right and bottom are the last
   // pixels inside the box: left 100 and width 50 give 149.
   const S32 right = left + plxSceneWindow::toWindowCoord(br.x - tl.x) - 1;
   const S32 bottom = top + plxSceneWindow::toWindowCoord(br.y - tl.y) - 1;
   const S32 midX = (left + right) >> 1;
   const S32 midY = (top + bottom) >> 1;
   // The flags are sums of SizingFlags: 5 is left plus top, 10 is right plus bottom. Where handles
   // overlap on a small box, the earlier entry wins.
   const struct
   {
      S32 x, y, flags;
   } nuts[8] = {{left, top, 5},    {midX, top, 4},    {right, top, 6}, {left, bottom, 9},
                {midX, bottom, 8}, {right, bottom, 10}, {left, midY, 1}, {right, midY, 2}};
   for (const auto& nut : nuts)
      if (hitNut(point.x, point.y, nut.x, nut.y))
         return nut.flags;
   return 0;
}
