#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "script/console.h"
#include "platform/memoryHeap.h"

#ifdef QUESSA_ENGINE_HEAP

namespace
{
struct SystemCall
{
   dsize_t bytes;
   void* memory;
};
std::vector<SystemCall> gSystemCalls;

void* recordingAlloc(dsize_t bytes)
{
   void* memory = std::malloc(bytes);
   gSystemCalls.push_back({bytes, memory});
   return memory;
}

// A heap of its own, with small pages so that layouts are easy to predict.
class PrivateHeap : public ::testing::Test
{
protected:
   MemoryHeap heap{recordingAlloc, std::free};

   void SetUp() override
   {
      gSystemCalls.clear();
      heap.setMinimumPageSize(4096);
   }
   void TearDown() override
   {
      EXPECT_TRUE(heap.validate());
      heap.releaseAll();
   }
   char* alloc(dsize_t size) { return static_cast<char*>(heap.allocate(size, false)); }
};

std::vector<std::string> gLines;
void captureLine(U32, const char* line)
{
   gLines.push_back(line);
}
}

TEST_F(PrivateHeap, PageAndBlockLayout)
{
   char* a = alloc(1);
   char* b = alloc(1);
   // One page of the minimum size plus its 32-byte header; the first payload
   // follows the page and block headers.
   ASSERT_EQ(gSystemCalls.size(), 2u); // the page, then one batch of tree nodes
   EXPECT_EQ(gSystemCalls[0].bytes, 4096u + 32u);
   EXPECT_EQ(a, static_cast<char*>(gSystemCalls[0].memory) + 48);
   EXPECT_EQ(gSystemCalls[1].bytes, MemoryHeap::NodeBlockSize);
   // 1 byte takes a 16-byte payload behind a 16-byte header.
   EXPECT_EQ(b - a, 32);
   EXPECT_EQ(MemoryHeap::getBlockSize(a), 16u);
   EXPECT_EQ(heap.getAllocatedBytes(), 32u);
   EXPECT_EQ(heap.allocate(0, false), nullptr);
}

TEST_F(PrivateHeap, SizesRoundUpToSixteen)
{
   const struct
   {
      dsize_t request;
      U32 block;
   } cases[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {100, 112}, {4000, 4000}};
   for (const auto& c : cases) {
      char* p = alloc(c.request);
      EXPECT_EQ(MemoryHeap::getBlockSize(p), c.block) << c.request;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
   }
}

TEST_F(PrivateHeap, FreeingBetweenFreeNeighboursMergesAllThree)
{
   char* a = alloc(32);
   char* b = alloc(48);
   char* c = alloc(64);
   char* fence = alloc(16);
   heap.release(a);
   heap.release(c);
   heap.release(b);
   EXPECT_TRUE(heap.validate());
   // One block of 32 + 48 + 64 + 2 headers, found again by an exact request.
   char* merged = alloc(32 + 48 + 64 + 32);
   EXPECT_EQ(merged, a);
   EXPECT_EQ(MemoryHeap::getBlockSize(merged), 176u);
   heap.release(fence);
   heap.release(merged);
   EXPECT_EQ(heap.getAllocatedBytes(), 0u);
}

TEST_F(PrivateHeap, BestFitAndOldestFirst)
{
   // Free blocks of 48, 96, 64, 64 kept apart by blocks in use.
   std::vector<char*> keep;
   char* b48 = alloc(48);
   keep.push_back(alloc(16));
   char* b96 = alloc(96);
   keep.push_back(alloc(16));
   char* b64first = alloc(64);
   keep.push_back(alloc(16));
   char* b64second = alloc(64);
   keep.push_back(alloc(16));
   heap.release(b48);
   heap.release(b96);
   heap.release(b64second); // freed first: handed out first
   heap.release(b64first);

   EXPECT_EQ(alloc(50), b64second);
   EXPECT_EQ(alloc(64), b64first);
   // 96 cannot hold 80 plus a split-off block: taken whole.
   char* p = alloc(80);
   EXPECT_EQ(p, b96);
   EXPECT_EQ(MemoryHeap::getBlockSize(p), 96u);
   // 48 splits for 16: 16 + header + 16 left over.
   EXPECT_EQ(alloc(16), b48);
   EXPECT_EQ(alloc(16), b48 + 32);
}

