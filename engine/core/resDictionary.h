#pragma once
// The resource manager's hash table. Entries are keyed by interned pointers,
// so keys are hashed and compared by address and no text is ever compared.
// An entry keeps its own spelling of its folder and name, and a key: the
// spelling that every spelling differing from it only in ASCII case interns
// to. The key picks the chain, so names that differ only in case share it;
// a lookup prefers the entry of its very spelling.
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

   /// The entry spelt exactly (path, name), else the first entry in chain
   /// order whose key is (pathKey, nameKey); null when there is neither.
   ResourceObject* find(InternedString path, InternedString name, InternedString pathKey,
                        InternedString nameKey) const;
   /// The first entry spelt exactly (path, name), or null.
   ResourceObject* findExact(InternedString path, InternedString name, InternedString pathKey,
                             InternedString nameKey) const;
   /// The first entry spelt exactly (path, name) whose archive strings match.
   ResourceObject* find(InternedString path, InternedString name, InternedString pathKey, InternedString nameKey,
                        InternedString zipPath, InternedString zipName) const;
   /// The first entry spelt exactly (path, name) whose flags equal the given
   /// value.
   ResourceObject* find(InternedString path, InternedString name, InternedString pathKey, InternedString nameKey,
                        U32 flags) const;

   /// Stores the spelling and the key in the entry and links it at the head
   /// of its chain.
   void insert(ResourceObject* entry, InternedString path, InternedString name, InternedString pathKey,
               InternedString nameKey);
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
