/*
 * Checks the text, geometry and number helpers with small hand-worked values. Text elements are
 * counted, extracted and parsed into vectors; lines and points are tested against boxes; rotations
 * are applied and undone; and vector lengths and tolerant comparisons are probed at their limits.
 * The tests share no state, so they can run in any order.
 */
#include "plx/plxFixture.h"
#include "plx/util/plxUtility.h"

TEST(PlxUtility, TextElementsSplitAtRunsOfBlanksTabsAndLineFeeds)
{
   struct Case
   {
      const char* text;
      U32 count;
   } cases[] = {{"  3\t4\n", 2}, {"", 0}, {" \t\n", 0}, {"1 2 3", 3}, {"a", 1}, {nullptr, 0}};
   for (const Case& c : cases)
      EXPECT_EQ(plxUtility::countStringElements(c.text), c.count) << (c.text ? c.text : "null");

   EXPECT_STREQ(plxUtility::extractStringElement("1 2 3", 1), "2");
   // Indices start at 0, and one past the last element gives a single blank, not an empty string
   // or null.
   EXPECT_STREQ(plxUtility::extractStringElement("1 2 3", 3), " ");
   EXPECT_STREQ(plxUtility::extractStringElement("", 0), " ");
   // An element longer than the shared buffer is cut, not overrun.
   const std::string huge(5000, '7');
   EXPECT_LT(std::strlen(plxUtility::extractStringElement(huge.c_str(), 0)), huge.size());

   // The nines would show up if the parse left the vector alone. With only one element for two
   // components the result is (0, 0), not (7, 0).
   plxVector v(9, 9);
   EXPECT_VEC_NEAR(plxUtility::parseStringElementVector(v, "7", 0), 0, 0);
   EXPECT_VEC_NEAR(plxUtility::parseStringElementVector(v, "5 6 7", 1), 6, 7);
   Point3F p(1, 1, 1);
   plxUtility::parseStringElementPoint3F(p, "1 2", 0);
   EXPECT_EQ(p.x + p.y + p.z, 0.0f);
}

TEST(PlxUtility, LineAgainstBoxGivesTheEntryFraction)
{
   const plxVector lo(-1, -1), hi(1, 1);
   struct Case
   {
      plxVector start, end;
      bool hit;
      // How far along start to end the line enters the box: from x = -10 to 10 it meets x = -1
      // after 9 of 20 units, so 0.45. A start inside the box gives 0.
      F32 fraction;
   } cases[] = {
      {{-10, 0}, {10, 0}, true, 0.45f},  {{-10, 5}, {10, 5}, false, 0},  {{10, 0}, {-10, 0}, true, 0.45f},
      {{0, 0}, {0.5f, 0.5f}, true, 0.0f}, {{0, -10}, {0, 10}, true, 0.45f}, {{2, 2}, {3, 3}, false, 0},
      {{0, 5}, {0, 5}, false, 0},         {{0.5f, 0}, {0.5f, 0}, true, 0},
   };
   for (const Case& c : cases) {
      // No valid fraction is negative, so a hit that fails to write its result is caught.
      F32 fraction = -1;
      EXPECT_EQ(plxUtility::lineRectIntersect(c.start, c.end, lo, hi, &fraction), c.hit)
         << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
      if (c.hit) {
         EXPECT_NEAR(fraction, c.fraction, 1e-5);
      }
   }
   EXPECT_TRUE(plxUtility::pointInBounds(plxVector(1, 1), plxVector(2, 2), plxVector(0, 0)));
   // A point on the edge counts as inside.
   EXPECT_TRUE(plxUtility::pointInBounds(plxVector(2, 0), plxVector(2, 2), plxVector(0, 0)));
   EXPECT_FALSE(plxUtility::pointInBounds(plxVector(2.01f, 0), plxVector(2, 2), plxVector(0, 0)));
}

