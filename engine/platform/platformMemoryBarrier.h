#pragma once
// A memory barrier that one thread raises on behalf of all the others, so
// that their own hot paths may do without one (the engine heap's per-thread
// caches rely on it when another thread hands their blocks back).
#include "base/types.h"

namespace Platform
{
/// Prepares the process for processMemoryBarrier; false when this system
/// has no such barrier, and the callers must then fence on their own.
bool enableProcessMemoryBarrier();
/// Returns once every thread of the process has passed a full barrier.
void processMemoryBarrier();
}
