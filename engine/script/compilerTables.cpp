// The compiler's shared state: node pool, constant tables, identifier fixups,
// the script-parser registry and the compile-time number rule.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "script/ast.h"
#include "script/console.h"
#include "base/dataChunker.h"
#include "base/str.h"

namespace Compiler
{
// Constants go to whichever pool the two current pointers select, global or function. Identifier
// names bypass that choice and always enter gGlobalStringTable, because fixup records hold offsets
// into that one table.
ScriptStringPool gGlobalStringTable;
ScriptStringPool gFunctionStringTable;
ScriptFloatPool gGlobalFloatTable;
ScriptFloatPool gFunctionFloatTable;
IdentifierFixupList gIdentifierFixups;
ScriptStringPool* gCurrentStringTable = &gGlobalStringTable;
ScriptFloatPool* gCurrentFloatTable = &gGlobalFloatTable;
bool gInFunction = false;
bool gQuiet = false;
U32 gBreakLineCount = 0;
CodeBlock* gCodeBlock = nullptr;
bool gSyntaxError = false;
ParserRecord* gActiveParser = nullptr;
}

using namespace Compiler;

namespace
{
// Built on first use, so an allocation made during another file's static initialisation still
// finds a constructed pool.
DataChunker& nodePool()
{
   static DataChunker pool(DataChunker::ChunkSize);
   return pool;
}

StmtNode* sStatementHead = nullptr;
StmtNode* sStatementTail = nullptr;

bool sIdentFileMode = false;

// Borrowed from the caller of beginEmit, which must keep the array alive while words are emitted.
CodeWord* sEmitCode = nullptr;
U32 sEmitCapacity = 0;
bool sEmitOverflow = false;

ParserRecord* sParserList = nullptr;
ParserRecord* sDefaultParser = nullptr;

// Case-folded hash so one chain serves exact and case-blind lookups.
U32 hashText(const char* text)
{
   // FNV-1a over the bytes, folding only ASCII letters; bytes above 127 hash as they are.
   U32 h = 2166136261u;
   for (const U8* p = reinterpret_cast<const U8*>(text); *p; p++) {
      U8 c = *p;
      if (c >= 'A' && c <= 'Z')
         c += 32;
      h = (h ^ c) * 16777619u;
   }
   return h;
}

// Rebuilds the chains from the insertion list and frees the old bucket array, but not the entries.
// Entries are appended through `tails`, so each chain keeps insertion order; a case-blind lookup
// relies on that to return the earliest spelling. `hashOf` must give the same value that lookups
// use.
template <class Entry>
Entry** growBuckets(Entry** old, U32 oldCount, U32 newCount, Entry* list, U32 (*hashOf)(Entry*))
{
   Entry** buckets = new Entry*[newCount]();
   Entry** tails = new Entry*[newCount]();
   for (Entry* e = list; e; e = e->next) {
      U32 b = hashOf(e) % newCount;
      e->hashNext = nullptr;
      if (tails[b])
         tails[b]->hashNext = e;
      else
         buckets[b] = e;
      tails[b] = e;
   }
   delete[] tails;
   delete[] old;
   (void)oldCount;
   return buckets;
}
}

// --- Node pool and statement list ------------------------------------------------

void* Compiler::consoleAlloc(U32 size)
{
   return nodePool().alloc(size);
}

// Invalidates every node and every poolStrdup copy at once. The statement list still points into
// the pool afterwards, so it has to be reset too before it is used again.
void Compiler::resetNodePool()
{
   nodePool().freeBlocks();
}

char* Compiler::poolStrdup(const char* text)
{
   dsize_t len = std::strlen(text);
   char* copy = static_cast<char*>(consoleAlloc(U32(len + 1)));
   std::memcpy(copy, text, len + 1);
   return copy;
}

StmtNode* Compiler::getStatementList()
{
   return sStatementHead;
}

void Compiler::resetStatementList()
{
   // Only forgets the nodes; their memory belongs to the node pool.
   sStatementHead = sStatementTail = nullptr;
}

