/*
 * Photographs a shape from a grid of directions at construction, then draws the picture nearest
 * the current view on a flat square. The constructor stores pictures column by column around the
 * equator, with the two poles last, and chooseView computes its index from that same order, so the
 * two must change together. render reads the modelview matrix, has chooseView set bitmapIndex and
 * rotationAngle, and then replaces the matrix's rotation with the square's own.
 */
#include "kiln/kilnLastDetail.h"

#include <cmath>

#include "platform/platformGL.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeInstance.h"
#include "math/mMatrix.h"
#include "xgl/gBitmap.h"
#include "xgl/textureManager.h"

namespace
{
constexpr F32 kPi = 3.14159265358979323846f;

MatrixF rotationX(F32 angle)
{
   return MatrixF(EulerF(angle, 0.0f, 0.0f));
}

MatrixF rotationZ(F32 angle)
{
   return MatrixF(EulerF(0.0f, 0.0f, angle));
}
}

KilnLastDetail::KilnLastDetail(KilnShapeInstance* instance, S32 equatorSteps, S32 polarSteps, F32 polarAngleIn,
                               bool includePolesIn, S32 detailIn, S32 dimIn)
   : numEquatorSteps(equatorSteps), numPolarSteps(polarSteps), polarAngle(polarAngleIn),
     includePoles(includePolesIn), detail(detailIn), dim(dimIn)
{
   mShape = instance ? instance->getShape() : nullptr;
   const F32 r = mShape ? mShape->radius : 0.0f;
   corners[0].set(-r, 0, r);
   corners[1].set(r, 0, r);
   corners[2].set(r, 0, -r);
   corners[3].set(-r, 0, -r);
   if (!instance || numEquatorSteps <= 0)
      return;

   const F32 equatorStep = 2.0f * kPi / F32(numEquatorSteps);
   // With polarAngle at 30 degrees and 2 polar steps, the step is 30 degrees and x runs through
   // -60, -30, 0, 30 and 60.
   const F32 polarStep = numPolarSteps ? (kPi * 0.5f - polarAngle) / F32(numPolarSteps) : 0.0f;
   auto take = [&](const MatrixF& view) {
      GBitmap* picture = dim > 0 ? instance->snapshot(U32(dim), U32(dim), true, view, detail, 1.0f, true) : nullptr;
      // A missing picture still takes a slot in both lists, so later indices keep their direction.
      bitmaps.push_back(picture);
      // The texture manager owns the picture from here on.
      textures.push_back(picture ? new TextureHandle(nullptr, picture, false) : nullptr);
   };
   for (S32 i = 0; i < numEquatorSteps; i++) {
      const F32 z = F32(i) * equatorStep - kPi;
      for (S32 j = 0; j < 2 * numPolarSteps + 1; j++) {
         const F32 x = numPolarSteps ? polarAngle - kPi * 0.5f + F32(j) * polarStep : 0.0f;
         MatrixF view;
         view.mul(rotationZ(z), rotationX(x));
         take(view);
      }
   }
   if (includePoles) {
      take(rotationX(kPi * 0.5f));
      take(rotationX(-kPi * 0.5f));
   }
}

KilnLastDetail::~KilnLastDetail()
{
   for (TextureHandle* texture : textures)
      delete texture;
   textures.clear();
   bitmaps.clear();
}

void KilnLastDetail::chooseView(const MatrixF& m)
{
   const U32 count = bitmaps.size();
   bitmapIndex = 0;
   rotationAngle = 0.0f;
   if (!count)
      return;
   const Point3F t = m.getPosition();
   // Dotting the translation with the columns expresses the direction from eye to shape in the
   // shape's own axes.
   const Point3F v(mDot(t, m.getColumn3(0)), mDot(t, m.getColumn3(1)), mDot(t, m.getColumn3(2)));
   const F32 length = v.len();
   F32 polar = 0.0f;
   if ((numPolarSteps || includePoles) && length > 0.0f) {
      F32 c = v.z / length;
      // Rounding can push the ratio just past 1, where acos returns NaN.
      c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
      polar = std::acos(c);
   }
   S32 index = 0;
   if (includePoles && (polar < polarAngle || polar > kPi - polarAngle)) {
      // With 4 equator and 2 polar steps the grid fills 0 to 19, leaving 20 and 21 for the poles.
      index = (2 * numPolarSteps + 1) * numEquatorSteps + (polar > polarAngle ? 1 : 0);
      rotationAngle = std::atan2(m(1, 1), m(1, 0));
   } else {
      const F32 equatorStep = 2.0f * kPi / F32(numEquatorSteps);
      // The 0.999 keeps a full circle inside the last column: with 8 steps the result peaks at
      // 7.992, which truncates to 7.
      const F32 around = (std::atan2(v.x, v.y) + kPi) * 0.999f / equatorStep;
      F32 at = F32(S32(around)) * F32(2 * numPolarSteps + 1);
      if (numPolarSteps) {
         const F32 polarStep = (kPi * 0.5f - polarAngle) / F32(numPolarSteps);
         at += (polar - polarAngle) / polarStep;
      }
      // A polar step of zero can make this infinite or NaN, and converting an out-of-range float
      // to an integer is undefined, so both are handled before the cast.
      index = std::isfinite(at) ? S32(at > 1e9f ? 1e9f : (at < -1e9f ? -1e9f : at)) : 0;
      rotationAngle = std::atan2(m(0, 2), m(2, 2));
   }
   bitmapIndex = index < 0 ? 0 : (index >= S32(count) ? S32(count) - 1 : index);
}

void KilnLastDetail::render(F32 alpha)
{
   if (!mShape)
      return;
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   F32 gl[16];
   glGetFloatv(GL_MODELVIEW_MATRIX, gl);
   MatrixF m;
   for (S32 r = 0; r < 4; r++)
      for (S32 c = 0; c < 4; c++)
         m(r, c) = gl[c * 4 + r];
   Point3F centre;
   m.mulP(mShape->center, &centre);
   m.setPosition(centre);
   chooseView(m);

   // A square facing the viewer, turned about the viewing axis.
   const F32 r = rotationAngle;
   MatrixF facing(true);
   if (r * r > 0.0001f) {
      facing(0, 0) = std::cos(r);
      facing(0, 2) = std::sin(r);
      facing(2, 0) = -std::sin(r);
      facing(2, 2) = std::cos(r);
   }
   // Only the rotation part is replaced, so the centre stays put. This has to follow chooseView,
   // which needs the original rotation.
   for (S32 row = 0; row < 3; row++)
      for (S32 c = 0; c < 3; c++)
         m(row, c) = facing(row, c);
   m.transposeTo(gl);
   glLoadMatrixf(gl);

   TextureHandle* texture = U32(bitmapIndex) < textures.size() ? textures[U32(bitmapIndex)] : nullptr;
   if (texture && *texture) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture->getGLTextureName());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Without depth writes, the picture's transparent parts do not hide what is drawn behind
      // them later.
      glDepthMask(GL_FALSE);
      glColor4f(1.0f, 1.0f, 1.0f, alpha);
      static const F32 coords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, corners);
      glTexCoordPointer(2, GL_FLOAT, 0, coords);
      glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      // State returns to fixed values, not to what the caller had set: blending and texturing end
      // up off.
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
   }
   glPopMatrix();
}
