// CodeBlock::exec: the one place where script code runs. Script functions call
// each other by re-entering it; values travel on the float and integer stacks
// and are built in place on the string stack.
#include "script/compiledEval.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "script/codeBlock.h"
#include "script/console.h"
#include "script/consoleInternal.h"
#include "script/consoleObject.h"
#include "script/debugHook.h"
#include "script/objectModel.h"
#include "script/preparedCode.h"
#include "script/stringStack.h"
#include "platform/platformTime.h"
#include "base/str.h"

using namespace Compiler;

namespace
{
F64 sFloatStack[Interpreter::FloatStackSize];
S64 sIntStack[Interpreter::IntStackSize];
S32 sFloatTop = 0;
S32 sIntTop = 0;
U32 sCallDepth = 0;
/// Steps (jumps taken and runs entered) before the interpreter next looks
/// outside the script: at whether the player asked the game to stop, and at
/// the step limit. A step costs one decrement; a look costs a clock read.
enum
{
   LookInterval = 1 << 16,
};
S64 sCountdown = LookInterval;
/// What the countdown was last set to.
S64 sCountdownSet = LookInterval;
/// The work left to runs under a step limit; unbounded unless sStepLimited.
bool sStepLimited = false;
U64 sStepsLeft = 0;
/// Set once a run was abandoned because the game is to stop: every run of
/// the script stack ends at its next step, until the outermost one has.
bool sStopping = false;
/// The stop asked for now was reported (once, where it was noticed).
bool sStopReported = false;

void setCountdown(S64 steps)
{
   sCountdown = sCountdownSet = steps;
}

/// The slow side of a step: true when the run is to be abandoned.
bool lookOutside(CodeBlock* block, U32 ip)
{
   // The steps since the countdown was set, this one included.
   const U64 taken = U64(sCountdownSet - sCountdown);
   setCountdown(LookInterval);
   if (sStopping) {
      setCountdown(0);
      return true;
   }
   if (sStepLimited) {
      if (sStepsLeft < taken) {
         // Spent: every run from now on is abandoned.
         sStepsLeft = 0;
         setCountdown(0);
         return true;
      }
      sStepsLeft -= taken;
      if (sStepsLeft < LookInterval)
         setCountdown(S64(sStepsLeft));
   }
   if (!Platform::stopRequested()) {
      sStopReported = false;
      return false;
   }
   if (!sStopReported)
      Con::errorf("%s: Script stopped: the game was asked to quit.", block->positionText(ip));
   sStopReported = true;
   sStopping = true;
   setCountdown(0);
   return true;
}

/// Counts a step: true when the run is to be abandoned.
inline bool mustStop(CodeBlock* block, U32 ip)
{
   return __builtin_expect(--sCountdown < 0, 0) && lookOutside(block, ip);
}
/// Set while a native callback runs: script entered from there must work above
/// what the callback holds on the string stack.
bool sInNative = false;

/// The last script run returned the "%d" text of sReturnNumber, which lies
/// at sReturnAt: a caller that wants the number need not read the text.
bool sReturnValid = false;
S32 sReturnNumber = 0;
const char* sReturnAt = nullptr;
/// Set by a script call site just before it runs a script function: the site
/// reads a returned number as a number, so its text is left for whoever
/// reads the current value (it stays pending on the string stack).
bool sCallerTakesNumber = false;

char sFieldIndex[Interpreter::FieldIndexSize];

/// Objects created but not yet registered, innermost last: a field value may
/// itself create objects before the outer one reaches its AddObject.
struct PendingObject
{
   SimObject* object;
   U32 failJump;
};
std::vector<PendingObject> sPending;

// Default tag table until the network string table takes over.
std::vector<char*> sTagTexts;

U32 defaultAddTaggedString(const char* text)
{
   for (size_t i = 0; i < sTagTexts.size(); i++)
      if (!std::strcmp(sTagTexts[i], text))
         return U32(i + 1);
   sTagTexts.push_back(Str::duplicate(text));
   return U32(sTagTexts.size());
}

/// Bounded appends for the trace lines.
struct LineBuilder
{
   char* buf;
   U32 size;
   U32 used = 0;
   LineBuilder(char* b, U32 s) : buf(b), size(s) { buf[0] = 0; }
   void add(const char* text)
   {
      if (!text)
         return;
      while (*text && used + 1 < size)
         buf[used++] = *text++;
      buf[used] = 0;
   }
};

void traceName(LineBuilder& line, InternedString package, Namespace* ns, InternedString name)
{
   if (package) {
      line.add("[");
      line.add(package);
      line.add("]");
   }
   if (ns && ns->mName) {
      line.add(ns->mName);
      line.add("::");
   }
   line.add(name);
}

inline S64 floatToInt(F64 value)
{
   // Saturate instead of the undefined conversion of out-of-range values.
   if (!(value == value))
      return 0;
   if (value >= 9223372036854775807.0)
      return INT64_MAX;
   if (value <= -9223372036854775808.0)
      return INT64_MIN;
   return S64(value);
}

inline S64 intModulo(S64 a, S64 b)
{
   if (b == 0 || b == -1)
      return 0; // x % -1 is 0; spelling it out also avoids the trap of INT64_MIN % -1
   return a % b;
}

inline S64 shiftLeft(S64 value, S64 count)
{
   count &= 255;
   return count >= 64 ? 0 : S64(U64(value) << count);
}

inline S64 shiftRight(S64 value, S64 count)
{
   count &= 255;
   if (count >= 64)
      return value < 0 ? -1 : 0;
   return value >> count;
}

/// Writes the namespace chain "A -> B -> C" of a namespace into buf.
void namespaceChain(char* buf, U32 size, Namespace* ns)
{
   LineBuilder line(buf, size);
   for (bool first = true; ns; ns = ns->mParent, first = false) {
      if (!first)
         line.add(" -> ");
      line.add(ns->getName());
   }
}

/// Writes a tag id as the marker byte and its decimal digits when they fit the
/// room the compiler reserved; larger ids keep a binary form (marker 2) that
/// every run turns into text.
void convertTag(char* text)
{
   U32 room = U32(std::strlen(text)) + 1;
   if (room < 7)
      room = 7;
   U32 id = Interpreter::addTaggedString(text);
   char digits[16];
   U32 n = Str::formatInt(digits, S32(id));
   if (n + 2 <= room) {
      text[0] = 1;
      std::memcpy(text + 1, digits, n + 1);
   }
   else {
      text[0] = 2;
      std::memcpy(text + 1, &id, sizeof(id));
   }
}
}

U32 (*Interpreter::addTaggedString)(const char* text) = defaultAddTaggedString;

S32 Interpreter::floatStackTop()
{
   return sFloatTop;
}

S32 Interpreter::intStackTop()
{
   return sIntTop;
}

U32 Interpreter::callDepth()
{
   return sCallDepth;
}

void Interpreter::setStepLimit(U64 steps)
{
   sStepLimited = steps != 0;
   sStepsLeft = steps;
   setCountdown(steps && steps < LookInterval ? S64(steps) : LookInterval);
}

// --------------------------------------------------------------------------
// Buffers for native callbacks
// --------------------------------------------------------------------------
char* Con::getReturnBuffer(U32 size)
{
   return gTextValueStack.returnRoom(size);
}

char* Con::formatReturnBuffer(U32 size, const char* format, ...)
{
   char* buffer = getReturnBuffer(size);
   va_list args;
   va_start(args, format);
   Str::formatV(buffer, size, format, args);
   va_end(args);
   return buffer;
}

char* Con::getArgBuffer(U32 size)
{
   return gTextValueStack.argRoom(size);
}

char* Con::getFloatArg(F64 value)
{
   char* buffer = gTextValueStack.argRoom(32);
   Str::formatDouble(buffer, value);
   return buffer;
}

char* Con::getIntArg(S32 value)
{
   char* buffer = gTextValueStack.argRoom(32);
   Str::formatInt(buffer, value);
   return buffer;
}

const char* Interpreter::evaluate(const char* text, InternedString fileName, S32 setFrame)
{
   CodeBlock* block = new CodeBlock;
   return block->compileAndRun(text, fileName, false, setFrame);
}

// --------------------------------------------------------------------------
// The debugger hook
// --------------------------------------------------------------------------
DebugHook* DebugHook::smInstalled = nullptr;
bool DebugHook::smWatchFrames = false;

void DebugHook::install(DebugHook* hook)
{
   smInstalled = hook;
}

