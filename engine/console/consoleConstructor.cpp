/*
 * Collects console function registrations in a linked list that runs through the registration
 * objects themselves. Each constructor passes the common fields to init, which puts the object at
 * the head, so the list runs from newest to oldest. The callback versions then store their
 * function in the member for its return type, while the group version sets a flag instead.
 */
#include "console/consoleConstructor.h"

// Constant-initialised, so it is already null when static registration objects in other files are
// constructed.
ConsoleConstructor* ConsoleConstructor::first = nullptr;

namespace
{
const char* gLastGroupUsage = nullptr;
}

void ConsoleConstructor::init(const char* cName, const char* fName, const char* usg, S32 minArgs, S32 maxArgs)
{
   mina = minArgs;
   maxa = maxArgs;
   funcName = fName;
   usage = usg;
   className = cName;
   // The list holds the object's own address, so the object must outlive the list's use.
   next = first;
   first = this;
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, StringCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(cName, fName, usg, minArgs, maxArgs);
   sc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, IntCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(cName, fName, usg, minArgs, maxArgs);
   ic = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, FloatCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(cName, fName, usg, minArgs, maxArgs);
   fc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, VoidCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(cName, fName, usg, minArgs, maxArgs);
   vc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, BoolCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(cName, fName, usg, minArgs, maxArgs);
   bc = cb;
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* groupName, const char* usg)
{
   // A null usage reuses the text of the last group that gave one, so the result depends on
   // construction order.
   if (usg)
      gLastGroupUsage = usg;
   init(cName, groupName, gLastGroupUsage, -1, -2);
   group = true;
}

void ConsoleConstructor::setup()
{
   // Linking into namespaces arrives with the namespace system.
}
