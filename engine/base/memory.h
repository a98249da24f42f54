#pragma once
// Raw memory for buffers, and the thin memory functions. With the engine heap
// built in (QUESSA_ENGINE_HEAP) these and global new/delete share that heap;
// otherwise they use the C library allocator.
#include <cstring>
#include <new>

#include "base/types.h"

namespace Memory
{
/// Size 0 gives null. The file and line are accepted for callers that pass them.
void* allocate(dsize_t size, const char* fileName = nullptr, U32 line = 0);
void release(void* mem);
/// Size 0 frees and gives null; a null pointer allocates.
void* reallocate(void* mem, dsize_t size, const char* fileName = nullptr, U32 line = 0);

/// Breaks into the debugger at the given allocation number (-1: never).
void setBreakAlloc(S32 number);
void setMinimumPageSize(U32 bytes);
/// Payload bytes of every block in use (0 without the engine heap).
dsize_t getAllocatedBytes();
/// Prints the free-block statistics (the FreeMemoryDump script function).
void dumpFreeBlocks();
/// Gives the system back the memory under large free blocks that stayed
/// free since the last call (the main loop calls it once a second).
void returnIdlePages();

/// Areas must not overlap.
inline void copy(void* to, const void* from, dsize_t n)
{
   std::memcpy(to, from, n);
}
/// Areas may overlap.
inline void move(void* to, const void* from, dsize_t n)
{
   std::memmove(to, from, n);
}
inline void set(void* to, S32 value, dsize_t n)
{
   std::memset(to, value, n);
}
/// Negative, 0 or positive, as the first differing byte compares.
inline S32 compare(const void* a, const void* b, dsize_t n)
{
   return std::memcmp(a, b, n);
}
}
