// Script access to vectors, matrices, random numbers and scalar math. Vectors,
// boxes and transforms travel as space-separated numbers.
#include <cmath>
#include <cstdarg>

#include "platform/gameInterface.h"
#include "script/consoleConstructor.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"
#include "math/mRandom.h"
#include "base/str.h"
#include "platform/platformTime.h"

// The vector, matrix and box functions parse their text arguments into math types, let the math
// library do the work, and print the result with %g into the console's return buffer. A transform
// is seven numbers ending in an angle in radians, so what MatrixCreate, MatrixCreateFromEuler or
// MatrixMultiply returns can go straight into MatrixMultiply, MatrixMulVector or MatrixMulPoint.
// The scalar functions pass floats through in the same way and mostly return numbers. getRandom
// and getRandomSeed work on the shared generator gRandGen, so the order of draws matters to a
// script that wants repeatable numbers.
DefineConsoleLibrary(mathFunctions)

namespace
{
// Room for the longest list printed here: %g needs at most 12 characters for a finite float, as in
// -1.17549e-38, so the nine numbers of VectorOrthoBasis take 117 bytes with separators and
// terminator.
const U32 ReturnSize = 256;

// Numbers the text leaves out stay 0.
Point3F scanVector(const char* text)
{
   // Zeroed first because the scan writes just the numbers it finds: "1 2" gives (1, 2, 0).
   Point3F v(0.0f, 0.0f, 0.0f);
   Str::scan(text, "%g %g %g", &v.x, &v.y, &v.z);
   return v;
}

const char* returnVector(const Point3F& v)
{
   // %g keeps six significant digits, so every trip through text rounds: 1234567 comes back as
   // 1.23457e+06. Long chains of script calls add up that loss.
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g", v.x, v.y, v.z);
}

// The angle is passed on in whatever unit the text used. VectorOrthoBasis hands it on unchanged,
// while MatrixCreate treats it as degrees and converts it.
AngAxisF scanAngAxis(const char* text)
{
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   Str::scan(text, "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   return aa;
}

// Position, rotation axis and angle in radians.
MatrixF scanTransform(const char* text)
{
   Point3F pos(0.0f, 0.0f, 0.0f);
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   Str::scan(text, "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF m;
   // The rotation goes in before the position, so the position is the last thing written to the
   // matrix. Text holding three numbers arrives here with a zero axis and a zero angle.
   aa.setMatrix(&m);
   m.setPosition(pos);
   return m;
}

// Out-of-range values saturate and NaN gives 0, as the interpreter converts.
S32 toIntSaturated(F64 v)
{
   // NaN needs its own test, since it compares false with both limits below and would reach the
   // cast.
   if (std::isnan(v))
      return 0;
   // Casting a floating value that S32 can't hold is undefined in C++, so both ends are cut off
   // before the cast. F64 holds both limits exactly, which F32 could not do for 2147483647.
   if (v >= 2147483647.0)
      return 2147483647;
   if (v <= -2147483648.0)
      return S32(-2147483647 - 1);
   return S32(v);
}
}

// ==========================================================================
ConsoleFunctionGroupBegin(VectorMath, "Vector manipulation functions.");

ConsoleFunction(VectorAdd, const char*, 3, 3, "(Vector3F a, Vector3F b) Returns a+b.")
{
   return returnVector(scanVector(argv[1]) + scanVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3, "(Vector3F a, Vector3F b) Returns a-b.")
{
   return returnVector(scanVector(argv[1]) - scanVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3, "(Vector3F a, float scalar) Returns a scaled by scalar (ie, a*scalar).")
{
   return returnVector(scanVector(argv[1]) * Str::toFloat(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2, "(Vector3F a) Returns a scaled such that length(a) = 1.")
{
   Point3F v = scanVector(argv[1]);
   // The table's normalise turns a zero vector into an axis; keep it zero.
   if (v.len() != 0.0f)
      v.normalize();
   return returnVector(v);
}

ConsoleFunction(VectorDot, F32, 3, 3, "(Vector3F a, Vector3F b) Calculate the dot product of a and b.")
{
   return mDot(scanVector(argv[1]), scanVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3, "(Vector3F a, Vector3F b) Calculate the cross product of a and b.")
{
   // The result comes back through the pointer, as in MatrixMulVector and MatrixMulPoint.
   Point3F out;
   mCross(scanVector(argv[1]), scanVector(argv[2]), &out);
   return returnVector(out);
}

ConsoleFunction(VectorDist, F32, 3, 3, "(Vector3F a, Vector3F b) Calculate the distance between a and b.")
{
   return (scanVector(argv[2]) - scanVector(argv[1])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2, "(Vector3F v) Calculate the length of a vector.")
{
   return scanVector(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2,
                "(AngAxisF aaf) Create an orthogonal basis from the given vector. Return a matrix.")
{
   MatrixF m;
   scanAngAxis(argv[1]).setMatrix(&m);
   // The indices step by 4 within each triple, so with sixteen elements stored row by row the
   // reply lists the upper 3x3 part one column after another. Elements 3, 7 and 11 and the last
   // row are left out.
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g %g %g %g %g %g", m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
}

ConsoleFunctionGroupEnd(VectorMath);

// ==========================================================================
ConsoleFunctionGroupBegin(MatrixMath, "Matrix manipulation functions.");

// No matrix is built: the reply is the position, the axis as given, and the angle turned from
// degrees into radians. The rotation is four numbers, so "1 2 3" with "0 0 1 90" gives "1 2 3 0 0
// 1 1.5708".
ConsoleFunction(MatrixCreate, const char*, 3, 3,
                "(Vector3F pos, Vector3F rot) Create a matrix representing the given translation and rotation.")
{
   const Point3F pos = scanVector(argv[1]);
   const AngAxisF aa = scanAngAxis(argv[2]);
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z,
                       mDegToRad(aa.angle));
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2, "(Vector3F e) Create a matrix from the given rotations.")
{
   // The angles reach the quaternion without conversion, and the quaternion then yields the axis
   // and angle. The position is always the literal "0 0 0".
   const AngAxisF aa{QuatF(EulerF(scanVector(argv[1])))};
   return Con::formatReturnBuffer(ReturnSize, "0 0 0 %g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3, "(Matrix4F left, Matrix4F right) Multiply the two matrices.")
{
   MatrixF product;
   product.mul(scanTransform(argv[1]), scanTransform(argv[2]));
   // The braces matter: with round brackets this line would declare a function taking a QuatF
   // named product.
   AngAxisF aa{QuatF(product)};
   // The axis is brought to unit length before printing; the angle is left as the quaternion gave
   // it.
   aa.axis.normalize();
   const Point3F pos = product.getPosition();
   return Con::formatReturnBuffer(ReturnSize, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3,
                "(MatrixF xfrm, Point3F vector) Multiply the vector by the transform.")
{
   Point3F out;
   scanTransform(argv[1]).mulVector(scanVector(argv[2]), &out);
   return returnVector(out);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3, "(MatrixF xfrm, Point3F pnt) Multiply pnt by xfrm.")
{
   Point3F out;
   scanTransform(argv[1]).mulPoint(scanVector(argv[2]), &out);
   return returnVector(out);
}

ConsoleFunctionGroupEnd(MatrixMath);

// ==========================================================================
ConsoleFunction(getBoxCenter, const char*, 2, 2, "(Box b) Get the center point of a box.")
{
   // Six numbers, the minimum corner first. Missing ones stay 0, so "2 4 6" alone is a box from
   // (2, 4, 6) to the origin.
   Box3F box(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   Str::scan(argv[1], "%g %g %g %g %g %g", &box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z);
   return returnVector(box.getCenter());
}

// ==========================================================================
ConsoleFunctionGroupBegin(RandomNumbers, "Functions relating to the generation of random numbers.");

ConsoleFunction(setRandomSeed, void, 1, 2,
                "(int seed=-1) Set the current random seed. If no seed is provided, then the current time in ms is used.")
{
   // argc counts the function name, so 1 means no seed was given. An explicit -1 is used as the
   // seed and does not select the clock.
   S32 seed = argc > 1 ? Str::toInt(argv[1]) : S32(Platform::getRealMilliseconds());
   // The journal keeps the seed, so a replayed run draws the same numbers.
   if (Game && Game->isJournalReading()) {
      // Reading and writing both use one U32, and the two sides must keep the same width and order
      // or later journal reads go out of step. The recorded value replaces even a seed the script
      // passed.
      U32 recorded = 0;
      Game->journalRead(&recorded);
      seed = S32(recorded);
   } else if (Game && Game->isJournalWriting())
      Game->journalWrite(U32(seed));
   setScriptRandomSeed(seed);
}

ConsoleFunction(getRandomSeed, S32, 1, 1, "Return the current random seed.")
{
   return gRandGen.getSeed();
}

// Without arguments the draw is a float from randF; with one or two it is a whole number returned
// as F32. Above 16777216 an F32 can't hold every integer, so large results may be rounded.
ConsoleFunction(getRandom, F32, 1, 3, "(int a=1, int b=0)Get a random number between a and b.")
{
   if (argc == 1)
      return gRandGen.randF();
   if (argc == 2) {
      S32 n = Str::toInt(argv[1]);
      // A negative limit becomes 0, which leaves the range 0 to 0.
      if (n < 0)
         n = 0;
      return F32(gRandGen.randI(0, n));
   }
   S32 a = Str::toInt(argv[1]);
   S32 b = Str::toInt(argv[2]);
   // The bounds may come in either order: (10, 3) draws from the same range as (3, 10).
   if (a > b) {
      const S32 t = a;
      a = b;
      b = t;
   }
   // The ranged draw copes with a span covering every 32-bit value.
   return F32(gRandGen.randI(a, b));
}

ConsoleFunctionGroupEnd(RandomNumbers);

// ==========================================================================
ConsoleFunctionGroupBegin(GeneralMath,
                          "General math functions. Use these whenever possible, as they'll run much faster than "
                          "script equivalents.");

ConsoleFunction(mSolveQuadratic, const char*, 4, 4,
                "(float a, float b, float c)Solve a quadratic equation of form a*x^2 + b*x + c = 0.\n\n"
                "@returns A triple, contanining: sol x0 x1. sol is the number of solutions (being 0, 1, or 2), and "
                "x0 and x1 are the solutions, if any. Unused x's are undefined.")
{
   // Starting at zero gives slots the solver leaves alone a defined value to print. The cubic and
   // quartic versions do the same with three and four slots.
   F32 x[2] = {0.0f, 0.0f};
   const U32 sol = mSolveQuadratic(Str::toFloat(argv[1]), Str::toFloat(argv[2]), Str::toFloat(argv[3]), x);
   return Con::formatReturnBuffer(ReturnSize, "%d %g %g", S32(sol), x[0], x[1]);
}

ConsoleFunction(mSolveCubic, const char*, 5, 5,
                "(float a, float b, float c, float d)Solve a cubic equation of form a*x^3 + b*x^2 + c*x + d = 0.\n\n"
                "@returns A 4-tuple, contanining: sol x0 x1 x2. sol is the number of solutions (being 0, 1, 2, or "
                "3), and x0, x1, x2 are the solutions, if any. Unused x's are undefined.")
{
   F32 x[3] = {0.0f, 0.0f, 0.0f};
   const U32 sol = mSolveCubic(Str::toFloat(argv[1]), Str::toFloat(argv[2]), Str::toFloat(argv[3]),
                               Str::toFloat(argv[4]), x);
   return Con::formatReturnBuffer(ReturnSize, "%d %g %g %g", S32(sol), x[0], x[1], x[2]);
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6,
                "(float a, float b, float c, float d, float e)Solve a quartic equation of form a*x^4 + b*x^3 + c*x^2 "
                "+ d*x + e = 0.\n\n"
                "@returns A 5-tuple, contanining: sol x0 x1 x2 x3. sol is the number of solutions (ranging from "
                "0-4), and x0, x1, x2 and x3 are the solutions, if any. Unused x's are undefined.")
{
   F32 x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   const U32 sol = mSolveQuartic(Str::toFloat(argv[1]), Str::toFloat(argv[2]), Str::toFloat(argv[3]),
                                 Str::toFloat(argv[4]), Str::toFloat(argv[5]), x);
   return Con::formatReturnBuffer(ReturnSize, "%d %g %g %g %g", S32(sol), x[0], x[1], x[2], x[3]);
}

ConsoleFunction(mFloor, S32, 2, 2, "(float v) Round v down to the nearest whole number.")
{
   // The rounded float still has to fit S32: -1.5 gives -2, while 3e9 gives 2147483647.
   return toIntSaturated(mFloorF32(Str::toFloat(argv[1])));
}

ConsoleFunction(mCeil, S32, 2, 2, "(float v) Round v up to the nearest whole number.")
{
   // Rounds toward positive infinity, so -1.5 gives -1, with the same saturation as mFloor.
   return toIntSaturated(mCeilF32(Str::toFloat(argv[1])));
}

ConsoleFunction(mFloatLength, const char*, 3, 3,
                "(float v, int numDecimals)Return a string containing v formatted with the specified number of "
                "decimal places.")
{
   const S32 decimals = Str::toInt(argv[2]);
   char format[] = "%.0f";
   // Overwrites the 0 in "%.0f" with one digit, so 3 makes "%.3f". Counts outside 0 to 9, negative
   // ones included, become 9, which keeps the format at its fixed length.
   format[2] = char('0' + (decimals >= 0 && decimals <= 9 ? decimals : 9));
   char* buffer = Con::getReturnBuffer(ReturnSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   Str::format(buffer, ReturnSize, format, F64(Str::toFloat(argv[1])));
#pragma GCC diagnostic pop
   return buffer;
}

ConsoleFunction(mAbs, F32, 2, 2, "(float v) Returns the absolute value of the argument.")
{
   return mFabs(Str::toFloat(argv[1]));
}

ConsoleFunction(mSqrt, F32, 2, 2, "(float v) Returns the square root of the argument.")
{
   return mSqrt(Str::toFloat(argv[1]));
}

ConsoleFunction(mPow, F32, 3, 3, "(float b, float p) Returns the b raised to the pth power.")
{
   return mPowF32(Str::toFloat(argv[1]), Str::toFloat(argv[2]));
}

ConsoleFunction(mLog, F32, 2, 2, "(float v) Returns the natural logarithm of the argument.")
{
   // std::log gives negative infinity for 0 and NaN for a negative argument, and either goes back
   // to the script as it is.
   return std::log(Str::toFloat(argv[1]));
}

ConsoleFunction(mSin, F32, 2, 2, "(float th) Returns the sine of th, which is in radians.")
{
   return mSin(Str::toFloat(argv[1]));
}

ConsoleFunction(mCos, F32, 2, 2, "(float th) Returns the cosine of th, which is in radians.")
{
   return mCos(Str::toFloat(argv[1]));
}

ConsoleFunction(mTan, F32, 2, 2, "(float th) Returns the tangent of th, which is in radians.")
{
   return std::tan(Str::toFloat(argv[1]));
}

ConsoleFunction(mAsin, F32, 2, 2, "(float th) Returns the arc-sine of th, which is in radians.")
{
   return mAsinF32(Str::toFloat(argv[1]));
}

ConsoleFunction(mAcos, F32, 2, 2, "(float th) Returns the arc-cosine of th, which is in radians.")
{
   return mAcosF32(Str::toFloat(argv[1]));
}

ConsoleFunction(mAtan, F32, 3, 3,
                "(float rise, float run) Returns the slope in radians (the arc-tangent) of a line with the given rise "
                "and run.")
{
   // Rise and run stay separate arguments, so the script does not divide them first.
   return mAtan(Str::toFloat(argv[1]), Str::toFloat(argv[2]));
}

ConsoleFunction(mRadToDeg, F32, 2, 2, "(float radians) Converts a measure in radians to degrees.")
{
   return mRadToDeg(Str::toFloat(argv[1]));
}

ConsoleFunction(mDegToRad, F32, 2, 2, "(float degrees) Convert a measure in degrees to radians.")
{
   return mDegToRad(Str::toFloat(argv[1]));
}

ConsoleFunction(mClamp, F32, 4, 4, "(float number, float min, float max) Clamp a value between two other values.")
{
   return mClampFloat(Str::toFloat(argv[1]), Str::toFloat(argv[2]), Str::toFloat(argv[3]));
}

ConsoleFunctionGroupEnd(GeneralMath);