TEST_F(PrivateHeap, LargeRequestTakesAPageOfItsOwn)
{
   heap.setMinimumPageSize(MemoryHeap::DefaultMinimumPageSize);
   char* small = alloc(16);
   char* big = alloc(20 * 1024 * 1024);
   ASSERT_GE(gSystemCalls.size(), 2u);
   EXPECT_EQ(gSystemCalls[0].bytes, 8388608u + 32u);
   bool found = false;
   for (const SystemCall& call : gSystemCalls) {
      if (call.bytes == 20u * 1024 * 1024 + 16 + 32) {
         found = true;
         EXPECT_EQ(big, static_cast<char*>(call.memory) + 48);
      }
   }
   EXPECT_TRUE(found);
   big[20 * 1024 * 1024 - 1] = 1;
   heap.release(big);
   heap.release(small);
}

TEST_F(PrivateHeap, ReallocateInPlaceAndMoving)
{
   char* a = alloc(48);
   char* next = alloc(64);
   char* fence = alloc(16);
   for (int i = 0; i < 48; ++i)
      a[i] = char(i);

   // 40 and 20 both keep the 48-byte block: no split without 32 bytes spare.
   EXPECT_EQ(heap.reallocate(a, 40), a);
   EXPECT_EQ(MemoryHeap::getBlockSize(a), 48u);
   EXPECT_EQ(heap.reallocate(a, 20), a);
   EXPECT_EQ(MemoryHeap::getBlockSize(a), 48u);

   // Growing into a free neighbour keeps the address and splits the rest off.
   heap.release(next);
   EXPECT_EQ(heap.reallocate(a, 64), a);
   EXPECT_EQ(MemoryHeap::getBlockSize(a), 64u);
   EXPECT_EQ(alloc(32), a + 64 + 16);
   for (int i = 0; i < 48; ++i)
      ASSERT_EQ(a[i], char(i));

   // Shrinking splits in place; the tail is free for the next request.
   EXPECT_EQ(heap.reallocate(a, 16), a);
   EXPECT_EQ(alloc(32), a + 32);

   // Growing past a neighbour in use moves and copies.
   char* moved = static_cast<char*>(heap.reallocate(a, 200));
   EXPECT_NE(moved, a);
   for (int i = 0; i < 16; ++i)
      EXPECT_EQ(moved[i], char(i));

   EXPECT_EQ(heap.reallocate(moved, 0), nullptr);
   char* fresh = static_cast<char*>(heap.reallocate(nullptr, 10));
   EXPECT_EQ(MemoryHeap::getBlockSize(fresh), 16u);
   heap.release(fence);
}

TEST_F(PrivateHeap, DumpLinesBySizeClass)
{
   Con::addConsumer(captureLine);

   gLines.clear();
   heap.dumpFreeBlocks();
   EXPECT_EQ(gLines, std::vector<std::string>{"Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0"});

   // Free 16 twice (one node, two blocks) beside a 4016-byte tail: the tail
   // is the root at depth 1, the 16 node its child at depth 2.
   char* a = alloc(16);
   char* b = alloc(16);
   char* c = alloc(16);
   alloc(16);
   heap.release(a);
   heap.release(c);
   (void)b;
   gLines.clear();
   heap.dumpFreeBlocks();
   EXPECT_EQ(gLines, (std::vector<std::string>{
                        "Size: 16 - Free blocks: 2  Max Depth: 2  Min Depth: 2  Average Depth: 2",
                        "Size: 4096 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1",
                        "Total free blocks: 3  Max Depth: 2  Min Depth: 1  Average Depth: 1.66667",
                     }));

   // Sizes above 4 MB fall in the last class, labelled -1.
   MemoryHeap big(std::malloc, std::free);
   void* first = big.allocate(16, false);
   big.allocate(16, false);
   big.release(first);
   gLines.clear();
   big.dumpFreeBlocks();
   EXPECT_EQ(gLines, (std::vector<std::string>{
                        "Size: 16 - Free blocks: 1  Max Depth: 2  Min Depth: 2  Average Depth: 2",
                        "Size: -1 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1",
                        "Total free blocks: 2  Max Depth: 2  Min Depth: 1  Average Depth: 1.5",
                     }));
   big.releaseAll();
   Con::removeConsumer(captureLine);
}