namespace
{
enum CallOutcome
{
   CallOk,
   CallSkipConversion, ///< the result went straight to a number stack
   CallOverflow,
};

/// Call kinds in the call word; a resolved plain call keeps its lookup
/// generation above the two kind bits.
enum CallKind : CodeWord
{
   FunctionCall = 0,
   MethodCall = 1,
   ParentCall = 2,
   ResolvedCall = 3,
};

void printObjectLine(SimObject* object)
{
   ObjectModel* objects = ObjectModel::get();
   const char* objName = objects->getName(object);
   U32 id = objects->getId(object);
   char chain[1024];
   namespaceChain(chain, sizeof(chain), objects->getNamespace(object));
   Con::warnf("  Object %s(%d) %s", objName ? objName : "", S32(id), chain);
}

/// Runs one found entry with the closed argument frame. The number stacks are
/// used through their saved tops. `next` is the code word after the call: a
/// conversion from text lets native number results skip the text form.
CallOutcome invokeEntry(CodeBlock* block, Namespace::Entry* entry, InternedString fnName, U32 argc, const char** argv,
                        const S64* argNumbers, U32 opIp, U32 next, InternedString callerName, bool noCalls)
{
   TextValueStack& S = gTextValueStack;
   if (noCalls) {
      S.setStringValue("");
      return CallOk;
   }
   if (entry->mType == Namespace::Entry::ScriptFunctionType) {
      if (!entry->mFunctionOffset || !entry->mCode)
         S.setStringValue("");
      else if (sCallDepth >= Interpreter::MaxCallDepth) {
         Con::errorf("%s: Script call depth limit (%d) reached calling %s.", block->positionText(opIp),
                     S32(Interpreter::MaxCallDepth), fnName);
         S.setStringValue("");
      }
      else {
         const char* ret =
            entry->mCode->exec(entry->mFunctionOffset, fnName, entry->mNamespace, argc, argv, false, entry->mPackage, -1,
                               argNumbers);
         // A function's result is normally already at the caller's position.
         if (ret == S.buffer + S.start)
            S.len = U32(std::strlen(ret));
         else
            S.setStringValue(ret);
      }
      return CallOk;
   }
   if (entry->mType < Namespace::Entry::StringCallbackType || entry->mType > Namespace::Entry::BoolCallbackType) {
      S.setStringValue("");
      return CallOk;
   }
   if ((entry->mMinArgs > 0 && S32(argc) < entry->mMinArgs) || (entry->mMaxArgs > 0 && S32(argc) > entry->mMaxArgs)) {
      const char* nsName = entry->mNamespace ? entry->mNamespace->getName() : "";
      Con::warnf("%s: %s::%s - wrong number of arguments.", block->positionText(opIp), nsName, fnName);
      Con::warnf("%s: usage: %s", block->positionText(opIp), entry->mUsage ? entry->mUsage : "");
      S.setStringValue("");
      return CallOk;
   }

   // The callback's arguments stay below anything it asks for and below any
   // script it runs.
   const U32 outerFloor = S.nativeFloor;
   const bool outerInNative = sInNative;
   U32 argEnd = S.start + TextValueStack::FrameRoom;
   for (U32 i = 1; i < argc; i++) {
      if (argv[i] >= S.buffer && argv[i] < S.buffer + S.bufferSize) {
         U32 end = U32(argv[i] - S.buffer) + U32(std::strlen(argv[i])) + 1;
         if (end > argEnd)
            argEnd = end;
      }
   }
   S.nativeFloor = argEnd;
   S.argUsed = 0;
   sInNative = true;
   SimObject* self = gInterpreterState.thisObject;
   const S32 nargc = S32(argc);
   const bool wantInt = next == StringToInt;
   const bool wantFloat = next == StringToFloat;
   const bool wantNone = next == StringToNone;
   const bool direct = wantInt || wantFloat || wantNone;
   bool haveInt = false;
   bool haveFloat = false;
   S64 intResult = 0;
   F64 floatResult = 0;
   CallOutcome outcome = CallOk;

   switch (entry->mType) {
      case Namespace::Entry::StringCallbackType: {
         const char* ret = entry->cb.mStringCallbackFunc(self, nargc, argv);
         sInNative = outerInNative;
         S.nativeFloor = outerFloor;
         if (ret == S.buffer + S.start)
            S.len = U32(std::strlen(ret));
         else
            S.setStringValue(ret);
         return CallOk;
      }
      case Namespace::Entry::VoidCallbackType:
         entry->cb.mVoidCallbackFunc(self, nargc, argv);
         sInNative = outerInNative;
         S.nativeFloor = outerFloor;
         S.setStringValue("");
         if (!wantNone)
            Con::warnf("%s: Call to %s in %s uses result of void function call.", block->positionText(opIp), fnName,
                       callerName ? callerName : "");
         return CallOk;
      case Namespace::Entry::IntCallbackType:
         intResult = entry->cb.mIntCallbackFunc(self, nargc, argv);
         haveInt = true;
         break;
      case Namespace::Entry::FloatCallbackType:
         floatResult = entry->cb.mFloatCallbackFunc(self, nargc, argv);
         haveFloat = true;
         break;
      default:
         intResult = entry->cb.mBoolCallbackFunc(self, nargc, argv) ? 1 : 0;
         haveInt = true;
         break;
   }
   sInNative = outerInNative;
   S.nativeFloor = outerFloor;

   if (!direct) {
      if (haveInt)
         S.setIntValue(S32(intResult));
      else
         S.setFloatValue(floatResult);
      return CallOk;
   }
   if (wantInt) {
      if (sIntTop >= Interpreter::IntStackSize - 1)
         return CallOverflow;
      sIntStack[++sIntTop] = haveInt ? intResult : floatToInt(floatResult);
   }
   else if (wantFloat) {
      if (sFloatTop >= Interpreter::FloatStackSize - 1)
         return CallOverflow;
      sFloatStack[++sFloatTop] = haveInt ? F64(intResult) : floatResult;
   }
   (void)haveFloat;
   outcome = CallSkipConversion;
   return outcome;
}
}


namespace
{
using Interpreter::Op;
using Interpreter::PreparedCode;

/// Finds the object a text names, remembering in `site` what an id text found
/// (ids are looked up by their number, and found again only after the ids in
/// use changed).
SimObject* findObjectAt(Op& site, const char* text)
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
      if (site.objectGeneration == ObjectModel::idGeneration() && site.objectId == id)
         return site.object;
      SimObject* object = objects->findObjectById(id);
      site.object = object;
      site.objectId = id;
      site.objectGeneration = ObjectModel::idGeneration();
      return object;
   }
   return objects->findObject(text);
}

/// Whether `site` still knows where the object's plain field text is.
inline bool fieldSiteValid(const Op& site, SimObject* object, InternedString field)
{
   return site.object == object && site.fieldName == field && site.objectGeneration == ObjectModel::fieldStamp() &&
          !sFieldIndex[0];
}

/// Remembers in `site` where the object stores the field's text, when it is
/// a plain one, or that it never is (the site then keeps no text); returns
/// that text or null.
ObjectModel::FieldText* noteFieldSite(Op& site, SimObject* object, InternedString field)
{
   if (sFieldIndex[0])
      return nullptr;
   bool never = false;
   ObjectModel::FieldText* text = ObjectModel::get()->findFieldText(object, field, never);
   if (text || never) {
      site.object = object;
      site.fieldName = field;
      site.fieldText = text;
      site.objectGeneration = ObjectModel::fieldStamp();
   }
   return text;
}

/// Selects a local by name (with its warnings) and keeps its entry in its slot
/// for the rest of the run. A run's own frame that knows no names yet takes a
/// new local straight into the slot.
Dictionary::Entry* resolveLocal(const Interpreter::VarRef& ref, bool create, Dictionary::Entry** slots, bool cache,
                                Dictionary* ownFrame)
{
   InterpreterState& state = gInterpreterState;
   if (create && ownFrame && ownFrame->canAddSlotEntries())
      return state.currentVariable = ownFrame->addSlotEntry(ref.name, ref.slot);
   if (create)
      state.selectVariableCreate(ref.name);
   else
      state.selectVariable(ref.name);
   if (cache && state.currentVariable)
      slots[ref.slot] = state.currentVariable;
   return state.currentVariable;
}

Dictionary::Entry* resolveGlobal(Interpreter::VarRef& ref, bool create)
{
   InterpreterState& state = gInterpreterState;
   if (create)
      state.selectVariableCreate(ref.name);
   else
      state.selectVariable(ref.name);
   ref.entry = state.currentVariable;
   ref.removals = Dictionary::sRemovals;
   return state.currentVariable;
}

