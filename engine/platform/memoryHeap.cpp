#include "platform/memoryHeap.h"
#include "platform/profiler.h"

#ifdef QUESSA_ENGINE_HEAP

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "base/log.h"
#include "platform/platformAlert.h"
#include "platform/platformMemoryBarrier.h"
#include "platform/platformPages.h"
#include "base/platformAssert.h"
#include "platform/platformTime.h"

// Heap calls happen everywhere, inside a frame or not: their blocks open only
// within a running frame so an allocation never ends one.
#define QUESSA_HEAP_PROFILE_SCOPE(name) PROFILE_NESTED_SCOPE(name)

// Block layout on 64-bit: the header keeps the physically preceding block, the
// payload size and the kind. The following block is found from the size, with
// one flag marking the page's last block, so the header stays 16 bytes and
// payloads stay 16-aligned.
struct MemoryHeap::BlockHeader
{
   BlockHeader* prev;
   U32 size;
   U32 flags;
};

struct MemoryHeap::PageHeader
{
   dsize_t size;
   PageHeader* next;
   BlockHeader* firstBlock;
   void* data;
};

// A free block's payload holds its same-size list links. The two ends of a
// list point at the owning tree node instead, tagged with the low bit, so a
// free block needs only 16 payload bytes and still finds its node at once.
struct MemoryHeap::FreeLinks
{
   uintptr_t next;
   uintptr_t prev;
};

static_assert(sizeof(MemoryHeap::BlockHeader) == MemoryHeap::BlockHeaderSize);
static_assert(sizeof(MemoryHeap::PageHeader) == MemoryHeap::PageHeaderSize);

namespace
{
constexpr U32 kInUse = 1;
constexpr U32 kArray = 2;
constexpr U32 kKindMask = 3;
constexpr U32 kLastInPage = 4;
constexpr U32 kCached = 8; // in use for the pages, waiting in a thread's cache
// Free blocks only, for giving their pages back: idle since the last look
// (nothing large freed into them), and in the bits above the flags, how many
// bytes of them may still be in memory, to 256 bytes below. Each piece
// counts its size so rounded, so a block's sum never exceeds its own size.
constexpr U32 kIdle = 16;
constexpr U32 kFreshMask = ~255u;
constexpr U32 kFreeState = kIdle | kFreshMask;
constexpr U32 kMinSplit = 32; // a header plus the smallest payload
// Largest request whose block and page sizes still fit the 32-bit size fields.
constexpr dsize_t kMaxRequest = 0xFFFFFFE0u;
constexpr S32 kDumpBuckets = 20;
constexpr U32 kSmallLimit = 16 * 64; // sizes indexed directly; must match SmallClasses
constexpr U32 kLockSpins = 200;
// A cache list holds up to this many bytes (and at least kCacheMinBlocks
// blocks); a refill brings half of that.
constexpr U32 kCacheListBytes = 16384;
constexpr U32 kCacheMinBlocks = 8;
constexpr U32 kFirstRefill = 2;

// Distinct per thread, and cheap to take: the address of a thread's own byte.
thread_local char tThreadTag;
inline const void* threadTag()
{
   return &tThreadTag;
}

inline U32 cacheCapacity(U32 size)
{
   const U32 blocks = kCacheListBytes / size;
   return blocks < kCacheMinBlocks ? kCacheMinBlocks : blocks;
}

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
   __builtin_ia32_pause();
#endif
}

typedef MemoryHeap::BlockHeader BlockHeader;
typedef MemoryHeap::FreeLinks FreeLinks;

inline BlockHeader* headerOf(const void* mem)
{
   return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(mem)) - MemoryHeap::BlockHeaderSize);
}

inline void* payloadOf(BlockHeader* block)
{
   return reinterpret_cast<char*>(block) + MemoryHeap::BlockHeaderSize;
}

// The cache's owner rewrites the kind of its blocks without the lock while
// a lock holder may look at them as neighbours, so the flags word is read and
// written atomically (plain moves on this processor).
inline U32 flagsOf(const BlockHeader* block)
{
   return std::atomic_ref<U32>(const_cast<U32&>(block->flags)).load(std::memory_order_relaxed);
}

inline void setFlags(BlockHeader* block, U32 flags)
{
   std::atomic_ref<U32>(block->flags).store(flags, std::memory_order_relaxed);
}

inline BlockHeader* nextOf(BlockHeader* block)
{
   if (flagsOf(block) & kLastInPage)
      return nullptr;
   return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + MemoryHeap::BlockHeaderSize + block->size);
}

inline bool isFree(const BlockHeader* block)
{
   return !(flagsOf(block) & kInUse);
}

inline FreeLinks* linksOf(BlockHeader* block)
{
   return static_cast<FreeLinks*>(payloadOf(block));
}

inline U32 roundUp16(dsize_t size)
{
   return U32((size + 15) & ~dsize_t(15));
}
}

struct MemoryHeap::HeapLock
{
   MemoryHeap& heap;
   explicit HeapLock(MemoryHeap& h) : heap(h) { heap.lock(); }
   ~HeapLock() { heap.unlock(); }
};

void MemoryHeap::lock()
{
   const void* me = threadTag();
   if (mLockOwner.load(std::memory_order_relaxed) == me) {
      ++mLockDepth;
      return;
   }
   U32 expected = 0;
   if (!mLockState.compare_exchange_strong(expected, 1, std::memory_order_acquire))
      lockContended();
   mLockOwner.store(me, std::memory_order_relaxed);
   mLockDepth = 1;
}

