/*
 * Formats console messages and passes each finished line first to the registered consumers, in the
 * order they were added, then to standard output. The printf-style functions differ just in the
 * level and type they give to printMessage, which does not use the type. The consumer list is
 * shared and has no lock.
 */
#include <cstdio>
#include <vector>

#include "console/console.h"

// Until the console core is up, lines go to the registered consumers and to
// standard output so that nothing printed during start-up is lost.
namespace
{
std::vector<Con::ConsumerCallback>& consumers()
{
   // Built on first use, so a consumer can be added while other files' static objects are still
   // being constructed.
   static std::vector<Con::ConsumerCallback> list;
   return list;
}
}

void Con::printMessage(ConsoleLogEntry::Level level, ConsoleLogEntry::Type, const char* format, va_list args)
{
   // Text beyond 4095 characters is cut off; vsnprintf still ends it with a zero.
   char buffer[4096];
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   // A consumer must not add or remove consumers here, as that would invalidate the loop's
   // iterators.
   for (ConsumerCallback consumer : consumers())
      consumer(level, buffer);
   std::fputs(buffer, stdout);
   std::fputc('\n', stdout);
}

#define QUESSA_CON_PRINT(level, type)                 \
   va_list args;                                      \
   va_start(args, format);                            \
   printMessage(level, type, format, args);           \
   va_end(args)

void Con::printf(const char* format, ...) { QUESSA_CON_PRINT(ConsoleLogEntry::Normal, ConsoleLogEntry::General); }
void Con::warnf(const char* format, ...) { QUESSA_CON_PRINT(ConsoleLogEntry::Warning, ConsoleLogEntry::General); }
void Con::errorf(const char* format, ...) { QUESSA_CON_PRINT(ConsoleLogEntry::Error, ConsoleLogEntry::General); }
void Con::warnfType(ConsoleLogEntry::Type type, const char* format, ...) { QUESSA_CON_PRINT(ConsoleLogEntry::Warning, type); }
void Con::errorfType(ConsoleLogEntry::Type type, const char* format, ...) { QUESSA_CON_PRINT(ConsoleLogEntry::Error, type); }

void Con::addConsumer(ConsumerCallback consumer)
{
   consumers().push_back(consumer);
}

void Con::removeConsumer(ConsumerCallback consumer)
{
   auto& list = consumers();
   for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == consumer) {
         // Erasing invalidates the iterator, hence the immediate return. A consumer added twice
         // needs two removals.
         list.erase(it);
         return;
      }
}

bool Con::isActive()
{
   return false;
}
