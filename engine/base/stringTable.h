#pragma once
// The interned-string table. Every name the engine compares (script
// identifiers, object and field names, resource paths) is interned here once
// and from then on compared by pointer. Stored texts are never freed before the
// table itself goes away at shut-down.
//
// The program's one table is reached through the global pointer `StringTable`,
// which shares its name with the class:
//
//    InternedString name = StringTable->insert("Foo");   // the global table
//    U32 h = StringTable::hashString("Foo");             // static helpers
//
// (A qualified `StringTable::` always names the class; the bare name is the
// pointer.) Tests may build private tables with `class StringTable table;`.
#include <cstdint>
#include <cstring>

#include "base/types.h"
#include "base/dataChunker.h"

/// The single stored copy of a text; equal texts share one pointer.
typedef const char* InternedString;

class StringTable
{
public:
   /// Buckets of a new table; the table grows to 4 x size - 1 buckets
   /// whenever it holds more than 2 texts per bucket.
   static constexpr U32 InitialSize = 29;
   /// Chunker block size for nodes and texts.
   static constexpr U32 BlockSize = 16376;

   StringTable();
   ~StringTable();
   StringTable(const StringTable&) = delete;
   StringTable& operator=(const StringTable&) = delete;

   /// Creates and destroys the program's table (the global `StringTable`);
   /// create keeps a table that exists already.
   static void create();
   static void destroy();

   /// The hash of a terminated text. ASCII letters hash alike in either case,
   /// so one hash serves case-sensitive and case-insensitive tables.
   static U32 hashString(const char* text);
   /// The same over at most n characters (stops early at a terminator).
   static U32 hashStringn(const char* text, dsize_t n);

   /// The stored copy of the text, interned now when it is new. Without
   /// caseSensitive a text equal to a stored one but for ASCII case gets the
   /// form interned first.
   InternedString insert(const char* text, bool caseSensitive = false);
   /// Interns the text made of the first n characters (fewer when a
   /// terminator comes first).
   InternedString insertn(const char* text, dsize_t n, bool caseSensitive = false);
   /// The stored copy, or null when the text was never interned.
   InternedString lookup(const char* text, bool caseSensitive = false) const;
   InternedString lookupn(const char* text, dsize_t n, bool caseSensitive = false) const;

   /// The hash kept with a stored copy (one of `insert`'s results, never
   /// another pointer), the same for texts equal but for ASCII case. Unlike
   /// the copy's address it is the same on every run, so a table ordered by
   /// it walks in the same order every time; reading it costs one load.
   static U32 storedHash(InternedString stored) { return (reinterpret_cast<const Node*>(stored) - 1)->fold; }

   U32 getCount() const { return mCount; }
   U32 getBucketCount() const { return mSize; }

   /// The hash that picks a text's bucket. It is the hash storedHash gives
   /// until a chain grows far longer than chance makes one, as texts built
   /// to share that hash make it (a hostile save or peer naming its fields
   /// so); from then on it is a hash keyed by a secret the table draws
   /// then, which nobody can build texts to share. Texts equal but for
   /// ASCII case hash alike either way.
   U32 bucketHash(const char* text, dsize_t n = ~dsize_t(0)) const;
   /// Whether the table has turned to its keyed hash.
   bool isKeyed() const { return mKeyed; }

private:
   // A stored text lives directly behind its node. The bucket hash and the
   // length let a lookup skip texts that cannot be equal without comparing
   // characters.
   struct Node
   {
      Node* next;
      /// bucketHash of the text.
      U32 hash;
      U32 length;
      /// storedHash of the text.
      U32 fold;
      U32 unused;
      char* text() { return reinterpret_cast<char*>(this + 1); }
      const char* text() const { return reinterpret_cast<const char*>(this + 1); }
   };
   struct Hashes
   {
      U32 bucket;
      U32 length;
   };
   Hashes hash(const char* text, dsize_t limit) const;
   /// The walk of the text's chain; `walked` counts the texts passed.
   const Node* find(const char* text, const Hashes& h, bool caseSensitive, Node*** tailOut, U32& walked) const;
   /// A chain this long is no chance: its texts were made to share a hash.
   static constexpr U32 FloodedChain = 48;
   void turnKeyed();

   // The same names are interned and looked up over and over from the same
   // places (a literal class or variable name, a name kept in an object): a
   // small table remembers, by the text's address, the stored copy it gave
   // last without case (the only answers it keeps). An entry answers
   // only while the text there still reads exactly as the stored copy, and
   // then in either case mode: only one stored text is equal to it exactly,
   // and without case it is the form interned first, which stays so.
   struct Recent
   {
      const char* text;
      InternedString stored;
   };
   static constexpr U32 RecentSize = 256;
   static U32 recentIndex(const char* text) { return U32(reinterpret_cast<uintptr_t>(text) >> 3) % RecentSize; }
   InternedString recent(const char* text) const
   {
      const Recent& r = mRecent[recentIndex(text)];
      if (r.text == text && (text == r.stored || std::strcmp(text, r.stored) == 0))
         return r.stored;
      return nullptr;
   }
   void remember(const char* text, InternedString stored) const { mRecent[recentIndex(text)] = {text, stored}; }
   mutable Recent mRecent[RecentSize] = {};
   InternedString store(const char* text, const Hashes& h, Node** tail);
   /// Links every node into `size` buckets by its hash.
   void rebuild(U32 size);

   /// Whether buckets go by the keyed hash, and its secret.
   bool mKeyed = false;
   U64 mKey[2] = {};
   Node** mBuckets;
   U32 mSize;
   U32 mCount;
   DataChunker mChunker;
};

/// The program's table, live between `StringTable::create` and
/// `StringTable::destroy`.
extern class StringTable* StringTable;
