/*
 * Supplies two seeded generators and the shared draws built on their randI(). Default construction
 * takes its seed from one shared source, so the order of construction decides which generator gets
 * which seed. The scripts' generator can be reseeded, and Platform::getRandom() draws from that
 * same sequence.
 */
#include "math/mRandom.h"

namespace
{
// Constant-initialised so it is ready before any generator is constructed.
S32 gSeedSource = 1376312589;
S32 gStoredSeed = 1376312589;
}

S32 MRandomGenerator::generateSeed()
{
   // Only bits 16 to 30 are kept, so seeds lie between 0 and 32767.
   U32 x = U32(gSeedSource) * 22695477u + 1u;
   gSeedSource = S32((x >> 16) & 0x7FFF);
   return gSeedSource;
}

F32 MRandomGenerator::randF()
{
   return F32(F64(U32(randI())) * 4.656612873077393e-10);
}

S32 MRandomGenerator::randI(S32 low, S32 high)
{
   // Unsigned arithmetic keeps a wide range from overflowing. For 1 to 6 the span is 6, and a draw
   // of 13 gives 1 + 13 % 6 = 2.
   U32 span = U32(high) - U32(low) + 1u;
   U32 draw = U32(randI());
   // The full 32-bit range wraps the span to 0; any draw is in range then.
   if (span == 0)
      return S32(U32(low) + draw);
   return S32(U32(low) + draw % span);
}

F32 MRandomGenerator::randF(F32 low, F32 high)
{
   return low + randF() * (high - low);
}

MRandomLCG::MRandomLCG()
{
   setSeed(generateSeed());
}

MRandomLCG::MRandomLCG(S32 seed)
{
   setSeed(seed);
}

void MRandomLCG::setSeed(S32 seed)
{
   mState = seed;
}

S32 MRandomLCG::randI()
{
   // m equals a * q + r, which lets the product be reduced without leaving 32 bits. State 127774
   // gives 1 * 16807 - 1 * 2836 = 13971.
   const S32 m = 2147483647, q = 127773, r = 2836, a = 16807;
   S32 next;
   if (mState > q)
   {
      next = (mState % q) * a - (mState / q) * r;
      if (next <= 0)
         next += m;
   }
   else
      next = S32(U32(mState) * U32(a)) % m;
   mState = next;
   return next;
}

MRandomR250::MRandomR250()
{
   setSeed(generateSeed());
}

MRandomR250::MRandomR250(S32 seed)
{
   setSeed(seed);
}

void MRandomR250::setSeed(S32 seed)
{
   mSeed = seed;
   MRandomLCG lcg(seed);
   for (U32& word : mBuffer)
      word = U32(lcg.randI());
   // The filling draws have 31 bits, so a second pass sets the top bit in roughly half of the
   // words.
   for (U32& word : mBuffer)
      if (lcg.randI() > 0x40000000)
         word |= 0x80000000u;
   // Word k of these 32 gets bit 31 - k as its highest set bit, so they are linearly independent
   // under XOR. The last index is 3 + 7 * 31 = 220.
   U32 mask = 0xFFFFFFFFu, bit = 0x80000000u;
   for (S32 k = 0; k < 32; ++k)
   {
      U32& word = mBuffer[3 + 7 * k];
      word = (word & mask) | bit;
      mask >>= 1;
      bit >>= 1;
   }
   mIndex = 0;
}

S32 MRandomR250::randI()
{
   // The partner lies 103 words ahead, wrapping at 250: index 146 pairs with 249 and index 147
   // with 0.
   S32 j = mIndex < 147 ? mIndex + 103 : mIndex - 147;
   U32 word = mBuffer[mIndex] ^ mBuffer[j];
   mBuffer[mIndex] = word;
   mIndex = mIndex == 249 ? 0 : mIndex + 1;
   return S32(word >> 1);
}

MRandomLCG gRandGen;
MRandomLCG gRandGenUtil(S32(0xDEADBEEF));

void setScriptRandomSeed(S32 seed)
{
   // Kept separately because the generator's own getSeed() changes with each draw.
   gStoredSeed = seed;
   gRandGen.setSeed(gStoredSeed);
}

S32 getStoredRandomSeed()
{
   return gStoredSeed;
}

F32 Platform::getRandom()
{
   return gRandGen.randF();
}
