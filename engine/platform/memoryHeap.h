#pragma once
// The engine heap: large pages from the system carved into blocks with a
// 16-byte header; free blocks live in a red-black tree keyed by size (one
// node per distinct size, same-size blocks listed oldest first) and merge
// with free neighbours. Global new/delete use one instance of it; tests and
// tools may run private instances over their own system allocator.
//
// With caching on, every thread that allocates keeps a cache of small blocks
// of its own, served and refilled without the heap's lock, so threads do not
// queue behind one another. Cached blocks stay in use as far as the pages and
// the tree know; the figures leave them out (getAllocatedBytes) or hand them
// back first (the dump takes every thread's, the check the caller's own).
//
// Pages are kept for the whole run, but the memory under large free blocks
// goes back to the system once it has stayed free a while (after a flood of
// connections, say), so the resident size comes down with what is in use:
// the main loop asks for that once a second (returnIdlePages).
#include <atomic>

#include "base/types.h"

#ifdef QUESSA_ENGINE_HEAP

class MemoryHeap
{
public:
   typedef void* (*SystemAlloc)(dsize_t bytes);
   typedef void (*SystemFree)(void* memory);

   static constexpr U32 BlockHeaderSize = 16;
   static constexpr U32 PageHeaderSize = 32;
   static constexpr U32 DefaultMinimumPageSize = 8388608;
   /// Bytes of system memory behind each batch of tree nodes.
   static constexpr U32 NodeBlockSize = 65536;

   /// Requests up to this size may be served from a thread's cache.
   static constexpr U32 CacheLimit = 1024;

   /// returnIdlePages gives back free blocks of at least this size with at
   /// least this much of them possibly in memory; a piece this large freed
   /// into a block makes it wait a look of its own.
   static constexpr U32 ReturnMinimum = 65536;
   /// Blocks given back by one returnIdlePages at most: each costs a system
   /// call and a flush of the address translations, whatever its size.
   static constexpr U32 ReturnsPerLook = 16;

   /// The system allocator must return 16-byte aligned memory. With
   /// `threadCache` each thread gets a small-block cache.
   constexpr MemoryHeap(SystemAlloc systemAlloc, SystemFree systemFree, bool threadCache = false)
      : mSystemAlloc(systemAlloc), mSystemFree(systemFree), mNil{0, Black, &mNil, &mNil, &mNil, nullptr, nullptr},
        mRoot(&mNil), mCacheEnabled(threadCache)
   {
   }
   MemoryHeap(const MemoryHeap&) = delete;
   MemoryHeap& operator=(const MemoryHeap&) = delete;

   /// Size 0 gives null; running out of system memory ends the process.
   void* allocate(dsize_t size, bool array);
   void release(void* mem);
   /// Size 0 frees and gives null; a null pointer allocates.
   void* reallocate(void* mem, dsize_t size);

   /// Breaks into the debugger when the allocation counter reaches number (-1: never).
   void setBreakAlloc(S32 number);
   void setMinimumPageSize(U32 bytes);
   /// Payload bytes of every block handed out and not yet freed.
   dsize_t getAllocatedBytes();
   /// Prints the free-block statistics by size class through the console.
   void dumpFreeBlocks();
   /// The calling thread's cached blocks go back to the tree.
   void flushCache();
   /// A look at the large free blocks: those that stayed idle since the last
   /// look (not taken, nothing large freed into them) give the whole pages
   /// inside them back to the system, the largest first; the others are
   /// marked idle for the next. The calling thread's cache is flushed first,
   /// so that the blocks it held stop keeping free memory apart.
   void returnIdlePages();

   /// Gives every page and node batch back and forgets every thread's cache
   /// (private heaps only, with no other thread using it: every pointer
   /// handed out becomes invalid).
   void releaseAll();
   /// Checks every page, free list and tree rule; false on any damage.
   bool validate();
   /// Payload bytes of the block behind an address from this heap.
   static U32 getBlockSize(const void* mem);

