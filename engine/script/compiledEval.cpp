// CodeBlock::exec: the one place where script code runs. Runs start here
// (top-level code, and script functions called from native code) or at a
// call site of the loop below (script functions called from script); both
// set a run up and take it down the same way. Values travel on the float and
// integer stacks and are built in place on the string stack.
#include "script/compiledEval.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "script/codeBlock.h"
#include "script/console.h"
#include "script/consoleInternal.h"
#include "script/debugHook.h"
#include "script/interpreterRun.h"
#include "script/objectModel.h"
#include "platform/platformTime.h"
#include "base/str.h"

using namespace Compiler;
using namespace Interpreter;

namespace Interpreter
{
// (One element more: a few operations write past the top before they check.)
F64 gFloatStack[FloatStackSize + 1];
S64 gIntStack[IntStackSize + 1];
S32 gFloatTop = 0;
S32 gIntTop = 0;
U32 gCallDepth = 0;
U32 gFramesWaitFrom = 0;
bool gInNative = false;
bool gAppendInPlace = false;
FieldIndexText gFieldIndex;
PendingObjects gPending;
}

// --------------------------------------------------------------------------
// Looking outside the script: stops asked for, and the step limit
// --------------------------------------------------------------------------
namespace
{
/// Steps (jumps taken and runs entered) before the interpreter next looks
/// outside the script: at whether the player asked the game to stop, and at
/// the step limit. A step costs one decrement; a look costs a clock read.
enum
{
   LookInterval = 1 << 16,
};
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
   gCountdown = sCountdownSet = steps;
}
}

S64 Interpreter::gCountdown = LookInterval;