void Compiler::appendStatement(StmtNode* stmt)
{
   if (!stmt)
      return;
   if (sStatementTail)
      sStatementTail->next = stmt;
   else
      sStatementHead = stmt;
   sStatementTail = stmt;
   // `stmt` may itself head a chain. After appending A->B the tail must be B; left at A, the next
   // append would overwrite A's link and lose B.
   while (sStatementTail->next)
      sStatementTail = sStatementTail->next;
}

// --- String pool ------------------------------------------------------------------

ScriptStringPool::ScriptStringPool()
   : mList(nullptr), mTail(nullptr), mBuckets(nullptr), mBucketCount(0), mCount(0), mTotalLen(0)
{
}

ScriptStringPool::~ScriptStringPool()
{
   reset();
}

// Returns the byte offset of the text in the built table, reusing an entry with the same tag flag.
// With "Foo" at offset 0, a case-blind add of "foo" returns 0, while a case-sensitive one makes a
// second entry at offset 4.
U32 ScriptStringPool::add(const char* text, bool caseSensitive, bool tag)
{
   U32 h = hashText(text);
   if (mBucketCount) {
      for (Entry* e = mBuckets[h % mBucketCount]; e; e = e->hashNext) {
         if (e->tag != tag)
            continue;
         bool same = caseSensitive ? !std::strcmp(e->text, text) : !Str::compareNoCase(e->text, text);
         if (same)
            return e->start;
      }
   }

   U32 len = U32(std::strlen(text)) + 1;
   if (tag && len < 7)
      len = 7; // room to rewrite the text as a tag number
   Entry* e = new Entry;
   // Zero-filled because build() and write() copy all `len` bytes: a tagged "ab" needs 3 but takes
   // 7, and the padding must be defined.
   e->text = new char[len]();
   std::memcpy(e->text, text, std::strlen(text) + 1);
   // Offsets are the running total in list order: "abc" starts at 0 and takes 4 bytes, so a
   // following "x" starts at 4 and the total becomes 6.
   e->start = mTotalLen;
   e->len = len;
   e->tag = tag;
   e->next = nullptr;
   e->hashNext = nullptr;
   if (mTail)
      mTail->next = e;
   else
      mList = e;
   mTail = e;
   mTotalLen += len;
   mCount++;

   // The first add always comes here, since there are no buckets yet to take a remainder by. The
   // new entry is already on mList, so the rebuild links it as well. Sizes go from 61 to 243, the
   // latter when entry 123 arrives.
   if (mCount > mBucketCount * 2) {
      U32 newCount = mBucketCount ? mBucketCount * 4 - 1 : 61;
      mBuckets = growBuckets<Entry>(mBuckets, mBucketCount, newCount, mList,
                                    [](Entry* x) { return hashText(x->text); });
      mBucketCount = newCount;
   }
   else {
      // Goes to the end of the chain, not the front, to keep the insertion order that growBuckets
      // also keeps.
      Entry** slot = &mBuckets[h % mBucketCount];
      while (*slot)
         slot = &(*slot)->hashNext;
      *slot = e;
   }
   return e->start;
}

U32 ScriptStringPool::addIntText(S32 value)
{
   char buffer[32];
   std::snprintf(buffer, sizeof(buffer), "%d", value);
   return add(buffer, true, false);
}

U32 ScriptStringPool::addFloatText(F64 value)
{
   char buffer[64];
   // "%g" keeps six significant digits: 0.1234567 is stored as "0.123457" and 1000000 as "1e+06".
   std::snprintf(buffer, sizeof(buffer), "%g", value);
   return add(buffer, true, false);
}

char* ScriptStringPool::build() const
{
   if (!mTotalLen)
      return nullptr;
   char* table = new char[mTotalLen]();
   for (Entry* e = mList; e; e = e->next)
      std::memcpy(table + e->start, e->text, e->len);
   return table;
}

void ScriptStringPool::write(ByteWriter& out) const
{
   out.writeU32(mTotalLen);
   // List order is offset order with no gaps, so each entry lands at its `start` within the
   // written bytes.
   for (Entry* e = mList; e; e = e->next)
      out.writeBytes(e->text, e->len);
}

