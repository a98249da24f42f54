/*
 * Tests matrices, quaternions, axis-angle rotations, boxes and planes, largely by reaching the
 * same result along two paths and comparing them. Elements are stored row by row, with the
 * translation in column 3, and a matrix multiplies column vectors from the left. These tests fix
 * the sign of each rotation, so a changed convention shows up here first. Tests that reinstall
 * routines hold a RoutineTableGuard, because every matrix product goes through that shared table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/conCapture.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mPlane.h"
#include "math/mQuat.h"
#include "math/mScaledTransform.h"
#include "mathTestUtil.h"
#include "math/mathInit.h"
#include "platform/platformProcessor.h"

namespace
{
// A quaternion holds half the angle, so these are the z and w of a quarter turn.
const F32 kS45 = std::sin(M_PI_F / 4), kC45 = std::cos(M_PI_F / 4);

// Sixteen different values with a bottom row that is not 0 0 0 1: a misplaced element or an
// assumption that the matrix is affine cannot go unnoticed.
MatrixF sample()
{
   return matrixFromRows({0.5f, -1.25f, 2, 3, 4, 0.75f, -6, 7, 8, 9, 10.5f, -11, 12, 13, 14, 15});
}

MatrixF rotX(F32 a)
{
   return MatrixF(EulerF(a, 0, 0));
}
MatrixF rotY(F32 a)
{
   return MatrixF(EulerF(0, a, 0));
}
MatrixF rotZ(F32 a)
{
   return MatrixF(EulerF(0, 0, a));
}
}

TEST(Matrix, EulerSingleAxisAndCombined)
{
   // Row 1 starts with -1, so a positive quarter turn about z takes x to -y.
   const MatrixF quarterZ = matrixFromRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
   expectMatrixNear(rotZ(M_PI_F / 2), quarterZ);
   // Zero tolerance: zero angles must give the identity with no rounding left over.
   expectMatrixNear(MatrixF(EulerF(0, 0, 0)), MatrixF(true), 0.0f);
   F32 s = std::sin(0.4f), c = std::cos(0.4f);
   expectMatrixNear(rotX(0.4f), matrixFromRows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}));
   expectMatrixNear(rotY(0.4f), matrixFromRows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}));

   // Several angles give the single-axis rotations composed y, then x, then z
   // from the left, with a zero translation even over a dirty matrix.
   const EulerF e(0.3f, -0.7f, 1.1f);
   MatrixF yx, yxz;
   yx.mul(rotY(e.y), rotX(e.x));
   yxz.mul(yx, rotZ(e.z));
   MatrixF m = sample();
   m.set(e);
   expectMatrixNear(m, yxz);
   EXPECT_EQ(m.getPosition(), Point3F(0, 0, 0));

   MatrixF placed(e, Point3F(1, 2, 3));
   EXPECT_EQ(placed.getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(placed[15], 1.0f);

   // And back: angles within the principal range survive the round trip.
   expectPointNear(m.toEuler(), e);
   expectPointNear(rotZ(M_PI_F / 2).toEuler(), Point3F(0, 0, M_PI_F / 2));
}

TEST(Matrix, QuaternionConversions)
{
   MatrixF m;
   // A rotation this small must come out as the exact identity.
   QuatF(0, 0, 1e-10f, 1).toMatrix(&m);
   expectMatrixNear(m, MatrixF(true), 0.0f);

   const MatrixF quarterZ = rotZ(M_PI_F / 2);
   QuatF(0, 0, kS45, kC45).toMatrix(&m);
   expectMatrixNear(m, quarterZ);
   QuatF q(quarterZ);
   EXPECT_NEAR(q.x, 0, 1e-6);
   EXPECT_NEAR(q.y, 0, 1e-6);
   EXPECT_NEAR(q.z, kS45, 1e-6);
   EXPECT_NEAR(q.w, kC45, 1e-6);

   // Every branch of the matrix-to-quaternion path returns the rotation.
   const MatrixF rotations[] = {rotX(2.8f), rotY(3.0f), rotZ(-2.9f), MatrixF(EulerF(0.3f, -0.7f, 1.1f)),
                                MatrixF(EulerF(2.5f, 0.2f, -3.0f))};
   // Angles near pi matter here: rotX(2.8) has a diagonal sum of 1 + 2 cos(2.8), about -0.88, and
   // a sum that low leaves w too small to divide by. Matrices are compared instead of quaternions
   // because q and -q are the same rotation.
   for (const MatrixF& r : rotations)
   {
      MatrixF back;
      QuatF(r).toMatrix(&back);
      expectMatrixNear(back, r);
   }

   // The quaternion built from angles turns the other way from the matrix
   // built from the same angles: its matrix is the transpose.
   const EulerF e(0.3f, -0.7f, 1.1f);
   QuatF(e).toMatrix(&m);
   MatrixF fromAngles(e);
   fromAngles.transpose();
   expectMatrixNear(m, fromAngles);
   QuatF zq(EulerF(0, 0, M_PI_F / 2));
   EXPECT_NEAR(zq.z, -kS45, 1e-6);

   AngAxisF aa(Point3F(0, 0, 1), M_PI_F / 2);
   aa.setMatrix(&m);
   expectMatrixNear(m, quarterZ);
   AngAxisF back(quarterZ);
   EXPECT_NEAR(back.angle, M_PI_F / 2, 1e-5);
   expectPointNear(back.axis, Point3F(0, 0, 1));
   // The identity has no axis of its own, so x is given along with the zero angle.
   AngAxisF none(QuatF(0, 0, 0, 1));
   EXPECT_EQ(none.axis, Point3F(1, 0, 0));
   EXPECT_EQ(none.angle, 0.0f);
}

TEST(Matrix, QuaternionAlgebra)
{
   const QuatF a(QuatF(EulerF(0.2f, 0.5f, -0.4f)));
   const QuatF b(QuatF(EulerF(-1.0f, 0.3f, 0.9f)));

   // The product's matrix is the product of the matrices, in reverse order.
   QuatF ab(a);
   ab.mul(b);
   MatrixF ma, mb, mab, expected;
   a.toMatrix(&ma);
   b.toMatrix(&mb);
   ab.toMatrix(&mab);
   // mul(b) on a quaternion applies b after a, which for matrices and column vectors puts mb on
   // the left.
   expected.mul(mb, ma);
   expectMatrixNear(mab, expected);

   QuatF undo(ab);
   // Multiplying by b and then by its inverse must lead back to a; a dot product of 1 means the
   // same rotation with the same sign.
   undo.mulInverse(b);
   EXPECT_NEAR(undo.dot(a), 1.0f, 1e-5);

   // Rotating a point agrees with the quaternion's matrix.
   Point3F v(1, 2, 3), byQuat, byMatrix;
   a.mulP(v, &byQuat);
   ma.mulV(v, &byMatrix);
   expectPointNear(byQuat, byMatrix);

   QuatF scaled(0, 0, 0, 2);
   // The inverse divides by the squared length: 2 / 4 = 0.5. A unit quaternion just changes the
   // sign of x, y and z, as tested below.
   scaled.inverse();
   EXPECT_EQ(scaled, QuatF(0, 0, 0, 0.5f));
   QuatF zero(0, 0, 0, 0);
   // Zero has no inverse and is returned as it is, whereas normalize turns it into the identity.
   EXPECT_EQ(QuatF(zero).inverse(), zero);
   EXPECT_EQ(QuatF(zero).normalize(), QuatF(0, 0, 0, 1));
   QuatF unit(0.6f, 0, 0, 0.8f);
   EXPECT_EQ(QuatF(unit).inverse(), QuatF(-0.6f, 0, 0, 0.8f));

   // Squaring doubles the angle.
   QuatF sq(QuatF(AngAxisF(Point3F(0, 1, 0), 0.5f)));
   sq.square();
   AngAxisF doubled(sq);
   EXPECT_NEAR(doubled.angle, 1.0f, 1e-5);
}

TEST(Matrix, QuaternionInterpolation)
{
   const QuatF q(QuatF(AngAxisF(Point3F(0, 0, 1), 0.8f)));
   // The same rotation with the opposite sign. A plain average of the two would be zero, so
   // interpolate has to flip one of them first.
   QuatF neg = q * -1.0f;
   QuatF r;
   r.interpolate(q, neg, 0.5f);
   EXPECT_NEAR(r.x, q.x, 1e-6);
   EXPECT_NEAR(r.z, q.z, 1e-6);
   EXPECT_NEAR(r.w, q.w, 1e-6);

   const QuatF from(0, 0, 0, 1);
   const QuatF to(QuatF(AngAxisF(Point3F(0, 0, 1), 1.2f)));
   r.interpolate(from, to, 0.25f);
   AngAxisF part(r);
   // A quarter of 1.2 is 0.3.
   EXPECT_NEAR(part.angle, 0.3f, 1e-5);

   // Extrapolation finds the end that interpolation would come back from.
   QuatF end;
   // r lies a quarter of the way from the start, so the end found must be the rotation of 1.2
   // again.
   end.extrapolate(from, r, 0.25f);
   EXPECT_NEAR(end.dot(to), 1.0f, 1e-5);
   // Equal inputs have no angle between them to divide by, and the result must still be that same
   // rotation.
   end.extrapolate(from, from, 0.5f);
   EXPECT_NEAR(end.w, 1.0f, 1e-6);
}

TEST(Matrix, InversesAndIdentities)
{
   const MatrixF rot = MatrixF(EulerF(0.3f, -0.7f, 1.1f), Point3F(4, -5, 6));
   MatrixF general(rot);
   // The scale makes the determinant 2 * 3 * 0.5 = 3, checked at the end of this test. It also
   // means that the transpose of the block is no longer its inverse.
   general.scale(Point3F(2, 3, 0.5f));

   MatrixF product;
   for (const MatrixF& src : {rot, general})
   {
      MatrixF inv(src);
      inv.inverse();
      product.mul(src, inv);
      expectMatrixNear(product, MatrixF(true));
      MatrixF full(src);
      ASSERT_TRUE(full.fullInverse());
      expectMatrixNear(full, inv);
   }
   MatrixF aff(rot);
   // Used on rot alone, whose block is a pure rotation; general carries a scale.
   aff.affineInverse();
   product.mul(aff, rot);
   expectMatrixNear(product, MatrixF(true));

   // The full inverse handles a projective row the affine one ignores.
   MatrixF proj = sample();
   MatrixF projInv(proj);
   ASSERT_TRUE(projInv.fullInverse());
   product.mul(proj, projInv);
   // A looser tolerance, as the larger elements of the sample bring more rounding.
   expectMatrixNear(product, MatrixF(true), 1e-4f);

   MatrixF zero = matrixFromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
   // A matrix that cannot be inverted returns false and is left unchanged, which the zero
   // tolerance below confirms.
   EXPECT_FALSE(zero.fullInverse());
   expectMatrixNear(zero, matrixFromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0f);

   MatrixF t = sample();
   t.transpose();
   F32 out[16];
   sample().transposeTo(out);
   for (S32 i = 0; i < 16; ++i)
   {
      // Element 1 of the transpose is element (1 % 4) * 4 + 1 / 4 = 4 of the source.
      EXPECT_EQ(t[i], sample()[(i % 4) * 4 + i / 4]);
      EXPECT_EQ(out[i], t[i]);
   }
   EXPECT_FLOAT_EQ(general.determinant(), 3.0f);
}

TEST(Matrix, AffineTestAndNormalise)
{
   EXPECT_TRUE(MatrixF(EulerF(0.3f, -0.7f, 1.1f), Point3F(1, 2, 3)).isAffine());
   MatrixF scaled(true);
   scaled.scale(Point3F(1, 2, 1));
   // Being affine here takes more than the right bottom row: a column of length 2 already fails.
   EXPECT_FALSE(scaled.isAffine());
   MatrixF projective(true);
   projective[14] = 0.5f;
   EXPECT_FALSE(projective.isAffine());

   // A skewed, stretched rotation block comes back orthonormal and keeps
   // the direction of its first column.
   MatrixF skew = MatrixF(EulerF(0.3f, -0.7f, 1.1f));
   // Elements 0, 4 and 8 are the first column, so this stretches it without turning it; element 1
   // then tilts the second column.
   skew[0] *= 1.5f;
   skew[4] *= 1.5f;
   skew[8] *= 1.5f;
   skew[1] += 0.2f;
   // Taken before normalize, which must keep this direction and adjust the other columns to it.
   Point3F col0 = skew.getColumn3(0);
   col0.normalize();
   skew.normalize();
   EXPECT_TRUE(skew.isAffine());
   expectPointNear(skew.getColumn3(0), col0);
   EXPECT_NEAR(skew.determinant(), 1.0f, 1e-5);
}

TEST(Matrix, PointVectorAndRowAccess)
{
   const MatrixF m(EulerF(0, 0, M_PI_F / 2), Point3F(10, 20, 30));
   Point3F p;
   // The turn takes (1, 0, 0) to (0, -1, 0), and the translation adds (10, 20, 30). mulV below
   // leaves the translation out.
   m.mulP(Point3F(1, 0, 0), &p);
   expectPointNear(p, Point3F(10, 19, 30));
   m.mulV(Point3F(1, 0, 0), &p);
   expectPointNear(p, Point3F(0, -1, 0));
   Point4F h(1, 0, 0, 2), out;
   m.mul(h, &out);
   // The translation is weighted by w: -1 + 2 * 20 = 39.
   EXPECT_NEAR(out.y, 39.0f, 1e-5);
   EXPECT_EQ(out.w, 2.0f);
   EXPECT_EQ(sample().getRow3(1), Point3F(4, 0.75f, -6));
   EXPECT_EQ(sample().getRow(2), Point4F(8, 9, 10.5f, -11));
   MatrixF s = sample();
   s.mul(2.0f);
   EXPECT_EQ(s[5], 1.5f);
}

TEST(Matrix, BoxAndPlaneTransforms)
{
   Point3F lo(0, 0, 0), hi(2, 1, 1);
   // Replaces the two corners with the bounds of the turned box. The new x comes from the old y, 0
   // to 1, and the new y from the negated x, -2 to 0, so minimum and maximum have to be sorted
   // again.
   gMath.matF_x_box3F(MatrixF(EulerF(0, 0, M_PI_F / 2)), lo, hi);
   expectPointNear(lo, Point3F(0, -2, 0));
   expectPointNear(hi, Point3F(1, 0, 1));

   lo.set(-1, -1, -1);
   hi.set(1, 2, 3);
   gMath.matF_x_box3F(MatrixF(EulerF(0, 0, 0), Point3F(5, 0, 0)), lo, hi);
   EXPECT_EQ(lo, Point3F(4, -1, -1));
   EXPECT_EQ(hi, Point3F(6, 2, 3));

   // The plane z = 1 under a quarter turn about x, a move and a scale.
   const MatrixF m(EulerF(M_PI_F / 2, 0, 0), Point3F(0, 0, 5));
   const Point3F scale(1, 1, 2);
   const Plane4F plane(Point3F(0, 0, 1), Point3F(0, 0, 1));
   Plane4F out;
   gMath.matF_x_scale_x_planeF(m, scale, plane, out);
   Point3F onPlane;
   // Takes (3, -2, 1), a point on the plane, through scale and matrix by hand; it must lie on the
   // transformed plane.
   m.mulP(Point3F(3 * scale.x, -2 * scale.y, 1 * scale.z), &onPlane);
   EXPECT_NEAR(out.distToPlane(onPlane), 0.0f, 1e-5);
   expectPointNear(out.getNormal(), Point3F(0, 1, 0));
   // The scale moves z = 1 to z = 2 and the turn makes that y = 2, hence d = -2. The move by 5
   // runs along the plane and changes nothing.
   EXPECT_NEAR(out.d, -2.0f, 1e-5);

   Plane4F viaScaled;
   ScaledTransform(m, scale).transformPlane(plane, &viaScaled);
   expectPointNear(viaScaled.getNormal(), out.getNormal());
   EXPECT_NEAR(viaScaled.d, out.d, 1e-5);
   ScaledTransform::identity().transformPlane(plane, &viaScaled);
   EXPECT_NEAR(viaScaled.d, -1.0f, 1e-6);
}

TEST(Matrix, SSEMultiplyMatchesPortable)
{
   if (!mHasSSEMatrixMultiply())
      GTEST_SKIP() << "no SSE multiply in this build";
   RoutineTableGuard guard;
   const MatrixF inputs[] = {sample(), MatrixF(EulerF(0.3f, -0.7f, 1.1f), Point3F(4, -5, 6)), MatrixF(true),
                             matrixFromRows({1e30f, -3e-20f, 7, 1, 0, 1e-38f, 2, 3, -1, 0.1f, 0.2f, 0.3f, 9,
                                             8, 7, 6})};
   for (const MatrixF& a : inputs)
      for (const MatrixF& b : inputs)
      {
         // The portable routine is put back for every pair, since the SSE install below replaces
         // it in the same table.
         mInstallStandardC();
         MatrixF portable, sse;
         portable.mul(a, b);
         mInstallSSEMatrixMultiply();
         sse.mul(a, b);
         // Compares the bits, not the values, so even 0 against -0 or a difference in the last
         // digit fails. Both routines must therefore round alike, also for the very large and tiny
         // inputs.
         for (S32 i = 0; i < 16; ++i)
            EXPECT_EQ(std::memcmp(&portable[i], &sse[i], sizeof(F32)), 0) << i;
      }
}

TEST(Matrix, MathInitChoosesMultiplyByFlags)
{
   RoutineTableGuard guard;
   const U32 savedProps = Platform::processorInfo.properties;
   ConCapture capture;
   Platform::processorInfo.properties = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_SSE;
   // Cleared so that the checks below see what init installs, not what an earlier test left.
   gMath.matF_x_matF = nullptr;
   gMath.mulDivS = nullptr;
   // The second argument limits the choice to the C routines although the processor flags include
   // SSE; the call without it further down may choose SSE.
   Math::init(Platform::processorInfo.properties, CPU_PROP_C);
   ASSERT_NE(gMath.matF_x_matF, nullptr);
   auto portable = gMath.matF_x_matF;
   EXPECT_EQ(mMulDiv(100000, 100000, 1000), 10000000);
   Math::init(Platform::processorInfo.properties);
   if (mHasSSEMatrixMultiply())
   {
      EXPECT_NE(gMath.matF_x_matF, portable);
   }
   Platform::processorInfo.properties = savedProps;
}

TEST(Matrix, DumpPrintsColumns)
{
   ConCapture capture;
   sample().dumpMatrix("M");
   auto lines = capture.take();
   // Stops the test on a wrong number of lines, before they are indexed.
   ASSERT_EQ(lines.size(), 4u);
   // Each printed line follows a column of the stored rows: elements 0, 4, 8 and 12 come first.
   EXPECT_EQ(lines[0], "M = | 0.5000   4.0000   8.0000   12.0000  |");
   EXPECT_EQ(lines[1], "    | -1.2500  0.7500   9.0000   13.0000  |");
}
