/*
 * Opens the shared library at the first symbol lookup and keeps its handle in an atomic, so later
 * lookups skip the lock. A failed load or lookup prints the loader's message and exits with 127.
 */
#include "platformLinux/linuxLateLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

bool LinuxLateLibrary::isLoaded() const
{
   return mHandle.load(std::memory_order_acquire) != nullptr;
}

void* LinuxLateLibrary::handle()
{
   if (void* loaded = mHandle.load(std::memory_order_acquire))
      return loaded;
   std::lock_guard<std::mutex> guard(mLock);
   // Looked at again because another thread may have loaded it meanwhile.
   void* loaded = mHandle.load(std::memory_order_relaxed);
   if (!loaded)
      loaded = dlopen(mFile, RTLD_NOW | RTLD_LOCAL);
   if (!loaded) {
      std::fprintf(stderr, "%s\n", dlerror());
      std::_Exit(127);
   }
   mHandle.store(loaded, std::memory_order_release);
   return loaded;
}

void* LinuxLateLibrary::symbol(const char* name)
{
   void* address = dlsym(handle(), name);
   if (!address) {
      std::fprintf(stderr, "%s: %s\n", mFile, dlerror());
      std::_Exit(127);
   }
   return address;
}