namespace
{
// Mixed sizes, frees and reallocations with their contents checked; every
// invariant holds throughout and, when the heap is this thread's alone, the
// figures are exact at the end.
void runRandomWorkload(MemoryHeap& heap, U32 seed, int steps, bool alone = true)
{
   std::mt19937 rng(seed);
   struct Live
   {
      char* p;
      dsize_t size;
      char tag;
   };
   std::vector<Live> live;
   auto check = [](const Live& l) {
      for (dsize_t i = 0; i < l.size; ++i)
         if (l.p[i] != l.tag)
            return false;
      return true;
   };
   for (int step = 0; step < steps; ++step) {
      U32 op = rng() % 10;
      if (op < 5 || live.empty()) {
         dsize_t size = 1 + rng() % (op == 0 ? 20000 : 600);
         Live l{static_cast<char*>(heap.allocate(size, op == 1)), size, char(rng())};
         std::memset(l.p, l.tag, size);
         live.push_back(l);
      }
      else if (op < 8) {
         size_t i = rng() % live.size();
         ASSERT_TRUE(check(live[i])) << step;
         heap.release(live[i].p);
         live[i] = live.back();
         live.pop_back();
      }
      else {
         Live& l = live[rng() % live.size()];
         dsize_t size = 1 + rng() % 1500;
         ASSERT_TRUE(check(l)) << step;
         l.p = static_cast<char*>(heap.reallocate(l.p, size));
         for (dsize_t i = 0; i < size && i < l.size; ++i)
            ASSERT_EQ(l.p[i], l.tag) << step;
         std::memset(l.p, l.tag, size);
         l.size = size;
      }
      if (step % 500 == 0) {
         ASSERT_TRUE(heap.validate()) << step;
      }
   }
   dsize_t expected = 0;
   for (const Live& l : live)
      expected += MemoryHeap::getBlockSize(l.p);
   if (alone) {
      EXPECT_EQ(heap.getAllocatedBytes(), expected);
   }
   for (const Live& l : live) {
      ASSERT_TRUE(check(l));
      heap.release(l.p);
   }
   if (alone) {
      EXPECT_EQ(heap.getAllocatedBytes(), 0u);
   }
}

// A heap whose small blocks this test's thread serves from its cache.
class CachedHeap : public ::testing::Test
{
protected:
   MemoryHeap heap{recordingAlloc, std::free, true};

   void SetUp() override
   {
      gSystemCalls.clear();
      heap.setMinimumPageSize(65536);
   }
   void TearDown() override
   {
      EXPECT_TRUE(heap.validate());
      heap.releaseAll();
   }
   char* alloc(dsize_t size) { return static_cast<char*>(heap.allocate(size, false)); }
};
}

TEST_F(PrivateHeap, RandomWorkloadKeepsEveryInvariant)
{
   heap.setMinimumPageSize(65536);
   runRandomWorkload(heap, 1234, 20000);
}

TEST_F(CachedHeap, RandomWorkloadKeepsEveryInvariant)
{
   runRandomWorkload(heap, 4321, 20000);
}

TEST_F(CachedHeap, FiguresLeaveCachedBlocksOutAndTheDumpSeesThemMerged)
{
   // Freed small blocks wait in the cache, in use as far as the pages know;
   // the figures must still count them as free.
   std::vector<char*> blocks;
   for (int i = 0; i < 100; ++i)
      blocks.push_back(alloc(48));
   EXPECT_EQ(heap.getAllocatedBytes(), 100u * 48u);
   for (char* p : blocks)
      heap.release(p);
   EXPECT_EQ(heap.getAllocatedBytes(), 0u);

   // The dump hands them back first: they merge into one free block that
   // covers the whole page again.
   Con::addConsumer(captureLine);
   gLines.clear();
   heap.dumpFreeBlocks();
   Con::removeConsumer(captureLine);
   ASSERT_FALSE(gLines.empty());
   EXPECT_EQ(gLines.back(), "Total free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1");
   const size_t systemCalls = gSystemCalls.size();
   heap.release(alloc(65536 - 16));
   EXPECT_EQ(gSystemCalls.size(), systemCalls) << "the page was not whole again";

   // A freed block comes back for the next request of its size.
   char* a = alloc(100);
   heap.release(a);
   EXPECT_EQ(alloc(112), a);
   EXPECT_EQ(heap.getAllocatedBytes(), 112u);
}

