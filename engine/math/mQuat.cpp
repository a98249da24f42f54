/*
 * Builds rotation quaternions from angles, an axis or a matrix, then combines, applies and blends
 * them. Most operations overwrite the object and return it, so calls chain. Products all go
 * through the two-argument mul(), while mulP() and mulInverse() also rely on inverse(). Nothing
 * here renormalises on its own, so long chains of products need a normalize() call.
 */
#include "math/mQuat.h"

#include "math/mAngAxis.h"
#include "math/mMatrix.h"

QuatF& QuatF::setFromEuler(const EulerF& e)
{
   F32 sx, cx, sy, cy, sz, cz;
   mSinCos(-e.x * 0.5f, sx, cx);
   mSinCos(-e.y * 0.5f, sy, cy);
   mSinCos(-e.z * 0.5f, sz, cz);
   w = sx * sy * sz + cx * cy * cz;
   x = sx * cy * cz + cx * sy * sz;
   y = cx * sy * cz - sx * cy * sz;
   z = cx * cy * sz - sx * sy * cz;
   return *this;
}

QuatF& QuatF::set(const AngAxisF& a)
{
   F32 s, c;
   mSinCos(a.angle * 0.5f, s, c);
   return set(a.axis.x * s, a.axis.y * s, a.axis.z * s, c);
}

QuatF& QuatF::setFromMatrix(const MatrixF& m)
{
   F32 trace = m[0] + m[5] + m[10];
   if (trace > 0.0f)
   {
      // For a unit quaternion trace + 1 is 4w², so s starts as 2w and then becomes 1 / (4w). The
      // identity has trace 3, giving s = 2, w = 1 and a zero vector part.
      F32 s = mSqrt(trace + 1.0f);
      w = s * 0.5f;
      s = 0.5f / s;
      x = (m[6] - m[9]) * s;
      y = (m[8] - m[2]) * s;
      z = (m[1] - m[4]) * s;
      return *this;
   }
   // With no positive trace w may be near zero, so the largest diagonal element picks the
   // component to divide by. Diagonal 1, -1, -1 gives i = 0, s = 2 and x = 1.
   S32 i = 0;
   if (m[0] < m[5])
      i = 1;
   if (m[10] > m[5 * i])
      i = 2;
   S32 j = (i + 1) % 3, k = (j + 1) % 3;
   F32 q[3];
   F32 s = mSqrt(m[5 * i] - (m[5 * j] + m[5 * k]) + 1.0f);
   q[i] = s * 0.5f;
   s = 0.5f / s;
   q[j] = (m[4 * j + i] + m[4 * i + j]) * s;
   q[k] = (m[4 * k + i] + m[4 * i + k]) * s;
   w = (m[4 * j + k] - m[4 * k + j]) * s;
   x = q[0];
   y = q[1];
   z = q[2];
   return *this;
}

MatrixF* QuatF::toMatrix(MatrixF* out) const
{
   // Only the vector part is tested, so w = -1 also gives the identity.
   if (x * x + y * y + z * z < 1e-19f)
      out->setIdentity();
   else
      gMath.quatF_to_matF(x, y, z, w, *out);
   return out;
}

QuatF& QuatF::normalize()
{
   F32 l = mSqrt(x * x + y * y + z * z + w * w);
   if (l == 0.0f)
      return identity();
   return *this /= l;
}

QuatF& QuatF::inverse()
{
   F32 n = x * x + y * y + z * z + w * w;
   if (n == 1.0f)
      return set(-x, -y, -z, w);
   // A zero quaternion has no inverse; the factor 1 keeps it zero instead of dividing by zero.
   F32 r = n == 0.0f ? 1.0f : 1.0f / n;
   return set(-x * r, -y * r, -z * r, w * r);
}

QuatF& QuatF::mul(const QuatF& a, const QuatF& b)
{
   // All four results are computed before set() stores them, so a or b may be this object.
   F32 nw = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
   F32 nx = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
   F32 ny = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
   F32 nz = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
   return set(nx, ny, nz, nw);
}

QuatF& QuatF::mul(const QuatF& q)
{
   QuatF left(*this);
   return mul(left, q);
}

QuatF& QuatF::mulInverse(const QuatF& q)
{
   QuatF inv(q);
   inv.inverse();
   return mul(inv);
}

QuatF& QuatF::square()
{
   F32 w2 = w + w;
   F32 nw = w * w - (x * x + y * y + z * z);
   return set(x * w2, y * w2, z * w2, nw);
}

void QuatF::mulP(const Point3F& v, Point3F* out) const
{
   // inverse() divides by the squared length, so a non-unit quaternion still rotates without
   // scaling. With (0, 0, 0.7071, 0.7071) the point (1, 0, 0) goes to (0, -1, 0).
   QuatF r(*this);
   r.inverse();
   r.mul(QuatF(v.x, v.y, v.z, 0.0f));
   r.mul(*this);
   out->set(r.x, r.y, r.z);
}

QuatF& QuatF::interpolate(const QuatF& a, const QuatF& b, F32 t)
{
   F64 c = F64(a.x) * b.x + F64(a.y) * b.y + F64(a.z) * b.z + F64(a.w) * b.w;
   // q and -q are the same rotation; flipping b when the dot product is negative takes the shorter
   // arc.
   F64 sign = c < 0.0 ? -1.0 : 1.0;
   F64 ac = c * sign;
   F64 k1, k2;
   // Nearly equal inputs make sin(o) vanish, so they blend linearly. Rounding that lifts ac above
   // 1 also lands there, away from acos.
   if (1.0 - ac > 0.00001)
   {
      F64 o = std::acos(ac), s = std::sin(o);
      k1 = std::sin((1.0 - t) * o) / s;
      k2 = sign * std::sin(t * o) / s;
   }
   else
   {
      k1 = 1.0 - t;
      k2 = sign * t;
   }
   return set(F32(k1 * a.x + k2 * b.x), F32(k1 * a.y + k2 * b.y), F32(k1 * a.z + k2 * b.z),
              F32(k1 * a.w + k2 * b.w));
}

QuatF& QuatF::extrapolate(const QuatF& a, const QuatF& q, F32 t)
{
   F64 c = F64(a.x) * q.x + F64(a.y) * q.y + F64(a.z) * q.z + F64(a.w) * q.w;
   F64 sign = c < 0.0 ? -1.0 : 1.0;
   F64 ac = c * sign;
   F64 k1, k2;
   if (1.0 - ac > 0.00001)
   {
      // o is the part of the arc already covered and o / t the whole of it, so t must not be zero.
      // In the linear case t = 0.5 gives 2q - a.
      F64 o = std::acos(ac), mo = o / t;
      k2 = sign * std::sin(mo) / std::sin(o);
      k1 = std::sin((1.0 - t) * mo) / std::sin(o);
   }
   else
   {
      k2 = sign / t;
      k1 = (1.0 - t) / t;
   }
   return set(F32(k2 * q.x - k1 * a.x), F32(k2 * q.y - k1 * a.y), F32(k2 * q.z - k1 * a.z),
              F32(k2 * q.w - k1 * a.w));
}
