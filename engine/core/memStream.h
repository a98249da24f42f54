#pragma once
// A stream over a caller-owned block of memory. The block is never copied or
// freed and must outlive the stream.
#include "core/stream.h"

class MemStream : public Stream
{
public:
   MemStream(U32 size, void* buffer, bool allowRead = true, bool allowWrite = true);
   ~MemStream() override;

   bool hasCapability(Capability capability) const override;
   U32 getPosition() const override { return mPosition; }
   /// Past the end fails with UnknownError and leaves the position as it was.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mBufferSize; }

protected:
   /// A read running past the end copies what is there, sets EOS and fails.
   bool _read(U32 size, void* buffer) override;
   /// Copies what fits; EOS when the end is reached; true only if all fitted.
   bool _write(U32 size, const void* buffer) override;

private:
   U32 mBufferSize;
   U8* mBuffer;
   U32 mCapabilities;
   U32 mPosition;
};