inline bool floatCompare(U32 op, F64 top, F64 second)
{
   switch (op) {
      case FloatEqual: return top == second;
      case FloatGreater: return top > second;
      case FloatGreaterOrEqual: return top >= second;
      case FloatLess: return top < second;
      case FloatLessOrEqual: return top <= second;
      default: return top != second;
   }
}

inline F64 floatOperator(U32 op, F64 top, F64 second)
{
   switch (op) {
      case FloatAdd: return top + second;
      case FloatSubtract: return top - second;
      case FloatMultiply: return top * second;
      default: return top / second;
   }
}

inline S64 intOperator(U32 op, S64 top, S64 second)
{
   switch (op) {
      case IntXor: return top ^ second;
      case IntModulo: return intModulo(top, second);
      case IntBitAnd: return top & second;
      case IntBitOr: return top | second;
      case IntShiftRight: return shiftRight(top, second);
      case IntShiftLeft: return shiftLeft(top, second);
      case IntLogicalAnd: return top && second;
      default: return top || second;
   }
}

/// Makes the string stack's value the text of a variable (the empty text
/// without one); returns the S32 whose "%d" text it is, or NoNumber.
inline S64 loadVariableText(TextValueStack& S, const Dictionary::Entry* e)
{
   if (!e) {
      S.setStringValue("");
      return TextValueStack::NoNumber;
   }
   S32 number;
   if (e->getIntText(number)) {
      // The same text, without writing the variable's own; written only if
      // something reads it (a copy to another variable does not).
      S.setIntValueLater(number);
      return number;
   }
   S.setStringValue(e->getStringValue());
   return TextValueStack::NoNumber;
}
}

// --------------------------------------------------------------------------
// The interpreter
// --------------------------------------------------------------------------
void CodeBlock::codeWordChanged(U32 offset)
{
   if (prepared)
      prepared->wordChanged(*this, offset);
}

