/*
 * Stands between native code and the script interpreter: it reads and writes script variables by
 * name, runs script text, calls script or native functions, completes typed names, expands script
 * paths and registers commands. Names are turned into interned strings first and then handed to
 * the shared interpreter state or to a namespace. Con::init has to run before variables, commands
 * or calls are used, and the thread that runs it becomes the main thread, to which function and
 * method calls from other threads are forwarded. Calls by name come together in executeFunction
 * for plain functions and in execute for methods of an object. Passwords are kept in lists of
 * their own, which isSecret consults so that other code can hide them.
 */
#include "script/console.h"
#include "base/platformAssert.h"
#include "base/settings.h"
#include "script/compiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/codeBlock.h"
#include "script/compiledEval.h"
#include "script/consoleInternal.h"
#include "script/dynamicTypes.h"
#include "script/objectModel.h"
#include "script/scriptFiles.h"
#include "script/stringStack.h"
#include "base/tVector.h"
#include "base/str.h"
#include "platform/platformFile.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"

DefineConsoleLibrary(console)

InternedString Con::gCurrentFile = nullptr;
InternedString Con::gCurrentRoot = nullptr;
bool Con::gWarnUndefinedVariables = false;

namespace
{
bool sActive = false;

// The lower layers' settings are the console's global variables.
class VariableSettings : public Settings::Store
{
public:
   const char* get(const char* name) override { return Con::getVariable(name); }
   void set(const char* name, const char* value) override { Con::setVariable(name, value); }
};
VariableSettings sVariableSettings;
S32 sPrintLevel = 10;

// Adds the text to the string table when it is new, so the writing and calling paths use it. Paths
// that only ask about a name, such as isFunction or removeVariable, use StringTable->lookup
// instead, which keeps unknown names from filling the table.
InternedString intern(const char* text)
{
   return StringTable->insert(text, false);
}

/// Puts `prefix` in front of a name that lacks it, bounded by the scratch buffer.
const char* prefixName(char prefix, const char* name, char* scratch, U32 size)
{
   // A name that already has its prefix is returned as it is, without a copy. Otherwise the result
   // points into scratch, so the caller's buffer must live as long as the name is used.
   if (name[0] == prefix)
      return name;
   scratch[0] = prefix;
   // Two bytes are held back, one for the prefix and one for the terminator. With a size of 8,
   // index 0 holds the prefix, indexes 1 to 6 hold up to six characters of the name and index 7
   // the zero; a longer name is cut.
   Str::copyN(scratch + 1, name, size - 2);
   scratch[size - 1] = 0;
   return scratch;
}
}

// ==========================================================================
// Start-up and shut-down
// ==========================================================================
void Con::init()
{
   sActive = true;
   startNewLogFile();
   // The log file is written at a script's asking (setLogMode), so it passes
   // the same gate as the script's own writes.
   setLogFileOpener(&ScriptFiles::openLogFile);
   gWarnUndefinedVariables = false;
   // The calling thread is recorded as the one that may run script. executeFunction, execute and
   // argumentsRead test against it.
   setMainThread();

   Namespace::init();
   Compiler::registerScriptGrammar();

   // setVariable supplies the missing prefix, so this creates "$Con::prompt", which evaluate
   // prints in front of echoed text.
   setVariable("Con::prompt", "% ");
   addVariable("Con::logBufferEnabled", TypeBool, &logBufferEnabled());
   addVariable("Con::printLevel", TypeS32, &sPrintLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedVariables);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);
   // From here on the lower layers read and write their settings as script variables, so this
   // waits until the namespaces and the console's own variables are set up.
   Settings::setStore(&sVariableSettings);
   // isActive is tested first, so an assert raised after shutdown does not reach into the
   // variables.
   PlatformAssert::setDisabledCheck([] { return Con::isActive() && Con::getBoolVariable("$FP::DisableAsserts"); });

   ConsoleBaseType::initialize();
   AbstractClassRep::initialize();
}