void ScriptStringPool::reset()
{
   // Entries are freed through the insertion list, which reaches each one once; the buckets are
   // only an index over them. Offsets handed out before mean nothing afterwards.
   for (Entry* e = mList; e; ) {
      Entry* next = e->next;
      delete[] e->text;
      delete e;
      e = next;
   }
   delete[] mBuckets;
   mBuckets = nullptr;
   mBucketCount = 0;
   mList = mTail = nullptr;
   mCount = 0;
   mTotalLen = 0;
}

// --- Float pool -------------------------------------------------------------------

ScriptFloatPool::ScriptFloatPool() : mValues(nullptr), mCount(0), mCapacity(0)
{
}

ScriptFloatPool::~ScriptFloatPool()
{
   reset();
}

U32 ScriptFloatPool::add(F64 value)
{
   // Found by value as == compares (0 and -0 are one entry, the first; no
   // NaN equals another), in a hash: a script may hold a great many numbers.
   const bool comparable = value == value;
   if (comparable) {
      auto found = mIndex.find(value);
      if (found != mIndex.end())
         return found->second;
   }
   if (mCount == mCapacity) {
      U32 capacity = mCapacity ? mCapacity * 2 : 16;
      F64* values = new F64[capacity];
      if (mCount)
         std::memcpy(values, mValues, mCount * sizeof(F64));
      delete[] mValues;
      mValues = values;
      mCapacity = capacity;
   }
   mValues[mCount++] = value;
   // NaN stays out of the index, so each NaN added takes a slot of its own. mCount has already
   // advanced, hence the minus one.
   if (comparable)
      mIndex.emplace(value, mCount - 1);
   return mCount - 1;
}

F64* ScriptFloatPool::build() const
{
   if (!mCount)
      return nullptr;
   F64* table = new F64[mCount];
   std::memcpy(table, mValues, mCount * sizeof(F64));
   return table;
}

void ScriptFloatPool::write(ByteWriter& out) const
{
   out.writeU32(mCount);
   for (U32 i = 0; i < mCount; i++)
      out.writeF64(mValues[i]);
}

void ScriptFloatPool::reset()
{
   delete[] mValues;
   mValues = nullptr;
   mCount = mCapacity = 0;
   // clear() would keep the buckets, and wipe all of them again on every
   // later compile: after one big file each small eval would pay for it.
   mIndex = std::unordered_map<F64, U32>();
}

// --- Identifier fixups ---------------------------------------------------------------

struct IdentifierFixupList::Entry
{
   // Offset of the name in gGlobalStringTable. It is unique per table entry, so it doubles as the
   // hash key and the equality test.
   U32 offset;
   U32 count;
   U32 capacity;
   U32* positions;
   Entry* next;
   Entry* hashNext;
};

IdentifierFixupList::IdentifierFixupList() : mList(nullptr), mTail(nullptr), mBuckets(nullptr), mBucketCount(0), mCount(0)
{
}

IdentifierFixupList::~IdentifierFixupList()
{
   reset();
}

// Records that the code word at `ip` names `name`. The case-blind lookup makes spellings that
// differ only in case share one record. A name not yet in the global string table is added to it,
// so that table must be written after the last call.
void IdentifierFixupList::add(InternedString name, U32 ip)
{
   U32 offset = gGlobalStringTable.add(name, false, false);
   Entry* e = nullptr;
   if (mBucketCount)
      for (e = mBuckets[offset % mBucketCount]; e && e->offset != offset; e = e->hashNext)
         ;
   if (!e) {
      e = new Entry{offset, 0, 0, nullptr, nullptr, nullptr};
      if (mTail)
         mTail->next = e;
      else
         mList = e;
      mTail = e;
      mCount++;
      if (mCount > mBucketCount * 2) {
         U32 newCount = mBucketCount ? mBucketCount * 4 - 1 : 61;
         mBuckets = growBuckets<Entry>(mBuckets, mBucketCount, newCount, mList, [](Entry* x) { return x->offset; });
         mBucketCount = newCount;
      }
      else {
         Entry** slot = &mBuckets[offset % mBucketCount];
         while (*slot)
            slot = &(*slot)->hashNext;
         *slot = e;
      }
   }
   // Positions grow 8, 16, 32 and so on; the entry owns the array until reset().
   if (e->count == e->capacity) {
      U32 capacity = e->capacity ? e->capacity * 2 : 8;
      U32* positions = new U32[capacity];
      if (e->count)
         std::memcpy(positions, e->positions, e->count * sizeof(U32));
      delete[] e->positions;
      e->positions = positions;
      e->capacity = capacity;
   }
   e->positions[e->count++] = ip;
}

