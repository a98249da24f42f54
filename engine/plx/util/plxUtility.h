#pragma once
// Taking script texts apart into elements (vectors, colours, bit lists) and
// placing points with a 2 x 2 matrix and a translation; shared by every 2D
// class and by the editors.
#include "plx/util/plxMath.h"
#include "math/mPoint3.h"

namespace plxUtility
{
/// Blank, tab and line feed separate elements; a run counts as one.
const char* skipSeparators(const char* text);
U32 countStringElements(const char* text);
/// Element `index` (from 0) in a shared buffer that the next call overwrites;
/// a missing element gives " ". Elements longer than the buffer are cut.
const char* extractStringElement(const char* text, U32 index);
/// (element index, element index + 1) when the text has more than index + 1
/// elements, else (0, 0).
plxVector& parseStringElementVector(plxVector& out, const char* text, U32 index);
Point3F& parseStringElementPoint3F(Point3F& out, const char* text, U32 index);

/// M x point + t.
void transformPoint2D(const plxMatrix2& m, const plxVector& point, const plxVector& t, plxVector& out);
/// M x (point - t).
void inverseTransformPoint2D(const plxMatrix2& m, const plxVector& point, const plxVector& t, plxVector& out);
/// centre + M x (point - centre).
void rotatePointAbout(const plxMatrix2& m, const plxVector& point, const plxVector& centre, plxVector& out);
void transformRect2D(const plxMatrix2& m, const plxVector corners[4], const plxVector& t, plxVector out[4]);
void inverseTransformRect2D(const plxMatrix2& m, const plxVector corners[4], const plxVector& t, plxVector out[4]);
/// Inside the axis-aligned box of the two corners (in any order), borders included.
bool pointInBounds(const plxVector& point, const plxVector& cornerA, const plxVector& cornerB);
/// Whether the segment meets the box; on a hit the entry fraction (0..1) goes
/// to `fraction` when given.
bool lineRectIntersect(const plxVector& start, const plxVector& end, const plxVector& boxMin, const plxVector& boxMax,
                       F32* fraction = nullptr);
}
