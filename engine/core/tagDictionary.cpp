/*
 * Keeps a two-way table between numeric ids and define names, each pair with a text, and can write
 * it out as a C header. Every entry sits on mEntryChain and in two hash tables, one keyed by id
 * and one by the interned define's address. addEntry refuses duplicates of either key, so a lookup
 * has at most one answer. The find methods and writeHeader walk the whole chain through sortedIds,
 * which makes their order independent of the order of insertion.
 */
#include "core/tagDictionary.h"

#include <cstdint>

#include "core/stream.h"
#include "base/str.h"
#include "platform/platformTime.h"

TagDictionary tagDictionary;

namespace
{
constexpr U32 kInitialBuckets = 29;

// A plain glob: "*" matches any run (also an empty one), "?" any one character.
bool globMatch(const char* pattern, const char* text)
{
   // On a mismatch the last "*" takes one more character and matching resumes behind it. For
   // "a*bc" on "abbc" the star first takes nothing, "b" matches, "c" fails against the second "b",
   // so the star takes the first "b" and "bc" fits. Remembering only the latest star is enough.
   const char* starPattern = nullptr;
   const char* starText = nullptr;
   while (*text)
   {
      if (*pattern == '*')
      {
         starPattern = ++pattern;
         starText = text;
      }
      else if (*pattern == '?' || *pattern == *text)
      {
         ++pattern;
         ++text;
      }
      else if (starPattern)
      {
         pattern = starPattern;
         text = ++starText;
      }
      else
         return false;
   }
   while (*pattern == '*')
      ++pattern;
   return *pattern == '\0';
}

S32 compareIds(const void* a, const void* b)
{
   const S32 x = *static_cast<const S32*>(a);
   const S32 y = *static_cast<const S32*>(b);
   // Compared rather than subtracted, as the difference of two distant ids can overflow S32.
   return x < y ? -1 : (x > y ? 1 : 0);
}
}

TagDictionary::TagDictionary()
   : mEntryChain(nullptr), mChunker(DataChunker::ChunkSize), mNumBuckets(kInitialBuckets), mNumEntries(0)
{
   // The trailing () zeroes the buckets; the chain walks rely on null as their end.
   mDefineBuckets = new TagEntry*[mNumBuckets]();
   mIdBuckets = new TagEntry*[mNumBuckets]();
}

TagDictionary::~TagDictionary()
{
   // Only the bucket arrays go here, because the entries are carved from mChunker and not made
   // with new.
   delete[] mDefineBuckets;
   delete[] mIdBuckets;
}

// Ids are bucketed by their unsigned value, so negative ids are stored and found like any other.
U32 TagDictionary::idBucket(S32 id) const
{
   // Id -1 becomes 4294967295 and lands in bucket 15 of 29; a signed remainder would give index
   // -1.
   return U32(id) % mNumBuckets;
}

U32 TagDictionary::defineBucket(InternedString define) const
{
   // Hashes the address and not the characters, so only a pointer from the string table with the
   // same case flag finds its entry.
   return U32((reinterpret_cast<uintptr_t>(define) >> 2) % mNumBuckets);
}

TagDictionary::TagEntry* TagDictionary::findId(S32 id) const
{
   for (TagEntry* walk = mIdBuckets[idBucket(id)]; walk; walk = walk->idHashLink)
      if (walk->id == id)
         return walk;
   return nullptr;
}

TagDictionary::TagEntry* TagDictionary::findDefine(InternedString define) const
{
   if (!define)
      return nullptr;
   for (TagEntry* walk = mDefineBuckets[defineBucket(define)]; walk; walk = walk->defineHashLink)
      if (walk->define == define)
         return walk;
   return nullptr;
}

// Pushes the entry at the head of both its buckets, overwriting its old links. It does not look
// for duplicates; addEntry has done so.
void TagDictionary::link(TagEntry* entry)
{
   TagEntry*& idHead = mIdBuckets[idBucket(entry->id)];
   entry->idHashLink = idHead;
   idHead = entry;
   TagEntry*& defineHead = mDefineBuckets[defineBucket(entry->define)];
   entry->defineHashLink = defineHead;
   defineHead = entry;
}

void TagDictionary::rehash()
{
   delete[] mDefineBuckets;
   delete[] mIdBuckets;
   // Grows 29, 59, 119 and so on. The entries stay where they are and are relinked from
   // mEntryChain, which does not depend on the buckets.
   mNumBuckets = mNumBuckets * 2 + 1;
   mDefineBuckets = new TagEntry*[mNumBuckets]();
   mIdBuckets = new TagEntry*[mNumBuckets]();
   for (TagEntry* walk = mEntryChain; walk; walk = walk->chain)
      link(walk);
}

