/*
 * Keeps a window of one aligned block of the file in mBuffer, bounded by head and tail as absolute
 * file positions. Reads and writes first use what the window covers; a remainder that ends inside
 * its block goes through a new window, and a longer one goes straight to the file. A changed
 * window is marked dirty and has to be flushed before it is dropped, except by discard(). With no
 * window held, the file's own pointer is the stream's position.
 */
#include "core/fileStream.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"

namespace
{
// Works as a mask only while BUFFER_SIZE is a power of two. Position 10000 lies in the block 8192
// to 16383, at buffer index 1808.
constexpr S64 kBlockMask = FileStream::BUFFER_SIZE - 1;

/// Position of the last byte of the block holding position.
inline S64 blockEnd(S64 position)
{
   return position | kBlockMask;
}

inline U32 bufferIndex(S64 position)
{
   return U32(position & kBlockMask);
}

// Reaching the end of the file is a normal outcome here, not a failure.
inline bool fileUsable(File::Status s)
{
   return s == File::Ok || s == File::EOS;
}
}

FileStream::FileStream() : mCapabilities(0)
{
   clearBuffer();
}

FileStream::~FileStream()
{
   close();
}

void FileStream::clearBuffer()
{
   mBuffHead = -1;
   mBuffPos = 0;
   mBuffTail = 0;
   mDirty = false;
   mEOF = false;
}

bool FileStream::open(const char* path, File::AccessMode mode, bool readInsideRoots)
{
   // Reopening must not lose what the previous file still had buffered.
   close();
   clearBuffer();
   mFailed = false;
   mOnKept = nullptr;
   mPath = mode == File::Read || !path ? "" : path;

   if (mFile.open(path, mode, readInsideRoots) != File::Ok)
   {
      setStatus(Status(mFile.getStatus()));
      mCapabilities = 0;
      return false;
   }
   switch (mode)
   {
      case File::Read:
         mCapabilities = StreamRead | StreamPosition;
         break;
      case File::Write:
      case File::WriteAppend:
      case File::WriteReplace:
         mCapabilities = StreamWrite | StreamPosition;
         break;
      case File::ReadWrite:
         mCapabilities = StreamRead | StreamWrite | StreamPosition;
         break;
   }
   setStatus(Status(mFile.getStatus()));
   return true;
}

bool FileStream::close()
{
   if (getStatus() == Closed)
      return true;
   const bool writing = (mCapabilities & StreamWrite) != 0;
   // Has to come before mFile.close(), as the pending bytes exist only in the buffer.
   if (mDirty)
      flush();
   // A write the file refused earlier leaves its error as the file's status.
   if (writing && !fileUsable(mFile.getStatus()))
      writeFailed();
   if (mFile.close() != File::Closed && writing)
      writeFailed();
   mCapabilities = 0;
   setStatus(Closed);
   clearBuffer();
   const bool kept = !(writing && mFailed);
   if (kept && mOnKept) {
      // Moved to a local first, so the callback can reopen this stream or set a new callback
      // without destroying the function that is running.
      std::function<void()> onKept = std::move(mOnKept);
      mOnKept = nullptr;
      onKept();
   }
   return kept;
}

void FileStream::discard()
{
   mOnKept = nullptr;
   // With the dirty mark gone and the status Closed, a later close() or the destructor writes
   // nothing.
   mDirty = false;
   mFile.discard();
   mCapabilities = 0;
   setStatus(Closed);
   clearBuffer();
}

void FileStream::writeFailed()
{
   if (mFailed)
      return;
   mFailed = true;
   Con::errorf("Could not write '%s': %s.", mPath.c_str(), Platform::fileErrorText(mFile.getError()));
}

bool FileStream::seekFile(S64 position)
{
   if (S64(mFile.getPosition()) == position && fileUsable(mFile.getStatus()))
      return true;
   return fileUsable(mFile.setPosition(position, true));
}

bool FileStream::flush()
{
   if (!mDirty)
      return true;
   if (!seekFile(mBuffHead))
   {
      setStatus(Status(mFile.getStatus()));
      return false;
   }
   // Head and tail are both inclusive: head 100 and tail 299 write 200 bytes. On failure the
   // window stays dirty.
   mFile.write(U32(mBuffTail - mBuffHead + 1), reinterpret_cast<const char*>(mBuffer + bufferIndex(mBuffHead)));
   File::Status s = mFile.getStatus();
   setStatus(Status(s));
   if (s == File::EOS)
      mEOF = true;
   if (!fileUsable(s))
   {
      writeFailed();
      return false;
   }
   mDirty = false;
   return true;
}

