/*
 * Draws camera-facing ribbons along a spline in immediate mode, and batches coloured triangle
 * strips over the caller's vertex array. Both ribbon entry points share one routine, and a null
 * colour there leaves the current GL colour alone. The batch stores only indices and colours, so
 * the caller's array must stay bound and unchanged until the strips are drawn. Finish with a
 * flush, since pending strips are not drawn otherwise.
 */
#include "xgl/curveRibbon.h"

#include "math/mSplinePatch.h"
#include "platform/platformGL.h"

namespace
{
void drawRibbon(const Point3F* cameraPosition, U32 segments, F32 width, SplinePatch* curve, F32 textureStart,
                F32 textureScale, const ColorF* color, bool fadeIn)
{
   // t runs over segments - 1 steps, so a single point has no place on the curve.
   if (!cameraPosition || !curve || segments < 2)
      return;
   Point3F start, end;
   curve->calc(0.0f, start);
   curve->calc(1.0f, end);
   // Straight distance between the curve's ends, not arc length: ends 10 apart at scale 0.5 span 5
   // repeats.
   const F32 textureLength = (end - start).len() * textureScale;
   const F32 step = 1.0f / F32(segments);

   glBegin(GL_TRIANGLE_STRIP);
   for (U32 i = 0; i < segments; i++) {
      const F32 t = F32(i) / F32(segments - 1);
      Point3F p;
      curve->calc(t, p);
      Point3F direction;
      if (i + 1 < segments) {
         Point3F ahead;
         curve->calc(t + step, ahead);
         direction = ahead - p;
      }
      else {
         Point3F behind;
         // The last point has nothing ahead, so it looks back by the same 1/segments step.
         curve->calc(F32(segments - 1) / F32(segments), behind);
         direction = p - behind;
      }
      // Too short to normalize reliably: no axis moved more than 0.01. The strip then joins the
      // neighbouring points directly.
      if (direction.x * direction.x <= 0.0001f && direction.y * direction.y <= 0.0001f &&
          direction.z * direction.z <= 0.0001f)
         continue;
      direction.normalize();
      // Perpendicular to both the line of sight and the curve, which turns the flat side to the
      // camera.
      Point3F side = mCross(p - *cameraPosition, direction);
      side.normalize(width * 0.5f);
      const F32 u = t * textureLength + textureStart;

      if (color) {
         if (i == 0 && fadeIn)
            glColor4f(color->red, color->green, color->blue, 0.0f);
         else
            glColor4fv(&color->red);
      }
      const Point3F left = p + side;
      const Point3F right = p - side;
      glTexCoord2f(u, 0.0f);
      glVertex3fv(&left.x);
      glTexCoord2f(u, 1.0f);
      glVertex3fv(&right.x);
   }
   glEnd();
}
} // namespace

void xglDrawCurveRibbon(const CurveRibbonDesc& desc)
{
   drawRibbon(desc.cameraPosition, desc.segments, desc.width, desc.curve, desc.textureStart, desc.textureScale,
              &desc.color, desc.fadeIn);
}

void xglDrawCurveRibbon(const Point3F* cameraPosition, U32 segments, F32 width, SplinePatch* curve,
                        F32 textureStart, F32 textureScale)
{
   drawRibbon(cameraPosition, segments, width, curve, textureStart, textureScale, nullptr, false);
}

// ---------------------------------------------------------------- strip batch

void ColoredStripBatch::addStrip(U32 firstVertex, U32 vertexCount, const ColorI& color)
{
   if (vertexCount < 3)
      return;
   if (vertexCount >= MaxIndices) {
      // No batch holds it: draw it by itself rather than overrun the indices.
      flush();
      glColor4ubv(&color.red);
      glDrawArrays(GL_TRIANGLE_STRIP, GLint(firstVertex), GLsizei(vertexCount));
      return;
   }
   // With 1000 indices pending, a strip of 24 flushes first and one of 23 still fits. A gap in
   // vertex numbers also flushes, because flush locks a single unbroken range.
   if (mIndexCount + vertexCount >= MaxIndices || mStripCount >= MaxStrips ||
       (mIndexCount && firstVertex != mIndices[mIndexCount - 1] + 1))
      flush();
   mStripStarts[mStripCount] = mIndexCount;
   mStripColors[mStripCount] = color;
   mStripCount++;
   for (U32 i = 0; i < vertexCount; i++)
      mIndices[mIndexCount++] = firstVertex + i;
}

void ColoredStripBatch::flush()
{
   if (!mIndexCount)
      return;
   const bool lock = xglHasCompiledVertexArray();
   if (lock)
      glLockArraysEXT(GLint(mIndices[0]), GLsizei(mIndices[mIndexCount - 1] - mIndices[0] + 1));
   for (U32 s = 0; s < mStripCount; s++) {
      const U32 start = mStripStarts[s];
      // Strips of 4 and 6 vertices start at 0 and 4; the last one ends at the index count, 10.
      const U32 end = s + 1 < mStripCount ? mStripStarts[s + 1] : mIndexCount;
      glColor4ubv(&mStripColors[s].red);
      glDrawElements(GL_TRIANGLE_STRIP, GLsizei(end - start), GL_UNSIGNED_INT, mIndices + start);
   }
   if (lock)
      glUnlockArraysEXT();
   mIndexCount = 0;
   mStripCount = 0;
}
