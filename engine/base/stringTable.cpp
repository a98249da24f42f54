#include "base/stringTable.h"

#include <array>
#include <cstring>
#include <new>

#include "base/platformAssert.h"
#include "base/str.h"

class StringTable* StringTable = nullptr;

namespace
{
// T[b] = (L(b) x L(b)) mod 256, L folding 'A'-'Z' onto 'a'-'z'. Built at
// compile time, so the first hash needs no set-up.
constexpr std::array<U8, 256> makeHashTable()
{
   std::array<U8, 256> table{};
   for (U32 b = 0; b < 256; b++)
   {
      U32 folded = (b >= 'A' && b <= 'Z') ? b + 32 : b;
      table[b] = U8(folded * folded);
   }
   return table;
}
constexpr std::array<U8, 256> sHashTable = makeHashTable();

// Hashes and measures in one pass: the insert path needs both.
inline U32 hashAndLength(const char* text, dsize_t limit, U32& lengthOut)
{
   U32 hash = 0;
   dsize_t i = 0;
   for (; i < limit; i++)
   {
      U8 c = U8(text[i]);
      if (!c)
         break;
      hash = (hash << 1) ^ sHashTable[c];
   }
   AssertFatal(i <= U32_MAX, "StringTable: text too long to intern");
   lengthOut = U32(i);
   return hash;
}

// The same pass with the second hash of the nodes (FNV-1a over the text
// with 'A'-'Z' folded, so texts that compare equal without case agree).
inline U32 hashFoldAndLength(const char* text, dsize_t limit, U32& lengthOut, U32& foldOut)
{
   U32 hash = 0;
   U32 fold = 2166136261u;
   dsize_t i = 0;
   for (; i < limit; i++)
   {
      U8 c = U8(text[i]);
      if (!c)
         break;
      hash = (hash << 1) ^ sHashTable[c];
      fold = (fold ^ U32((c >= 'A' && c <= 'Z') ? c + 32 : c)) * 16777619u;
   }
   AssertFatal(i <= U32_MAX, "StringTable: text too long to intern");
   lengthOut = U32(i);
   foldOut = fold;
   return hash;
}

}

StringTable::StringTable()
   : mBuckets(new Node*[InitialSize]()), mSize(InitialSize), mCount(0), mChunker(BlockSize)
{
}

StringTable::~StringTable()
{
   delete[] mBuckets;
   mChunker.freeBlocks();
}

void StringTable::create()
{
   // Creating it again keeps the live table: every name interned so far
   // must stay valid.
   if (!::StringTable)
      ::StringTable = new class StringTable;
}

void StringTable::destroy()
{
   delete ::StringTable;
   ::StringTable = nullptr;
}

U32 StringTable::hashString(const char* text)
{
   U32 length;
   return hashAndLength(text, ~dsize_t(0), length);
}

U32 StringTable::hashStringn(const char* text, dsize_t n)
{
   U32 length;
   return hashAndLength(text, n, length);
}

// Walks the text's chain; the first equal stored text wins, so a chain keeps
// its insertion order (also across growth) for case-insensitive lookups to
// keep answering with the form interned first.
const StringTable::Node* StringTable::find(const char* text, U32 length, U32 hash, U32 fold, bool caseSensitive,
                                           Node*** tailOut) const
{
   // Texts of one hash spread over the buckets by their second hash: equal
   // texts still meet in one chain, in the order they were interned.
   Node** link = &mBuckets[(hash ^ fold) % mSize];
   for (Node* node = *link; node; link = &node->next, node = *link)
   {
      if (node->hash != hash || node->length != length || node->fold != fold)
         continue;
      // Equal hashes and lengths leave only the characters to compare; the
      // argument may be unterminated (the n forms), so compare n characters.
      // Names mostly come back spelt as first interned, so an exact match is
      // tried before the slower case-folding one.
      if (std::memcmp(node->text(), text, length) == 0 ||
          (!caseSensitive && Str::compareNoCaseN(node->text(), text, length) == 0))
         return node;
   }
   if (tailOut)
      *tailOut = link;
   return nullptr;
}

InternedString StringTable::store(const char* text, U32 length, U32 hash, U32 fold, Node** tail)
{
   // A text too long for one block gets a chunker block of its own.
   Node* node = static_cast<Node*>(mChunker.alloc(sizeof(Node) + length + 1));
   AssertFatal((reinterpret_cast<uintptr_t>(node) & (alignof(Node) - 1)) == 0, "StringTable: misaligned node");
   node->next = nullptr;
   node->hash = hash;
   node->length = length;
   node->fold = fold;
   node->unused = 0;
   std::memcpy(node->text(), text, length);
   node->text()[length] = 0;
   *tail = node;

   if (++mCount > 2 * mSize)
      grow();
   return node->text();
}

void StringTable::grow()
{
   // Gather every node into one list in reverse order, then push each onto the
   // head of its new chain: pushing reverses again, so every chain keeps the
   // relative order its nodes were interned in.
   Node* all = nullptr;
   for (U32 i = 0; i < mSize; i++)
   {
      Node* node = mBuckets[i];
      while (node)
      {
         Node* next = node->next;
         node->next = all;
         all = node;
         node = next;
      }
   }
   delete[] mBuckets;
   mSize = 4 * mSize - 1;
   mBuckets = new Node*[mSize]();
   while (all)
   {
      Node* next = all->next;
      Node** head = &mBuckets[(all->hash ^ all->fold) % mSize];
      all->next = *head;
      *head = all;
      all = next;
   }
}

InternedString StringTable::insert(const char* text, bool caseSensitive)
{
   if (InternedString known = recent(text))
      return known;
   U32 length, fold;
   U32 hash = hashFoldAndLength(text, ~dsize_t(0), length, fold);
   Node** tail;
   const Node* node = find(text, length, hash, fold, caseSensitive, &tail);
   InternedString stored = node ? node->text() : store(text, length, hash, fold, tail);
   // (A case-sensitive answer may be a later form: it is not the answer
   // without case, so it is not remembered.)
   if (!caseSensitive)
      remember(text, stored);
   return stored;
}

InternedString StringTable::insertn(const char* text, dsize_t n, bool caseSensitive)
{
   U32 length, fold;
   U32 hash = hashFoldAndLength(text, n, length, fold);
   Node** tail;
   if (const Node* node = find(text, length, hash, fold, caseSensitive, &tail))
      return node->text();
   return store(text, length, hash, fold, tail);
}

InternedString StringTable::lookup(const char* text, bool caseSensitive) const
{
   if (InternedString known = recent(text))
      return known;
   U32 length, fold;
   U32 hash = hashFoldAndLength(text, ~dsize_t(0), length, fold);
   const Node* node = find(text, length, hash, fold, caseSensitive, nullptr);
   if (!node)
      return nullptr;
   if (!caseSensitive)
      remember(text, node->text());
   return node->text();
}

InternedString StringTable::lookupn(const char* text, dsize_t n, bool caseSensitive) const
{
   U32 length, fold;
   U32 hash = hashFoldAndLength(text, n, length, fold);
   const Node* node = find(text, length, hash, fold, caseSensitive, nullptr);
   return node ? node->text() : nullptr;
}