// Takes things down in dependency order: the settings store is detached before the namespaces go,
// and a pending repeated line is ended while the log file is still open.
void Con::shutdown()
{
   sActive = false;
   Settings::setStore(nullptr);
   endRepeatedLine();
   closeLogFile();
   Namespace::shutdown();
}

bool Con::isActive()
{
   return sActive;
}


// ==========================================================================
// Variables by name
// ==========================================================================
void Con::setVariable(const char* name, const char* value)
{
   // The prefixed name lives only in this stack buffer, which is enough because intern gives back
   // the string table's own text.
   char scratch[MaxLineLength];
   name = prefixName('$', name, scratch, sizeof(scratch));
   gInterpreterState.globalVars.setVariable(intern(name), value);
}

void Con::setBoolVariable(const char* name, bool value)
{
   setVariable(name, value ? "1" : "0");
}

void Con::setIntVariable(const char* name, S32 value)
{
   char text[32];
   Str::format(text, sizeof(text), "%d", value);
   setVariable(name, text);
}

// "%g" keeps six significant digits, so a value can lose precision on its way through the text:
// 1234567 is stored as "1.23457e+06".
void Con::setFloatVariable(const char* name, F32 value)
{
   char text[32];
   Str::format(text, sizeof(text), "%g", F64(value));
   setVariable(name, text);
}

namespace
{
// "object.field[.field...]": each field's value names the object whose field
// the next part reads.
const char* getObjectPathValue(const char* path)
{
   // Works on a copy because the path is cut apart in place by writing zeros over its dots.
   // getVariable comes here only for a name that has a dot.
   ObjectModel* objects = ObjectModel::get();
   char scratch[Con::MaxLineLength];
   Str::copyN(scratch, path, sizeof(scratch) - 1);
   scratch[sizeof(scratch) - 1] = 0;

   char* part = scratch;
   char* dot = Str::findChar(part, '.');
   *dot = 0;
   SimObject* object = objects->findObject(part);
   // For "a.b.c" the first round finds object "a", reads its field "b" and takes that value as the
   // name or id of the next object. The second round reads field "c" of that object and returns
   // it, since no dot is left. An object that can't be found, or a null field value, ends the walk
   // with an empty text.
   for (;;) {
      if (!object)
         return "";
      part = dot + 1;
      dot = Str::findChar(part, '.');
      if (dot)
         *dot = 0;
      const char* value = objects->getDataField(object, intern(part), nullptr);
      if (!value)
         return "";
      if (!dot)
         return value;
      object = objects->findObject(value);
   }
}
}

const char* Con::getVariable(const char* name)
{
   // A dotted name without "$" is read as an object's field, unless a function is registered under
   // that very name. With "$" in front, dots are just part of the variable's name.
   if (name[0] != '$' && Str::findChar(name, '.') && !isFunction(name))
      return getObjectPathValue(name);
   char scratch[MaxLineLength];
   name = prefixName('$', name, scratch, sizeof(scratch));
   InternedString interned = StringTable->lookup(name, false);
   // A name absent from the string table can't belong to a variable, so the search ends here and
   // the table does not grow. The warning therefore covers names that were never interned; one
   // interned for some other use goes on to the lookup below.
   if (!interned) {
      if (gWarnUndefinedVariables)
         warnf(" *** Accessed undefined variable '%s'", name);
      return "";
   }
   return gInterpreterState.globalVars.getVariable(interned);
}

const char* Con::getGlobalVariable(const char* internedName)
{
   return gInterpreterState.globalVars.getVariable(internedName);
}

// The default stands in for an empty text, so a variable set to "" counts as unset, while "0" is a
// real value and gives false. The integer and float readers follow the same rule.
bool Con::getBoolVariable(const char* name, bool def)
{
   const char* value = getVariable(name);
   return *value ? Str::toBool(value) : def;
}

S32 Con::getIntVariable(const char* name, S32 def)
{
   const char* value = getVariable(name);
   return *value ? Str::toInt(value) : def;
}

F32 Con::getFloatVariable(const char* name, F32 def)
{
   const char* value = getVariable(name);
   return *value ? Str::toFloat(value) : def;
}