bool FileStream::flushKept()
{
   if (!flush())
      return false;
   if (mFile.keepAppended())
      return true;
   setStatus(Status(mFile.getStatus()));
   if (mCapabilities & StreamWrite)
      writeFailed();
   return false;
}

// Also returns true at the end of the file, where it brings in nothing, so the caller has to check
// that there are bytes to copy.
bool FileStream::fillBuffer(S64 position)
{
   if (!seekFile(position))
   {
      setStatus(Status(mFile.getStatus()));
      return false;
   }
   mBuffPos = position;
   if (mFile.getStatus() == File::EOS)
   {
      // Already at the end: nothing to bring in.
      mBuffHead = -1;
      mEOF = true;
      setStatus(EOS);
      return true;
   }
   // Reads no further than the block's end: from position 10000 that is 8192 - 1808 = 6384 bytes.
   U32 count = BUFFER_SIZE - bufferIndex(position);
   U32 got = 0;
   mFile.read(count, reinterpret_cast<char*>(mBuffer + bufferIndex(position)), &got);
   File::Status s = mFile.getStatus();
   setStatus(Status(s));
   if (!fileUsable(s))
   {
      mBuffHead = -1;
      return false;
   }
   mBuffHead = position;
   mBuffPos = position;
   // When nothing arrived, tail becomes head - 1, which marks an empty window.
   mBuffTail = position + S64(got) - 1;
   mEOF = s == File::EOS;
   // Bytes did arrive, so the stream stays readable; mEOF remembers that the file has no more
   // after them.
   if (got != 0 && s == File::EOS)
      setStatus(Ok);
   return true;
}

