/*
 * Collects the descriptions of native script functions and later hands them to the console. Each
 * constructor runs init, which fills the common fields and pushes the record onto two lists, the
 * global one and its library's, then stores one callback or the group flag. Nothing reaches the
 * console at that point: ConsoleLibrary::link walks its own list later, and each record's link
 * picks the Con call that fits what was stored.
 */
#include "script/consoleConstructor.h"

#include "script/console.h"

// A constant initialiser, set before any record's constructor runs, so records of several files
// can push here whatever order their static initialisers take.
ConsoleConstructor* ConsoleConstructor::first = nullptr;

namespace
{
const char* gLastGroupUsage = nullptr;
}

// Keeps the string pointers as given, so the texts must outlive the record; the macros pass
// literals.
void ConsoleConstructor::init(ConsoleLibrary& library, const char* cName, const char* fName, const char* usg, S32 minArgs,
                              S32 maxArgs)
{
   mina = minArgs;
   maxa = maxArgs;
   funcName = fName;
   usage = usg;
   className = cName;
   next = first;
   first = this;
   nextInLibrary = library.newest;
   library.newest = this;
}

ConsoleConstructor::ConsoleConstructor(ConsoleLibrary& library, const char* cName, const char* fName, StringCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(library, cName, fName, usg, minArgs, maxArgs);
   sc = cb;
}

ConsoleConstructor::ConsoleConstructor(ConsoleLibrary& library, const char* cName, const char* fName, IntCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(library, cName, fName, usg, minArgs, maxArgs);
   ic = cb;
}

ConsoleConstructor::ConsoleConstructor(ConsoleLibrary& library, const char* cName, const char* fName, FloatCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(library, cName, fName, usg, minArgs, maxArgs);
   fc = cb;
}

ConsoleConstructor::ConsoleConstructor(ConsoleLibrary& library, const char* cName, const char* fName, VoidCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(library, cName, fName, usg, minArgs, maxArgs);
   vc = cb;
}

ConsoleConstructor::ConsoleConstructor(ConsoleLibrary& library, const char* cName, const char* fName, BoolCallback cb, const char* usg, S32 minArgs, S32 maxArgs)
{
   init(library, cName, fName, usg, minArgs, maxArgs);
   bc = cb;
}

ConsoleConstructor::ConsoleConstructor(ConsoleLibrary& library, const char* cName, const char* groupName, const char* usg)
{
   // A closing record passes no usage and takes the last one given, so both ends of an unnested
   // group carry the same text.
   if (usg)
      gLastGroupUsage = usg;
   init(library, cName, groupName, gLastGroupUsage, -1, -2);
   group = true;
}

void ConsoleConstructor::link() const
{
   // A record with no callback and neither flag set links nothing.
   if (sc)
      Con::addCommand(className, funcName, sc, usage, mina, maxa);
   else if (ic)
      Con::addCommand(className, funcName, ic, usage, mina, maxa);
   else if (fc)
      Con::addCommand(className, funcName, fc, usage, mina, maxa);
   else if (vc)
      Con::addCommand(className, funcName, vc, usage, mina, maxa);
   else if (bc)
      Con::addCommand(className, funcName, bc, usage, mina, maxa);
   else if (group)
      Con::markCommandGroup(className, funcName, usage);
   else if (overload)
      Con::addOverload(className, funcName, usage);
}

void ConsoleLibrary::link()
{
   // Records sit newest first and every entry goes to the head of its
   // namespace's list, so each namespace ends up in declaration order.
   for (ConsoleConstructor* walk = newest; walk; walk = walk->nextInLibrary)
      walk->link();
}
