#include <sys/mman.h>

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
