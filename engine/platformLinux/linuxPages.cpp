#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/platformPages.h"

void* Platform::allocatePages(dsize_t bytes)
{
   if (!bytes)
      return nullptr;
   void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   return pages == MAP_FAILED ? nullptr : pages;
}

void Platform::releasePages(void* pages, dsize_t bytes)
{
   if (pages)
      ::munmap(pages, bytes);
}

void Platform::discardPages(void* from, dsize_t bytes)
{
   static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
   const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
   const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
   // MADV_DONTNEED rather than MADV_FREE: the pages leave the resident size
   // at once, not only once the system runs short.
   if (end > start)
      ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
