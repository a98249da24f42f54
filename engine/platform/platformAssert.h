#pragma once
// Fatal checks and warnings. The full assertion service (dialogs, the console
// path, $FP::DisableAsserts) lives in platformAssert.cpp; every module reports
// through these macros only.
#include "platform/types.h"

class PlatformAssert
{
public:
   enum Type
   {
      Unknown = 0,
      FatalISV = 1,
      Fatal = 2,
      Warning = 3,
   };
   /// Reports a failed check; returns true when the caller should break.
   static bool raise(Type type, const char* file, U32 line, const char* message);
};

/// Formats into one shared 4,096-byte buffer (overwritten by the next call).
const char* formatTempText(const char* format, ...);
bool isAssertInProgress();

namespace Platform
{
/// Stops in a debugger, or ends the process when none is attached.
[[noreturn]] void debugBreak();
}

#define AssertFatal(cond, msg)                                                             \
   do {                                                                                    \
      if (!(cond)) {                                                                       \
         if (PlatformAssert::raise(PlatformAssert::Fatal, __FILE__, __LINE__, msg))        \
            ::Platform::debugBreak();                                                      \
      }                                                                                    \
   } while (0)

#define AssertISV(cond, msg)                                                               \
   do {                                                                                    \
      if (!(cond)) {                                                                       \
         if (PlatformAssert::raise(PlatformAssert::FatalISV, __FILE__, __LINE__, msg))     \
            ::Platform::debugBreak();                                                      \
      }                                                                                    \
   } while (0)

#define AssertWarn(cond, msg)                                                              \
   do {                                                                                    \
      if (!(cond))                                                                         \
         PlatformAssert::raise(PlatformAssert::Warning, __FILE__, __LINE__, msg);          \
   } while (0)
