/*
 * Implements a fixed-size bit set: member i lives in word i / 32 at bit i % 32. Searches and
 * counts work a word at a time, so empty stretches cost little. A loop over the members begins at
 * start() and calls next() until it yields MaxSize.
 */
#include "kiln/kilnIntegerSet.h"

#include <bit>

#include "core/stream.h"

void KilnIntegerSet::clearAll()
{
   for (U32& w : mBits)
      w = 0;
}

void KilnIntegerSet::setAll(U32 upTo)
{
   clearAll();
   if (upTo > MaxSize)
      upTo = MaxSize;
   for (U32 i = 0; i < upTo; i++)
      set(i);
}

bool KilnIntegerSet::testAll() const
{
   for (U32 w : mBits)
      if (w)
         return true;
   return false;
}

void KilnIntegerSet::overlap(const KilnIntegerSet& other)
{
   for (U32 i = 0; i < Words; i++)
      mBits[i] |= other.mBits[i];
}

void KilnIntegerSet::takeAway(const KilnIntegerSet& other)
{
   for (U32 i = 0; i < Words; i++)
      mBits[i] &= ~other.mBits[i];
}

S32 KilnIntegerSet::start() const
{
   for (U32 i = 0; i < Words; i++)
      if (mBits[i])
         return S32(i * 32 + U32(std::countr_zero(mBits[i])));
   return MaxSize;
}

S32 KilnIntegerSet::end() const
{
   // For a highest member of 35, word 1 holds bit 3 with 28 zeros above it: 32 + 32 - 28 = 36.
   for (S32 i = Words - 1; i >= 0; i--)
      if (mBits[i])
         return i * 32 + 32 - std::countl_zero(mBits[i]);
   return 0;
}

void KilnIntegerSet::next(S32& i) const
{
   // Starting at i + 1 lets -1 find the first member.
   U32 at = U32(i + 1);
   while (at < MaxSize) {
      const U32 word = mBits[at >> 5] >> (at & 31);
      if (word) {
         i = S32(at + U32(std::countr_zero(word)));
         return;
      }
      // Goes to the next word's first bit: 40 becomes 64.
      at = (at & ~31u) + 32;
   }
   i = MaxSize;
}

U32 KilnIntegerSet::count() const
{
   U32 n = 0;
   for (U32 w : mBits)
      n += U32(std::popcount(w));
   return n;
}

U32 KilnIntegerSet::countBelow(U32 i) const
{
   if (i > MaxSize)
      i = MaxSize;
   U32 n = 0;
   for (U32 w = 0; w < (i >> 5); w++)
      n += U32(std::popcount(mBits[w]));
   // For i = 192 this test also avoids reading a seventh word.
   if (i & 31)
      n += U32(std::popcount(mBits[i >> 5] & ((1u << (i & 31)) - 1)));
   return n;
}

bool KilnIntegerSet::operator==(const KilnIntegerSet& other) const
{
   for (U32 i = 0; i < Words; i++)
      if (mBits[i] != other.mBits[i])
         return false;
   return true;
}

bool KilnIntegerSet::read(Stream& stream)
{
   clearAll();
   U32 ignored = 0, words = 0;
   // The count is checked before any word is stored, and words beyond it stay zero.
   if (!stream.read(&ignored) || !stream.read(&words) || words > Words)
      return false;
   for (U32 i = 0; i < words; i++)
      if (!stream.read(&mBits[i]))
         return false;
   return true;
}
