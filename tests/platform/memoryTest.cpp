/*
 * Exercises the Memory helpers, the forms of operator new and delete, and the console command that
 * prints free memory totals. The heap accounting tests are compiled only under QUESSA_ENGINE_HEAP;
 * otherwise a skipped test takes their place. The dump test walks the ConsoleConstructor list to
 * find its command and calls it directly, collecting the output through a console consumer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "platform/memoryHeap.h"
#include "base/memory.h"

TEST(Memory, RawBuffersAndHelpers)
{
   EXPECT_EQ(Memory::allocate(0), nullptr);
   char* p = static_cast<char*>(Memory::allocate(10, __FILE__, __LINE__));
   ASSERT_NE(p, nullptr);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
   Memory::set(p, 'a', 10);
   p = static_cast<char*>(Memory::reallocate(p, 5000));
   for (int i = 0; i < 10; ++i)
      ASSERT_EQ(p[i], 'a');

   // Overlapping move in both directions.
   Memory::copy(p, "0123456789", 10);
   // Moving "012345" up by two must give "0101234589". A plain forward byte copy would reread
   // bytes it had just overwritten and leave "0101010189".
   Memory::move(p + 2, p, 6);
   EXPECT_EQ(Memory::compare(p, "0101234589", 10), 0);
   Memory::move(p, p + 2, 6);
   EXPECT_EQ(Memory::compare(p, "0123454589", 10), 0);
   // 0xff has to rank above 0x01, so bytes compare as unsigned; as a signed char 0xff would be -1
   // and reverse the order.
   EXPECT_LT(Memory::compare("ab\x01", "ab\xff", 3), 0);
   EXPECT_GT(Memory::compare("b", "a", 1), 0);

   EXPECT_EQ(Memory::reallocate(p, 0), nullptr);
   Memory::release(nullptr);
}

namespace
{
struct alignas(64) Line
{
   char bytes[64];
};
// Size is a multiple of alignment, so the 40 bytes are padded to 256 and Page[3] spans 768 bytes
// with each element aligned.
struct alignas(256) Page
{
   char bytes[40];
};

template <typename T>
bool aligned(const T* p)
{
   return reinterpret_cast<uintptr_t>(p) % alignof(T) == 0;
}
}

TEST(Memory, EveryNewFormGivesUsableAlignedMemory)
{
   // Both blocks are live at once, because zero-size allocations need distinct addresses only
   // until one is freed.
   std::vector<void*> zeros{::operator new(0), ::operator new(0)};
   EXPECT_NE(zeros[0], nullptr);
   EXPECT_NE(zeros[0], zeros[1]);
   for (void* z : zeros)
      ::operator delete(z);

   for (int round = 0; round < 50; ++round) {
      Line* line = new Line;
      Page* page = new Page;
      Page* pages = new Page[3];
      Line* nothrowLine = new (std::nothrow) Line;
      EXPECT_TRUE(aligned(line) && aligned(page) && aligned(pages) && aligned(nothrowLine));
      Memory::set(line, 1, sizeof(Line));
      Memory::set(pages, 2, 3 * sizeof(Page));
      delete line;
      delete page;
      delete[] pages;
      ::operator delete(nothrowLine, std::align_val_t(alignof(Line)), std::nothrow);

      int* n = new (std::nothrow) int[7];
      ::operator delete[](n, std::nothrow);
      long* sized = new long(5);
      ::operator delete(sized, sizeof(long));
   }
}

#ifdef QUESSA_ENGINE_HEAP

namespace
{
// Keeps the compiler from eliding a new/delete pair whose memory is unused.
void escape(void* p)
{
   asm volatile("" : : "g"(p) : "memory");
}
}

TEST(EngineHeap, GlobalNewAndDeleteUseIt)
{
   // All readings are taken before the first EXPECT, since whatever an assertion allocates could
   // shift the counter.
   dsize_t before = Memory::getAllocatedBytes();
   char* text = new char[100];
   escape(text);
   dsize_t afterText = Memory::getAllocatedBytes();
   Line* line = new Line; // over-aligned: 64 + 64 bytes behind it
   escape(line);
   dsize_t afterLine = Memory::getAllocatedBytes();
   // Blocks as handed out: best fit may give a free block up to one split
   // size larger than asked for, depending on what ran before.
   const U32 textBlock = MemoryHeap::getBlockSize(text);
   // The word just before an over-aligned object holds the address of its underlying block, which
   // is the one getBlockSize needs.
   const U32 lineBlock = MemoryHeap::getBlockSize(reinterpret_cast<void**>(line)[-1]);
   delete line;
   delete[] text;
   dsize_t afterDelete = Memory::getAllocatedBytes();
   EXPECT_EQ(afterText, before + textBlock);
   EXPECT_EQ(afterLine, afterText + lineBlock);
   // 112 is 100 rounded up to the next multiple of 16.
   EXPECT_GE(textBlock, 112u);
   EXPECT_LT(textBlock, 112u + 32u);
   EXPECT_GE(lineBlock, 128u);
   EXPECT_LT(lineBlock, 128u + 32u);
   EXPECT_EQ(afterDelete, before);
}

TEST(EngineHeapDeathTest, RequestBeyondTheHeapEndsTheProcess)
{
   // The statement runs in a child process, so the shutdown does not end the test run.
   EXPECT_EXIT(Memory::allocate(dsize_t(1) << 40), ::testing::ExitedWithCode(255),
               "^Quessa Memory Error: Error allocating memory\\. Shutting down\\.\n");
}

#else

TEST(EngineHeap, GlobalNewAndDeleteUseIt)
{
   GTEST_SKIP() << "built without QUESSA_ENGINE_HEAP";
}

#endif

namespace
{
// The consumer is a plain function without a context argument, so its lines go to a vector at
// namespace level.
std::vector<std::string> gDumpLines;
void captureDump(U32, const char* line)
{
   gDumpLines.push_back(line);
}
}

TEST(Memory, FreeMemoryDumpIsRegisteredAndPrintsTotals)
{
   ConsoleConstructor* found = nullptr;
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (c->funcName && std::string(c->funcName) == "FreeMemoryDump" && !c->className && c->vc)
         found = c;
   ASSERT_NE(found, nullptr);
   EXPECT_EQ(found->mina, 1);
   EXPECT_EQ(found->maxa, 1);
   EXPECT_STREQ(found->usage, "FreeMemoryDump();");

   gDumpLines.clear();
   Con::addConsumer(captureDump);
   // The command's own name counts as an argument, so a minimum and maximum of 1 mean that it
   // takes none.
   const char* argv[] = {"FreeMemoryDump"};
   found->vc(nullptr, 1, argv);
   Con::removeConsumer(captureDump);
   ASSERT_FALSE(gDumpLines.empty());
   EXPECT_EQ(gDumpLines.back().rfind("Total free blocks: ", 0), 0u) << gDumpLines.back();
}
