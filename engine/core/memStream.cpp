/*
 * Reads and writes a fixed block through one shared position, which never passes the block's size.
 * Each transfer checks the capability, clips to the bytes left, copies and moves the position. The
 * status tells how the last one went, but a transfer of 0 bytes succeeds without touching it.
 */
#include "core/memStream.h"

#include <cstring>

MemStream::MemStream(U32 size, void* buffer, bool allowRead, bool allowWrite)
   : mBufferSize(size),
     mBuffer(static_cast<U8*>(buffer)),
     mCapabilities((allowRead ? StreamRead : 0) | (allowWrite ? StreamWrite : 0)),
     mPosition(0)
{
   setStatus(Ok);
}

MemStream::~MemStream()
{
   mBuffer = nullptr;
   mBufferSize = 0;
   setStatus(Closed);
}

bool MemStream::hasCapability(Capability capability) const
{
   if (getStatus() == Closed)
      return false;
   // Seeking is offered whatever access was granted.
   return (U32(capability) & (mCapabilities | StreamPosition)) != 0;
}

bool MemStream::setPosition(U32 position)
{
   if (position > mBufferSize)
   {
      setStatus(UnknownError);
      return false;
   }
   mPosition = position;
   setStatus(position == mBufferSize ? EOS : Ok);
   return true;
}

bool MemStream::_read(U32 size, void* buffer)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   // Cannot underflow, because setPosition and both transfers keep mPosition within mBufferSize.
   U32 left = mBufferSize - mPosition;
   if (size > left)
   {
      if (left)
         std::memcpy(buffer, mBuffer + mPosition, left);
      mPosition += left;
      setStatus(EOS);
      return false;
   }
   std::memcpy(buffer, mBuffer + mPosition, size);
   mPosition += size;
   // A read that ends exactly at the end stays Ok, and only the next one reports EOS. A write or
   // seek reaching the end reports it at once.
   setStatus(Ok);
   return true;
}

bool MemStream::_write(U32 size, const void* buffer)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   U32 left = mBufferSize - mPosition;
   U32 count = size < left ? size : left;
   if (count)
      std::memcpy(mBuffer + mPosition, buffer, count);
   mPosition += count;
   setStatus(mPosition == mBufferSize ? EOS : Ok);
   return count == size;
}