void MemoryHeap::lockContended()
{
   // Heap operations are short: spinning a little beats sleeping in the
   // kernel and waking again.
   for (U32 spin = 0; spin < kLockSpins; ++spin) {
      cpuRelax();
      U32 expected = 0;
      if (mLockState.load(std::memory_order_relaxed) == 0 &&
          mLockState.compare_exchange_weak(expected, 1, std::memory_order_acquire))
         return;
   }
   // Marked as contended, so the holder wakes a sleeper when it lets go.
   while (mLockState.exchange(2, std::memory_order_acquire) != 0)
      mLockState.wait(2, std::memory_order_relaxed);
}

void MemoryHeap::unlock()
{
   if (--mLockDepth != 0)
      return;
   mLockOwner.store(nullptr, std::memory_order_relaxed);
   if (mLockState.exchange(0, std::memory_order_release) == 2)
      mLockState.notify_one();
}

struct MemoryHeap::DumpStats
{
   U32 count[kDumpBuckets];
   F64 depthSum[kDumpBuckets];
   S32 maxDepth[kDumpBuckets];
   S32 minDepth[kDumpBuckets];
};

//-----------------------------------------------------------------------------
// Tree node tags inside free lists

namespace
{
typedef uintptr_t Link;

template <typename Node>
inline Link tagNode(Node* node)
{
   return reinterpret_cast<Link>(node) | 1u;
}

inline bool isNodeTag(Link link)
{
   return link & 1u;
}

template <typename Node>
inline Node* untagNode(Link link)
{
   return reinterpret_cast<Node*>(link & ~Link(1));
}

inline BlockHeader* asBlock(Link link)
{
   return reinterpret_cast<BlockHeader*>(link);
}
}

//-----------------------------------------------------------------------------
// Allocation

namespace
{
// While the profiler runs, every heap call goes the profiled, locked way.
inline bool profiling()
{
   return gProfiler && gProfiler->isEnabled();
}
}

//-----------------------------------------------------------------------------
// Thread caches
//
// A cache is touched without the heap lock by the thread that owns it. The
// dump also needs the blocks of other threads' caches back in the tree; it
// claims each cache and waits until its owner is outside a cache operation.
// The owner marks itself busy and then looks for a claim; the claimer marks
// the claim and then looks at busy. That needs a full barrier between each
// side's store and load: the claimer, which runs seldom, raises it for every
// thread at once where the system can, so the owner's side costs nothing;
// elsewhere both sides fence.

struct MemoryHeap::ThreadCache
{
   MemoryHeap* heap;          // none once the heap let go of all its caches
   ThreadCache* nextInHeap;   // the heap's list, under its registry lock
   ThreadCache* nextInThread; // the owning thread's caches, one per heap
   std::atomic<U32> busy{0};
   std::atomic<U32> claimed{0};
   std::atomic<dsize_t> cachedBytes{0};
   std::atomic<U32> hits{0};
   CacheList lists[CacheLimit / 16 + 1] = {};
};

namespace
{
thread_local MemoryHeap::ThreadCache* tThreadCaches = nullptr;
thread_local bool tThreadEnding = false;
// Set before the first cache exists and never cleared: whether the
// process-wide barrier stands in for the owners' fences.
std::atomic<bool> sProcessBarrier{false};

inline void storeRelaxed(std::atomic<dsize_t>& value, dsize_t to)
{
   value.store(to, std::memory_order_relaxed);
}

/// The owner enters a cache operation; false when another thread has
/// claimed the cache, and the operation then takes the locked way.
inline bool enterCache(MemoryHeap::ThreadCache& cache)
{
   cache.busy.store(1, std::memory_order_relaxed);
   if (sProcessBarrier.load(std::memory_order_relaxed))
      std::atomic_signal_fence(std::memory_order_seq_cst);
   else
      std::atomic_thread_fence(std::memory_order_seq_cst);
   if (cache.claimed.load(std::memory_order_acquire)) {
      cache.busy.store(0, std::memory_order_release);
      return false;
   }
   return true;
}

inline void leaveCache(MemoryHeap::ThreadCache& cache)
{
   cache.busy.store(0, std::memory_order_release);
}
}

/// Hands a thread's caches back to their heaps when the thread ends.
struct MemoryHeap::CacheReaper
{
   bool armed = false;
   ~CacheReaper()
   {
      // Anything freed from here on goes the locked way.
      tThreadEnding = true;
      while (ThreadCache* cache = tThreadCaches) {
         tThreadCaches = cache->nextInThread;
         if (cache->heap)
            cache->heap->retireCache(cache);
         cache->~ThreadCache();
         std::free(cache);
      }
   }
};

namespace
{
thread_local MemoryHeap::CacheReaper tCacheReaper;
}

void MemoryHeap::lockRegistry()
{
   U32 expected = 0;
   while (!mRegistryLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
      expected = 0;
      std::this_thread::yield();
   }
}

void MemoryHeap::unlockRegistry()
{
   mRegistryLock.store(0, std::memory_order_release);
}

inline MemoryHeap::ThreadCache* MemoryHeap::threadCache()
{
   if (!mCacheEnabled)
      return nullptr;
   ThreadCache* cache = tThreadCaches;
   if (cache && cache->heap == this)
      return cache;
   return makeThreadCache();
}

