#pragma once
// Deterministic pseudo-random generators. Each has a seed and a 31-bit
// integer draw; the float draw and the ranged draws are shared.
#include "base/types.h"

class MRandomGenerator
{
public:
   virtual ~MRandomGenerator() = default;

   virtual void setSeed(S32 seed) = 0;
   virtual S32 randI() = 0;
   /// The draw taken as unsigned, times 2^-31.
   virtual F32 randF();

   /// low + draw mod (high - low + 1), in unsigned arithmetic.
   S32 randI(S32 low, S32 high);
   F32 randF(F32 low, F32 high);

   /// The next seed from the shared seed source, for default construction.
   static S32 generateSeed();
};

/// The minimal-standard generator: multiplier 16807, modulus 2^31 - 1.
class MRandomLCG : public MRandomGenerator
{
public:
   MRandomLCG();
   explicit MRandomLCG(S32 seed);

   void setSeed(S32 seed) override;
   S32 randI() override;
   using MRandomGenerator::randF;
   using MRandomGenerator::randI;

   /// The current state, which every draw replaces.
   S32 getSeed() const { return mState; }

private:
   S32 mState;
};

/// Shift-register generator over 250 words, filled from an MRandomLCG.
class MRandomR250 : public MRandomGenerator
{
public:
   MRandomR250();
   explicit MRandomR250(S32 seed);

   void setSeed(S32 seed) override;
   S32 randI() override;
   using MRandomGenerator::randF;
   using MRandomGenerator::randI;

   S32 getSeed() const { return mSeed; }

private:
   S32 mSeed;
   U32 mBuffer[250];
   S32 mIndex;
};

/// The scripts' generator; the first to draw from the seed source.
extern MRandomLCG gRandGen;
/// Used only for random directions.
extern MRandomLCG gRandGenUtil;

/// Seeds the scripts' generator and keeps the seed (a replayed journal gives
/// the recorded one, so the same numbers are drawn).
void setScriptRandomSeed(S32 seed);
/// The last seed given to the scripts' generator.
S32 getStoredRandomSeed();

namespace Platform
{
/// The next float in [0, 1) of the scripts' generator, so a replayed journal
/// draws the same numbers.
F32 getRandom();
}
