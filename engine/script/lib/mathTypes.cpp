/*
 * Registers the math value types with the console and converts them between memory and script
 * text. A get handler reads the value at dptr and prints its numbers, separated by spaces, into
 * the console's return buffer. A set handler takes one string holding all the numbers or, except
 * for Box3F, separate arguments. The two matrix types are views of parts of the same MatrixF: one
 * handles elements 3, 7, 11 and 15, the other the upper 3x3 block, so setting one leaves the
 * other's part alone.
 */
#include "script/lib/mathTypes.h"

#include <cstdarg>

#include "script/console.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "math/mQuat.h"
#include "math/mRect.h"
#include "base/str.h"

// The third argument is the size of the value behind dptr. Both matrix types give the size of a
// whole MatrixF, since their handlers receive the full matrix and pick out their part.
ConsoleType(point2i, TypePoint2I, sizeof(Point2I), "Point2I")
ConsoleType(point2f, TypePoint2F, sizeof(Point2F), "Point2F")
ConsoleType(point3f, TypePoint3F, sizeof(Point3F), "Point3F")
ConsoleType(point4f, TypePoint4F, sizeof(Point4F), "Point4F")
ConsoleType(RectI, TypeRectI, sizeof(RectI), "RectI")
ConsoleType(RectF, TypeRectF, sizeof(RectF), "RectF")
ConsoleType(MatrixPosition, TypeMatrixPosition, sizeof(MatrixF), "MatrixPosition")
ConsoleType(MatrixRotation, TypeMatrixRotation, sizeof(MatrixF), "MatrixRotation")
ConsoleType(Box3F, TypeBox3F, sizeof(Box3F), "Box3F")

namespace
{
// Room asked for one formatted value. Point2F can give the longest text, because %.3f never
// switches to an exponent: a float near the type's limit has 39 digits before the point, 44
// characters with sign, point and decimals, so two of them and a space make 89.
const U32 ReturnSize = 256;
}

// --------------------------------------------------------------------------
// Points
// --------------------------------------------------------------------------
ConsoleGetType(TypePoint2I)
{
   const Point2I* p = static_cast<const Point2I*>(dptr);
   return Con::formatReturnBuffer(ReturnSize, "%d %d", p->x, p->y);
}

// { 5, 7 } arrives as argc 2, one number per argv entry; "5 7" arrives as argc 1 and is scanned.
// With another count the point keeps its old value and only the message is printed.
ConsoleSetType(TypePoint2I)
{
   Point2I* p = static_cast<Point2I*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%d %d", &p->x, &p->y);
   else if (argc == 2)
      p->set(Str::toInt(argv[0]), Str::toInt(argv[1]));
   else
      Con::printf("Point2I must be set as { x, y } or \"x y\"");
}

ConsoleGetType(TypePoint2F)
{
   const Point2F* p = static_cast<const Point2F*>(dptr);
   // Fixed at three decimals, unlike the %g of the other float types: 1.5 reads as "1.500" and
   // 0.0004 as "0.000".
   return Con::formatReturnBuffer(ReturnSize, "%.3f %.3f", p->x, p->y);
}

ConsoleSetType(TypePoint2F)
{
   Point2F* p = static_cast<Point2F*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%g %g", &p->x, &p->y);
   else if (argc == 2)
      p->set(Str::toFloat(argv[0]), Str::toFloat(argv[1]));
   else
      Con::printf("Point2F must be set as { x, y } or \"x y\"");
}

ConsoleGetType(TypePoint3F)
{
   const Point3F* p = static_cast<const Point3F*>(dptr);
   // %g keeps six significant digits and drops trailing zeros: 1.5 gives "1.5" and 1234567 gives
   // "1.23457e+06", a form the scan in the set handler also reads.
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g", p->x, p->y, p->z);
}

// Separate values must be exactly three: { 1, 2 } is refused, not completed with a z of 0.
ConsoleSetType(TypePoint3F)
{
   Point3F* p = static_cast<Point3F*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
   else if (argc == 3)
      p->set(Str::toFloat(argv[0]), Str::toFloat(argv[1]), Str::toFloat(argv[2]));
   else
      Con::printf("Point3F must be set as { x, y, z } or \"x y z\"");
}

ConsoleGetType(TypePoint4F)
{
   const Point4F* p = static_cast<const Point4F*>(dptr);
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g", p->x, p->y, p->z, p->w);
}

ConsoleSetType(TypePoint4F)
{
   Point4F* p = static_cast<Point4F*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%g %g %g %g", &p->x, &p->y, &p->z, &p->w);
   else if (argc == 4)
      p->set(Str::toFloat(argv[0]), Str::toFloat(argv[1]), Str::toFloat(argv[2]), Str::toFloat(argv[3]));
   else
      Con::printf("Point4F must be set as { x, y, z, w } or \"x y z w\"");
}

