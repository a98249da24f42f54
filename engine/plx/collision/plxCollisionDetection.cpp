// Swept collision tests between two physics records: circles and convex
// polygons, in the combinations the two detection modes choose. Each test
// fills the record with the contact time, the normal (from the destination
// towards the source) and the contact points, or reports nothing. Also the
// debug drawing of the shapes.
#include <cmath>

#include "plx/core/plxPhysics.h"
#include "plx/core/plxSceneObject.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "script/console.h"

namespace
{
constexpr U32 MaxVertices = plxPhysics::MaxPolygonVertices;
/// The relative velocity's perpendicular, each edge normal of both polygons
/// and the two extra directions of two-point polygons.
constexpr U32 MaxAxes = 1 + MaxVertices * 2 + 2;
/// Vertices within this distance of the extreme one are support points.
constexpr F32 SupportTolerance = 0.001f;
/// Shapes whose overlap along an axis is less than this only touch there.
constexpr F32 TouchTolerance = 0.001f;

/// a x b for the row-order matrices of plxMatrix2.
plxMatrix2 multiply(const plxMatrix2& a, const plxMatrix2& b)
{
   plxMatrix2 r;
   r.m[0] = a.m[0] * b.m[0] + a.m[1] * b.m[2];
   r.m[1] = a.m[0] * b.m[1] + a.m[1] * b.m[3];
   r.m[2] = a.m[2] * b.m[0] + a.m[3] * b.m[2];
   r.m[3] = a.m[2] * b.m[1] + a.m[3] * b.m[3];
   return r;
}

/// The earlier root of a s^2 + b s + c = 0 that lies in [0, limit], else
/// the later one when it does.
bool solveQuadratic(F32 a, F32 b, F32 c, F32 limit, F32& root)
{
   const F32 disc = b * b - 4.0f * a * c;
   if (!(disc >= 0.0f))
      return false;
   const F32 q = -0.5f * (b + (b < 0.0f ? -1.0f : 1.0f) * std::sqrt(disc));
   // Without a quadratic term only c / q is a root; with q = 0 only q / a.
   const bool haveFirst = a != 0.0f, haveSecond = q != 0.0f;
   if (!haveFirst && !haveSecond)
      return false;
   F32 r0 = haveFirst ? q / a : c / q;
   F32 r1 = haveSecond ? c / q : r0;
   if (r0 > r1) {
      const F32 t = r0;
      r0 = r1;
      r1 = t;
   }
   if (r0 >= 0.0f && r0 <= limit) {
      root = r0;
      return true;
   }
   if (r1 >= 0.0f && r1 <= limit) {
      root = r1;
      return true;
   }
   return false;
}

// --------------------------------------------------------------------------
// Circle against polygon
// --------------------------------------------------------------------------
/// A polygon turned into world orientation but not moved.
struct OrientedPolygon
{
   plxVector vertex[MaxVertices];
   U32 count = 0;

   explicit OrientedPolygon(const plxPhysics& physics)
   {
      const Vector<plxVector>& poly = physics.getCollisionPoly();
      count = poly.size() < MaxVertices ? poly.size() : MaxVertices;
      for (U32 i = 0; i < count; i++)
         vertex[i] = poly[i].matrixMultiply(physics.getRotationMatrix());
   }
   const plxVector& previous(U32 i) const { return vertex[i == 0 ? count - 1 : i - 1]; }
   const plxVector& next(U32 i) const { return vertex[i + 1 == count ? 0 : i + 1]; }

   /// Outward at a vertex: a two-point polygon uses the vertex itself, any
   /// other the perpendicular of its neighbours' difference.
   plxVector vertexNormal(U32 i) const
   {
      if (count == 2)
         return vertex[i];
      const plxVector& a = previous(i);
      const plxVector& b = next(i);
      return plxVector(-(a.y - b.y), a.x - b.x);
   }