void IdentifierFixupList::write(ByteWriter& out) const
{
   // Layout is the number of names, then for each its offset, its use count and the positions. A
   // name at offset 12 used by words 5 and 9 gives 12, 2, 5, 9.
   out.writeU32(mCount);
   for (Entry* e = mList; e; e = e->next) {
      out.writeU32(e->offset);
      out.writeU32(e->count);
      for (U32 i = 0; i < e->count; i++)
         out.writeU32(e->positions[i]);
   }
}

void IdentifierFixupList::reset()
{
   for (Entry* e = mList; e; ) {
      Entry* next = e->next;
      delete[] e->positions;
      delete e;
      e = next;
   }
   delete[] mBuckets;
   mBuckets = nullptr;
   mBucketCount = 0;
   mList = mTail = nullptr;
   mCount = 0;
}

// --- Byte image of a compiled file ----------------------------------------------------

ByteWriter::~ByteWriter()
{
   delete[] mData;
}

void ByteWriter::writeBytes(const void* data, U32 size)
{
   // Capacity doubles from 1024 until the data fits: 1000 bytes held plus 3000 more gives 4096.
   // `data` must not point into this writer's own buffer, which is freed here before the copy.
   if (mSize + size > mCapacity) {
      U32 capacity = mCapacity ? mCapacity : 1024;
      while (capacity < mSize + size)
         capacity *= 2;
      U8* grown = new U8[capacity];
      if (mSize)
         std::memcpy(grown, mData, mSize);
      delete[] mData;
      mData = grown;
      mCapacity = capacity;
   }
   std::memcpy(mData + mSize, data, size);
   mSize += size;
}

void ByteWriter::writeU32(U32 v)
{
   // Shifts rather than a memory copy, so the byte order is the same on every host.
   U8 bytes[4] = {U8(v), U8(v >> 8), U8(v >> 16), U8(v >> 24)};
   writeBytes(bytes, 4);
}

void ByteWriter::writeF64(F64 v)
{
   U64 bits;
   // Copies the bit pattern, so -0 and NaN payloads reach the file unchanged.
   std::memcpy(&bits, &v, 8);
   U8 bytes[8];
   for (U32 i = 0; i < 8; i++)
      bytes[i] = U8(bits >> (8 * i));
   writeBytes(bytes, 8);
}

void ByteWriter::writeCodeWord(U32 v)
{
   // 0xFF is the marker for the long form, so 255 itself cannot be a single byte. 254 is written
   // as FE, and 300 as FF 2C 01 00 00.
   if (v < 0xFF)
      writeU8(U8(v));
   else {
      writeU8(0xFF);
      writeU32(v);
   }
}

// --- Tables and identifier words -------------------------------------------------------

void Compiler::setCurrentStringTable(ScriptStringPool* table)
{
   gCurrentStringTable = table;
}

void Compiler::setCurrentFloatTable(ScriptFloatPool* table)
{
   gCurrentFloatTable = table;
}

// Also points the current tables back at the global pair, so a compilation that stopped inside a
// function does not leave the next one on the function pools. The node pool, the statement list
// and the identifier mode are left as they are.
void Compiler::clearCompilerTables()
{
   gGlobalStringTable.reset();
   gFunctionStringTable.reset();
   gGlobalFloatTable.reset();
   gFunctionFloatTable.reset();
   gIdentifierFixups.reset();
   setCurrentStringTable(&gGlobalStringTable);
   setCurrentFloatTable(&gGlobalFloatTable);
}

void Compiler::setIdentWriterImmediate()
{
   sIdentFileMode = false;
}

void Compiler::setIdentWriterFile()
{
   sIdentFileMode = true;
}

