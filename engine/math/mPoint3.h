/*
 * Provides the float vector type and its arithmetic. Componentwise work is done inline, while
 * normalising and interpolating go through gMath and so follow whichever routines are installed.
 * Lengths and products are computed in single precision.
 */
#pragma once
// Three-component float points and vectors. A Point3F also carries Euler
// angles (radians about x, y and z), under the name EulerF.
#include "math/mMathFn.h"

class Point3F
{
public:
   F32 x, y, z;

   // Leaves the components uninitialised, so set them before reading.
   Point3F() = default;
   constexpr Point3F(F32 x_, F32 y_, F32 z_) : x(x_), y(y_), z(z_) {}

   void set(F32 x_, F32 y_, F32 z_)
   {
      x = x_;
      y = y_;
      z = z_;
   }

   F32 len() const { return mSqrt(x * x + y * y + z * z); }
   F32 length() const { return len(); }
   F32 lenSquared() const { return x * x + y * y + z * z; }
   /// Every squared component at most 0.0001.
   bool isZero() const
   {
      const F32 eps = 0.0001f;
      return x * x <= eps && y * y <= eps && z * z <= eps;
   }
   void normalize() { gMath.point3F_normalize(*this); }
   // Unlike the version without a length, the portable routine behind this has no zero case, so
   // the vector must be non-zero.
   void normalize(F32 length) { gMath.point3F_normalize_f(*this, length); }
   /// Leaves short vectors alone; returns the length it found.
   F32 normalizeSafe()
   {
      // A vector that isZero accepts reports length 0 whatever its true length: (0.005, 0, 0)
      // returns 0 and is not scaled.
      F32 l = isZero() ? 0.0f : len();
      if (l > 0.0001f)
         *this *= 1.0f / l;
      return l;
   }
   void neg()
   {
      x = -x;
      y = -y;
      z = -z;
   }
   void convolve(const Point3F& p)
   {
      x *= p.x;
      y *= p.y;
      z *= p.z;
   }
   void interpolate(const Point3F& from, const Point3F& to, F32 t)
   {
      gMath.point3F_interpolate(from, to, t, *this);
   }

   // Exact comparison without tolerance; a NaN component makes a point unequal even to itself.
   bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3F& p) const { return !(*this == p); }
   Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
   Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F& operator+=(const Point3F& p)
   {
      x += p.x;
      y += p.y;
      z += p.z;
      return *this;
   }
   Point3F& operator-=(const Point3F& p)
   {
      x -= p.x;
      y -= p.y;
      z -= p.z;
      return *this;
   }
   Point3F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      z *= s;
      return *this;
   }
};

// An alias, not a separate type, so the compiler accepts a position where angles are expected.
typedef Point3F EulerF;

/// Three doubles, for the double-precision table entries.
struct Point3D
{
   F64 x, y, z;
};

inline F32 mDot(const Point3F& a, const Point3F& b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed: x cross y gives z. out must be neither a nor b, because out->x is written before
// a.x and b.x are read.
inline void mCross(const Point3F& a, const Point3F& b, Point3F* out)
{
   out->x = a.y * b.z - a.z * b.y;
   out->y = a.z * b.x - a.x * b.z;
   out->z = a.x * b.y - a.y * b.x;
}

inline Point3F mCross(const Point3F& a, const Point3F& b)
{
   Point3F r;
   mCross(a, b, &r);
   return r;
}
