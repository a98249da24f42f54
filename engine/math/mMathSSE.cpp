// The SSE 4x4 multiply. It keeps every row of b in a register and forms each
// result row as a0*b0 + a1*b1 + a2*b2 + a3*b3 in the same order as the
// portable routine, so both give the same bits.
#include "math/mMathFn.h"
#include "math/mMatrix.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

namespace
{
void matF_x_matF_SSE(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
   const F32* pa = a.m;
   const F32* pb = b.m;
   F32* po = out.m;
   __m128 b0 = _mm_loadu_ps(pb), b1 = _mm_loadu_ps(pb + 4), b2 = _mm_loadu_ps(pb + 8), b3 = _mm_loadu_ps(pb + 12);

   auto row = [&](S32 i) {
      __m128 r = _mm_mul_ps(_mm_set1_ps(pa[i * 4 + 0]), b0);
      r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(pa[i * 4 + 1]), b1));
      r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(pa[i * 4 + 2]), b2));
      return _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(pa[i * 4 + 3]), b3));
   };
   for (S32 i = 0; i < 3; ++i)
   {
      __m128 r = row(i);
      _mm_storel_pi(reinterpret_cast<__m64*>(po + i * 4), r);
      _mm_storeh_pi(reinterpret_cast<__m64*>(po + i * 4 + 2), r);
   }
   _mm_storeu_ps(po + 12, row(3));
}
}

bool mHasSSEMatrixMultiply()
{
   return true;
}

void mInstallSSEMatrixMultiply()
{
   gMath.matF_x_matF = matF_x_matF_SSE;
}

#else

bool mHasSSEMatrixMultiply()
{
   return false;
}

void mInstallSSEMatrixMultiply() {}

#endif
