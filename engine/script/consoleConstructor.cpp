#include "script/consoleConstructor.h"

#include "script/console.h"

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
   if (usg)
      gLastGroupUsage = usg;
   init(cName, groupName, gLastGroupUsage, -1, -2);
   group = true;
}

void ConsoleConstructor::setup()
{
   // Records sit newest first and every entry goes to the head of its
   // namespace's list, so each namespace ends up in declaration order.
   for (ConsoleConstructor* walk = first; walk; walk = walk->next) {
      if (walk->sc)
         Con::addCommand(walk->className, walk->funcName, walk->sc, walk->usage, walk->mina, walk->maxa);
      else if (walk->ic)
         Con::addCommand(walk->className, walk->funcName, walk->ic, walk->usage, walk->mina, walk->maxa);
      else if (walk->fc)
         Con::addCommand(walk->className, walk->funcName, walk->fc, walk->usage, walk->mina, walk->maxa);
      else if (walk->vc)
         Con::addCommand(walk->className, walk->funcName, walk->vc, walk->usage, walk->mina, walk->maxa);
      else if (walk->bc)
         Con::addCommand(walk->className, walk->funcName, walk->bc, walk->usage, walk->mina, walk->maxa);
      else if (walk->group)
         Con::markCommandGroup(walk->className, walk->funcName, walk->usage);
      else if (walk->overload)
         Con::addOverload(walk->className, walk->funcName, walk->usage);
   }
}
