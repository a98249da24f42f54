/*
 * Tests the frame allocator, which lends memory from one block in stack order and takes it back
 * when the watermark is lowered. Its state is static, so the fixture sets up and destroys the
 * block around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/frameAllocator.h"
#include "base/platformAssert.h"

namespace
{
class FrameAllocatorTest : public ::testing::Test
{
protected:
   void SetUp() override { FrameAllocator::init(3 * 1024 * 1024); }
   void TearDown() override { FrameAllocator::destroy(); }
};
}

TEST_F(FrameAllocatorTest, BorrowAlignedAndGiveBackByWatermark)
{
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
   char* a = static_cast<char*>(FrameAllocator::alloc(5));
   EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
   U32 mark = FrameAllocator::getWaterMark();
   // Requests round up to 16 bytes: 5 takes 16, and 33 takes 48, which brings the mark to 64.
   EXPECT_EQ(mark, 16u);
   char* b = static_cast<char*>(FrameAllocator::alloc(33));
   EXPECT_EQ(b, a + 16);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 64u);
   FrameAllocator::setWaterMark(mark);
   EXPECT_EQ(FrameAllocator::alloc(1), b);

   // The whole block can be borrowed, to the last byte.
   FrameAllocator::setWaterMark(0);
   char* all = static_cast<char*>(FrameAllocator::alloc(3 * 1024 * 1024));
   all[3 * 1024 * 1024 - 1] = 1;
   EXPECT_EQ(FrameAllocator::getWaterMark(), 3u * 1024 * 1024);
}

TEST_F(FrameAllocatorTest, BorrowingPastTheEndIsFatal)
{
   // Leaves exactly 16 bytes, so the request for 17 is the smallest that must fail. EXPECT_EXIT
   // runs its statement in a child process, so the test itself carries on.
   FrameAllocator::alloc(3 * 1024 * 1024 - 16);
   // The assertion service reports on stderr and ends the process with 1.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         FrameAllocator::alloc(17);
      },
      ::testing::ExitedWithCode(1), "out of frame memory");
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         FrameAllocator::setWaterMark(3 * 1024 * 1024 + 16);
      },
      ::testing::ExitedWithCode(1), "beyond the block");
}
