// The sound library is OpenAL Soft, opened with dlopen and bound by name.
#include <dlfcn.h>

#include "base/log.h"
#include "platform/platformAudio.h"

namespace
{
// The stand-ins: each ignores its arguments and answers "nothing" (the error
// getters answer an error, so callers that check see one).
namespace Inert
{
#define AL_FUNCTION(ret, name, params, inert) \
   ret name params { return (ret)(inert); }
#define AL_EXT_FUNCTION(ret, name, params, inert) AL_FUNCTION(ret, name, params, inert)
#include "platform/alFunctions.h"
}
}

namespace ALDispatch
{
#define AL_FUNCTION(ret, name, params, inert) name##_fn name = &Inert::name;
#define AL_EXT_FUNCTION(ret, name, params, inert) AL_FUNCTION(ret, name, params, inert)
#include "platform/alFunctions.h"
}

namespace
{
struct Entry
{
   const char* name;
   void** dispatch;
   void* inert;
};

#define AL_FUNCTION(ret, name, params, inert) {#name, (void**)&ALDispatch::name, (void*)&Inert::name},
const Entry kCore[] = {
#include "platform/alFunctions.h"
};

#define AL_FUNCTION(ret, name, params, inert)
#define AL_EXT_FUNCTION(ret, name, params, inert) {#name, (void**)&ALDispatch::name, (void*)&Inert::name},
const Entry kExtensions[] = {
#include "platform/alFunctions.h"
};

void* sLibrary = nullptr;
}

bool bindOpenAL()
{
   return bindOpenAL("libopenal.so.1");
}

bool bindOpenAL(const char* libraryName)
{
   unbindOpenAL();
   sLibrary = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
   if (!sLibrary)
      return false;

   bool complete = true;
   for (const Entry& entry : kCore) {
      void* address = dlsym(sLibrary, entry.name);
      if (!address) {
         Con::errorf(" Missing OpenAL function '%s'", entry.name);
         complete = false;
         continue;
      }
      *entry.dispatch = address;
   }
   if (!complete) {
      unbindOpenAL();
      return false;
   }

   for (const Entry& entry : kExtensions) {
      *entry.dispatch = alGetProcAddress(entry.name);
      if (!*entry.dispatch)
         Con::errorf(" Missing OpenAL Extension function '%s'", entry.name);
   }
   return true;
}

void unbindOpenAL()
{
   if (sLibrary)
      dlclose(sLibrary);
   sLibrary = nullptr;
   for (const Entry& entry : kCore)
      *entry.dispatch = entry.inert;
   for (const Entry& entry : kExtensions)
      *entry.dispatch = entry.inert;
}