// Works on the innermost script frame, the last one on the stack. With no script running there is
// no frame, and the value is dropped without a message.
void Con::setLocalVariable(const char* name, const char* value)
{
   if (!gInterpreterState.stack.size())
      return;
   char scratch[MaxLineLength];
   name = prefixName('%', name, scratch, sizeof(scratch));
   gInterpreterState.stack[gInterpreterState.stack.size() - 1]->setVariable(intern(name), value);
}

const char* Con::getLocalVariable(const char* name)
{
   if (!gInterpreterState.stack.size())
      return "";
   char scratch[MaxLineLength];
   name = prefixName('%', name, scratch, sizeof(scratch));
   return gInterpreterState.stack[gInterpreterState.stack.size() - 1]->getVariable(StringTable->lookup(name, false));
}

// Binds a script variable to native storage, so `address` must stay valid until removeVariable and
// `type` must match what is stored there, as TypeS32 does for an S32. Unlike removeVariable, this
// passes the name on without adding a prefix.
bool Con::addVariable(const char* name, S32 type, void* address)
{
   gInterpreterState.globalVars.addVariable(name, type, address);
   return true;
}

bool Con::removeVariable(const char* name)
{
   char scratch[MaxLineLength];
   name = prefixName('$', name, scratch, sizeof(scratch));
   return gInterpreterState.globalVars.removeVariable(StringTable->lookup(name, false));
}

bool Con::isFunction(const char* name)
{
   InternedString interned = StringTable->lookup(name, false);
   return interned && Namespace::global() && Namespace::global()->lookup(interned);
}

// ==========================================================================
// Running script text and calling functions
// ==========================================================================
const char* Con::evaluate(const char* text, bool echo, const char* fileName, bool* syntaxError, bool runUpToError)
{
   // The text is printed through "%s" and not as the format itself, so percent signs in script
   // code come out unchanged.
   if (echo)
      printf("%s%s", getVariable("$Con::Prompt"), text);
   InternedString file = fileName ? intern(fileName) : nullptr;
   return Interpreter::evaluate(text, file, fileName ? -1 : 0, syntaxError, runUpToError);
}

const char* Con::scriptPositionText()
{
   return Interpreter::callPositionText();
}

// Passes the same 0 that evaluate passes when it has no file name. This is what lets the text be
// named in messages and still see the running script's locals.
const char* Con::evaluateNamed(const char* text, const char* source)
{
   return Interpreter::evaluate(text, source ? intern(source) : nullptr, 0);
}

// The expanded text has to fit in MaxLineLength bytes. Script code passed in as an argument
// belongs behind "%s", because percent signs in the format are interpreted.
const char* Con::evaluatef(const char* format, ...)
{
   char buffer[MaxLineLength];
   va_list args;
   va_start(args, format);
   Str::formatV(buffer, sizeof(buffer), format, args);
   va_end(args);
   return evaluate(buffer, false, nullptr);
}

const char* Con::executeFunction(S32 argc, const char** argv)
{
   // This test comes before any use of the namespaces or the interpreter state, which are shared
   // and taken without a lock here. A null object tells the forwarded call that it is a plain
   // function.
   if (!isMainThread())
      return ObjectModel::get()->callOnMainThread(nullptr, argc, argv);
   if (argc < 1 || !Namespace::global())
      return "";
   Namespace::Entry* entry = Namespace::global()->lookup(intern(argv[0]));
   if (!entry) {
      warnfType(ConsoleLogEntry::Script, "%s: Unknown command.", argv[0]);
      gTextValueStack.resetArgUse();
      return "";
   }
   return entry->execute(argc, argv, &gInterpreterState);
}

