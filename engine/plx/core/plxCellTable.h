#pragma once
// A hash table from a 64-bit key (a grid cell's column and row) to a
// pointer, for the scene container's bins: the keys and pointers stand in
// one flat array probed in order, so a look-up reads one or two cache lines
// where a node-based table chases a pointer per entry. A null pointer marks
// a free slot; removal moves the entries after it back (no tombstones), so
// a table whose bins come and go as objects move keeps its probes short.
#include "base/tVector.h"
#include "base/types.h"

template <class T>
class plxCellTable
{
public:
   /// The entry of `key`, null when there is none.
   T* find(U64 key) const
   {
      if (mUsed == 0)
         return nullptr;
      for (U32 i = slotOf(key);; i = (i + 1) & mMask) {
         const Slot& slot = mSlots[i];
         if (!slot.value || slot.key == key)
            return slot.value;
      }
   }

   /// The place of `key`'s entry, made (null) when there is none: the
   /// caller stores a value there before the next change of the table.
   T*& place(U64 key)
   {
      // At most half full: probes stay a step or two long.
      if (2 * (mUsed + 1) > mSlots.size())
         grow();
      for (U32 i = slotOf(key);; i = (i + 1) & mMask) {
         Slot& slot = mSlots[i];
         if (slot.value && slot.key != key)
            continue;
         if (!slot.value) {
            slot.key = key;
            mUsed++;
         }
         return slot.value;
      }
   }

   void erase(U64 key)
   {
      if (mUsed == 0)
         return;
      U32 i = slotOf(key);
      while (mSlots[i].value && mSlots[i].key != key)
         i = (i + 1) & mMask;
      if (!mSlots[i].value)
         return;
      mSlots[i].value = nullptr;
      mUsed--;
      // Each entry after the gap that probing from its own slot would now
      // stop short of moves into the gap.
      for (U32 j = (i + 1) & mMask; mSlots[j].value; j = (j + 1) & mMask) {
         const U32 home = slotOf(mSlots[j].key);
         const bool reachable = i <= j ? (home > i && home <= j) : (home > i || home <= j);
         if (reachable)
            continue;
         mSlots[i] = mSlots[j];
         mSlots[j].value = nullptr;
         i = j;
      }
   }

   U32 size() const { return mUsed; }
   bool empty() const { return mUsed == 0; }
   void clear()
   {
      mSlots.clear();
      mSlots.compact();
      mUsed = 0;
      mMask = 0;
   }
   /// Every entry, in no particular order: `visit(value)`.
   template <class Visit>
   void forEach(Visit visit) const
   {
      for (const Slot& slot : mSlots)
         if (slot.value)
            visit(slot.value);
   }

private:
   struct Slot
   {
      U64 key = 0;
      T* value = nullptr;
   };

   U32 slotOf(U64 key) const { return U32((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull >> 32) & mMask; }
   void grow()
   {
      Vector<Slot> old;
      old.swap(mSlots);
      const U32 size = old.empty() ? 64 : old.size() * 2;
      mSlots.setSize(size);
      for (Slot& slot : mSlots)
         slot = Slot();
      mMask = size - 1;
      mUsed = 0;
      for (const Slot& slot : old)
         if (slot.value)
            place(slot.key) = slot.value;
   }

   Vector<Slot> mSlots;
   U32 mUsed = 0;
   U32 mMask = 0;
};
