#pragma once
// Orientation and direction helpers built on the matrix library.
#include "math/mMatrix.h"

namespace MathUtils
{
/// Rotation whose y axis is `direction` (not normalised) and whose x axis
/// lies in the horizontal plane; identity translation.
MatrixF createOrientFromDir(const Point3F& direction);

/// Yaw in [0, 2pi) measured from +y toward +x; pitch positive upward.
void getAnglesFromVector(const Point3F& vec, F32& yaw, F32& pitch);
/// The unit vector with that yaw and pitch.
void getVectorFromAngles(Point3F& vec, F32 yaw, F32 pitch);

/// A direction within the cone around `axis`: tilted by theta (degrees)
/// from it, then turned by phi (degrees) about it.
Point3F randomDir(const Point3F& axis, F32 thetaAngleMin, F32 thetaAngleMax, F32 phiAngleMin = 0.0f,
                  F32 phiAngleMax = 360.0f);
}