// argv[0] is the method and argv[1] a slot for the object's id, so argc is at least 2 even for a
// method without arguments. A method that doesn't exist gives an empty text without a warning,
// unlike an unknown function in executeFunction, so callers can offer callbacks that a script need
// not define.
const char* Con::execute(SimObject* object, S32 argc, const char** argv)
{
   if (!isMainThread())
      return ObjectModel::get()->callOnMainThread(object, argc, argv);
   if (argc < 2 || !object)
      return "";
   ObjectModel* objects = ObjectModel::get();
   Namespace* ns = objects->getNamespace(object);
   U32 id = objects->getId(object);
   if (!ns) {
      warnfType(ConsoleLogEntry::Script, "Con::execute - %d has no namespace: %s", S32(id), argv[0]);
      return "";
   }
   Namespace::Entry* entry = ns->lookup(intern(argv[0]));
   if (!entry) {
      gTextValueStack.resetArgUse();
      return "";
   }

   // Sixteen bytes hold the longest 32-bit number, eleven characters with its sign, and the
   // terminator.
   char idText[16];
   Str::formatInt(idText, S32(id));
   // The caller's array is borrowed for the call. Its slot has to be put back afterwards, since
   // idText is gone once this method returns and the pointer would dangle.
   const char* savedArg = argv[1];
   argv[1] = idText;
   // Calls can nest: a method may call a method of another object. Saving and restoring the
   // current object gives the outer call its own one back.
   SimObject* savedThis = gInterpreterState.thisObject;
   gInterpreterState.thisObject = object;
   const char* result = entry->execute(argc, argv, &gInterpreterState);
   gInterpreterState.thisObject = savedThis;
   argv[1] = savedArg;
   return result;
}

// When in doubt the answer is U32_MAX, meaning that all texts are needed: making too many costs
// time, while leaving out one that is read would hand over a wrong argument. 0 is returned only
// where the call would run nothing.
U32 Con::argumentsRead(SimObject* object, const char* method)
{
   const U32 all = U32_MAX;
   if (!isMainThread() || gInterpreterState.traceOn)
      return all;
   if (!object)
      return 0;
   Namespace* ns = ObjectModel::get()->getNamespace(object);
   if (!ns)
      return all;
   const Namespace::Entry* entry = ns->lookup(intern(method));
   if (!entry)
      return 0;
   if (entry->mType != Namespace::Entry::ScriptFunctionType)
      return all;
   const CodeBlock* code = entry->mCode;
   if (!entry->mFunctionOffset || !code)
      return 0;
   // The parameter count is the fifth word after the function's name; the
   // parameters take argv[1] on.
   const U32 countAt = entry->mFunctionOffset + 5;
   // The added 1 stands for the method's name in argv[0]. A function at offset 100 has its count
   // at word 105; a count of 3 gives 4, which covers argv[0] to argv[3]. The object's id is among
   // the counted parameters. An index past the end of the code falls back to all texts.
   return countAt < code->codeSize ? 1 + U32(code->code[countAt]) : all;
}

// The arguments are read as `const char*` without any check, so a number passed directly is
// undefined behaviour; it must be turned into text first. Texts beyond MaxExecuteArgs are dropped.
const char* Con::executef(S32 argc, ...)
{
   const char* argv[MaxExecuteArgs];
   if (argc > MaxExecuteArgs)
      argc = MaxExecuteArgs;
   va_list args;
   va_start(args, argc);
   for (S32 i = 0; i < argc; i++)
      argv[i] = va_arg(args, const char*);
   va_end(args);
   return executeFunction(argc, argv);
}

const char* Con::executefObject(SimObject* object, S32 argc, ...)
{
   // [method, placeholder for the object's id, the other texts...]
   const char* argv[MaxExecuteArgs];
   // One slot is kept free because the array grows by the id. A call with argc 3, (method, a, b),
   // becomes [method, id, a, b] and goes to execute with argc 4.
   if (argc > MaxExecuteArgs - 1)
      argc = MaxExecuteArgs - 1;
   if (argc < 1)
      return "";
   va_list args;
   va_start(args, argc);
   argv[0] = va_arg(args, const char*);
   // Only keeps the slot from being uninitialised; execute puts the id text there before the call.
   argv[1] = argv[0];
   for (S32 i = 1; i < argc; i++)
      argv[i + 1] = va_arg(args, const char*);
   va_end(args);
   return execute(object, argc + 1, argv);
}