const char* CodeBlock::exec(U32 ip, InternedString functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, InternedString packageName, S32 setFrame,
                            const S64* argNumbers)
{
   TextValueStack& S = gTextValueStack;
   InterpreterState& state = gInterpreterState;

   const bool callerTakesNumber = sCallerTakesNumber;
   sCallerTakesNumber = false;
   if (sCallDepth >= Interpreter::MaxCallDepth) {
      // Only script entered from native code arrives here; calls from script
      // check before they come (and name the call site).
      Con::errorf("Script call depth limit (%d) reached running %s.", S32(Interpreter::MaxCallDepth),
                  functionName ? functionName : "script text");
      S.setStringValue("");
      return S.getStringValue();
   }

   acquire();
   sCallDepth++;
   // A value some outer run left unwritten is written before this run works.
   S.settle();

   // Script entered from a native callback runs above the callback's arguments
   // and result room, and gives it back its argument room afterwards.
   const bool reentered = sInNative;
   sInNative = false;
   const U32 savedStart = S.start;
   const U32 savedLen = S.len;
   const U32 savedArgUsed = S.argUsed;
   const U32 savedNativeFloor = S.nativeFloor;
   if (reentered) {
      U32 floor = S.start + TextValueStack::FrameRoom;
      if (S.nativeFloor > floor)
         floor = S.nativeFloor;
      floor += S.argUsed;
      S.validateBufferSize(floor + 1);
      S.start = floor;
      S.buffer[floor] = 0;
      S.len = 0;
   }
   S.argUsed = 0;

   const U32 entryFrameCount = S.frameCount;
   const U32 entryValueCount = S.valueCount;
   const S32 entryFloatTop = sFloatTop;
   const S32 entryIntTop = sIntTop;

   // Threaded dispatch: every operation ends in a jump of its own to the next.
   static const void* const kLabels[Interpreter::OpKindCount] = {
#define QUESSA_OP_LABEL(name) &&L_##name,
      QUESSA_OP_KINDS(QUESSA_OP_LABEL)
#undef QUESSA_OP_LABEL
   };
   if (!prepared) {
      Interpreter::gOpHandlers = kLabels;
      prepared = PreparedCode::build(*this);
   }
   Op* const ops = prepared->ops.data();
   const U32* const opIndex = prepared->opIndex.data();

   // Locals of this run, by the slots numbered when the code was prepared.
   enum
   {
      InlineSlots = 16
   };
   Dictionary::Entry* inlineSlots[InlineSlots];
   const Interpreter::FunctionInfo* function = argv ? prepared->functionAt(ip) : nullptr;
   const U32 slotCount = argv ? (function ? function->slotCount : 0) : prepared->topSlotCount;
   Dictionary::Entry** const slots = slotCount <= InlineSlots ? inlineSlots : new Dictionary::Entry*[slotCount]();
   if (slots == inlineSlots) {
      // Most functions have a handful of locals: clearing only those, in
      // pairs, costs less than a call to memset or a clear of all sixteen.
      for (U32 i = 0; i < slotCount; i += 2) {
         inlineSlots[i] = nullptr;
         inlineSlots[i + 1] = nullptr;
      }
   }

   const char* curStrings;
   const F64* curFloats;
   bool framePushed = false;
   // The frame this run pushed for itself (not one sharing another's table).
   Dictionary* ownFrame = nullptr;

   if (argv) {
      InternedString fnName = reinterpret_cast<InternedString>(code[ip]);
      U32 paramCount = U32(code[ip + 5]);
      if (state.traceOn) {
         char traceBuffer[Interpreter::TraceLineSize];
         LineBuilder line(traceBuffer, sizeof(traceBuffer));
         line.add("Entering ");
         traceName(line, packageName, thisNamespace, fnName);
         line.add("(");
         const U32 secretPositions = Con::getSecretParameters(thisNamespace ? thisNamespace->mName : nullptr, fnName);
         for (U32 i = 1; i < argc; i++) {
            if (i > 1)
               line.add(", ");
            const bool secret = (i < 32 && (secretPositions & (1u << i))) || Con::isSecret(argv[i]);
            line.add(secret ? "<hidden>" : argv[i]);
         }
         line.add(")");
         Con::printf("%s", traceBuffer);
      }
      ownFrame = state.pushFrame(fnName, thisNamespace);
      framePushed = true;
      InterpreterState::attachSlots(ownFrame, slots, slotCount);
      U32 bound = argc > 0 ? argc - 1 : 0;
      if (bound > paramCount)
         bound = paramCount;
      for (U32 i = 0; i < bound; i++) {
         InternedString param = reinterpret_cast<InternedString>(code[ip + 6 + i]);
         const U32 slot = function ? function->paramSlots[i] : PreparedCode::NoSlot;
         Dictionary::Entry* e;
         if (slot == PreparedCode::NoSlot) {
            state.selectVariableCreate(param);
            e = state.currentVariable;
         }
         else if (!(e = slots[slot])) {
            if (ownFrame->canAddSlotEntries())
               e = state.currentVariable = ownFrame->addSlotEntry(param, slot);
            else {
               Interpreter::VarRef ref = {param, nullptr, slot, 0};
               e = resolveLocal(ref, true, slots, true, ownFrame);
            }
         }
         if (!e)
            continue;
         // A number passed as a number stays one until its text is asked for.
         if (argNumbers && argNumbers[i] != TextValueStack::NoNumber)
            e->setIntText(S32(argNumbers[i]));
         else
            e->setStringValue(argv[i + 1]);
      }
      ip = ip + 6 + paramCount;
      curStrings = functionStrings;
      curFloats = functionFloats;
   }
   else {
      curStrings = globalStrings;
      curFloats = globalFloats;
      if (setFrame < 0) {
         ownFrame = state.pushFrame(nullptr, nullptr);
         framePushed = true;
         InterpreterState::attachSlots(ownFrame, slots, slotCount);
      }
      else if (state.stack.size()) {
         S32 index = S32(state.stack.size()) - setFrame - 1;
         if (index < 0)
            index = 0;
         state.pushFrameRef(index);
         framePushed = true;
      }
   }
   // Without a frame of its own a run finds no locals, so none are kept.
   const bool keepSlots = framePushed;

   if (setFrame < 0)
      if (DebugHook* debugger = DebugHook::watchingFrames())
         debugger->enterFrame();

   CodeBlock* savedBlock = CodeBlock::currentBlock();
   CodeBlock::setCurrentBlock(this);
   if (name) {
      Con::gCurrentFile = name;
      Con::gCurrentRoot = modFolder;
   }

   F64* const fs = sFloatStack;
   S64* const is = sIntStack;
   S32 ft = sFloatTop;
   S32 it = sIntTop;

   SimObject* curObject = nullptr;
   SimObject* newObject = nullptr;
   const size_t pendingBase = sPending.size();
   InternedString curField = nullptr;
   sFieldIndex[0] = 0;
   const char* callArgv[TextValueStack::MaxArgs + 1];
   U32 callArgc;
   bool failed = false;
   U32 opIp = ip;
   U32 instr = 0;
   bool returnsNumber = false;
   S32 returnNumber = 0;

#define PUSH_F(v)                                                                                                \
   do {                                                                                                          \
      if (__builtin_expect(ft >= Interpreter::FloatStackSize - 1, 0))                                            \
         goto stackOverflow;                                                                                     \
      fs[++ft] = (v);                                                                                            \
   } while (0)
#define PUSH_I(v)                                                                                                \
   do {                                                                                                          \
      if (__builtin_expect(it >= Interpreter::IntStackSize - 1, 0))                                              \
         goto stackOverflow;                                                                                     \
      is[++it] = (v);                                                                                            \
   } while (0)

   Op* op = ops + opIndex[ip];
#define DISPATCH() goto* op->handler
#define NEXT()                                                                                                   \
   do {                                                                                                          \
      op = op->nextOp;                                                                                           \
      DISPATCH();                                                                                                \
   } while (0)
#define JUMP()                                                                                                   \
   do {                                                                                                          \
      if (mustStop(this, op->offset))                                                                            \
         goto abandoned;                                                                                         \
      op = op->targetOp;                                                                                         \
      DISPATCH();                                                                                                \
   } while (0)
   // The entry of var[n] of the operation, selected as the instruction would.
#define VAR_ENTRY(e, n, createFlag, globalFlag)                                                                  \
   Dictionary::Entry* e;                                                                                         \
   if (op->flags & (globalFlag)) {                                                                               \
      Interpreter::VarRef& ref_ = op->var[n];                                                                    \
      if (ref_.entry && ref_.removals == Dictionary::sRemovals) {                                                \
         e = ref_.entry;                                                                                         \
         state.currentVariable = e;                                                                              \
      }                                                                                                          \
      else                                                                                                       \
         e = resolveGlobal(ref_, op->flags & (createFlag));                                                     \
   }                                                                                                             \
   else {                                                                                                        \
      e = slots[op->var[n].slot];                                                                                \
      if (e)                                                                                                     \
         state.currentVariable = e;                                                                              \
      else                                                                                                       \
         e = resolveLocal(op->var[n], op->flags & (createFlag), slots, keepSlots, ownFrame);                    \
   }
#define VAR0(e) VAR_ENTRY(e, 0, Interpreter::Var0Create, Interpreter::Var0Global)
#define VAR1(e) VAR_ENTRY(e, 1, Interpreter::Var1Create, Interpreter::Var1Global)

   if (mustStop(this, ip))
      goto abandoned;
   DISPATCH();

   // ---------------------------------------------------------------------
   // Instructions run from their code words
   // ---------------------------------------------------------------------
L_Generic:
   // Jumps run from here too.
   if (mustStop(this, op->offset))
      goto abandoned;
   opIp = op->offset;
   ip = opIp + 1;
   instr = U32(code[opIp]);
dispatch:
   switch (instr) {
      case DefineFunction: {
         InternedString fnName = reinterpret_cast<InternedString>(code[ip]);
         InternedString fnNamespace = reinterpret_cast<InternedString>(code[ip + 1]);
         InternedString fnPackage = reinterpret_cast<InternedString>(code[ip + 2]);
         bool hasBody = code[ip + 3] != 0;
         if (!noCalls) {
            Namespace::unlinkPackages();
            Namespace* ns = Namespace::find(fnNamespace, fnPackage);
            ns->addFunction(fnName, this, hasBody ? ip : 0);
            Namespace::relinkPackages();
         }
         ip = U32(code[ip + 4]);
         break;
      }

      case CreateObject: {
         InternedString parentName = reinterpret_cast<InternedString>(code[ip]);
         const bool isDataBlock = code[ip + 1] != 0;
         const U32 failJump = U32(code[ip + 2]);
         S.closeFrame(nullptr, callArgc, callArgv);
         S.writeArgumentTexts(callArgc);
         newObject = nullptr;
         if (noCalls) {
            ip = failJump;
            break;
         }
         sFloatTop = ft;
         sIntTop = it;
         ObjectModel::Declaration declaration;
         declaration.className = callArgc > 1 ? callArgv[1] : "";
         declaration.objectName = callArgc > 2 ? callArgv[2] : "";
         declaration.parentName = parentName;
         declaration.isDataBlock = isDataBlock;
         declaration.argc = callArgc > 3 ? S32(callArgc) - 3 : 0;
         declaration.argv = callArgv + 3;
         declaration.code = this;
         declaration.ip = opIp;
         ObjectModel* objects = ObjectModel::get();
         if (isDataBlock && declaration.objectName[0]) {
            bool refused = false;
            SimObject* existing = objects->findRedeclaredDataBlock(declaration, refused);
            if (refused) {
               ip = failJump;
               break;
            }
            if (existing) {
               sPending.push_back({existing, failJump});
               newObject = existing;
               ip += 3;
               break;
            }
         }
         ConsoleObject* instance = AbstractClassRep::create(declaration.className);
         if (!instance) {
            Con::errorf("%s: Unable to instantiate non-conobject class %s.", positionText(opIp),
                        declaration.className);
            ip = failJump;
            break;
         }
         SimObject* object = objects->prepareDeclared(instance, declaration);
         if (!object) {
            ip = failJump;
            break;
         }
         sPending.push_back({object, failJump});
         newObject = object;
         ip += 3;
         break;
      }

      case AddObject: {
         const bool root = code[ip++] != 0;
         // Every creation that succeeded reaches its own AddObject; field
         // values may have created other objects in between.
         PendingObject pending = sPending.back();
         sPending.pop_back();
         SimObject* object = pending.object;
         newObject = sPending.size() > pendingBase ? sPending.back().object : nullptr;
         sFloatTop = ft;
         sIntTop = it;
         ObjectModel* objects = ObjectModel::get();
         if (!objects->addDeclared(object, root, U32(is[it]), this, opIp)) {
            ip = pending.failJump;
            break;
         }
         ft = sFloatTop;
         it = sIntTop;
         if (root)
            is[it] = S64(objects->getId(object));
         else
            PUSH_I(S64(objects->getId(object)));
         break;
      }

      case EndObject:
         if (!code[ip++])
            it--;
         break;

      case JumpIfFloatZero:
         if (fs[ft--] == 0.0)
            ip = U32(code[ip]);
         else
            ip++;
         break;
      case JumpIfIntZero:
         if (is[it--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         break;
      case JumpIfFloatNonzero:
         if (fs[ft--] != 0.0)
            ip = U32(code[ip]);
         else
            ip++;
         break;
      case JumpIfIntNonzero:
         if (is[it--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         break;
      case JumpIfIntZeroKeep:
         if (is[it] == 0)
            ip = U32(code[ip]);
         else {
            it--;
            ip++;
         }
         break;
      case JumpIfIntNonzeroKeep:
         if (is[it] != 0)
            ip = U32(code[ip]);
         else {
            it--;
            ip++;
         }
         break;
      case Jump:
         ip = U32(code[ip]);
         break;

      case Return:
         goto done;

      case FloatEqual:
      case FloatGreater:
      case FloatGreaterOrEqual:
      case FloatLess:
      case FloatLessOrEqual:
      case FloatNotEqual:
         is[it + 1] = floatCompare(instr, fs[ft], fs[ft - 1]);
         ft -= 2;
         it++;
         if (__builtin_expect(it >= Interpreter::IntStackSize, 0))
            goto stackOverflow;
         break;

      case IntXor:
      case IntModulo:
      case IntBitAnd:
      case IntBitOr:
      case IntShiftRight:
      case IntShiftLeft:
      case IntLogicalAnd:
      case IntLogicalOr:
         is[it - 1] = intOperator(instr, is[it], is[it - 1]);
         it--;
         break;
      case IntNot:
         is[it] = is[it] == 0;
         break;
      case FloatNot:
         is[it + 1] = fs[ft--] == 0.0;
         it++;
         if (__builtin_expect(it >= Interpreter::IntStackSize, 0))
            goto stackOverflow;
         break;
      case IntComplement:
         is[it] = ~is[it];
         break;

      case FloatAdd:
      case FloatSubtract:
      case FloatMultiply:
      case FloatDivide:
         fs[ft - 1] = floatOperator(instr, fs[ft], fs[ft - 1]);
         ft--;
         break;
      case FloatNegate:
         fs[ft] = -fs[ft];
         break;

      case SelectVariable:
         state.selectVariable(reinterpret_cast<InternedString>(code[ip++]));
         break;
      case SelectOrCreateVariable:
         state.selectVariableCreate(reinterpret_cast<InternedString>(code[ip++]));
         break;
      case SelectVariableByString:
         state.selectVariable(S.getInternedValue());
         break;
      case SelectOrCreateVariableByString:
         state.selectVariableCreate(S.getInternedValue());
         break;
      case LoadVariableInt:
         PUSH_I(S64(state.getIntVariable()));
         break;
      case LoadVariableFloat:
         PUSH_F(state.getFloatVariable());
         break;
      case LoadVariableString:
         loadVariableText(S, state.currentVariable);
         break;
      case StoreVariableInt:
         state.setIntVariable(S32(is[it]));
         break;
      case StoreVariableFloat:
         state.setFloatVariable(fs[ft]);
         break;
      case StoreVariableString:
         state.setStringVariable(S.getStringValue());
         break;

      case SelectObject:
         sFloatTop = ft;
         sIntTop = it;
         curObject = findObjectAt(ops[opIndex[opIp]], S.getStringValue());
         break;
      case SelectNewObject:
         curObject = newObject;
         break;
      case SelectField:
         curField = reinterpret_cast<InternedString>(code[ip++]);
         sFieldIndex[0] = 0;
         break;
      case SelectFieldIndex:
         Str::copyN(sFieldIndex, S.getStringValue(), sizeof(sFieldIndex) - 1);
         sFieldIndex[sizeof(sFieldIndex) - 1] = 0;
         break;
      case LoadFieldInt:
      case LoadFieldFloat:
      case LoadFieldString: {
         const char* text = "";
         if (curObject) {
            sFloatTop = ft;
            sIntTop = it;
            text = ObjectModel::get()->getDataField(curObject, curField, sFieldIndex[0] ? sFieldIndex : nullptr);
            if (!text)
               text = "";
         }
         if (instr == LoadFieldInt)
            PUSH_I(S64(U32(Str::toInt(text))));
         else if (instr == LoadFieldFloat)
            PUSH_F(Str::toDouble(text));
         else
            S.setStringValue(text);
         break;
      }
      case StoreFieldInt:
      case StoreFieldFloat:
      case StoreFieldString:
         if (instr == StoreFieldInt)
            S.setIntValue(S32(is[it]));
         else if (instr == StoreFieldFloat)
            S.setFloatValue(fs[ft]);
         if (curObject) {
            sFloatTop = ft;
            sIntTop = it;
            ObjectModel::get()->setDataField(curObject, curField, sFieldIndex[0] ? sFieldIndex : nullptr,
                                             S.getStringValue());
         }
         break;

      case StringToInt:
         PUSH_I(S64(U32(S.getIntValue())));
         break;
      case StringToFloat:
         PUSH_F(S.getFloatValue());
         break;
      case StringToNone:
         break;
      case FloatToInt:
         is[it + 1] = floatToInt(fs[ft--]);
         it++;
         if (__builtin_expect(it >= Interpreter::IntStackSize, 0))
            goto stackOverflow;
         break;
      case FloatToString:
         S.setFloatValue(fs[ft--]);
         break;
      case FloatToNone:
         ft--;
         break;
      case IntToFloat:
         fs[ft + 1] = F64(is[it--]);
         ft++;
         if (__builtin_expect(ft >= Interpreter::FloatStackSize, 0))
            goto stackOverflow;
         break;
      case IntToString:
         S.setIntValue(S32(is[it--]));
         break;
      case IntToNone:
         it--;
         break;
      case PushIntImmediate:
         PUSH_I(S64(U32(code[ip++])));
         break;
      case PushFloatImmediate:
         PUSH_F(curFloats[code[ip++]]);
         break;

      case TagToString: {
         char* text = const_cast<char*>(curStrings) + code[ip];
         if (text[0] != 1 && text[0] != 2)
            convertTag(text);
         if (text[0] == 1) {
            // Only patch when no breakpoint sits on the word.
            if (code[opIp] == TagToString)
               code[opIp] = PushStringImmediate;
            S.setStringValue(text);
         }
         else {
            U32 id;
            std::memcpy(&id, text + 1, sizeof(id));
            char tagText[16];
            tagText[0] = 1;
            U32 n = Str::formatInt(tagText + 1, S32(id));
            S.setStringValue(tagText, n + 1);
         }
         ip++;
         break;
      }
      case PushStringImmediate:
         S.setStringValue(curStrings + code[ip++]);
         break;
      case PushIdentImmediate:
         S.setStringValue(reinterpret_cast<InternedString>(code[ip++]));
         break;

      case CallResolve: {
         InternedString fnName = reinterpret_cast<InternedString>(code[ip]);
         InternedString nsName = reinterpret_cast<InternedString>(code[ip + 1]);
         Namespace* ns = nsName ? Namespace::find(nsName) : Namespace::global();
         Namespace::Entry* entry = ns ? ns->lookup(fnName) : nullptr;
         if (!entry || code[opIp] != CallResolve) {
            // Not found, or a breakpoint keeps this word: no patching.
            if (!entry && !noCalls)
               Con::warnf("%s: Unable to find function %s%s%s", positionText(opIp), nsName ? nsName : "",
                          nsName ? "::" : "", fnName);
            S.closeFrame(fnName, callArgc, callArgv);
            S.writeArgumentTexts(callArgc);
            const S64* callNumbers = S.closedArgNumbers();
            ip += 3;
            if (!entry) {
               S.setStringValue("");
               break;
            }
            sFloatTop = ft;
            sIntTop = it;
            CallOutcome outcome = invokeEntry(this, entry, fnName, callArgc, callArgv, callNumbers, opIp,
                                              U32(code[ip]), functionName, noCalls);
            ft = sFloatTop;
            it = sIntTop;
            if (outcome == CallOverflow)
               goto stackOverflow;
            if (outcome == CallSkipConversion)
               ip++;
            break;
         }
         // The entry replaces the name word (the entry knows the name), the
         // namespace word stays for resolving again after a change, and the
         // kind word records the lookup generation.
         code[ip] = reinterpret_cast<CodeWord>(entry);
         code[ip + 2] = (CodeWord(Namespace::cacheSequence()) << 2) | ResolvedCall;
         code[opIp] = Call;
         instr = Call;
         goto dispatch;
      }

      case Call: {
         CodeWord kind = code[ip + 2];
         Namespace::Entry* entry = nullptr;
         InternedString fnName;
         SimObject* savedThis = state.thisObject;
         bool methodCall = false;
         const S64* callNumbers;
         if (!state.stack.empty()) {
            Dictionary* frame = state.stack.last();
            frame->code = this;
            frame->ip = opIp;
         }
         if ((kind & 3) == ResolvedCall) {
            entry = reinterpret_cast<Namespace::Entry*>(code[ip]);
            fnName = entry->mFunctionName;
            if (U32(kind >> 2) != U32(Namespace::cacheSequence())) {
               // Functions or packages changed since this site was resolved.
               InternedString nsName = reinterpret_cast<InternedString>(code[ip + 1]);
               Namespace* ns = nsName ? Namespace::find(nsName) : Namespace::global();
               entry = ns->lookup(fnName);
               if (entry) {
                  code[ip] = reinterpret_cast<CodeWord>(entry);
                  code[ip + 2] = (CodeWord(Namespace::cacheSequence()) << 2) | ResolvedCall;
               }
               else {
                  // Gone (its package was deactivated): resolve by name again.
                  code[ip] = reinterpret_cast<CodeWord>(fnName);
                  code[ip + 2] = 0;
                  if (code[opIp] == Call)
                     code[opIp] = CallResolve;
                  ip = opIp;
                  break;
               }
            }
            S.closeFrame(fnName, callArgc, callArgv);
            S.writeArgumentTexts(callArgc);
            callNumbers = S.closedArgNumbers();
         }
         else {
            fnName = reinterpret_cast<InternedString>(code[ip]);
            S.closeFrame(fnName, callArgc, callArgv);
            S.writeArgumentTexts(callArgc);
            callNumbers = S.closedArgNumbers();
            if (kind == MethodCall) {
               methodCall = true;
               ObjectModel* objects = ObjectModel::get();
               SimObject* object = callArgc > 1 ? findObjectAt(ops[opIndex[opIp]], callArgv[1]) : nullptr;
               if (!object) {
                  Con::warnf("%s: Unable to find object: '%s' attempting to call function '%s'",
                             positionText(opIp), callArgc > 1 ? callArgv[1] : "", fnName);
                  S.setStringValue("");
                  ip += 3;
                  break;
               }
               state.thisObject = object;
               Namespace* ns = objects->getNamespace(object);
               entry = ns ? ns->lookup(fnName) : nullptr;
            }
            else if (kind == ParentCall) {
               Namespace* parent = thisNamespace ? thisNamespace->mParent : nullptr;
               entry = parent ? parent->lookup(fnName) : nullptr;
            }
            else {
               InternedString nsName = reinterpret_cast<InternedString>(code[ip + 1]);
               Namespace* ns = nsName ? Namespace::find(nsName) : Namespace::global();
               entry = ns->lookup(fnName);
            }
         }
         ip += 3;
         if (!entry) {
            if (!noCalls) {
               Con::warnf("%s: Unknown command %s.", positionText(opIp), fnName);
               if (methodCall)
                  printObjectLine(state.thisObject);
            }
            state.thisObject = savedThis;
            S.setStringValue("");
            break;
         }
         sFloatTop = ft;
         sIntTop = it;
         CallOutcome outcome = invokeEntry(this, entry, fnName, callArgc, callArgv, callNumbers, opIp, U32(code[ip]),
                                           functionName, noCalls);
         ft = sFloatTop;
         it = sIntTop;
         state.thisObject = savedThis;
         if (outcome == CallOverflow)
            goto stackOverflow;
         if (outcome == CallSkipConversion)
            ip++;
         break;
      }

      case AdvanceString:
         S.advance();
         break;
      case AdvanceStringWithChar:
         S.advanceWith(char(code[ip++]));
         break;
      case AdvanceStringWithUnderscore:
         S.advanceWith('_');
         break;
      case AdvanceStringNul:
         S.push();
         break;
      case RewindString:
         S.rewind();
         break;
      case TerminateRewindString:
         S.rewindCut();
         break;
      case CompareStrings:
         PUSH_I(S.compare() ? 1 : 0);
         break;
      case PushArgument:
         S.pushArgument();
         break;
      case PushFrame:
         S.pushFrame();
         break;

      case Breakpoint: {
         U32 line, kept;
         lineForOffset(opIp, line, kept);
         if (!state.stack.empty()) {
            Dictionary* frame = state.stack.last();
            frame->code = this;
            frame->ip = opIp;
         }
         DebugHook* debugger = DebugHook::installed();
         if (line && debugger) {
            // While stopped the client may run script: that runs like a
            // native callback's, above this statement's stacks and value.
            sFloatTop = ft;
            sIntTop = it;
            const U32 outerFloor = S.nativeFloor;
            const bool outerInNative = sInNative;
            S.settle();
            const U32 valueEnd = S.start + S.len + 1;
            if (S.nativeFloor < valueEnd)
               S.nativeFloor = valueEnd;
            sInNative = true;
            debugger->stopHook(this, line);
            sInNative = outerInNative;
            S.nativeFloor = outerFloor;
            ft = sFloatTop;
            it = sIntTop;
         }
         if (kept >= InstructionCount || kept == Breakpoint)
            goto done;
         instr = kept;
         goto dispatch;
      }

      default:
         goto done;
   }
   op = ops + opIndex[ip];
   DISPATCH();

   // ---------------------------------------------------------------------
   // Operations
   // ---------------------------------------------------------------------
L_Return:
   goto done;

L_Jump:
   JUMP();
L_JumpIfFloatZero:
   if (fs[ft--] == 0.0)
      JUMP();
   NEXT();
L_JumpIfIntZero:
   if (is[it--] == 0)
      JUMP();
   NEXT();
L_JumpIfFloatNonzero:
   if (fs[ft--] != 0.0)
      JUMP();
   NEXT();
L_JumpIfIntNonzero:
   if (is[it--] != 0)
      JUMP();
   NEXT();
L_JumpIfIntZeroKeep:
   if (is[it] == 0)
      JUMP();
   it--;
   NEXT();
L_JumpIfIntNonzeroKeep:
   if (is[it] != 0)
      JUMP();
   it--;
   NEXT();

#define FLOAT_COMPARE(label, expr)                                                                               \
   label:                                                                                                        \
   is[it + 1] = (expr);                                                                                          \
   ft -= 2;                                                                                                      \
   if (__builtin_expect(++it >= Interpreter::IntStackSize, 0))                                                   \
      goto stackOverflow;                                                                                        \
   NEXT();
   FLOAT_COMPARE(L_FloatEqual, fs[ft] == fs[ft - 1])
   FLOAT_COMPARE(L_FloatGreater, fs[ft] > fs[ft - 1])
   FLOAT_COMPARE(L_FloatGreaterOrEqual, fs[ft] >= fs[ft - 1])
   FLOAT_COMPARE(L_FloatLess, fs[ft] < fs[ft - 1])
   FLOAT_COMPARE(L_FloatLessOrEqual, fs[ft] <= fs[ft - 1])
   FLOAT_COMPARE(L_FloatNotEqual, fs[ft] != fs[ft - 1])
#undef FLOAT_COMPARE

#define INT_BINARY(label, expr)                                                                                  \
   label:                                                                                                        \
   is[it - 1] = (expr);                                                                                          \
   it--;                                                                                                         \
   NEXT();
   INT_BINARY(L_IntXor, is[it] ^ is[it - 1])
   INT_BINARY(L_IntModulo, intModulo(is[it], is[it - 1]))
   INT_BINARY(L_IntBitAnd, is[it] & is[it - 1])
   INT_BINARY(L_IntBitOr, is[it] | is[it - 1])
   INT_BINARY(L_IntShiftRight, shiftRight(is[it], is[it - 1]))
   INT_BINARY(L_IntShiftLeft, shiftLeft(is[it], is[it - 1]))
   INT_BINARY(L_IntLogicalAnd, is[it] && is[it - 1])
   INT_BINARY(L_IntLogicalOr, is[it] || is[it - 1])
#undef INT_BINARY
L_IntNot:
   is[it] = is[it] == 0;
   NEXT();
L_FloatNot:
   is[it + 1] = fs[ft--] == 0.0;
   if (__builtin_expect(++it >= Interpreter::IntStackSize, 0))
      goto stackOverflow;
   NEXT();
L_IntComplement:
   is[it] = ~is[it];
   NEXT();

#define FLOAT_BINARY(label, operator_)                                                                           \
   label:                                                                                                        \
   fs[ft - 1] = fs[ft] operator_ fs[ft - 1];                                                                     \
   ft--;                                                                                                         \
   NEXT();
   FLOAT_BINARY(L_FloatAdd, +)
   FLOAT_BINARY(L_FloatSubtract, -)
   FLOAT_BINARY(L_FloatMultiply, *)
   FLOAT_BINARY(L_FloatDivide, /)
#undef FLOAT_BINARY
L_FloatNegate:
   fs[ft] = -fs[ft];
   NEXT();

L_StringToInt:
   PUSH_I(S64(U32(S.getIntValue())));
   NEXT();
L_StringToFloat:
   PUSH_F(S.getFloatValue());
   NEXT();
L_StringToNone:
   NEXT();
L_FloatToInt:
   is[it + 1] = floatToInt(fs[ft--]);
   if (__builtin_expect(++it >= Interpreter::IntStackSize, 0))
      goto stackOverflow;
   NEXT();
L_FloatToString:
   S.setFloatValue(fs[ft--]);
   NEXT();
L_FloatToNone:
   ft--;
   NEXT();
L_IntToFloat:
   fs[ft + 1] = F64(is[it--]);
   if (__builtin_expect(++ft >= Interpreter::FloatStackSize, 0))
      goto stackOverflow;
   NEXT();
L_IntToString:
   S.setIntValue(S32(is[it--]));
   NEXT();
L_IntToNone:
   it--;
   NEXT();
L_PushInt:
   PUSH_I(op->imm.i);
   NEXT();
L_PushFloat:
   PUSH_F(op->imm.f);
   NEXT();
L_PushString:
   S.setStringValue(curStrings + op->imm.w);
   NEXT();
L_PushIdent:
   S.setStringValue(reinterpret_cast<InternedString>(op->imm.w));
   NEXT();

L_AdvanceString:
   S.advance();
   NEXT();
L_AdvanceStringWithChar:
   S.advanceWith(char(op->imm.w));
   NEXT();
L_AdvanceStringWithUnderscore:
   S.advanceWith('_');
   NEXT();
L_AdvanceStringNul:
   S.push();
   NEXT();
L_RewindString:
   S.rewind();
   NEXT();
L_TerminateRewindString:
   S.rewindCut();
   NEXT();
L_CompareStrings:
   PUSH_I(S.compare() ? 1 : 0);
   NEXT();
L_PushArgument:
   S.pushArgument();
   NEXT();
L_PushFrame:
   S.pushFrame();
   NEXT();

L_SelectObject:
   sFloatTop = ft;
   sIntTop = it;
   curObject = findObjectAt(*op, S.getStringValue());
   NEXT();
L_SelectObjectVar: {
   VAR0(e);
   S32 whole;
   S64 number = TextValueStack::NoNumber;
   if (e && e->getIntText(whole)) {
      // The text is written only if something reads it.
      S.setIntValueLater(whole);
      number = whole;
   }
   else
      S.setStringValue(e ? e->getStringValue() : "");
   sFloatTop = ft;
   sIntTop = it;
   if (number >= 0) {
      // The variable holds an id: no need to read it back from the text.
      if (op->objectGeneration == ObjectModel::idGeneration() && op->objectId == U32(number))
         curObject = op->object;
      else
         curObject = findObjectAt(*op, S.getStringValue());
   }
   else
      curObject = findObjectAt(*op, S.getStringValue());
   NEXT();
}
L_SelectNewObject:
   curObject = newObject;
   NEXT();
L_SelectField:
   curField = reinterpret_cast<InternedString>(op->imm.w);
   sFieldIndex[0] = 0;
   NEXT();
L_SelectFieldIndex:
   Str::copyN(sFieldIndex, S.getStringValue(), sizeof(sFieldIndex) - 1);
   sFieldIndex[sizeof(sFieldIndex) - 1] = 0;
   NEXT();
L_LoadFieldInt:
L_LoadFieldFloat:
L_LoadFieldString: {
   const char* text = "";
   if (curObject) {
      ObjectModel::FieldText* stored =
         fieldSiteValid(*op, curObject, curField) ? op->fieldText : noteFieldSite(*op, curObject, curField);
      if (stored && stored->isNumber) {
         if (op->kind == Interpreter::OpLoadFieldInt)
            PUSH_I(S64(U32(stored->number)));
         else if (op->kind == Interpreter::OpLoadFieldFloat)
            PUSH_F(F64(stored->number));
         else
            S.setIntValueLater(stored->number);
         NEXT();
      }
      if (stored)
         text = stored->value;
      else {
         sFloatTop = ft;
         sIntTop = it;
         text = ObjectModel::get()->getDataField(curObject, curField, sFieldIndex[0] ? sFieldIndex : nullptr);
         if (!text)
            text = "";
      }
   }
   S32 whole;
   if (op->kind == Interpreter::OpLoadFieldInt)
      PUSH_I(S64(U32(TextValueStack::readWhole(text, whole) ? whole : Str::toInt(text))));
   else if (op->kind == Interpreter::OpLoadFieldFloat)
      PUSH_F(TextValueStack::readWhole(text, whole) ? F64(whole) : Str::toDouble(text));
   else
      S.setStringValue(text);
   NEXT();
}
L_StoreFieldInt:
L_StoreFieldFloat:
L_StoreFieldString:
   if (op->kind == Interpreter::OpStoreFieldInt)
      S.setIntValue(S32(is[it]));
   else if (op->kind == Interpreter::OpStoreFieldFloat)
      S.setFloatValue(fs[ft]);
   if (curObject) {
      S32 whole = 0;
      bool isNumber;
      if (op->kind == Interpreter::OpStoreFieldInt) {
         isNumber = true;
         whole = S32(is[it]);
      }
      else if (op->kind == Interpreter::OpStoreFieldFloat)
         isNumber = Dictionary::Entry::floatIsIntText(fs[ft], whole);
      else {
         isNumber = S.pending;
         whole = S.pendingValue;
      }
      const char* text = S.getStringValue();
      const bool known = fieldSiteValid(*op, curObject, curField);
      if (known && op->fieldText) {
         // A text that fits replaces the stored one in place, as the object
         // itself would; an empty one removes the field.
         const U32 size = op->kind == Interpreter::OpStoreFieldString ? U32(std::strlen(text)) + 1 : S.len + 1;
         ObjectModel::FieldText* stored = op->fieldText;
         if (size > 1 && size <= stored->capacity) {
            std::memmove(stored->value, text, size);
            stored->number = whole;
            stored->isNumber = isNumber;
            NEXT();
         }
      }
      sFloatTop = ft;
      sIntTop = it;
      const U32 ids = ObjectModel::idGeneration();
      ObjectModel::get()->setDataField(curObject, curField, sFieldIndex[0] ? sFieldIndex : nullptr, text);
      // (A class field's hooks may have run script that deleted the object.)
      if (!(known && !op->fieldText) && ids == ObjectModel::idGeneration())
         noteFieldSite(*op, curObject, curField);
   }
   NEXT();

   // ---------------------------------------------------------------------
   // Variables
   // ---------------------------------------------------------------------
L_SelectVar: {
   VAR0(e);
   (void)e;
   NEXT();
}
L_LoadVarInt: {
   VAR0(e);
   PUSH_I(S64(e ? e->getIntValue() : 0));
   NEXT();
}
L_LoadVarFloat: {
   VAR0(e);
   PUSH_F(e ? F64(e->getFloatValue()) : 0.0);
   NEXT();
}
L_LoadVarString: {
   VAR0(e);
   loadVariableText(S, e);
   NEXT();
}
L_StoreVarInt: {
   VAR0(e);
   if (e)
      e->setIntValue(S32(is[it]));
   NEXT();
}
L_StoreVarFloat: {
   VAR0(e);
   if (e)
      e->setFloatValue(F32(fs[ft]));
   NEXT();
}
L_StoreVarString: {
   VAR0(e);
   if (e)
      e->setStringValue(S.getStringValue());
   NEXT();
}
L_StoreVarIntPop: {
   VAR0(e);
   if (e)
      e->setIntValue(S32(is[it]));
   it--;
   NEXT();
}
L_StoreVarFloatPop: {
   VAR0(e);
   if (e)
      e->setFloatValue(F32(fs[ft]));
   ft--;
   NEXT();
}
L_StoreVarStringPop: {
   VAR0(e);
   if (e)
      e->setStringValue(S.getStringValue());
   NEXT();
}

   // ---------------------------------------------------------------------
   // Runs read as one operation
   // ---------------------------------------------------------------------
L_CompareJump: {
   bool result = floatCompare(op->sub, fs[ft], fs[ft - 1]);
   ft -= 2;
   if (result == bool(op->flags & Interpreter::JumpWhenTrue))
      JUMP();
   NEXT();
}
L_VarCompareJump: {
   VAR0(e);
   bool result = floatCompare(op->sub, e ? F64(e->getFloatValue()) : 0.0, fs[ft]);
   ft--;
   if (result == bool(op->flags & Interpreter::JumpWhenTrue))
      JUMP();
   NEXT();
}
L_VarCompareConstJump: {
   VAR0(e);
   bool result = floatCompare(op->sub, e ? F64(e->getFloatValue()) : 0.0, op->imm.f);
   if (result == bool(op->flags & Interpreter::JumpWhenTrue))
      JUMP();
   NEXT();
}
L_VarOpConstFloat: {
   VAR0(e);
   PUSH_F(floatOperator(op->sub, e ? F64(e->getFloatValue()) : 0.0, op->imm.f));
   NEXT();
}
L_OpVarFloat: {
   VAR0(e);
   fs[ft] = floatOperator(op->sub, e ? F64(e->getFloatValue()) : 0.0, fs[ft]);
   NEXT();
}
L_ConstOpFloat:
   fs[ft] = floatOperator(op->sub, op->imm.f, fs[ft]);
   NEXT();
L_VarOpConstInt: {
   VAR0(e);
   PUSH_I(intOperator(op->sub, S64(e ? e->getIntValue() : 0), op->imm.i));
   NEXT();
}
L_OpVarInt: {
   VAR0(e);
   is[it] = intOperator(op->sub, S64(e ? e->getIntValue() : 0), is[it]);
   NEXT();
}
L_AssignOpVarFloat:
L_AssignOpVarFloatPop: {
   VAR0(e);
   F64 value = floatOperator(op->sub, e ? F64(e->getFloatValue()) : 0.0, fs[ft]);
   if (e)
      e->setFloatValue(F32(value));
   if (op->kind == Interpreter::OpAssignOpVarFloatPop)
      ft--;
   else
      fs[ft] = value;
   NEXT();
}
L_AssignOpVarInt:
L_AssignOpVarIntPop: {
   VAR0(e);
   S64 value = intOperator(op->sub, S64(e ? e->getIntValue() : 0), is[it]);
   if (e)
      e->setIntValue(S32(value));
   if (op->kind == Interpreter::OpAssignOpVarIntPop)
      it--;
   else
      is[it] = value;
   NEXT();
}
L_IncVarFloat: {
   VAR0(e);
   if (e)
      e->setFloatValue(F32(floatOperator(op->sub, F64(e->getFloatValue()), op->imm.f)));
   NEXT();
}
L_CopyVar: {
   S64 number;
   {
      VAR0(from);
      number = loadVariableText(S, from);
   }
   VAR1(to);
   if (to) {
      if (number != TextValueStack::NoNumber)
         to->setIntText(S32(number));
      else
         to->setStringValue(S.getStringValue());
   }
   NEXT();
}
L_PushArgVar: {
   VAR0(e);
   S32 number;
   if (e && e->getIntText(number))
      S.pushArgumentNumber(number);
   else {
      S.setStringValue(e ? e->getStringValue() : "");
      S.pushArgument();
   }
   NEXT();
}
L_PushArgFloat: {
   F64 value = fs[ft--];
   S32 whole;
   if (Dictionary::Entry::floatIsIntText(value, whole))
      S.pushArgumentNumber(whole);
   else {
      S.setFloatValue(value);
      S.pushArgument();
   }
   NEXT();
}
L_PushArgInt:
   S.pushArgumentNumber(S32(is[it--]));
   NEXT();

L_ReturnFloat: {
   F64 value = fs[ft--];
   returnsNumber = Dictionary::Entry::floatIsIntText(value, returnNumber);
   if (returnsNumber)
      S.setIntValueLater(returnNumber);
   else
      S.setFloatValue(value);
   goto done;
}
L_ReturnInt:
   returnNumber = S32(is[it--]);
   S.setIntValueLater(returnNumber);
   returnsNumber = true;
   goto done;
L_ReturnVar: {
   VAR0(e);
   S64 number = loadVariableText(S, e);
   if (number != TextValueStack::NoNumber) {
      returnsNumber = true;
      returnNumber = S32(number);
   }
   goto done;
}

   // A call of a script function whose entry is known runs from here: the
   // same steps as the words' Call, without looking anything up by text.
   // Everything else (resolving, natives, failures) runs from the words.
L_Call: {
   opIp = op->offset;
   ip = opIp + 1;
   if (code[opIp] != Call || noCalls)
      goto L_Generic;
   const CodeWord kind = code[ip + 2];
   Namespace::Entry* entry;
   InternedString fnName;
   SimObject* object = nullptr;
   if ((kind & 3) == ResolvedCall) {
      if (U32(kind >> 2) != U32(Namespace::cacheSequence()))
         goto L_Generic;
      entry = reinterpret_cast<Namespace::Entry*>(code[ip]);
      fnName = entry->mFunctionName;
   }
   else if (kind == MethodCall) {
      // The object is the first argument, still open on the string stack.
      const U32 mark = S.frameMarks[S.frameCount - 1];
      if (S.valueCount <= mark + 1)
         goto L_Generic;
      const S64 number = S.argNumbers[mark + 1];
      if (number < 0)
         S.writeArgumentText(mark + 1);
      if (number >= 0) {
         if (op->objectGeneration == ObjectModel::idGeneration() && op->objectId == U32(number))
            object = op->object;
         else {
            char idText[16];
            TextValueStack::formatWhole(idText, S32(number));
            object = findObjectAt(*op, idText);
         }
      }
      else
         object = findObjectAt(*op, S.buffer + S.valueStarts[mark + 1]);
      if (!object)
         goto L_Generic;
      Namespace* ns = ObjectModel::get()->getNamespace(object);
      fnName = reinterpret_cast<InternedString>(code[ip]);
      entry = ns ? ns->lookup(fnName) : nullptr;
      if (!entry)
         goto L_Generic;
   }
   else
      goto L_Generic;
   if (entry->mType != Namespace::Entry::ScriptFunctionType || !entry->mFunctionOffset || !entry->mCode ||
       sCallDepth >= Interpreter::MaxCallDepth)
      goto L_Generic;

   if (!state.stack.empty()) {
      Dictionary* frame = state.stack.last();
      frame->code = this;
      frame->ip = opIp;
   }
   S.closeFrame(fnName, callArgc, callArgv);
   // The function takes its numbers as numbers; only the trace prints them.
   if (state.traceOn)
      S.writeArgumentTexts(callArgc);
   const S64* callNumbers = S.closedArgNumbers();
   SimObject* savedThis = state.thisObject;
   if (object)
      state.thisObject = object;
   sFloatTop = ft;
   sIntTop = it;
   sCallerTakesNumber = true;
   const char* ret = entry->mCode->exec(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc, callArgv, false,
                                        entry->mPackage, -1, callNumbers);
   ft = sFloatTop;
   it = sIntTop;
   state.thisObject = savedThis;
   op = ops + opIndex[ip + 3];
   if (ret == S.buffer + S.start) {
      if (sReturnValid && sReturnAt == ret) {
         // The result is the text of a number the conversion after the call
         // would read back: take the number.
         if (op->kind == Interpreter::OpStringToFloat) {
            PUSH_F(F64(sReturnNumber));
            NEXT();
         }
         if (op->kind == Interpreter::OpStringToInt) {
            PUSH_I(S64(U32(sReturnNumber)));
            NEXT();
         }
         if (op->kind == Interpreter::OpStoreVarString || op->kind == Interpreter::OpStoreVarStringPop) {
            VAR0(e);
            if (e)
               e->setIntText(sReturnNumber);
            NEXT();
         }
      }
      else {
         S.settle();
         S.len = U32(std::strlen(ret));
      }
   }
   else
      S.setStringValue(ret);
   DISPATCH();
}

stackOverflow:
   Con::errorf("%s: Script expression stack overflow; the run is abandoned.", positionText(op->offset));
   failed = true;
   goto done;

abandoned:
   failed = true;

done:
#undef PUSH_F
#undef PUSH_I
#undef DISPATCH
#undef NEXT
#undef JUMP
#undef VAR_ENTRY
#undef VAR0
#undef VAR1
   // An abandoned run leaves objects it had not registered yet.
   while (sPending.size() > pendingBase) {
      SimObject* orphan = sPending.back().object;
      sPending.pop_back();
      ObjectModel::get()->discardDeclared(orphan);
   }
   if (failed) {
      S.frameCount = entryFrameCount;
      S.valueCount = entryValueCount;
      ft = entryFloatTop;
      it = entryIntTop;
      S.setStringValue("");
   }
   sFloatTop = ft;
   sIntTop = it;

   if (setFrame < 0)
      if (DebugHook* debugger = DebugHook::watchingFrames())
         debugger->leaveFrame();
   if (ownFrame)
      state.popRunFrame();
   else if (framePushed)
      state.popFrame();
   // (The frame read its slots while it closed.)
   if (slots != inlineSlots)
      delete[] slots;

   const bool topLevel = argv == nullptr;
   if (topLevel) {
      // Top-level code runs once; only function code is needed again.
      delete[] globalStrings;
      globalStrings = nullptr;
      globalStringsSize = 0;
      delete[] globalFloats;
      globalFloats = nullptr;
      globalFloatCount = 0;
   }
   else if (state.traceOn) {
      char traceBuffer[Interpreter::TraceLineSize];
      LineBuilder line(traceBuffer, sizeof(traceBuffer));
      line.add("Leaving ");
      traceName(line, packageName, thisNamespace, functionName);
      line.add("() - return ");
      line.add(Con::isSecret(S.getStringValue()) ? "<hidden>" : S.getStringValue());
      Con::printf("%s", traceBuffer);
   }

   CodeBlock::setCurrentBlock(savedBlock);
   if (savedBlock && savedBlock->name) {
      Con::gCurrentFile = savedBlock->name;
      Con::gCurrentRoot = savedBlock->modFolder;
   }

   if (!(callerTakesNumber && returnsNumber && !failed && !reentered))
      S.settle();
   const char* result = S.buffer + S.start;
   if (reentered) {
      S.start = savedStart;
      S.len = savedLen;
      S.argUsed = savedArgUsed;
      S.nativeFloor = savedNativeFloor;
   }
   sInNative = reentered;
   sCallDepth--;
   sReturnValid = returnsNumber && !failed;
   sReturnNumber = returnNumber;
   sReturnAt = result;
   release();
   if (sCallDepth == 0 && !sInNative) {
      S.releaseRetired();
      if (sStopping) {
         // The whole script stack has ended; the next run looks at once.
         sStopping = false;
         setCountdown(0);
      }
   }
   return result;
}