MemoryHeap::ThreadCache* MemoryHeap::makeThreadCache()
{
   if (tThreadEnding)
      return nullptr;
   // Another heap's cache may be first in the thread's list: bring this
   // heap's to the front. Caches their heaps let go of are freed on the way.
   for (ThreadCache** link = &tThreadCaches; *link;) {
      ThreadCache* cache = *link;
      if (!cache->heap) {
         *link = cache->nextInThread;
         cache->~ThreadCache();
         std::free(cache);
         continue;
      }
      if (cache->heap == this) {
         *link = cache->nextInThread;
         cache->nextInThread = tThreadCaches;
         tThreadCaches = cache;
         return cache;
      }
      link = &cache->nextInThread;
   }
   // Outside the heap, so that the figures count only what callers hold.
   void* memory = std::malloc(sizeof(ThreadCache));
   if (!memory)
      return nullptr;
   ThreadCache* cache = new (memory) ThreadCache;
   cache->heap = this;
   lockRegistry();
   if (!sProcessBarrier.load(std::memory_order_relaxed) && Platform::enableProcessMemoryBarrier())
      sProcessBarrier.store(true, std::memory_order_relaxed);
   cache->nextInHeap = mCaches;
   mCaches = cache;
   unlockRegistry();
   tCacheReaper.armed = true;
   cache->nextInThread = tThreadCaches;
   tThreadCaches = cache;
   return cache;
}

void MemoryHeap::retireCache(ThreadCache* cache)
{
   lockRegistry();
   for (U32 i = 1; i <= CacheLimit / 16; ++i)
      flushCacheList(*cache, i, 0);
   mAllocCount.fetch_add(cache->hits.load(std::memory_order_relaxed), std::memory_order_relaxed);
   for (ThreadCache** link = &mCaches; *link; link = &(*link)->nextInHeap)
      if (*link == cache) {
         *link = cache->nextInHeap;
         break;
      }
   cache->heap = nullptr;
   unlockRegistry();
}

void* MemoryHeap::allocate(dsize_t size, bool array)
{
   if (size == 0)
      return nullptr;
   if (size <= CacheLimit && !profiling())
      if (ThreadCache* cache = threadCache(); cache && enterCache(*cache)) {
         void* memory = takeFromCache(*cache, roundUp16(size), array);
         leaveCache(*cache);
         return memory;
      }
   HeapLock lock(*this);
   return allocateLocked(size, array);
}

void MemoryHeap::countAllocation(U32 cacheHits)
{
   // Only the numbering needs the counters; the sum is exact for a heap used
   // by one thread, as a break number is.
   const S32 breakAt = mBreakAlloc.load(std::memory_order_relaxed);
   if (breakAt != -1 && mAllocCount.load(std::memory_order_relaxed) + cacheHits == U32(breakAt))
      Platform::debugBreak();
}

