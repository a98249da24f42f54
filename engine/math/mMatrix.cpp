/*
 * Implements the MatrixF operations that work on the sixteen elements directly: a general inverse
 * built from 3x3 minors, a check for a rigid transform, Euler angle extraction and a log dump.
 * Only the inverse changes the matrix. The angle extraction depends on the element layout written
 * by matF_set_euler.
 */
#include "math/mMatrix.h"

#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace
{
// Determinant of the 3x3 minor left after removing row r and column c.
F32 minor3(const F32* m, S32 r, S32 c)
{
   F32 e[9];
   S32 k = 0;
   for (S32 i = 0; i < 4; ++i)
   {
      if (i == r)
         continue;
      for (S32 j = 0; j < 4; ++j)
         if (j != c)
            e[k++] = m[i * 4 + j];
   }
   return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) + e[2] * (e[3] * e[7] - e[4] * e[6]);
}
}

bool MatrixF::fullInverse()
{
   // All cofactors are computed before m is overwritten; they are written back transposed and
   // divided by the determinant.
   F32 cof[16];
   for (S32 i = 0; i < 4; ++i)
      for (S32 j = 0; j < 4; ++j)
         cof[i * 4 + j] = ((i + j) & 1 ? -1.0f : 1.0f) * minor3(m, i, j);
   F32 det = m[0] * cof[0] + m[1] * cof[1] + m[2] * cof[2] + m[3] * cof[3];
   // The limit is absolute, so small scales count as singular too: 0.02 on three axes gives
   // 0.000008 and is refused.
   if (mFabs(det) < 0.00001f)
      return false;
   F32 inv = 1.0f / det;
   for (S32 i = 0; i < 4; ++i)
      for (S32 j = 0; j < 4; ++j)
         m[i * 4 + j] = cof[j * 4 + i] * inv;
   return true;
}

void MatrixF::transposeTo(F32* out) const
{
   for (S32 i = 0; i < 4; ++i)
      for (S32 j = 0; j < 4; ++j)
         out[j * 4 + i] = m[i * 4 + j];
}

// Stricter than affine: columns and then rows must be unit length and mutually perpendicular, so a
// scale of 2 fails. Translation is not checked.
bool MatrixF::isAffine() const
{
   if (m[15] != 1.0f || m[12] != 0.0f || m[13] != 0.0f || m[14] != 0.0f)
      return false;
   const F32 eps = 0.0001f;
   for (S32 pass = 0; pass < 2; ++pass)
   {
      Point3F v[3];
      for (S32 i = 0; i < 3; ++i)
         v[i] = pass == 0 ? getColumn3(i) : getRow3(i);
      for (S32 i = 0; i < 3; ++i)
      {
         if (mFabs(v[i].lenSquared() - 1.0f) > eps)
            return false;
         if (mFabs(mDot(v[i], v[(i + 1) % 3])) > eps)
            return false;
      }
   }
   return true;
}

EulerF MatrixF::toEuler() const
{
   EulerF e;
   e.x = mAsinF32(m[6]);
   if (mCos(e.x) == 0.0f)
   {
      e.y = 0.0f;
      e.z = mAtan(m[1], m[0]);
   }
   else
   {
      // Both arguments carry the factor cos x, which is not negative for an arcsine result, so it
      // cancels out of the angle.
      e.y = mAtan(-m[2], m[10]);
      e.z = mAtan(-m[4], m[5]);
   }
   return e;
}

void MatrixF::dumpMatrix(const char* caption) const
{
   size_t len = std::strlen(caption);
   char pad[256];
   // Padding is capped at 255 spaces to leave room for the terminator; the caption itself prints
   // whole.
   if (len >= sizeof(pad))
      len = sizeof(pad) - 1;
   std::memset(pad, ' ', len);
   pad[len] = 0;
   for (S32 c = 0; c < 4; ++c)
      Con::printf(c == 0 ? "%s = | %-8.4f %-8.4f %-8.4f %-8.4f |" : "%s   | %-8.4f %-8.4f %-8.4f %-8.4f |",
                  c == 0 ? caption : pad, m[c], m[c + 4], m[c + 8], m[c + 12]);
}
