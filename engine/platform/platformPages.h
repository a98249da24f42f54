#pragma once
// Memory straight from the system, in whole pages, that goes back to it the
// moment it is released: for large tables that come and go with what a peer
// does (a connection's ghost tables), which the engine heap would keep for
// the rest of the run once they had been made.
#include "base/types.h"

namespace Platform
{
/// `bytes` of zeroed memory, or null when the system has none.
void* allocatePages(dsize_t bytes);
/// Gives back what allocatePages handed out for the same `bytes`.
void releasePages(void* pages, dsize_t bytes);
}
