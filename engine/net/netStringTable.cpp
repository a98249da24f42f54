/*
 * Stores reference-counted texts in an array whose index is the tag id. A live entry is linked
 * into a hash chain and an unused one into the free list, both through the same next field, so an
 * entry is in one or the other. Engine and script references are counted apart, and the text is
 * freed when both reach zero. NetStringRef holds one engine reference for its owner, and
 * expandString turns a tag and its arguments into final text. References are dropped silently once
 * the global table is gone.
 */
#include "net/netStringTable.h"

#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/str.h"
#include "base/stringTable.h"
#include "core/unicode.h"
#include "script/compiledEval.h"

NetStringTable* NetStringTable::sTable = nullptr;
U32 (*NetStringTable::sPreviousTagHook)(const char*) = nullptr;

void NetStringTable::create()
{
   if (sTable)
      return;
   sTable = new NetStringTable;
   // Tagged literals in scripts become entries of this table.
   sPreviousTagHook = Interpreter::addTaggedString;
   Interpreter::addTaggedString = &NetStringTable::addStringGlobal;
}

void NetStringTable::destroy()
{
   if (!sTable)
      return;
   // The hook goes back before the table is deleted, so the interpreter is not left calling into
   // this class for its tags.
   Interpreter::addTaggedString = sPreviousTagHook;
   delete sTable;
   sTable = nullptr;
}

U32 NetStringTable::addStringGlobal(const char* text)
{
   return sTable ? sTable->addString(text) : 0;
}

NetStringTable::NetStringTable() : mHashTable(InitialHashSize, -1)
{
   mSize = InitialSize;
   // Zeroed memory makes every entry count as not live: null text and no references.
   mTable = static_cast<Entry*>(std::calloc(mSize, sizeof(Entry)));
   // Entry 0 stands for "no string" and is never handed out.
   mFirstFree = 1;
   // With 16 entries, ids 1 to 15 are chained in order and 15 ends the list with -1.
   for (U32 i = 1; i + 1 < mSize; i++)
      mTable[i].next = S32(i + 1);
   mTable[mSize - 1].next = -1;
}

NetStringTable::~NetStringTable()
{
   for (U32 i = 1; i < mSize; i++)
      std::free(mTable[i].string);
   std::free(mTable);
}

void NetStringTable::grow()
{
   const U32 oldSize = mSize;
   mSize *= 2;
   // The array may move here, so no Entry pointer or reference may be held across this call;
   // addString takes its own afterwards.
   mTable = static_cast<Entry*>(std::realloc(mTable, mSize * sizeof(Entry)));
   std::memset(mTable + oldSize, 0, (mSize - oldSize) * sizeof(Entry));
   for (U32 i = oldSize; i + 1 < mSize; i++)
      mTable[i].next = S32(i + 1);
   mTable[mSize - 1].next = -1;
   // The old free list is empty whenever this runs, so overwriting its head loses no entry.
   mFirstFree = S32(oldSize);
}

void NetStringTable::growBuckets()
{
   // Every chain is rebuilt from nothing, because the bucket depends on the table size: 2128
   // buckets become 4257. Entries that are not live are skipped, as their next field still threads
   // the free list.
   mHashTable.assign(mHashTable.size() * 2 + 1, -1);
   for (U32 id = 1; id < mSize; id++)
      if (isLive(id)) {
         S32& head = mHashTable[bucketOf(mTable[id].string)];
         mTable[id].next = head;
         head = S32(id);
      }
}

bool NetStringTable::isLive(U32 id) const
{
   return id > 0 && id < mSize && mTable[id].string && (mTable[id].refCount || mTable[id].scriptRefCount);
}

U32 NetStringTable::addString(const char* text)
{
   if (!text)
      text = "";
   U32 bucket = bucketOf(text);
   for (S32 walk = mHashTable[bucket]; walk != -1; walk = mTable[walk].next)
      if (!std::strcmp(mTable[walk].string, text)) {
         mTable[walk].refCount++;
         return U32(walk);
      }
   if (mLive >= mHashTable.size()) {
      growBuckets();
      // The bucket found above was computed for the old size.
      bucket = bucketOf(text);
   }
   if (mFirstFree == -1)
      grow();
   const U32 id = U32(mFirstFree);
   mFirstFree = mTable[id].next;
   Entry& entry = mTable[id];
   const dsize_t length = Str::length(text);
   entry.string = static_cast<char*>(std::malloc(length + 1));
   std::memcpy(entry.string, text, length + 1);
   entry.refCount = 1;
   entry.scriptRefCount = 0;
   entry.next = mHashTable[bucket];
   mHashTable[bucket] = S32(id);
   mLive++;
   return id;
}

