/*
 * Checks geometry helpers against results worked out by hand. Most tests walk a table of cases or
 * a loop and compare with a small tolerance, while values that come out exact are compared as
 * equal. Boxes are tested against lines and turned boxes, then directions are turned into
 * matrices, angles and random cones, and last comes the three-point curve patch. The tests share
 * no data, apart from the global random generator, whose seed is put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/mBox.h"
#include "math/mRandom.h"
#include "math/mSplinePatch.h"
#include "math/mathUtils.h"
#include "mathTestUtil.h"

TEST(Geometry, BoxLineCollision)
{
   const Box3F unit(0, 0, 0, 1, 1, 1);
   struct Case
   {
      Point3F start, end;
      bool hit;
      // The fraction of the way from start to end: going from x = -1 to 2, the face at x = 0 is
      // reached after 1 of 3 units. In the last case the x and y faces are reached together, and
      // the x normal is expected.
      F32 t;
      Point3F normal;
   } cases[] = {
      {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, 1.0f / 3.0f, {-1, 0, 0}},
      {{2, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, true, 1.0f / 3.0f, {1, 0, 0}},
      {{0.5f, 0.5f, 3}, {0.5f, 0.5f, -1}, true, 0.5f, {0, 0, 1}},
      {{0.5f, -2, 0.5f}, {0.5f, 2, 0.5f}, true, 0.5f, {0, -1, 0}},
      {{0.5f, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, true, 0.0f, {0, 0, 0}}, // starts inside
      {{-1, 2, 0.5f}, {2, 2, 0.5f}, false, 0, {}},                  // passes above
      {{-1, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, false, 0, {}},        // stops short
      {{-1, -0.5f, 0.5f}, {0.5f, 3, 0.5f}, false, 0, {}},           // misses the corner
      {{-1, -1, 0.5f}, {2, 2, 0.5f}, true, 1.0f / 3.0f, {-1, 0, 0}},
   };
   for (const Case& c : cases)
   {
      // Starting values that no case expects, so a hit that fails to write its results is noticed.
      F32 t = -1;
      Point3F n(9, 9, 9);
      EXPECT_EQ(unit.collideLine(c.start, c.end, &t, &n), c.hit) << c.start.x << " " << c.start.y;
      if (c.hit)
      {
         EXPECT_NEAR(t, c.t, 1e-6);
         EXPECT_EQ(n, c.normal);
      }
   }
}

TEST(Geometry, OrientedBoxOverlap)
{
   const Box3F box(-1, -1, -1, 1, 1, 1);
   // Half sizes, so both boxes are 2 wide and unturned ones part at a centre distance of 2. Turned
   // by 45 degrees the limit along x is 1 + 1.414, between 2.3 and 2.5. At (2, 2) the centres are
   // 2.83 apart along the diagonal, more than 1.414 + 1.
   const Point3F half(1, 1, 1);
   struct Case
   {
      EulerF rot;
      Point3F centre;
      bool overlap;
   } cases[] = {
      {{0, 0, 0}, {1.9f, 0, 0}, true},
      {{0, 0, 0}, {2.1f, 0, 0}, false},
      {{0, 0, M_PI_F / 4}, {2.3f, 0, 0}, true},   // a corner reaches out to 1 + sqrt 2
      {{0, 0, M_PI_F / 4}, {2.5f, 0, 0}, false},
      {{0, 0, M_PI_F / 4}, {2.0f, 2.0f, 0}, false}, // face axis of the turned box separates
      // Edge against edge: only a cross-product axis separates these.
      {{M_PI_F / 4, 0, M_PI_F / 4}, {2.6f, 0, 2.6f}, false},
      {{M_PI_F / 4, 0, M_PI_F / 4}, {1.5f, 0, 1.5f}, true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(box.collideOrientedBox(half, MatrixF(c.rot, c.centre)), c.overlap)
         << c.centre.x << " " << c.centre.y << " " << c.centre.z;
}

TEST(Geometry, OrientationFromDirection)
{
   // Column 1 is the forward axis, so the +y direction must give the identity.
   MatrixF m = MathUtils::createOrientFromDir(Point3F(0, 1, 0));
   expectMatrixNear(m, MatrixF(true));

   m = MathUtils::createOrientFromDir(Point3F(1, 1, 0.5f));
   // The forward column keeps the length of the input, while the side column is level and of unit
   // length.
   expectPointNear(m.getColumn3(1), Point3F(1, 1, 0.5f));
   EXPECT_NEAR(m.getColumn3(0).z, 0.0f, 1e-6);
   EXPECT_NEAR(m.getColumn3(0).len(), 1.0f, 1e-6);
   EXPECT_NEAR(mDot(m.getColumn3(0), m.getColumn3(1)), 0.0f, 1e-6);
   EXPECT_EQ(m.getPosition(), Point3F(0, 0, 0));

   // Straight up has no horizontal side; x falls back to -y.
   m = MathUtils::createOrientFromDir(Point3F(0, 0, 2));
   expectPointNear(m.getColumn3(0), Point3F(0, -1, 0));
   // The cross product of the first two columns, (0, -1, 0) and (0, 0, 2), so it takes on the
   // length 2.
   expectPointNear(m.getColumn3(2), Point3F(-2, 0, 0));
}

TEST(Geometry, YawPitchRoundTrip)
{
   struct Case
   {
      Point3F v;
      // Yaw runs from +y toward +x and stays in 0 to 2 pi, so -x gives 3 pi / 2 and not -pi / 2.
      // Pitch is positive upward.
      F32 yaw, pitch;
   } cases[] = {
      {{0, 1, 0}, 0, 0},
      {{1, 0, 0}, M_PI_F / 2, 0},
      {{-1, 0, 0}, 3 * M_PI_F / 2, 0},
      {{0, -1, 1}, M_PI_F, M_PI_F / 4},
      {{0, 1, -1}, 0, -M_PI_F / 4},
   };
   for (const Case& c : cases)
   {
      F32 yaw, pitch;
      MathUtils::getAnglesFromVector(c.v, yaw, pitch);
      EXPECT_NEAR(yaw, c.yaw, 1e-6);
      EXPECT_NEAR(pitch, c.pitch, 1e-6);
      Point3F back, unit = c.v;
      // Angles carry no length, so the way back can only give the unit vector.
      unit.normalize();
      MathUtils::getVectorFromAngles(back, yaw, pitch);
      expectPointNear(back, unit);
   }
}

TEST(Geometry, RandomDirectionStaysInTheCone)
{
   // The utility generator is shared: leave it as this test found it.
   struct Restore
   {
      S32 state = gRandGenUtil.getSeed();
      // As a destructor this also runs when the test is left early.
      ~Restore() { gRandGenUtil.setSeed(state); }
   } restore;
   const Point3F axis(0, 0, 1);
   for (S32 i = 0; i < 200; ++i)
   {
      Point3F d = MathUtils::randomDir(axis, 10.0f, 30.0f);
      // Dividing by the length keeps the angle right even if d is not quite a unit vector; the
      // length has its own check below.
      F32 angle = mRadToDeg(std::acos(mDot(d, axis) / d.len()));
      EXPECT_GE(angle, 10.0f - 1e-3f);
      EXPECT_LE(angle, 30.0f + 1e-3f);
      EXPECT_NEAR(d.len(), 1.0f, 1e-5);
   }
   // A fixed tilt with no turn: an axis-angle matrix turns +y about +x
   // toward -z, and the result keeps that sense.
   Point3F d = MathUtils::randomDir(Point3F(0, 1, 0), 90.0f, 90.0f, 0.0f, 0.0f);
   expectPointNear(d, Point3F(0, 0, -1));
}

TEST(Geometry, QuadPatch)
{
   QuadPatch patch;
   EXPECT_EQ(patch.getNumReqControlPoints(), 3);
   // Overrides both calc forms with empty bodies only so that the base's default point count can
   // be asked for.
   struct Bare : SplinePatch
   {
      void calc(const Point3F*, F32, Point3F&) override {}
      void calc(F32, Point3F&) override {}
   } bare;
   EXPECT_EQ(bare.getNumReqControlPoints(), 0);

   SplCtrlPts pts;
   // The patch needs three points. The fourth is kept in the list but must not pull on the curve,
   // and its 7s would show.
   const Point3F four[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {7, 7, 7}};
   pts.submitPoints(four, 4);
   patch.submitControlPoints(pts);
   EXPECT_EQ(patch.getControlPoints()->getNumPoints(), 4u);

   Point3F r;
   patch.calc(0.0f, r);
   EXPECT_EQ(r, Point3F(0, 0, 0));
   patch.calc(1.0f, r);
   EXPECT_EQ(r, Point3F(1, 1, 0));
   patch.calc(0.5f, r);
   // At one half the middle and last points weigh 1/4 each: x is 1/4 + 1/4 and y is 1/4.
   EXPECT_EQ(r, Point3F(0.5f, 0.25f, 0));

   patch.setControlPoint(Point3F(2, 2, 2), 2);
   // The end of the curve is the last point, so this shows that the change reached the curve and
   // not just the stored point.
   patch.calc(1.0f, r);
   EXPECT_EQ(r, Point3F(2, 2, 2));
   EXPECT_EQ(*patch.getControlPoint(2), Point3F(2, 2, 2));

   const Point3F other[] = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}};
   // Passing points directly also leaves their curve in the patch, which the last check depends
   // on.
   patch.calc(other, 1.0f, r);
   EXPECT_EQ(r, Point3F(2, 2, 1));

   // Too few points keep the curve it had.
   SplCtrlPts two;
   two.submitPoints(four, 2);
   patch.submitControlPoints(two);
   patch.calc(1.0f, r);
   // Still the end of the curve from other, not that of the points submitted first.
   EXPECT_EQ(r, Point3F(2, 2, 1));
}
