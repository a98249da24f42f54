/*
 * Sizes, moves and frees the raw block behind a Vector, handing block, capacity and count back
 * through the caller's pointers.
 */
#include "base/tVector.h"

#include <algorithm>
#include "base/memory.h"

namespace
{
// The only place Vector storage is obtained and returned.
void* storageResize(void* block, dsize_t bytes)
{
   return Memory::reallocate(block, bytes, "core/tVector");
}

void storageFree(void* block)
{
   Memory::release(block);
}
}

void VectorResize(U32* capacity, U32* count, void** elements, U32 newCount, U32 elementSize,
                  VectorRelocate relocate)
{
   if (newCount == 0)
   {
      // No destructors run here; the caller must already have destroyed its elements.
      storageFree(*elements);
      *elements = nullptr;
      *capacity = 0;
      *count = 0;
      return;
   }

   // Above this limit adding 15 would wrap and the capacity would round to 0.
   AssertISV(newCount <= U32_MAX - 15, "Vector: element count out of range");
   // For example, 17 becomes 32 & ~15 = 32, and 16 becomes 31 & ~15 = 16.
   const U32 newCapacity = (newCount + 15) & ~15u;
   const dsize_t bytes = dsize_t(newCapacity) * elementSize;

   void* block;
   if (relocate == nullptr || *elements == nullptr)
      block = storageResize(*elements, bytes);
   else
   {
      block = storageResize(nullptr, bytes);
      AssertISV(block != nullptr, "Vector: out of memory");
      // Elements past newCount are neither moved nor destroyed.
      relocate(block, *elements, std::min(*count, newCount));
      storageFree(*elements);
   }
   AssertISV(block != nullptr, "Vector: out of memory");

   *elements = block;
   *capacity = newCapacity;
   *count = newCount;
}
