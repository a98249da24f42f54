/*
 * Both classes keep a zlib state and one heap buffer that live from attachStream to detachStream.
 * When reading, _read takes compressed bytes through fillBuffer and inflates straight into the
 * caller's buffer; skip reads and discards, and setPosition is built on it. When writing, _write
 * deflates into the output buffer and flushOutput passes that on when it is full. The written data
 * is complete only once detachStream has run, so the inner stream must still be usable then.
 */
#include "core/zipSubStream.h"

#include <zlib.h>

// --- ZipSubRStream -----------------------------------------------------------

ZipSubRStream::ZipSubRStream() = default;

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

// Sets the uncompressed size to 0, so setUncompressedSize must be called after this; until then
// setPosition refuses every position but 0.
bool ZipSubRStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mStream = stream;
   // Taken before fillBuffer moves the inner stream by up to 4096 bytes; setPosition comes back
   // here to restart.
   mOriginalSlavePosition = stream->getPosition();
   mUncompressedSize = 0;
   mCurrentPosition = 0;
   mEOS = false;

   mZStream = new z_stream;
   *mZStream = z_stream{};
   mInputBuffer = new U8[InputBufferSize];
   mZStream->next_in = mInputBuffer;
   mZStream->avail_in = fillBuffer();
   if (inflateInit2(mZStream, -MAX_WBITS) != Z_OK)
   {
      delete mZStream;
      mZStream = nullptr;
      delete[] mInputBuffer;
      mInputBuffer = nullptr;
      mStream = nullptr;
      return false;
   }
   setStatus(Ok);
   return true;
}

void ZipSubRStream::detachStream()
{
   if (mZStream)
   {
      inflateEnd(mZStream);
      delete mZStream;
      mZStream = nullptr;
   }
   delete[] mInputBuffer;
   mInputBuffer = nullptr;
   mStream = nullptr;
   mUncompressedSize = 0;
   mCurrentPosition = 0;
   mEOS = false;
   mOriginalSlavePosition = 0;
   setStatus(Closed);
}

// Near the end only the rest is asked for: at 10000 of 12000 that is 2000 bytes. A result of 0
// leaves inflate without input, which _read reports as IOError if the deflate stream is not
// finished.
U32 ZipSubRStream::fillBuffer()
{
   U32 position = mStream->getPosition();
   U32 size = mStream->getStreamSize();
   U32 count = position < size ? size - position : 0;
   if (count > InputBufferSize)
      count = InputBufferSize;
   if (count == 0 || !mStream->read(count, mInputBuffer))
      return 0;
   // A filter below may deliver less than asked (a decrypting window stops at
   // its entry's end): count what really came.
   U32 got = mStream->getPosition() - position;
   return got < count ? got : count;
}

bool ZipSubRStream::hasCapability(Capability capability) const
{
   return capability & (StreamRead | StreamPosition);
}

bool ZipSubRStream::_read(U32 size, void* buffer)
{
   if (size == 0)
      return true;
   if (getStatus() != Ok || !mZStream)
      return false;
   // The first call after the last data succeeds with no bytes and status EOS; a further one fails
   // at the status check above.
   if (mEOS)
   {
      setStatus(EOS);
      return true;
   }

   mZStream->next_out = static_cast<Bytef*>(buffer);
   mZStream->avail_out = size;
   bool failed = false;
   while (mZStream->avail_out > 0)
   {
      if (mZStream->avail_in == 0)
      {
         // The input is used up, but zlib may still hold output made from it, so that is drained
         // first; the buffer is refilled only if the caller still wants more.
         inflate(mZStream, Z_SYNC_FLUSH);
         if (mZStream->avail_out > 0)
         {
            mZStream->next_in = mInputBuffer;
            mZStream->avail_in = fillBuffer();
         }
      }
      if (mZStream->avail_out > 0)
      {
         uInt outBefore = mZStream->avail_out;
         uInt inBefore = mZStream->avail_in;
         int result = inflate(mZStream, Z_SYNC_FLUSH);
         if (result == Z_STREAM_END)
         {
            mEOS = true;
            break;
         }
         // Damaged data, or data that ends before the deflate stream does,
         // would otherwise spin here for ever.
         bool stuck = mZStream->avail_out == outBefore && mZStream->avail_in == inBefore;
         if ((result != Z_OK && result != Z_BUF_ERROR) || stuck)
         {
            failed = true;
            break;
         }
      }
   }
   // Bytes delivered before a failure count too: of 100 asked with 30 still open, the position
   // moves by 70.
   mCurrentPosition += size - mZStream->avail_out;
   if (failed)
   {
      setStatus(IOError);
      return false;
   }
   setStatus(Ok);
   return true;
}

