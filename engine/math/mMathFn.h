#pragma once
// Float helpers and the math routine table. Every heavy or processor-dependent
// operation is reached through gMath, so the set chosen at start-up (portable
// or processor-specific) applies to every caller.
#include <cmath>

#include "base/types.h"

class Point2F;
class Point3F;
class Point4F;
class MatrixF;
class Plane4F;
struct Point2D;
struct Point3D;

constexpr F32 M_PI_F = 3.14159265358979323846f;
constexpr F32 M_2PI_F = 2.0f * 3.14159265358979323846f;

struct MathRoutines
{
   S32 (*mulDivS)(S32 a, S32 b, S32 c);
   U32 (*mulDivU)(U32 a, U32 b, U32 c);
   F32 (*catmullrom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
   void (*point2F_normalize)(Point2F& p);
   void (*point2F_normalize_f)(Point2F& p, F32 length);
   void (*point2D_normalize)(Point2D& p);
   void (*point2D_normalize_f)(Point2D& p, F64 length);
   /// Kept from the static table; installation never rewrites it.
   void (*point3D_normalize_f)(Point3D& p, F64 length);
   /// A zero vector becomes (0, 0, 1).
   void (*point3F_normalize)(Point3F& p);
   void (*point3F_normalize_f)(Point3F& p, F32 length);
   void (*point3F_interpolate)(const Point3F& from, const Point3F& to, F32 t, Point3F& out);
   void (*point3D_normalize)(Point3D& p);
   void (*point3D_interpolate)(const Point3D& from, const Point3D& to, F64 t, Point3D& out);
   /// out[i] = v . point i, the points read `stride` bytes apart.
   void (*point3F_bulk_dot)(const Point3F& v, const void* points, S32 count, U32 stride, F32* out);
   void (*point3F_bulk_dot_indexed)(const Point3F& v, const void* points, S32 count, U32 stride,
                                    const U32* indices, F32* out);
   void (*quatF_to_matF)(F32 x, F32 y, F32 z, F32 w, MatrixF& m);
   void (*matF_set_euler)(const Point3F& e, MatrixF& m);
   void (*matF_set_euler_point)(const Point3F& e, const Point3F& p, MatrixF& m);
   void (*matF_identity)(MatrixF& m);
   void (*matF_inverse)(MatrixF& m);
   void (*matF_affineInverse)(MatrixF& m);
   void (*matF_transpose)(MatrixF& m);
   void (*matF_scale)(MatrixF& m, const Point3F& s);
   void (*matF_normalize)(MatrixF& m);
   F32 (*matF_determinant)(const MatrixF& m);
   /// out = a * b; out must be neither a nor b.
   void (*matF_x_matF)(const MatrixF& a, const MatrixF& b, MatrixF& out);
   void (*matF_x_point4F)(const MatrixF& m, const Point4F& v, Point4F& out);
   void (*matF_x_scale_x_planeF)(const MatrixF& m, const Point3F& s, const Plane4F& p, Plane4F& out);
   void (*matF_x_box3F)(const MatrixF& m, Point3F& min, Point3F& max);
};

/// Statically filled with the portable routines.
extern MathRoutines gMath;

/// The solvers fill `roots` in ascending order and return their count.
typedef U32 (*PolySolver2)(F32 a, F32 b, F32 c, F32* roots);
typedef U32 (*PolySolver3)(F32 a, F32 b, F32 c, F32 d, F32* roots);
typedef U32 (*PolySolver4)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);
extern PolySolver2 mSolveQuadratic;
extern PolySolver3 mSolveCubic;
extern PolySolver4 mSolveQuartic;

/// Installers called by math initialisation.
void mInstallStandardC();
void mInstallSSEMatrixMultiply();
/// True when this build carries the SSE multiply.
bool mHasSSEMatrixMultiply();

inline S32 mMulDiv(S32 a, S32 b, S32 c)
{
   return gMath.mulDivS(a, b, c);
}
inline U32 mMulDiv(U32 a, U32 b, U32 c)
{
   return gMath.mulDivU(a, b, c);
}
inline F32 mCatmullrom(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   return gMath.catmullrom(t, p0, p1, p2, p3);
}

inline F32 mFabs(F32 v)
{
   return std::fabs(v);
}
inline F32 mSqrt(F32 v)
{
   return std::sqrt(v);
}
inline F32 mSin(F32 a)
{
   return std::sin(a);
}
inline F32 mCos(F32 a)
{
   return std::cos(a);
}
inline void mSinCos(F32 angle, F32& s, F32& c)
{
   s = std::sin(angle);
   c = std::cos(angle);
}
inline F32 mAtan(F32 y, F32 x)
{
   return std::atan2(y, x);
}
inline F32 mAcosF32(F32 v)
{
   return std::acos(v);
}
inline F32 mAsinF32(F32 v)
{
   return std::asin(v);
}
inline F32 mPowF32(F32 base, F32 exponent)
{
   return std::pow(base, exponent);
}
inline F32 mFloorF32(F32 v)
{
   return std::floor(v);
}
inline F32 mCeilF32(F32 v)
{
   return std::ceil(v);
}

/// The second value when both are equal.
inline F32 mMaxFloat(F32 a, F32 b)
{
   return a > b ? a : b;
}
/// max(min(value, high), low): low wins when low > high.
inline F32 mClampFloat(F32 value, F32 low, F32 high)
{
   F32 v = value < high ? value : high;
   return v > low ? v : low;
}
inline void mSwap(F32& a, F32& b)
{
   F32 t = a;
   a = b;
   b = t;
}
inline F32 mDegToRad(F32 degrees)
{
   return F32(F64(degrees) * 3.141592653589793 / 180.0);
}
inline F32 mRadToDeg(F32 radians)
{
   return F32(F64(radians) * 180.0 / 3.141592653589793);
}

namespace Math
{
inline F32 sin(F32 a)
{
   return std::sin(a);
}
inline F32 cos(F32 a)
{
   return std::cos(a);
}
inline F32 atan2(F32 y, F32 x)
{
   return std::atan2(y, x);
}
inline F32 sqrt(F32 v)
{
   return std::sqrt(v);
}
inline F32 abs(F32 v)
{
   return std::fabs(v);
}
}
