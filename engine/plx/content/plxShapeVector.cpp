/*
 * Keeps a polygon in local -1 to +1 units, derives a copy scaled to the object's size, and draws
 * that copy with OpenGL as a closed outline over an optional fill. The polygon and scale setters
 * check their input before storing it, then rebuild the copy; drawing fetches it through
 * getScaledPolygon, which rebuilds it if the size has changed since. Streams hold the parent's
 * record first and this class's second, and loading follows the same order. A load reads into
 * locals first, so a refused record leaves this class's own fields as they were.
 */
#include "plx/content/plxShapeVector.h"

#include <cmath>

#include "platform/platformGL.h"
#include "plx/util/plxUtility.h"
#include "script/console.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxShapeVector);

void plxShapeVector::setSizeVector(const plxVector& size)
{
   // The parent must store the size first, because the rebuild reads it back through getSize().
   Parent::setSizeVector(size);
   recomputeScaledPolygon();
}

void plxShapeVector::recomputeScaledPolygon()
{
   const plxVector size = getSize();
   // The local square is 2 units wide, so half the size maps it onto the full extent. With size
   // (10, 4) and scale (0.5, 1) the factors are 2.5 and 2, and the corner (1, -1) lands at (2.5,
   // -2).
   const F32 halfX = size.x * 0.5f * polyScale.x;
   const F32 halfY = size.y * 0.5f * polyScale.y;
   scaledPolygon.setSize(polygon.size());
   for (U32 i = 0; i < polygon.size(); i++)
      scaledPolygon[i] = plxVector(polygon[i].x * halfX, polygon[i].y * halfY);
   scaledForSize = size;
}

const Vector<plxVector>& plxShapeVector::getScaledPolygon()
{
   // Only a changed size is noticed here. Code that changes the polygon or its scale must call
   // recomputeScaledPolygon itself, or the old points would still be drawn.
   if (scaledForSize.x != getSize().x || scaledForSize.y != getSize().y)
      recomputeScaledPolygon();
   return scaledPolygon;
}

bool plxShapeVector::setPolyScale(F32 x, F32 y)
{
   // Written so that a value that is not a number is refused too.
   if (!(x > 0.0f) || !(y > 0.0f)) {
      Con::warnf("plxShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", F64(x), F64(y));
      return false;
   }
   // Both axes are checked before either is stored, so (0.5, 2) changes neither.
   if (x > 1.0f || y > 1.0f) {
      Con::warnf("plxShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", F64(x), F64(y));
      return false;
   }
   polyScale = plxVector(x, y);
   recomputeScaledPolygon();
   return true;
}

