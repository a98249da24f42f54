/*
 * Finds resource entries through chains linked inside the entries themselves, so the table owns
 * only its bucket array and never deletes an entry. Order within a chain is meaningful, since
 * lookups return the first match: insert puts an entry at the head, pushBehind moves it back
 * behind a favoured kind, and grow keeps the order of entries sharing a key.
 */
#include "core/resDictionary.h"

#include "core/resourceObject.h"
#include "base/platformAssert.h"

ResDictionary::ResDictionary()
   : mBuckets(new ResourceObject*[InitialCapacity]()), mCapacity(InitialCapacity), mCount(0)
{
}

ResDictionary::~ResDictionary()
{
   delete[] mBuckets;
}

// Interned texts are unique by address, so the addresses themselves are the
// key. Unsigned arithmetic keeps the index in range for any 64-bit address.
U32 ResDictionary::bucketOf(InternedString path, InternedString name) const
{
   // The callers pass the key pair here, not the spelling, which is what brings names differing
   // only in case into one chain.
   uintptr_t key = (reinterpret_cast<uintptr_t>(path) >> 2) + (reinterpret_cast<uintptr_t>(name) >> 2);
   return U32(key % mCapacity);
}

ResourceObject* ResDictionary::find(InternedString path, InternedString name, InternedString pathKey,
                                    InternedString nameKey) const
{
   ResourceObject* folded = nullptr;
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
   {
      if (walk->path == path && walk->name == name)
         return walk;
      // Only the first match by key is remembered, and the walk goes on because an exact spelling
      // further down still wins over it.
      if (!folded && walk->pathKey == pathKey && walk->nameKey == nameKey)
         folded = walk;
   }
   return folded;
}

ResourceObject* ResDictionary::findExact(InternedString path, InternedString name, InternedString pathKey,
                                         InternedString nameKey) const
{
   // The key only selects the chain and is not compared, so it must be the one belonging to this
   // spelling or the entry is missed.
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name)
         return walk;
   return nullptr;
}

ResourceObject* ResDictionary::find(InternedString path, InternedString name, InternedString pathKey,
                                    InternedString nameKey, InternedString zipPath, InternedString zipName) const
{
   // One spelling can be present several times, once per archive, so the archive's strings are
   // needed to tell the entries apart.
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name && walk->zipPath == zipPath && walk->zipName == zipName)
         return walk;
   return nullptr;
}

ResourceObject* ResDictionary::find(InternedString path, InternedString name, InternedString pathKey,
                                    InternedString nameKey, U32 flags) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name && walk->flags == flags)
         return walk;
   return nullptr;
}

void ResDictionary::insert(ResourceObject* entry, InternedString path, InternedString name, InternedString pathKey,
                           InternedString nameKey)
{
   // grow and unlink work out the chain again from the stored key. Changing it while the entry is
   // linked would make the entry impossible to find.
   entry->path = path;
   entry->name = name;
   entry->pathKey = pathKey;
   entry->nameKey = nameKey;
   ResourceObject** head = &mBuckets[bucketOf(pathKey, nameKey)];
   entry->nextEntry = *head;
   *head = entry;
   // Growth starts once there are more entries than chains: the 1024th insertion takes the
   // capacity from 1023 to 2045.
   if (++mCount > mCapacity)
      grow();
}

void ResDictionary::grow()
{
   ResourceObject* all = nullptr;
   for (U32 i = 0; i < mCapacity; i++)
   {
      ResourceObject* walk = mBuckets[i];
      while (walk)
      {
         ResourceObject* next = walk->nextEntry;
         walk->nextEntry = all;
         all = walk;
         walk = next;
      }
   }
   delete[] mBuckets;
   // Doubling less one keeps the capacity odd, so the modulo never reduces to just the low bits of
   // an address.
   mCapacity = 2 * mCapacity - 1;
   mBuckets = new ResourceObject*[mCapacity]();
   // The gathering above reversed the entries; pushing each onto its new head
   // reverses them back, so lookups keep their precedence after growth.
   while (all)
   {
      ResourceObject* next = all->nextEntry;
      ResourceObject** head = &mBuckets[bucketOf(all->pathKey, all->nameKey)];
      all->nextEntry = *head;
      *head = all;
      all = next;
   }
}

bool ResDictionary::unlink(ResourceObject* entry)
{
   // Walks the links rather than the entries, so the head of a chain is unhooked the same way as
   // any later entry.
   for (ResourceObject** link = &mBuckets[bucketOf(entry->pathKey, entry->nameKey)]; *link; link = &(*link)->nextEntry)
   {
      if (*link == entry)
      {
         *link = entry->nextEntry;
         entry->nextEntry = nullptr;
         mCount--;
         return true;
      }
   }
   return false;
}

void ResDictionary::remove(ResourceObject* entry)
{
   unlink(entry);
}

void ResDictionary::pushBehind(ResourceObject* entry, U32 flagMask)
{
   // unlink lowers the count and the end of this method raises it again, so a plain move leaves it
   // unchanged and does not cause growth.
   bool wasIn = unlink(entry);
   AssertFatal(wasIn, "ResDictionary::pushBehind: the entry is not in the dictionary");
   ResourceObject** link = &mBuckets[bucketOf(entry->pathKey, entry->nameKey)];
   // The run is taken over the whole chain, entries with other keys included. With a loose-file
   // mask and a chain of loose, loose, archive, loose, the entry lands third.
   while (*link && ((*link)->flags & flagMask))
      link = &(*link)->nextEntry;
   entry->nextEntry = *link;
   *link = entry;
   // An entry that was never inserted is counted as an insertion would be.
   if (++mCount > mCapacity)
      grow();
}
