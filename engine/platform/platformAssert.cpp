#include "platform/platformAssert.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Minimal assertion service: prints the report and asks for a break. The
// process layer installs the full handler (console, dialog, exit codes).
namespace
{
const char* const kTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};
}

bool PlatformAssert::raise(Type type, const char* file, U32 line, const char* message)
{
   std::printf("\n%s: (%s @ %ld) %s\n", kTypeNames[type], file, (long)line, message);
   std::fflush(stdout);
   return type != Warning;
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
   return false;
}

void Platform::debugBreak()
{
   std::raise(SIGTRAP);
   std::abort();
}
