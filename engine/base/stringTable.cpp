#include "base/stringTable.h"

#include <array>
#include <cstring>
#include <new>
#include <random>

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

// The hash other parts share (hashString). The table picks its buckets by
// hashes of its own (bucketHash): texts that share this one are many and
// easy to make.
inline U32 sharedHash(const char* text, dsize_t limit)
{
   U32 hash = 0;
   for (dsize_t i = 0; i < limit && text[i]; i++)
      hash = (hash << 1) ^ sHashTable[U8(text[i])];
   return hash;
}

// FNV-1a over the text with 'A'-'Z' folded (storedHash), and its length.
inline U32 foldedHash(const char* text, dsize_t limit, dsize_t& length)
{
   U32 hash = 2166136261u;
   dsize_t i = 0;
   for (; i < limit && text[i]; i++)
   {
      const U8 c = U8(text[i]);
      hash = (hash ^ U32((c >= 'A' && c <= 'Z') ? c + 32 : c)) * 16777619u;
   }
   length = i;
   return hash;
}

inline U64 rotate(U64 x, int bits)
{
   return (x << bits) | (x >> (64 - bits));
}

// SipHash-1-3 (one round per word, three to finish) over the text with
// 'A'-'Z' folded: a keyed hash whose collisions cannot be found without
// the key, which a table turns to once texts flood one of its chains.
struct SipState
{
   U64 v0, v1, v2, v3;
   SipState(const U64 key[2])
      : v0(key[0] ^ 0x736f6d6570736575ull), v1(key[1] ^ 0x646f72616e646f6dull), v2(key[0] ^ 0x6c7967656e657261ull),
        v3(key[1] ^ 0x7465646279746573ull)
   {
   }
   void round()
   {
      v0 += v1;
      v1 = rotate(v1, 13);
      v1 ^= v0;
      v0 = rotate(v0, 32);
      v2 += v3;
      v3 = rotate(v3, 16);
      v3 ^= v2;
      v0 += v3;
      v3 = rotate(v3, 21);
      v3 ^= v0;
      v2 += v1;
      v1 = rotate(v1, 17);
      v1 ^= v2;
      v2 = rotate(v2, 32);
   }
   void word(U64 m)
   {
      v3 ^= m;
      round();
      v0 ^= m;
   }
   U64 finish(U64 last)
   {
      word(last);
      v2 ^= 0xff;
      round();
      round();
      round();
      return v0 ^ v1 ^ v2 ^ v3;
   }
};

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
   return sharedHash(text, ~dsize_t(0));
}

U32 StringTable::hashStringn(const char* text, dsize_t n)
{
   return sharedHash(text, n);
}

StringTable::Hashes StringTable::hash(const char* text, dsize_t limit) const
{
   dsize_t i = 0;
   U32 bucket;
   if (!mKeyed)
   {
      bucket = foldedHash(text, limit, i);
   }
   else
   {
      SipState sip(mKey);
      U64 word = 0;
      for (; i < limit && text[i]; i++)
      {
         U8 c = U8(text[i]);
         if (c >= 'A' && c <= 'Z')
            c += 32;
         word |= U64(c) << (8 * (i & 7));
         if ((i & 7) == 7)
         {
            sip.word(word);
            word = 0;
         }
      }
      bucket = U32(sip.finish(word | (U64(i) << 56)));
   }
   AssertFatal(i <= U32_MAX, "StringTable: text too long to intern");
   return {bucket, U32(i)};
}

U32 StringTable::bucketHash(const char* text, dsize_t n) const
{
   return hash(text, n).bucket;
}

