#pragma once
// Memory straight from the system, in whole pages, that goes back to it the
// moment it is released: for large tables that come and go with what a peer
// does (a connection's ghost tables). Also the way the engine heap lets the
// system take back the pages under large free blocks it keeps.
#include "base/types.h"

namespace Platform
{
/// `bytes` of zeroed memory, or null when the system has none.
void* allocatePages(dsize_t bytes);
/// Gives back what allocatePages handed out for the same `bytes`.
void releasePages(void* pages, dsize_t bytes);
/// The system may take back the whole pages inside [from, from + bytes) while
/// the caller keeps the range: they read as zeros when next touched. Bytes
/// outside whole pages are left as they are. The range must be private
/// memory the caller owns (its own heap's, or allocatePages').
void discardPages(void* from, dsize_t bytes);
}