// ==========================================================================
// Tab completion
// ==========================================================================
bool Con::canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen, bool forward)
{
   if (Str::compareNoCaseN(newText, prevText, baseLen))
      return false;
   if (forward) {
      if (Str::compareNoCase(newText, prevText) <= 0)
         return false;
      return !bestMatch || Str::compareNoCase(newText, bestMatch) < 0;
   }
   // Nothing has been completed yet, so going backward starts from the far end and takes the
   // largest name: eval for a typed "e". Later steps take the largest name below the current one,
   // so from error the result is echo.
   if (S32(Str::length(prevText)) == baseLen)
      return Str::compareNoCase(newText, bestMatch ? bestMatch : prevText) > 0;
   if (Str::compareNoCase(newText, prevText) >= 0)
      return false;
   return !bestMatch || Str::compareNoCase(newText, bestMatch) > 0;
}

namespace
{
// State kept between presses of the key: the line as the last call left it, where the completed
// word starts and how much of it was typed. It is shared by all callers, so there is one
// completion in progress at a time.
char sLastCompletion[Con::MaxLineLength];
U32 sCompletionStart = 0;
S32 sCompletionBaseLen = 0;
bool sCompletionHasObject = false;
char sCompletionObjectId[16];

bool isWordBreak(char c)
{
   return c == ' ' || c == '(' || c == '.';
}

void rememberLine(const char* line)
{
   Str::copyN(sLastCompletion, line, sizeof(sLastCompletion) - 1);
   sLastCompletion[sizeof(sLastCompletion) - 1] = 0;
}
}

U32 Con::tabComplete(char* line, U32 cursor, U32 maxResultLength, bool forward)
{
   if (!line[0])
      return cursor;
   // A result longer than the remembered line's buffer would be cut when stored, and the next call
   // would then take it for a new line.
   if (maxResultLength > MaxLineLength)
      maxResultLength = MaxLineLength;
   U32 length = Str::length(line);
   if (cursor > length)
      cursor = length;

   // An unchanged line means the key was pressed again, so the start and typed length stay and the
   // next match is sought. A changed line starts anew. For "echo(player.fi" with the cursor at the
   // end, the word starts at 12 with a typed length of 2, and the object's name is "player".
   if (Str::compare(line, sLastCompletion)) {
      rememberLine(line);
      U32 start = cursor;
      while (start > 0 && !isWordBreak(line[start - 1]))
         start--;
      sCompletionStart = start;
      sCompletionBaseLen = S32(cursor - start);
      if (start > 0 && line[start - 1] == '.') {
         // Completing a method: the object's name runs back to a blank or "(".
         U32 dot = start - 1;
         U32 nameStart = dot;
         while (nameStart > 0 && line[nameStart - 1] != ' ' && line[nameStart - 1] != '(')
            nameStart--;
         char objectName[MaxLineLength];
         U32 nameLen = dot - nameStart;
         Str::copyN(objectName, line + nameStart, nameLen);
         objectName[nameLen] = 0;
         SimObject* object = nameLen ? ObjectModel::get()->findObject(objectName) : nullptr;
         if (!object) {
            // Start over on the next call rather than complete against a stale object.
            sLastCompletion[0] = 0;
            sCompletionHasObject = false;
            return cursor;
         }
         // Remember the object by id, so a deleted object is never touched.
         U32 id = ObjectModel::get()->getId(object);
         Str::format(sCompletionObjectId, sizeof(sCompletionObjectId), "%u", id);
         sCompletionHasObject = true;
      } else
         sCompletionHasObject = false;
   }

   // Text behind the cursor is cut off, because the match is written from the start of the word to
   // the end of the line. The cut stays even when nothing matches.
   line[cursor] = 0;
   const char* candidate = line + sCompletionStart;
   SimObject* object = nullptr;
   // Looked up again on each call, as the object may have been deleted between two presses.
   if (sCompletionHasObject)
      object = ObjectModel::get()->findObject(sCompletionObjectId);

   const char* match = nullptr;
   if (object) {
      Namespace* ns = ObjectModel::get()->getNamespace(object);
      if (ns)
         match = ns->tabComplete(candidate, sCompletionBaseLen, forward);
   } else if (candidate[0] == '$')
      match = gInterpreterState.globalVars.tabComplete(candidate, sCompletionBaseLen, forward);
   else if (Namespace::global())
      match = Namespace::global()->tabComplete(candidate, sCompletionBaseLen, forward);

   if (match) {
      // Room for the terminator stays inside the caller's buffer.
      U32 room = maxResultLength > sCompletionStart + 1 ? maxResultLength - sCompletionStart - 1 : 0;
      U32 matchLen = Str::length(match);
      U32 copied = matchLen < room ? matchLen : room;
      Str::copyN(line + sCompletionStart, match, copied);
      cursor = sCompletionStart + copied;
      line[cursor] = 0;
   }
   // Storing the completed line, not the typed one, is what lets the next call recognise it as a
   // repeat.
   rememberLine(line);
   return cursor;
}

