/*
 * Lends scratch memory out of one heap block by moving a watermark up. Single borrows are not
 * freed: setting an earlier mark gives back everything borrowed since. init comes before alloc,
 * and destroy permits another init.
 */
#include "core/frameAllocator.h"

#include "base/platformAssert.h"

U8* FrameAllocator::smBuffer = nullptr;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smSize = 0;

void FrameAllocator::init(U32 size)
{
   AssertFatal(!smBuffer, "FrameAllocator::init: already initialised");
   smBuffer = new U8[size];
   smSize = size;
   smWaterMark = 0;
}

void FrameAllocator::destroy()
{
   delete[] smBuffer;
   smBuffer = nullptr;
   smSize = 0;
   smWaterMark = 0;
}

void* FrameAllocator::alloc(U32 size)
{
   // Keeping the watermark on 16 bytes keeps every borrow aligned for any type.
   U64 rounded = (U64(size) + 15) & ~U64(15);
   AssertFatal(smBuffer && smWaterMark + rounded <= smSize, "FrameAllocator::alloc: out of frame memory");
   // The sum is taken in 64 bits, so a size near 2^32 fails here instead of wrapping to a small
   // one.
   if (!smBuffer || smWaterMark + rounded > smSize)
      return nullptr;
   void* result = smBuffer + smWaterMark;
   // Borrowing 20 bytes moves the mark by 32.
   smWaterMark += U32(rounded);
   return result;
}

void FrameAllocator::setWaterMark(U32 mark)
{
   AssertFatal(mark <= smSize, "FrameAllocator::setWaterMark: mark beyond the block");
   smWaterMark = mark;
}