bool ZipSubRStream::skip(U32 count)
{
   U8 scratch[2048];
   while (count > 0)
   {
      U32 step = count < sizeof(scratch) ? count : U32(sizeof(scratch));
      U32 before = mCurrentPosition;
      // A read at the end succeeds without moving the position, so lack of progress has to end the
      // loop. Skipping 5000 bytes takes steps of 2048, 2048 and 904.
      if (!read(step, scratch) || mCurrentPosition == before)
         return false;
      count -= mCurrentPosition - before;
   }
   return true;
}

bool ZipSubRStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position == 0 || position < mCurrentPosition)
   {
      if (position > mUncompressedSize)
         return false;
      // detachStream clears these three, so they are saved first. Going from 5000 to 3000 inflates
      // the first 3000 bytes again; if the restart fails, this stream stays detached.
      Stream* inner = mStream;
      U32 start = mOriginalSlavePosition;
      U32 size = mUncompressedSize;
      detachStream();
      if (!inner->setPosition(start) || !attachStream(inner))
         return false;
      mUncompressedSize = size;
      return position == 0 || skip(position);
   }
   if (position > mUncompressedSize)
      return false;
   return skip(position - mCurrentPosition);
}

// --- ZipSubWStream -----------------------------------------------------------

ZipSubWStream::ZipSubWStream() = default;

ZipSubWStream::~ZipSubWStream()
{
   detachStream();
}

bool ZipSubWStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mZStream = new z_stream;
   *mZStream = z_stream{};
   mOutputBuffer = new U8[OutputBufferSize];
   if (deflateInit2(mZStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
   {
      delete mZStream;
      mZStream = nullptr;
      delete[] mOutputBuffer;
      mOutputBuffer = nullptr;
      return false;
   }
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = OutputBufferSize;
   mStream = stream;
   mCurrentPosition = 0;
   setStatus(Ok);
   return true;
}

// The buffer counts as empty afterwards even if the write failed, so detachStream can go on to its
// cleanup.
bool ZipSubWStream::flushOutput()
{
   U32 used = OutputBufferSize - mZStream->avail_out;
   bool ok = used == 0 || mStream->write(used, mOutputBuffer);
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = OutputBufferSize;
   return ok;
}

void ZipSubWStream::detachStream()
{
   if (mZStream)
   {
      // Z_FINISH may need more than one buffer's worth; nothing is dropped.
      for (;;)
      {
         int result = deflate(mZStream, Z_FINISH);
         if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
            break;
         if (mZStream->avail_out == 0 && !flushOutput())
            break;
      }
      flushOutput();
      deflateEnd(mZStream);
      delete mZStream;
      mZStream = nullptr;
   }
   delete[] mOutputBuffer;
   mOutputBuffer = nullptr;
   mStream = nullptr;
   setStatus(Closed);
}

bool ZipSubWStream::_read(U32, void*)
{
   setStatus(IllegalCall);
   return false;
}

bool ZipSubWStream::_write(U32 size, const void* buffer)
{
   if (size == 0)
      return true;
   if (getStatus() == Closed || !mZStream)
      return false;
   mZStream->next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
   mZStream->avail_in = size;
   while (mZStream->avail_in > 0)
   {
      if (deflate(mZStream, Z_NO_FLUSH) == Z_STREAM_ERROR)
         return false;
      if (mZStream->avail_out == 0 && !flushOutput())
         return false;
   }
   // Counts whole writes only: a failed one leaves the position as it was, though part of its
   // input may already be compressed.
   mCurrentPosition += size;
   setStatus(Ok);
   return true;
}
