#pragma once
// Closed-form real roots of polynomials of degree two to four, coefficients
// highest power first. The roots come out ascending; leading coefficients
// within 1e-8 of zero drop the degree. Callers go through mSolveQuadratic,
// mSolveCubic and mSolveQuartic (mMathFn.h).
#include "math/mMathFn.h"

U32 mSolveQuadratic_C(F32 a, F32 b, F32 c, F32* roots);
U32 mSolveCubic_C(F32 a, F32 b, F32 c, F32 d, F32* roots);
U32 mSolveQuartic_C(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);
