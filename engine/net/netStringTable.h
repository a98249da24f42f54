#pragma once
// Tagged strings: long, often repeated texts that scripts and connections
// name by a small id. A tagged text travels as the byte 0x01 followed by the
// id in decimal; id 0 means no string. Entries live while any engine or
// script reference remains.
#include <functional>
#include <string_view>
#include <vector>

#include "base/types.h"

class NetStringTable
{
public:
   enum
   {
      InitialSize = 16,
      /// The buckets a new table starts with; they double (and one more)
      /// whenever the live texts outnumber them.
      InitialHashSize = 2128,
      /// The marker byte in front of a tag's decimal id.
      TagMarker = 1,
   };

   static void create();
   static void destroy();
   static NetStringTable* get() { return sTable; }
   /// Adds to (or finds in) the global table and takes one engine reference.
   static U32 addStringGlobal(const char* text);

   NetStringTable();
   ~NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   /// Exact, case-sensitive match; one more engine reference. Never 0.
   U32 addString(const char* text);
   void incRef(U32 id);
   void addScriptRef(U32 id);
   /// The text while any reference remains; null for an unknown or freed id.
   const char* lookupString(U32 id) const;
   void removeString(U32 id, bool isScript = false);
   U32 getEntryCount() const { return mSize; }

   /// A remote command argument: the tag's id, text and the arguments put in
   /// for %1 to %9 (see the implementation). Cut at `size`.
   static void expandString(U32 tagId, char* buffer, U32 size, U32 argc, const char** argv);
   /// The tag id of a tagged text (0 when the text is not one).
   static U32 tagIdOf(const char* text);

private:
   struct Entry
   {
      char* string;
      U32 refCount;
      U32 scriptRefCount;
      /// The next entry of the hash chain, or of the free list.
      S32 next;
   };

   bool isLive(U32 id) const;
   void release(U32 id);
   void grow();
   /// Texts are compared with case, so they are hashed with case, by a hash
   /// that spreads texts differing in a few digits ("chat line 1041") over
   /// all the buckets.
   U32 bucketOf(const char* text) const
   {
      return U32(std::hash<std::string_view>()(std::string_view(text)) % mHashTable.size());
   }
   /// Spreads the chains over twice the buckets: a server that tags every
   /// chat line keeps its chains short however many lines stay tagged.
   void growBuckets();

   Entry* mTable;
   U32 mSize;
   S32 mFirstFree;
   /// Texts in the table (entries with a reference).
   U32 mLive = 0;
   /// Heads of the hash chains (-1: empty).
   std::vector<S32> mHashTable;

   static NetStringTable* sTable;
   static U32 (*sPreviousTagHook)(const char*);
};

/// One tag id and one engine reference on it.
class NetStringRef
{
public:
   NetStringRef() = default;
   explicit NetStringRef(U32 id) { set(id); }
   NetStringRef(const NetStringRef& other) { set(other.mId); }
   ~NetStringRef() { set(0); }
   NetStringRef& operator=(const NetStringRef& other)
   {
      set(other.mId);
      return *this;
   }
   /// Takes a reference on `id`, releasing the one held before.
   void set(U32 id);
   /// Adopts a reference already taken (addString's).
   void adopt(U32 id);
   U32 getId() const { return mId; }
   const char* getString() const;
   bool isNull() const { return mId == 0; }

private:
   U32 mId = 0;
};