// Walks the text's chain; the first equal stored text wins, so a chain keeps
// its insertion order (also across growth) for case-insensitive lookups to
// keep answering with the form interned first.
const StringTable::Node* StringTable::find(const char* text, const Hashes& h, bool caseSensitive, Node*** tailOut,
                                           U32& walked) const
{
   walked = 0;
   Node** link = &mBuckets[h.bucket % mSize];
   for (Node* node = *link; node; link = &node->next, node = *link)
   {
      walked++;
      if (node->hash != h.bucket || node->length != h.length)
         continue;
      // Equal hashes and lengths leave only the characters to compare; the
      // argument may be unterminated (the n forms), so compare n characters.
      // Names mostly come back spelt as first interned, so an exact match is
      // tried before the slower case-folding one.
      if (std::memcmp(node->text(), text, h.length) == 0 ||
          (!caseSensitive && Str::compareNoCaseN(node->text(), text, h.length) == 0))
         return node;
   }
   if (tailOut)
      *tailOut = link;
   return nullptr;
}

InternedString StringTable::store(const char* text, const Hashes& h, Node** tail)
{
   // A text too long for one block gets a chunker block of its own.
   Node* node = static_cast<Node*>(mChunker.alloc(sizeof(Node) + h.length + 1));
   AssertFatal((reinterpret_cast<uintptr_t>(node) & (alignof(Node) - 1)) == 0, "StringTable: misaligned node");
   node->next = nullptr;
   node->hash = h.bucket;
   node->length = h.length;
   dsize_t length;
   node->fold = mKeyed ? foldedHash(text, h.length, length) : h.bucket;
   node->unused = 0;
   std::memcpy(node->text(), text, h.length);
   node->text()[h.length] = 0;
   *tail = node;

   if (++mCount > 2 * mSize)
      rebuild(4 * mSize - 1);
   return node->text();
}

void StringTable::rebuild(U32 size)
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
   mSize = size;
   mBuckets = new Node*[mSize]();
   while (all)
   {
      Node* next = all->next;
      Node** head = &mBuckets[all->hash % mSize];
      all->next = *head;
      *head = all;
      all = next;
   }
}

void StringTable::turnKeyed()
{
   std::random_device random;
   for (U64& half : mKey)
      half = (U64(random()) << 32) | random();
   mKeyed = true;
   for (U32 i = 0; i < mSize; i++)
      for (Node* node = mBuckets[i]; node; node = node->next)
         node->hash = hash(node->text(), node->length).bucket;
   rebuild(mSize);
}

InternedString StringTable::insert(const char* text, bool caseSensitive)
{
   if (InternedString known = recent(text))
      return known;
   const Hashes h = hash(text, ~dsize_t(0));
   Node** tail;
   U32 walked;
   const Node* node = find(text, h, caseSensitive, &tail, walked);
   InternedString stored = node ? node->text() : store(text, h, tail);
   if (walked > FloodedChain && !mKeyed)
      turnKeyed();
   // (A case-sensitive answer may be a later form: it is not the answer
   // without case, so it is not remembered.)
   if (!caseSensitive)
      remember(text, stored);
   return stored;
}

InternedString StringTable::insertn(const char* text, dsize_t n, bool caseSensitive)
{
   const Hashes h = hash(text, n);
   Node** tail;
   U32 walked;
   const Node* node = find(text, h, caseSensitive, &tail, walked);
   InternedString stored = node ? node->text() : store(text, h, tail);
   if (walked > FloodedChain && !mKeyed)
      turnKeyed();
   return stored;
}

InternedString StringTable::lookup(const char* text, bool caseSensitive) const
{
   if (InternedString known = recent(text))
      return known;
   U32 walked;
   const Node* node = find(text, hash(text, ~dsize_t(0)), caseSensitive, nullptr, walked);
   if (!node)
      return nullptr;
   if (!caseSensitive)
      remember(text, node->text());
   return node->text();
}

InternedString StringTable::lookupn(const char* text, dsize_t n, bool caseSensitive) const
{
   U32 walked;
   const Node* node = find(text, hash(text, n), caseSensitive, nullptr, walked);
   return node ? node->text() : nullptr;
}
