#include "sim/dynamicFieldTable.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/dataChunker.h"
#include "base/memory.h"
#include "base/str.h"

namespace
{
// Entries come from one program-wide block pool with a free list, never
// given back: attaching fields does no heap allocation per entry once it is
// warm (the values are heap copies).
DataChunker& fieldChunker()
{
   static DataChunker chunker(16376);
   return chunker;
}
DynamicFieldTable::Entry* sFieldFreeList = nullptr;

DynamicFieldTable::Entry* allocField()
{
   if (DynamicFieldTable::Entry* e = sFieldFreeList) {
      sFieldFreeList = e->next;
      return e;
   }
   return static_cast<DynamicFieldTable::Entry*>(fieldChunker().alloc(sizeof(DynamicFieldTable::Entry)));
}

void freeField(DynamicFieldTable::Entry* e)
{
   Memory::release(e->value);
   e->value = nullptr;
   e->capacity = 0;
   e->slotName = nullptr;
   e->next = sFieldFreeList;
   sFieldFreeList = e;
}

/// A new entry holding a heap copy of a value of `size` bytes (its NUL
/// included), in a block with a little room to grow (and room for a
/// number's text).
inline __attribute__((always_inline)) DynamicFieldTable::Entry* newField(InternedString name, const char* value,
                                                                    U32 size)
{
   DynamicFieldTable::Entry* e = allocField();
   e->slotName = name;
   e->capacity = (size + 15) & ~U32(15);
   e->value = static_cast<char*>(Memory::allocate(e->capacity));
   std::memcpy(e->value, value, size);
   e->length = size - 1;
   e->state = DynamicFieldTable::Entry::Text;
   e->next = nullptr;
   return e;
}
} // namespace

/// The fields by name beside the chains, which keep the order. Each also
/// knows the field before it in its chain, and the index knows each chain's
/// last field, so a field is added or removed without walking its chain.
struct DynamicFieldTable::Index
{
   struct Place
   {
      Entry* entry;
      Entry* before;
   };
   // By the name's address: its text's hash is the same on every run, so
   // names can be made to share it.
   std::unordered_map<InternedString, Place> places;
   Entry* tails[HashTableSize] = {};
   /// Every field in table order, for getEntry: made on the first read by
   /// position after a field came or went (a value rewritten keeps it), so
   /// positions read in any order cost one step each.
   std::vector<Entry*> order;
   bool orderValid = false;
};

DynamicFieldTable::~DynamicFieldTable()
{
   // Most objects hold a field or two: the walk stops at the last.
   for (U32 bucket = 0, left = mCount; left; bucket++)
      for (Entry* e = mHashTable[bucket]; e; left--) {
         Entry* next = e->next;
         freeField(e);
         e = next;
      }
   delete mIndex;
}

void DynamicFieldTable::setFieldValue(InternedString name, const char* value)
{
   const bool empty = !value || !*value;
   if (mIndex) {
      if (empty)
         removeIndexed(name);
      else if (Entry* e = findIndexed(name))
         e->setText(value, U32(Str::length(value)) + 1);
      else
         addIndexed(name, value, U32(Str::length(value)) + 1);
      return;
   }
   Entry** link = &mHashTable[bucketOf(name)];
   while (*link && (*link)->slotName != name)
      link = &(*link)->next;
   Entry* e = *link;
   if (empty) {
      if (e) {
         mCount--;
         *link = e->next;
         freeField(e);
      }
      return;
   }
   const U32 size = U32(Str::length(value)) + 1;
   if (e) {
      // Scripts write the same fields over and over: a value that fits
      // takes the place of the old one.
      e->setText(value, size);
      return;
   }
   mCount++;
   *link = newField(name, value, size);
   if (mCount > IndexedFrom)
      buildIndex();
}

DynamicFieldTable::Entry* DynamicFieldTable::findIndexed(InternedString name) const
{
   auto found = mIndex->places.find(name);
   return found == mIndex->places.end() ? nullptr : found->second.entry;
}

void DynamicFieldTable::addIndexed(InternedString name, const char* value, U32 size)
{
   mCount++;
   Entry* e = newField(name, value, size);
   const U32 bucket = bucketOf(name);
   Entry* before = mIndex->tails[bucket];
   (before ? before->next : mHashTable[bucket]) = e;
   mIndex->tails[bucket] = e;
   mIndex->orderValid = false;
   mIndex->places.emplace(name, Index::Place{e, before});
}

void DynamicFieldTable::removeIndexed(InternedString name)
{
   auto found = mIndex->places.find(name);
   if (found == mIndex->places.end())
      return;
   mCount--;
   Entry* e = found->second.entry;
   Entry* before = found->second.before;
   Entry* after = e->next;
   const U32 bucket = bucketOf(name);
   (before ? before->next : mHashTable[bucket]) = after;
   if (after)
      mIndex->places.find(after->slotName)->second.before = before;
   else
      mIndex->tails[bucket] = before;
   mIndex->places.erase(found);
   mIndex->orderValid = false;
   freeField(e);
   // A table that lost most of its fields gives the room back.
   if (mCount <= IndexedFrom / 2) {
      delete mIndex;
      mIndex = nullptr;
   }
}

void DynamicFieldTable::buildIndex()
{
   mIndex = new Index;
   mIndex->places.reserve(2 * mCount);
   for (U32 bucket = 0; bucket < HashTableSize; bucket++) {
      Entry* before = nullptr;
      for (Entry* e = mHashTable[bucket]; e; e = e->next) {
         mIndex->places.emplace(e->slotName, Index::Place{e, before});
         before = e;
      }
      mIndex->tails[bucket] = before;
   }
}

const char* DynamicFieldTable::getFieldValue(InternedString name)
{
   Entry* e = findEntry(name);
   return e ? e->text() : nullptr;
}

void DynamicFieldTable::copyFrom(const DynamicFieldTable* other)
{
   other->forEach([this](Entry* e) { setFieldValue(e->slotName, e->text()); });
}

DynamicFieldTable::Entry* DynamicFieldTable::getEntry(U32 index) const
{
   if (index >= mCount)
      return nullptr;
   if (mIndex) {
      if (!mIndex->orderValid) {
         mIndex->order.clear();
         mIndex->order.reserve(mCount);
         forEach([this](Entry* e) { mIndex->order.push_back(e); });
         mIndex->orderValid = true;
      }
      return mIndex->order[index];
   }
   // A small table: its chains hold IndexedFrom fields at most.
   U32 bucket = 0;
   while (!mHashTable[bucket])
      bucket++;
   Entry* e = mHashTable[bucket];
   for (U32 at = 0; at < index; at++) {
      e = e->next;
      while (!e)
         e = mHashTable[++bucket];
   }
   return e;
}
