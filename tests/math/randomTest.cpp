#include <gtest/gtest.h>

#include <vector>

#include "math/mRandom.h"

namespace
{
std::vector<S32> draws(MRandomGenerator& g, S32 n)
{
   std::vector<S32> v;
   for (S32 i = 0; i < n; ++i)
      v.push_back(g.randI());
   return v;
}

/// Puts the script generator and its stored seed back as found, so the test
/// of the start-up state sees it whatever ran before.
struct ScriptSeedGuard
{
   S32 state = gRandGen.getSeed();
   S32 stored = getStoredRandomSeed();
   ~ScriptSeedGuard()
   {
      setScriptRandomSeed(stored);
      gRandGen.setSeed(state);
   }
};
}

TEST(Random, LcgSequences)
{
   struct Case
   {
      S32 seed;
      std::vector<S32> expected;
   } cases[] = {
      {1, {16807, 282475249, 1622650073, 984943658}},
      {0, {0, 0, 0}},
      {-1, {-16807, -282475249, -1622647863, 1199696159, 569382630}},
      {2147483646, {2147466840, 1865008398}},
   };
   for (const Case& c : cases)
   {
      MRandomLCG g(c.seed);
      EXPECT_EQ(draws(g, S32(c.expected.size())), c.expected) << c.seed;
      EXPECT_EQ(g.getSeed(), c.expected.back());
   }
}

TEST(Random, FloatAndRangedDraws)
{
   MRandomLCG zero(0);
   EXPECT_EQ(zero.randF(), 0.0f);

   MRandomLCG neg(-1);
   F32 f = neg.randF();
   EXPECT_GE(f, 1.0f);
   EXPECT_LT(f, 2.0f);

   // A draw within 64 of 2^31 rounds up to exactly 1 in a float.
   MRandomLCG top(739806647);
   EXPECT_EQ(top.randF(), 1.0f);
   EXPECT_EQ(top.getSeed(), 2147483646);

   MRandomLCG g(12345);
   EXPECT_EQ(g.randI(5, 5), 5);
   MRandomLCG a(777), b(777);
   for (S32 i = 0; i < 50; ++i)
   {
      S32 r = a.randI(0, 9);
      EXPECT_EQ(r, b.randI() % 10);
      F32 x = a.randF(-2.0f, 3.0f);
      EXPECT_FLOAT_EQ(x, -2.0f + b.randF() * 5.0f);
   }

   // The full integer range has no modulus: the raw draw, offset, comes back.
   MRandomLCG full(1), ref(1);
   EXPECT_EQ(full.randI(S32_MIN, S32_MAX), S32(U32(S32_MIN) + U32(ref.randI())));
   EXPECT_EQ(full.randI(-5, -3) >= -5, true);
}

TEST(Random, R250Sequence)
{
   MRandomR250 a(42), b(42);
   std::vector<S32> first = draws(a, 600);
   EXPECT_EQ(first, draws(b, 600));
   for (S32 v : first)
      EXPECT_GE(v, 0);
   a.setSeed(42);
   EXPECT_EQ(draws(a, 600), first);
   MRandomR250 c(43);
   EXPECT_NE(draws(c, 10), std::vector<S32>(first.begin(), first.begin() + 10));

   // Seed 1: the table is the LCG's first 250 draws with top bits from the
   // next 250; the first output mixes words 0 and 103.
   MRandomLCG lcg(1);
   U32 words[250];
   for (U32& w : words)
      w = U32(lcg.randI());
   for (U32& w : words)
      if (lcg.randI() > 0x40000000)
         w |= 0x80000000u;
   words[3] = words[3] | 0x80000000u;
   words[10] = (words[10] & 0x7FFFFFFFu) | 0x40000000u;
   MRandomR250 one(1);
   EXPECT_EQ(one.randI(), S32((words[0] ^ words[103]) >> 1));
   EXPECT_EQ(one.randI(), S32((words[1] ^ words[104]) >> 1));
   EXPECT_EQ(one.randI(), S32((words[2] ^ words[105]) >> 1));
   EXPECT_EQ(one.randI(), S32((words[3] ^ words[106]) >> 1));
   EXPECT_EQ(one.getSeed(), 1);
}

TEST(Random, SeedSourceAndGlobals)
{
   // The scripts' generator was the first to take a seed.
   EXPECT_EQ(gRandGen.getSeed(), 29377);
   EXPECT_EQ(gRandGenUtil.getSeed(), S32(0xDEADBEEF));
   EXPECT_EQ(getStoredRandomSeed(), 1376312589);

   // Default construction steps the shared source.
   MRandomLCG g1, g2;
   U32 x = U32(g1.getSeed()) * 22695477u + 1u;
   EXPECT_EQ(g2.getSeed(), S32((x >> 16) & 0x7FFF));
   EXPECT_GE(g1.getSeed(), 0);
   EXPECT_LE(g1.getSeed(), 32767);
}

TEST(Random, ScriptSeedIsKeptAndSeedsTheScriptGenerator)
{
   ScriptSeedGuard guard;
   setScriptRandomSeed(-123456);
   EXPECT_EQ(getStoredRandomSeed(), -123456);
   EXPECT_EQ(gRandGen.getSeed(), -123456);
}

TEST(Random, PlatformDrawsFromTheScriptGenerator)
{
   ScriptSeedGuard guard;
   // One sequence: a seed set by scripts (or a replayed journal) fixes it.
   gRandGen.setSeed(1);
   EXPECT_FLOAT_EQ(Platform::getRandom(), 16807.0f / 2147483648.0f);
   EXPECT_EQ(gRandGen.getSeed(), 16807);
   EXPECT_FLOAT_EQ(Platform::getRandom(), 282475249.0f / 2147483648.0f);
}
