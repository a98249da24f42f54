#pragma once
// Rotation quaternions (x, y, z, w); the identity is (0, 0, 0, 1).
#include "math/mPoint3.h"

class MatrixF;
class AngAxisF;

class QuatF
{
public:
   F32 x, y, z, w;

   QuatF() = default;
   constexpr QuatF(F32 x_, F32 y_, F32 z_, F32 w_) : x(x_), y(y_), z(z_), w(w_) {}
   explicit QuatF(const EulerF& e) { setFromEuler(e); }
   explicit QuatF(const AngAxisF& a) { set(a); }
   explicit QuatF(const MatrixF& m) { setFromMatrix(m); }

   QuatF& set(F32 x_, F32 y_, F32 z_, F32 w_)
   {
      x = x_;
      y = y_;
      z = z_;
      w = w_;
      return *this;
   }
   QuatF& identity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }
   bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }

   QuatF& setFromEuler(const EulerF& e);
   /// The axis is used as given, not normalised.
   QuatF& set(const AngAxisF& a);
   QuatF& setFromMatrix(const MatrixF& m);
   /// The identity when the vector part is vanishingly small.
   MatrixF* toMatrix(MatrixF* out) const;

   /// A zero quaternion becomes the identity.
   QuatF& normalize();
   QuatF& inverse();
   /// this = this * q.
   QuatF& mul(const QuatF& q);
   /// this = a * b.
   QuatF& mul(const QuatF& a, const QuatF& b);
   /// this = this * inverse(q).
   QuatF& mulInverse(const QuatF& q);
   QuatF& square();
   /// Rotates v: the vector part of inverse(q) * (v, 0) * q.
   void mulP(const Point3F& v, Point3F* out) const;

   /// Spherical interpolation from a to b, the shorter way; not renormalised.
   QuatF& interpolate(const QuatF& a, const QuatF& b, F32 t);
   /// The quaternion b such that interpolating a to b by t gives q.
   QuatF& extrapolate(const QuatF& a, const QuatF& q, F32 t);

   F32 dot(const QuatF& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
   QuatF& operator+=(const QuatF& q)
   {
      x += q.x;
      y += q.y;
      z += q.z;
      w += q.w;
      return *this;
   }
   QuatF& operator-=(const QuatF& q)
   {
      x -= q.x;
      y -= q.y;
      z -= q.z;
      w -= q.w;
      return *this;
   }
   QuatF& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      z *= s;
      w *= s;
      return *this;
   }
   QuatF& operator/=(F32 s)
   {
      x /= s;
      y /= s;
      z /= s;
      w /= s;
      return *this;
   }
   QuatF operator+(const QuatF& q) const { return QuatF(*this) += q; }
   QuatF operator-(const QuatF& q) const { return QuatF(*this) -= q; }
   QuatF operator*(F32 s) const { return QuatF(*this) *= s; }
   QuatF operator/(F32 s) const { return QuatF(*this) /= s; }
   bool operator==(const QuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const QuatF& q) const { return !(*this == q); }
};
