#pragma once
// Static registration records of script functions and methods. Each record is
// built by a static initialiser and pushed at the head of one global list;
// the console links the whole list into namespaces when it starts.
#include "script/console.h"

class ConsoleConstructor
{
public:
   StringCallback sc = nullptr;
   IntCallback ic = nullptr;
   FloatCallback fc = nullptr;
   VoidCallback vc = nullptr;
   BoolCallback bc = nullptr;
   bool group = false;
   bool overload = false;
   S32 mina = 0;
   S32 maxa = 0;
   const char* usage = nullptr;
   const char* funcName = nullptr;
   const char* className = nullptr;
   ConsoleConstructor* next = nullptr;

   static ConsoleConstructor* first;

   ConsoleConstructor(const char* className, const char* funcName, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(const char* className, const char* funcName, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   /// A documentation group record (opening with a usage, closing without).
   ConsoleConstructor(const char* className, const char* groupName, const char* usage);

   /// Links every record into its namespace; called once by Con::init.
   static void setup();

private:
   void init(const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs);
};

// Registration of a global script function:
//   ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])") { ... }
// The body sees `obj`, `argc` and `argv` (argv[0] is the function name).
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage)                                  \
   static returnType c##name(SimObject*, S32, const char** argv);                                  \
   static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage, minArgs, maxArgs);       \
   static returnType c##name(SimObject*, S32 argc, const char** argv)

#define ConsoleFunctionGroupBegin(groupName, usage) \
   static ConsoleConstructor gConsoleGroupBegin##groupName(nullptr, #groupName, usage)

#define ConsoleFunctionGroupEnd(groupName) \
   static ConsoleConstructor gConsoleGroupEnd##groupName(nullptr, #groupName, nullptr)

// Registration of a script method: the body sees `object` as className*.
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage)                                    \
   static inline returnType c##className##name(className*, S32, const char** argv);                           \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)               \
   {                                                                                                           \
      return c##className##name(static_cast<className*>(object), argc, argv);                                  \
   }                                                                                                           \
   static ConsoleConstructor className##name##obj(#className, #name, c##className##name##caster, usage,        \
                                                  minArgs, maxArgs);                                           \
   static inline returnType c##className##name(className* object, S32 argc, const char** argv)

#define ConsoleMethodGroupBegin(className, groupName, usage) \
   static ConsoleConstructor className##groupName##GroupBegin(#className, #groupName, usage)

#define ConsoleMethodGroupEnd(className, groupName) \
   static ConsoleConstructor className##groupName##GroupEnd(#className, #groupName, nullptr)
