#pragma once
// Collects the console lines printed while it lives, and finds registered
// script functions so tests can call them as the console would.
#include <cstring>
#include <string>
#include <vector>

#include "script/console.h"
#include "script/consoleConstructor.h"

class ConCapture
{
public:
   ConCapture()
   {
      sActive = this;
      Con::addConsumer(&consume);
   }
   ~ConCapture()
   {
      Con::removeConsumer(&consume);
      sActive = nullptr;
   }
   std::vector<std::string> take() { return std::exchange(mLines, {}); }

private:
   static void consume(U32, const char* line) { sActive->mLines.push_back(line); }
   static inline ConCapture* sActive = nullptr;
   std::vector<std::string> mLines;
};

inline ConsoleConstructor* findConsoleFunction(const char* name)
{
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (!c->group && !c->className && std::strcmp(c->funcName, name) == 0)
         return c;
   return nullptr;
}

inline void callConsoleFunction(const char* name, std::vector<const char*> args)
{
   ConsoleConstructor* c = findConsoleFunction(name);
   args.insert(args.begin(), name);
   if (c && c->vc)
      c->vc(nullptr, S32(args.size()), args.data());
}
