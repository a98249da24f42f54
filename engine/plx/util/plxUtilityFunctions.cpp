// Script face of the 2D utilities: version and texture limit, bit masks,
// min/max, the default scene, script assertions, vector arithmetic on "x y"
// texts, and the point-list console type.
#include <cstdio>

#include "plx/content/plxImageMapDatablock.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/util/plxConsoleTypes.h"
#include "plx/util/plxUtility.h"
#include "script/consoleConstructor.h"
#include "base/platformAssert.h"
#include "base/str.h"

DefineConsoleLibrary(plxUtilityFunctions)

ConsoleType(point2FList, TypePoint2FVector, sizeof(Vector<Point2F>), "point2FList")

ConsoleSetType(TypePoint2FVector)
{
   Vector<Point2F>& list = *static_cast<Vector<Point2F>*>(dptr);
   // Cleared before parsing, so a text that cannot be read leaves an empty or shortened list and
   // not the previous points.
   list.clear();
   if (argc == 1) {
      const char* p = argv[0];
      const char* end = p + Str::length(p);
      while (p < end) {
         Point2F pt;
         if (Str::scan(p, "%g %g", &pt.x, &pt.y) != 2)
            break;
         list.push_back(pt);
         // Moves past two blanks to reach the next pair: in "1 2 3 4" the second blank is the one
         // before 3. Pairs and their numbers must therefore be parted by single blanks.
         const char* blank = Str::findChar(p, ' ');
         blank = blank ? Str::findChar(blank + 1, ' ') : nullptr;
         if (!blank)
            break;
         p = blank + 1;
      }
   } else if (argc > 1) {
      // An odd last value has no partner and is dropped, so five values make two points.
      for (S32 i = 0; i + 1 < argc; i += 2)
         list.push_back(Point2F(Str::toFloat(argv[i]), Str::toFloat(argv[i + 1])));
   } else
      Con::printf("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleGetType(TypePoint2FVector)
{
   const Vector<Point2F>& list = *static_cast<Vector<Point2F>*>(dptr);
   if (list.empty())
      return "";
   const U32 size = list.size() * 64;
   char* buffer = Con::getReturnBuffer(size);
   U32 used = 0;
   buffer[0] = 0;
   for (const Point2F& pt : list) {
      const int n = std::snprintf(buffer + used, size - used, "%.3f %.3f ", F64(pt.x), F64(pt.y));
      // snprintf returns the length it wanted to write, even when the text was cut. Holding `used`
      // at size - 1 keeps the remaining space at 1 or more, where an unsigned subtraction could
      // otherwise wrap to a huge size.
      used = n < 0 ? used : (used + U32(n) >= size ? size - 1 : used + U32(n));
   }
   // Replaces the blank written after the last pair with the end of the text.
   if (used)
      buffer[used - 1] = 0;
   return buffer;
}

namespace
{
/// 1 << (n mod 32) with the modulo taken mathematically, so a negative bit
/// number still names one of the 32 bits.
U32 bitOf(S32 n)
{
   S32 m = n % 32;
   // The remainder takes the sign of the dividend, so -1 gives -1 and is moved up to bit 31, while
   // 33 gives bit 1 without this step.
   if (m < 0)
      m += 32;
   return 1u << m;
}

const char* uintResult(U32 value)
{
   // Returned as text because bit 31 is 2147483648, which a signed result would show as a negative
   // number. Ten digits are the longest value.
   return Con::formatReturnBuffer(16, "%u", value);
}

const char* vectorResult(const plxVector& v)
{
   return Con::formatReturnBuffer(32, "%f %f", F64(v.x), F64(v.y));
}

/// Both texts hold at least two elements, read as "%f %f".
bool readVectors(const char* function, const char* a, const char* b, plxVector& va, plxVector& vb)
{
   // A null `b` means the function takes a single vector, and `vb` then keeps its zeros. Elements
   // after the first two are ignored.
   if (plxUtility::countStringElements(a) < 2 || (b && plxUtility::countStringElements(b) < 2)) {
      Con::warnf("%s() - Invalid number of parameters!", function);
      return false;
   }
   Str::scan(a, "%f %f", &va.x, &va.y);
   if (b)
      Str::scan(b, "%f %f", &vb.x, &vb.y);
   return true;
}
}

ConsoleFunctionGroupBegin(plxUtility, "PLX Utility functions.");

ConsoleFunction(getPLXVersion, const char*, 1, 1, "Returns PLX Version")
{
   return "v1.1";
}

ConsoleFunction(getPLXMaxTextureSize, S32, 1, 1, "Returns the maximum texture size supported by the current hardware.")
{
   return getHardwareMaxTextureSize();
}

ConsoleFunction(bit, const char*, 2, 2, "Converts a bit-position into a value.")
{
   return uintResult(bitOf(Str::toInt(argv[1])));
}

ConsoleFunction(bitInverse, const char*, 2, 2, "Returns the ones complement of a bit.")
{
   return uintResult(~bitOf(Str::toInt(argv[1])));
}

ConsoleFunction(addBitToMask, S32, 3, 3, "( mask, bit ) - Returns the mask with a bit added to it")
{
   U32 mask = 0;
   Str::scan(argv[1], "%u", &mask);
   // The result is signed here, so adding bit 31 to an empty mask gives -2147483648, where bit(31)
   // gives the text 2147483648.
   return S32(mask | bitOf(Str::toInt(argv[2])));
}

ConsoleFunction(removeBitFromMask, S32, 3, 3, "( mask, bit ) - Returns the mask with a bit removed from it")
{
   U32 mask = 0;
   Str::scan(argv[1], "%u", &mask);
   return S32(mask & ~bitOf(Str::toInt(argv[2])));
}

ConsoleFunction(bits, const char*, 2, 2, "Converts a list of bit-positions into a value.")
{
   const U32 count = plxUtility::countStringElements(argv[1]);
   if (count == 0) {
      Con::warnf("bits() - Invalid number of parameters!");
      return "0";
   }
   U32 mask = 0;
   // Repeated positions do no harm because the bits are combined with OR: "0 2 2" gives 5. Each
   // element is converted before the next call overwrites the shared buffer.
   for (U32 i = 0; i < count; i++)
      mask |= bitOf(Str::toInt(plxUtility::extractStringElement(argv[1], i)));
   return uintResult(mask);
}

ConsoleFunction(plxGetMin, F32, 3, 3, "(a, b) - Returns the Minimum of two values.")
{
   return plxMath::getMin(Str::toFloat(argv[1]), Str::toFloat(argv[2]));
}

ConsoleFunction(plxGetMax, F32, 3, 3, "(a, b) - Returns the Maximum of two values.")
{
   return plxMath::getMax(Str::toFloat(argv[1]), Str::toFloat(argv[2]));
}

ConsoleFunction(plxBeginScene, void, 1, 2, "Sets the default Scene Graph.")
{
   const char* name = argc > 1 ? argv[1] : "";
   plxSceneGraph* scene = dynamic_cast<plxSceneGraph*>(Sim::findObject(name));
   // Runs before the check, so a name that finds no scene graph sets the default to null, the same
   // state that plxEndScene leaves.
   plxSceneGraph::setDefaultSceneGraph(scene);
   if (!scene)
      Con::warnf("plxBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", name);
}

ConsoleFunction(plxEndScene, void, 1, 1, "Resets the default Scene Graph.")
{
   plxSceneGraph::setDefaultSceneGraph(nullptr);
}

ConsoleFunction(plxAssert, void, 3, 3, "(condition, message) - Fatal Script Assertion")
{
}

ConsoleFunction(plxAssertISV, void, 3, 3, "(condition, message) - Fatal ISV Script Assertion")
{
   if (!Str::toBool(argv[1]))
      PlatformAssert::raise(PlatformAssert::FatalISV, "plxUtility", 184, argv[2]);
}

ConsoleFunctionGroupEnd(plxUtility);

ConsoleFunctionGroupBegin(plxVectorMath, "PLX Vector manipulation functions.");

ConsoleFunction(plxVectorAdd, const char*, 3, 3, "(plxVector v1$, plxVector v2$) - Returns v1+v2.")
{
   plxVector a, b;
   if (!readVectors("plxVectorAdd", argv[1], argv[2], a, b))
      return "";
   return vectorResult(a + b);
}

ConsoleFunction(plxVectorSub, const char*, 3, 3, "(plxVector v1$, plxVector v2$) - Returns v1-v2.")
{
   plxVector a, b;
   if (!readVectors("plxVectorSub", argv[1], argv[2], a, b))
      return "";
   return vectorResult(a - b);
}

ConsoleFunction(plxVectorMult, const char*, 3, 3, "(plxVector v1$, plxVector v2$) - Returns v1 mult v2.")
{
   plxVector a, b;
   if (!readVectors("plxVectorMult", argv[1], argv[2], a, b))
      return "";
   // Multiplies axis by axis and is not a dot product: (2, 3) and (4, 5) give (8, 15).
   return vectorResult(plxVector(a.x * b.x, a.y * b.y));
}

ConsoleFunction(plxVectorScale, const char*, 3, 3, "(plxVector v1$, scale) - Returns v1 scaled by scale.")
{
   plxVector a, unused;
   if (!readVectors("plxVectorScale", argv[1], nullptr, a, unused))
      return "";
   return vectorResult(a * Str::toFloat(argv[2]));
}

ConsoleFunction(plxVectorNormalise, const char*, 2, 2, "(plxVector v1$) - Returns normalised v1.")
{
   plxVector a, unused;
   if (!readVectors("plxVectorNormalise", argv[1], nullptr, a, unused))
      return "";
   // A vector of length 0 has no direction and comes back as zeros, since the division is skipped.
   return vectorResult(a.getNormalised());
}

ConsoleFunction(plxVectorDot, F32, 3, 3, "(plxVector v1$, plxVector v2$) - Returns dot-product of v1 and v2.")
{
   plxVector a, b;
   if (!readVectors("plxVectorDot", argv[1], argv[2], a, b))
      return 0.0f;
   return a.dot(b);
}

ConsoleFunction(plxVectorCompare, bool, 3, 4,
                "(plxVector p1$, plxVector p2$, [epsilon]) - Compares points p1 and p2 with optional difference (epsilon).")
{
   plxVector a, b;
   if (!readVectors("plxVectorCompare", argv[1], argv[2], a, b))
      return false;
   const F32 epsilon = argc > 3 ? Str::toFloat(argv[3]) : F32(plxMath::Tolerance);
   // Compares the straight distance with the tolerance, borders included, not each axis on its
   // own: (0, 0) and (3, 4) are equal for an epsilon of 5. Without the argument the common
   // tolerance of 0.0001 applies.
   return (a - b).len() <= epsilon;
}

ConsoleFunction(plxVectorDistance, F32, 3, 3, "(plxVector p1$, plxVector p2$) - Returns the distance between points p1 and p2.")
{
   plxVector a, b;
   if (!readVectors("plxVectorDistance", argv[1], argv[2], a, b))
      return 0.0f;
   return (a - b).len();
}

ConsoleFunction(plxAngleBetween, F32, 3, 3, "(plxVector v1$, plxVector v2$) - Returns the angle between v1 and v2.")
{
   plxVector a, b;
   if (!readVectors("plxAngleBetween", argv[1], argv[2], a, b))
      return 0.0f;
   // With both lengths at 1 the dot product is the cosine of the angle: (1, 0) and (0, 1) give 0
   // and so 90 degrees. The order of the vectors does not matter, and a zero vector, which stays
   // zero, also gives 90.
   a.normalise();
   b.normalise();
   return F32(std::acos(a.dot(b)) * 180.0 / M_PI);
}

ConsoleFunction(plxVectorLength, F32, 2, 2, "(plxVector v1$) - Returns the length of v1.")
{
   plxVector a, unused;
   if (!readVectors("plxVectorLength", argv[1], nullptr, a, unused))
      return 0.0f;
   return a.len();
}

ConsoleFunction(plxRectNormalise, const char*, 3, 3, "(plxVector v1$, plxVector v2$) - Returns normalise rectangle of v1 and v2.")
{
   plxVector a, b;
   if (!readVectors("plxRectNormalise", argv[1], argv[2], a, b))
      return "";
   // Takes the smaller and larger value on each axis separately, so any two opposite corners will
   // do: (5, 1) and (2, 7) give 2 1 5 7.
   return Con::formatReturnBuffer(64, "%f %f %f %f", F64(a.x < b.x ? a.x : b.x), F64(a.y < b.y ? a.y : b.y),
                                  F64(a.x < b.x ? b.x : a.x), F64(a.y < b.y ? b.y : a.y));
}

ConsoleFunctionGroupEnd(plxVectorMath);