// ==========================================================================
// Script path expansion
// ==========================================================================
namespace
{
// Replaces the path's first character, the marker, with the prefix and keeps the slash after it.
bool joinPrefix(char* out, U32 size, const char* prefix, U32 prefixLen, const char* path)
{
   U32 pathLen = Str::length(path);
   // The dropped marker makes room for the terminator, so the plain sum is the exact size needed:
   // a prefix of 4 and "~/a.cs" of 6 give nine characters and a zero, 10 bytes.
   if (prefixLen + pathLen > size) {
      Con::errorf("Buffer overflow attempting to expand filename: %s", path);
      out[0] = 0;
      return false;
   }
   Str::copyN(out, prefix, prefixLen);
   Str::copy(out + prefixLen, path + 1);
   return true;
}
}

namespace
{
// The list is built on first use, so it exists even if a static initialiser elsewhere adds a
// secret before this file's own statics are set up.
std::vector<std::string>& secrets()
{
   static std::vector<std::string> list;
   return list;
}
}

void Con::addSecret(const char* text)
{
   if (!text || !*text || isSecret(text))
      return;
   secrets().push_back(text);
}

namespace
{
// Parameters are matched by namespace and function name without regard to case; a null name is
// stored and compared as an empty one.
struct SecretParameters
{
   std::string nsName;
   std::string function;
   U32 positions;
};
std::vector<SecretParameters>& secretParameters()
{
   static std::vector<SecretParameters> list;
   return list;
}
std::vector<std::string>& secretVariables()
{
   static std::vector<std::string> list;
   return list;
}
bool sameName(const std::string& a, const char* b)
{
   return Str::compareNoCase(a.c_str(), b ? b : "") == 0;
}
}

// Compares whole texts with case, so a longer text that merely contains a password does not count.
// Variables are read at the time of the question, which makes the answer follow their current
// values.
bool Con::isSecret(const char* text)
{
   if (!text || !*text)
      return false;
   for (const std::string& secret : secrets())
      if (secret == text)
         return true;
   // A variable that holds a password may have been set after its code was
   // searched: its value now counts.
   for (const std::string& name : secretVariables()) {
      const char* value = getVariable(name.c_str());
      if (value && *value && std::strcmp(value, text) == 0)
         return true;
   }
   return false;
}

void Con::addSecretParameters(const char* nsName, const char* function, U32 positions)
{
   for (SecretParameters& known : secretParameters())
      if (sameName(known.nsName, nsName) && sameName(known.function, function)) {
         // Marks for the same function are merged: argument 1 (value 2) and later argument 2
         // (value 4) give 6, and neither call undoes the other.
         known.positions |= positions;
         return;
      }
   secretParameters().push_back({nsName ? nsName : "", function ? function : "", positions});
}

U32 Con::getSecretParameters(const char* nsName, const char* function)
{
   for (const SecretParameters& known : secretParameters())
      if (sameName(known.nsName, nsName) && sameName(known.function, function))
         return known.positions;
   return 0;
}

void Con::addSecretVariable(const char* name)
{
   if (!name || !*name)
      return;
   for (const std::string& known : secretVariables())
      if (sameName(known, name))
         return;
   secretVariables().push_back(name);
}