bool Interpreter::lookOutside(CodeBlock* block, U32 ip)
{
   // The steps since the countdown was set, this one included.
   const U64 taken = U64(sCountdownSet - gCountdown);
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

void Interpreter::setStepLimit(U64 steps)
{
   sStepLimited = steps != 0;
   sStepsLeft = steps;
   setCountdown(steps && steps < LookInterval ? S64(steps) : S64(LookInterval));
}

S32 Interpreter::floatStackTop()
{
   return gFloatTop;
}

S32 Interpreter::intStackTop()
{
   return gIntTop;
}

U32 Interpreter::callDepth()
{
   return gCallDepth;
}

// --------------------------------------------------------------------------
// Buffers for native callbacks
// --------------------------------------------------------------------------
char* Con::getReturnBuffer(dsize_t size)
{
   if (__builtin_expect(size > TextValueStack::MaxTextBytes, 0))
      TextValueStack::textTooLong();
   return gTextValueStack.returnRoom(U32(size));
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

const char* Interpreter::evaluate(const char* text, InternedString fileName, S32 setFrame, bool* syntaxError,
                                  bool runUpToError)
{
   CodeBlock* block = new CodeBlock;
   return block->compileAndRun(text, fileName, false, setFrame, syntaxError, runUpToError);
}

DebugHook* DebugHook::smInstalled = nullptr;
bool DebugHook::smWatchFrames = false;

void DebugHook::install(DebugHook* hook)
{
   smInstalled = hook;
   CallWatch::set(CallWatch::DebugFrames, smWatchFrames && hook);
}

void CodeBlock::codeWordChanged(U32 offset)
{
   if (prepared)
      prepared->wordChanged(*this, offset);
}

PreparedCode* Interpreter::prepare(CodeBlock* block)
{
   if (!block->prepared) {
      if (!gOpHandlers)
         runCode(nullptr, nullptr);
      block->prepared = PreparedCode::build(*block);
   }
   return block->prepared;
}

// --------------------------------------------------------------------------
// Setting runs up and taking them down
// --------------------------------------------------------------------------
namespace
{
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

void traceEntering(InternedString package, Namespace* ns, InternedString name, U32 argc, const char** argv)
{
   char traceBuffer[TraceLineSize];
   LineBuilder line(traceBuffer, sizeof(traceBuffer));
   line.add("Entering ");
   traceName(line, package, ns, name);
   line.add("(");
   const U32 secretPositions = Con::getSecretParameters(ns ? ns->mName : nullptr, name);
   for (U32 i = 1; i < argc; i++) {
      if (i > 1)
         line.add(", ");
      const bool secret = (i < 32 && (secretPositions & (1u << i))) || Con::isSecret(argv[i]);
      line.add(secret ? "<hidden>" : argv[i]);
   }
   line.add(")");
   Con::printf("%s", traceBuffer);
}

void traceLeaving(InternedString package, Namespace* ns, InternedString name)
{
   TextValueStack& S = gTextValueStack;
   char traceBuffer[TraceLineSize];
   LineBuilder line(traceBuffer, sizeof(traceBuffer));
   line.add("Leaving ");
   traceName(line, package, ns, name);
   line.add("() - return ");
   line.add(Con::isSecret(S.getStringValue()) ? "<hidden>" : S.getStringValue());
   Con::printf("%s", traceBuffer);
}

/// Makes `block` the running one; returns the one it replaces.
inline __attribute__((always_inline)) CodeBlock* enterBlock(CodeBlock* block)
{
   CodeBlock* saved = CodeBlock::currentBlock();
   CodeBlock::setCurrentBlock(block);
   if (block->name) {
      Con::gCurrentFile = block->name;
      Con::gCurrentRoot = block->modFolder;
   }
   return saved;
}

inline __attribute__((always_inline)) void leaveBlock(CodeBlock* saved)
{
   CodeBlock::setCurrentBlock(saved);
   if (saved && saved->name) {
      Con::gCurrentFile = saved->name;
      Con::gCurrentRoot = saved->modFolder;
   }
}

// The slot arrays of the runs under way, innermost last: taken and given
// back in step with the runs, from one array while it has room.
enum
{
   SlotStackSize = 64 * 1024,
};
Dictionary::Entry* sSlotStack[SlotStackSize];
U32 sSlotTop = 0;

inline __attribute__((always_inline)) Dictionary::Entry** pushSlots(U32 count)
{
   count = (count + 1) & ~1u;
   Dictionary::Entry** slots;
   if (sSlotTop + count <= SlotStackSize) {
      slots = sSlotStack + sSlotTop;
      sSlotTop += count;
   }
   else
      slots = new Dictionary::Entry*[count];
   // In pairs (the stack keeps an even count): most functions have a few
   // locals, and this costs less than a call to memset.
   for (U32 i = 0; i < count; i += 2) {
      slots[i] = nullptr;
      slots[i + 1] = nullptr;
   }
   return slots;
}

inline __attribute__((always_inline)) void popSlots(Dictionary::Entry** slots, U32 count)
{
   count = (count + 1) & ~1u;
   if (slots >= sSlotStack && slots < sSlotStack + SlotStackSize)
      sSlotTop -= count;
   else
      delete[] slots;
}

/// The runs under way, one per depth: a run at depth d is sRuns[d].
Run sRuns[MaxCallDepth];

/// Fills what every run sets alike. `floatTop` and `intTop` are the number
/// stacks' tops as the run finds them.
inline __attribute__((always_inline)) void fillRun(Run* run, CodeBlock* block, U32 slotCount, bool noCalls,
                                                   InternedString name, Namespace* ns, InternedString package,
                                                   S32 floatTop, S32 intTop)
{
   TextValueStack& S = gTextValueStack;
   run->block = block;
   run->slotCount = slotCount;
   run->noCalls = noCalls;
   run->failed = false;
   run->functionName = name;
   run->thisNamespace = ns;
   run->packageName = package;
   run->curObject = nullptr;
   run->newObject = nullptr;
   run->pendingBase = gPending.size();
   run->frameCount = S.frameCount;
   run->valueCount = S.valueCount;
   run->floatTop = floatTop;
   run->intTop = intTop;
}

/// Sets up the parts every run shares.
inline __attribute__((always_inline)) Run* beginRun(CodeBlock* block, U32 slotCount, bool noCalls, InternedString name, Namespace* ns,
                     InternedString package, S32 floatTop, S32 intTop)
{
   Run* run = &sRuns[gCallDepth++];
   // A run of the block that runs now holds it already (a function calling
   // one of its own file); any other run keeps its block alive itself.
   run->holdsBlock = block != CodeBlock::currentBlock();
   if (run->holdsBlock)
      block->acquire();
   fillRun(run, block, slotCount, noCalls, name, ns, package, floatTop, intTop);
   return run;
}

/// Gives a run `frame`, ready for its locals, as its own.
inline __attribute__((always_inline)) void useOwnFrame(Run* run, Dictionary* frame)
{
   run->slots = frame->slotEntries;
   run->ownFrame = frame;
   run->frame = frame;
   run->keepSlots = true;
}

/// The frame a run has for itself, with its slots. It joins the frame stack
/// when something looks there, at once while a trace indents by the depth.
inline __attribute__((always_inline)) void beginOwnFrame(Run* run, InternedString name, Namespace* ns)
{
   InterpreterState& state = gInterpreterState;
   Dictionary* frame = run->depthFrame;
   if (__builtin_expect(!frame, 0))
      frame = run->depthFrame = state.keptRunFrame(U32(run - sRuns));
   state.readyRunFrame(frame, name, ns, run->slotCount);
   useOwnFrame(run, frame);
   if (__builtin_expect(state.tracing(), 0))
      pushWaitingFrames();
}

/// After a run's depth went: the runs from there up are new, their frames
/// not on the stack.
inline __attribute__((always_inline)) void leaveDepth()
{
   gCallDepth--;
   if (gFramesWaitFrom > gCallDepth)
      gFramesWaitFrom = gCallDepth;
}

/// After the parameters took their values: the run starts.
inline __attribute__((always_inline)) void enterRun(Run* run)
{
   // A run of the block that runs now (a function calling one of its own
   // block, the usual case) has nothing to switch.
   run->savedBlock = CodeBlock::currentBlock();
   if (run->holdsBlock)
      enterBlock(run->block);
   gFieldIndex.clear();
}

/// After the run: an abandoned run's leftovers go, and its value is empty.
inline __attribute__((always_inline)) void settleRun(const Run* run)
{
   if (__builtin_expect(gPending.size() > run->pendingBase, 0))
      discardPending(run->pendingBase);
   if (__builtin_expect(run->failed, 0)) {
      TextValueStack& S = gTextValueStack;
      S.frameCount = run->frameCount;
      S.valueCount = run->valueCount;
      gFloatTop = run->floatTop;
      gIntTop = run->intTop;
      S.setStringValue("");
   }
}

/// The last of a run's take-down but giving back its block: the caller's
/// block and depth again.
inline __attribute__((always_inline)) void leaveRun(const Run* run)
{
   if (run->holdsBlock)
      leaveBlock(run->savedBlock);
   leaveDepth();
}

/// Takes a function run down once its code returned.
inline __attribute__((always_inline)) void endFunctionRun(Run* run)
{
   InterpreterState& state = gInterpreterState;
   settleRun(run);
   if (DebugHook* debugger = DebugHook::watchingFrames())
      debugger->leaveFrame();
   state.popRunFrame(run->ownFrame);
   if (__builtin_expect(state.traceOn, 0))
      traceLeaving(run->packageName, run->thisNamespace, run->functionName);
   leaveRun(run);
   if (run->holdsBlock)
      run->block->release();
}

/// The parameter `index` of a function run's new frame; null when it cannot
/// be made (a "$" parameter that is no variable).
inline __attribute__((always_inline)) Dictionary::Entry* parameterEntry(const FunctionInfo& info, U32 index, const Run* run)
{
   const U32 slot = info.paramSlots[index];
   if (slot == PreparedCode::NoSlot) {
      gInterpreterState.selectVariableCreate(info.paramNames[index]);
      return gInterpreterState.currentVariable;
   }
   // (Two parameters of one name share the entry.)
   if (Dictionary::Entry* e = run->slots[slot])
      return e;
   return run->ownFrame->addSlotEntry(info.paramNames[index], slot);
}

/// Gives a function run's parameters the arguments of a call just closed:
/// the values first .. first + count - 1, still on the string stack (nothing
/// is written there before the parameters took them).
inline __attribute__((always_inline)) void bindArguments(const FunctionInfo& info, const Run* run, U32 first, U32 count)
{
   TextValueStack& S = gTextValueStack;
   const U32 bound = count < info.callParams ? count : info.callParams;
   if (info.plainParams) {
      // Each parameter is a fresh local in the slot of its position. (The
      // names are read once: the entries' stores could alias them.)
      Dictionary* const frame = run->ownFrame;
      const InternedString* const names = info.paramNames.data();
      for (U32 i = 0; i < bound; i++)
         frame->addSlotEntryArgument(names[i], i, S, first + i);
      return;
   }
   for (U32 i = 0; i < bound; i++) {
      Dictionary::Entry* e = parameterEntry(info, i, run);
      if (!e)
         continue;
      // A number passed as a number stays one until its text is asked for.
      e->setArgument(S, first + i);
   }
}

/// Starts a run of a script function for a call whose arguments were just
/// closed; the caller runs its code.
inline __attribute__((always_inline)) Run* beginCall(Namespace::Entry* entry, const FunctionInfo& info, U32 first, U32 count, S32 floatTop,
                      S32 intTop)
{
   Run* run = beginRun(entry->mCode, info.slotCount, false, entry->mFunctionName, entry->getNamespace(), entry->mPackage,
                       floatTop, intTop);
   beginOwnFrame(run, run->functionName, run->thisNamespace);
   bindArguments(info, run, first, count);
   if (DebugHook* debugger = DebugHook::watchingFrames())
      debugger->enterFrame();
   enterRun(run);
   return run;
}
}

namespace
{
// The loop's own calls set up and take down their runs out of line: the
// loop's registers then stay with the operations.
__attribute__((noinline)) Run* beginLoopCall(Namespace::Entry* entry, const FunctionInfo& info, U32 first, U32 count,
                                             S32 floatTop, S32 intTop)
{
   return beginCall(entry, info, first, count, floatTop, intTop);
}

__attribute__((noinline)) void endLoopCall(Run* run)
{
   endFunctionRun(run);
}

/// beginLoopCall for the usual call: a function of the running block whose
/// parameters are plain locals, at a depth that has its frame, with nobody
/// watching the frames. Written into the loop, where the caller's registers
/// are at hand: every other call takes the general way.
inline __attribute__((always_inline)) Run* beginQuickCall(const CallSite& site, Run* run, U32 first, U32 count,
                                                          S32 floatTop, S32 intTop)
{
   Namespace::Entry* const entry = site.entry;
   const FunctionInfo& info = *site.callee;
   Dictionary* const frame = run->depthFrame;
   CodeBlock* const block = entry->mCode;
   const U32 slotCount = info.slotCount;
   if (__builtin_expect(!frame || !info.plainParams || block != CodeBlock::currentBlock() ||
                           slotCount > frame->slotCapacity || CallWatch::any(),
                        0))
      return beginLoopCall(entry, info, first, count, floatTop, intTop);
   gCallDepth++;
   fillRun(run, block, slotCount, false, entry->mFunctionName, entry->getNamespace(), entry->mPackage, floatTop, intTop);
   run->holdsBlock = false;
   run->savedBlock = block;
   gInterpreterState.nameFrame(frame, entry->mFunctionName, entry->getNamespace());
   frame->clearSlots(slotCount);
   useOwnFrame(run, frame);
   bindArguments(info, run, first, count);
   gFieldIndex.clear();
   return run;
}
}

const char* Interpreter::callPositionText()
{
   if (!gCallDepth)
      return nullptr;
   const Run& run = sRuns[gCallDepth - 1];
   // A frame the run shares with its caller holds the caller's place until
   // the run makes a call of its own.
   const Dictionary* frame = run.frame;
   return frame && frame->code == run.block ? run.block->positionText(frame->ip) : nullptr;
}

void Interpreter::pushWaitingFrames()
{
   const U32 from = gFramesWaitFrom;
   const U32 to = gCallDepth;
   // (First: showing a frame may look at the stack again.)
   gFramesWaitFrom = to;
   for (U32 depth = from; depth < to; depth++)
      if (Dictionary* frame = sRuns[depth].ownFrame)
         gInterpreterState.showFrame(frame);
}

void Interpreter::runScriptFunction(Namespace::Entry* entry, const FunctionInfo& info, U32 first, U32 count, U32 lends)
{
   Run* run = beginCall(entry, info, first, count, gFloatTop, gIntTop);
   gTextValueStack.endLends(lends);
   runCode(run, entry->mCode->prepared->ops.data() + info.bodyOp);
   endFunctionRun(run);
}

const char* CodeBlock::exec(U32 ip, InternedString functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, InternedString packageName, S32 setFrame)
{
   TextValueStack& S = gTextValueStack;
   InterpreterState& state = gInterpreterState;

   if (gCallDepth >= MaxCallDepth) {
      // Only script entered from native code arrives here; calls from script
      // check before they come (and name the call site).
      Con::errorf("Script call depth limit (%d) reached running %s.", S32(MaxCallDepth),
                  functionName ? functionName : "script text");
      if (!argv)
         smTopLevelRunAbandoned = true;
      S.setStringValue("");
      return S.getStringValue();
   }
   // A value some outer run left unwritten is written before this run works.
   S.settle();

   // Script entered from a native callback runs above the callback's arguments
   // and result room, and gives it back its argument room afterwards.
   const bool reentered = gInNative;
   gInNative = false;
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

   PreparedCode* code = prepare(this);
   const FunctionInfo* function = argv ? code->functionAt(ip) : nullptr;
   if (argv && !function) {
      // Not the start of a function of this block.
      S.setStringValue("");
   }
   else if (mustStop(this, ip)) {
      // (A run entered is a step; a stop abandons it before it starts.)
      if (!argv)
         smTopLevelRunAbandoned = true;
      S.setStringValue("");
   }
   else if (argv) {
      if (state.traceOn)
         traceEntering(packageName, thisNamespace, functionName, argc, argv);
      Run* run = beginRun(this, function->slotCount, noCalls, functionName, thisNamespace, packageName, gFloatTop,
                          gIntTop);
      beginOwnFrame(run, run->functionName, run->thisNamespace);
      const U32 bound = argc > 0 && argc - 1 < function->paramCount ? argc - 1 : function->paramCount;
      // An argument that is a whole number's text (an object's id, most
      // often) is taken as that number, its text written only if read.
      for (U32 i = 0; i < bound; i++)
         if (Dictionary::Entry* e = parameterEntry(*function, i, run)) {
            S32 whole;
            if (TextValueStack::readWholeText(argv[i + 1], whole))
               e->setIntText(whole);
            else
               e->setStringValue(argv[i + 1]);
         }
      if (DebugHook* debugger = DebugHook::watchingFrames())
         debugger->enterFrame();
      enterRun(run);
      runCode(run, code->ops.data() + function->bodyOp);
      // (Last: this may be the block's last reference.)
      endFunctionRun(run);
   }
   else {
      // Top-level code: in a frame of its own, in the frame of a running
      // function counted from the innermost one, or in none.
      Run* run = beginRun(this, code->topSlotCount, noCalls, functionName, thisNamespace, packageName, gFloatTop,
                          gIntTop);
      if (setFrame < 0)
         beginOwnFrame(run, nullptr, nullptr);
      else {
         // Locals are found by name in the shared frame, and kept in slots
         // of the run's own.
         run->ownFrame = nullptr;
         run->keepSlots = false;
         run->slots = pushSlots(run->slotCount);
         if (state.stack.size()) {
            S32 index = S32(state.stack.size()) - setFrame - 1;
            if (index < 0)
               index = 0;
            state.pushFrameRef(index);
            run->keepSlots = true;
         }
         run->frame = state.stack.size() ? state.stack.last() : nullptr;
      }
      if (setFrame < 0)
         if (DebugHook* debugger = DebugHook::watchingFrames())
            debugger->enterFrame();
      enterRun(run);
      runCode(run, code->opAt(ip));
      settleRun(run);
      smTopLevelRunAbandoned = run->failed;

      if (setFrame < 0)
         if (DebugHook* debugger = DebugHook::watchingFrames())
            debugger->leaveFrame();
      if (run->ownFrame)
         state.popRunFrame(run->ownFrame);
      else {
         if (run->keepSlots)
            state.popFrame();
         popSlots(run->slots, run->slotCount);
      }
      // Top-level code runs once; only function code is needed again.
      delete[] globalStrings;
      globalStrings = nullptr;
      globalStringsSize = 0;
      delete[] globalFloats;
      globalFloats = nullptr;
      globalFloatCount = 0;
      leaveRun(run);
      // (Last: this may be the block's last reference.)
      if (run->holdsBlock)
         release();
   }

   S.settle();
   const char* result = S.buffer + S.start;
   if (reentered) {
      S.start = savedStart;
      S.len = savedLen;
      S.argUsed = savedArgUsed;
      S.nativeFloor = savedNativeFloor;
   }
   gInNative = reentered;
   if (gCallDepth == 0 && !gInNative) {
      S.releaseRetired();
      if (sStopping) {
         // The whole script stack has ended; the next run looks at once.
         sStopping = false;
         setCountdown(0);
      }
   }
   return result;
}

// --------------------------------------------------------------------------
// The dispatch loop
// --------------------------------------------------------------------------
namespace
{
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

// The integer operators, as the fused operations name them.
inline S64 intXor(S64 a, S64 b)
{
   return a ^ b;
}
inline S64 intBitAnd(S64 a, S64 b)
{
   return a & b;
}
inline S64 intBitOr(S64 a, S64 b)
{
   return a | b;
}
inline S64 intLogicalAnd(S64 a, S64 b)
{
   return a && b;
}
inline S64 intLogicalOr(S64 a, S64 b)
{
   return a || b;
}

/// Makes the string stack's value the text of a variable (the empty text
/// without one).
inline __attribute__((always_inline)) void loadVariableText(TextValueStack& S, const Dictionary::Entry* e)
{
   if (!e) {
      S.setStringValue("");
      return;
   }
   // The same text, without writing the variable's own; written only if
   // something reads it (a copy to another variable does not).
   S32 number;
   if (e->getIntText(number)) {
      S.setIntValueLater(number);
      return;
   }
   if (__builtin_expect(e->getExponentText(number), 0))
      S.setExponentValueLater(number);
   else
      S.setStringValue(e->getStringValue());
}

/// storeVariableText of a number past a million, its text not written yet.
__attribute__((noinline)) void storeExponentText(TextValueStack& S, Dictionary::Entry* e)
{
   e->setExponentText(S.pendingValue);
}

/// Stores the string stack's value in a variable: a number not written yet
/// stays a number.
inline __attribute__((always_inline)) void storeVariableText(TextValueStack& S, Dictionary::Entry* e)
{
   if (S.pending == TextValueStack::WholeTextPending)
      e->setIntText(S.pendingValue);
   else if (__builtin_expect(S.pending, 0))
      storeExponentText(S, e);
   else
      e->setStringValue(S.buffer + S.start);
}

/// Selects a local by name (with its warnings) and keeps its entry in its slot
/// for the rest of the run. A run's own frame that knows no names yet takes a
/// new local straight into the slot.
__attribute__((noinline)) Dictionary::Entry* resolveLocal(const VarRef& ref, bool create, Run* r)
{
   InterpreterState& state = gInterpreterState;
   if (create && r->ownFrame && r->ownFrame->canAddSlotEntries())
      return state.currentVariable = r->ownFrame->addSlotEntry(ref.name, ref.slot);
   if (create)
      state.selectVariableCreate(ref.name);
   else
      state.selectVariable(ref.name);
   if (r->keepSlots && state.currentVariable)
      r->slots[ref.slot] = state.currentVariable;
   return state.currentVariable;
}

__attribute__((noinline)) Dictionary::Entry* resolveGlobal(VarRef& ref, bool create)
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

/// The entry of var[n] of an operation, selected as the instruction would.
template <U32 N>
inline __attribute__((always_inline)) Dictionary::Entry* varEntry(Op* op, Run* r, Dictionary::Entry** slots)
{
   constexpr U8 globalFlag = N ? Var1Global : Var0Global;
   constexpr U8 createFlag = N ? Var1Create : Var0Create;
   VarRef& ref = op->var[N];
   if (op->flags & globalFlag) {
      if (ref.entry && ref.removals == Dictionary::sRemovals)
         return ref.entry;
      return resolveGlobal(ref, op->flags & createFlag);
   }
   if (Dictionary::Entry* e = slots[ref.slot])
      return e;
   return resolveLocal(ref, op->flags & createFlag, r);
}

/// The dictionary a variable of that name lives in: the globals for a "$"
/// name, else the innermost frame (none without one).
inline Dictionary* dictionaryOf(InternedString name)
{
   InterpreterState& state = gInterpreterState;
   if (name[0] == '$')
      return &state.globalVars;
   return state.stack.size() ? state.stack.last() : nullptr;
}

/// SelectElement the way of the instructions it stands for: the element's
/// name joined on the string stack and selected by name. An element of a
/// whole index is remembered for the next time.
__attribute__((noinline)) void selectElementByName(TextValueStack& S, const Op* op, bool whole, S32 index)
{
   InterpreterState& state = gInterpreterState;
   S.rewind();
   const InternedString name = S.getInternedValue();
   if (op->flags & Var0Create)
      state.selectVariableCreate(name);
   else
      state.selectVariable(name);
   if (whole && state.currentVariable)
      if (Dictionary* dictionary = dictionaryOf(name))
         dictionary->rememberElement(op->var[0].name, index, state.currentVariable);
}

/// SelectElement: the RewindString that joins an array element's name (the
/// array's name, then the index) and the Select(OrCreate)VariableByString
/// after it. An element of a whole index found before is found again by
/// the array and the number, without its name; the string stack is left as
/// the join leaves it (the element's name is the value), or, when nothing
/// reads that, holding the array's name.
__attribute__((noinline)) void selectElement(TextValueStack& S, const Op* op)
{
   const VarRef& ref = op->var[0];
   const U32 base = S.valueStarts[S.valueCount - 1];
   S32 index = 0;
   const bool whole = S.start - base == ref.slot && S.wholeIndex(index);
   const Dictionary* dictionary = whole ? dictionaryOf(ref.name) : nullptr;
   Dictionary::Entry* e = dictionary ? dictionary->findElement(ref.name, index) : nullptr;
   if (!e)
      return selectElementByName(S, op, whole, index);
   char* const at = S.buffer + S.start;
   U32 digits = 0;
   if (op->flags & ValueUnread)
      at[0] = 0;
   else
      digits = S.pending ? TextValueStack::writeWhole(at, index) : U32(std::strlen(at));
   S.pending = TextValueStack::TextWritten;
   S.valueCount--;
   S.start = base;
   S.len = ref.slot + digits;
   gInterpreterState.currentVariable = e;
}

/// SelectObject: the object the string stack's value names. An id not
/// written yet (an object kept in an array element) is looked up as the
/// number its text reads as.
__attribute__((noinline)) SimObject* selectObjectOfValue(TextValueStack& S)
{
   if (S.pending == TextValueStack::WholeTextPending && S.pendingValue >= 0)
      return ObjectModel::findObjectByIdRemembered(U32(S.pendingValue));
   return findObjectAt(S.getStringValue());
}

/// selectObjectOf for every variable but one that holds the id of an object
/// looked up lately.
__attribute__((noinline)) SimObject* selectObjectOfText(TextValueStack& S, const Dictionary::Entry* e)
{
   S32 whole;
   if (e && e->getIntText(whole)) {
      // The variable holds an id: no need to read it back from a text.
      S.setIntValueLater(whole);
      return whole >= 0 ? ObjectModel::findObjectByIdRemembered(U32(whole)) : findObjectAt(S.getStringValue());
   }
   S.setStringValue(e ? e->getStringValue() : "");
   return findObjectAt(S.getStringValue());
}

/// Selects the object a variable names; the string stack's value becomes
/// the variable's text. A field access through a variable holding an id,
/// the usual one, stays in the loop.
inline __attribute__((always_inline)) SimObject* selectObjectOf(TextValueStack& S, const Dictionary::Entry* e)
{
   S32 id;
   SimObject* object;
   if (__builtin_expect(e && e->getWholeText(id) && (object = ObjectModel::rememberedObject(U32(id))), 1)) {
      S.setIntValueLater(id);
      return object;
   }
   return selectObjectOfText(S, e);
}

/// Makes the string stack's value a dynamic field's text: a whole number
/// the field keeps stays a number, its text unwritten.
inline void loadFieldText(TextValueStack& S, ObjectModel::FieldValue* value)
{
   if (value->state == ObjectModel::FieldValue::WholePending)
      S.setIntValueLater(value->intReading);
   else
      S.setStringValue(value->text());
}

/// The text of the selected field the way the object reads it by name (an
/// index, a field of the object's class); the empty text without one.
__attribute__((noinline)) const char* readField(Run& r, Op* op)
{
   const char* text;
   if (!gFieldIndex.isSet() && op->field.kind == ObjectModel::FieldSite::Declared)
      text = ObjectModel::get()->getDeclaredField(r.curObject, op->field);
   else
      text = ObjectModel::get()->getDataField(r.curObject, r.curField, gFieldIndex.orNull());
   return text ? text : "";
}

/// Writes the selected field from a text the way the object writes it by
/// name (an index, a field of its class, a dynamic field it does not have
/// yet or one that goes).
__attribute__((noinline)) void writeField(Run& r, Op* op, const char* text)
{
   // A field's setter is native code called from here.
   r.noteCallPlace(op->offset);
   if (!gFieldIndex.isSet() && op->field.kind == ObjectModel::FieldSite::Declared)
      ObjectModel::get()->setDeclaredField(r.curObject, op->field, text);
   else
      ObjectModel::get()->setDataField(r.curObject, r.curField, gFieldIndex.orNull(), text);
}

/// The selected field of the selected object as its site finds it (no
/// index): the dynamic field's value, or null.
inline ObjectModel::FieldValue* siteField(Run& r, Op* op)
{
   return gFieldIndex.isSet() ? nullptr : ObjectModel::get()->findField(r.curObject, r.curField, op->field);
}

/// Stores the string stack's value in the selected field: a dynamic field
/// the object has takes it in place (a whole number not written yet as the
/// number); an empty text removes it, which the object does.
__attribute__((noinline)) void storeFieldText(Run& r, Op* op)
{
   TextValueStack& S = gTextValueStack;
   ObjectModel::FieldValue* value = siteField(r, op);
   if (value && S.pending == TextValueStack::WholeTextPending) {
      value->setWhole(S.pendingValue);
      return;
   }
   const char* text = S.getStringValue();
   if (value && text[0]) {
      value->setText(text, U32(std::strlen(text)) + 1);
      return;
   }
   if (value || gFieldIndex.isSet() || op->field.kind != ObjectModel::FieldSite::Nowhere)
      writeField(r, op, text);
}

/// The store of a number that is no whole "%d" number: the assignment's
/// value (unless nobody reads it) becomes its text, and a dynamic field the
/// object has (value) keeps the number. False when the field was not
/// written: none was given, or the number's text must be written at once.
__attribute__((noinline)) bool storeFraction(bool read, ObjectModel::FieldValue* value, F64 number)
{
   TextValueStack& S = gTextValueStack;
   Str::ShortDecimal six;
   F64 reading;
   if (!Str::toShortDecimalIn(number, six, &reading)) {
      if (read)
         S.setFloatValueLater(number);
      return false;
   }
   if (read) {
      // (The digits found serve both.)
      S.validateBufferSize(S.start + 16);
      S.pending = TextValueStack::TextWritten;
      S.len = Str::formatShortDecimal(S.buffer + S.start, six);
   }
   if (!value)
      return false;
   value->setDecimal(six, reading);
   return true;
}

/// storeNumber the slow way: the number as text, into the field the way
/// the object writes it by name, or into `value` when storeNumber could not.
__attribute__((noinline)) void storeNumberText(Run& r, Op* op, ObjectModel::FieldValue* value, S64 whole, F64 number)
{
   char text[32];
   if (op->sub == FieldAsInt)
      Str::formatInt(text, S32(whole));
   else
      Str::formatDouble(text, number);
   if (value)
      value->setText(text, U32(std::strlen(text)) + 1);
   else if (gFieldIndex.isSet() || op->field.kind != ObjectModel::FieldSite::Nowhere)
      writeField(r, op, text);
}

/// What the read of a field that a later store in its statement writes
/// found: the object and the value (null when it found no dynamic field).
SimObject* sKeptObject = nullptr;
ObjectModel::FieldValue* sKeptValue = nullptr;
/// The dynamic field a number store writes (null: it writes the general way).
ObjectModel::FieldValue* sStoreValue = nullptr;
/// The field an append under way (FieldAppendBegin to FieldAppendEnd, one
/// statement that calls nothing) extends in place; null when it is stored
/// whole.
ObjectModel::FieldValue* sAppendField = nullptr;
/// The array element an append under way (ElementAppendBegin to
/// ElementAppendEnd) extends in place; null when it is stored whole.
Dictionary::Entry* sAppendElement = nullptr;

/// Takes the value the string stack pushed last back as the current one,
/// dropping what stands above it: the text joined so far, which ends where
/// the next value began.
inline void dropToPushed(TextValueStack& S)
{
   const U32 at = S.valueStarts[--S.valueCount];
   S.len = S.start - at;
   S.start = at;
   S.pending = TextValueStack::TextWritten;
   S.buffer[at + S.len] = 0;
}
}

// Every operation keeps its own way back to the dispatch: tails merged into
// one shared jump cost each operation a jump more (GCC's cross-jumping).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-crossjumping")))
#endif
void Interpreter::runCode(Run* run, Op* op)
{
   // Threaded dispatch: every operation ends in a jump of its own to the next.
   static const void* const kLabels[OpKindCount] = {
#define QUESSA_OP_LABEL(name, ...) &&L_##name,
      QUESSA_OP_KINDS(QUESSA_OP_LABEL)
#undef QUESSA_OP_LABEL
   };
   if (!run) {
      gOpHandlers = kLabels;
      return;
   }
   Run* r = run;
   Dictionary::Entry** slots = r->slots;
   TextValueStack& S = gTextValueStack;
   InterpreterState& state = gInterpreterState;
   F64* const fs = gFloatStack;
   S64* const is = gIntStack;
   // The number stacks' tops, as pointers while the loop runs; the limits
   // are the last elements a push may fill.
   F64* fp = fs + gFloatTop;
   S64* ip = is + gIntTop;
   F64* const fsEnd = fs + FloatStackSize - 1;
   S64* const isEnd = is + IntStackSize - 1;

#define PUSH_F(v)                                                                                                \
   do {                                                                                                          \
      if (__builtin_expect(fp >= fsEnd, 0))                                                         \
         goto stackOverflow;                                                                                     \
      *++fp = (v);                                                                                            \
   } while (0)
#define PUSH_I(v)                                                                                                \
   do {                                                                                                          \
      if (__builtin_expect(ip >= isEnd, 0))                                                           \
         goto stackOverflow;                                                                                     \
      *++ip = (v);                                                                                            \
   } while (0)
   // The number stacks as other script sees them, around steps that may run it.
#define SYNC() (gFloatTop = S32(fp - fs), gIntTop = S32(ip - is))
#define RELOAD() (fp = fs + gFloatTop, ip = is + gIntTop)
#define DISPATCH() goto* op->handler
#define NEXT()                                                                                                   \
   do {                                                                                                          \
      op = op->nextOp;                                                                                           \
      DISPATCH();                                                                                                \
   } while (0)
#define JUMP()                                                                                                   \
   do {                                                                                                          \
      if (mustStop(r->block, op->offset))                                                                         \
         goto abandoned;                                                                                         \
      op = op->targetOp;                                                                                         \
      DISPATCH();                                                                                                \
   } while (0)
// A dynamic field's value, in the form the operation reads the field.
#define PUSH_FIELD(value)                                                                                        \
   do {                                                                                                          \
      if (op->sub == FieldAsInt)                                                                                 \
         PUSH_I(S64(U32((value)->intValue())));                                                                  \
      else if (op->sub == FieldAsFloat)                                                                          \
         PUSH_F((value)->floatValue());                                                                          \
      else                                                                                                       \
         loadFieldText(S, (value));                                                                              \
   } while (0)
#define VAR0() varEntry<0>(op, r, slots)
#define VAR1() varEntry<1>(op, r, slots)

   DISPATCH();

   // ---------------------------------------------------------------------
   // Control
   // ---------------------------------------------------------------------
L_Return:
   goto done;
L_Jump:
   JUMP();
L_JumpIfFloatZero:
   if (*fp-- == 0.0)
      JUMP();
   NEXT();
L_JumpIfIntZero:
   if (*ip-- == 0)
      JUMP();
   NEXT();
L_JumpIfFloatNonzero:
   if (*fp-- != 0.0)
      JUMP();
   NEXT();
L_JumpIfIntNonzero:
   if (*ip-- != 0)
      JUMP();
   NEXT();
L_JumpIfIntZeroKeep:
   if (*ip == 0)
      JUMP();
   ip--;
   NEXT();
L_JumpIfIntNonzeroKeep:
   if (*ip != 0)
      JUMP();
   ip--;
   NEXT();

   // ---------------------------------------------------------------------
   // Numbers
   // ---------------------------------------------------------------------
#define FLOAT_COMPARE(label, expr)                                                                               \
   label:                                                                                                        \
   ip[1] = (expr);                                                                                          \
   fp -= 2;                                                                                                      \
   if (__builtin_expect(++ip > isEnd, 0))                                                                \
      goto stackOverflow;                                                                                        \
   NEXT();
   FLOAT_COMPARE(L_FloatEqual, *fp == fp[-1])
   FLOAT_COMPARE(L_FloatGreater, *fp > fp[-1])
   FLOAT_COMPARE(L_FloatGreaterOrEqual, *fp >= fp[-1])
   FLOAT_COMPARE(L_FloatLess, *fp < fp[-1])
   FLOAT_COMPARE(L_FloatLessOrEqual, *fp <= fp[-1])
   FLOAT_COMPARE(L_FloatNotEqual, *fp != fp[-1])
#undef FLOAT_COMPARE

#define INT_BINARY(label, expr)                                                                                  \
   label:                                                                                                        \
   ip[-1] = (expr);                                                                                          \
   ip--;                                                                                                         \
   NEXT();
   INT_BINARY(L_IntXor, *ip ^ ip[-1])
   INT_BINARY(L_IntModulo, intModulo(*ip, ip[-1]))
   INT_BINARY(L_IntBitAnd, *ip & ip[-1])
   INT_BINARY(L_IntBitOr, *ip | ip[-1])
   INT_BINARY(L_IntShiftRight, shiftRight(*ip, ip[-1]))
   INT_BINARY(L_IntShiftLeft, shiftLeft(*ip, ip[-1]))
   INT_BINARY(L_IntLogicalAnd, *ip && ip[-1])
   INT_BINARY(L_IntLogicalOr, *ip || ip[-1])
#undef INT_BINARY
L_IntNot:
   *ip = *ip == 0;
   NEXT();
L_FloatNot:
   ip[1] = *fp-- == 0.0;
   if (__builtin_expect(++ip > isEnd, 0))
      goto stackOverflow;
   NEXT();
L_IntComplement:
   *ip = ~*ip;
   NEXT();

#define FLOAT_BINARY(label, operator_)                                                                           \
   label:                                                                                                        \
   fp[-1] = *fp operator_ fp[-1];                                                                     \
   fp--;                                                                                                         \
   NEXT();
   FLOAT_BINARY(L_FloatAdd, +)
   FLOAT_BINARY(L_FloatSubtract, -)
   FLOAT_BINARY(L_FloatMultiply, *)
   FLOAT_BINARY(L_FloatDivide, /)
#undef FLOAT_BINARY
L_FloatNegate:
   *fp = -*fp;
   NEXT();

   // ---------------------------------------------------------------------
   // Conversions and immediates
   // ---------------------------------------------------------------------
L_StringToInt:
   PUSH_I(S64(U32(S.getIntValue())));
   NEXT();
L_StringToFloat:
   PUSH_F(S.getFloatValue());
   NEXT();
L_StringToNone:
   NEXT();
L_FloatToInt:
   ip[1] = floatToInt(*fp--);
   if (__builtin_expect(++ip > isEnd, 0))
      goto stackOverflow;
   NEXT();
L_FloatToString:
   // (A whole number's text is written when read: an array index is not.)
   S.setFloatValueLater(*fp--);
   NEXT();
L_FloatToNone:
   fp--;
   NEXT();
L_IntToFloat:
   fp[1] = F64(*ip--);
   if (__builtin_expect(++fp > fsEnd, 0))
      goto stackOverflow;
   NEXT();
L_IntToString:
   S.setIntValueLater(S32(*ip--));
   NEXT();
L_IntToNone:
   ip--;
   NEXT();
L_PushInt:
   PUSH_I(op->imm.i);
   NEXT();
L_PushFloat:
   PUSH_F(op->imm.f);
   NEXT();
L_PushString:
   S.setStringValue(op->imm.text);
   NEXT();
L_PushIdent:
   S.setStringValue(reinterpret_cast<InternedString>(op->imm.w));
   NEXT();
L_TagToString:
   tagToString(op);
   NEXT();

   // ---------------------------------------------------------------------
   // The string stack
   // ---------------------------------------------------------------------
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

   // ---------------------------------------------------------------------
   // Objects and fields
   // ---------------------------------------------------------------------
L_SelectObject:
   SYNC();
   r->curObject = selectObjectOfValue(S);
   NEXT();
L_SelectObjectVar:
   r->curObject = selectObjectOf(S, VAR0());
   NEXT();
   // A field read through a variable, its object found first (a field the
   // object has found in place, anything else the general way); the kept
   // form remembers both for the store its statement makes later.
#define VAR_FIELD_LOAD(kind, keep)                                                                               \
   L_##kind : {                                                                                                  \
      SimObject* object = selectObjectOf(S, VAR0());                                                            \
      const InternedString name = reinterpret_cast<InternedString>(op->imm.w);                                 \
      r->curObject = object;                                                                                     \
      r->curField = name;                                                                                        \
      gFieldIndex.clear();                                                                                       \
      ObjectModel::FieldValue* value = object ? ObjectModel::get()->findField(object, name, op->field) : nullptr; \
      if (keep) {                                                                                                \
         sKeptObject = object;                                                                                   \
         sKeptValue = value;                                                                                     \
      }                                                                                                          \
      if (!value)                                                                                                \
         goto loadField;                                                                                         \
      PUSH_FIELD(value);                                                                                         \
      NEXT();                                                                                                    \
   }
   VAR_FIELD_LOAD(VarFieldLoad, false)
   VAR_FIELD_LOAD(VarFieldLoadKept, true)
#undef VAR_FIELD_LOAD
L_VarFieldStore:
   r->curObject = selectObjectOf(S, VAR0());
   r->curField = reinterpret_cast<InternedString>(op->imm.w);
   gFieldIndex.clear();
   goto storeField;
L_VarFieldStoreKept:
   // (The object's text, as selecting it would leave it, is replaced below.)
   r->curObject = sKeptObject;
   r->curField = reinterpret_cast<InternedString>(op->imm.w);
   gFieldIndex.clear();
L_StoreFieldKept:
   sStoreValue = sKeptValue;
   goto storeNumberField;
L_SelectNewObject:
   r->curObject = r->newObject;
   NEXT();
L_SelectField:
   r->curField = reinterpret_cast<InternedString>(op->imm.w);
   gFieldIndex.clear();
   NEXT();
L_SelectFieldIndex:
   gFieldIndex.set(S.getStringValue());
   NEXT();
L_LoadFieldInt:
L_LoadFieldFloat:
L_LoadFieldString:
loadField: {
   const char* text = "";
   if (r->curObject) {
      ObjectModel::FieldValue* value =
         gFieldIndex.isSet() ? nullptr : ObjectModel::get()->findField(r->curObject, r->curField, op->field);
      if (value) {
         PUSH_FIELD(value);
         NEXT();
      }
      if (gFieldIndex.isSet() || op->field.kind != ObjectModel::FieldSite::Nowhere) {
         SYNC();
         text = readField(*r, op);
      }
   }
   S32 whole;
   if (op->sub == FieldAsInt)
      PUSH_I(S64(U32(TextValueStack::readWhole(text, whole) ? whole : Str::leadingInt(text))));
   else if (op->sub == FieldAsFloat)
      PUSH_F(TextValueStack::readWhole(text, whole) ? F64(whole) : Str::toDouble(text));
   else
      S.setStringValue(text);
   NEXT();
}
L_StoreFieldString:
   if (r->curObject) {
      SYNC();
      storeFieldText(*r, op);
   }
   NEXT();
L_StoreFieldInt:
L_StoreFieldFloat:
storeField:
   sStoreValue = r->curObject ? siteField(*r, op) : nullptr;
storeNumberField: {
   // The assignment's value is the text of the number stored (a whole
   // number's written only if something reads it), unless nobody reads it:
   // nothing after it, or only the function's end when its caller (a call
   // this loop runs) drops the function's value. A dynamic field the object
   // has keeps the number.
   const bool read = !(op->flags & ValueUnread) &&
                     !((op->flags & ValueOnlyReturned) && r != run && r->resume->kind == OpStringToNone);
   S32 whole;
   if (op->sub == FieldAsInt || TextValueStack::floatIsIntText(*fp, whole)) {
      if (op->sub == FieldAsInt)
         whole = S32(*ip);
      if (read)
         S.setIntValueLater(whole);
      if (ObjectModel::FieldValue* value = sStoreValue) {
         value->setWhole(whole);
         NEXT();
      }
   }
   else if (storeFraction(read, sStoreValue, *fp))
      NEXT();
   if (r->curObject) {
      SYNC();
      storeNumberText(*r, op, sStoreValue, *ip, *fp);
   }
   NEXT();
}
L_CreateObject:
   SYNC();
   if (!createObject(*r, op)) {
      op = op->targetOp;
      DISPATCH();
   }
   NEXT();
L_AddObject: {
   SYNC();
   Op* failOp;
   const AddOutcome added = addObject(*r, op, failOp);
   RELOAD();
   if (__builtin_expect(added == AddOverflow, 0))
      goto stackOverflow;
   if (added == AddFailed) {
      op = failOp;
      DISPATCH();
   }
   NEXT();
}
L_EndObject:
   if (!op->sub)
      ip--;
   NEXT();

   // ---------------------------------------------------------------------
   // Functions, calls and breakpoints
   // ---------------------------------------------------------------------
L_DefineFunction:
   defineFunction(*r, op);
   NEXT();
L_Call: {
   // The quick way: a function or method (of an object given by its id)
   // this site found before, with nothing to print on the way in. A script
   // function runs in this loop.
   const CallSite& site = op->call;
   SimObject* object = nullptr;
   if (site.sequence != Namespace::cacheSequence())
      goto slowCall;
   if (site.kind != FunctionCall) {
      if (site.kind != MethodCall)
         goto slowCall;
      const U32 mark = S.frameMarks[S.frameCount - 1];
      const S64 number = S.valueCount > mark + 1 ? S.argNumbers[mark + 1] : -1;
      if (number < 0)
         goto slowCall;
      object = ObjectModel::findObjectByIdRemembered(U32(number));
      if (!object || ObjectModel::get()->getNamespace(object) != site.lookedUpIn)
         goto slowCall;
   }
   {
      Namespace::Entry* entry = site.entry;
      if (__builtin_expect(!site.callee, 0)) {
         if (!entry || r->noCalls || entry->mType == Namespace::Entry::ScriptFunctionType)
            goto slowCall;
         r->noteCallPlace(op->offset);
         if (object) {
            // The object's argument is the text of the id it was found by,
            // which is kept with the id.
            const U32 at = S.frameMarks[S.frameCount - 1] + 1;
            std::memcpy(S.buffer + S.valueStarts[at], ObjectModel::rememberedIdText(U32(S.argNumbers[at])),
                        TextValueStack::ArgumentTextRoom);
            S.argForm[at] = TextValueStack::ArgOnStack;
         }
         SYNC();
         const CallOutcome outcome = callNative(*r, op, entry, object);
         // Script the callback ran left the number stacks as it found them:
         // only a result pushed straight to one moves a top.
         op = op->nextOp;
         if (outcome != CallOk) {
            if (__builtin_expect(outcome == CallOverflow, 0))
               goto stackOverflow;
            RELOAD();
            op = op->nextOp;
         }
         DISPATCH();
      }
      // (A call while texts are lent takes the general way, which ends
      // the lends of its arguments.)
      if (r->noCalls || !entry->mCode || gCallDepth >= MaxCallDepth || CallWatch::any())
         goto slowCall;
      r->noteCallPlace(op->offset);
      U32 first;
      const U32 count = S.closeFrameInPlace(first);
      // (Entering a run is a step.)
      if (mustStop(r->block, op->offset)) {
         S.setStringValue("");
         NEXT();
      }
      // (The run under way is always the innermost: the callee's is next.)
      Run* callee = beginQuickCall(site, r + 1, first, count, S32(fp - fs), S32(ip - is));
      callee->resume = op->nextOp;
      callee->savedThis = state.thisObject;
      if (object)
         state.thisObject = object;
      r = callee;
      slots = r->slots;
      op = site.callee->body;
      DISPATCH();
   }
slowCall:
   SYNC();
   const CallOutcome outcome = call(*r, op);
   RELOAD();
   if (__builtin_expect(outcome == CallOverflow, 0))
      goto stackOverflow;
   op = op->nextOp;
   if (outcome == CallSkipConversion)
      op = op->nextOp;
   DISPATCH();
}
L_Breakpoint:
   SYNC();
   breakpoint(*r, op);
   RELOAD();
   // The kept operation, unless the debugger cleared the breakpoint: then
   // the operation in its place.
   if (op->kind == OpBreakpoint)
      op = op->targetOp;
   DISPATCH();

   // ---------------------------------------------------------------------
   // Variables found by name
   // ---------------------------------------------------------------------
L_SelectVariable:
   state.selectVariable(reinterpret_cast<InternedString>(op->imm.w));
   NEXT();
L_SelectOrCreateVariable:
   state.selectVariableCreate(reinterpret_cast<InternedString>(op->imm.w));
   NEXT();
L_SelectVariableByString:
   state.selectVariable(S.getInternedValue());
   NEXT();
L_SelectElement:
   selectElement(S, op);
   NEXT();
L_SelectOrCreateVariableByString:
   state.selectVariableCreate(S.getInternedValue());
   NEXT();
L_LoadVariableInt:
   PUSH_I(S64(state.getIntVariable()));
   NEXT();
L_LoadVariableFloat:
   PUSH_F(state.getFloatVariable());
   NEXT();
L_LoadVariableString:
   loadVariableText(S, state.currentVariable);
   NEXT();
L_StoreVariableInt:
   state.setIntVariable(S32(*ip));
   NEXT();
L_StoreVariableFloat:
   state.setFloatVariable(*fp);
   NEXT();
L_StoreVariableString:
   if (state.currentVariable)
      storeVariableText(S, state.currentVariable);
   NEXT();

   // ---------------------------------------------------------------------
   // Variables kept by their operations
   // ---------------------------------------------------------------------
L_SelectVar:
   state.currentVariable = VAR0();
   NEXT();
L_LoadVarInt: {
   Dictionary::Entry* e = VAR0();
   PUSH_I(S64(e ? e->getIntValue() : 0));
   NEXT();
}
L_LoadVarFloat: {
   Dictionary::Entry* e = VAR0();
   PUSH_F(e ? F64(e->getFloatValue()) : 0.0);
   NEXT();
}
L_LoadVarString:
   loadVariableText(S, VAR0());
   NEXT();
#define STORE_VAR(kind, store, pop)                                                                               \
   L_##kind:                                                                                                     \
   if (Dictionary::Entry* e = VAR0())                                                                            \
      store;                                                                                                     \
   pop;                                                                                                          \
   NEXT();
   STORE_VAR(StoreVarInt, e->setIntValue(S32(*ip)), (void)0)
   STORE_VAR(StoreVarIntPop, e->setIntValue(S32(*ip)), ip--)
   STORE_VAR(StoreVarFloat, e->setFloatValue(F32(*fp)), (void)0)
   STORE_VAR(StoreVarFloatPop, e->setFloatValue(F32(*fp)), fp--)
   STORE_VAR(StoreVarString, storeVariableText(S, e), (void)0)
   STORE_VAR(StoreVarStringPop, storeVariableText(S, e), (void)0)
#undef STORE_VAR

   // ---------------------------------------------------------------------
   // Runs read as one operation
   // ---------------------------------------------------------------------
   // Each family below is one body, made once per operator.
#define VAR_FLOAT(e) ((e) ? F64((e)->getFloatValue()) : 0.0)
#define VAR_INT(e) S64((e) ? (e)->getIntValue() : 0)
#define COMPARE_JUMP(kind, compare, taken)                                                                      \
   L_##kind : {                                                                                                  \
      const bool result = *fp compare fp[-1];                                                             \
      fp -= 2;                                                                                                   \
      if (result == taken)                                                                                       \
         JUMP();                                                                                                 \
      NEXT();                                                                                                    \
   }
#define VAR_COMPARE_JUMP(kind, compare, taken)                                                                  \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      const bool result = VAR_FLOAT(e) compare *fp;                                                           \
      fp--;                                                                                                      \
      if (result == taken)                                                                                       \
         JUMP();                                                                                                 \
      NEXT();                                                                                                    \
   }
