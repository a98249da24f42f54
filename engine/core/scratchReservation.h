#pragma once
// Scratch space for the life of one scope, borrowed from the frame allocator
// and given back by restoring its watermark. A request the frame block cannot
// hold (or made while it does not exist) gets a heap block instead, so a very
// long text never overruns the frame memory.
#include "core/frameAllocator.h"
#include "base/types.h"

template <class T>
class ScratchReservation
{
public:
   explicit ScratchReservation(U32 count) : mWaterMark(FrameAllocator::getWaterMark()), mHeap(nullptr)
   {
      U64 bytes = U64(count) * sizeof(T);
      // The frame allocator rounds each borrow up to 16 bytes.
      U64 rounded = (bytes + 15) & ~U64(15);
      if (FrameAllocator::getSize() && U64(mWaterMark) + rounded <= FrameAllocator::getSize())
         mPtr = static_cast<T*>(FrameAllocator::alloc(U32(bytes)));
      else
         mPtr = mHeap = new T[count ? count : 1];
   }
   ~ScratchReservation()
   {
      if (mHeap)
         delete[] mHeap;
      else
         FrameAllocator::setWaterMark(mWaterMark);
   }
   ScratchReservation(const ScratchReservation&) = delete;
   ScratchReservation& operator=(const ScratchReservation&) = delete;

   T* ptr() const { return mPtr; }

private:
   U32 mWaterMark;
   T* mPtr;
   T* mHeap;
};
