/*
 * Builds rotations from directions and converts between directions and yaw/pitch angles. The
 * random cone pick reuses the orientation builder to get an axis at right angles to its cone.
 */
#include "math/mathUtils.h"

#include "math/mAngAxis.h"
#include "math/mRandom.h"

MatrixF MathUtils::createOrientFromDir(const Point3F& direction)
{
   Point3F j = direction;
   Point3F i = mCross(j, Point3F(0.0f, 0.0f, 1.0f));
   // A vertical direction has a zero cross product with z, so -y stands in: (0, 0, 1) gives x axis
   // (0, -1, 0) and z axis (-1, 0, 0).
   if (i.isZero() || i.len() == 0.0f)
      i.set(0.0f, -1.0f, 0.0f);
   i.normalizeSafe();
   Point3F k = mCross(i, j);

   MatrixF m(true);
   m.setColumn3(0, i);
   m.setColumn3(1, j);
   m.setColumn3(2, k);
   return m;
}

void MathUtils::getAnglesFromVector(const Point3F& vec, F32& yaw, F32& pitch)
{
   yaw = mAtan(vec.x, vec.y);
   if (yaw < 0.0f)
      yaw += M_2PI_F;
   pitch = mAtan(mFabs(vec.z), mMaxFloat(mFabs(vec.x), mFabs(vec.y)));
   if (vec.z < 0.0f)
      pitch = -pitch;
}

void MathUtils::getVectorFromAngles(Point3F& vec, F32 yaw, F32 pitch)
{
   Point3F v(0.0f, 1.0f, 0.0f);
   // Pitch must come first, while the vector still lies along y; yaw then swings the tilted vector
   // around z.
   MatrixF(EulerF(-pitch, 0.0f, 0.0f)).mulP(v);
   MatrixF(EulerF(0.0f, 0.0f, yaw)).mulP(v);
   vec = v;
}

Point3F MathUtils::randomDir(const Point3F& axis, F32 thetaAngleMin, F32 thetaAngleMax, F32 phiAngleMin,
                             F32 phiAngleMax)
{
   Point3F x = createOrientFromDir(axis).getColumn3(0);
   F32 theta = thetaAngleMin + gRandGenUtil.randF() * (thetaAngleMax - thetaAngleMin);
   F32 phi = phiAngleMin + gRandGenUtil.randF() * (phiAngleMax - phiAngleMin);

   Point3F dir = axis;
   MatrixF rot;
   AngAxisF(x, mDegToRad(theta)).setMatrix(&rot);
   rot.mulV(dir);
   AngAxisF(axis, mDegToRad(phi)).setMatrix(&rot);
   rot.mulV(dir);
   return dir;
}
