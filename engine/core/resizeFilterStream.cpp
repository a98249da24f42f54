/*
 * Maps reads on a window to reads on an inner stream. attachStream borrows that stream and
 * detachStream only drops the pointer; in between, setStreamOffset picks the window. setPosition
 * and _read then move mCurrOffset, which counts from the window's start and stays at or below
 * mStreamLength, so the bytes left can be had by plain subtraction.
 */
#include "core/resizeFilterStream.h"

ResizeFilterStream::ResizeFilterStream() : mStream(nullptr), mStartOffset(0), mStreamLength(0), mCurrOffset(0)
{
}

ResizeFilterStream::~ResizeFilterStream()
{
   detachStream();
}

bool ResizeFilterStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mStream = stream;
   mStartOffset = 0;
   mStreamLength = stream->getStreamSize();
   mCurrOffset = 0;
   setStatus(EOS);
   return true;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStartOffset = 0;
   mStreamLength = 0;
   mCurrOffset = 0;
   setStatus(Closed);
}

bool ResizeFilterStream::setStreamOffset(U32 start, U32 size)
{
   if (!mStream)
      return false;
   U32 innerSize = mStream->getStreamSize();
   // The sum is widened because 32 bits could wrap: with innerSize 100, start 90 and size
   // 4294967280 it would come to 74 and pass.
   if (start >= innerSize || U64(start) + size > innerSize)
      return false;
   mStartOffset = start;
   mStreamLength = size;
   mCurrOffset = 0;
   setStatus(size == 0 ? EOS : Ok);
   return true;
}

U32 ResizeFilterStream::getPosition() const
{
   return mStream ? mCurrOffset : 0;
}

bool ResizeFilterStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position < mStreamLength)
   {
      mCurrOffset = position;
      setStatus(Ok);
      return true;
   }
   mCurrOffset = mStreamLength;
   return false;
}

bool ResizeFilterStream::_read(U32 size, void* buffer)
{
   if (size == 0)
      return true;
   if (getStatus() == Closed || !mStream)
      return false;

   U32 saved = mStream->getPosition();
   if (!mStream->setPosition(mStartOffset + mCurrOffset))
      return false;
   U32 left = mStreamLength - mCurrOffset;
   if (size > left)
      size = left;
   if (size == 0)
   {
      setStatus(EOS);
      mStream->setPosition(saved);
      return false;
   }
   bool ok = mStream->read(size, buffer);
   mCurrOffset += size;
   // Taken before the position is put back, since a setPosition may set a status of its own, as
   // the one above does.
   setStatus(mStream->getStatus());
   mStream->setPosition(saved);
   return ok;
}
