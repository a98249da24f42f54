// Interim services the console needs before their owners exist: the
// interpreter's string stack replaces the return and argument buffers.
#include <cstring>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// --------------------------------------------------------------------------
// Return and argument buffers: a few rotating heap buffers, so a result stays
// valid across the next couple of requests as the string stack's would.
// --------------------------------------------------------------------------
namespace
{
char* rotatingBuffer(U32 size)
{
   static char* buffers[4] = {};
   static U32 sizes[4] = {};
   static U32 next = 0;
   U32 slot = next++ & 3;
   if (sizes[slot] < size) {
      delete[] buffers[slot];
      buffers[slot] = new char[size];
      sizes[slot] = size;
   }
   return buffers[slot];
}
}

char* Con::getReturnBuffer(U32 size)
{
   return rotatingBuffer(size ? size : 1);
}

char* Con::getArgBuffer(U32 size)
{
   return rotatingBuffer(size ? size : 1);
}

char* Con::getFloatArg(F64 value)
{
   char* buffer = getArgBuffer(32);
   Str::format(buffer, 32, "%g", value);
   return buffer;
}

char* Con::getIntArg(S32 value)
{
   char* buffer = getArgBuffer(32);
   Str::format(buffer, 32, "%d", value);
   return buffer;
}
