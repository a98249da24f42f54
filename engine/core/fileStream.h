#pragma once
// A buffered stream over one File. One 8 KB-aligned block of the file is
// kept in memory; transfers that cross the end of that block go straight
// between the file and the caller.
#include <functional>
#include <string>

#include "core/stream.h"
#include "platform/platformFile.h"

class FileStream : public Stream
{
public:
   enum
   {
      BUFFER_SIZE = 8 * 1024,
   };

   FileStream();
   ~FileStream() override;

   /// Opens path in mode (File::AccessMode). WriteAppend creates a missing
   /// file but stays at position 0: to append, seek to getStreamSize().
   /// What it is given is added to the file at the close (see
   /// File::WriteAppend).
   /// An open stream is flushed and closed first. With readInsideRoots a
   /// read, like every write, reaches only files inside the file roots.
   bool open(const char* path, File::AccessMode mode, bool readInsideRoots = false);
   /// True when everything written reached the file (for WriteReplace: and
   /// the file took its name). The first failure of a file opened for
   /// writing prints one line naming the file and the system's reason.
   bool close();
   /// Closes, keeping nothing of a WriteReplace file: for a writer that
   /// finds its own content unfit to keep.
   void discard();
   /// The system's error number of the first failure since the open (of
   /// the open itself when it failed); 0 when none.
   int getError() const { return mFile.getError(); }
   /// Whether a write, a flush or the close failed since the open.
   bool hasFailed() const { return mFailed; }
   /// Run once the file written since the open is kept whole under its name
   /// (by a close that held); cleared by the next open.
   void setOnKept(std::function<void()> onKept) { mOnKept = std::move(onKept); }
   /// Writes pending buffered bytes to the file.
   bool flush();
   /// Flushes, and adds everything written so far to a WriteAppend file
   /// whatever later writes meet (File::keepAppended); a failure prints the
   /// stream's one line.
   bool flushKept();
   /// Which file is open beneath the stream; false when none is.
   bool getFileIdentity(File::Identity& out) const { return mFile.getIdentity(out); }

   bool hasCapability(Capability capability) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

private:
   void clearBuffer();
   bool fillBuffer(S64 position);
   /// Moves the OS file pointer to position unless it is there already;
   /// false on an error other than end of file.
   bool seekFile(S64 position);
   /// Notes that the file refused a write; the line is printed once.
   void writeFailed();

   File mFile;
   std::string mPath;   // as opened for writing, for the failure's line
   bool mFailed = false;
   std::function<void()> mOnKept;
   U32 mCapabilities;
   // Buffer head is -1 while the buffer holds nothing. While valid, head,
   // position and tail lie in one block and head <= tail + 1.
   S64 mBuffHead;
   S64 mBuffPos;
   S64 mBuffTail;
   bool mDirty;
   bool mEOF;   // the last transfer from the file reached its end
   U8 mBuffer[BUFFER_SIZE];
};
