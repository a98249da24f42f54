#pragma once
// Raw deflate (no zlib header) over an inner stream: ZipSubRStream inflates an
// archive entry on the fly through a 4 KB input window, ZipSubWStream
// deflates everything written to it.
#include "core/filterStream.h"

struct z_stream_s;

class ZipSubRStream : public FilterStream
{
public:
   static constexpr U32 InputBufferSize = 4096;

   ZipSubRStream();
   ~ZipSubRStream() override;

   /// The compressed data starts at the inner stream's current position.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   void setUncompressedSize(U32 size) { mUncompressedSize = size; }

   bool hasCapability(Capability capability) const override;
   U32 getPosition() const override { return mCurrentPosition; }
   /// Going back restarts inflation from the start of the entry.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mUncompressedSize; }

protected:
   /// A read that crosses the end delivers what there was and succeeds; the
   /// next one succeeds with EOS. Damaged or cut-off data fails with IOError.
   bool _read(U32 size, void* buffer) override;
   bool _write(U32, const void*) override { return false; }

private:
   U32 fillBuffer();
   bool skip(U32 count);

   Stream* mStream = nullptr;
   U32 mUncompressedSize = 0;
   U32 mCurrentPosition = 0;
   bool mEOS = false;
   z_stream_s* mZStream = nullptr;
   U8* mInputBuffer = nullptr;
   U32 mOriginalSlavePosition = 0;
};

class ZipSubWStream : public FilterStream
{
public:
   static constexpr U32 OutputBufferSize = 2 * 1024 * 1024;

   ZipSubWStream();
   ~ZipSubWStream() override;

   bool attachStream(Stream* stream) override;
   /// Finishes the deflate stream and writes what is left to the inner stream.
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   bool hasCapability(Capability capability) const override { return capability & StreamWrite; }
   /// Uncompressed bytes taken so far.
   U32 getPosition() const override { return mCurrentPosition; }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return 0; }

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

private:
   bool flushOutput();

   Stream* mStream = nullptr;
   z_stream_s* mZStream = nullptr;
   U8* mOutputBuffer = nullptr;
   U32 mCurrentPosition = 0;
};
