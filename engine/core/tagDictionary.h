#pragma once
// Numeric tags with a define name and a text, indexed both ways. The table can
// write itself out as a C header of "#define NAME (id)" lines.
#include "base/dataChunker.h"
#include "base/stringTable.h"
#include "base/tVector.h"
#include "base/types.h"

class Stream;

class TagDictionary
{
public:
   TagDictionary();
   ~TagDictionary();
   TagDictionary(const TagDictionary&) = delete;
   TagDictionary& operator=(const TagDictionary&) = delete;

   /// Refused when id is 0 or when the id or the define is already present.
   bool addEntry(S32 id, const char* define, const char* text);

   InternedString idToDefine(S32 id) const;
   InternedString idToString(S32 id) const;
   /// 0 when the define is unknown.
   S32 defineToId(const char* define) const;
   InternedString defineToString(const char* define) const;

   // Each fills the vector with matching ids in ascending order.
   /// Ids strictly between min and max.
   void findIdsInRange(Vector<S32>& ids, S32 min, S32 max) const;
   /// Case-sensitive glob: "*" any run, "?" any one character.
   void findIdsByDefine(Vector<S32>& ids, const char* pattern) const;
   void findIdsByString(Vector<S32>& ids, const char* pattern) const;

   bool writeHeader(Stream& stream) const;

private:
   struct TagEntry
   {
      S32 id;
      InternedString define;
      InternedString text;
      TagEntry* chain;
      TagEntry* defineHashLink;
      TagEntry* idHashLink;
   };

   TagEntry** mDefineBuckets;
   TagEntry** mIdBuckets;
   TagEntry* mEntryChain;
   DataChunker mChunker;
   U32 mNumBuckets;
   U32 mNumEntries;

   U32 idBucket(S32 id) const;
   U32 defineBucket(InternedString define) const;
   TagEntry* findId(S32 id) const;
   TagEntry* findDefine(InternedString define) const;
   void link(TagEntry* entry);
   void rehash();
   void sortedIds(Vector<S32>& ids, bool (*accept)(const TagEntry*, const void*), const void* context) const;
};

/// The engine's one tag table.
extern TagDictionary tagDictionary;