   bool contains(const plxVector& c) const
   {
      for (U32 i = 0; i < count; i++) {
         const plxVector& a = vertex[i];
         const plxVector& b = previous(i);
         if ((c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) > 0.0f)
            return false;
      }
      return true;
   }
};

struct CirclePolygonHit
{
   bool overlapped = false;
   plxVector normal;
   /// Polygon frame (relative to the polygon's position at the start).
   plxVector circlePoint;
   plxVector polygonPoint;
   F32 fraction = 0.0f;
};

/// The circle of radius `r` at `centre` (relative to the polygon's
/// position) moving by `displacement` over the step, against the polygon.
/// The normal points out of the polygon towards the circle.
bool circleAgainstPolygon(const OrientedPolygon& poly, const plxVector& centre, F32 r, const plxVector& displacement,
                          CirclePolygonHit& hit)
{
   const U32 n = poly.count;
   // A polygon without vertices has no inside and no edges to touch.
   if (n == 0)
      return false;

   // Overlap at the start of the step: the boundary point nearest the
   // centre, when it is within the radius.
   F32 best = r * r;
   bool found = false;
   plxVector closest, normal;
   for (U32 i = 0; i < n; i++) {
      const plxVector& p = poly.vertex[i];
      const plxVector e = poly.previous(i) - p;
      const plxVector g = centre - p;
      const F32 h = g.dot(e);
      const F32 ee = e.lenSquared();
      if (h < 0.0f || ee <= 0.0f) {
         if (g.lenSquared() < best) {
            best = g.lenSquared();
            closest = p;
            normal = poly.vertexNormal(i);
            found = true;
         }
      } else if (h <= ee) {
         const plxVector q = p + e * (h / ee);
         if ((centre - q).lenSquared() < best) {
            best = (centre - q).lenSquared();
            closest = q;
            normal.set(-e.y, e.x);
            found = true;
         }
      }
   }
   const bool inside = poly.contains(centre);
   if (found || inside) {
      if (!found) {
         // Deep inside: the nearest edge is the way out.
         F32 nearest = -1.0f;
         for (U32 i = 0; i < n; i++) {
            const plxVector& p = poly.vertex[i];
            const plxVector e = poly.previous(i) - p;
            const F32 ee = e.lenSquared();
            F32 u = ee > 0.0f ? (centre - p).dot(e) / ee : 0.0f;
            u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
            const plxVector q = p + e * u;
            const F32 d = (centre - q).lenSquared();
            if (nearest < 0.0f || d < nearest) {
               nearest = d;
               closest = q;
               normal = ee > 0.0f ? plxVector(-e.y, e.x) : poly.vertexNormal(i);
            }
         }
      }
      if (normal.isNearZero())
         normal = centre - closest;
      normal.normalise();
      plxVector w = closest - centre;
      w.setLength(r);
      // With the centre inside, the circle's deepest point lies opposite the
      // nearest boundary point; pushing that one out clears the polygon.
      hit.circlePoint = inside ? centre - w : centre + w;
      hit.polygonPoint = closest;
      hit.normal = normal;
      hit.overlapped = true;
      hit.fraction = 0.0f;
      return true;
   }

   // Swept: the earliest touch of a vertex or an edge within the step.
   const plxVector& d = displacement;
   const F32 dd = d.lenSquared();
   F32 tmax = 1.0f;
   bool swept = false;
   plxVector contact;
   for (U32 i = 0; i < n; i++) {
      const plxVector& p = poly.vertex[i];
      const plxVector toVertex = p - centre;
      F32 s;
      if (solveQuadratic(dd, -2.0f * d.dot(toVertex), toVertex.lenSquared() - r * r, tmax, s)) {
         tmax = s;
         contact = p;
         normal = poly.vertexNormal(i);
         swept = true;
      }
      const plxVector e = poly.previous(i) - p;
      const F32 ge = e.lenSquared();
      if (ge <= 0.0f)
         continue;
      const F32 h = e.dot(toVertex);
      const F32 m = d.dot(e);
      const F32 a0 = -dd, b0 = 2.0f * d.dot(toVertex), c0 = r * r - toVertex.lenSquared();
      if (solveQuadratic(ge * a0 + m * m, ge * b0 - 2.0f * h * m, ge * c0 + h * h, tmax, s)) {
         const F32 u = m * s - h;
         if (u >= 0.0f && u <= ge) {
            contact = p + e * (u / ge);
            normal.set(-e.y, e.x);
            tmax = s;
            swept = true;
         }
      }
   }
   if (!swept)
      return false;
   // A single-point polygon has no outward direction of its own.
   if (normal.isNearZero())
      normal = centre + d * tmax - contact;
   normal.normalise();
   hit.normal = normal;
   hit.circlePoint = hit.polygonPoint = contact;
   hit.overlapped = false;
   hit.fraction = tmax;
   return true;
}

void storeOverlap(plxCollisionStatus& status, F32 t)
{
   status.contactCount = 1;
   status.collided = true;
   status.overlapped = true;
   status.timeFraction = 0.0f;
   status.collisionTime = -t;
}

void storeSwept(plxCollisionStatus& status, F32 t, F32 fraction)
{
   status.contactCount = 1;
   status.collided = true;
   status.overlapped = false;
   status.timeFraction = fraction;
   status.collisionTime = t * fraction;
}

/// The source's circle against the destination's polygon. The motion is the
/// relative one, so a polygon moving into a circle is met where it is then.
bool testCirclePolygon(F32 t, plxCollisionStatus& status)
{
   status.fullTime = t;
   status.collided = false;
   const plxPhysics& src = *status.sourcePhysics;
   const plxPhysics& dst = *status.destinationPhysics;
   const OrientedPolygon poly(dst);
   CirclePolygonHit hit;
   if (!circleAgainstPolygon(poly, src.getPosition() - dst.getPosition(), src.getCollisionCircleRadius(),
                             (src.getLinearVelocity() - dst.getLinearVelocity()) * t, hit))
      return false;
   status.normal = hit.normal;
   if (hit.overlapped) {
      status.sourceContacts[0] = dst.getPosition() + hit.circlePoint;
      status.destinationContacts[0] = dst.getPosition() + hit.polygonPoint;
      storeOverlap(status, t);
   } else {
      // Where the polygon stands at the moment of contact.
      const plxVector at = dst.getPosition() + dst.getLinearVelocity() * (t * hit.fraction) + hit.polygonPoint;
      status.sourceContacts[0] = status.destinationContacts[0] = at;
      storeSwept(status, t, hit.fraction);
   }
   return true;
}

/// The source's polygon against the destination's circle: the shared test
/// runs with the circle as the mover, then the normal and the contact
/// sides are turned round to the record's convention.
bool testPolygonCircle(F32 t, plxCollisionStatus& status)
{
   status.fullTime = t;
   status.collided = false;
   const plxPhysics& src = *status.sourcePhysics;
   const plxPhysics& dst = *status.destinationPhysics;
   const OrientedPolygon poly(src);
   CirclePolygonHit hit;
   if (!circleAgainstPolygon(poly, dst.getPosition() - src.getPosition(), dst.getCollisionCircleRadius(),
                             (dst.getLinearVelocity() - src.getLinearVelocity()) * t, hit))
      return false;
   status.normal = -hit.normal;
   if (hit.overlapped) {
      status.sourceContacts[0] = src.getPosition() + hit.polygonPoint;
      status.destinationContacts[0] = src.getPosition() + hit.circlePoint;
      storeOverlap(status, t);
   } else {
      const plxVector at = src.getPosition() + src.getLinearVelocity() * (t * hit.fraction) + hit.polygonPoint;
      status.sourceContacts[0] = status.destinationContacts[0] = at;
      storeSwept(status, t, hit.fraction);
   }
   return true;
}

// --------------------------------------------------------------------------
// Circle against circle
// --------------------------------------------------------------------------
bool testCircleCircle(F32 t, plxCollisionStatus& status)
{
   status.fullTime = t;
   status.collided = false;
   const plxPhysics& src = *status.sourcePhysics;
   const plxPhysics& dst = *status.destinationPhysics;
   const plxVector& cs = src.getPosition();
   const plxVector& cd = dst.getPosition();
   const F32 rs = src.getCollisionCircleRadius(), rd = dst.getCollisionCircleRadius();
   const plxVector d = cd - cs;
   const F32 r = rs + rd;
   const F32 gap = d.len() - r;
   if (gap < 0.0f) {
      plxVector toSource = d, toDestination = d;
      toSource.setLength(rs);
      toDestination.setLength(rd);
      status.sourceContacts[0] = cs + toSource;
      status.destinationContacts[0] = cd - toDestination;
      status.normal = -d;
      status.normal.normalise();
      storeOverlap(status, t);
      return true;
   }
   const plxVector& vs = src.getLinearVelocity();
   const plxVector& vd = dst.getLinearVelocity();
   const plxVector m = (vs - vd) * t;
   const F32 travelMax = m.len();
   // A resting source asks nothing: the mover finds the collision itself.
   if (gap > travelMax || plxMath::isNearZero(vs.lenSquared()))
      return false;
   const plxVector u = m.getNormalised();
   const F32 p = d.dot(u);
   if (p <= 0.0f)
      return false;
   const F32 q = d.lenSquared() - p * p;
   if (q >= r * r)
      return false;
   const F32 s = r * r - q;
   if (s < 0.0f)
      return false;
   const F32 travel = p - std::sqrt(s);
   if (travel > travelMax)
      return false;
   // The travel is along the relative motion, so the time is its share of
   // that motion (the source's own speed would be wrong for a moving
   // destination).
   const F32 tc = travelMax > 0.0f ? t * (travel / travelMax) : 0.0f;
   const plxVector cs2 = cs + vs * tc;
   const plxVector cd2 = cd + vd * tc;
   const plxVector e = cd2 - cs2;
   plxVector toSource = e, toDestination = e;
   toSource.setLength(rs);
   toDestination.setLength(rd);
   status.sourceContacts[0] = cs2 + toSource;
   status.destinationContacts[0] = cd2 - toDestination;
   status.normal = -e;
   status.normal.normalise();
   status.contactCount = 1;
   status.collided = true;
   status.overlapped = false;
   status.timeFraction = t > 0.0f ? tc / t : 0.0f;
   status.collisionTime = tc;
   return true;
}

// --------------------------------------------------------------------------
// Polygon against polygon
// --------------------------------------------------------------------------
/// Up to two points of a polygon that lie furthest along a direction.
struct SupportSet
{
   plxVector point[2];
   U32 count = 0;

