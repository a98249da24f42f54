/*
 * Forwards reads, seeks and queries to the stream getStream() returns, and refuses writes. While
 * that stream is null, reads and seeks fail, no capability is reported, and position and size are
 * 0.
 */
#include "core/filterStream.h"

bool FilterStream::_read(U32 size, void* buffer)
{
   Stream* s = inner();
   if (!s)
      return false;
   bool ok = s->read(size, buffer);
   setStatus(s->getStatus());
   return ok;
}

bool FilterStream::_write(U32, const void*)
{
   return false;
}

bool FilterStream::hasCapability(Capability capability) const
{
   Stream* s = inner();
   return s && s->hasCapability(capability);
}

U32 FilterStream::getPosition() const
{
   Stream* s = inner();
   return s ? s->getPosition() : 0;
}

bool FilterStream::setPosition(U32 position)
{
   Stream* s = inner();
   return s && s->setPosition(position);
}

U32 FilterStream::getStreamSize()
{
   Stream* s = inner();
   return s ? s->getStreamSize() : 0;
}
