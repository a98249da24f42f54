// The portable math routines and the routine table that starts out holding
// them. Math initialisation re-installs these and then swaps in the
// processor-specific multiply where the processor has one.
#include "math/mBox.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "math/mathInit.h"
#include "base/log.h"

namespace
{
// The product is formed in 64 bits, so it cannot overflow before the division: 100000 * 100000 /
// 50000 gives 200000 although the product does not fit in 32 bits. The quotient rounds toward zero
// and is then narrowed to 32 bits. c must not be zero.
S32 mulDivS_C(S32 a, S32 b, S32 c)
{
   return S32(S64(a) * S64(b) / S64(c));
}

// Unsigned counterpart with a 64-bit product; a quotient wider than 32 bits keeps only its low 32
// bits. c must not be zero.
U32 mulDivU_C(U32 a, U32 b, U32 c)
{
   return U32(U64(a) * U64(b) / U64(c));
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents, the slope at
// p1 being (p2 - p0) / 2. t is not clamped.
F32 catmullrom_C(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                  (3.0f * p1 - 3.0f * p2 + p3 - p0) * t * t * t);
}

// The vector must be non-zero, since there is no fallback direction here as there is in
// point3F_normalize_C.
void point2F_normalize_C(Point2F& p)
{
   F32 f = 1.0f / mSqrt(p.x * p.x + p.y * p.y);
   p.x *= f;
   p.y *= f;
}

void point2F_normalize_f_C(Point2F& p, F32 length)
{
   F32 f = length / mSqrt(p.x * p.x + p.y * p.y);
   p.x *= f;
   p.y *= f;
}

void point2D_normalize_C(Point2D& p)
{
   F64 f = 1.0 / std::sqrt(p.x * p.x + p.y * p.y);
   p.x *= f;
   p.y *= f;
}

void point2D_normalize_f_C(Point2D& p, F64 length)
{
   F64 f = length / std::sqrt(p.x * p.x + p.y * p.y);
   p.x *= f;
   p.y *= f;
}

void point3D_normalize_f_C(Point3D& p, F64 length)
{
   F64 f = length / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
   p.x *= f;
   p.y *= f;
   p.z *= f;
}

void point3F_normalize_C(Point3F& p)
{
   F32 sq = p.x * p.x + p.y * p.y + p.z * p.z;
   // This catches exact zero and also components so tiny that their squares underflow to zero,
   // either of which would make the reciprocal below infinite.
   if (sq == 0.0f)
   {
      p.set(0.0f, 0.0f, 1.0f);
      return;
   }
   F32 f = 1.0f / mSqrt(sq);
   p.x *= f;
   p.y *= f;
   p.z *= f;
}

void point3F_normalize_f_C(Point3F& p, F32 length)
{
   F32 f = length / mSqrt(p.x * p.x + p.y * p.y + p.z * p.z);
   p.x *= f;
   p.y *= f;
   p.z *= f;
}

// Each output component depends only on the same component of the inputs, so out may be the same
// object as from or to. A t outside 0..1 extrapolates.
void point3F_interpolate_C(const Point3F& from, const Point3F& to, F32 t, Point3F& out)
{
   F32 s = 1.0f - t;
   out.x = from.x * s + to.x * t;
   out.y = from.y * s + to.y * t;
   out.z = from.z * s + to.z * t;
}

void point3D_normalize_C(Point3D& p)
{
   F64 f = 1.0 / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
   p.x *= f;
   p.y *= f;
   p.z *= f;
}

void point3D_interpolate_C(const Point3D& from, const Point3D& to, F64 t, Point3D& out)
{
   F64 s = 1.0 - t;
   out.x = from.x * s + to.x * t;
   out.y = from.y * s + to.y * t;
   out.z = from.z * s + to.z * t;
}

inline const F32* pointAt(const void* points, dsize_t offset)
{
   return reinterpret_cast<const F32*>(static_cast<const U8*>(points) + offset);
}

// Reads three consecutive floats at each stride, so the points may sit inside larger vertex
// records. A count of zero or less writes nothing.
void point3F_bulk_dot_C(const Point3F& v, const void* points, S32 count, U32 stride, F32* out)
{
   for (S32 i = 0; i < count; ++i)
   {
      // The index is widened before the multiplication so that the byte offset is computed in
      // dsize_t.
      const F32* p = pointAt(points, dsize_t(i) * stride);
      out[i] = v.x * p[0] + v.y * p[1] + v.z * p[2];
   }
}

void point3F_bulk_dot_indexed_C(const Point3F& v, const void* points, S32 count, U32 stride, const U32* indices,
                                F32* out)
{
   for (S32 i = 0; i < count; ++i)
   {
      // Only the reads follow the index list; results stay packed in list order. Index 5 with a
      // stride of 12 reads at byte 60, yet its result goes to out[i].
      const F32* p = pointAt(points, dsize_t(indices[i]) * stride);
      out[i] = v.x * p[0] + v.y * p[1] + v.z * p[2];
   }
}

// Clears the translation and sets the bottom row to 0 0 0 1, for callers that fill only the 3x3
// rotation block.
void setAffineRest(MatrixF& m)
{
   m[3] = m[7] = m[11] = 0.0f;
   m[12] = m[13] = m[14] = 0.0f;
   m[15] = 1.0f;
}

// Expects a unit quaternion, as nothing is normalised here. The signs match the Euler routine
// below: (0, 0, 0.7071, 0.7071) gives m[1] = 1 and m[4] = -1, the same layout as a z angle of 90
// degrees.
void quatF_to_matF_C(F32 x, F32 y, F32 z, F32 w, MatrixF& m)
{
   // Doubling one factor up front puts the 2 of the rotation formula into every product below.
   F32 x2 = x + x, y2 = y + y, z2 = z + z;
   F32 xx = x * x2, xy = x * y2, xz = x * z2;
   F32 yy = y * y2, yz = y * z2, zz = z * z2;
   F32 wx = w * x2, wy = w * y2, wz = w * z2;
   m[0] = 1.0f - (zz + yy);
   m[1] = xy + wz;
   m[2] = xz - wy;
   m[4] = xy - wz;
   m[5] = 1.0f - (zz + xx);
   m[6] = yz + wx;
   m[8] = xz + wy;
   m[9] = yz - wx;
   m[10] = 1.0f - (yy + xx);
   setAffineRest(m);
}

void matF_identity_C(MatrixF& m)
{
   // The diagonal elements 0, 5, 10 and 15 are exactly the multiples of 5.
   for (S32 i = 0; i < 16; ++i)
      m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void matF_set_euler_C(const Point3F& e, MatrixF& m)
{
   enum
   {
      AxisX = 1,
      AxisY = 2,
      AxisZ = 4
   };
   // One bit per non-zero angle picks the case. The single-axis cases are the general formula with
   // the other sines 0 and cosines 1; two or more bits fall to the default.
   S32 axes = (e.x != 0.0f ? AxisX : 0) | (e.y != 0.0f ? AxisY : 0) | (e.z != 0.0f ? AxisZ : 0);
   F32 sx, cx, sy, cy, sz, cz;
   mSinCos(e.x, sx, cx);
   mSinCos(e.y, sy, cy);
   mSinCos(e.z, sz, cz);
   // The cases below write only the elements that can differ from identity, so this fill supplies
   // the rest, including a zero translation.
   matF_identity_C(m);
   switch (axes)
   {
   case 0:
      break;
   case AxisX:
      m[5] = cx;
      m[6] = sx;
      m[9] = -sx;
      m[10] = cx;
      break;
   case AxisY:
      m[0] = cy;
      m[2] = -sy;
      m[8] = sy;
      m[10] = cy;
      break;
   case AxisZ:
      m[0] = cz;
      m[1] = sz;
      m[4] = -sz;
      m[5] = cz;
      break;
   default:
      // This is the product Y * X * Z of the single-axis matrices, so a column vector is turned
      // about z first, then x, then y. m[6] holds the sine of x alone, which MatrixF::toEuler
      // relies on.
      m[0] = cz * cy - sx * sy * sz;
      m[1] = sx * cz * sy + cy * sz;
      m[2] = -cx * sy;
      m[4] = -cx * sz;
      m[5] = cx * cz;
      m[6] = sx;
      m[8] = sx * cy * sz + cz * sy;
      m[9] = sy * sz - sx * cz * cy;
      m[10] = cx * cy;
      break;
   }
}

void matF_set_euler_point_C(const Point3F& e, const Point3F& p, MatrixF& m)
{
   // The rotation must come first because it resets the translation column to zero.
   matF_set_euler_C(e, m);
   m[3] = p.x;
   m[7] = p.y;
   m[11] = p.z;
}

// Covers the upper 3x3 block only, expanded along its first row.
F32 matF_determinant_C(const MatrixF& m)
{
   return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[1] * (m[6] * m[8] - m[4] * m[10]) +
          m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// Inverts the 3x3 block through its cofactors, so scale and shear are handled, and then derives
// the new translation. The determinant must be non-zero. The bottom row is neither read nor
// written.
void matF_inverse_C(MatrixF& m)
{
   F32 inv = 1.0f / gMath.matF_determinant(m);
   F32 r[9];
   r[0] = (m[5] * m[10] - m[6] * m[9]) * inv;
   r[1] = (m[2] * m[9] - m[1] * m[10]) * inv;
   r[2] = (m[1] * m[6] - m[2] * m[5]) * inv;
   r[3] = (m[6] * m[8] - m[4] * m[10]) * inv;
   r[4] = (m[0] * m[10] - m[2] * m[8]) * inv;
   r[5] = (m[2] * m[4] - m[0] * m[6]) * inv;
   r[6] = (m[4] * m[9] - m[5] * m[8]) * inv;
   r[7] = (m[1] * m[8] - m[0] * m[9]) * inv;
   r[8] = (m[0] * m[5] - m[1] * m[4]) * inv;
   // The loop overwrites the translation column, so it is saved first. The inverse of p' = R p + t
   // moves by -(R inverse * t): a scale of 2 with x translation 4 becomes a scale of 0.5 with
   // translation -2.
   F32 tx = m[3], ty = m[7], tz = m[11];
   for (S32 row = 0; row < 3; ++row)
   {
      m[row * 4 + 0] = r[row * 3 + 0];
      m[row * 4 + 1] = r[row * 3 + 1];
      m[row * 4 + 2] = r[row * 3 + 2];
      m[row * 4 + 3] = -(r[row * 3 + 0] * tx + r[row * 3 + 1] * ty + r[row * 3 + 2] * tz);
   }
}

// Uses the transpose as the inverse of the rotation block, which holds only when its axes are unit
// length and perpendicular. A scaled matrix needs matF_inverse instead.
void matF_affineInverse_C(MatrixF& m)
{
   MatrixF t(m);
   for (S32 i = 0; i < 3; ++i)
      for (S32 j = 0; j < 3; ++j)
         m[i * 4 + j] = t[j * 4 + i];
   for (S32 j = 0; j < 3; ++j)
      m[j * 4 + 3] = -(t[j] * t[3] + t[j + 4] * t[7] + t[j + 8] * t[11]);
}

void matF_transpose_C(MatrixF& m)
{
   mSwap(m[1], m[4]);
   mSwap(m[2], m[8]);
   mSwap(m[3], m[12]);
   mSwap(m[6], m[9]);
   mSwap(m[7], m[13]);
   mSwap(m[11], m[14]);
}

// Multiplies the first three columns, so the scale acts on a point before the rest of the
// transform and the translation stays as it was.
void matF_scale_C(MatrixF& m, const Point3F& s)
{
   for (S32 row = 0; row < 4; ++row)
   {
      m[row * 4 + 0] *= s.x;
      m[row * 4 + 1] *= s.y;
      m[row * 4 + 2] *= s.z;
   }
}

// Column 0 keeps its direction, column 2 is rebuilt perpendicular to the first two, and column 1
// is rebuilt from those. The old column 2 is ignored, so a mirrored matrix comes out right-handed.
// Translation is untouched.
void matF_normalize_C(MatrixF& m)
{
   Point3F a = m.getColumn3(0), b = m.getColumn3(1), c;
   mCross(a, b, &c);
   mCross(c, a, &b);
   gMath.point3F_normalize(a);
   gMath.point3F_normalize(b);
   gMath.point3F_normalize(c);
   m.setColumn3(0, a);
   m.setColumn3(1, b);
   m.setColumn3(2, c);
}

void matF_x_matF_C(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
   for (S32 i = 0; i < 4; ++i)
      for (S32 j = 0; j < 4; ++j)
         out[i * 4 + j] =
            a[i * 4 + 0] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
}

// out must not be v, since out.x is written before v.x is read for the later rows;
// MatrixF::mul(Point4F&) copies its argument for this reason.
void matF_x_point4F_C(const MatrixF& m, const Point4F& v, Point4F& out)
{
   out.x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
   out.y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w;
   out.z = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w;
   out.w = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w;
}

void matF_x_scale_x_planeF_C(const MatrixF& m, const Point3F& s, const Plane4F& p, Plane4F& out)
{
   // The normal goes through the rotation with the inverse scale applied first.
   Point3F t = m.getPosition();
   MatrixF n;
   for (S32 i = 0; i < 3; ++i)
   {
      for (S32 j = 0; j < 3; ++j)
         n[i * 4 + j] = m[i * 4 + j];
      // mulP adds column 3, so zeroing it makes the normal transform as a direction, without
      // translation.
      n[i * 4 + 3] = 0.0f;
      n[12 + i] = -mDot(t, m.getColumn3(i));
   }
   n[15] = 1.0f;
   gMath.matF_scale(n, Point3F(1.0f / s.x, 1.0f / s.y, 1.0f / s.z));

   Point3F normal;
   n.mulP(p.getNormal(), &normal);
   gMath.point3F_normalize(normal);

   // With a unit normal, normal * -d lies on the plane. That point takes the scale and then the
   // full transform: plane (1, 0, 0, -2) with scale (3, 1, 1) and identity m moves from x = 2 to x
   // = 6, giving d = -6.
   Point3F point = p.getNormal() * -p.d;
   point.convolve(s);
   m.mulP(point);
   out.set(point, normal);
}

// Finds the bounds of the transformed box without visiting its eight corners. Both results start
// at the translation, and each matrix element adds its smaller product to the minimum and its
// larger to the maximum. Element -2 over 1..3 with translation 10 gives 4..8.
void matF_x_box3F_C(const MatrixF& m, Point3F& min, Point3F& max)
{
   // min and max are both input and output, so the old values are copied first.
   F32 oldMin[3] = {min.x, min.y, min.z}, oldMax[3] = {max.x, max.y, max.z};
   F32 newMin[3] = {m[3], m[7], m[11]}, newMax[3] = {m[3], m[7], m[11]};
   for (S32 i = 0; i < 3; ++i)
      for (S32 j = 0; j < 3; ++j)
      {
         F32 a = m[i * 4 + j] * oldMin[j], b = m[i * 4 + j] * oldMax[j];
         if (a <= b)
         {
            newMin[i] += a;
            newMax[i] += b;
         }
         else
         {
            newMin[i] += b;
            newMax[i] += a;
         }
      }
   min.set(newMin[0], newMin[1], newMin[2]);
   max.set(newMax[0], newMax[1], newMax[2]);
}

}

// Entries are matched to the MathRoutines fields by position, and several neighbours share a
// signature, so a swapped pair would still compile. Holding only function addresses, the table is
// filled before any dynamic initialiser runs.
MathRoutines gMath = {
   mulDivS_C,
   mulDivU_C,
   catmullrom_C,
   point2F_normalize_C,
   point2F_normalize_f_C,
   point2D_normalize_C,
   point2D_normalize_f_C,
   point3D_normalize_f_C,
   point3F_normalize_C,
   point3F_normalize_f_C,
   point3F_interpolate_C,
   point3D_normalize_C,
   point3D_interpolate_C,
   point3F_bulk_dot_C,
   point3F_bulk_dot_indexed_C,
   quatF_to_matF_C,
   matF_set_euler_C,
   matF_set_euler_point_C,
   matF_identity_C,
   matF_inverse_C,
   matF_affineInverse_C,
   matF_transpose_C,
   matF_scale_C,
   matF_normalize_C,
   matF_determinant_C,
   matF_x_matF_C,
   matF_x_point4F_C,
   matF_x_scale_x_planeF_C,
   matF_x_box3F_C,
};

// Also puts the portable matrix multiply back after an SSE install, so initialisation can be
// repeated with other flags.
void mInstallStandardC()
{
   gMath.mulDivS = mulDivS_C;
   gMath.mulDivU = mulDivU_C;
   gMath.catmullrom = catmullrom_C;
   gMath.point2F_normalize = point2F_normalize_C;
   gMath.point2F_normalize_f = point2F_normalize_f_C;
   gMath.point2D_normalize = point2D_normalize_C;
   gMath.point2D_normalize_f = point2D_normalize_f_C;
   gMath.point3F_normalize = point3F_normalize_C;
   gMath.point3F_normalize_f = point3F_normalize_f_C;
   gMath.point3F_interpolate = point3F_interpolate_C;
   gMath.point3D_normalize = point3D_normalize_C;
   gMath.point3D_interpolate = point3D_interpolate_C;
   gMath.point3F_bulk_dot = point3F_bulk_dot_C;
   gMath.point3F_bulk_dot_indexed = point3F_bulk_dot_indexed_C;
   gMath.quatF_to_matF = quatF_to_matF_C;
   gMath.matF_set_euler = matF_set_euler_C;
   gMath.matF_set_euler_point = matF_set_euler_point_C;
   gMath.matF_identity = matF_identity_C;
   gMath.matF_inverse = matF_inverse_C;
   gMath.matF_affineInverse = matF_affineInverse_C;
   gMath.matF_transpose = matF_transpose_C;
   gMath.matF_scale = matF_scale_C;
   gMath.matF_normalize = matF_normalize_C;
   gMath.matF_determinant = matF_determinant_C;
   gMath.matF_x_matF = matF_x_matF_C;
   gMath.matF_x_point4F = matF_x_point4F_C;
   gMath.matF_x_scale_x_planeF = matF_x_scale_x_planeF_C;
   gMath.matF_x_box3F = matF_x_box3F_C;
}

// Same arithmetic as mulDivS_C; this is the one Math::init leaves in the table.
S32 mulDivS(S32 a, S32 b, S32 c)
{
   return S32(S64(a) * S64(b) / S64(c));
}

U32 mulDivU(U32 a, U32 b, U32 c)
{
   return U32(U64(a) * U64(b) / U64(c));
}

void Math::init(U32 available, U32 requested)
{
   U32 flags = available;
   // Zero means no restriction. Any other value can only remove features, never enable one the
   // processor lacks.
   if (requested != 0)
      flags &= requested;

   Con::printf("Math Init:");
   Con::printf("   Installing Standard C extensions");
   // This has to precede the other installs, because it would overwrite their entries.
   mInstallStandardC();
   Con::printf("   Installing Assembly extensions");
   gMath.mulDivS = mulDivS;
   gMath.mulDivU = mulDivU;

   // The FPU and MMX bits affect only the log; the table stays the same.
   if (flags & ExtensionFPU)
      Con::printf("   Installing FPU extensions");
   if (flags & ExtensionMMX) {
      Con::printf("   Installing MMX extensions");
      // No 3DNow routines exist on 64-bit processors: the line is all.
      if (flags & Extension3DNow)
         Con::printf("   Installing 3DNow extensions");
   }
   if (flags & ExtensionSSE) {
      Con::printf("   Installing SSE extensions");
      // A build without the SSE multiply keeps the portable one, although the line above is still
      // logged.
      if (mHasSSEMatrixMultiply())
         mInstallSSEMatrixMultiply();
   }
   Con::printf(" ");
}
