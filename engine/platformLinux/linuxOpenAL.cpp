// The sound library is OpenAL Soft, opened with dlopen and bound by name.
#include <dlfcn.h>
#include <stdlib.h>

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
struct ALEntry
{
   const char* name;
   void** dispatch;
   void* inert;
};

#define AL_FUNCTION(ret, name, params, inert) {#name, (void**)&ALDispatch::name, (void*)&Inert::name},
const ALEntry kAlCore[] = {
#include "platform/alFunctions.h"
};

#define AL_FUNCTION(ret, name, params, inert)
#define AL_EXT_FUNCTION(ret, name, params, inert) {#name, (void**)&ALDispatch::name, (void*)&Inert::name},
const ALEntry kAlExtensions[] = {
#include "platform/alFunctions.h"
};

void* sOpenAL = nullptr;

/// Keeps ALSA from reporting on stderr for as long as it lives. The sound
/// library probes ALSA when it looks for a device, and on a machine without
/// a sound card each failed probe prints a screenful of lines nobody asked
/// for; the engine says in one line that there is no device instead.
class QuietAlsa
{
public:
   QuietAlsa()
   {
      // The same loaded library the sound library uses, so its handler is ours.
      mLibrary = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
      if (mLibrary)
         mSetHandler = reinterpret_cast<SetHandler>(dlsym(mLibrary, "snd_lib_error_set_handler"));
      if (mSetHandler)
         mSetHandler(&silent);
   }
   ~QuietAlsa()
   {
      if (mSetHandler)
         mSetHandler(nullptr);
      if (mLibrary)
         dlclose(mLibrary);
   }
   QuietAlsa(const QuietAlsa&) = delete;
   QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
   typedef void (*Handler)(const char* file, int line, const char* function, int error, const char* format, ...);
   typedef int (*SetHandler)(Handler handler);
   static void silent(const char*, int, const char*, int, const char*, ...) {}

   void* mLibrary = nullptr;
   SetHandler mSetHandler = nullptr;
};
}

bool bindOpenAL()
{
   return bindOpenAL("libopenal.so.1");
}

bool bindOpenAL(const char* libraryName)
{
   unbindOpenAL();
   // OpenAL Soft logs its errors to stderr unless told otherwise, and it
   // reads the level once, when it is loaded. What matters to a game the
   // engine says itself; a level set by the user is left as it is.
   setenv("ALSOFT_LOGLEVEL", "0", 0);
   sOpenAL = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
   if (!sOpenAL)
      return false;

   bool complete = true;
   for (const ALEntry& entry : kAlCore) {
      void* address = dlsym(sOpenAL, entry.name);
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

   // The extension entries (EAXSet, EAXGet) are Creative's environmental
   // audio, which no sound library on Linux offers and the engine never
   // calls: they are not looked for, and stay null as a library without
   // them leaves them, with no line about what no driver here has.
   for (const ALEntry& entry : kAlExtensions)
      *entry.dispatch = nullptr;
   return true;
}

void unbindOpenAL()
{
   if (sOpenAL)
      dlclose(sOpenAL);
   sOpenAL = nullptr;
   for (const ALEntry& entry : kAlCore)
      *entry.dispatch = entry.inert;
   for (const ALEntry& entry : kAlExtensions)
      *entry.dispatch = entry.inert;
}

ALCdevice* openDefaultALDevice()
{
   QuietAlsa quiet;
   return alcOpenDevice(nullptr);
}
