/*
 * Checks which math routines are installed for given script words and processor flags, and that
 * the multiply-divide helpers do not overflow midway. The routine table and processor flags are
 * global, so the first test holds guards that put them back when it ends.
 */
#include <gtest/gtest.h>

#include "math/mMathFn.h"
#include "math/mathInit.h"
#include "mathTestUtil.h"
#include "platform/platformProcessor.h"
#include "support/conCapture.h"

using Lines = std::vector<std::string>;

namespace
{
// Every extension present, so the script words alone decide.
struct AllExtensions
{
   // Saves the whole processor record before overriding its flags; the destructor restores it even
   // if an assertion ends the test early.
   AllExtensions()
   {
      saved = Platform::processorInfo;
      Platform::processorInfo.properties = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_3DNOW | CPU_PROP_SSE;
   }
   ~AllExtensions() { Platform::processorInfo = saved; }
   ProcessorInfo saved;
};
}

TEST(MathInit, ScriptWordsChooseTheExtensions)
{
   RoutineTableGuard guard;
   AllExtensions all;
   ConCapture con;
   mInstallStandardC();
   // Taken right after the standard C install, as the reference for telling whether SSE replaced
   // the multiply.
   const auto portableMultiply = gMath.matF_x_matF;
   const Lines everything = {"Math Init:",
                             "   Installing Standard C extensions",
                             "   Installing Assembly extensions",
                             "   Installing FPU extensions",
                             "   Installing MMX extensions",
                             "   Installing 3DNow extensions",
                             "   Installing SSE extensions",
                             " "};
   struct Case
   {
      std::vector<const char*> words;
      Lines lines;
      bool sse;
   } cases[] = {
      {{}, everything, true},
      {{"mmx"},
       {"Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions",
        "   Installing MMX extensions", " "},
       false},
      {{"C", "Altivec"},
       {"Error: MathInit(): ignoring unknown math extension 'Altivec'", "Math Init:",
        "   Installing Standard C extensions", "   Installing Assembly extensions", " "},
       false},
      // DETECT installs everything and ignores the words after it.
      {{"sse", "Detect", "bogus"}, everything, true},
   };
   for (const Case& c : cases) {
      // Cleared for each case, so the check below proves that this very call installed it.
      gMath.mulDivS = nullptr;
      callConsoleFunction("mathInit", c.words);
      EXPECT_EQ(con.take(), c.lines);
      EXPECT_EQ(gMath.mulDivS, &mulDivS);
      // The multiply changes only if the words allow SSE and the build has such a routine.
      EXPECT_EQ(gMath.matF_x_matF != portableMultiply, c.sse && mHasSSEMatrixMultiply());
   }
   ConsoleConstructor* rec = findConsoleFunction("mathInit");
   ASSERT_NE(rec, nullptr);
   // The count includes the function name, so 1 means no words at all.
   EXPECT_EQ(rec->mina, 1);
   EXPECT_EQ(rec->maxa, 10);
}

TEST(MathInit, MulDivKeepsTheWideProduct)
{
   // The product, 10000000000, does not fit in 32 bits, though the quotient does.
   EXPECT_EQ(mulDivS(100000, 100000, 1000), 10000000);
   // The exact quotient is -3333333.33; the fraction is dropped towards zero.
   EXPECT_EQ(mulDivS(-100000, 100000, 3000), -3333333);
   EXPECT_EQ(mulDivU(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu);
}