// --------------------------------------------------------------------------
// Rectangles and boxes
// --------------------------------------------------------------------------
ConsoleGetType(TypeRectI)
{
   const RectI* r = static_cast<const RectI*>(dptr);
   // Point first, then extent, not two corners: point (10, 20) with extent (100, 50) reads "10 20
   // 100 50".
   return Con::formatReturnBuffer(ReturnSize, "%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
}

ConsoleSetType(TypeRectI)
{
   RectI* r = static_cast<RectI*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%d %d %d %d", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(Str::toInt(argv[0]), Str::toInt(argv[1]), Str::toInt(argv[2]), Str::toInt(argv[3]));
   else
      Con::printf("RectI must be set as { x, y, w, h } or \"x y w h\"");
}

ConsoleGetType(TypeRectF)
{
   const RectF* r = static_cast<const RectF*>(dptr);
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g", r->point.x, r->point.y, r->extent.x, r->extent.y);
}

ConsoleSetType(TypeRectF)
{
   RectF* r = static_cast<RectF*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%g %g %g %g", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(Str::toFloat(argv[0]), Str::toFloat(argv[1]), Str::toFloat(argv[2]), Str::toFloat(argv[3]));
   else
      Con::printf("RectF must be set as { x, y, w, h } or \"x y w h\"");
}

ConsoleGetType(TypeBox3F)
{
   const Box3F* b = static_cast<const Box3F*>(dptr);
   // Two corners, unlike the rectangles' point and extent.
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g %g %g", b->min.x, b->min.y, b->min.z, b->max.x, b->max.y, b->max.z);
}

// Only the one-string form is taken; six separate arguments just print the message. The corners
// are stored as given, without checking that min is below max.
ConsoleSetType(TypeBox3F)
{
   Box3F* b = static_cast<Box3F*>(dptr);
   if (argc == 1)
      Str::scan(argv[0], "%g %g %g %g %g %g", &b->min.x, &b->min.y, &b->min.z, &b->max.x, &b->max.y, &b->max.z);
   else
      Con::printf("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}

// --------------------------------------------------------------------------
// Matrix parts
// --------------------------------------------------------------------------
ConsoleGetType(TypeMatrixPosition)
{
   // The matrix is addressed as a flat array with row r, column c at 4 * r + c, so 3, 7 and 11 are
   // the last column of the first three rows.
   const F32* m = *static_cast<const MatrixF*>(dptr);
   // The fourth number shows only for a matrix that is not affine there.
   if (m[15] != 1.0f)
      return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g", m[3], m[7], m[11], m[15]);
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g", m[3], m[7], m[11]);
}

ConsoleSetType(TypeMatrixPosition)
{
   F32* m = *static_cast<MatrixF*>(dptr);
   if (argc == 1) {
      // Defaults go in before the scan, so numbers the string leaves out get them: "5 6" gives x
      // 5, y 6, z 0 and w 1.
      m[3] = m[7] = m[11] = 0.0f;
      m[15] = 1.0f;
      Str::scan(argv[0], "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
   }
   else if (argc >= 2 && argc <= 4) {
      // Argument i goes to element 4 * i + 3, that is 3, 7, 11, 15. Elements without an argument
      // keep their old values, unlike in the string form: { 5, 6 } leaves z and w alone.
      for (S32 i = 0; i < argc; i++)
         m[4 * i + 3] = Str::toFloat(argv[i]);
   }
   else if (argc > 4)
      Con::printf("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
}

ConsoleGetType(TypeMatrixRotation)
{
   AngAxisF aa(*static_cast<const MatrixF*>(dptr));
   // Script gets a unit axis, followed by the angle in degrees.
   aa.axis.normalize();
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle));
}

ConsoleSetType(TypeMatrixRotation)
{
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   if (argc == 1)
      Str::scan(argv[0], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   else if (argc == 4)
      aa.set(Point3F(Str::toFloat(argv[0]), Str::toFloat(argv[1]), Str::toFloat(argv[2])), Str::toFloat(argv[3]));
   else
      Con::printf("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   // Both input forms give the angle in degrees, as the get handler prints it, while AngAxisF
   // works in radians: 180 becomes about 3.14159.
   aa.angle = mDegToRad(aa.angle);

   // Only the rotation block changes; position and row 3 are kept.
   MatrixF rot;
   aa.setMatrix(&rot);
   MatrixF* m = static_cast<MatrixF*>(dptr);
   for (S32 row = 0; row < 3; row++)
      for (S32 col = 0; col < 3; col++)
         (*m)(row, col) = rot(row, col);
}
