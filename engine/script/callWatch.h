#pragma once
// Why script calls cannot take the interpreter's quick way just now: a trace
// under way, a debugger watching frames, texts lent to a call. Each reason
// is a bit of one byte, so the quick way tests them all at once.
#include "base/types.h"

namespace CallWatch
{
enum : U8
{
   Trace = 1,       ///< the trace prints or indents calls
   DebugFrames = 2, ///< a debugger wants to hear of every frame
   Lends = 4,       ///< texts are lent to calls under way
};
inline U8 gReasons = 0;
inline void set(U8 reason, bool on)
{
   gReasons = on ? U8(gReasons | reason) : U8(gReasons & ~reason);
}
/// Whether any reason holds: calls then take the general way.
inline bool any()
{
   return gReasons != 0;
}
}