   void find(const plxVector* vertices, U32 n, const plxVector& direction, const plxVector& tangent)
   {
      F32 extreme = -INFINITY;
      for (U32 i = 0; i < n; i++) {
         const F32 p = vertices[i].dot(direction);
         extreme = p > extreme ? p : extreme;
      }
      count = 0;
      for (U32 i = 0; i < n; i++) {
         const plxVector& v = vertices[i];
         if (v.dot(direction) < extreme - SupportTolerance)
            continue;
         if (count < 2) {
            point[count++] = v;
            continue;
         }
         // A third point widens the pair where it lies beyond it.
         const U32 lo = point[0].dot(tangent) <= point[1].dot(tangent) ? 0 : 1;
         const F32 at = v.dot(tangent);
         if (at < point[lo].dot(tangent))
            point[lo] = v;
         else if (at > point[1 - lo].dot(tangent))
            point[1 - lo] = v;
      }
      if (count == 2 && point[0].dot(tangent) > point[1].dot(tangent))
         point[0].swap(point[1]);
   }
   const plxVector& lower() const { return point[0]; }
   const plxVector& upper() const { return point[count - 1]; }

   /// The point of this side's segment nearest `p` (a single point stands
   /// for a segment of no length).
   plxVector project(const plxVector& p) const
   {
      const plxVector d = upper() - lower();
      const F32 dd = d.lenSquared();
      if (dd <= 0.0f)
         return lower();
      F32 u = (p - lower()).dot(d) / dd;
      u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
      return lower() + d * u;
   }
};

struct AxisTest
{
   const plxVector* a;
   U32 na;
   const plxVector* b;
   U32 nb;
   plxVector relativePosition;
   plxVector relativeVelocity;
   F32 limit;
   plxVector axes[MaxAxes];
   F32 times[MaxAxes];
   U32 count = 0;
   /// Some axis has the shapes touching and the motion does not press them
   /// together along it: they cannot come to overlap within the limit.
   bool heldApart = false;

