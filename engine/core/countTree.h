#pragma once
// Counts over a row of slots (a Fenwick tree): which slot holds the k-th
// taken one, found in steps that grow with the logarithm of the row's
// length. A list that leaves gaps where its members leave reads its k-th
// member through it without closing them.
#include <vector>

#include "base/types.h"

class CountTree
{
public:
   /// The row's length.
   U32 size() const { return U32(mTree.size()); }
   void clear() { mTree.clear(); }

   /// A new row of `count` slots, taken(i) saying whether slot i is taken.
   template <class Taken>
   void build(U32 count, Taken taken)
   {
      mTree.assign(count, 0);
      for (U32 i = 0; i < count; i++) {
         mTree[i] += taken(i) ? 1 : 0;
         // Each node's total goes into the one node that covers it next.
         const U32 up = i | (i + 1);
         if (up < count)
            mTree[up] += mTree[i];
      }
   }

   /// Adds `delta` to slot `slot`'s count (1 taking it, -1 freeing it).
   void add(U32 slot, S32 delta)
   {
      for (U32 i = slot; i < mTree.size(); i |= i + 1)
         mTree[i] += U32(delta);
   }

   /// Puts a slot with `count` (0 or 1) at the end of the row.
   void push(U32 count)
   {
      // The new node covers the slots since the last node whose reach it
      // ends: its own count and those nodes' totals.
      const U32 at = U32(mTree.size());
      U32 total = count;
      for (U32 i = at; i > (at & (at + 1));) {
         total += mTree[i - 1];
         i = (i - 1) & i;
      }
      mTree.push_back(total);
   }

   /// Takes the last slot off the row (no other node covers it).
   void pop() { mTree.pop_back(); }

   /// The slot of the k-th taken one (from 0); k must be below the number
   /// of taken slots.
   U32 select(U32 k) const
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
   std::vector<U32> mTree;
};
