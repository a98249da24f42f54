#pragma once
// One stack of scratch memory for the main thread: borrow with alloc, give
// back by restoring an earlier watermark. No lock.
#include "base/types.h"

class FrameAllocator
{
public:
   static void init(U32 size);
   static void destroy();
   /// 16-byte aligned; borrowing beyond the block is a fatal error.
   static void* alloc(U32 size);
   static U32 getWaterMark() { return smWaterMark; }
   static void setWaterMark(U32 mark);
   static U32 getSize() { return smSize; }

private:
   static U8* smBuffer;
   static U32 smWaterMark;
   static U32 smSize;
};