   /// Projects both polygons on `n`: an overlap gives its (negative) depth,
   /// a gap the time at which the motion closes it within the limit.
   bool test(const plxVector& n)
   {
      // A degenerate edge gives no direction to separate along.
      if (n.lenSquared() <= 0.0f)
         return true;
      F32 minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
      for (U32 i = 0; i < na; i++) {
         const F32 p = a[i].dot(n);
         minA = p < minA ? p : minA;
         maxA = p > maxA ? p : maxA;
      }
      for (U32 i = 0; i < nb; i++) {
         const F32 p = b[i].dot(n);
         minB = p < minB ? p : minB;
         maxB = p > maxB ? p : maxB;
      }
      const F32 offset = relativePosition.dot(n);
      minA += offset;
      maxA += offset;
      const F32 d0 = minA - maxB, d1 = minB - maxA;
      F32 time;
      if (d0 <= 0.0f && d1 <= 0.0f) {
         time = d0 > d1 ? d0 : d1;
         const F32 length = n.len();
         if (time > -TouchTolerance * length) {
            // A lies beyond B along n when d0 is the shallower side.
            const F32 vn = relativeVelocity.dot(n);
            const F32 closing = d0 > d1 ? -vn : vn;
            if (closing * limit < TouchTolerance * length)
               heldApart = true;
         }
      } else {
         const F32 vn = relativeVelocity.dot(n);
         if (std::fabs(vn) < plxMath::Tolerance)
            return false;
         F32 t0 = -d0 / vn, t1 = d1 / vn;
         if (t0 > t1) {
            const F32 t = t0;
            t0 = t1;
            t1 = t;
         }
         time = t0 > 0.0f ? t0 : t1;
         if (time < 0.0f || time > limit)
            return false;
      }
      axes[count] = n;
      times[count] = time;
      count++;
      return true;
   }
};

bool testPolygonPolygon(F32 t, plxCollisionStatus& status)
{
   status.fullTime = t;
   status.collided = false;
   const plxPhysics& pa = *status.sourcePhysics;
   const plxPhysics& pb = *status.destinationPhysics;
   const Vector<plxVector>& polyA = pa.getCollisionPoly();
   const Vector<plxVector>& polyB = pb.getCollisionPoly();
   const U32 na = polyA.size(), nb = polyB.size();
   if (na == 0 || nb == 0 || na > MaxVertices || nb > MaxVertices)
      return false;

   // Everything in B's frame.
   const plxMatrix2 toB = pb.getInverseRotationMatrix();
   const plxMatrix2 relative = multiply(toB, pa.getRotationMatrix());
   plxVector a[MaxVertices];
   for (U32 i = 0; i < na; i++)
      a[i] = polyA[i].matrixMultiply(relative);
   const plxVector* b = polyB.address();

   AxisTest axes;
   axes.a = a;
   axes.na = na;
   axes.b = b;
   axes.nb = nb;
   axes.relativePosition = (pa.getPosition() - pb.getPosition()).matrixMultiply(toB);
   axes.relativeVelocity = (pa.getLinearVelocity() - pb.getLinearVelocity()).matrixMultiply(toB);
   axes.limit = t;
   const plxVector& v = axes.relativeVelocity;
   if (v.lenSquared() > plxMath::Tolerance && !axes.test(plxVector(-v.y, v.x)))
      return false;
   if (na > 1)
      for (U32 i = 0; i < na; i++) {
         const plxVector e = a[i] - a[i == 0 ? na - 1 : i - 1];
         if (!axes.test(plxVector(-e.y, e.x)))
            return false;
      }
   if (nb > 1)
      for (U32 i = 0; i < nb; i++) {
         const plxVector e = b[i] - b[i == 0 ? nb - 1 : i - 1];
         if (!axes.test(plxVector(-e.y, e.x)))
            return false;
      }
   if (nb == 2 && !axes.test(b[0] - b[1]))
      return false;
   if (na == 2 && !axes.test(a[0] - a[1]))
      return false;
   if (axes.count == 0)
      return false;

   // The latest entry time when the two are apart, else the shallowest
   // overlap; the first axis wins a tie.
   S32 chosen = -1;
   F32 collisionTime = 0.0f;
   for (U32 i = 0; i < axes.count; i++)
      if (axes.times[i] > 0.0f && (chosen < 0 || axes.times[i] > collisionTime)) {
         chosen = S32(i);
         collisionTime = axes.times[i];
      }
   // Shapes sliding along a face they touch meet nothing ahead: a corner
   // they come to on the way (where two tiles of a floor or a wall join)
   // only passes along that face.
   if (chosen >= 0 && axes.heldApart)
      return false;
   if (chosen < 0)
      for (U32 i = 0; i < axes.count; i++) {
         const F32 depth = axes.times[i] / axes.axes[i].len();
         if (chosen < 0 || depth > collisionTime) {
            chosen = S32(i);
            collisionTime = depth;
         }
      }
   plxVector normal = axes.axes[chosen].getNormalised();
   if (normal.dot(axes.relativePosition) < 0.0f)
      normal = -normal;
   normal = normal.matrixMultiply(pb.getRotationMatrix());

   PROFILE_SCOPE(PLX_plxPhysics_findContactPoints);
   // Both polygons where they stand at the moment of contact.
   const F32 advance = collisionTime > 0.0f ? collisionTime : 0.0f;
   plxVector wa[MaxVertices], wb[MaxVertices];
   const plxVector moveA = pa.getPosition() + pa.getLinearVelocity() * advance;
   const plxVector moveB = pb.getPosition() + pb.getLinearVelocity() * advance;
   for (U32 i = 0; i < na; i++)
      wa[i] = polyA[i].matrixMultiply(pa.getRotationMatrix()) + moveA;
   for (U32 i = 0; i < nb; i++)
      wb[i] = polyB[i].matrixMultiply(pb.getRotationMatrix()) + moveB;
   const plxVector tangent(-normal.y, normal.x);
   SupportSet sa, sb;
   sa.find(wa, na, -normal, tangent);
   sb.find(wb, nb, normal, tangent);
   if (sa.count == 0 || sb.count == 0)
      return false;

   if (sa.count == 1 && sb.count == 1) {
      status.sourceContacts[0] = sa.lower();
      status.destinationContacts[0] = sb.lower();
      status.contactCount = 1;
   } else {
      const F32 minA = sa.lower().dot(tangent), maxA = sa.upper().dot(tangent);
      const F32 minB = sb.lower().dot(tangent), maxB = sb.upper().dot(tangent);
      if (minA > maxB || minB > maxA)
         return false;
      if (minA > minB) {
         status.sourceContacts[0] = sa.lower();
         status.destinationContacts[0] = sb.project(sa.lower());
      } else {
         status.destinationContacts[0] = sb.lower();
         status.sourceContacts[0] = sa.project(sb.lower());
      }
      status.contactCount = 1;
      if (sa.count == 2 && sb.count == 2 && minA != maxA && minB != maxB) {
         if (maxA < maxB) {
            status.sourceContacts[1] = sa.upper();
            status.destinationContacts[1] = sb.project(sa.upper());
         } else {
            status.destinationContacts[1] = sb.upper();
            status.sourceContacts[1] = sa.project(sb.upper());
         }
         status.contactCount = 2;
      }
   }
   status.normal = normal;
   status.collisionTime = collisionTime;
   status.timeFraction = t > 0.0f ? collisionTime / t : 0.0f;
   status.overlapped = collisionTime < 0.0f;
   status.collided = true;
   return true;
}

enum TestKind : U8
{
   CircleCircle,
   CirclePolygon,
   PolygonCircle,
   PolygonPolygon,
   EndOfChain,
};

bool runTest(TestKind kind, F32 t, plxCollisionStatus& status)
{
   switch (kind) {
   case CircleCircle:
      return testCircleCircle(t, status);
   case CirclePolygon:
      return testCirclePolygon(t, status);
   case PolygonCircle:
      return testPolygonCircle(t, status);
   case PolygonPolygon:
      return testPolygonPolygon(t, status);
   default:
      return false;
   }
}

/// The tests each pair of detection modes runs, in order (FULL, CIRCLE and
/// POLYGON on both sides); a CUSTOM destination runs none.
const TestKind kChains[3][3][5] = {
   {
      {CircleCircle, CirclePolygon, PolygonCircle, PolygonPolygon, EndOfChain},
      {CircleCircle, PolygonCircle, EndOfChain},
      {CirclePolygon, PolygonCircle, PolygonPolygon, EndOfChain},
   },
   {
      {CircleCircle, CirclePolygon, EndOfChain},
      {CircleCircle, EndOfChain},
      {CirclePolygon, EndOfChain},
   },
   {
      {PolygonCircle, PolygonPolygon, EndOfChain},
      {PolygonCircle, EndOfChain},
      {PolygonPolygon, EndOfChain},
   },
};
}

