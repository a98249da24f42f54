#pragma once
// The name-value pairs that scripts attach to a Sim object at run time. Every
// walk (counting, by index, writing, copying) goes in table order: the 19
// buckets by the name's text, and in each bucket the fields in the order they
// came. Every object may have such a table, so a small one is the 19 chains
// alone; a table that holds many fields adds an index beside them, so that
// finding, adding and removing a field costs the same however many there are.
#include "script/objectModel.h"

class DynamicFieldTable
{
public:
   enum
   {
      HashTableSize = 19,
      /// Past this many fields the table keeps an index beside its chains.
      IndexedFrom = 32,
   };
   /// The value (see ObjectModel::FieldValue: read its text through text());
   /// the interpreter rewrites it in place.
   struct Entry : ObjectModel::FieldValue
   {
      InternedString slotName;
      Entry* next;
   };

   DynamicFieldTable() = default;
   DynamicFieldTable(const DynamicFieldTable&) = delete;
   DynamicFieldTable& operator=(const DynamicFieldTable&) = delete;
   ~DynamicFieldTable();

   /// A non-empty value replaces the field's text or adds the field at the end
   /// of its bucket; an empty one removes it.
   void setFieldValue(InternedString name, const char* value);
   const char* getFieldValue(InternedString name);
   Entry* findEntry(InternedString name) const { return findEntry(name, bucketOf(name)); }
   /// findEntry where the bucket of the name is known.
   Entry* findEntry(InternedString name, U32 bucket) const
   {
      // The first of a chain is tried before the index: a small table's
      // lookups cost what they would without one.
      Entry* e = mHashTable[bucket];
      if (!e || e->slotName == name)
         return e;
      if (__builtin_expect(mIndex != nullptr, 0))
         return findIndexed(name);
      while ((e = e->next))
         if (e->slotName == name)
            return e;
      return nullptr;
   }
   /// Sets every field of the other table here, in table order.
   void copyFrom(const DynamicFieldTable* other);
   U32 getCount() const { return mCount; }
   /// The entry at that position in table order, or null. Reading the
   /// positions in any order costs one step each.
   Entry* getEntry(U32 index) const;
   /// Calls visit(entry) for every field in table order; visit must not add
   /// or remove fields.
   template <typename Visit>
   void forEach(Visit visit) const
   {
      for (Entry* head : mHashTable)
         for (Entry* e = head; e; e = e->next)
            visit(e);
   }

   /// By the name's text, not its address: the fields of an object are
   /// walked (by index, when written, when copied) in the same order on
   /// every run of the same script.
   static U32 bucketOf(InternedString name) { return StringTable::storedHash(name) % HashTableSize; }

private:
   struct Index;

   Entry* mHashTable[HashTableSize] = {};
   U32 mCount = 0;
   /// Null while the table holds IndexedFrom fields or fewer.
   Index* mIndex = nullptr;

   Entry* findIndexed(InternedString name) const;
   void addIndexed(InternedString name, const char* value, U32 size);
   void removeIndexed(InternedString name);
   /// Builds the index from the chains.
   void buildIndex();
};
