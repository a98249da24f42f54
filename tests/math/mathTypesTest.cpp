/*
 * Pins down the edge behaviour of the basic math types: normalising, clamping, colour conversion,
 * rectangles and line clipping. Much of it concerns limits, such as zero vectors, reversed bounds,
 * touching rectangles and sums beyond the 32-bit range. Each test builds its own values and shares
 * no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/mColor.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

TEST(MathTypes, Point3FNormalisationForms)
{
   Point3F zero(0, 0, 0);
   // A zero vector has no direction, so this form falls back to (0, 0, 1).
   zero.normalize();
   EXPECT_EQ(zero, Point3F(0, 0, 1));

   Point3F z2(0, 0, 0);
   // The form that takes a length has no such fallback: the division by zero shows up as a value
   // that is not finite.
   z2.normalize(2.0f);
   EXPECT_FALSE(std::isfinite(z2.x));

   Point3F v(3, 0, 4);
   // The length is 5, so scaling to 10 doubles each component.
   v.normalize(10.0f);
   EXPECT_FLOAT_EQ(v.x, 6.0f);
   EXPECT_FLOAT_EQ(v.z, 8.0f);

   // The safe form leaves tiny vectors alone and reports zero length for them.
   Point3F tiny(0.005f, 0.0f, 0.0f);
   EXPECT_EQ(tiny.normalizeSafe(), 0.0f);
   EXPECT_EQ(tiny, Point3F(0.005f, 0, 0));
   Point3F big(0, 3, 4);
   EXPECT_FLOAT_EQ(big.normalizeSafe(), 5.0f);
   EXPECT_FLOAT_EQ(big.y, 0.6f);

   // The tolerance applies to each component and includes 0.01 itself.
   EXPECT_TRUE(Point3F(0.01f, -0.01f, 0.0f).isZero());
   EXPECT_FALSE(Point3F(0.0f, 0.0f, 0.0101f).isZero());
   EXPECT_EQ(mCross(Point3F(1, 0, 0), Point3F(0, 1, 0)), Point3F(0, 0, 1));
}

TEST(MathTypes, FloatHelpers)
{
   // With the bounds reversed, the lower-bound argument wins.
   EXPECT_EQ(mClampFloat(5, 10, 0), 10.0f);
   EXPECT_EQ(mClampFloat(-1, 0, 1), 0.0f);
   EXPECT_EQ(mClampFloat(0.5f, 0, 1), 0.5f);
   EXPECT_EQ(mMaxFloat(2, 3), 3.0f);
   EXPECT_FLOAT_EQ(mDegToRad(180.0f), 3.14159265f);
   EXPECT_FLOAT_EQ(mRadToDeg(M_PI_F / 2), 90.0f);
   EXPECT_FLOAT_EQ(Point2I(3, 4).len(), 5.0f);
   EXPECT_EQ(mMulDiv(100000, 100000, 1000), 10000000);
   // -21 / 2 is -10.5, cut towards zero.
   EXPECT_EQ(mMulDiv(-7, 3, 2), -10);
   // The unsigned form: 12000000000 / 4, where both the product and the first factor are too large
   // for an S32.
   EXPECT_EQ(mMulDiv(4000000000u, 3u, 4u), 3000000000u);
   // Catmull-Rom passes through p1 at 0 and p2 at 1.
   EXPECT_FLOAT_EQ(mCatmullrom(0.0f, 5, 1, 2, 9), 1.0f);
   EXPECT_FLOAT_EQ(mCatmullrom(1.0f, 5, 1, 2, 9), 2.0f);
   // Evenly spaced points give a straight line, so halfway between 1 and 2 is 1.5.
   EXPECT_FLOAT_EQ(mCatmullrom(0.5f, 0, 1, 2, 3), 1.5f);
}

TEST(MathTypes, ColorConversions)
{
   ColorI c = ColorF(0.5f, 1.0f, 0.0f, 0.2f).toColorI();
   EXPECT_TRUE(c.equals(ColorI(128, 255, 0, 51)));
   ColorF f = ColorI(255, 0, 128, 1).toColorF();
   // The factor is 1/255 rounded to a float.
   EXPECT_FLOAT_EQ(f.red, 255 * 0.003921569f);
   EXPECT_FLOAT_EQ(f.blue, 128 * 0.003921569f);
   ColorF over(1.5f, -0.5f, 0.25f, 1.0f);
   over.clamp();
   EXPECT_EQ(over, ColorF(1.0f, 0.0f, 0.25f, 1.0f));
   // Channels from damaged records: no number and past any range give 0.
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   EXPECT_TRUE(ColorF(nan, inf, -inf, 1e30f).toColorI().equals(ColorI(0, 0, 0, 0)));
}

TEST(MathTypes, RectIntersectOverlapAndContainment)
{
   RectI r(0, 0, 10, 10);
   // Changes r itself to the common part.
   EXPECT_TRUE(r.intersect(RectI(5, 5, 10, 10)));
   EXPECT_EQ(r, RectI(5, 5, 5, 5));

   RectI far(0, 0, 10, 10);
   EXPECT_FALSE(far.intersect(RectI(20, 20, 5, 5)));
   // A failed intersect still writes to the rectangle: the corner moves to (20, 20) and the width
   // becomes 10 - 20 = -10. Use the result only when the call returns true.
   EXPECT_EQ(far.point, Point2I(20, 20));
   EXPECT_LT(far.extent.x, 0);

   // Unlike intersect, overlap leaves its own rectangle alone and writes to dest only on success.
   // Here x runs from 9 to 10, a width of 1.
   RectI dest(-1, -1, -1, -1);
   EXPECT_TRUE(RectI(0, 0, 10, 10).overlap(RectI(9, 2, 5, 3), &dest));
   EXPECT_EQ(dest, RectI(9, 2, 1, 3));
   RectI untouched(7, 7, 7, 7);
   // Sharing only an edge is no overlap, and the target keeps its value.
   EXPECT_FALSE(RectI(0, 0, 10, 10).overlap(RectI(10, 0, 5, 5), &untouched));
   EXPECT_EQ(untouched, RectI(7, 7, 7, 7));

   RectI box(2, 3, 4, 5);
   EXPECT_TRUE(box.pointInRect(Point2I(2, 3)));
   // The far edges are exclusive: x runs from 2 to 5 and y from 3 to 7.
   EXPECT_TRUE(box.pointInRect(Point2I(5, 7)));
   EXPECT_FALSE(box.pointInRect(Point2I(6, 7)));
   EXPECT_FALSE(box.pointInRect(Point2I(5, 8)));
   EXPECT_FALSE(RectI(0, 0, 0, 5).isValidRect());

   RectF f(1, 1, 10, 6);
   // Takes the margin off both sides: the width becomes 10 - 2 * 2 = 6 and the height 6 - 2 * 1 =
   // 4.
   f.inset(2, 1);
   EXPECT_EQ(f, RectF(3, 2, 6, 4));
}

// Places and extents come from scripts: sums at the range's ends stop there
// (run under the sanitizers, a sum past the range stops the test).
TEST(MathTypes, SumsOfFarPlacesStopAtTheRangesEnds)
{
   struct
   {
      S32 a, b, sum, difference, product;
   } cases[] = {
      {2147483000, 1000, S32_MAX, 2147482000, S32_MAX},
      {S32_MIN, -1, S32_MIN, -2147483647, S32_MAX},
      {S32_MAX, S32_MIN, -1, S32_MAX, S32_MIN},
      {-5, 7, 2, -12, -35},
   };
   for (auto& c : cases) {
      EXPECT_EQ(c.sum, mAddSaturate(c.a, c.b)) << c.a << " " << c.b;
      EXPECT_EQ(c.difference, mSubSaturate(c.a, c.b)) << c.a << " " << c.b;
      EXPECT_EQ(c.product, mMulSaturate(c.a, c.b)) << c.a << " " << c.b;
      // The same sums through the point operators: x works out a + b and y works out a - b, so the
      // operators must stop at the ends as well.
      EXPECT_EQ(Point2I(c.sum, c.difference), Point2I(c.a, c.a) + Point2I(c.b, 0) - Point2I(0, c.b))
         << c.a << " " << c.b;
   }
   // S32_MIN has no positive counterpart, so its negation stops at S32_MAX.
   EXPECT_EQ(Point2I(S32_MAX, -S32_MAX), -Point2I(S32_MIN, S32_MAX));
   // Not a number gives 0, values out of range give the nearer end, and fractions are cut towards
   // zero.
   EXPECT_EQ(0, mTruncToS32(std::nan("")));
   EXPECT_EQ(S32_MAX, mTruncToS32(1e300));
   EXPECT_EQ(S32_MIN, mTruncToS32(-3e9));
   EXPECT_EQ(-2, mTruncToS32(-2.9));

   // A control at 2147483000 with an extent of 1000 ends at the range's end.
   const RectI far(2147483000, 2147483000, 1000, 1000);
   EXPECT_EQ(Point2I(S32_MAX, S32_MAX), far.endPoint());
   EXPECT_EQ(Point2I(S32_MAX, S32_MAX), far.lastPoint());
   // The last value of the range still counts as inside, although an exclusive end cannot lie
   // beyond it.
   EXPECT_TRUE(far.pointInRect(Point2I(S32_MAX, 2147483500)));
   EXPECT_FALSE(far.pointInRect(Point2I(2147482999, 2147483500)));
   RectI clipped = far;
   EXPECT_TRUE(clipped.intersect(RectI(2147483600, 0, 100, S32_MAX)));
   // The right edges, 2147483700 and 2147484000, are both past the range, yet the width stays 100.
   // The height is 2147483647 - 2147483000 = 647.
   EXPECT_EQ(RectI(2147483600, 2147483000, 100, 647), clipped);
   RectI screen(0, 0, 800, 600);
   EXPECT_FALSE(screen.intersect(far));
   RectI dest;
   EXPECT_TRUE(RectI(S32_MIN, S32_MIN, S32_MAX, S32_MAX).overlap(RectI(-10, -10, 100, 100), &dest));
   // The large rectangle ends at S32_MIN + S32_MAX = -1, which leaves -1 - (-10) = 9 each way.
   EXPECT_EQ(RectI(-10, -10, 9, 9), dest);
   Point2I a, b;
   // (Clipping works in floats: near the range's end a point moves by a
   // float's step, and stays inside the range.)
   EXPECT_TRUE(far.clipLine(Point2I(2147483100, 2147483100), Point2I(S32_MAX, S32_MAX), &a, &b));
   EXPECT_TRUE(far.pointInRect(a));
   EXPECT_EQ(Point2I(S32_MAX, S32_MAX), b);
}

TEST(MathTypes, RectLineClip)
{
   // Clipped ends lie on the last points inside, so 9 and not 10 for a width of 10. In the final
   // case the line is still at y = 10.1 when x reaches 9, so it misses although its bounding box
   // touches the rectangle.
   struct Case
   {
      Point2I p1, p2;
      bool hit;
      Point2I o1, o2;
   } cases[] = {
      {{-10, 5}, {20, 5}, true, {0, 5}, {9, 5}},
      {{20, 5}, {-10, 5}, true, {9, 5}, {0, 5}},      // order of the inputs kept
      {{5, -10}, {5, 20}, true, {5, 0}, {5, 9}},      // vertical
      {{5, 20}, {5, -10}, true, {5, 9}, {5, 0}},
      {{-5, -5}, {15, 15}, true, {0, 0}, {9, 9}},     // diagonal, both ends clipped
      {{2, 3}, {4, 6}, true, {2, 3}, {4, 6}},         // inside
      {{-5, 0}, {-1, 9}, false, {}, {}},              // left of the rectangle
      {{10, 0}, {12, 3}, false, {}, {}},              // at the right edge
      {{-10, 12}, {20, 9}, false, {}, {}},            // below once x is clipped
   };
   const RectI r(0, 0, 10, 10);
   for (const Case& c : cases)
   {
      Point2I o1(-99, -99), o2(-99, -99);
      EXPECT_EQ(r.clipLine(c.p1, c.p2, &o1, &o2), c.hit) << c.p1.x << "," << c.p1.y;
      // The output points are compared only on a hit; a miss makes no promise about them.
      if (c.hit)
      {
         EXPECT_EQ(o1, c.o1) << c.p1.x << "," << c.p1.y;
         EXPECT_EQ(o2, c.o2) << c.p1.x << "," << c.p1.y;
      }
   }
}
