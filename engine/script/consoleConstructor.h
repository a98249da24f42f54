#pragma once
// Registration records of script functions and methods. Each binding file
// holds one library: its records are built by static initialisers, and the
// library's function (named in the file's DefineConsoleLibrary line) links
// them into namespaces. Game start-up calls every library from its one list,
// so a binding is live only when that list names it.
#include "script/console.h"

class ConsoleConstructor;

/// The records of one binding file, newest first.
class ConsoleLibrary
{
public:
   const char* name = nullptr;
   ConsoleConstructor* newest = nullptr;

   /// Links every record into its namespace (after each start of the console).
   void link();
};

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
   /// Every record of every library, newest first (tests find records here).
   ConsoleConstructor* next = nullptr;
   /// The next older record of the same library.
   ConsoleConstructor* nextInLibrary = nullptr;

   static ConsoleConstructor* first;

   ConsoleConstructor(ConsoleLibrary& library, const char* className, const char* funcName, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(ConsoleLibrary& library, const char* className, const char* funcName, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(ConsoleLibrary& library, const char* className, const char* funcName, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(ConsoleLibrary& library, const char* className, const char* funcName, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   ConsoleConstructor(ConsoleLibrary& library, const char* className, const char* funcName, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   /// A documentation group record (opening with a usage, closing without).
   ConsoleConstructor(ConsoleLibrary& library, const char* className, const char* groupName, const char* usage);

   /// Links this record into its namespace.
   void link() const;

private:
   void init(ConsoleLibrary& library, const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs);
};

// Every binding file names its library once, before its first record:
//   DefineConsoleLibrary(mathFunctions)
// defines ConsoleLibraries::mathFunctions(), the call that links the file's
// records, for game start-up's list of libraries.
#define DefineConsoleLibrary(libraryName)                               \
   namespace ConsoleLibraries                                          \
   {                                                                   \
   void libraryName();                                                 \
   }                                                                   \
   static ConsoleLibrary sConsoleLibrary{#libraryName, nullptr};       \
   void ConsoleLibraries::libraryName()                                \
   {                                                                   \
      sConsoleLibrary.link();                                          \
   }

// Registration of a global script function:
//   ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])") { ... }
// The body sees `obj`, `argc` and `argv` (argv[0] is the function name).
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage)                                  \
   static returnType c##name(SimObject*, S32, const char** argv);                                  \
   static ConsoleConstructor g##name##obj(sConsoleLibrary, nullptr, #name, c##name, usage, minArgs, maxArgs);       \
   static returnType c##name(SimObject*, S32 argc, const char** argv)

#define ConsoleFunctionGroupBegin(groupName, usage) \
   static ConsoleConstructor gConsoleGroupBegin##groupName(sConsoleLibrary, nullptr, #groupName, usage)

#define ConsoleFunctionGroupEnd(groupName) \
   static ConsoleConstructor gConsoleGroupEnd##groupName(sConsoleLibrary, nullptr, #groupName, nullptr)

/// The step a class may give every script method of its own and of its
/// subclasses, run before the method: a member `enterScriptMethod()`.
template <class T>
inline T* enterScriptMethod(T* object)
{
   if constexpr (requires { object->enterScriptMethod(); })
      object->enterScriptMethod();
   return object;
}

// Registration of a script method: the body sees `object` as className*.
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage)                                    \
   static inline returnType c##className##name(className*, S32, const char** argv);                           \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)               \
   {                                                                                                           \
      return c##className##name(enterScriptMethod(static_cast<className*>(object)), argc, argv);               \
   }                                                                                                           \
   static ConsoleConstructor className##name##obj(sConsoleLibrary, #className, #name, c##className##name##caster, usage,        \
                                                  minArgs, maxArgs);                                           \
   static inline returnType c##className##name(className* object, S32 argc, const char** argv)

#define ConsoleMethodGroupBegin(className, groupName, usage) \
   static ConsoleConstructor className##groupName##GroupBegin(sConsoleLibrary, #className, #groupName, usage)

#define ConsoleMethodGroupEnd(className, groupName) \
   static ConsoleConstructor className##groupName##GroupEnd(sConsoleLibrary, #className, #groupName, nullptr)
