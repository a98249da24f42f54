// The math library: vectors, matrices, boxes, the scalar functions, the
// polynomial solvers, and the seeded random generator.

// The position of the last `%char` in `%text`, or -1.
function strrchrPos(%text, %char)
{
   for (%at = strlen(%text) - 1; %at >= 0; %at--)
      if (getSubStr(%text, %at, 1) $= %char)
         break;
   return %at;
}

function checkCalls(%cases)
{
   for (%i = 0; %i < getRecordCount(%cases); %i++) {
      %case = getRecord(%cases, %i);
      %at = strpos(%case, " => ");
      %expr = getSubStr(%case, 0, %at);
      // Statements may come first: "a(); b(); value".
      %split = strrchrPos(%expr, ";") + 1;
      %code = getSubStr(%expr, 0, %split) @ " return " @ getSubStr(%expr, %split, 1000) @ ";";
      checkEq(%expr, eval(%code), getSubStr(%case, %at + 4, 1000));
   }
}

checkCalls(
   "VectorAdd(\"1 2 3\", \"1\") => 2 2 3" NL
   "VectorSub(\"1 2 3\", \"1 1 1\") => 0 1 2" NL
   "VectorScale(\"1 2 3\", 2) => 2 4 6" NL
   "VectorScale(\"1 2 3\", \"x\") => 0 0 0" NL
   "VectorNormalize(\"3 0 4\") => 0.6 0 0.8" NL
   "VectorNormalize(\"0 0 0\") => 0 0 0" NL
   "VectorDot(\"1 2 3\", \"4 5 6\") => 32" NL
   "VectorCross(\"1 0 0\", \"0 1 0\") => 0 0 1" NL
   "VectorCross(\"0 1 0\", \"1 0 0\") => 0 0 -1" NL
   "VectorDist(\"1 1 1\", \"4 5 1\") => 5" NL
   "VectorLen(\"3 4\") => 5" NL
   "VectorOrthoBasis(\"0 0 1 0\") => 1 0 0 0 1 0 0 0 1" NL
   "MatrixCreate(\"1 2 3\", \"0 0 1 90\") => 1 2 3 0 0 1 1.5708" NL
   "MatrixCreateFromEuler(\"0 0 0\") => 0 0 0 1 0 0 0" NL
   "MatrixMulPoint(\"1 2 3 0 0 1 0\", \"1 1 1\") => 2 3 4" NL
   "MatrixMulVector(\"1 2 3 0 0 1 0\", \"1 1 1\") => 1 1 1" NL
   "MatrixMultiply(\"1 2 3 0 0 1 0\", \"1 0 0 0 0 1 0\") => 2 2 3 1 0 0 0" NL
   "MatrixMultiply(\"0 0 0 0 0 1 0.5\", \"0 0 0 0 0 1 0.25\") => 0 0 0 0 0 1 0.75" NL
   "getBoxCenter(\"0 0 0 2 4 6\") => 1 2 3" NL
   "mSolveQuadratic(1, -3, 2) => 2 1 2" NL
   "mSolveQuadratic(1, 0, 1) => 0 0 0" NL
   "mSolveCubic(1, -6, 11, -6) => 3 1 2 3" NL
   "mSolveQuartic(1, 0, -5, 0, 4) => 4 -2 -1 1 2" NL
   "mFloor(-1.5) SPC mFloor(2.9) SPC mCeil(1.2) SPC mCeil(-1.2) => -2 2 2 -1" NL
   "mFloor(1e20) SPC mCeil(-1e20) => 2147483647 -2147483648" NL
   "mFloatLength(3.14159, 2) => 3.14" NL
   "mFloatLength(3.14159, 0) => 3" NL
   "mAbs(-2.5) SPC mAbs(\"abc\") => 2.5 0" NL
   "mSqrt(16) SPC mPow(2, 10) SPC mLog(1) => 4 1024 0" NL
   "mSin(0) SPC mCos(0) SPC mTan(0) SPC mAsin(1) SPC mAcos(1) => 0 1 0 1.5708 0" NL
   "mAtan(1, 0) SPC mAtan(0, -1) => 1.5708 3.14159" NL
   "mRadToDeg(3.14159265) SPC mDegToRad(180) => 180 3.14159" NL
   "mClamp(5, 10, 0) SPC mClamp(0.5, 0, 1) SPC mClamp(-3, 0, 1) => 10 0.5 0"
);

// A seeded generator repeats its draws; seed 1 draws 16807, then 282475249.
checkCalls(
   "setRandomSeed(1); getRandomSeed() => 1" NL
   "setRandomSeed(1); getRandom() SPC getRandomSeed() => 7.82637e-06 16807" NL
   "setRandomSeed(1); getRandom(1, 5) => 3" NL
   "setRandomSeed(1); getRandom(5, 1) => 3" NL
   "setRandomSeed(1); getRandom(9) => 7" NL
   "setRandomSeed(1); getRandom(0) SPC getRandom(-3) => 0 0" NL
   "setRandomSeed(1); getRandom(10000000) SPC getRandom(10000000) => 16807 2.47522e+06"
);
setRandomSeed(12345);
for (%i = 0; %i < 20; %i++)
   %first = %first SPC getRandom(1, 6);
setRandomSeed(12345);
for (%i = 0; %i < 20; %i++)
   %second = %second SPC getRandom(1, 6);
checkEq("the same seed gives the same draws", %second, %first);
%inRange = true;
for (%i = 0; %i < 200; %i++) {
   %r = getRandom(3, 7);
   %inRange = %inRange && %r >= 3 && %r <= 7 && %r == mFloor(%r);
}
check("getRandom(a, b) draws whole numbers from a to b", %inRange);

checkEq("a wrong count shows the usage", captureOutput("mClamp(1, 2);"),
        "<input> (1): ::mClamp - wrong number of arguments.\n" @
        "<input> (1): usage: (float number, float min, float max) Clamp a value between two other values.\n");

checkDone();
