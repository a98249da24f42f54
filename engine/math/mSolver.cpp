/*
 * Finds real roots by shifting the variable to remove the second-highest term, solving the reduced
 * form and shifting back. A vanishing leading coefficient hands the rest to the next lower solver,
 * and the quartic also uses the cubic and quadratic ones for its own steps. Callers must provide
 * room for as many roots as the degree, and only the returned count of entries is meaningful. The
 * variables at the end start out pointing at these versions.
 */
#include "math/mSolver.h"

namespace
{
inline bool nearZero(F64 v)
{
   return v > -1e-8 && v < 1e-8;
}

inline F64 cubeRoot(F64 x)
{
   return x < 0.0 ? -std::cbrt(-x) : std::cbrt(x);
}

void sortAscending(F32* roots, U32 count)
{
   for (U32 i = 0; i < count; ++i)
      for (U32 j = i + 1; j < count; ++j)
         if (roots[j] < roots[i])
            mSwap(roots[i], roots[j]);
}
}

U32 mSolveQuadratic_C(F32 a, F32 b, F32 c, F32* roots)
{
   if (nearZero(a))
   {
      // With a and b both near zero only a constant is left, and no root is reported whatever c
      // is.
      if (nearZero(b))
         return 0;
      roots[0] = -c / b;
      return 1;
   }
   F32 d = b * b - 4.0f * a * c;
   // A double root is reported once.
   if (nearZero(d))
   {
      roots[0] = -b / (2.0f * a);
      return 1;
   }
   if (d < 0.0f)
      return 0;
   F32 s = mSqrt(d);
   roots[0] = (s - b) / (2.0f * a);
   roots[1] = (-b - s) / (2.0f * a);
   // For positive a the second root is the smaller. x² - 3x + 2 gives 2 and then 1, so they are
   // exchanged.
   if (roots[1] < roots[0])
      mSwap(roots[0], roots[1]);
   return 2;
}

U32 mSolveCubic_C(F32 a, F32 b, F32 c, F32 d, F32* roots)
{
   if (nearZero(a))
      return mSolveQuadratic_C(b, c, d, roots);

   // The intermediate terms are carried wider than the coefficients: rounded
   // to F32 at every step, the discriminant of a double root or the resolvent
   // of a quartic lands a few ulps on the wrong side of zero and roots vanish.
   const F64 third = 1.0 / 3.0, twoOver27 = 2.0 / 27.0;
   F64 A = F64(b) / a, B = F64(c) / a, C = F64(d) / a;
   F64 A2 = A * A;
   // Substituting x = y - A / 3 leaves y³ + 3py + 2q = 0, and the sign of D = q² + p³ tells how
   // many real roots it has.
   F64 p = (A2 * -third + B) * third;
   F64 q = (A2 * A * twoOver27 - B * A * third + C) * 0.5;
   F64 p3 = p * p * p;
   F64 D = q * q + p3;

   F64 r[3];
   U32 count;
   if (nearZero(D))
   {
      if (nearZero(q))
      {
         r[0] = 0.0;
         count = 1;
      }
      else
      {
         // D near zero means a single root 2u and a double root -u. y³ - 3y - 2 has q = -1, so u =
         // 1 and the roots are 2 and -1.
         F64 u = cubeRoot(-q);
         r[0] = 2.0 * u;
         r[1] = -u;
         count = 2;
      }
   }
   else if (D < 0.0)
   {
      // A negative D forces p below zero, so both square roots are real. x³ - 6x² + 11x - 6 has p
      // = -1/3 and q = 0, giving y = 1, 0, -1, and the shift of -2 turns these into 3, 2, 1 before
      // sorting.
      F64 phi = std::acos(-q / std::sqrt(-p3)) / 3.0;
      F64 t = 2.0 * std::sqrt(-p);
      const F64 piOver3 = 1.0471975511965976;
      r[0] = t * std::cos(phi);
      r[1] = -t * std::cos(phi + piOver3);
      r[2] = -t * std::cos(phi - piOver3);
      count = 3;
   }
   else
   {
      F64 s = std::sqrt(D);
      r[0] = cubeRoot(s - q) - cubeRoot(s + q);
      count = 1;
   }

   F64 shift = A / 3.0;
   for (U32 i = 0; i < count; ++i)
      roots[i] = F32(r[i] - shift);
   sortAscending(roots, count);
   return count;
}

U32 mSolveQuartic_C(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots)
{
   if (nearZero(a))
      return mSolveCubic_C(b, c, d, e, roots);

   // x = y - A / 4 reduces the quartic to y⁴ + py² + qy + r.
   F32 A = b / a, B = c / a, C = d / a, D = e / a;
   F32 A2 = A * A;
   F32 p = B - 0.375f * A2;
   F32 q = C + 0.125f * A2 * A - 0.5f * A * B;
   F32 r = -0.01171875f * A2 * A2 + 0.0625f * A2 * B - 0.25f * A * C + D;

   U32 count;
   if (nearZero(r))
   {
      // Without a constant term y factors out, leaving a cubic and the root 0.
      count = mSolveCubic_C(1.0f, 0.0f, p, q, roots);
      roots[count++] = 0.0f;
   }
   else
   {
      F32 cubic[3];
      // A root z of this cubic lets the quartic split into two quadratics. For y⁴ - 5y² + 4 the
      // smallest is z = -2.5, so u = 1.5 and v = 0, leaving y² - 4 and y² - 1.
      mSolveCubic_C(1.0f, -0.5f * p, -r, 0.5f * r * p - 0.125f * q * q, cubic);
      F32 z = cubic[0];
      F32 u = z * z - r;
      F32 v = 2.0f * z - p;
      if (nearZero(u))
         u = 0.0f;
      else if (u > 0.0f)
         u = mSqrt(u);
      else
         return 0;
      if (nearZero(v))
         v = 0.0f;
      else if (v > 0.0f)
         v = mSqrt(v);
      else
         return 0;
      // The factors multiply out to a linear term 2uv, which must equal q; u is not negative, so v
      // takes the sign of q.
      if (q < 0.0f)
         v = -v;
      count = mSolveQuadratic_C(1.0f, v, z - u, roots);
      count += mSolveQuadratic_C(1.0f, -v, z + u, roots + count);
   }

   F32 shift = 0.25f * A;
   for (U32 i = 0; i < count; ++i)
      roots[i] -= shift;
   sortAscending(roots, count);
   return count;
}

PolySolver2 mSolveQuadratic = mSolveQuadratic_C;
PolySolver3 mSolveCubic = mSolveCubic_C;
PolySolver4 mSolveQuartic = mSolveQuartic_C;