TEST_F(CachedHeap, ThreadsChurnSideBySideAndHandTheirBlocksBackAsTheyEnd)
{
   heap.allocate(16, false);
   std::atomic<int> finished{0};
   std::vector<std::thread> threads;
   for (int t = 0; t < 3; ++t)
      threads.emplace_back([this, t, &finished] {
         std::mt19937 rng(t);
         std::vector<char*> mine;
         for (int i = 0; i < 5000; ++i) {
            if (mine.empty() || rng() % 3) {
               dsize_t size = 8 + rng() % 1200;
               char* p = static_cast<char*>(heap.allocate(size, false));
               std::memset(p, t, size);
               mine.push_back(p);
            }
            else {
               // Some blocks go to another thread's cache when it frees them.
               size_t i = rng() % mine.size();
               heap.release(mine[i]);
               mine[i] = mine.back();
               mine.pop_back();
            }
         }
         for (char* p : mine)
            heap.release(p);
         ++finished;
      });
   // Meanwhile this thread churns through its own cache, and takes every
   // thread's cached blocks back while they work.
   Con::addConsumer(captureLine);
   U32 seed = 99;
   do {
      runRandomWorkload(heap, seed++, 300, false);
      gLines.clear();
      heap.dumpFreeBlocks();
   } while (finished < 3);
   Con::removeConsumer(captureLine);
   for (auto& t : threads)
      t.join();
   EXPECT_EQ(heap.getAllocatedBytes(), 16u);
}

TEST_F(CachedHeap, LiveThreadsCachedBlocksCountAsFreeAndTheDumpTakesThemBack)
{
   std::atomic<int> parked{0};
   std::atomic<bool> go{false};
   std::vector<std::thread> threads;
   for (int t = 0; t < 3; ++t)
      threads.emplace_back([&] {
         std::vector<void*> blocks;
         for (int i = 0; i < 200; ++i)
            blocks.push_back(heap.allocate(48, false));
         for (void* p : blocks)
            heap.release(p);
         ++parked;
         while (!go)
            std::this_thread::yield();
         heap.release(heap.allocate(48, false));
      });
   while (parked < 3)
      std::this_thread::yield();
   // Every thread still holds its freed blocks in its cache.
   EXPECT_EQ(heap.getAllocatedBytes(), 0u);
   Con::addConsumer(captureLine);
   gLines.clear();
   heap.dumpFreeBlocks();
   Con::removeConsumer(captureLine);
   ASSERT_FALSE(gLines.empty());
   EXPECT_EQ(gLines.back(), "Total free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1")
      << "the blocks of all the caches merged back into the page";
   go = true;
   for (auto& t : threads)
      t.join();
   EXPECT_EQ(heap.getAllocatedBytes(), 0u);
}

namespace
{
// Bytes of this process in memory, as the system counts them.
S64 residentBytes()
{
   long pages = 0, resident = 0;
   FILE* statm = std::fopen("/proc/self/statm", "r");
   if (statm) {
      if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
         resident = 0;
      std::fclose(statm);
   }
   return S64(resident) * sysconf(_SC_PAGESIZE);
}
}

