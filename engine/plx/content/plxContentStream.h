#pragma once
// Reading the names the content objects store in their streams.
#include "core/stream.h"
#include "sim/simObject.h"

namespace plxContentStream
{
/// A length byte and that many characters, terminated; false when either is
/// missing from the stream.
inline bool readName(Stream& stream, char buffer[256])
{
   U8 length = 0;
   if (!stream.read(&length) || (length && !stream.read(length, buffer)))
      return false;
   buffer[length] = 0;
   return true;
}

/// The name a datablock is found by again: its object name, else its id.
inline const char* storedName(SimObject* object)
{
   return object->getName() ? object->getName() : object->getIdString();
}
}
