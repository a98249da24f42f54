/*
 * Shared helpers for the math tests: a guard for the global routine table, and element-wise
 * comparisons with a tolerance.
 */
#pragma once
#include <gtest/gtest.h>

#include "math/mMatrix.h"

// Restores the routine table after a test that reinstalls routines.
class RoutineTableGuard
{
public:
   RoutineTableGuard() : mSaved(gMath) {}
   ~RoutineTableGuard() { gMath = mSaved; }

private:
   MathRoutines mSaved;
};

// Fills elements row by row; pass sixteen values, as the count is not checked.
inline MatrixF matrixFromRows(std::initializer_list<F32> values)
{
   MatrixF m;
   S32 i = 0;
   for (F32 v : values)
      m[i++] = v;
   return m;
}

// A tolerance of 0 demands equal values.
inline void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 tol = 1e-5f)
{
   for (S32 i = 0; i < 16; ++i)
      EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

inline void expectPointNear(const Point3F& a, const Point3F& b, F32 tol = 1e-5f)
{
   EXPECT_NEAR(a.x, b.x, tol);
   EXPECT_NEAR(a.y, b.y, tol);
   EXPECT_NEAR(a.z, b.z, tol);
}
