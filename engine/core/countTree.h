#pragma once
// Counts over a row of slots (a Fenwick tree): which slot holds the k-th
// taken one, and what the slots before one add up to, found in steps that
// grow with the logarithm of the row's length. A list that leaves gaps where
// its members leave reads its k-th member through it without closing them;
// a row of lengths gives where each one starts.
#include <vector>

#include "base/types.h"

template <class Count = U32>
class CountTree
{
public:
   /// The row's length.
   U32 size() const { return U32(mTree.size()); }
   void clear() { mTree.clear(); }

   /// A new row of `count` slots, value(i) giving slot i's count (a bool:
   /// whether it is taken).
   template <class Value>
   void build(U32 count, Value value)
   {
      mTree.assign(count, 0);
      for (U32 i = 0; i < count; i++) {
         mTree[i] += Count(value(i));
         // Each node's total goes into the one node that covers it next.
         const U32 up = i | (i + 1);
         if (up < count)
            mTree[up] += mTree[i];
      }
   }

   /// Adds `delta` to slot `slot`'s count (1 taking it, -1 freeing it).
   void add(U32 slot, S64 delta)
   {
      for (U32 i = slot; i < mTree.size(); i |= i + 1)
         mTree[i] += Count(delta);
   }

   /// Puts a slot with `count` at the end of the row.
   void push(Count count)
   {
      // The new node covers the slots since the last node whose reach it
      // ends: its own count and those nodes' totals.
      const U32 at = U32(mTree.size());
      Count total = count;
      for (U32 i = at; i > (at & (at + 1));) {
         total += mTree[i - 1];
         i = (i - 1) & i;
      }
      mTree.push_back(total);
   }

   /// What the slots before `slot` add up to.
   Count prefix(U32 slot) const
   {
      Count total = 0;
      for (U32 i = slot; i > 0; i &= i - 1)
         total += mTree[i - 1];
      return total;
   }

   /// Takes the last slot off the row (no other node covers it).
   void pop() { mTree.pop_back(); }

   /// The slot of the k-th taken one (from 0); k must be below the number
   /// of taken slots.
   U32 select(Count k) const
   {
      const U32 count = size();
      U32 step = 1;
      while (step <= count / 2)
         step *= 2;
      // Walks down from the widest node: each node either lies wholly
      // before the k-th taken slot (skipped, its count taken off k) or
      // holds it.
      U32 at = 0;
      for (; step; step /= 2)
         if (at + step <= count && mTree[at + step - 1] <= k) {
            at += step;
            k -= mTree[at - 1];
         }
      return at;
   }

private:
   /// Node i totals the slots (i & (i + 1)) to i.
   std::vector<Count> mTree;
};