bool plxPhysics::calculateCollision(F32 t, plxCollisionStatus& status)
{
   status.handled = false;
   status.collided = false;
   if (!(t >= 0.0f)) {
      Con::warnf("plxPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)", F64(t));
      return false;
   }
   const plxPhysics* src = status.sourcePhysics;
   const plxPhysics* dst = status.destinationPhysics;
   if (!src || !dst || !src->initialised || !dst->initialised) {
      Con::warnf("plxPhysics::calculateCollision() - Cannot proceed without initialisation!");
      return false;
   }
   const S32 srcMode = src->detectionMode, dstMode = dst->detectionMode;
   if (srcMode == plxDetectCustom)
      return status.sourceObject ? status.sourceObject->onCustomCollisionDetection(t, status) : false;
   // A mode outside the table (only a corrupt value could be) tests nothing.
   if (srcMode < plxDetectFull || srcMode > plxDetectPolygon || dstMode < plxDetectFull || dstMode > plxDetectPolygon)
      return false;
   bool found = false;
   for (const TestKind* kind = kChains[srcMode][dstMode]; *kind != EndOfChain; kind++) {
      found = runTest(*kind, t, status);
      if (!found)
         break;
   }
   return found;
}

// ==========================================================================
// Debug drawing
// ==========================================================================
void plxPhysics::renderCollisionBounds() const
{
   const bool circle = detectionMode == plxDetectFull || detectionMode == plxDetectCircle;
   const bool polygon = detectionMode == plxDetectFull || detectionMode == plxDetectPolygon;
   if (circle) {
      const F32 r = collisionCircleRadius;
      glBegin(GL_LINE_LOOP);
      for (F32 a = 0.0f; a < 6.2831855f; a += 0.017453292f)
         glVertex2f(position.x - r * std::sin(a), position.y + r * std::cos(a));
      glEnd();
   }
   const Vector<plxVector>& collisionPoly = getCollisionPoly();
   if (!polygon || collisionPoly.empty())
      return;
   const U32 n = collisionPoly.size();
   plxVector world[MaxVertices];
   const U32 count = n < MaxVertices ? n : MaxVertices;
   for (U32 i = 0; i < count; i++)
      world[i] = collisionPoly[i].matrixMultiply(rotationMatrix) + position;
   glBegin(GL_LINE_LOOP);
   for (U32 i = 0; i < count; i++)
      glVertex2f(world[i].x, world[i].y);
   glEnd();
   for (U32 i = 0; i < count; i++) {
      const F32 x = world[i].x, y = world[i].y, h = 0.4f;
      glColor3f(1.0f, 1.0f, 0.0f);
      glBegin(GL_QUADS);
      glVertex2f(x - h, y - h);
      glVertex2f(x + h, y - h);
      glVertex2f(x + h, y + h);
      glVertex2f(x - h, y + h);
      glEnd();
      glColor3f(0.0f, 1.0f, 0.0f);
      glBegin(GL_LINE_LOOP);
      glVertex2f(x - h, y - h);
      glVertex2f(x + h, y - h);
      glVertex2f(x + h, y + h);
      glVertex2f(x - h, y + h);
      glEnd();
   }
}