#define VAR_COMPARE_CONST_JUMP(kind, compare, taken)                                                            \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      if ((VAR_FLOAT(e) compare op->imm.f) == taken)                                                             \
         JUMP();                                                                                                 \
      NEXT();                                                                                                    \
   }
#define COMPARE_FAMILY(body, base)                                                                               \
   QUESSA_FLOAT_COMPARES(body##_IF_FALSE, base##IfFalse) QUESSA_FLOAT_COMPARES(body##_IF_TRUE, base##IfTrue)
#define COMPARE_JUMP_IF_FALSE(kind, compare) COMPARE_JUMP(kind, compare, false)
#define COMPARE_JUMP_IF_TRUE(kind, compare) COMPARE_JUMP(kind, compare, true)
#define VAR_COMPARE_JUMP_IF_FALSE(kind, compare) VAR_COMPARE_JUMP(kind, compare, false)
#define VAR_COMPARE_JUMP_IF_TRUE(kind, compare) VAR_COMPARE_JUMP(kind, compare, true)
#define VAR_COMPARE_CONST_JUMP_IF_FALSE(kind, compare) VAR_COMPARE_CONST_JUMP(kind, compare, false)
#define VAR_COMPARE_CONST_JUMP_IF_TRUE(kind, compare) VAR_COMPARE_CONST_JUMP(kind, compare, true)
   COMPARE_FAMILY(COMPARE_JUMP, CompareJump)
   COMPARE_FAMILY(VAR_COMPARE_JUMP, VarCompareJump)
   COMPARE_FAMILY(VAR_COMPARE_CONST_JUMP, VarCompareConstJump)

#define VAR_OP_CONST_FLOAT(kind, operator_)                                                                      \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      PUSH_F(VAR_FLOAT(e) operator_ op->imm.f);                                                                  \
      NEXT();                                                                                                    \
   }
