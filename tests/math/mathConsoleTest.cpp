// The math console types (set then read back through the type table) and the
// script math functions, run as script text through the console.
#include <cstring>
#include <string>
#include <vector>

#include "support/consoleFixture.h"
#include "game/engineGame.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "script/lib/mathTypes.h"
#include "platform/gameInterface.h"
#include "platform/platformTime.h"
#include "support/tempDir.h"

namespace
{
// Whatever the tests draw, the generator and stored seed go back as they were,
// so tests that check the start-up state see it when the binary runs whole.
class MathConsoleTest : public ConsoleTest
{
protected:
   // Runs after the base fixture is up. The generator's live state moves with each draw while the
   // stored seed is a separate value, so both are saved.
   void SetUp() override
   {
      ConsoleTest::SetUp();
      mSavedState = gRandGen.getSeed();
      mSavedStored = getStoredRandomSeed();
   }

   // Undoes SetUp in reverse: the base fixture is torn down last, once both random values are
   // back.
   void TearDown() override
   {
      setScriptRandomSeed(mSavedStored);
      // Written after the script seed, so the generator ends on the saved live state whatever the
      // call above left in it.
      gRandGen.setSeed(mSavedState);
      ConsoleTest::TearDown();
   }

   // Statements, then the expression whose value is returned: "a(); b(); expr".
   static std::string eval(const std::string& script)
   {
      // Splits at the last semicolon: "setRandomSeed(1); getRandom(9)" runs as "setRandomSeed(1);
      // return  getRandom(9);". Without a semicolon the whole text is the expression. The search
      // knows nothing of quotes, so a semicolon inside a string in the final expression would cut
      // it in the wrong place, and one at the very end would leave nothing to return.
      const size_t split = script.rfind(';');
      const std::string head = split == std::string::npos ? "" : script.substr(0, split + 1);
      const std::string expr = split == std::string::npos ? script : script.substr(split + 1);
      return Con::evaluate((head + " return " + expr + ";").c_str());
   }

   // Joins the captured lines, each closed by a newline, so that one comparison checks both their
   // wording and their number. It gives an empty text when nothing was printed and does not clear
   // the capture; callers do that before the call they want to check.
   static std::string printedText()
   {
      std::string out;
      for (const PrintedLine& line : printed())
         out += line.text + "\n";
      return out;
   }

private:
   S32 mSavedState = 0;
   S32 mSavedStored = 0;
};

// One row of the set and read-back table: start is set first, args are set over it, then expected
// is compared with the value read back and message with what the second set printed.
struct TypeCase
{
   // A pointer to the type's id variable, so the id is read when the row runs.
   S32* type;
   const char* start;
   // The number of entries becomes the argument count: {"1 2"} is one text to be parsed, {"1",
   // "2"} two separate arguments, and {} a set with no arguments.
   std::vector<const char*> args;
   const char* expected;
   // The complete output, final newline included; an empty text demands silence.
   const char* message;
};
}

TEST_F(MathConsoleTest, ConsoleTypesRegisterNamesClassesAndSizes)
{
   struct
   {
      S32 type;
      const char* name;
      const char* className;
      // In bytes: a Point3F is three 4-byte numbers, 12. Both matrix types have 64, the size of a
      // whole 16-float matrix, because each works on its own part of a full one.
      S32 size;
   } const cases[] = {
      {TypePoint2I, "TypePoint2I", "Point2I", 8},
      {TypePoint2F, "TypePoint2F", "Point2F", 8},
      {TypePoint3F, "TypePoint3F", "Point3F", 12},
      {TypePoint4F, "TypePoint4F", "Point4F", 16},
      {TypeRectI, "TypeRectI", "RectI", 16},
      {TypeRectF, "TypeRectF", "RectF", 16},
      {TypeMatrixPosition, "TypeMatrixPosition", "MatrixPosition", 64},
      {TypeMatrixRotation, "TypeMatrixRotation", "MatrixRotation", 64},
      {TypeBox3F, "TypeBox3F", "Box3F", 24},
   };
   for (const auto& c : cases) {
      ConsoleBaseType* type = ConsoleBaseType::getType(c.type);
      // An assertion that stops the test, as the lines below dereference the pointer.
      ASSERT_NE(type, nullptr) << c.name;
      EXPECT_STREQ(type->getTypeName(), c.name);
      EXPECT_STREQ(type->getTypeClassName(), c.className);
      EXPECT_EQ(type->getTypeSize(), c.size) << c.name;
      EXPECT_FALSE(type->isDatablockType());
   }
}

