#pragma once
// The console API: script variables by name, and the entry points that run
// script text and call script or native functions by name. Printing is
// base/log.h, included here for every caller of both.
#include <cstdarg>

#include "base/log.h"
#include "base/types.h"

class SimObject;
class Namespace;
struct EnumTable;

typedef const char* (*StringCallback)(SimObject* obj, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* obj, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* obj, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* obj, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* obj, S32 argc, const char** argv);

// Ids of the console types the console binds its own variables with. The full
// type table assigns every type its id; until it exists these four are served
// by a small built-in converter.
extern S32 TypeString;
extern S32 TypeS32;
extern S32 TypeF32;
extern S32 TypeBool;

namespace Con
{
// Start-up and shut-down.
void init();
void shutdown();
bool isActive();
/// Passwords handed to the remote consoles: traced calls show "<hidden>"
/// in place of an argument or result that equals one of them.
void addSecret(const char* text);
bool isSecret(const char* text);
/// Marks arguments of a function as passwords (bit n: argument n, 1 the
/// first; a method's object is argument 1). Code is searched for them as it
/// loads, before any of it runs: a text given there, or the global variable
/// given there, is secret from then on, and a script function that passes
/// its own parameter there has that parameter marked too. Traced calls of a
/// function show "<hidden>" for its marked arguments.
void addSecretParameters(const char* nsName, const char* function, U32 positions);
/// The marked positions of a function (0 when none).
U32 getSecretParameters(const char* nsName, const char* function);
/// A global variable (with its "$") whose value is a password.
void addSecretVariable(const char* name);

// Variables by name.
void setVariable(const char* name, const char* value);
void setBoolVariable(const char* name, bool value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
const char* getVariable(const char* name);
/// getVariable of a global variable by its interned name ("$" included):
/// the same text, found without measuring or hashing the name. Engine code
/// that reads a preference at every step keeps its name interned.
const char* getGlobalVariable(const char* internedName);
bool getBoolVariable(const char* name, bool def = false);
S32 getIntVariable(const char* name, S32 def = 0);
F32 getFloatVariable(const char* name, F32 def = 0.0f);
void setLocalVariable(const char* name, const char* value);
const char* getLocalVariable(const char* name);
bool addVariable(const char* name, S32 type, void* address);
bool removeVariable(const char* name);
bool isFunction(const char* name);

// Console types (bound variables and fields).
void setData(S32 type, void* address, S32 index, S32 argc, const char** argv, const EnumTable* table = nullptr, U32 flag = 0);
const char* getData(S32 type, void* address, S32 index, const EnumTable* table = nullptr, U32 flag = 0);

// Running script text and calling functions by name.
/// Text with a syntax error runs not at all, unless `runUpToError`: then
/// what compiled before the error runs. `syntaxError`, when given, says
/// whether there was one.
const char* evaluate(const char* text, bool echo = false, const char* fileName = nullptr, bool* syntaxError = nullptr,
                     bool runUpToError = false);
/// As evaluate with no file name (the text sees the locals of the script
/// running, if any), but its messages name `source` in place of "<input>".
const char* evaluateNamed(const char* text, const char* source);
const char* evaluatef(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* executeFunction(S32 argc, const char** argv);
const char* execute(SimObject* object, S32 argc, const char** argv);
const char* executef(S32 argc, ...);
const char* executefObject(SimObject* object, S32 argc, ...);
/// "file (line)" of the script statement that called the native code running
/// now (a function, a method, a field's setter), as the interpreter's own
/// messages name it; null when no script called it.
const char* scriptPositionText();

/// How many of the texts of a call of `method` on the object (argv as
/// execute takes it: the name, the object's id, then the arguments) the
/// call reads: every one for a native method, while calls are traced or
/// off the main thread; for a script method, the name and its parameters;
/// 0 when nothing would run. Code that makes costly argument texts (numbers
/// written by the engine for script callbacks) makes only these.
U32 argumentsRead(SimObject* object, const char* method);

// Buffers of the interpreter's string stack offered to native callbacks. A
// result may hold at most TextValueStack::MaxTextBytes (the size is taken
// whole, so a result measured in 64 bits is not cut to fit).
char* getReturnBuffer(dsize_t size);
/// A return buffer of `size` bytes holding the formatted text.
char* formatReturnBuffer(U32 size, const char* format, ...) __attribute__((format(printf, 2, 3)));
char* getArgBuffer(U32 size);
char* getFloatArg(F64 value);
char* getIntArg(S32 value);

// Utilities.
U32 tabComplete(char* line, U32 cursor, U32 maxResultLength, bool forward);
bool expandScriptFilename(char* out, U32 size, const char* path);

// Namespaces and registration.
Namespace* lookupNamespace(const char* name);
bool linkNamespaces(const char* parent, const char* child);
bool unlinkNamespaces(const char* parent, const char* child);
/// Gives back the namespace of that name when nothing needs it any more (see
/// Namespace::releaseIfUnused); an object calls it for the names it linked,
/// once it holds no pointer to them.
void releaseNamespace(const char* name);
bool classLinkNamespaces(Namespace* parent, Namespace* child);

void addCommand(const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void markCommandGroup(const char* nsName, const char* name, const char* usage = nullptr);
void beginCommandGroup(const char* nsName, const char* name, const char* usage);
void endCommandGroup(const char* nsName, const char* name);
void addOverload(const char* nsName, const char* name, const char* altUsage);
}