bool FileStream::_read(U32 size, void* buffer)
{
   if (!(mCapabilities & StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   // EOS refuses further reads too, until a successful seek to a place before the end resets the
   // status.
   if (getStatus() != Ok)
      return false;
   if (size == 0)
      return true;

   U8* out = static_cast<U8*>(buffer);
   U32 remaining = size;

   if (mBuffHead >= 0)
   {
      if (mBuffPos <= mBuffTail)
      {
         U32 n = U32(std::min<S64>(remaining, mBuffTail - mBuffPos + 1));
         std::memcpy(out, mBuffer + bufferIndex(mBuffPos), n);
         mBuffPos += n;
         out += n;
         remaining -= n;
      }
      // The window is used up. The code below takes its place from the file's pointer, so that
      // pointer is first brought to where the caller stands.
      if (mBuffPos > mBuffTail && remaining > 0)
      {
         S64 at = mBuffPos;
         if (mDirty && !flush())
            return false;
         mBuffHead = -1;
         if (mEOF)
            setStatus(EOS);
         else if (!seekFile(at))
         {
            setStatus(Status(mFile.getStatus()));
            return false;
         }
      }
   }
   if (remaining == 0)
      return true;
   // A short read still counts as success: asking for 100 bytes with 40 left in the window at the
   // end of the file copies 40 and returns true. Callers learn the count from the change in
   // position.
   const bool deliveredAny = remaining < size;
   if (mEOF)
   {
      // A read that brings nothing at all is a failed read, not a success.
      if (!deliveredAny)
         setStatus(EOS);
      return deliveredAny;
   }

   if (mDirty && !flush())
      return false;
   S64 at = S64(mFile.getPosition());
   // From position 8000, whose block ends at 8191, 191 bytes go through the buffer and 192 go
   // direct; a transfer that exactly fills the block is direct too.
   if (at + S64(remaining) > blockEnd(at))
   {
      // Crossing the block: straight from the file into the caller's memory.
      mBuffHead = -1;
      U32 got = 0;
      mFile.read(remaining, reinterpret_cast<char*>(out), &got);
      File::Status s = mFile.getStatus();
      if (!fileUsable(s))
      {
         setStatus(Status(s));
         return false;
      }
      if (s == File::EOS)
         mEOF = true;
      if (got == 0 && !deliveredAny)
      {
         setStatus(EOS);
         return false;
      }
      // Even a short direct read leaves the status Ok; the next read finds mEOF set, delivers
      // nothing and reports EOS.
      setStatus(Ok);
      return true;
   }

   if (!fillBuffer(at))
      return false;
   U32 n = 0;
   if (mBuffHead >= 0 && mBuffPos <= mBuffTail)
   {
      n = U32(std::min<S64>(remaining, mBuffTail - mBuffPos + 1));
      std::memcpy(out, mBuffer + bufferIndex(mBuffPos), n);
      mBuffPos += n;
   }
   if (n == 0 && !deliveredAny)
   {
      setStatus(EOS);
      return false;
   }
   return true;
}

bool FileStream::_write(U32 size, const void* buffer)
{
   if (!(mCapabilities & StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   // Writing at the end of the file is how it grows, so EOS does not block a write as it does a
   // read.
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   if (size == 0)
      return true;

   const U8* in = static_cast<const U8*>(buffer);
   U32 remaining = size;

   if (mBuffHead >= 0)
   {
      // A write may run past the tail up to the end of the block, extending the window.
      S64 end = blockEnd(mBuffHead);
      U32 n = mBuffPos > end ? 0 : U32(std::min<S64>(remaining, end - mBuffPos + 1));
      if (n)
      {
         std::memcpy(mBuffer + bufferIndex(mBuffPos), in, n);
         mBuffPos += n;
         in += n;
         remaining -= n;
         // Overwriting bytes in the middle must not shorten the window, so the tail only moves
         // forward.
         mBuffTail = std::max(mBuffTail, mBuffPos - 1);
         mDirty = true;
      }
   }
   if (remaining == 0)
      return true;

   // Taken before the window is dropped: after a buffered read the file's pointer is already past
   // the tail, while the caller may stand earlier.
   S64 at = mBuffHead >= 0 ? mBuffPos : S64(mFile.getPosition());
   if (mDirty && !flush())
      return false;
   if (at + S64(remaining) > blockEnd(at))
   {
      mBuffHead = -1;
      if (!seekFile(at))
      {
         setStatus(Status(mFile.getStatus()));
         return false;
      }
      mFile.write(remaining, reinterpret_cast<const char*>(in));
      File::Status s = mFile.getStatus();
      setStatus(Status(s));
      if (!fileUsable(s))
         writeFailed();
      return fileUsable(s);
   }
   // The rest of the block is not read in first; the window starts at the first written byte, so a
   // flush touches only bytes that were supplied.
   std::memcpy(mBuffer + bufferIndex(at), in, remaining);
   mBuffHead = at;
   mBuffPos = at + remaining;
   mBuffTail = mBuffPos - 1;
   mDirty = true;
   return true;
}

bool FileStream::setPosition(U32 position)
{
   S64 p = position;
   // Moving within the window needs no file access and keeps pending writes. One past the tail is
   // already outside, so it flushes and seeks.
   if (mBuffHead >= 0 && mBuffHead <= p && p <= mBuffTail)
   {
      mBuffPos = p;
      // A real byte lies here, so an end-of-stream state no longer holds.
      if (getStatus() == EOS)
         setStatus(Ok);
      return true;
   }
   if (mDirty && !flush())
      return false;
   mBuffHead = -1;
   File::Status s = mFile.setPosition(p, true);
   setStatus(Status(s));
   mEOF = s == File::EOS;
   // Seeking to the end succeeds although it leaves the status at EOS.
   return fileUsable(s);
}

U32 FileStream::getPosition() const
{
   // Past 4 GB the position wraps, as a 32-bit one must: the difference of
   // two positions still counts the bytes moved between them.
   return U32(mBuffHead >= 0 ? U64(mBuffPos) : mFile.getPosition());
}

U32 FileStream::getStreamSize()
{
   S64 size = S64(mFile.getSize());
   // Pending bytes may reach past the file's present end: with 100 bytes in the file and a dirty
   // tail at 149, the size is 150.
   if (mDirty)
      size = std::max(size, mBuffTail + 1);
   // A file past 4 GB is as large as a 32-bit size goes, never a small one.
   return U32(std::min<S64>(size, S64(U32_MAX)));
}

bool FileStream::hasCapability(Capability capability) const
{
   return (U32(capability) & mCapabilities) != 0;
}
