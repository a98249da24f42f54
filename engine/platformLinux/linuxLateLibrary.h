#pragma once
// A shared library the engine loads on its first call into it rather than
// with the program, and the forwarders that stand in for its functions: a
// program that never calls it never pays for it nor for the libraries
// behind it.
#include <atomic>
#include <mutex>

class LinuxLateLibrary
{
public:
   /// `file` as the dynamic loader looks it up ("libSDL2-2.0.so.0").
   explicit constexpr LinuxLateLibrary(const char* file) : mFile(file) {}
   LinuxLateLibrary(const LinuxLateLibrary&) = delete;
   LinuxLateLibrary& operator=(const LinuxLateLibrary&) = delete;

   /// True once the library is in the process and callable.
   bool isLoaded() const;
   /// The address of one of its functions. A missing library or function
   /// ends the process with the loader's message, as the program loader
   /// would have had the library been linked in.
   void* symbol(const char* name);

private:
   void* handle();

   const char* mFile;
   std::mutex mLock;
   std::atomic<void*> mHandle{nullptr};
};

/// Defines the library's function `name` under its own name and declaration
/// (from the library's header), so the engine's calls link against it; the
/// definition finds the library's function on its first call.
#define QUESSA_LATE_FORWARD(library, ret, name, params, args)                                  \
   extern "C" ret name params                                                                  \
   {                                                                                           \
      static const auto function = reinterpret_cast<decltype(&name)>((library).symbol(#name)); \
      return function args;                                                                    \
   }