TEST(PrivateHeapPages, FreedMemoryLeavesTheProcessAndWorksWhenHandedOutAgain)
{
   // 64 MB in the pieces of many connections (small records, some served
   // by the cache, and buffers), each written with a pattern of its own;
   // then all but one in 16 freed, in any order. Memory goes back only from
   // a second look on, and the pieces kept beside it keep their bytes.
   constexpr S64 total = S64(64) << 20;
   for (bool cached : {false, true}) {
      SCOPED_TRACE(cached ? "cached" : "plain");
      MemoryHeap heap(std::malloc, std::free, cached);
      std::mt19937 rng(cached ? 11 : 5);
      struct Piece
      {
         char* p;
         dsize_t size;
         char tag;
      };
      std::vector<Piece> pieces;
      pieces.reserve(20000);
      auto write = [](const Piece& piece) { std::memset(piece.p, piece.tag, piece.size); };
      auto holds = [](const Piece& piece) {
         return std::all_of(piece.p, piece.p + piece.size, [&](char c) { return c == piece.tag; });
      };
      for (S64 bytes = 0; bytes < total;) {
         const dsize_t size = rng() % 4 == 0 ? 1 + rng() % 1000 : 1024 + rng() % 30000;
         pieces.push_back({static_cast<char*>(heap.allocate(size, false)), size, char(rng())});
         write(pieces.back());
         bytes += S64(size);
      }
      const S64 full = residentBytes();
      std::shuffle(pieces.begin(), pieces.end(), rng);
      const size_t kept = pieces.size() / 16;
      S64 freedBytes = 0;
      for (size_t i = kept; i < pieces.size(); ++i) {
         heap.release(pieces[i].p);
         freedBytes += S64(pieces[i].size);
      }
      heap.returnIdlePages();
      EXPECT_GT(residentBytes(), full - total / 16) << "given back at the first look";
      for (U32 look = 0; look < 64; ++look)
         heap.returnIdlePages();
      const S64 after = residentBytes();
      EXPECT_GT(full - after, freedBytes * 3 / 4)
         << "resident " << (full >> 20) << " MB with the pieces, " << (after >> 20) << " MB with one in 16";
      ASSERT_TRUE(heap.validate());
      for (size_t i = 0; i < kept; ++i)
         ASSERT_TRUE(holds(pieces[i])) << i;

      // The freed pieces again, over pages given back and kept alike.
      for (size_t i = kept; i < pieces.size(); ++i) {
         pieces[i].p = static_cast<char*>(heap.allocate(pieces[i].size, i % 2));
         write(pieces[i]);
      }
      ASSERT_TRUE(heap.validate());
      for (const Piece& piece : pieces) {
         ASSERT_TRUE(holds(piece));
         heap.release(piece.p);
      }
      EXPECT_EQ(heap.getAllocatedBytes(), 0u);
      heap.releaseAll();
   }
}

namespace
{
int gPagesBeforeFailure = 0;
void* failingAlloc(dsize_t bytes)
{
   if (gPagesBeforeFailure-- <= 0)
      return nullptr;
   return std::malloc(bytes);
}
void reportingFree(void* memory)
{
   std::fprintf(stderr, "page freed\n");
   std::free(memory);
}
}

TEST(PrivateHeapDeathTest, OutOfMemoryAlertsBeforeFreeingThenExits)
{
   EXPECT_EXIT(
      {
         gPagesBeforeFailure = 2; // one page and one node batch
         MemoryHeap heap(failingAlloc, reportingFree);
         heap.setMinimumPageSize(4096);
         heap.allocate(16, false);
         heap.allocate(100000, false);
      },
      ::testing::ExitedWithCode(255),
      "^Quessa Memory Error: Error allocating memory\\. Shutting down\\.\n\npage freed\npage freed\n$");
}

TEST(PrivateHeapDeathTest, FreeingTwiceIsCaughtEvenWhileCached)
{
   for (bool cached : {false, true}) {
      // The fatal check stops the process (its text goes to standard output).
      EXPECT_EXIT(
         {
            MemoryHeap heap(std::malloc, std::free, cached);
            void* keep = heap.allocate(16, false);
            void* p = heap.allocate(16, false);
            heap.release(p);
            heap.release(p);
            (void)keep;
         },
         ::testing::KilledBySignal(SIGABRT), "")
         << (cached ? "cached" : "plain");
   }
}

TEST(PrivateHeapDeathTest, BreakNumberStopsAtThatAllocation)
{
   // Cache hits are numbered like any other allocation.
   for (bool cached : {false, true}) {
      EXPECT_EXIT(
         {
            MemoryHeap heap(std::malloc, std::free, cached);
            heap.setMinimumPageSize(4096);
            heap.setBreakAlloc(2);
            heap.allocate(16, false);
            heap.allocate(16, false);
            std::fprintf(stderr, "two done\n");
            heap.allocate(16, false);
            std::fprintf(stderr, "third done\n");
         },
         ::testing::KilledBySignal(SIGABRT), "^two done\n$")
         << (cached ? "cached" : "plain");
   }
}

#else

TEST(PrivateHeap, NeedsTheEngineHeap)
{
   GTEST_SKIP() << "built without QUESSA_ENGINE_HEAP";
}

#endif
