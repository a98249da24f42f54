#pragma once
// Reads a shape from bytes kilnShapeFile.h wrote, the way the engine reads a
// shape file: null when the engine refuses it.
#include <memory>

#include "core/memStream.h"
#include "kiln/kilnShape.h"
#include "kilnShapeFile.h"

namespace kilnfile
{
inline std::unique_ptr<KilnShape> readBytes(Bytes bytes)
{
   auto shape = std::make_unique<KilnShape>();
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   if (!shape->read(stream))
      return nullptr;
   return shape;
}
}
