#pragma once
// The 2D vocabulary: a float vector, a 2 x 2 row-order matrix and the tolerant
// float comparisons. Magnitudes below plxMath::Tolerance count as zero
// everywhere in the 2D code.
#include <cmath>

#include "math/mPoint2.h"

namespace plxMath
{
constexpr F64 Tolerance = 0.0001;

inline bool isNearZero(F32 a) { return std::fabs(a) < Tolerance; }
inline bool isNearEqual(F32 a, F32 b) { return isNearZero(a - b); }
inline bool isNearEqualWithin(F32 a, F32 b, F32 tolerance) { return std::fabs(a - b) <= tolerance; }
inline bool isLess(F32 a, F32 b) { return a < b; }
inline bool isGreater(F32 a, F32 b) { return a > b; }
inline bool isLessOrEqual(F32 a, F32 b) { return a < b || (!(a > b) && isNearEqual(a, b)); }
inline bool isGreaterOrEqual(F32 a, F32 b) { return a > b || (!(a < b) && isNearEqual(a, b)); }
inline bool isPositive(F32 a) { return a > 0.0f; }
inline bool isNegative(F32 a) { return a < 0.0f; }
/// The first when it is less than the second, else the second.
inline F32 getMin(F32 a, F32 b) { return a < b ? a : b; }
inline F32 getMax(F32 a, F32 b) { return a > b ? a : b; }
/// high = a when a > b, else b; low is the other.
inline void sortPair(F32 a, F32 b, F32& low, F32& high)
{
   high = a > b ? a : b;
   low = a > b ? b : a;
}
/// The floating remainder with the sign of `a`.
inline F32 fmod(F32 a, F32 b) { return std::fmod(a, b); }
inline F32 fmodWrap(F32 a, F32 b) { return std::fmod(a, b); }
inline bool isFinite(F32 a) { return std::isfinite(a); }
/// min + r x (max - min), r uniform in [0, 1) from the engine's global generator.
F32 getRandomF(F32 min, F32 max);
}

/// A 2 x 2 matrix in row order: (x, y) maps to (m0 x + m1 y, m2 x + m3 y).
struct plxMatrix2
{
   F32 m[4] = {1.0f, 0.0f, 0.0f, 1.0f};

   void setIdentity()
   {
      m[0] = m[3] = 1.0f;
      m[1] = m[2] = 0.0f;
   }
   /// The rotation by `degrees` with the screen's y axis pointing down
   /// (r = degrees x pi / -180).
   void setRotation(F32 degrees);
   plxMatrix2 transposed() const
   {
      plxMatrix2 t;
      t.m[0] = m[0];
      t.m[1] = m[2];
      t.m[2] = m[1];
      t.m[3] = m[3];
      return t;
   }
   /// A x transpose(B) as {A0 B0 + A1 B1, A1 B3 + A0 B2, A3 B1 + A2 B0, A2 B2 + A3 B3}.
   static plxMatrix2 multiplyTransposed(const plxMatrix2& a, const plxMatrix2& b);
};

/// A 2D float vector; a Point2F in memory, so fields and console types can
/// address it as one.
class plxVector : public Point2F
{
public:
   plxVector() : Point2F(0.0f, 0.0f) {}
   plxVector(F32 x_, F32 y_) : Point2F(x_, y_) {}
   plxVector(const Point2F& p) : Point2F(p) {}

   static const plxVector& getZero();

   void swap(plxVector& other)
   {
      plxVector t = *this;
      *this = other;
      other = t;
   }
   plxVector operator+(const plxVector& v) const { return plxVector(x + v.x, y + v.y); }
   plxVector operator-(const plxVector& v) const { return plxVector(x - v.x, y - v.y); }
   plxVector operator-() const { return plxVector(-x, -y); }
   plxVector operator*(F32 s) const { return plxVector(x * s, y * s); }
   plxVector& operator+=(const plxVector& v)
   {
      x += v.x;
      y += v.y;
      return *this;
   }
   plxVector& operator-=(const plxVector& v)
   {
      x -= v.x;
      y -= v.y;
      return *this;
   }
   plxVector& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }
   bool operator!=(const plxVector& v) const { return x != v.x || y != v.y; }
   bool operator==(const plxVector& v) const { return x == v.x && y == v.y; }

   F32 dot(const plxVector& v) const { return x * v.x + y * v.y; }
   F32 len() const { return std::sqrt(x * x + y * y); }
   F32 lenSquared() const { return x * x + y * y; }
   /// Divides by the length when it is above 0; returns the old length.
   F32 normalise()
   {
      const F32 length = len();
      if (length > 0.0f) {
         x /= length;
         y /= length;
      }
      return length;
   }
   plxVector getNormalised() const
   {
      plxVector v = *this;
      v.normalise();
      return v;
   }
   /// Scales to `length` when the current length is above 0.
   void setLength(F32 length)
   {
      const F32 current = len();
      if (current > 0.0f) {
         x *= length / current;
         y *= length / current;
      }
   }
   /// (-y, x).
   void perp()
   {
      const F32 t = x;
      x = -y;
      y = t;
   }
   plxVector getPerp() const { return plxVector(-y, x); }
   plxVector lerp(const plxVector& other, F32 t) const { return *this + (other - *this) * t; }

   bool isXNearZero() const { return plxMath::isNearZero(x); }
   bool isYNearZero() const { return plxMath::isNearZero(y); }
   bool isNearZero() const { return lenSquared() < plxMath::Tolerance; }
   void clampNearZero()
   {
      if (plxMath::isNearZero(x))
         x = 0.0f;
      if (plxMath::isNearZero(y))
         y = 0.0f;
   }
   bool isNearEqualWithin(const plxVector& v, F32 tolerance) const
   {
      return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance;
   }
   bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }

   /// (m0 x + m1 y, m2 x + m3 y).
   plxVector matrixMultiply(const plxMatrix2& m) const
   {
      return plxVector(m.m[0] * x + m.m[1] * y, m.m[2] * x + m.m[3] * y);
   }
   void matrixMultiplyInPlace(const plxMatrix2& m) { *this = matrixMultiply(m); }
   /// (m0 x + m2 y, m1 x + m3 y): the product with the transposed matrix.
   plxVector transposeMultiply(const plxMatrix2& m) const
   {
      return plxVector(m.m[0] * x + m.m[2] * y, m.m[1] * x + m.m[3] * y);
   }
   void transposeMultiplyInPlace(const plxMatrix2& m) { *this = transposeMultiply(m); }
};

namespace plxMath
{
/// The polar pair (degrees, magnitude) as a vector: 0 degrees points to
/// negative y, 90 to positive x. The angle is taken modulo 360 first.
plxVector polarVector(F32 degrees, F32 magnitude);
}
