#pragma once
// Two-component points: integer screen positions and float 2D values.
#include "math/mMathFn.h"
#include "math/mSaturate.h"

class Point2I
{
public:
   // Zero until set: screen positions and rectangles are read back in too
   // many places for one left unset to be harmless.
   S32 x = 0, y = 0;

   Point2I() = default;
   constexpr Point2I(S32 x_, S32 y_) : x(x_), y(y_) {}

   void set(S32 x_, S32 y_)
   {
      x = x_;
      y = y_;
   }
   F32 len() const { return mSqrt(F32(x) * F32(x) + F32(y) * F32(y)); }

   bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2I& p) const { return !(*this == p); }
   // Positions and extents come from scripts: sums stop at the ends of the
   // range (math/mSaturate.h) instead of wrapping round.
   Point2I operator+(const Point2I& p) const { return Point2I(mAddSaturate(x, p.x), mAddSaturate(y, p.y)); }
   Point2I operator-(const Point2I& p) const { return Point2I(mSubSaturate(x, p.x), mSubSaturate(y, p.y)); }
   Point2I operator-() const { return Point2I(mNegSaturate(x), mNegSaturate(y)); }
   Point2I operator*(S32 s) const { return Point2I(mMulSaturate(x, s), mMulSaturate(y, s)); }
   Point2I& operator+=(const Point2I& p) { return *this = *this + p; }
   Point2I& operator-=(const Point2I& p) { return *this = *this - p; }
};

class Point2F
{
public:
   F32 x, y;

   Point2F() = default;
   constexpr Point2F(F32 x_, F32 y_) : x(x_), y(y_) {}

   void set(F32 x_, F32 y_)
   {
      x = x_;
      y = y_;
   }
   F32 len() const { return mSqrt(x * x + y * y); }
   F32 lenSquared() const { return x * x + y * y; }
   void normalize() { gMath.point2F_normalize(*this); }
   void normalize(F32 length) { gMath.point2F_normalize_f(*this, length); }

   bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2F& p) const { return !(*this == p); }
   Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
   Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   Point2F& operator+=(const Point2F& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2F& operator-=(const Point2F& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }
};

/// Two doubles, for the double-precision table entries.
struct Point2D
{
   F64 x, y;
};
