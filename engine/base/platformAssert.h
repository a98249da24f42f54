#pragma once
// Fatal checks and warnings. A failed check is reported with its source file
// and line: on the console, in a dialog, and then the process stops or
// breaks into a debugger. Every module reports through these macros only.
#include "base/types.h"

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

   PlatformAssert() = default;
   virtual ~PlatformAssert() = default;

   /// Shows the report; with `retry` the user may choose to go on (true).
   /// This one prints it to standard error; the platform's handler shows a dialog.
   virtual bool displayMessage(const char* title, const char* message, bool retry);
   /// Handles one failed check; returns only when the program may go on.
   virtual bool process(Type type, const char* file, U32 line, const char* message);

   /// Installs `handler` (a new default one when null); a second install is ignored.
   static void create(PlatformAssert* handler = nullptr);
   static void destroy();

   /// Reports a failed check through the installed handler; without one the
   /// report is only printed. Returns true: the caller then breaks.
   /// Cold: checks sit on every hot path and almost never fail.
   [[gnu::cold]] static bool raise(Type type, const char* file, U32 line, const char* message);

   /// The script layer's question "are checks switched off?" (the global
   /// $FP::DisableAsserts, read when a check fails): when it answers true, a
   /// failed fatal check ends the process at once with exit code 1.
   static void setDisabledCheck(bool (*check)());
   /// True while the installed handler is reporting.
   bool isProcessing() const { return mProcessing; }

protected:
   bool mProcessing = false;
};

/// Formats into one shared 4,096-byte buffer (overwritten by the next call).
const char* formatTempText(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// True while a failed check is being reported; event dispatch pauses then.
bool isAssertInProgress();

namespace Platform
{
/// Stops in an attached debugger and then goes on; without a debugger the
/// process ends (abort), so a fatal check stays fatal.
void debugBreak();
/// True when a debugger is tracing the process.
bool isDebuggerAttached();
}

#define AssertFatal(cond, msg)                                                             \
   do {                                                                                    \
      if (__builtin_expect(!(cond), 0)) {                                                  \
         if (PlatformAssert::raise(PlatformAssert::Fatal, __FILE__, __LINE__, msg))        \
            ::Platform::debugBreak();                                                      \
      }                                                                                    \
   } while (0)

#define AssertISV(cond, msg)                                                               \
   do {                                                                                    \
      if (__builtin_expect(!(cond), 0)) {                                                  \
         if (PlatformAssert::raise(PlatformAssert::FatalISV, __FILE__, __LINE__, msg))     \
            ::Platform::debugBreak();                                                      \
      }                                                                                    \
   } while (0)

#define AssertWarn(cond, msg)                                                              \
   do {                                                                                    \
      if (!(cond))                                                                         \
         PlatformAssert::raise(PlatformAssert::Warning, __FILE__, __LINE__, msg);          \
   } while (0)