bool plxShapeVector::setPolyPrimitive(S32 count)
{
   if (count <= 0) {
      Con::warnf("plxShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
      return false;
   }
   if (count > kMaxVertices) {
      Con::warnf("plxShapeVector::setPolyPrimitive() - Vertex count cannot be greater than %d!", kMaxVertices);
      return false;
   }
   // The old polygon is dropped only after the count has passed both limits, so a refused call
   // keeps it.
   polygon.clear();
   if (count == 1)
      polygon.push_back(plxVector(0.0f, 0.0f));
   else if (count == 4) {
      // Written out because the circle formula below would put four corners at about 0.707 on each
      // axis, a smaller square than the full local one.
      polygon.push_back(plxVector(-1.0f, -1.0f));
      polygon.push_back(plxVector(1.0f, -1.0f));
      polygon.push_back(plxVector(1.0f, 1.0f));
      polygon.push_back(plxVector(-1.0f, 1.0f));
   } else {
      // Single precision, the angle accumulated step by step, so the corners
      // land where every saved shape put them.
      const F32 step = 6.2831855f / F32(count);
      // Starts half a step in, and the loop adds a full step before placing each corner. For 3
      // corners that is 60 degrees, then corners at 180, 300 and 420 degrees.
      F32 angle = 3.1415927f / F32(count);
      for (S32 i = 0; i < count; i++) {
         angle += step;
         polygon.push_back(plxVector(std::cos(angle), std::sin(angle)));
      }
   }
   recomputeScaledPolygon();
   return true;
}

bool plxShapeVector::setPolyCustom(S32 count, const char* definition)
{
   if (count <= 0) {
      Con::warnf("plxShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
      return false;
   }
   const U32 elements = plxUtility::countStringElements(definition);
   // The count must match exactly: 3 points need 6 numbers, and both 5 and 7 are refused.
   if (S64(elements) != 2 * S64(count)) {
      Con::warnf("plxShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", S32(elements),
                 2 * count);
      return false;
   }
   // Points gather here first, so a bad coordinate late in the text leaves the current polygon
   // whole.
   Vector<plxVector> points;
   points.reserve(U32(count));
   for (S32 i = 0; i < count; i++) {
      const F32 x = Str::toFloat(plxUtility::extractStringElement(definition, U32(2 * i)));
      const F32 y = Str::toFloat(plxUtility::extractStringElement(definition, U32(2 * i + 1)));
      // Phrased as "not inside the range" so that NaN, which fails every comparison, is refused as
      // well.
      if (!(x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f)) {
         Con::warnf("plxShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                    F64(x), F64(y));
         return false;
      }
      points.push_back(plxVector(x, y));
   }
   polygon = points;
   recomputeScaledPolygon();
   return true;
}

bool plxShapeVector::parseColour(const char* text, ColorF& colour)
{
   // Checked before any component is written, so a refused text leaves the caller's colour
   // unchanged.
   if (plxUtility::countStringElements(text) < 3)
      return false;
   colour.red = Str::toFloat(plxUtility::extractStringElement(text, 0));
   colour.green = Str::toFloat(plxUtility::extractStringElement(text, 1));
   colour.blue = Str::toFloat(plxUtility::extractStringElement(text, 2));
   // Without a fourth element the colour becomes opaque, even if an alpha had been set earlier.
   colour.alpha =
      plxUtility::countStringElements(text) > 3 ? Str::toFloat(plxUtility::extractStringElement(text, 3)) : 1.0f;
   return true;
}

bool plxShapeVector::setLineColourString(const char* text)
{
   if (!parseColour(text, lineColour)) {
      Con::warnf("plxShapeVector::setLineColourString() - Invalid Number of Elements! (%s)", text);
      return false;
   }
   return true;
}

bool plxShapeVector::setFillColourString(const char* text)
{
   if (!parseColour(text, fillColour)) {
      Con::warnf("plxShapeVector::setFillColourString() - Invalid Number of Elements! (%s)", text);
      return false;
   }
   return true;
}

void plxShapeVector::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   const Vector<plxVector>& points = getScaledPolygon();
   // Nothing at all without a polygon, not even the debug overlays.
   if (points.empty())
      return;
   // With texturing left on, a bound texture would mix into the plain colours.
   glDisable(GL_TEXTURE_2D);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   // OpenGL applies the later call to the vertices first: the points turn about their own origin
   // and are then moved to the position. Swapped, the object would swing around the world origin.
   glTranslatef(getPosition().x, getPosition().y, 0.0f);
   glRotatef(getRotation(), 0.0f, 0.0f, 1.0f);
   setBlendOptions();
   if (fillMode) {
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glColor4f(fillColour.red, fillColour.green, fillColour.blue, fillColour.alpha);
      glBegin(GL_POLYGON);
      for (U32 i = 0; i < points.size(); i++)
         glVertex2f(points[i].x, points[i].y);
      glEnd();
   }
   // The outline comes after the fill so that it lies on top.
   glColor4f(lineColour.red, lineColour.green, lineColour.blue, lineColour.alpha);
   glBegin(GL_LINES);
   for (U32 i = 0; i < points.size(); i++) {
      // The modulo closes the shape: with 4 points the last edge runs from 3 back to 0.
      const plxVector& next = points[(i + 1) % points.size()];
      glVertex2f(points[i].x, points[i].y);
      glVertex2f(next.x, next.y);
   }
   glEnd();
   // The current colour outlives this call, so white is restored to keep it from tinting later
   // drawing.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // The parent draws with the matrix as it was on entry, so this object's move and turn must be
   // undone first.
   glPopMatrix();
   Parent::renderObject(viewPort, viewIntersection);
}

// ==========================================================================
// The "2DSV" stream
// ==========================================================================
const plxVersionTable<plxShapeVector>& plxShapeVector::streamVersionTable()
{
   static const plxVersionHandler<plxShapeVector> rows[] = {
      {1, false, &plxShapeVector::loadVersion1, &plxShapeVector::saveVersion1},
   };
   static const plxVersionTable<plxShapeVector> table{"plxShapeVector", plxHeaderId("2DSV"), rows, 1};
   return table;
}

bool plxShapeVector::saveStream(Stream& stream, U32 key, S32 id)
{
   // When the key cannot be claimed, neither record is written and the call still counts as a
   // success.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxShapeVector::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

namespace
{
bool writeColour(Stream& s, const ColorF& c)
{
   return s.write(c.red) && s.write(c.green) && s.write(c.blue) && s.write(c.alpha);
}

bool readColour(Stream& s, ColorF& c)
{
   return s.read(&c.red) && s.read(&c.green) && s.read(&c.blue) && s.read(&c.alpha);
}
}

bool plxShapeVector::saveVersion1(plxShapeVector& o, Stream& s, U32, S32)
{
   // This order is the file format, and loadVersion1 must read the same sequence, fill colour
   // before line colour. The scaled points are left out because they can be derived again.
   if (!s.write(U32(o.polygon.size())) || !s.write(o.polyScale.x) || !s.write(o.polyScale.y) || !s.write(o.fillMode) ||
       !writeColour(s, o.fillColour) || !writeColour(s, o.lineColour))
      return false;
   for (U32 i = 0; i < o.polygon.size(); i++)
      if (!s.write(o.polygon[i].x) || !s.write(o.polygon[i].y))
         return false;
   return true;
}

bool plxShapeVector::loadVersion1(plxShapeVector& o, Stream& s, const plxLoadContext&)
{
   U32 count = 0;
   plxVector scale;
   bool fill = false;
   ColorF fillColour, lineColour;
   if (!s.read(&count) || !s.read(&scale.x) || !s.read(&scale.y) || !s.read(&fill) || !readColour(s, fillColour) ||
       !readColour(s, lineColour))
      return false;
   // The count comes from the file: no more points than the stream still
   // holds, and no more than a polygon may have.
   if (count > U32(kMaxVertices) || !s.canHold(count, 8))
      return false;
   Vector<plxVector> points;
   // A count of 0 is valid and gives an empty polygon, which draws nothing.
   points.setSize(count);
   for (U32 i = 0; i < count; i++) {
      if (!s.read(&points[i].x) || !s.read(&points[i].y))
         return false;
      // A NaN or infinity would pass through the scaling into the drawn vertices.
      if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
         return false;
   }
   o.polygon = points;
   // A scale outside the setter's limits only logs a warning: the object keeps its present scale
   // and the load goes on.
   o.setPolyScale(scale.x, scale.y);
   o.fillMode = fill;
   o.fillColour = fillColour;
   o.lineColour = lineColour;
   // Needed even after setPolyScale, which skips the rebuild when it refuses the scale; the scaled
   // points would then still belong to the previous polygon.
   o.recomputeScaledPolygon();
   return true;
}