#define PUSH_ARG_VAR_OP_CONST_FLOAT(kind, operator_)                                                             \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      S.pushArgumentFloat(VAR_FLOAT(e) operator_ op->imm.f);                                                     \
      NEXT();                                                                                                    \
   }
#define OP_VAR_FLOAT(kind, operator_)                                                                            \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      *fp = VAR_FLOAT(e) operator_ *fp;                                                                    \
      NEXT();                                                                                                    \
   }
#define CONST_OP_FLOAT(kind, operator_)                                                                          \
   L_##kind : *fp = op->imm.f operator_ *fp;                                                               \
   NEXT();
#define ASSIGN_OP_VAR_FLOAT(kind, operator_, pop)                                                                \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      const F64 value = VAR_FLOAT(e) operator_ *fp;                                                           \
      if (e)                                                                                                     \
         e->setFloatValue(F32(value));                                                                           \
      if (pop)                                                                                                   \
         fp--;                                                                                                   \
      else                                                                                                       \
         *fp = value;                                                                                         \
      NEXT();                                                                                                    \
   }
#define ASSIGN_OP_VAR_FLOAT_KEEP(kind, operator_) ASSIGN_OP_VAR_FLOAT(kind, operator_, false)
#define ASSIGN_OP_VAR_FLOAT_POP(kind, operator_) ASSIGN_OP_VAR_FLOAT(kind, operator_, true)
#define INC_VAR_FLOAT(kind, operator_)                                                                           \
   L_##kind : if (Dictionary::Entry* e = VAR0()) e->setFloatValue(F32(F64(e->getFloatValue()) operator_ op->imm.f)); \
   NEXT();
   QUESSA_FLOAT_OPERATORS(VAR_OP_CONST_FLOAT, VarOpConstFloat)
   QUESSA_FLOAT_OPERATORS(PUSH_ARG_VAR_OP_CONST_FLOAT, PushArgVarOpConstFloat)
   QUESSA_FLOAT_OPERATORS(OP_VAR_FLOAT, OpVarFloat)
   QUESSA_FLOAT_OPERATORS(CONST_OP_FLOAT, ConstOpFloat)
   QUESSA_FLOAT_OPERATORS(ASSIGN_OP_VAR_FLOAT_KEEP, AssignOpVarFloat)
   QUESSA_FLOAT_OPERATORS(ASSIGN_OP_VAR_FLOAT_POP, AssignOpVarFloatPop)
   QUESSA_FLOAT_OPERATORS(INC_VAR_FLOAT, IncVarFloat)

