/*
 * Converts rotations to and from axis and angle, going through a quaternion for matrices.
 */
#include "math/mAngAxis.h"

#include "math/mMatrix.h"
#include "math/mQuat.h"

AngAxisF& AngAxisF::set(const MatrixF& m)
{
   return set(QuatF(m));
}

AngAxisF& AngAxisF::set(const QuatF& q)
{
   angle = 2.0f * mAcosF32(q.w);
   F32 s = mSqrt(1.0f - q.w * q.w);
   // With w at 1 or -1, s is 0 and cannot divide.
   if (s == 0.0f)
      axis.set(1.0f, 0.0f, 0.0f);
   else
      axis.set(q.x / s, q.y / s, q.z / s);
   return *this;
}

MatrixF* AngAxisF::setMatrix(MatrixF* out) const
{
   return QuatF(*this).toMatrix(out);
}