bool Compiler::identWriterIsFile()
{
   return sIdentFileMode;
}

void Compiler::noteIdentifier(InternedString name)
{
   // Stored case-sensitively, so "Foo" and "foo" both get entries, though the fixup list later
   // resolves either to whichever came first.
   if (name)
      gGlobalStringTable.add(name, true, false);
}

void Compiler::precompileIdent(InternedString name)
{
   // Entering the name ahead of compileIdent means the fixup finds it in place and does not
   // lengthen the string table.
   noteIdentifier(name);
}

CodeWord Compiler::compileIdent(InternedString name, U32 ip)
{
   // The word is the pointer itself, so such code has meaning only inside this process.
   if (!sIdentFileMode)
      return reinterpret_cast<CodeWord>(name);
   // A null name and a fixed-up name both emit 0; only the fixup record tells them apart.
   if (name)
      gIdentifierFixups.add(name, ip);
   return 0;
}

void Compiler::beginEmit(CodeWord* code, U32 capacity)
{
   sEmitCode = code;
   sEmitCapacity = capacity;
   // The flag stays set from the first dropped word until the next beginEmit, so one check after
   // emission is enough.
   sEmitOverflow = false;
}

void Compiler::emitWord(U32 ip, CodeWord word)
{
   if (ip < sEmitCapacity)
      sEmitCode[ip] = word;
   else
      sEmitOverflow = true;
}

bool Compiler::emitOverflowed()
{
   return sEmitOverflow;
}

// --- Numbers -------------------------------------------------------------------------------

F64 Compiler::scriptTextToNumber(const char* text, InternedString fileName, S32 line)
{
   // strtod reads a leading number and ignores the rest, so "12abc" gives 12. Only a zero result
   // needs the word checks below.
   F64 value = std::strtod(text, nullptr);
   if (value != 0)
      return value;
   if (!Str::compareNoCase(text, "true"))
      return 1;
   // "false" is a deliberate zero and stays silent. Other zero-valued text warns, "0" included,
   // unless `fileName` is null or the compile is quiet.
   if (Str::compareNoCase(text, "false") && fileName && !gQuiet)
      Con::warnf("%s (%d): string always evaluates to 0.", fileName, line);
   return 0;
}

S32 Compiler::truncateToS32(F64 value)
{
   // Written as a negated range test so that NaN, which fails every comparison, takes this branch;
   // casting it or an out-of-range value would be undefined. The bounds are exclusive:
   // -2147483648.9 still truncates to a valid -2147483648.
   if (!(value > -2147483649.0 && value < 2147483648.0))
      return S32_MIN;
   return S32(value);
}

// --- Parser registry ---------------------------------------------------------------------------

bool Compiler::addScriptParser(const char* ext, InternedString (*currentFileName)(), S32 (*currentLine)(),
                               S32 (*parseAll)(), void (*resetScanner)(void*),
                               void (*installText)(const char*, InternedString), bool isDefault)
{
   ParserRecord* record = new (std::nothrow) ParserRecord;
   if (!record)
      return false;
   // The extension is given without its dot and is cut to 15 characters, so a longer one would not
   // match in findParserFor.
   std::snprintf(record->ext, sizeof(record->ext), "%s", ext ? ext : "");
   record->currentFileName = currentFileName;
   record->currentLine = currentLine;
   record->parseAll = parseAll;
   record->resetScanner = resetScanner;
   record->installText = installText;
   // Added at the front, so a later registration for the same extension is found first. A later
   // default likewise replaces the earlier one.
   record->next = sParserList;
   sParserList = record;
   if (isDefault)
      sDefaultParser = record;
   return true;
}

ParserRecord* Compiler::findParserFor(const char* fileName)
{
   // "scripts/a.cs" looks up "cs", ignoring case. A null name, a name without a dot or an unknown
   // extension falls back to the default parser, which is null until one is registered as such.
   const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
   if (dot)
      for (ParserRecord* walk = sParserList; walk; walk = walk->next)
         if (!Str::compareNoCase(walk->ext, dot + 1))
            return walk;
   return sDefaultParser;
}
