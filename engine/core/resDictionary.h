#pragma once
// The resource manager's hash table. Entries are keyed by the interned
// pointers of their directory and file name, so keys are hashed and compared
// by address and no text is ever compared.
#include "base/types.h"
#include "base/stringTable.h"

class ResourceObject;

class ResDictionary
{
public:
   static constexpr U32 InitialCapacity = 1023;

   ResDictionary();
   ~ResDictionary();
   ResDictionary(const ResDictionary&) = delete;
   ResDictionary& operator=(const ResDictionary&) = delete;

   /// The first entry of (path, name) in chain order, or null.
   ResourceObject* find(InternedString path, InternedString name) const;
   /// The first entry whose four strings all match.
   ResourceObject* find(InternedString path, InternedString name, InternedString zipPath,
                        InternedString zipName) const;
   /// The first entry of (path, name) whose flags equal the given value.
   ResourceObject* find(InternedString path, InternedString name, U32 flags) const;

   /// Stores the key in the entry and links it at the head of its chain.
   void insert(ResourceObject* entry, InternedString path, InternedString name);
   /// Unlinks the entry; an entry that is not in the dictionary is ignored.
   void remove(ResourceObject* entry);
   /// Moves the entry behind the leading run of its chain whose flags share a
   /// bit with flagMask, which keeps entries of one kind ahead of the others.
   void pushBehind(ResourceObject* entry, U32 flagMask);

   U32 getCount() const { return mCount; }
   U32 getCapacity() const { return mCapacity; }

private:
   U32 bucketOf(InternedString path, InternedString name) const;
   bool unlink(ResourceObject* entry);
   void grow();

   ResourceObject** mBuckets;
   U32 mCapacity;
   U32 mCount;
};
