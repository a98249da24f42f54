/*
 * Turns a failed check into a console line and, for the fatal kinds, a message and then the end of
 * the process or a debugger stop. raise hands the check to the one installed handler, whose
 * process logs it, asks the disabled check and then calls displayMessage; a false answer exits
 * with code 1. Before create and after destroy, raise only prints to standard output.
 */
#include "base/platformAssert.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/log.h"

namespace
{
const char* const kTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};

PlatformAssert* gHandler = nullptr;
bool (*gDisabledCheck)() = nullptr;

const char* typeName(PlatformAssert::Type type)
{
   // The cast turns a negative value into a huge one, so one comparison covers both ends: 3 gives
   // "Warning", 4 or -1 gives "Unknown".
   return unsigned(type) < 4 ? kTypeNames[type] : kTypeNames[0];
}

[[noreturn]] void exitNow(S32 exitCode)
{
   // No destructors or exit handlers run; only buffered output is kept.
   std::fflush(nullptr);
   std::_Exit(exitCode);
}
}

void PlatformAssert::setDisabledCheck(bool (*check)())
{
   gDisabledCheck = check;
}

bool PlatformAssert::displayMessage(const char* title, const char* message, bool retry)
{
   std::fprintf(stderr, "%s: %s\n", title, message);
   std::fflush(stderr);
   return false;
}

bool PlatformAssert::process(Type type, const char* file, U32 line, const char* message)
{
   // Still set when logging or the dialog fails a check of its own; without a debugger this aborts
   // instead of nesting reports.
   if (mProcessing)
      Platform::debugBreak();
   mProcessing = true;

   if (type == Warning)
      Con::warnfType(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", typeName(type), file, long(line), message);
   else
      Con::errorfType(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", typeName(type), file, long(line), message);

   if (type != Warning) {
      if (gDisabledCheck && gDisabledCheck())
         exitNow(1);
      char title[2048];
      std::snprintf(title, sizeof(title), "%s: (%s @ %ld)", typeName(type), file, long(line));
      if (!displayMessage(title, message, type == Fatal))
         exitNow(1);
      Platform::debugBreak();
   }

   mProcessing = false;
   return true;
}

void PlatformAssert::create(PlatformAssert* handler)
{
   // A handler refused here stays the caller's; an installed one is deleted by destroy, so it must
   // come from new.
   if (gHandler)
      return;
   gHandler = handler ? handler : new PlatformAssert();
}

void PlatformAssert::destroy()
{
   delete gHandler;
   gHandler = nullptr;
}

bool PlatformAssert::raise(Type type, const char* file, U32 line, const char* message)
{
   if (gHandler)
      return gHandler->process(type, file, line, message);
   std::printf("\n%s: (%s @ %ld) %s\n", typeName(type), file, long(line), message);
   std::fflush(stdout);
   return true;
}

const char* formatTempText(const char* format, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, format);
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}

bool isAssertInProgress()
{
   return gHandler && gHandler->isProcessing();
}

bool Platform::isDebuggerAttached()
{
   FILE* status = std::fopen("/proc/self/status", "r");
   if (!status)
      return false;
   char line[256];
   bool traced = false;
   while (std::fgets(line, sizeof(line), status))
      if (std::strncmp(line, "TracerPid:", 10) == 0) {
         // The number follows the 10 characters of the label, and atoi skips the tab between; 0
         // means no tracer.
         traced = std::atoi(line + 10) != 0;
         break;
      }
   std::fclose(status);
   return traced;
}

void Platform::debugBreak()
{
   if (isDebuggerAttached()) {
      std::raise(SIGTRAP);
      return;
   }
   // abort need not flush stdio, so buffered log text could be lost.
   std::fflush(nullptr);
   std::abort();
}
