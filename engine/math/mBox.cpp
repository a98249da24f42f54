/*
 * Tests a box against a segment and against a rotated box. The segment is clipped axis by axis to
 * the fractions between te and tx, and the outputs are written only on a hit. Two boxes overlap
 * unless one of 15 axes separates them.
 */
#include "math/mBox.h"

#include "math/mMatrix.h"

bool Box3F::collideLine(const Point3F& start, const Point3F& end, F32* t, Point3F* normal) const
{
   const F32 s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
   const F32 lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
   F32 te = 0.0f, tx = 1.0f;
   F32 n[3] = {0.0f, 0.0f, 0.0f};
   S32 axis = -1;
   F32 axisSign = 0.0f;
   for (S32 i = 0; i < 3; ++i)
   {
      F32 enter, exit, sign;
      if (s[i] < e[i])
      {
         if (s[i] > hi[i] || e[i] < lo[i])
            return false;
         F32 d = e[i] - s[i];
         // From -1 to 3 against a slab 0 to 1, d is 4, enter 0.25 and exit 0.5.
         enter = s[i] < lo[i] ? (lo[i] - s[i]) / d : 0.0f;
         exit = e[i] > hi[i] ? (hi[i] - s[i]) / d : 1.0f;
         sign = -1.0f;
      }
      else
      {
         if (e[i] > hi[i] || s[i] < lo[i])
            return false;
         F32 d = e[i] - s[i];
         // Equal ends also land here with d at 0, but the test above leaves s within the slab, so
         // neither division runs.
         enter = s[i] > hi[i] ? (hi[i] - s[i]) / d : 0.0f;
         exit = e[i] < lo[i] ? (lo[i] - s[i]) / d : 1.0f;
         sign = 1.0f;
      }
      // Strict, so a tie keeps the earlier axis, and a start inside leaves the normal zero.
      if (enter > te)
      {
         te = enter;
         axis = i;
         axisSign = sign;
      }
      if (exit < tx)
         tx = exit;
      if (tx < te)
         return false;
   }
   if (axis >= 0)
      n[axis] = axisSign;
   *t = te;
   normal->set(n[0], n[1], n[2]);
   return true;
}

bool Box3F::collideOrientedBox(const Point3F& halfExtents, const MatrixF& transform) const
{
   const Point3F a = (max - min) * 0.5f;
   const Point3F delta = transform.getPosition() - getCenter();
   const Point3F boxAxes[3] = {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};
   const Point3F other[3] = {transform.getColumn3(0), transform.getColumn3(1), transform.getColumn3(2)};
   const F32 ha[3] = {a.x, a.y, a.z}, hb[3] = {halfExtents.x, halfExtents.y, halfExtents.z};

   auto separates = [&](const Point3F& axis) {
      F32 ra = 0.0f, rb = 0.0f;
      for (S32 i = 0; i < 3; ++i)
      {
         ra += mFabs(mDot(axis, boxAxes[i])) * ha[i];
         rb += mFabs(mDot(axis, other[i])) * hb[i];
      }
      return mFabs(mDot(axis, delta)) > ra + rb;
   };

   for (S32 i = 0; i < 3; ++i)
      if (separates(boxAxes[i]) || separates(other[i]))
         return false;
   // Parallel edges give a zero cross product, where 0 > 0 is false, so it separates nothing.
   for (S32 i = 0; i < 3; ++i)
      for (S32 j = 0; j < 3; ++j)
         if (separates(mCross(boxAxes[i], other[j])))
            return false;
   return true;
}
