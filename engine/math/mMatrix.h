#pragma once
// 4x4 float transform, row-major: m[r*4 + c]. Points are column vectors
// multiplied on the right (p' = M p); the translation is column 3 and row 3
// is 0 0 0 1 for an affine transform. GL wants the transpose on load.
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class MatrixF
{
public:
   F32 m[16];

   /// Uninitialised, as a plain array would be.
   MatrixF() = default;
   explicit MatrixF(bool identity)
   {
      if (identity)
         setIdentity();
   }
   explicit MatrixF(const EulerF& e) { set(e); }
   MatrixF(const EulerF& e, const Point3F& p) { set(e, p); }

   static constexpr S32 idx(S32 row, S32 col) { return row * 4 + col; }
   F32& operator()(S32 row, S32 col) { return m[idx(row, col)]; }
   F32 operator()(S32 row, S32 col) const { return m[idx(row, col)]; }
   F32& operator[](S32 i) { return m[i]; }
   F32 operator[](S32 i) const { return m[i]; }
   operator F32*() { return m; }
   operator const F32*() const { return m; }

   MatrixF& setIdentity()
   {
      gMath.matF_identity(*this);
      return *this;
   }
   MatrixF& identity() { return setIdentity(); }
   MatrixF& set(const EulerF& e)
   {
      gMath.matF_set_euler(e, *this);
      return *this;
   }
   MatrixF& set(const EulerF& e, const Point3F& p)
   {
      gMath.matF_set_euler_point(e, p, *this);
      return *this;
   }

   MatrixF& inverse()
   {
      gMath.matF_inverse(*this);
      return *this;
   }
   MatrixF& affineInverse()
   {
      gMath.matF_affineInverse(*this);
      return *this;
   }
   /// Inverts all sixteen elements; false (matrix unchanged) when singular.
   bool fullInverse();
   MatrixF& transpose()
   {
      gMath.matF_transpose(*this);
      return *this;
   }
   void transposeTo(F32* out) const;
   MatrixF& scale(const Point3F& s)
   {
      gMath.matF_scale(*this, s);
      return *this;
   }
   MatrixF& normalize()
   {
      gMath.matF_normalize(*this);
      return *this;
   }
   F32 determinant() const { return gMath.matF_determinant(*this); }
   bool isAffine() const;
   EulerF toEuler() const;

   /// this = this * a.
   MatrixF& mul(const MatrixF& a)
   {
      MatrixF left(*this);
      gMath.matF_x_matF(left, a, *this);
      return *this;
   }
   /// this = a * b.
   MatrixF& mul(const MatrixF& a, const MatrixF& b)
   {
      gMath.matF_x_matF(a, b, *this);
      return *this;
   }
   MatrixF& mul(F32 s)
   {
      for (F32& e : m)
         e *= s;
      return *this;
   }
   void mul(Point4F& p) const
   {
      Point4F in = p;
      gMath.matF_x_point4F(*this, in, p);
   }
   void mul(const Point4F& p, Point4F* out) const { gMath.matF_x_point4F(*this, p, *out); }

   void mulP(const Point3F& p, Point3F* out) const
   {
      out->x = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
      out->y = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
      out->z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
   }
   void mulP(Point3F& p) const
   {
      Point3F in = p;
      mulP(in, &p);
   }
   void mulPoint(const Point3F& p, Point3F* out) const { mulP(p, out); }
   void mulV(const Point3F& v, Point3F* out) const
   {
      out->x = m[0] * v.x + m[1] * v.y + m[2] * v.z;
      out->y = m[4] * v.x + m[5] * v.y + m[6] * v.z;
      out->z = m[8] * v.x + m[9] * v.y + m[10] * v.z;
   }
   void mulV(Point3F& v) const
   {
      Point3F in = v;
      mulV(in, &v);
   }
   void mulVector(const Point3F& v, Point3F* out) const { mulV(v, out); }

   /// Row i as three floats (elements 4i .. 4i+2) or four.
   Point3F getRow3(S32 i) const { return Point3F(m[4 * i], m[4 * i + 1], m[4 * i + 2]); }
   Point4F getRow(S32 i) const { return Point4F(m[4 * i], m[4 * i + 1], m[4 * i + 2], m[4 * i + 3]); }
   void setRow(S32 i, const Point4F& r)
   {
      m[4 * i] = r.x;
      m[4 * i + 1] = r.y;
      m[4 * i + 2] = r.z;
      m[4 * i + 3] = r.w;
   }
   /// Column j of the rotation block: the image of axis j.
   Point3F getColumn3(S32 j) const { return Point3F(m[j], m[j + 4], m[j + 8]); }
   void setColumn3(S32 j, const Point3F& c)
   {
      m[j] = c.x;
      m[j + 4] = c.y;
      m[j + 8] = c.z;
   }
   Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
   void setPosition(const Point3F& p)
   {
      m[3] = p.x;
      m[7] = p.y;
      m[11] = p.z;
   }

   /// Prints the matrix one column per line under a caption.
   void dumpMatrix(const char* caption) const;
};