#define VAR_OP_CONST_INT(kind, function)                                                                         \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      PUSH_I(function(VAR_INT(e), op->imm.i));                                                                   \
      NEXT();                                                                                                    \
   }
#define OP_VAR_INT(kind, function)                                                                               \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      *ip = function(VAR_INT(e), *ip);                                                                     \
      NEXT();                                                                                                    \
   }
#define ASSIGN_OP_VAR_INT(kind, function, pop)                                                                   \
   L_##kind : {                                                                                                  \
      Dictionary::Entry* e = VAR0();                                                                             \
      const S64 value = function(VAR_INT(e), *ip);                                                            \
      if (e)                                                                                                     \
         e->setIntValue(S32(value));                                                                             \
      if (pop)                                                                                                   \
         ip--;                                                                                                   \
      else                                                                                                       \
         *ip = value;                                                                                         \
      NEXT();                                                                                                    \
   }
#define ASSIGN_OP_VAR_INT_KEEP(kind, function) ASSIGN_OP_VAR_INT(kind, function, false)
#define ASSIGN_OP_VAR_INT_POP(kind, function) ASSIGN_OP_VAR_INT(kind, function, true)
   QUESSA_INT_OPERATORS(VAR_OP_CONST_INT, VarOpConstInt)
   QUESSA_INT_OPERATORS(OP_VAR_INT, OpVarInt)
   QUESSA_INT_OPERATORS(ASSIGN_OP_VAR_INT_KEEP, AssignOpVarInt)
   QUESSA_INT_OPERATORS(ASSIGN_OP_VAR_INT_POP, AssignOpVarIntPop)