void NetStringTable::incRef(U32 id)
{
   if (isLive(id))
      mTable[id].refCount++;
}

void NetStringTable::addScriptRef(U32 id)
{
   if (isLive(id))
      mTable[id].scriptRefCount++;
}

const char* NetStringTable::lookupString(U32 id) const
{
   return isLive(id) ? mTable[id].string : nullptr;
}

void NetStringTable::removeString(U32 id, bool isScript)
{
   if (!isLive(id))
      return;
   Entry& entry = mTable[id];
   // The two counts never borrow from each other: a script cannot give back a reference the engine
   // holds, nor the reverse.
   if (isScript) {
      if (!entry.scriptRefCount) {
         if (entry.refCount)
            Con::errorf("removeTaggedString failed!  Ref count is already 0 for string: %s", entry.string);
         return;
      }
      entry.scriptRefCount--;
   }
   else {
      if (!entry.refCount)
         return;
      entry.refCount--;
   }
   if (!entry.refCount && !entry.scriptRefCount)
      release(id);
}

void NetStringTable::release(U32 id)
{
   Entry& entry = mTable[id];
   // The bucket is computed from the text, so this must come before the text is freed.
   const U32 bucket = bucketOf(entry.string);
   mLive--;
   // Walks the links rather than the entries, so removing the head of a chain needs no special
   // case.
   for (S32* walk = &mHashTable[bucket]; *walk != -1; walk = &mTable[*walk].next)
      if (U32(*walk) == id) {
         *walk = entry.next;
         break;
      }
   // The text goes with the entry, so a peer that keeps adding and dropping
   // texts cannot make the table grow.
   std::free(entry.string);
   entry.string = nullptr;
   // A freed id goes to the front of the list and is the next one handed out, so an id kept
   // without a reference may soon name another text.
   entry.next = mFirstFree;
   mFirstFree = S32(id);
}

U32 NetStringTable::tagIdOf(const char* text)
{
   if (!text || text[0] != TagMarker)
      return 0;
   const S32 id = Str::toInt(text + 1);
   return id > 0 ? U32(id) : 0;
}

void NetStringTable::expandString(U32 tagId, char* buffer, U32 size, U32 argc, const char** argv)
{
   if (!size)
      return;
   U32 out = 0;
   bool full = false;
   auto put = [&](char c) {
      // One byte is kept back for the terminator. With size 8, seven characters fit, the eighth
      // lands in buffer[7] for utf8CutPoint to look at, and the final zero overwrites it or an
      // earlier byte.
      if (out + 1 < size)
         buffer[out++] = c;
      else if (!full) {
         // The first byte left out decides where the cut may fall.
         buffer[out] = c;
         full = true;
      }
   };
   char prefix[16];
   Str::format(prefix, sizeof(prefix), "%c%u ", TagMarker, tagId);
   for (const char* p = prefix; *p; p++)
      put(*p);

   const char* text = sTable ? sTable->lookupString(tagId) : nullptr;
   if (!text)
      text = "<NULL>";
   for (const char* p = text; *p; p++) {
      if (*p != '%') {
         put(*p);
         continue;
      }
      // A lone percent sign at the end of the text is dropped.
      if (!p[1])
         break;
      p++;
      if (*p >= '1' && *p <= '9') {
         const U32 index = U32(*p - '1');
         // A placeholder without an argument adds nothing: %3 with two arguments gives index 2,
         // which is out of range. Any other character after the percent sign is copied as it is,
         // so %% gives one %.
         if (index >= argc)
            continue;
         const char* argument = argv[index];
         // An expanded tag contributes its text, not its id.
         if (argument[0] == TagMarker) {
            const char* blank = std::strchr(argument, ' ');
            argument = blank ? blank + 1 : "";
         }
         for (const char* a = argument; *a; a++)
            put(*a);
      }
      else
         put(*p);
   }
   if (full)
      out = utf8CutPoint(buffer, out);
   buffer[out] = 0;
}

// ==========================================================================
// NetStringRef
// ==========================================================================
void NetStringRef::set(U32 id)
{
   if (id == mId)
      return;
   NetStringTable* table = NetStringTable::get();
   if (id && table)
      table->incRef(id);
   if (mId && table)
      table->removeString(mId);
   mId = table ? id : 0;
}

void NetStringRef::adopt(U32 id)
{
   NetStringTable* table = NetStringTable::get();
   // Unlike set, this adds no reference and does not skip an equal id. Adopting id 5 while already
   // holding 5 releases the older of the two references, leaving one.
   if (mId && table)
      table->removeString(mId);
   mId = table ? id : 0;
}

const char* NetStringRef::getString() const
{
   NetStringTable* table = NetStringTable::get();
   return table && mId ? table->lookupString(mId) : nullptr;
}