// Expands a path relative to the script file now running. From "base/ui/main.cs", "~/a.cs" becomes
// "base/a.cs" and "./a.cs" becomes "base/ui/a.cs", while "!/a.cs" lies in the user's data folder.
// On failure `out` is an empty text, except for a size of 0, where nothing can be written.
bool Con::expandScriptFilename(char* out, U32 size, const char* path)
{
   if (!size)
      return false;
   U32 pathLen = Str::length(path);
   InternedString current = CodeBlock::getCurrentFileName();
   // Copied unchanged when no script file is running or the path has no marker followed by a
   // slash. "../a.cs" is such a case, since its second character is a dot.
   if (!current || (path[0] != '~' && path[0] != '.' && path[0] != '!') ||
       ((path[0] == '~' || path[0] == '.') && path[1] != '/')) {
      if (pathLen >= size) {
         errorf("Buffer overflow attempting to expand filename: %s", path);
         out[0] = 0;
         return false;
      }
      Str::copy(out, path);
      return true;
   }

   if (path[0] == '!') {
      // "!" is the data folder itself: "!_x" would name a sibling of it and
      // a ".." step would climb out of it.
      if ((path[1] != '/' && path[1] != 0) || ScriptFiles::hasParentStep(path)) {
         errorf("Refused data folder path: %s", path);
         out[0] = 0;
         return false;
      }
      char folder[1024];
      if (!Platform::getUserDataFolder(folder, sizeof(folder))) {
         errorf("No data folder for %s: neither XDG_DATA_HOME nor HOME is set.", path);
         out[0] = 0;
         return false;
      }
      if (!joinPrefix(out, size, folder, Str::length(folder), path))
         return false;
      errorf("External file: %s", out);
      return true;
   }

   // "~" cuts the running file's path at its first slash, its top folder, and "." at its last, its
   // own folder. The slash itself is left out of the prefix because the path brings one along.
   const char* slash = path[0] == '~' ? Str::findChar(current, '/') : Str::findLastChar(current, '/');
   if (!slash) {
      errorf("Illegal CodeBlock path detected (no mod directory): %s", current);
      out[0] = 0;
      return false;
   }
   return joinPrefix(out, size, current, U32(slash - current), path);
}

// ==========================================================================
// Namespaces and registration
// ==========================================================================
Namespace* Con::lookupNamespace(const char* name)
{
   if (!name)
      return Namespace::global();
   return Namespace::find(intern(name));
}

// The link is made from the child's side, so the arguments change places here. The result is false
// when either name gives no namespace.
bool Con::linkNamespaces(const char* parent, const char* child)
{
   Namespace* p = lookupNamespace(parent);
   Namespace* c = lookupNamespace(child);
   return p && c && c->classLinkTo(p);
}

bool Con::unlinkNamespaces(const char* parent, const char* child)
{
   Namespace* p = lookupNamespace(parent);
   Namespace* c = lookupNamespace(child);
   return p && c && c->unlinkClass(p);
}

void Con::releaseNamespace(const char* name)
{
   if (!name || !*name)
      return;
   // Both lookups only search: asking for the namespace in the creating way could bring into being
   // the very thing to be released.
   if (InternedString interned = StringTable->lookup(name, false))
      Namespace::releaseIfUnused(Namespace::findExisting(interned));
}

bool Con::classLinkNamespaces(Namespace* parent, Namespace* child)
{
   if (!parent || !child)
      return false;
   return child->classLinkTo(parent);
}

// Each use defines two overloads for one callback type, one for the global namespace and one for a
// named one. The callback's return type picks the overload at the point of call. Namespace::init
// must have run before the first call, as the namespace is used without a null test.
#define QUESSA_ADD_COMMAND(Callback)                                                                        \
   void Con::addCommand(const char* name, Callback cb, const char* usage, S32 minArgs, S32 maxArgs)          \
   {                                                                                                       \
      Namespace::global()->addCommand(intern(name), cb, usage, minArgs, maxArgs);                           \
   }                                                                                                       \
   void Con::addCommand(const char* nsName, const char* name, Callback cb, const char* usage, S32 minArgs,  \
                        S32 maxArgs)                                                                       \
   {                                                                                                       \
      lookupNamespace(nsName)->addCommand(intern(name), cb, usage, minArgs, maxArgs);                       \
   }