L_CopyVar:
   // (A number stays one, its text unwritten.)
   loadVariableText(S, VAR0());
   if (Dictionary::Entry* to = VAR1())
      storeVariableText(S, to);
   NEXT();
L_PushArgVar: {
   Dictionary::Entry* e = VAR0();
   S32 number;
   if (e && e->getIntText(number))
      S.pushArgumentNumber(number);
   else if (e && e->getExponentText(number))
      S.pushArgumentNumber(TextValueStack::exponentNumber(number));
   else if (e && e->isPlainText() && e->textLen >= TextValueStack::LendFrom)
      S.pushArgumentLent(e->sval, e->textLen);
   else {
      S.setStringValue(e ? e->getStringValue() : "");
      S.pushArgument();
   }
   NEXT();
}
L_PushArgFloat:
   S.pushArgumentFloat(*fp--);
   NEXT();
L_AppendBegin: {
   // A text variable keeps its text where it is: the statement builds only
   // what it appends. Anything else (a number, a bound variable) takes the
   // ordinary way, its text joined on the stack and stored whole.
   Dictionary::Entry* e = VAR0();
   gAppendInPlace = e && e->isPlainText();
   if (gAppendInPlace)
      S.setStringValue("", 0);
   else
      loadVariableText(S, e);
   NEXT();
}
L_AppendEnd:
   if (Dictionary::Entry* e = VAR0()) {
      if (gAppendInPlace && e->isPlainText()) {
         // (The join that ends the right side measured it.)
         const char* text = S.getStringValue();
         e->appendText(text, S.len);
      }
      else
         storeVariableText(S, e);
   }
   NEXT();