   // Layouts private to the implementation.
   struct BlockHeader;
   struct PageHeader;
   struct FreeLinks;
   struct ThreadCache;
   struct CacheReaper;

private:
   enum Colour : U32
   {
      Red = 0,
      Black = 1,
   };

   struct TreeNode
   {
      U32 key;
      U32 colour;
      TreeNode* parent;
      TreeNode* left;
      TreeNode* right;
      BlockHeader* first;
      BlockHeader* last;
   };

   struct HeapLock;
   struct DumpStats;

   /// One list of cached blocks of one size, newest first. Refills start
   /// small and grow with use, so sizes asked for once cost little memory.
   struct CacheList
   {
      BlockHeader* head = nullptr;
      U32 count = 0;
      U32 refill = 0;
   };

   void lock();
   void unlock();
   void lockContended();

   ThreadCache* threadCache();
   ThreadCache* makeThreadCache();
   void retireCache(ThreadCache* cache);
   void lockRegistry();
   void unlockRegistry();
   void flushEveryCache();
   void* allocateLocked(dsize_t size, bool array);
   BlockHeader* takeBlock(dsize_t size);
   void releaseLocked(void* mem);
   void countAllocation(U32 cacheHits);
   void* takeFromCache(ThreadCache& cache, U32 request, bool array);
   void refillCache(ThreadCache& cache, U32 request);
   void putInCache(ThreadCache& cache, BlockHeader* block);
   void flushCacheList(ThreadCache& cache, U32 index, U32 keep);

   [[noreturn]] void outOfMemory();
   void releasePages();
   BlockHeader* newPage(U32 request);
   void split(BlockHeader* block, U32 request);
   void absorbNext(BlockHeader* block, BlockHeader* next);
   void returnIdlePages(TreeNode* node, U32& returns);

   TreeNode* allocNode();
   void freeNode(TreeNode* node);
   TreeNode* findBestFit(U32 size);
   void insertFreeBlock(BlockHeader* block);
   void removeFreeBlock(BlockHeader* block);
   void rotateLeft(TreeNode* x);
   void rotateRight(TreeNode* x);
   void insertFixup(TreeNode* z);
   void transplant(TreeNode* u, TreeNode* v);
   void eraseNode(TreeNode* z);
   void eraseFixup(TreeNode* x);
   void collectStats(const TreeNode* node, S32 depth, DumpStats& stats) const;
   S32 checkSubtree(const TreeNode* node, const TreeNode* parent, U64 low, U64 high, U32& freeBlocks) const;

   SystemAlloc mSystemAlloc;
   SystemFree mSystemFree;
   TreeNode mNil;
   TreeNode* mRoot;
   PageHeader* mPages = nullptr;
   TreeNode* mFreeNodes = nullptr;
   // The newest node batch is cut on demand, so its memory is touched only
   // as nodes are needed.
   TreeNode* mNodeCursor = nullptr;
   TreeNode* mNodeLimit = nullptr;
   void* mNodeBlocks = nullptr;
   bool mInOutOfMemory = false;
   U32 mMinPageSize = DefaultMinimumPageSize;

   // The lock: 0 free, 1 held, 2 held with threads asleep on it. The holding
   // thread may take it again (the out-of-memory alert allocates).
   std::atomic<U32> mLockState{0};
   std::atomic<const void*> mLockOwner{nullptr};
   U32 mLockDepth = 0;

   // Allocations counted for the break number: those under the lock, and
   // the cache hits of threads that have ended (each live cache counts its
   // own).
   std::atomic<U32> mAllocCount{0};
   std::atomic<S32> mBreakAlloc{-1};

   // The threads' caches, listed under the registry lock (taken before the
   // heap lock whenever both are held).
   bool mCacheEnabled;
   std::atomic<U32> mRegistryLock{0};
   ThreadCache* mCaches = nullptr;
   // Direct index of the tree nodes of small sizes (key / 16 up to
   // SmallClasses), with one bit per present size, so that most requests
   // find their node without walking the tree. The tree stays authoritative.
   static constexpr U32 SmallClasses = 64;
   TreeNode* mSmallNodes[SmallClasses + 1] = {};
   U64 mSmallMask = 0;
};

#endif