TEST_F(MathConsoleTest, ConsoleTypesReadBackWhatWasSet)
{
   // A single text may be short: "5" over "1 2" gives "5 2". Separate arguments need the full
   // count, or the value stays and the message appears. The matrix types differ: a position takes
   // two separate numbers and is silent on none, while a rotation with a wrong count falls back to
   // "1 0 0 0". Formats differ too: Point2F prints three decimals, so 1.23456 reads back as 1.235,
   // whereas Point3F keeps 1.23456.
   const TypeCase cases[] = {
      {&TypePoint2I, "1 2", {"5"}, "5 2", ""},
      {&TypePoint2I, "1 2", {"3", "-4"}, "3 -4", ""},
      {&TypePoint2I, "1 2", {"abc", "9"}, "0 9", ""},
      {&TypePoint2I, "1 2", {"3", "4", "5"}, "1 2", "Point2I must be set as { x, y } or \"x y\"\n"},
      {&TypePoint2F, "0 0", {"1.23456 2"}, "1.235 2.000", ""},
      {&TypePoint2F, "0 0", {"0.5", "-1"}, "0.500 -1.000", ""},
      {&TypePoint2F, "1 2", {}, "1.000 2.000", "Point2F must be set as { x, y } or \"x y\"\n"},
      {&TypePoint3F, "0 0 0", {"1.23456 2 0"}, "1.23456 2 0", ""},
      {&TypePoint3F, "1 2 3", {"5"}, "5 2 3", ""},
      {&TypePoint3F, "1 2 3", {"4", "5", "6"}, "4 5 6", ""},
      {&TypePoint3F, "1 2 3", {"4", "5"}, "1 2 3", "Point3F must be set as { x, y, z } or \"x y z\"\n"},
      {&TypePoint4F, "0 0 0 0", {"1 2 3 4"}, "1 2 3 4", ""},
      {&TypePoint4F, "0 0 0 0", {"1", "2", "3", "0.25"}, "1 2 3 0.25", ""},
      {&TypePoint4F, "1 2 3 4", {"1", "2"}, "1 2 3 4", "Point4F must be set as { x, y, z, w } or \"x y z w\"\n"},
      {&TypeRectI, "0 0 0 0", {"1 2 30 40"}, "1 2 30 40", ""},
      {&TypeRectI, "0 0 0 0", {"1", "2", "3", "4"}, "1 2 3 4", ""},
      {&TypeRectI, "1 2 3 4", {"9", "9"}, "1 2 3 4", "RectI must be set as { x, y, w, h } or \"x y w h\"\n"},
      {&TypeRectF, "0 0 0 0", {"0.5 1 2 3"}, "0.5 1 2 3", ""},
      {&TypeRectF, "0 0 0 0", {"0.5", "1", "2", "3e6"}, "0.5 1 2 3e+06", ""},
      {&TypeRectF, "1 2 3 4", {"9"}, "9 2 3 4", ""},
      {&TypeRectF, "1 2 3 4", {"9", "9"}, "1 2 3 4", "RectF must be set as { x, y, w, h } or \"x y w h\"\n"},
      {&TypeBox3F, "0 0 0 0 0 0", {"-1 -2 -3 2 4 6"}, "-1 -2 -3 2 4 6", ""},
      {&TypeBox3F, "1 1 1 2 2 2", {"1", "2", "3", "4", "5", "6"}, "1 1 1 2 2 2",
       "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"\n"},
      {&TypeMatrixPosition, "7 8 9", {"1 2 3"}, "1 2 3", ""},
      {&TypeMatrixPosition, "7 8 9", {"1 2 3 2"}, "1 2 3 2", ""},
      // A text resets the missing numbers; separate arguments leave them be.
      {&TypeMatrixPosition, "7 8 9 2", {"1 2"}, "1 2 0", ""},
      {&TypeMatrixPosition, "7 8 9 2", {"1.5", "2", "3"}, "1.5 2 3 2", ""},
      {&TypeMatrixPosition, "7 8 9", {"1", "2"}, "1 2 9", ""},
      {&TypeMatrixPosition, "7 8 9", {"1", "2", "3", "4", "5"}, "7 8 9",
       "Matrix position must be set as { x, y, z, w } or \"x y z w\"\n"},
      {&TypeMatrixPosition, "7 8 9", {}, "7 8 9", ""},
      {&TypeMatrixRotation, "0 0 1 0", {"0 0 1 90"}, "0 0 1 90", ""},
      {&TypeMatrixRotation, "0 0 1 0", {"0", "1", "0", "45"}, "0 1 0 45", ""},
      {&TypeMatrixRotation, "0 0 1 90", {"0 0 -1 90"}, "0 0 -1 90", ""},
      {&TypeMatrixRotation, "0 0 1 90", {"1", "0"}, "1 0 0 0",
       "Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"\n"},
   };
   for (const TypeCase& c : cases) {
      // Large enough for the biggest type in the table, and zeroed anew for every row so that no
      // row sees bytes left by the one before.
      alignas(16) U8 storage[sizeof(MatrixF)] = {};
      const char* start = c.start;
      // The start value goes in as one text, the form that every type here accepts, Box3F
      // included.
      Con::setData(*c.type, storage, 0, 1, &start);
      // Drops anything the start value printed, so the message check covers the second set alone.
      printed().clear();
      // The row is const, which makes data() a pointer to const entries; the cast only fits it to
      // the parameter type of setData.
      Con::setData(*c.type, storage, 0, S32(c.args.size()), const_cast<const char**>(c.args.data()));
      const std::string label = std::string(ConsoleBaseType::getType(*c.type)->getTypeName()) + " from " + c.start;
      EXPECT_EQ(Con::getData(*c.type, storage, 0), std::string(c.expected)) << label;
      EXPECT_EQ(printedText(), c.message) << label;
      // A wrong count is reported at level 0, so a setter that moved its message to another level
      // would fail here.
      for (const PrintedLine& line : printed())
         EXPECT_EQ(line.level, 0u) << label;
   }
}

// Both types write to the same MatrixF, so setting one must leave the other's elements as they
// were.
TEST_F(MathConsoleTest, MatrixPositionAndRotationShareOneMatrix)
{
   MatrixF m(true);
   const char* pos = "1 2 3";
   Con::setData(TypeMatrixPosition, &m, 0, 1, &pos);
   const char* rot = "0 0 1 90";
   Con::setData(TypeMatrixRotation, &m, 0, 1, &rot);
   // The rotation was set after the position, and the position must still be there.
   EXPECT_EQ(std::string(Con::getData(TypeMatrixPosition, &m, 0)), "1 2 3");
   // Elements run row by row, so 12 to 15 are the bottom row, which must stay 0 0 0 1 for the
   // matrix to remain affine.
   EXPECT_EQ(m[12], 0.0f);
   EXPECT_EQ(m[13], 0.0f);
   EXPECT_EQ(m[14], 0.0f);
   EXPECT_EQ(m[15], 1.0f);
   // The block is a quarter turn about z: x goes to +/-y, z stays.
   EXPECT_NEAR(m[0], 0.0f, 1e-6f);
   // Element 4 is row 1, column 0: the y that x turns into. Only its size is checked, which leaves
   // the direction of the turn open.
   EXPECT_NEAR(std::fabs(m[4]), 1.0f, 1e-6f);
   EXPECT_NEAR(m[10], 1.0f, 1e-6f);

   // A wrong count writes the identity block, still keeping the position.
   const char* two[] = {"1", "2"};
   Con::setData(TypeMatrixRotation, &m, 0, 2, two);
   // Covers just the upper 3x3 block, since column 3 holds the position checked below.
   for (S32 r = 0; r < 3; r++)
      for (S32 col = 0; col < 3; col++)
         EXPECT_EQ(m(r, col), r == col ? 1.0f : 0.0f);
   EXPECT_EQ(std::string(Con::getData(TypeMatrixPosition, &m, 0)), "1 2 3");
}

TEST_F(MathConsoleTest, VectorMatrixAndScalarFunctions)
{
   // Missing numbers count as 0, so VectorAdd of "1 2 3" and "1" gives "2 2 3", and text that is
   // no number scales by 0. A matrix travels as position, axis and angle. MatrixCreate takes the
   // angle in degrees and returns radians, 90 becoming 1.5708, whereas MatrixMultiply works in
   // radians both ways: 0.5 and 0.25 about z give 0.75.
   const struct
   {
      const char* expr;
      // The solvers put the number of real roots first: x^2 - 3x + 2 gives "2 1 2", and x^2 + 1,
      // having none, "0 0 0". Rounding 1e20 stops at the end of the 32-bit range. A length of -1
      // or 12 for mFloatLength gives nine decimals, and mClamp with its limits reversed returns
      // the lower-limit argument, here 10.
      const char* expected;
   } cases[] = {
      {"VectorAdd(\"1 2 3\", \"1\")", "2 2 3"},
      {"VectorSub(\"1 2 3\", \"1 1 1\")", "0 1 2"},
      {"VectorScale(\"1 2 3\", 2)", "2 4 6"},
      {"VectorScale(\"1 2 3\", \"x\")", "0 0 0"},
      {"VectorNormalize(\"0 0 0\")", "0 0 0"},
      {"VectorNormalize(\"3 0 4\")", "0.6 0 0.8"},
      {"VectorDot(\"1 2 3\", \"4 5 6\")", "32"},
      {"VectorCross(\"1 0 0\", \"0 1 0\")", "0 0 1"},
      {"VectorCross(\"0 1 0\", \"1 0 0\")", "0 0 -1"},
      {"VectorDist(\"1 1 1\", \"4 5 1\")", "5"},
      {"VectorLen(\"3 4\")", "5"},
      {"VectorOrthoBasis(\"0 0 1 0\")", "1 0 0 0 1 0 0 0 1"},
      {"MatrixCreate(\"1 2 3\", \"0 0 1 90\")", "1 2 3 0 0 1 1.5708"},
      {"MatrixCreateFromEuler(\"0 0 0\")", "0 0 0 1 0 0 0"},
      {"MatrixMulPoint(\"1 2 3 0 0 1 0\", \"1 1 1\")", "2 3 4"},
      {"MatrixMulPoint(\"1 2\", \"1 1\")", "2 3 0"},
      {"MatrixMulVector(\"1 2 3 0 0 1 0\", \"1 1 1\")", "1 1 1"},
      {"MatrixMultiply(\"1 2 3 0 0 1 0\", \"1 0 0 0 0 1 0\")", "2 2 3 1 0 0 0"},
      {"MatrixMultiply(\"0 0 0 0 0 1 0.5\", \"0 0 0 0 0 1 0.25\")", "0 0 0 0 0 1 0.75"},
      {"getBoxCenter(\"0 0 0 2 4 6\")", "1 2 3"},
      {"getBoxCenter(\"2 2\")", "1 1 0"},
      {"mSolveQuadratic(1, -3, 2)", "2 1 2"},
      {"mSolveQuadratic(1, 0, 1)", "0 0 0"},
      {"mSolveCubic(1, -6, 11, -6)", "3 1 2 3"},
      {"mSolveQuartic(1, 0, -5, 0, 4)", "4 -2 -1 1 2"},
      {"mFloor(-1.5) SPC mFloor(2.9) SPC mCeil(1.2) SPC mCeil(-1.2)", "-2 2 2 -1"},
      {"mFloor(1e20) SPC mCeil(-1e20)", "2147483647 -2147483648"},
      {"mFloatLength(3.14159, 2)", "3.14"},
      {"mFloatLength(3.14159, 0)", "3"},
      {"mFloatLength(3.14159, -1)", "3.141590118"},
      {"mFloatLength(3.14159, 12)", "3.141590118"},
      {"mAbs(-2.5) SPC mAbs(\"abc\")", "2.5 0"},
      {"mSqrt(16) SPC mPow(2, 10) SPC mLog(1)", "4 1024 0"},
      {"mSin(0) SPC mCos(0) SPC mTan(0) SPC mAsin(1) SPC mAcos(1)", "0 1 0 1.5708 0"},
      {"mAtan(1, 0) SPC mAtan(0, -1)", "1.5708 3.14159"},
      {"mRadToDeg(3.14159265) SPC mDegToRad(180)", "180 3.14159"},
      {"mClamp(5, 10, 0) SPC mClamp(0.5, 0, 1) SPC mClamp(-3, 0, 1)", "10 0.5 0"},
   };
   for (const auto& c : cases) {
      printed().clear();
      EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
      // These functions must also be silent, even for input such as "abc" or a zero vector.
      EXPECT_EQ(printedText(), "") << c.expr;
   }
}

TEST_F(MathConsoleTest, RandomFunctions)
{
   // With a range, the result is the draw modulo the number of values, plus the lower end. For 1
   // to 5 that is 16807 % 5 + 1 = 3, with the ends in either order; for 0 to 9 it is 7. Without
   // arguments the draw is divided by 2147483647, giving 7.82637e-06. Each row sets the seed
   // first, so rows do not depend on their order.
   const struct
   {
      const char* expr;
      // A seed of "x" converts to 0, and a generator that multiplies its state stays at 0 from
      // then on, hence "0 0".
      const char* expected;
   } cases[] = {
      // Seed 1 draws 16807, then 282475249.
      {"setRandomSeed(1); getRandomSeed()", "1"},
      {"setRandomSeed(1); getRandom() SPC getRandomSeed()", "7.82637e-06 16807"},
      {"setRandomSeed(1); getRandom(1, 5)", "3"},
      {"setRandomSeed(1); getRandom(5, 1)", "3"},
      {"setRandomSeed(1); getRandom(9)", "7"},
      {"setRandomSeed(1); getRandom(-3) SPC getRandom(-3)", "0 0"},
      {"setRandomSeed(1); getRandom(0) SPC getRandom(0)", "0 0"},
      {"setRandomSeed(1); getRandom(10000000) SPC getRandom(10000000)", "16807 2.47522e+06"},
      {"setRandomSeed(1); getRandom(\"2147483647\")", "16807"},
      // A range of every 32-bit value takes the draw as it comes.
      {"setRandomSeed(1); getRandom(\"-2147483648\", \"2147483647\")", "-2.14747e+09"},
      {"setRandomSeed(\"x\"); getRandomSeed() SPC getRandom()", "0 0"},
   };
   for (const auto& c : cases) {
      printed().clear();
      EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
      EXPECT_EQ(printedText(), "") << c.expr;
   }

   // No seed: the millisecond clock.
   const U32 before = Platform::getRealMilliseconds();
   Con::evaluate("setRandomSeed();");
   const U32 after = Platform::getRealMilliseconds();
   EXPECT_GE(U32(gRandGen.getSeed()), before);
   EXPECT_LE(U32(gRandGen.getSeed()), after);
}

TEST_F(MathConsoleTest, WrongArgumentCountsShowTheUsage)
{
   const struct
   {
      const char* call;
      // Both lines are expected in full: the error with the source name and line number, then the
      // usage text registered with the function.
      const char* expected;
   } cases[] = {
      {"getRandom(1, 2, 3);",
       "<input> (1): ::getRandom - wrong number of arguments.\n"
       "<input> (1): usage: (int a=1, int b=0)Get a random number between a and b.\n"},
      {"setRandomSeed(1, 2);",
       "<input> (1): ::setRandomSeed - wrong number of arguments.\n"
       "<input> (1): usage: (int seed=-1) Set the current random seed. If no seed is provided, then the current "
       "time in ms is used.\n"},
      {"VectorAdd(\"1 2 3\");",
       "<input> (1): ::VectorAdd - wrong number of arguments.\n<input> (1): usage: (Vector3F a, Vector3F b) Returns "
       "a+b.\n"},
      {"mClamp(1, 2);",
       "<input> (1): ::mClamp - wrong number of arguments.\n<input> (1): usage: (float number, float min, float max) "
       "Clamp a value between two other values.\n"},
   };
   for (const auto& c : cases) {
      printed().clear();
      Con::evaluate(c.call);
      EXPECT_EQ(printedText(), c.expected) << c.call;
   }

   // Looks the entry up directly, to check the registered usage and argument limits without a
   // call.
   Namespace::Entry* quartic = Namespace::global()->lookup(StringTable->insert("mSolveQuartic", false));
   ASSERT_NE(quartic, nullptr);
   EXPECT_STREQ(quartic->mUsage,
                "(float a, float b, float c, float d, float e)Solve a quartic equation of form a*x^4 + b*x^3 + "
                "c*x^2 + d*x + e = 0.\n\n@returns A 5-tuple, contanining: sol x0 x1 x2 x3. sol is the number of "
                "solutions (ranging from 0-4), and x0, x1, x2 and x3 are the solutions, if any. Unused x's are "
                "undefined.");
   // The function name counts as an argument, so five coefficients make six.
   EXPECT_EQ(quartic->mMinArgs, 6);
   EXPECT_EQ(quartic->mMaxArgs, 6);
}

TEST_F(MathConsoleTest, ScriptSeedIsKeptInTheGameJournal)
{
   TempDir dir;
   const std::string path = dir / "seed.jrn";
   GameInterface game;

   // From here the seed set by script is recorded; playJournal below then switches the same file
   // from writing to reading.
   game.saveJournal(path.c_str());
   Con::evaluate("setRandomSeed(305419896);");
   game.playJournal(path.c_str());
   // Exactly the four bytes of the seed, low byte first.
   EXPECT_EQ(dir.get("seed.jrn"), std::string("\x78\x56\x34\x12", 4));
   // During playback the recorded seed wins over the one asked for: the script passes 7 and gets
   // 305419896, which is 0x12345678, the value whose bytes were checked above.
   EXPECT_EQ(eval("setRandomSeed(7); getRandomSeed()"), "305419896");
}