bool TagDictionary::addEntry(S32 id, const char* define, const char* text)
{
   // Id 0 is refused because defineToId returns 0 for an unknown define.
   if (id == 0 || !define || findId(id))
      return false;
   InternedString name = StringTable->insert(define, true);
   if (findDefine(name))
      return false;

   TagEntry* entry = static_cast<TagEntry*>(mChunker.alloc(sizeof(TagEntry)));
   entry->id = id;
   entry->define = name;
   entry->text = StringTable->insert(text ? text : "", true);
   entry->chain = mEntryChain;
   mEntryChain = entry;
   ++mNumEntries;
   // The 30th entry is the first to exceed 29 buckets. It is already on mEntryChain, so rehash
   // links it with the rest; a second link would close its bucket chain into a loop.
   if (mNumEntries > mNumBuckets)
      rehash();
   else
      link(entry);
   return true;
}

InternedString TagDictionary::idToDefine(S32 id) const
{
   const TagEntry* entry = findId(id);
   return entry ? entry->define : nullptr;
}

InternedString TagDictionary::idToString(S32 id) const
{
   const TagEntry* entry = findId(id);
   return entry ? entry->text : nullptr;
}

S32 TagDictionary::defineToId(const char* define) const
{
   const TagEntry* entry = findDefine(define ? StringTable->lookup(define, true) : nullptr);
   return entry ? entry->id : 0;
}

InternedString TagDictionary::defineToString(const char* define) const
{
   const TagEntry* entry = findDefine(define ? StringTable->lookup(define, true) : nullptr);
   return entry ? entry->text : nullptr;
}

// accept is a plain function pointer, so the lambdas passed in cannot capture; what they need
// travels through context, which has to live only for this call.
void TagDictionary::sortedIds(Vector<S32>& ids, bool (*accept)(const TagEntry*, const void*),
                              const void* context) const
{
   ids.clear();
   for (const TagEntry* walk = mEntryChain; walk; walk = walk->chain)
      if (accept(walk, context))
         ids.push_back(walk->id);
   Util::quickSort(ids.address(), ids.size(), sizeof(S32), compareIds);
}

void TagDictionary::findIdsInRange(Vector<S32>& ids, S32 min, S32 max) const
{
   const S32 bounds[2] = {min, max};
   sortedIds(
      ids,
      [](const TagEntry* entry, const void* context) {
         const S32* range = static_cast<const S32*>(context);
         // Both bounds are exclusive: min 5 and max 8 give ids 6 and 7.
         return entry->id > range[0] && entry->id < range[1];
      },
      bounds);
}

void TagDictionary::findIdsByDefine(Vector<S32>& ids, const char* pattern) const
{
   sortedIds(
      ids,
      [](const TagEntry* entry, const void* context) {
         return globMatch(static_cast<const char*>(context), entry->define);
      },
      pattern);
}

void TagDictionary::findIdsByString(Vector<S32>& ids, const char* pattern) const
{
   sortedIds(
      ids,
      [](const TagEntry* entry, const void* context) {
         return globMatch(static_cast<const char*>(context), entry->text);
      },
      pattern);
}

bool TagDictionary::writeHeader(Stream& stream) const
{
   char line[64];
   auto writeText = [&stream](const char* text) { stream.write(U32(Str::length(text)), text); };

   char guard[32];
   // The precision pads with zeros to ten digits, which keeps spaces out of the macro name: 5000
   // ms gives _TD0000001250_H_.
   Str::format(guard, sizeof(guard), "_TD%10.10u_H_", Platform::getVirtualMilliseconds() / 4);

   writeText("// Auto-Generated by TagDictionary class");
   writeText("\r\n\r\n");
   writeText(Str::format(line, sizeof(line), "#ifndef %s\r\n", guard));
   writeText(Str::format(line, sizeof(line), "#define %s\r\n\r\n", guard));

   Vector<S32> ids;
   sortedIds(ids, [](const TagEntry*, const void*) { return true; }, nullptr);
   for (S32 id : ids)
   {
      // The define goes out whole, whatever its length.
      writeText("#define ");
      writeText(idToDefine(id));
      // The parentheses keep a negative id a single operand wherever the macro is expanded.
      writeText(Str::format(line, sizeof(line), " (%d)\r\n", id));
   }
   writeText(Str::format(line, sizeof(line), "\r\n#endif // %s\r\n", guard));
   return stream.getStatus() == Stream::Ok;
}
