/*
 * Checks the chunk allocator, the CRC functions and two integer helpers with fixed answers or with
 * a second route to the same answer. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "core/crc.h"
#include "base/dataChunker.h"
#include "core/intMath.h"
#include "core/memStream.h"

TEST(DataChunker, CarvesAlignedDistinctRegions)
{
   DataChunker chunker(64);
   std::set<uintptr_t> seen;
   char* previous = nullptr;
   for (int i = 0; i < 50; ++i)
   {
      // Sizes run from 1 to 13, so most need padding to stay 8-aligned. The 50 requests add up to
      // 339 bytes, which makes the 64-byte chunks roll over several times.
      const dsize_t size = 1 + i % 13;
      char* p = static_cast<char*>(chunker.alloc(size));
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 8);
      std::memset(p, i, size); // ASan reports any overrun of the block
      EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(p)).second);
      if (previous && i % 13 == 1)
      {
         EXPECT_NE(previous, p);
      }
      previous = p;
   }
}

TEST(DataChunker, OversizedRequestGetsOwnBlock)
{
   DataChunker chunker(32);
   char* small = static_cast<char*>(chunker.alloc(8));
   char* big = static_cast<char*>(chunker.alloc(1000));
   std::memset(big, 1, 1000);
   // The current block keeps filling after the oversized request.
   char* next = static_cast<char*>(chunker.alloc(8));
   EXPECT_EQ(small + 8, next);

   // Here the oversized request comes first, before there is a current block, and the allocator
   // must still work after freeBlocks.
   DataChunker fresh(16);
   std::memset(fresh.alloc(100), 2, 100);
   std::memset(fresh.alloc(16), 3, 16);
   fresh.freeBlocks();
   std::memset(fresh.alloc(4), 4, 4);
}

TEST(CRC, MatchesComplementedStandardCrc32)
{
   // The result is the register without the final inversion of standard CRC-32: "abc" has
   // 0x352441C2 there and the complement, 0xCADBBE3D, here.
   EXPECT_EQ(0xCADBBE3Du, calculateCRC("abc", 3, 0xFFFFFFFF));
   EXPECT_EQ(~0xCBF43926u, calculateCRC("123456789", 9));
   // Feeding in pieces carries the register across calls.
   EXPECT_EQ(calculateCRC("123456789", 9), calculateCRC("56789", 5, calculateCRC("1234", 4)));
   EXPECT_EQ(0x12345678u, calculateCRC("", 0, 0x12345678));
}

TEST(CRC, StreamFormCoversWholeStreamFromStart)
{
   // More than one 4,096-byte piece, with the stream left mid-way.
   std::vector<U8> bytes(10000);
   for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = U8(i * 7 + 3);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   stream.setPosition(1234);
   EXPECT_EQ(calculateCRC(bytes.data(), bytes.size()), calculateCRCStream(&stream));
   // The stream ends up at 0, not back at 1234, so a caller that needs its place must save it.
   EXPECT_EQ(0u, stream.getPosition());
}

TEST(IntMath, PowersAndLogs)
{
   // The edges are fixed by convention: 0 gives 1u << 31 and -1, and above 1u << 31 the next power
   // does not fit, so it is 0.
   struct { U32 n; U32 next; S32 log; } cases[] = {
      {0, 1u << 31, -1}, {1, 1, 0}, {2, 2, 1}, {5, 8, 2}, {8, 8, 3}, {9, 16, 3},
      {1u << 31, 1u << 31, 31}, {(1u << 31) + 1, 0, 31}, {U32_MAX, 0, 31},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.next, nextPowerOfTwo(c.n)) << c.n;
      EXPECT_EQ(c.log, floorLog2(c.n)) << c.n;
   }
}
