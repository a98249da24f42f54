#pragma once
// A fixed set of the integers 0 to 191: which nodes, objects, decals or ifl
// materials a sequence animates. Six words of bits, so sets combine cheaply
// while a pose is built.
#include "base/types.h"

class Stream;

class KilnIntegerSet
{
public:
   enum : U32
   {
      MaxSize = 192,
      Words = MaxSize / 32,
   };

   KilnIntegerSet() { clearAll(); }

   void clearAll();
   /// Members 0 to upTo - 1 (at most MaxSize).
   void setAll(U32 upTo = MaxSize);
   /// True when the set has any member.
   bool testAll() const;
   bool test(U32 i) const { return i < MaxSize && (mBits[i >> 5] & (1u << (i & 31))) != 0; }
   void set(U32 i)
   {
      if (i < MaxSize)
         mBits[i >> 5] |= 1u << (i & 31);
   }
   void clear(U32 i)
   {
      if (i < MaxSize)
         mBits[i >> 5] &= ~(1u << (i & 31));
   }

   /// Union with other.
   void overlap(const KilnIntegerSet& other);
   /// Removes other's members.
   void takeAway(const KilnIntegerSet& other);

   /// The first member; MaxSize when empty.
   S32 start() const;
   /// One past the last member; 0 when empty.
   S32 end() const;
   /// Moves i to the next member after it (MaxSize when there is none).
   void next(S32& i) const;
   /// Number of members.
   U32 count() const;
   /// Number of members below i.
   U32 countBelow(U32 i) const;

   bool operator==(const KilnIntegerSet& other) const;

   /// An ignored word, a word count n (at most Words), then n words; false
   /// on a short stream or a count the set cannot hold.
   bool read(Stream& stream);

   U32 getWord(U32 i) const { return mBits[i]; }
   void setWord(U32 i, U32 bits) { mBits[i] = bits; }

private:
   U32 mBits[Words];
};