TEST(PlxUtility, RotationsTurnWithTheScreensYAxisDown)
{
   // 90 degrees turns "up" (0, -1) to the right (1, 0).
   plxMatrix2 m;
   m.setRotation(90.0f);
   EXPECT_VEC_NEAR(plxVector(0, -1).matrixMultiply(m), 1, 0);
   // The transposed product undoes the rotation.
   EXPECT_VEC_NEAR(plxVector(0, -1).matrixMultiply(m).transposeMultiply(m), 0, -1);
   const plxMatrix2 identity = plxMatrix2::multiplyTransposed(m, m);
   EXPECT_NEAR(identity.m[0], 1, 1e-6);
   EXPECT_NEAR(identity.m[1], 0, 1e-6);
   EXPECT_NEAR(identity.m[3], 1, 1e-6);

   plxVector out;
   // The offset from the centre, (0, -1), turns to (1, 0); adding (10, 5) back gives (11, 5).
   plxUtility::rotatePointAbout(m, plxVector(10, 4), plxVector(10, 5), out);
   EXPECT_VEC_NEAR(out, 11, 5);
   plxVector corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, world[4], back[4];
   plxUtility::transformRect2D(m, corners, plxVector(100, 50), world);
   EXPECT_VEC_NEAR(world[0], 101, 49);
   // The inverse expects a matrix that is already transposed, whereas transposeMultiply above
   // takes the rotation itself.
   plxUtility::inverseTransformRect2D(m.transposed(), world, plxVector(100, 50), back);
   for (U32 i = 0; i < 4; i++)
      EXPECT_VEC_NEAR(back[i], corners[i].x, corners[i].y);

   EXPECT_VEC_NEAR(plxMath::polarVector(90, 2), 2, 0);
   // Angles past a full turn wrap: 540 degrees acts as 180, which points down the screen.
   EXPECT_VEC_NEAR(plxMath::polarVector(360 + 180, 1), 0, 1);
}

TEST(PlxUtility, VectorsAndTolerantComparisons)
{
   plxVector v(3, 4);
   // The return value is the length before scaling.
   EXPECT_EQ(v.normalise(), 5.0f);
   EXPECT_VEC_NEAR(v, 0.6f, 0.8f);
   plxVector zero;
   EXPECT_EQ(zero.normalise(), 0.0f);
   EXPECT_VEC_NEAR(zero, 0, 0);
   // A zero vector has no direction to stretch, so it stays zero.
   zero.setLength(5);
   EXPECT_VEC_NEAR(zero, 0, 0);
   EXPECT_VEC_NEAR(plxVector(1, 2).getPerp(), -2, 1);
   EXPECT_VEC_NEAR(plxVector(0, 0).lerp(plxVector(10, 20), 0.25f), 2.5f, 5);
   plxVector small(0.00005f, 3);
   small.clampNearZero();
   EXPECT_EQ(small.x, 0.0f);
   EXPECT_TRUE(plxVector(0.005f, 0.005f).isNearZero());
   EXPECT_FALSE(plxVector(0.02f, 0).isNearZero());

   EXPECT_TRUE(plxMath::isNearEqual(1.0f, 1.00005f));
   // The tolerance only decides between values that are not plainly ordered.
   EXPECT_TRUE(plxMath::isLessOrEqual(0.99995f, 1.0f));
   EXPECT_FALSE(plxMath::isLessOrEqual(1.00005f, 1.0f));
   EXPECT_TRUE(plxMath::isGreaterOrEqual(1.0f, 1.0f));
   EXPECT_FALSE(plxMath::isGreaterOrEqual(0.99995f, 1.0f));
   F32 low, high;
   plxMath::sortPair(5, 2, low, high);
   EXPECT_EQ(low, 2);
   EXPECT_EQ(high, 5);
   // The remainder keeps the sign of the dividend: -10, not 350.
   EXPECT_EQ(plxMath::fmod(-370, 360), -10);
   for (int i = 0; i < 100; i++) {
      const F32 r = plxMath::getRandomF(2, 3);
      EXPECT_GE(r, 2.0f);
      EXPECT_LT(r, 3.0f);
   }
}
