#pragma once
// A stream that reads through another one (decoders, windows onto part of a
// stream). The inner stream is borrowed: detaching or destroying a filter
// never deletes it.
#include "core/stream.h"

class FilterStream : public Stream
{
public:
   ~FilterStream() override {}

   virtual bool attachStream(Stream* stream) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() = 0;

   // By default capabilities, position and size are the inner stream's.
   bool hasCapability(Capability capability) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

protected:
   /// Reads from the inner stream and takes over its status.
   bool _read(U32 size, void* buffer) override;
   /// Filters are read-only unless a subclass says otherwise.
   bool _write(U32 size, const void* buffer) override;

private:
   Stream* inner() const { return const_cast<FilterStream*>(this)->getStream(); }
};