void* MemoryHeap::allocateLocked(dsize_t size, bool array)
{
   QUESSA_HEAP_PROFILE_SCOPE(MemoryAlloc);
   BlockHeader* block = takeBlock(size);
   setFlags(block, (block->flags & kLastInPage) | kInUse | (array ? kArray : 0));
   ThreadCache* cache = mCacheEnabled && !tThreadEnding ? tThreadCaches : nullptr;
   countAllocation(cache && cache->heap == this ? cache->hits.load(std::memory_order_relaxed) : 0);
   mAllocCount.store(mAllocCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
   return payloadOf(block);
}

// Best fit from the tree, else a new page; split to the request. The block
// comes back neither marked nor counted.
MemoryHeap::BlockHeader* MemoryHeap::takeBlock(dsize_t size)
{
   if (size > kMaxRequest)
      outOfMemory();
   const U32 request = roundUp16(size);
   BlockHeader* block;
   TreeNode* node = findBestFit(request);
   if (node != &mNil) {
      block = node->first;
      removeFreeBlock(block);
   }
   else
      block = newPage(request);
   split(block, request);
   return block;
}

void* MemoryHeap::takeFromCache(ThreadCache& cache, U32 request, bool array)
{
   CacheList& list = cache.lists[request >> 4];
   if (!list.head)
      refillCache(cache, request);
   BlockHeader* block = list.head;
   list.head = *static_cast<BlockHeader**>(payloadOf(block));
   --list.count;
   storeRelaxed(cache.cachedBytes, cache.cachedBytes.load(std::memory_order_relaxed) - block->size);
   setFlags(block, (flagsOf(block) & kLastInPage) | kInUse | (array ? kArray : 0));

   const U32 hits = cache.hits.load(std::memory_order_relaxed);
   countAllocation(hits);
   cache.hits.store(hits + 1, std::memory_order_relaxed);
   return payloadOf(block);
}

// Half a list's worth of blocks of one size, carved from one best-fit region
// under a single lock: each piece is a block of its own, with its header, as
// if it had been allocated alone.
void MemoryHeap::refillCache(ThreadCache& cache, U32 request)
{
   CacheList& list = cache.lists[request >> 4];
   const U32 most = cacheCapacity(request) / 2;
   const U32 count = list.refill ? list.refill : kFirstRefill;
   list.refill = count * 2 < most ? count * 2 : most;
   const U32 stride = request + BlockHeaderSize;
   HeapLock lock(*this);
   BlockHeader* region = takeBlock(dsize_t(count) * stride - BlockHeaderSize);

   const U32 regionSize = region->size;
   const U32 lastFlag = region->flags & kLastInPage;
   BlockHeader* after = nextOf(region);
   BlockHeader* prev = region->prev;
   char* at = reinterpret_cast<char*>(region);
   for (U32 i = 0; i < count; ++i) {
      BlockHeader* block = reinterpret_cast<BlockHeader*>(at);
      const bool last = i + 1 == count;
      block->prev = prev;
      // The last piece keeps whatever the region had beyond the request.
      block->size = last ? regionSize - (count - 1) * stride : request;
      block->flags = kInUse | (last ? lastFlag : 0);
      prev = block;
      at += stride;
   }
   if (after)
      after->prev = prev;
   // Listed once every header is in place: a piece too big for the cache
   // goes back to the tree, merging with what follows it.
   at = reinterpret_cast<char*>(region);
   for (U32 i = 0; i < count; ++i, at += stride) {
      BlockHeader* block = reinterpret_cast<BlockHeader*>(at);
      if (block->size <= CacheLimit)
         putInCache(cache, block);
      else
         releaseLocked(payloadOf(block));
   }
}

void MemoryHeap::putInCache(ThreadCache& cache, BlockHeader* block)
{
   setFlags(block, flagsOf(block) | kCached);
   CacheList& list = cache.lists[block->size >> 4];
   *static_cast<BlockHeader**>(payloadOf(block)) = list.head;
   list.head = block;
   ++list.count;
   storeRelaxed(cache.cachedBytes, cache.cachedBytes.load(std::memory_order_relaxed) + block->size);
}

void MemoryHeap::flushCacheList(ThreadCache& cache, U32 index, U32 keep)
{
   CacheList& list = cache.lists[index];
   if (list.count <= keep)
      return;
   HeapLock lock(*this);
   while (list.count > keep) {
      BlockHeader* block = list.head;
      list.head = *static_cast<BlockHeader**>(payloadOf(block));
      --list.count;
      storeRelaxed(cache.cachedBytes, cache.cachedBytes.load(std::memory_order_relaxed) - block->size);
      setFlags(block, flagsOf(block) & ~kCached);
      releaseLocked(payloadOf(block));
   }
}

void MemoryHeap::flushCache()
{
   ThreadCache* cache = tThreadEnding ? nullptr : tThreadCaches;
   if (!mCacheEnabled || !cache || cache->heap != this)
      return;
   for (U32 i = 1; i <= CacheLimit / 16; ++i)
      flushCacheList(*cache, i, 0);
}

void MemoryHeap::flushEveryCache()
{
   if (!mCacheEnabled)
      return;
   ThreadCache* own = tThreadEnding ? nullptr : tThreadCaches;
   if (own && own->heap != this)
      own = nullptr;
   lockRegistry();
   for (ThreadCache* cache = mCaches; cache; cache = cache->nextInHeap)
      if (cache != own)
         cache->claimed.store(1, std::memory_order_relaxed);
   if (sProcessBarrier.load(std::memory_order_relaxed))
      Platform::processMemoryBarrier();
   else
      std::atomic_thread_fence(std::memory_order_seq_cst);
   // An owner inside an operation finishes it without taking the registry.
   for (ThreadCache* cache = mCaches; cache; cache = cache->nextInHeap)
      while (cache != own && cache->busy.load(std::memory_order_acquire))
         std::this_thread::yield();
   for (ThreadCache* cache = mCaches; cache; cache = cache->nextInHeap)
      for (U32 i = 1; i <= CacheLimit / 16; ++i)
         flushCacheList(*cache, i, 0);
   for (ThreadCache* cache = mCaches; cache; cache = cache->nextInHeap)
      cache->claimed.store(0, std::memory_order_release);
   unlockRegistry();
}

void MemoryHeap::release(void* mem)
{
   if (!mem)
      return;
   BlockHeader* block = headerOf(mem);
   if (block->size <= CacheLimit && !profiling())
      if (ThreadCache* cache = threadCache(); cache && enterCache(*cache)) {
         AssertFatal(!isFree(block) && !(flagsOf(block) & kCached), "MemoryHeap::release: block is not in use");
         const U32 index = block->size >> 4;
         const U32 capacity = cacheCapacity(block->size);
         if (cache->lists[index].count >= capacity)
            flushCacheList(*cache, index, capacity / 2);
         putInCache(*cache, block);
         leaveCache(*cache);
         return;
      }
   HeapLock lock(*this);
   releaseLocked(mem);
}

void MemoryHeap::releaseLocked(void* mem)
{
   QUESSA_HEAP_PROFILE_SCOPE(MemoryFree);

   BlockHeader* block = headerOf(mem);
   AssertFatal(!isFree(block) && !(flagsOf(block) & kCached), "MemoryHeap::release: block is not in use");
   block->flags &= ~kKindMask;
   // A small piece freed beside an idle block leaves it idle, so that a
   // flood's pieces, freed one by one, go back with their neighbours at the
   // next look; a large one (a buffer) makes it wait a look of its own.
   const bool small = block->size < ReturnMinimum;
   U32 fresh = block->size & kFreshMask;
   U32 idle = 0;

   BlockHeader* next = nextOf(block);
   if (next && isFree(next)) {
      idle |= next->flags & kIdle;
      fresh += next->flags & kFreshMask;
      removeFreeBlock(next);
      absorbNext(block, next);
   }
   BlockHeader* prev = block->prev;
   if (prev && isFree(prev)) {
      idle |= prev->flags & kIdle;
      fresh += prev->flags & kFreshMask;
      removeFreeBlock(prev);
      absorbNext(prev, block);
      block = prev;
   }
   block->flags = (block->flags & ~kFreeState) | (small ? idle : 0) | fresh;
   insertFreeBlock(block);
}

void MemoryHeap::returnIdlePages()
{
   flushCache();
   HeapLock lock(*this);
   U32 returns = 0;
   returnIdlePages(mRoot, returns);
}

// A block is first marked idle; at a later look, still idle, it gives its
// pages back when enough of it may be in memory. A block freed and taken
// again in between (a buffer made every frame) is never given back, so it
// never has to be touched anew.
void MemoryHeap::returnIdlePages(TreeNode* node, U32& returns)
{
   // Right to left: the largest blocks give back the most for each call.
   while (node != &mNil) {
      if (node->key < ReturnMinimum) {
         node = node->right;
         continue;
      }
      returnIdlePages(node->right, returns);
      for (Link link = reinterpret_cast<Link>(node->first); !isNodeTag(link); link = linksOf(asBlock(link))->next) {
         BlockHeader* block = asBlock(link);
         if (!(block->flags & kIdle))
            block->flags |= kIdle;
         else if ((block->flags & kFreshMask) >= ReturnMinimum && returns < ReturnsPerLook) {
            // The links stay, and the next block's header beyond the end.
            Platform::discardPages(linksOf(block) + 1, block->size - sizeof(FreeLinks));
            block->flags &= ~kFreshMask;
            ++returns;
         }
      }
      node = node->left;
   }
}

void* MemoryHeap::reallocate(void* mem, dsize_t size)
{
   if (size == 0) {
      release(mem);
      return nullptr;
   }
   if (!mem)
      return allocate(size, false);
   if (size > kMaxRequest) {
      HeapLock lock(*this);
      outOfMemory();
   }
   U32 request = roundUp16(size);
   BlockHeader* block = headerOf(mem);
   // The caller owns the block, so its size can be read without the lock.
   if (request == block->size)
      return mem;

   HeapLock lock(*this);
   QUESSA_HEAP_PROFILE_SCOPE(MemoryRealloc);
   BlockHeader* next = nextOf(block);
   if (next && isFree(next) && U64(block->size) + next->size + BlockHeaderSize >= request) {
      removeFreeBlock(next);
      absorbNext(block, next);
      split(block, request);
      return mem;
   }
   if (request < block->size) {
      split(block, request);
      return mem;
   }
   void* fresh = allocateLocked(request, false);
   std::memcpy(fresh, mem, block->size);
   releaseLocked(mem);
   return fresh;
}

MemoryHeap::BlockHeader* MemoryHeap::newPage(U32 request)
{
   dsize_t data = dsize_t(request) + BlockHeaderSize;
   if (data < mMinPageSize)
      data = mMinPageSize;
   dsize_t bytes = data + PageHeaderSize;
   void* memory = mSystemAlloc(bytes);
   if (!memory)
      outOfMemory();
   AssertFatal((reinterpret_cast<uintptr_t>(memory) & 15) == 0, "MemoryHeap: system memory is not 16-byte aligned");

   PageHeader* page = static_cast<PageHeader*>(memory);
   page->size = bytes;
   page->next = mPages;
   page->data = static_cast<char*>(memory) + PageHeaderSize;
   page->firstBlock = static_cast<BlockHeader*>(page->data);
   mPages = page;

   BlockHeader* block = page->firstBlock;
   block->prev = nullptr;
   block->size = U32(data - BlockHeaderSize);
   block->flags = kLastInPage | (block->size & kFreshMask);
   return block;
}

void MemoryHeap::split(BlockHeader* block, U32 request)
{
   if (U64(block->size) < U64(request) + kMinSplit)
      return;
   BlockHeader* rest = reinterpret_cast<BlockHeader*>(static_cast<char*>(payloadOf(block)) + request);
   rest->prev = block;
   rest->size = block->size - request - BlockHeaderSize;
   // The rest of a free block being taken holds no more of it in memory
   // than the whole did; the rest of a block in use may be in memory whole.
   const U32 restFresh = rest->size & kFreshMask;
   rest->flags = isFree(block) ? (block->flags & (kLastInPage | kIdle)) | std::min(block->flags & kFreshMask, restFresh)
                               : (block->flags & kLastInPage) | restFresh;
   if (BlockHeader* after = nextOf(rest))
      after->prev = rest;
   block->flags &= ~(kLastInPage | kFreeState);
   block->size = request;
   insertFreeBlock(rest);
}

void MemoryHeap::absorbNext(BlockHeader* block, BlockHeader* next)
{
   block->size += next->size + BlockHeaderSize;
   block->flags |= next->flags & kLastInPage;
   if (BlockHeader* after = nextOf(block))
      after->prev = block;
}

[[noreturn]] void MemoryHeap::outOfMemory()
{
   // Report first: the alert may need memory of its own, and nothing may be
   // handed back before it has been shown. A second failure while reporting
   // ends the process without another alert.
   if (!mInOutOfMemory) {
      mInOutOfMemory = true;
      Platform::alertOK("Quessa Memory Error", "Error allocating memory. Shutting down.\n");
   }
   releasePages();
   Platform::forceShutdown(-1);
}

//-----------------------------------------------------------------------------
// Settings and queries

void MemoryHeap::setBreakAlloc(S32 number)
{
   mBreakAlloc.store(number, std::memory_order_relaxed);
}

void MemoryHeap::setMinimumPageSize(U32 bytes)
{
   HeapLock lock(*this);
   mMinPageSize = bytes > 0xFFFFFFF0u ? 0xFFFFFFF0u : roundUp16(bytes);
}

dsize_t MemoryHeap::getAllocatedBytes()
{
   lockRegistry();
   dsize_t total = 0;
   {
      HeapLock lock(*this);
      for (PageHeader* page = mPages; page; page = page->next)
         for (BlockHeader* block = page->firstBlock; block; block = nextOf(block))
            if (!isFree(block))
               total += block->size;
   }
   // Cached blocks are in use for the pages but free for whoever asks.
   for (ThreadCache* cache = mCaches; cache; cache = cache->nextInHeap)
      total -= cache->cachedBytes.load(std::memory_order_relaxed);
   unlockRegistry();
   return total;
}

U32 MemoryHeap::getBlockSize(const void* mem)
{
   return headerOf(mem)->size;
}

void MemoryHeap::releasePages()
{
   while (mPages) {
      PageHeader* next = mPages->next;
      mSystemFree(mPages);
      mPages = next;
   }
   while (mNodeBlocks) {
      void* next = *static_cast<void**>(mNodeBlocks);
      mSystemFree(mNodeBlocks);
      mNodeBlocks = next;
   }
   mFreeNodes = nullptr;
   mNodeCursor = mNodeLimit = nullptr;
   mRoot = &mNil;
   for (TreeNode*& node : mSmallNodes)
      node = nullptr;
   mSmallMask = 0;
}

void MemoryHeap::releaseAll()
{
   // The cached blocks lived in those pages: the caches are let go, and
   // their threads free them when they end.
   lockRegistry();
   while (ThreadCache* cache = mCaches) {
      mCaches = cache->nextInHeap;
      cache->heap = nullptr;
   }
   unlockRegistry();
   HeapLock lock(*this);
   releasePages();
   mAllocCount.store(0, std::memory_order_relaxed);
}

//-----------------------------------------------------------------------------
// Node pool

MemoryHeap::TreeNode* MemoryHeap::allocNode()
{
   if (TreeNode* node = mFreeNodes) {
      mFreeNodes = node->parent;
      return node;
   }
   if (mNodeCursor == mNodeLimit) {
      // The first 16 bytes chain the batches so they can be given back.
      char* memory = static_cast<char*>(mSystemAlloc(NodeBlockSize));
      if (!memory)
         outOfMemory();
      *reinterpret_cast<void**>(memory) = mNodeBlocks;
      mNodeBlocks = memory;
      mNodeCursor = reinterpret_cast<TreeNode*>(memory + 16);
      mNodeLimit = mNodeCursor + (NodeBlockSize - 16) / sizeof(TreeNode);
   }
   return mNodeCursor++;
}

void MemoryHeap::freeNode(TreeNode* node)
{
   node->parent = mFreeNodes;
   mFreeNodes = node;
}

//-----------------------------------------------------------------------------
// Size tree

MemoryHeap::TreeNode* MemoryHeap::findBestFit(U32 size)
{
   if (size <= kSmallLimit) {
      // The smallest present size class at or above the request, if any.
      U64 mask = mSmallMask >> ((size >> 4) - 1);
      if (mask)
         return mSmallNodes[(size >> 4) + __builtin_ctzll(mask)];
      size = kSmallLimit + 16;
   }
   TreeNode* best = &mNil;
   TreeNode* x = mRoot;
   while (x != &mNil) {
      if (x->key == size)
         return x;
      if (x->key > size) {
         best = x;
         x = x->left;
      }
      else
         x = x->right;
   }
   return best;
}

void MemoryHeap::insertFreeBlock(BlockHeader* block)
{
   const U32 key = block->size;
   FreeLinks* links = linksOf(block);
   TreeNode* parent = &mNil;
   TreeNode* x = mRoot;
   if (key <= kSmallLimit && mSmallNodes[key >> 4]) {
      x = mSmallNodes[key >> 4];
   }
   else {
      while (x != &mNil && x->key != key) {
         parent = x;
         x = key < x->key ? x->left : x->right;
      }
   }
   if (x != &mNil) {
      // Same size: join the end of the list, so the oldest leaves first.
      BlockHeader* last = x->last;
      linksOf(last)->next = reinterpret_cast<Link>(block);
      links->prev = reinterpret_cast<Link>(last);
      links->next = tagNode(x);
      x->last = block;
      return;
   }

   TreeNode* node = allocNode();
   node->key = key;
   node->colour = Red;
   node->parent = parent;
   node->left = &mNil;
   node->right = &mNil;
   node->first = block;
   node->last = block;
   links->next = tagNode(node);
   links->prev = tagNode(node);
   if (parent == &mNil)
      mRoot = node;
   else if (key < parent->key)
      parent->left = node;
   else
      parent->right = node;
   insertFixup(node);
   if (key <= kSmallLimit) {
      mSmallNodes[key >> 4] = node;
      mSmallMask |= U64(1) << ((key >> 4) - 1);
   }
}

void MemoryHeap::removeFreeBlock(BlockHeader* block)
{
   FreeLinks* links = linksOf(block);
   const Link prev = links->prev;
   const Link next = links->next;
   if (isNodeTag(prev)) {
      TreeNode* node = untagNode<TreeNode>(prev);
      if (isNodeTag(next)) {
         if (node->key <= kSmallLimit) {
            mSmallNodes[node->key >> 4] = nullptr;
            mSmallMask &= ~(U64(1) << ((node->key >> 4) - 1));
         }
         eraseNode(node);
         freeNode(node);
         return;
      }
      node->first = asBlock(next);
      linksOf(asBlock(next))->prev = prev;
      return;
   }
   linksOf(asBlock(prev))->next = next;
   if (isNodeTag(next))
      untagNode<TreeNode>(next)->last = asBlock(prev);
   else
      linksOf(asBlock(next))->prev = prev;
}

void MemoryHeap::rotateLeft(TreeNode* x)
{
   TreeNode* y = x->right;
   x->right = y->left;
   if (y->left != &mNil)
      y->left->parent = x;
   y->parent = x->parent;
   if (x->parent == &mNil)
      mRoot = y;
   else if (x == x->parent->left)
      x->parent->left = y;
   else
      x->parent->right = y;
   y->left = x;
   x->parent = y;
}

void MemoryHeap::rotateRight(TreeNode* x)
{
   TreeNode* y = x->left;
   x->left = y->right;
   if (y->right != &mNil)
      y->right->parent = x;
   y->parent = x->parent;
   if (x->parent == &mNil)
      mRoot = y;
   else if (x == x->parent->right)
      x->parent->right = y;
   else
      x->parent->left = y;
   y->right = x;
   x->parent = y;
}

void MemoryHeap::insertFixup(TreeNode* z)
{
   while (z->parent->colour == Red) {
      TreeNode* grand = z->parent->parent;
      if (z->parent == grand->left) {
         TreeNode* uncle = grand->right;
         if (uncle->colour == Red) {
            z->parent->colour = Black;
            uncle->colour = Black;
            grand->colour = Red;
            z = grand;
         }
         else {
            if (z == z->parent->right) {
               z = z->parent;
               rotateLeft(z);
            }
            z->parent->colour = Black;
            z->parent->parent->colour = Red;
            rotateRight(z->parent->parent);
         }
      }
      else {
         TreeNode* uncle = grand->left;
         if (uncle->colour == Red) {
            z->parent->colour = Black;
            uncle->colour = Black;
            grand->colour = Red;
            z = grand;
         }
         else {
            if (z == z->parent->left) {
               z = z->parent;
               rotateRight(z);
            }
            z->parent->colour = Black;
            z->parent->parent->colour = Red;
            rotateLeft(z->parent->parent);
         }
      }
   }
   mRoot->colour = Black;
}

void MemoryHeap::transplant(TreeNode* u, TreeNode* v)
{
   if (u->parent == &mNil)
      mRoot = v;
   else if (u == u->parent->left)
      u->parent->left = v;
   else
      u->parent->right = v;
   v->parent = u->parent;
}

// Nodes are relinked, never copied: free lists point at their node.
void MemoryHeap::eraseNode(TreeNode* z)
{
   TreeNode* y = z;
   U32 removedColour = y->colour;
   TreeNode* x;
   if (z->left == &mNil) {
      x = z->right;
      transplant(z, z->right);
   }
   else if (z->right == &mNil) {
      x = z->left;
      transplant(z, z->left);
   }
   else {
      y = z->right;
      while (y->left != &mNil)
         y = y->left;
      removedColour = y->colour;
      x = y->right;
      if (y->parent == z)
         x->parent = y;
      else {
         transplant(y, y->right);
         y->right = z->right;
         y->right->parent = y;
      }
      transplant(z, y);
      y->left = z->left;
      y->left->parent = y;
      y->colour = z->colour;
   }
   if (removedColour == Black)
      eraseFixup(x);
}

void MemoryHeap::eraseFixup(TreeNode* x)
{
   while (x != mRoot && x->colour == Black) {
      if (x == x->parent->left) {
         TreeNode* w = x->parent->right;
         if (w->colour == Red) {
            w->colour = Black;
            x->parent->colour = Red;
            rotateLeft(x->parent);
            w = x->parent->right;
         }
         if (w->left->colour == Black && w->right->colour == Black) {
            w->colour = Red;
            x = x->parent;
         }
         else {
            if (w->right->colour == Black) {
               w->left->colour = Black;
               w->colour = Red;
               rotateRight(w);
               w = x->parent->right;
            }
            w->colour = x->parent->colour;
            x->parent->colour = Black;
            w->right->colour = Black;
            rotateLeft(x->parent);
            x = mRoot;
         }
      }
      else {
         TreeNode* w = x->parent->left;
         if (w->colour == Red) {
            w->colour = Black;
            x->parent->colour = Red;
            rotateRight(x->parent);
            w = x->parent->left;
         }
         if (w->right->colour == Black && w->left->colour == Black) {
            w->colour = Red;
            x = x->parent;
         }
         else {
            if (w->left->colour == Black) {
               w->right->colour = Black;
               w->colour = Red;
               rotateLeft(w);
               w = x->parent->left;
            }
            w->colour = x->parent->colour;
            x->parent->colour = Black;
            w->left->colour = Black;
            rotateRight(x->parent);
            x = mRoot;
         }
      }
   }
   x->colour = Black;
}

//-----------------------------------------------------------------------------
// Free-block dump

void MemoryHeap::collectStats(const TreeNode* node, S32 depth, DumpStats& stats) const
{
   while (node != &mNil) {
      U32 count = 0;
      for (Link link = reinterpret_cast<Link>(node->first); !isNodeTag(link); link = linksOf(asBlock(link))->next)
         ++count;
      S32 bucket = 0;
      while (bucket < kDumpBuckets - 1 && (16u << bucket) < node->key)
         ++bucket;
      stats.count[bucket] += count;
      stats.depthSum[bucket] += F64(count) * depth;
      if (depth > stats.maxDepth[bucket])
         stats.maxDepth[bucket] = depth;
      if (depth < stats.minDepth[bucket])
         stats.minDepth[bucket] = depth;
      collectStats(node->left, depth + 1, stats);
      node = node->right;
      ++depth;
   }
}

void MemoryHeap::dumpFreeBlocks()
{
   DumpStats stats;
   for (S32 i = 0; i < kDumpBuckets; ++i) {
      stats.count[i] = 0;
      stats.depthSum[i] = 0;
      stats.maxDepth[i] = 0;
      stats.minDepth[i] = 1000;
   }
   // Cached blocks are free blocks to whoever reads the dump.
   flushEveryCache();
   {
      // Gather under the lock, print after it: printing may allocate from
      // this heap and change the tree being walked.
      HeapLock lock(*this);
      collectStats(mRoot, 1, stats);
   }

   U32 total = 0;
   F64 totalDepth = 0;
   S32 maxDepth = 0;
   S32 minDepth = 1000;
   for (S32 i = 0; i < kDumpBuckets; ++i) {
      if (!stats.count[i])
         continue;
      S32 limit = i == kDumpBuckets - 1 ? -1 : S32(16u << i);
      Con::printf("Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", limit,
                  S32(stats.count[i]), stats.maxDepth[i], stats.minDepth[i], stats.depthSum[i] / stats.count[i]);
      total += stats.count[i];
      totalDepth += stats.depthSum[i];
      if (stats.maxDepth[i] > maxDepth)
         maxDepth = stats.maxDepth[i];
      if (stats.minDepth[i] < minDepth)
         minDepth = stats.minDepth[i];
   }
   // With no free blocks at all the average is reported as 0, not 0/0.
   Con::printf("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", S32(total), maxDepth,
               minDepth, total ? totalDepth / total : 0.0);
}

//-----------------------------------------------------------------------------
// Consistency check

// Returns the black height of the subtree, or -1 when a rule is broken.
S32 MemoryHeap::checkSubtree(const TreeNode* node, const TreeNode* parent, U64 low, U64 high, U32& freeBlocks) const
{
   if (node == &mNil)
      return 1;
   if (node->parent != parent || node->key <= low || node->key >= high || (node->key & 15))
      return -1;
   if (node->colour == Red && (node->left->colour == Red || node->right->colour == Red))
      return -1;
   if (node->key <= kSmallLimit && mSmallNodes[node->key >> 4] != node)
      return -1;

   // The list runs from the node back to the node, every block free and of the node's size.
   Link expectedPrev = tagNode(node);
   BlockHeader* last = nullptr;
   for (Link link = reinterpret_cast<Link>(node->first); !isNodeTag(link); link = linksOf(asBlock(link))->next) {
      BlockHeader* block = asBlock(link);
      if (!block || !isFree(block) || block->size != node->key || linksOf(block)->prev != expectedPrev)
         return -1;
      expectedPrev = link;
      last = block;
      ++freeBlocks;
   }
   if (!last || last != node->last || linksOf(last)->next != tagNode(node))
      return -1;

   S32 left = checkSubtree(node->left, node, low, node->key, freeBlocks);
   S32 right = checkSubtree(node->right, node, node->key, high, freeBlocks);
   if (left < 0 || left != right)
      return -1;
   return left + (node->colour == Black ? 1 : 0);
}

bool MemoryHeap::validate()
{
   flushCache();
   HeapLock lock(*this);
   if (mRoot->colour != Black || mNil.colour != Black)
      return false;

   U32 freeInPages = 0;
   for (PageHeader* page = mPages; page; page = page->next) {
      char* end = reinterpret_cast<char*>(page) + page->size;
      BlockHeader* prev = nullptr;
      BlockHeader* block = page->firstBlock;
      while (true) {
         if (block->prev != prev || (reinterpret_cast<uintptr_t>(payloadOf(block)) & 15))
            return false;
         if (isFree(block)) {
            if (prev && isFree(prev))
               return false; // neighbours should have merged
            ++freeInPages;
         }
         else if (block->flags & kFreeState)
            return false;
         char* blockEnd = static_cast<char*>(payloadOf(block)) + block->size;
         if (blockEnd > end)
            return false;
         if (block->flags & kLastInPage) {
            if (blockEnd != end)
               return false;
            break;
         }
         prev = block;
         block = nextOf(block);
      }
   }

   U32 freeInTree = 0;
   if (mRoot != &mNil && mRoot->parent != &mNil)
      return false;
   if (checkSubtree(mRoot, &mNil, 0, U64(1) << 32, freeInTree) < 0)
      return false;
   // Every indexed size is in the tree (checked per node); nothing else is indexed.
   U32 indexed = 0;
   for (U32 c = 1; c <= SmallClasses; ++c) {
      if (bool(mSmallNodes[c]) != bool(mSmallMask & (U64(1) << (c - 1))))
         return false;
      if (mSmallNodes[c] && mSmallNodes[c]->key != c << 4)
         return false;
      indexed += mSmallNodes[c] ? 1 : 0;
   }
   struct SmallCounter
   {
      const TreeNode* nil;
      U32 count(const TreeNode* n) const
      {
         return n == nil ? 0 : (n->key <= kSmallLimit ? 1 : 0) + count(n->left) + count(n->right);
      }
   };
   static_assert(kSmallLimit == 16 * SmallClasses);
   return freeInTree == freeInPages && indexed == SmallCounter{&mNil}.count(mRoot);
}

#endif
