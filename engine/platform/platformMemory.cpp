#include "base/memory.h"

#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "platform/memoryHeap.h"


#ifdef QUESSA_ENGINE_HEAP

namespace
{
// Constant-initialised, so static constructors anywhere may allocate, and
// never destroyed: objects freed during exit still find it intact.
// The main thread, first to allocate, serves its small blocks from a cache.
constinit MemoryHeap gEngineHeap(std::malloc, std::free, true);

inline void* allocateObject(std::size_t size, bool array)
{
   // new must give a distinct address even for 0 bytes.
   return gEngineHeap.allocate(size ? size : 1, array);
}

// Alignments beyond the heap's 16 bytes: over-allocate and keep the heap's own
// address just below the aligned one, where the matching delete finds it.
void* allocateAligned(std::size_t size, std::align_val_t alignment, bool array)
{
   const std::size_t align = std::size_t(alignment);
   if (align <= 16)
      return allocateObject(size, array);
   std::size_t total = size + align;
   if (total < size)
      total = SIZE_MAX; // the heap reports the failure
   char* raw = static_cast<char*>(gEngineHeap.allocate(total, array));
   uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + align) & ~(uintptr_t(align) - 1);
   reinterpret_cast<void**>(aligned)[-1] = raw;
   return reinterpret_cast<void*>(aligned);
}

void releaseAligned(void* mem, std::align_val_t alignment)
{
   if (!mem)
      return;
   if (std::size_t(alignment) <= 16)
      gEngineHeap.release(mem);
   else
      gEngineHeap.release(static_cast<void**>(mem)[-1]);
}
}

void* Memory::allocate(dsize_t size, const char*, U32)
{
   return gEngineHeap.allocate(size, false);
}

void Memory::release(void* mem)
{
   gEngineHeap.release(mem);
}

void* Memory::reallocate(void* mem, dsize_t size, const char*, U32)
{
   return gEngineHeap.reallocate(mem, size);
}

void Memory::setBreakAlloc(S32 number)
{
   gEngineHeap.setBreakAlloc(number);
}

void Memory::setMinimumPageSize(U32 bytes)
{
   gEngineHeap.setMinimumPageSize(bytes);
}

dsize_t Memory::getAllocatedBytes()
{
   return gEngineHeap.getAllocatedBytes();
}

void Memory::dumpFreeBlocks()
{
   gEngineHeap.dumpFreeBlocks();
}

void Memory::returnIdlePages()
{
   gEngineHeap.returnIdlePages();
}

void* operator new(std::size_t size)
{
   return allocateObject(size, false);
}
void* operator new[](std::size_t size)
{
   return allocateObject(size, true);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
   return allocateObject(size, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
   return allocateObject(size, true);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
   return allocateAligned(size, alignment, false);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
   return allocateAligned(size, alignment, true);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
   return allocateAligned(size, alignment, false);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
   return allocateAligned(size, alignment, true);
}

void operator delete(void* mem) noexcept
{
   gEngineHeap.release(mem);
}
void operator delete[](void* mem) noexcept
{
   gEngineHeap.release(mem);
}
void operator delete(void* mem, std::size_t) noexcept
{
   gEngineHeap.release(mem);
}
void operator delete[](void* mem, std::size_t) noexcept
{
   gEngineHeap.release(mem);
}
void operator delete(void* mem, const std::nothrow_t&) noexcept
{
   gEngineHeap.release(mem);
}
void operator delete[](void* mem, const std::nothrow_t&) noexcept
{
   gEngineHeap.release(mem);
}
void operator delete(void* mem, std::align_val_t alignment) noexcept
{
   releaseAligned(mem, alignment);
}
void operator delete[](void* mem, std::align_val_t alignment) noexcept
{
   releaseAligned(mem, alignment);
}
void operator delete(void* mem, std::size_t, std::align_val_t alignment) noexcept
{
   releaseAligned(mem, alignment);
}
void operator delete[](void* mem, std::size_t, std::align_val_t alignment) noexcept
{
   releaseAligned(mem, alignment);
}
void operator delete(void* mem, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
   releaseAligned(mem, alignment);
}
void operator delete[](void* mem, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
   releaseAligned(mem, alignment);
}

#else

// Without the engine heap everything goes to the C library, so memory tools
// see every allocation.
void* Memory::allocate(dsize_t size, const char*, U32)
{
   return size ? std::malloc(size) : nullptr;
}

void Memory::release(void* mem)
{
   std::free(mem);
}

void* Memory::reallocate(void* mem, dsize_t size, const char*, U32)
{
   if (size == 0) {
      std::free(mem);
      return nullptr;
   }
   return std::realloc(mem, size);
}

void Memory::setBreakAlloc(S32)
{
}

void Memory::setMinimumPageSize(U32)
{
}

dsize_t Memory::getAllocatedBytes()
{
   return 0;
}

void Memory::dumpFreeBlocks()
{
   Con::printf("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", 0, 0, 1000, 0.0);
}

// The C library gives back what it sees fit on its own.
void Memory::returnIdlePages()
{
}

#endif
