/*
 * Computes the random, polar and rotation values of the 2D maths, working out angles in double
 * precision before narrowing to float.
 */
#include "plx/util/plxMath.h"

#include "math/mRandom.h"

F32 plxMath::getRandomF(F32 min, F32 max)
{
   return min + gRandGen.randF() * (max - min);
}

plxVector plxMath::polarVector(F32 degrees, F32 magnitude)
{
   const F64 radians = F64(std::fmod(degrees, 360.0f)) * M_PI / 180.0;
   return plxVector(F32(std::sin(radians) * magnitude), F32(-std::cos(radians) * magnitude));
}

void plxMatrix2::setRotation(F32 degrees)
{
   // For 90 degrees c is 0 and s is -1, so (1, 0) maps to (0, 1), which points down the screen.
   const F64 r = F64(degrees) * M_PI / -180.0;
   const F32 c = F32(std::cos(r));
   const F32 s = F32(std::sin(r));
   m[0] = c;
   m[1] = s;
   m[2] = -s;
   m[3] = c;
}

plxMatrix2 plxMatrix2::multiplyTransposed(const plxMatrix2& a, const plxMatrix2& b)
{
   plxMatrix2 r;
   r.m[0] = a.m[0] * b.m[0] + a.m[1] * b.m[1];
   r.m[1] = a.m[1] * b.m[3] + a.m[0] * b.m[2];
   r.m[2] = a.m[3] * b.m[1] + a.m[2] * b.m[0];
   r.m[3] = a.m[2] * b.m[2] + a.m[3] * b.m[3];
   return r;
}

const plxVector& plxVector::getZero()
{
   // Built on the first call, so initialisers in other source files can use it too.
   static const plxVector zero;
   return zero;
}