L_FieldAppendBegin: {
   // A dynamic field holding a text keeps it where it is: the statement
   // builds only what it appends. Anything else (no such field yet, a
   // declared field, a number) is read and stored whole.
   SimObject* object = selectObjectOf(S, VAR0());
   const InternedString name = reinterpret_cast<InternedString>(op->imm.w);
   r->curObject = object;
   r->curField = name;
   gFieldIndex.clear();
   ObjectModel::FieldValue* value = object ? ObjectModel::get()->findField(object, name, op->field) : nullptr;
   sAppendField = value && value->holdsText() ? value : nullptr;
   if (sAppendField) {
      S.setStringValue("", 0);
      NEXT();
   }
   if (!value)
      goto loadField;
   PUSH_FIELD(value);
   NEXT();
}
L_FieldAppendEnd:
   if (ObjectModel::FieldValue* value = sAppendField) {
      sAppendField = nullptr;
      // (The join that ends the right side measured it.)
      value->appendText(S.getStringValue(), S.len);
      NEXT();
   }
   S.advance();
   op = op->targetOp;
   DISPATCH();
L_ElementAppendBegin: {
   // As L_AppendBegin, for the element SelectElement finds.
   selectElement(S, op);
   Dictionary::Entry* e = state.currentVariable;
   sAppendElement = e && e->isPlainText() ? e : nullptr;
   if (sAppendElement)
      S.setStringValue("", 0);
   else
      loadVariableText(S, e);
   NEXT();
}
L_ElementAppendEnd: {
   selectElement(S, op);
   // (TerminateRewindString: back to the text joined on, without the name.)
   dropToPushed(S);
   Dictionary::Entry* e = state.currentVariable;
   if (e) {
      if (e == sAppendElement && e->isPlainText())
         e->appendText(S.buffer + S.start, S.len);
      else
         storeVariableText(S, e);
   }
   sAppendElement = nullptr;
   NEXT();
}
L_FieldElementAppendBegin: {
   // As L_FieldAppendBegin, for the element the index pushed below names:
   // the object selected, the index taken as SelectFieldIndex takes it.
   SimObject* object = selectObjectOf(S, VAR0());
   const InternedString name = reinterpret_cast<InternedString>(op->imm.w);
   r->curObject = object;
   r->curField = name;
   S.rewindCut();
   gFieldIndex.set(S.getStringValue());
   ObjectModel::FieldValue* value = object && gFieldIndex.isSet()
                                       ? ObjectModel::get()->findElementField(object, name, gFieldIndex.orNull(), op->field)
                                       : nullptr;
   sAppendField = value && value->holdsText() ? value : nullptr;
   if (!sAppendField)
      goto loadField;
   S.setStringValue("", 0);
   NEXT();
}
L_FieldElementAppendEnd:
   if (ObjectModel::FieldValue* value = sAppendField) {
      // The index is worked out again (it may warn as it did) and dropped.
      sAppendField = nullptr;
      dropToPushed(S);
      value->appendText(S.buffer + S.start, S.len);
      NEXT();
   }
   S.advance();
   op = op->targetOp;
   DISPATCH();
