/*
 * Splits script texts into elements and converts them to numbers or vectors, and places and tests
 * points in the plane. Counting and extraction walk the text with the same separator rule, so a
 * count taken first tells which indices exist. Extracted elements pass through one static buffer,
 * and the vector parsers convert each element before asking for the next. The geometry functions
 * keep no state and work on their arguments alone.
 */
#include "plx/util/plxUtility.h"

#include "base/str.h"

namespace
{
bool isSeparator(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// Start and length of element `index`, or false when it does not exist.
bool findElement(const char* text, U32 index, const char*& start, dsize_t& length)
{
   if (!text)
      return false;
   const char* p = plxUtility::skipSeparators(text);
   // Each pass spans one element from p to e. In "a  bc" with index 1, the first pass ends after
   // "a", the run of blanks is skipped, and the second pass returns the two characters "bc".
   for (U32 i = 0; *p; i++) {
      const char* e = p;
      while (*e && !isSeparator(*e))
         e++;
      if (i == index) {
         start = p;
         length = dsize_t(e - p);
         return true;
      }
      p = plxUtility::skipSeparators(e);
   }
   return false;
}
}

const char* plxUtility::skipSeparators(const char* text)
{
   while (*text && isSeparator(*text))
      text++;
   return text;
}

U32 plxUtility::countStringElements(const char* text)
{
   if (!text)
      return 0;
   U32 count = 0;
   const char* p = skipSeparators(text);
   while (*p) {
      count++;
      while (*p && !isSeparator(*p))
         p++;
      p = skipSeparators(p);
   }
   return count;
}

const char* plxUtility::extractStringElement(const char* text, U32 index)
{
   static char buffer[1024];
   const char* start;
   dsize_t length;
   if (!findElement(text, index, start, length))
      return " ";
   // At most 1023 characters are copied, which leaves the last byte for the terminating zero.
   if (length > sizeof(buffer) - 1)
      length = sizeof(buffer) - 1;
   Str::copyN(buffer, start, length);
   buffer[length] = 0;
   return buffer;
}

plxVector& plxUtility::parseStringElementVector(plxVector& out, const char* text, U32 index)
{
   // The whole pair must exist. With "1 2 3", index 1 gives (2, 3), while index 2 fails the test 3
   // > 3 and gives (0, 0) instead of half a pair.
   if (countStringElements(text) > index + 1) {
      out.x = Str::toFloat(extractStringElement(text, index));
      out.y = Str::toFloat(extractStringElement(text, index + 1));
   } else
      out.set(0.0f, 0.0f);
   return out;
}

Point3F& plxUtility::parseStringElementPoint3F(Point3F& out, const char* text, U32 index)
{
   if (countStringElements(text) > index + 2) {
      out.x = Str::toFloat(extractStringElement(text, index));
      out.y = Str::toFloat(extractStringElement(text, index + 1));
      out.z = Str::toFloat(extractStringElement(text, index + 2));
   } else
      out.set(0.0f, 0.0f, 0.0f);
   return out;
}

void plxUtility::transformPoint2D(const plxMatrix2& m, const plxVector& point, const plxVector& t, plxVector& out)
{
   // The result is complete before it is assigned, so `out` may be the same object as `point`.
   out = point.matrixMultiply(m) + t;
}

void plxUtility::inverseTransformPoint2D(const plxMatrix2& m, const plxVector& point, const plxVector& t,
                                         plxVector& out)
{
   // The matrix is applied as given and not inverted. To undo transformPoint2D, pass the inverse
   // of its matrix, which for a pure rotation is the transposed one.
   out = (point - t).matrixMultiply(m);
}

void plxUtility::rotatePointAbout(const plxMatrix2& m, const plxVector& point, const plxVector& centre,
                                  plxVector& out)
{
   out = centre + (point - centre).matrixMultiply(m);
}

void plxUtility::transformRect2D(const plxMatrix2& m, const plxVector corners[4], const plxVector& t,
                                 plxVector out[4])
{
   for (U32 i = 0; i < 4; i++)
      transformPoint2D(m, corners[i], t, out[i]);
}

void plxUtility::inverseTransformRect2D(const plxMatrix2& m, const plxVector corners[4], const plxVector& t,
                                        plxVector out[4])
{
   for (U32 i = 0; i < 4; i++)
      inverseTransformPoint2D(m, corners[i], t, out[i]);
}

bool plxUtility::pointInBounds(const plxVector& point, const plxVector& a, const plxVector& b)
{
   const F32 minX = a.x < b.x ? a.x : b.x, maxX = a.x < b.x ? b.x : a.x;
   const F32 minY = a.y < b.y ? a.y : b.y, maxY = a.y < b.y ? b.y : a.y;
   return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
}

bool plxUtility::lineRectIntersect(const plxVector& start, const plxVector& end, const plxVector& boxMin,
                                   const plxVector& boxMax, F32* fraction)
{
   // Narrows the part of the segment inside the box one axis at a time. From (0, 0) to (10, 0)
   // against the box (4, -1) to (6, 1), x gives 0.4 to 0.6 and y leaves that unchanged, so the
   // entry is 0.4.
   F32 entry = 0.0f, exit = 1.0f;
   for (U32 axis = 0; axis < 2; axis++) {
      const F32 s = axis ? start.y : start.x;
      const F32 e = axis ? end.y : end.x;
      const F32 lo = axis ? boxMin.y : boxMin.x;
      const F32 hi = axis ? boxMax.y : boxMax.x;
      const F32 d = e - s;
      F32 axisEntry, axisExit;
      if (e > s) {
         if (hi < s || e < lo)
            return false;
         axisEntry = s < lo ? (lo - s) / d : 0.0f;
         axisExit = e > hi ? (hi - s) / d : 1.0f;
      } else {
         // Also handles a segment that does not move along this axis. If it lies outside the range
         // it returns here, and otherwise neither division below is reached, so d = 0 does no
         // harm.
         if (hi < e || s < lo)
            return false;
         axisEntry = s > hi ? (hi - s) / d : 0.0f;
         axisExit = e < lo ? (lo - s) / d : 1.0f;
      }
      if (axisEntry > entry)
         entry = axisEntry;
      if (axisExit < exit)
         exit = axisExit;
      // The segment leaves one axis range before it enters the other, so it passes a corner
      // without touching the box.
      if (entry > exit)
         return false;
   }
   if (fraction)
      *fraction = entry;
   return true;
}
