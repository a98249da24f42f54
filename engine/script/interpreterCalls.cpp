// Calls from script: finding what a call site calls (kept at the site until
// functions, packages or namespaces change), script functions run through
// their frame, native callbacks through an argument list, and every message
// a call can print.
#include <cstring>
#include <string>
#include <vector>

#include "script/console.h"
#include "script/consoleInternal.h"
#include "script/debugHook.h"
#include "script/interpreterRun.h"
#include "script/objectModel.h"
#include "base/str.h"

using namespace Compiler;

namespace
{
// Default tag table until the network string table takes over.
std::vector<std::string> sTagTexts;

U32 defaultAddTaggedString(const char* text)
{
   for (size_t i = 0; i < sTagTexts.size(); i++)
      if (sTagTexts[i] == text)
         return U32(i + 1);
   sTagTexts.emplace_back(text);
   return U32(sTagTexts.size());
}
}

U32 (*Interpreter::addTaggedString)(const char* text) = defaultAddTaggedString;

namespace Interpreter
{
namespace
{
/// Bounded appends.
void append(char* buf, U32 size, U32& used, const char* text)
{
   while (text && *text && used + 1 < size)
      buf[used++] = *text++;
   buf[used] = 0;
}

void printObjectLine(SimObject* object)
{
   ObjectModel* objects = ObjectModel::get();
   const char* objName = objects->getName(object);
   const U32 id = objects->getId(object);
   // The namespace chain "A -> B -> C".
   char chain[1024];
   U32 used = 0;
   chain[0] = 0;
   for (Namespace* ns = objects->getNamespace(object); ns; ns = ns->mParent) {
      if (used)
         append(chain, sizeof(chain), used, " -> ");
      append(chain, sizeof(chain), used, ns->getName());
   }
   Con::warnf("  Object %s(%d) %s", objName ? objName : "", S32(id), chain);
}

/// Closes the call's argument frame without reading it; the call's value is
/// the empty text.
void dropCall()
{
   TextValueStack& S = gTextValueStack;
   const char* argv[TextValueStack::MaxArgs + 1];
   U32 argc;
   const U32 lends = S.sealInnermostLends();
   S.closeFrame(nullptr, argc, argv);
   S.endLends(lends);
   S.setStringValue("");
}

/// The callee's locals, when the entry is a script function with a body.
const FunctionInfo* calleeOf(Namespace::Entry* entry)
{
   if (!entry || entry->mType != Namespace::Entry::ScriptFunctionType || !entry->mFunctionOffset || !entry->mCode)
      return nullptr;
   return prepare(entry->mCode)->functionAt(entry->mFunctionOffset);
}

/// Looks the call's name up in `ns` and keeps what it found at the site.
Namespace::Entry* rememberLookUp(CallSite& site, Namespace* ns)
{
   Namespace::Entry* entry = ns ? ns->lookup(site.name) : nullptr;
   site.entry = entry;
   site.lookedUpIn = ns;
   site.sequence = Namespace::cacheSequence();
   site.callee = calleeOf(entry);
   return entry;
}

/// What a plain call names, found again by name.
Namespace::Entry* lookUpFunction(CallSite& site)
{
   return rememberLookUp(site, site.nsName ? Namespace::find(site.nsName) : Namespace::global());
}

/// What `ns` finds for a method or parent call; kept while `ns` and the
/// lookups stay the same.
inline Namespace::Entry* lookUpIn(CallSite& site, Namespace* ns)
{
   if (site.lookedUpIn == ns && site.sequence == Namespace::cacheSequence())
      return site.entry;
   return rememberLookUp(site, ns);
}

/// The object a method call is made on: its first argument, still open on
/// the string stack.
SimObject* methodObject()
{
   TextValueStack& S = gTextValueStack;
   const U32 mark = S.frameMarks[S.frameCount - 1];
   const U32 at = mark + 1;
   if (S.valueCount <= at)
      return nullptr;
   const S64 number = S.argNumbers[at];
   if (number >= 0)
      return ObjectModel::findObjectByIdRemembered(U32(number));
   S.writeArgumentText(at);
   return findObjectAt(S.argText(at));
}

/// Closes the call's argument list for code that takes its arguments as
/// texts (argv holds MaxArgs + 1 pointers); returns argc, and in `end` the
/// offset just past the last argument.
U32 closeArgumentTexts(Namespace::Entry* entry, const char** argv, U32& end)
{
   U32 argc;
   end = gTextValueStack.closeFrameTexts(entry->mFunctionName, argc, argv);
   return argc;
}

U32 closeArgumentTexts(Namespace::Entry* entry, const char** argv)
{
   U32 end;
   return closeArgumentTexts(entry, argv, end);
}

/// Runs a script function from a closed argument list, as native code
/// calls one (the trace names its arguments).
void runFromArguments(Run& r, Op* op, Namespace::Entry* entry)
{
   TextValueStack& S = gTextValueStack;
   const char* argv[TextValueStack::MaxArgs + 1];
   const U32 lends = S.sealInnermostLends();
   const U32 argc = closeArgumentTexts(entry, argv);
   const char* ret = entry->mCode->exec(entry->mFunctionOffset, entry->mFunctionName, entry->getNamespace(), argc, argv,
                                        false, entry->mPackage, -1);
   S.endLends(lends);
   // A function's result is normally already at the caller's position.
   if (ret == S.buffer + S.start)
      S.len = U32(std::strlen(ret));
   else
      S.setStringValue(ret);
   (void)r;
   (void)op;
}

}

namespace
{
CallOutcome callNativeLent(Run& r, Op* op, Namespace::Entry* entry, SimObject* object);
}

CallOutcome callNative(Run& r, Op* op, Namespace::Entry* entry, SimObject* object)
{
   // Texts lent to the call are read until its result is taken.
   TextValueStack& S = gTextValueStack;
   const U32 lends = S.sealInnermostLends();
   const CallOutcome outcome = callNativeLent(r, op, entry, object);
   S.endLends(lends);
   return outcome;
}

namespace
{
CallOutcome callNativeLent(Run& r, Op* op, Namespace::Entry* entry, SimObject* object)
{
   TextValueStack& S = gTextValueStack;
   const char* argv[TextValueStack::MaxArgs + 1];
   U32 argc;
   const U32 argsEnd = S.closeFrameTexts(entry->mFunctionName, argc, argv);
   const S32 nargc = S32(argc);
   // (A record that is no callback, a group's, runs nothing.)
   if (__builtin_expect(U32(entry->mType - Namespace::Entry::StringCallbackType) >
                           U32(Namespace::Entry::BoolCallbackType - Namespace::Entry::StringCallbackType),
                        0)) {
      S.setStringValue("");
      return CallOk;
   }
   if (__builtin_expect((entry->mMinArgs > 0 && nargc < entry->mMinArgs) || (entry->mMaxArgs > 0 && nargc > entry->mMaxArgs), 0)) {
      const char* nsName = entry->getNamespace() ? entry->getNamespace()->getName() : "";
      Con::warnf("%s: %s::%s - wrong number of arguments.", r.block->positionText(op->offset), nsName,
                 entry->mFunctionName);
      Con::warnf("%s: usage: %s", r.block->positionText(op->offset), entry->mUsage ? entry->mUsage : "");
      S.setStringValue("");
      return CallOk;
   }

   // The callback's arguments stay below anything it asks for and below any
   // script it runs.
   InterpreterState& state = gInterpreterState;
   const U32 outerFloor = S.nativeFloor;
   const bool outerInNative = gInNative;
   const U32 resultEnd = S.start + TextValueStack::FrameRoom;
   S.nativeFloor = argsEnd > resultEnd ? argsEnd : resultEnd;
   S.argUsed = 0;
   gInNative = true;
   SimObject* const savedThis = state.thisObject;
   SimObject* const self = object ? object : savedThis;
   state.thisObject = self;
   const U16 next = op->nextOp->kind;
   S64 intResult;
   F64 floatResult;
   bool haveInt = true;

   switch (entry->mType) {
      case Namespace::Entry::StringCallbackType: {
         const char* ret = entry->cb.mStringCallbackFunc(self, nargc, argv);
         gInNative = outerInNative;
         S.nativeFloor = outerFloor;
         state.thisObject = savedThis;
         if (ret == S.buffer + S.start)
            S.len = U32(std::strlen(ret));
         else
            S.setStringValue(ret);
         return CallOk;
      }
      case Namespace::Entry::IntCallbackType:
         intResult = entry->cb.mIntCallbackFunc(self, nargc, argv);
         break;
      case Namespace::Entry::BoolCallbackType:
         intResult = entry->cb.mBoolCallbackFunc(self, nargc, argv) ? 1 : 0;
         break;
      case Namespace::Entry::FloatCallbackType:
         floatResult = entry->cb.mFloatCallbackFunc(self, nargc, argv);
         haveInt = false;
         break;
      case Namespace::Entry::VoidCallbackType:
         entry->cb.mVoidCallbackFunc(self, nargc, argv);
         gInNative = outerInNative;
         S.nativeFloor = outerFloor;
         state.thisObject = savedThis;
         S.setStringValue("");
         if (next != OpStringToNone)
            Con::warnf("%s: Call to %s in %s uses result of void function call.", r.block->positionText(op->offset),
                       entry->mFunctionName, r.functionName ? r.functionName : "");
         return CallOk;
      default:
         __builtin_unreachable();
   }
   gInNative = outerInNative;
   S.nativeFloor = outerFloor;
   state.thisObject = savedThis;

   if (__builtin_expect(next >= OpStringToInt && next <= OpStringToNone, 0)) {
      if (next == OpStringToInt) {
         if (gIntTop >= IntStackSize - 1)
            return CallOverflow;
         gIntStack[++gIntTop] = haveInt                                   ? intResult
                                : !(floatResult == floatResult)           ? 0
                                : floatResult >= 9223372036854775807.0    ? INT64_MAX
                                : floatResult <= -9223372036854775808.0   ? INT64_MIN
                                                                          : S64(floatResult);
      }
      else if (next == OpStringToFloat) {
         if (gFloatTop >= FloatStackSize - 1)
            return CallOverflow;
         gFloatStack[++gFloatTop] = haveInt ? F64(intResult) : floatResult;
      }
      return CallSkipConversion;
   }
   // (A number's text is written only if something reads it.)
   if (haveInt)
      S.setIntValueLater(S32(intResult));
   else
      S.setFloatValueLater(floatResult);
   return CallOk;
}

}

CallOutcome call(Run& r, Op* op)
{
   TextValueStack& S = gTextValueStack;
   InterpreterState& state = gInterpreterState;
   CallSite& site = op->call;
   // (The run's frame is the innermost one while its code runs.)
   r.noteCallPlace(op->offset);

   Namespace::Entry* entry;
   SimObject* object = nullptr;
   if (site.kind == FunctionCall) {
      entry = site.sequence == Namespace::cacheSequence() && site.entry ? site.entry : lookUpFunction(site);
      if (!entry && op->sub) {
         if (!r.noCalls)
            Con::warnf("%s: Unable to find function %s%s%s", r.block->positionText(op->offset),
                       site.nsName ? site.nsName : "", site.nsName ? "::" : "", site.name);
         dropCall();
         return CallOk;
      }
   }
   else if (site.kind == MethodCall) {
      object = methodObject();
      if (!object) {
         const U32 mark = S.frameMarks[S.frameCount - 1];
         const char* text = "";
         if (S.valueCount > mark + 1) {
            S.writeArgumentText(mark + 1);
            text = S.argText(mark + 1);
         }
         Con::warnf("%s: Unable to find object: '%s' attempting to call function '%s'",
                    r.block->positionText(op->offset), text, site.name);
         dropCall();
         return CallOk;
      }
      entry = lookUpIn(site, ObjectModel::get()->getNamespace(object));
   }
   else
      entry = lookUpIn(site, r.thisNamespace ? r.thisNamespace->mParent : nullptr);

   if (!entry) {
      if (!r.noCalls) {
         Con::warnf("%s: Unknown command %s.", r.block->positionText(op->offset), site.name);
         if (object)
            printObjectLine(object);
      }
      dropCall();
      return CallOk;
   }
   if (r.noCalls) {
      dropCall();
      return CallOk;
   }

   if (entry->mType != Namespace::Entry::ScriptFunctionType)
      return callNative(r, op, entry, object);
   SimObject* const savedThis = state.thisObject;
   if (object)
      state.thisObject = object;
   if (!entry->mFunctionOffset || !entry->mCode)
      dropCall();
   else if (gCallDepth >= MaxCallDepth) {
      Con::errorf("%s: Script call depth limit (%d) reached calling %s.", r.block->positionText(op->offset),
                  S32(MaxCallDepth), site.name);
      dropCall();
   }
   else if (!site.callee || state.traceOn)
      runFromArguments(r, op, entry);
   else {
      U32 first;
      const U32 lends = S.sealInnermostLends();
      const U32 count = S.closeFrameInPlace(first);
      // (Entering a run is a step.)
      if (mustStop(r.block, op->offset)) {
         S.endLends(lends);
         S.setStringValue("");
      }
      else {
         runScriptFunction(entry, *site.callee, first, count, lends);
         // A function that sets no value returns the text it found.
         if (!S.pending)
            S.len = U32(std::strlen(S.buffer + S.start));
      }
   }
   state.thisObject = savedThis;
   return CallOk;
}

// --------------------------------------------------------------------------
// Objects named by calls and field accesses
// --------------------------------------------------------------------------
SimObject* findObjectAt(const char* text)
{
   ObjectModel* objects = ObjectModel::get();
   if (text[0] >= '0' && text[0] <= '9') {
      // Plain ids of up to nine digits read at once; anything else the
      // general way (paths, and Str::toInt's limits).
      U32 id = 0;
      const char* p = text;
      while (*p >= '0' && *p <= '9' && p - text < 9)
         id = id * 10 + U32(*p++ - '0');
      if (*p) {
         if (Str::findChar(text, '/'))
            return objects->findObject(text);
         id = U32(Str::toInt(text));
      }
      return ObjectModel::findObjectByIdRemembered(id);
   }
   return objects->findObject(text);
}

// --------------------------------------------------------------------------
// Breakpoints and tagged texts
// --------------------------------------------------------------------------
void breakpoint(Run& r, Op* op)
{
   TextValueStack& S = gTextValueStack;
   InterpreterState& state = gInterpreterState;
   U32 line, kept;
   r.block->lineForOffset(op->offset, line, kept);
   if (!state.stack.empty()) {
      Dictionary* frame = state.stack.last();
      frame->code = r.block;
      frame->ip = op->offset;
   }
   DebugHook* debugger = DebugHook::installed();
   if (!line || !debugger)
      return;
   // While stopped the client may run script: that runs like a native
   // callback's, above this statement's stacks and value.
   const U32 outerFloor = S.nativeFloor;
   const bool outerInNative = gInNative;
   S.settle();
   const U32 valueEnd = S.start + S.len + 1;
   if (S.nativeFloor < valueEnd)
      S.nativeFloor = valueEnd;
   gInNative = true;
   debugger->stopHook(r.block, line);
   gInNative = outerInNative;
   S.nativeFloor = outerFloor;
}

void tagToString(Op* op)
{
   TextValueStack& S = gTextValueStack;
   char* text = const_cast<char*>(op->imm.text);
   if (text[0] != 1 && text[0] != 2) {
      // The id is written as the marker byte and its decimal digits when they
      // fit the room the compiler reserved; larger ids keep a binary form
      // (marker 2) that every run turns into text.
      U32 room = U32(std::strlen(text)) + 1;
      if (room < 7)
         room = 7;
      const U32 id = addTaggedString(text);
      char digits[16];
      const U32 n = Str::formatInt(digits, S32(id));
      if (n + 2 <= room) {
         text[0] = 1;
         std::memcpy(text + 1, digits, n + 1);
      }
      else {
         text[0] = 2;
         std::memcpy(text + 1, &id, sizeof(id));
      }
   }
   if (text[0] == 1) {
      // From now on a plain push.
      op->kind = OpPushString;
      op->handler = gOpHandlers[OpPushString];
      S.setStringValue(text);
      return;
   }
   U32 id;
   std::memcpy(&id, text + 1, sizeof(id));
   char tagText[16];
   tagText[0] = 1;
   const U32 n = Str::formatInt(tagText + 1, S32(id));
   S.setStringValue(tagText, n + 1);
}
}