L_PushArgInt:
   S.pushArgumentNumber(S32(*ip--));
   NEXT();
L_ReturnFloat:
   // A whole number is returned as one: its text is written only if read.
   S.setFloatValueLater(*fp--);
   goto done;
L_ReturnInt:
   S.setIntValueLater(S32(*ip--));
   goto done;
L_ReturnVar:
   loadVariableText(S, VAR0());
   goto done;

stackOverflow:
   Con::errorf("%s: Script expression stack overflow; the run is abandoned.", r->block->positionText(op->offset));
abandoned:
   r->failed = true;
done:
   if (r != run) {
      // A call this loop ran returns to its caller, the run below it. The
      // common case is taken down here; a run that failed, left objects
      // unregistered or is watched the general way.
      Run* callee = r;
      if (__builtin_expect(!callee->failed && gPending.size() == callee->pendingBase &&
                              !CallWatch::any() && state.leaveRunFrame(callee->ownFrame),
                           1)) {
         // endFunctionRun with nothing to settle, watch or trace.
         leaveRun(callee);
         if (__builtin_expect(callee->holdsBlock, 0)) {
            SYNC();
            callee->block->release();
         }
      }
      else {
         SYNC();
         endLoopCall(callee);
         RELOAD();
      }
      state.thisObject = callee->savedThis;
      r = callee - 1;
      slots = r->slots;
      op = callee->resume;
      // A function that sets no value returns the text it found.
      if (!S.pending)
         S.len = U32(std::strlen(S.buffer + S.start));
      DISPATCH();
   }
   SYNC();
#undef PUSH_F
#undef PUSH_I
#undef SYNC
#undef RELOAD
#undef DISPATCH
#undef NEXT
#undef JUMP
#undef PUSH_FIELD
#undef VAR0
#undef VAR1
#undef VAR_FLOAT
#undef VAR_INT
}