QUESSA_ADD_COMMAND(StringCallback)
QUESSA_ADD_COMMAND(IntCallback)
QUESSA_ADD_COMMAND(FloatCallback)
QUESSA_ADD_COMMAND(VoidCallback)
QUESSA_ADD_COMMAND(BoolCallback)

#undef QUESSA_ADD_COMMAND

void Con::markCommandGroup(const char* nsName, const char* name, const char* usage)
{
   lookupNamespace(nsName)->markGroup(name, usage);
}

void Con::beginCommandGroup(const char* nsName, const char* name, const char* usage)
{
   markCommandGroup(nsName, name, usage);
}

// A null usage text is what tells the closing mark from the opening one.
void Con::endCommandGroup(const char* nsName, const char* name)
{
   markCommandGroup(nsName, name, nullptr);
}

void Con::addOverload(const char* nsName, const char* name, const char* altUsage)
{
   lookupNamespace(nsName)->addOverload(name, altUsage);
}

// ==========================================================================
// Script functions
// ==========================================================================
ConsoleFunctionGroupBegin(Clipboard, "Miscellaneous functions to control the clipboard and clear the console.");

ConsoleFunction(cls, void, 1, 1, "Clear the screen.")
{
   Con::clearLogBuffer();
}

ConsoleFunction(getClipboard, const char*, 1, 1, "Get text from the clipboard.")
{
   return Platform::getClipboard();
}

// The two numbers are the least and greatest argc, and they count the function's own name. So 2, 2
// means exactly one argument, and argv[1] can be read without a test.
ConsoleFunction(setClipboard, bool, 2, 2, "(string text)Set the system clipboard.")
{
   return Platform::setClipboard(argv[1]);
}

ConsoleFunctionGroupEnd(Clipboard);

ConsoleFunctionGroupBegin(Packages, "Functions that activate, deactivate and query packages.");

ConsoleFunction(isPackage, bool, 2, 2, "isPackage(packageName)")
{
   return Namespace::isPackage(StringTable->insert(argv[1], false));
}

ConsoleFunction(activatePackage, void, 2, 2, "activatePackage(packageName)")
{
   Namespace::activatePackage(StringTable->insert(argv[1], false));
}

ConsoleFunction(deactivatePackage, void, 2, 2, "deactivatePackage(packageName)")
{
   Namespace::deactivatePackage(StringTable->insert(argv[1], false));
}

ConsoleFunctionGroupEnd(Packages);

ConsoleFunction(backtrace, void, 1, 1, "Print the call stack.")
{
   // The text is measured first and then written, so both loops must test the frames in the same
   // way or the buffer would not fit. The total starts at 1 for the terminator; frames "main" and
   // "Player::fire" add 6 and 14, giving 21 bytes for "->main->Player::fire".
   const FrameStack& frames = gInterpreterState.stack;
   U32 total = 1;
   for (U32 i = 0; i < frames.size(); i++) {
      total += 2 + Str::length(frames[i]->scopeName ? frames[i]->scopeName : "");
      if (frames[i]->scopeNamespace && frames[i]->scopeNamespace->mName)
         total += Str::length(frames[i]->scopeNamespace->mName) + 2;
   }
   char* text = Con::getReturnBuffer(total);
   text[0] = 0;
   for (U32 i = 0; i < frames.size(); i++) {
      Str::append(text, "->");
      if (frames[i]->scopeNamespace && frames[i]->scopeNamespace->mName) {
         Str::append(text, frames[i]->scopeNamespace->mName);
         Str::append(text, "::");
      }
      if (frames[i]->scopeName)
         Str::append(text, frames[i]->scopeName);
   }
   Con::printf("BackTrace: %s", text);
}
