#pragma once
// The interpreter's inside, shared by its dispatch loop (compiledEval.cpp)
// and the slower steps it hands off: calls (interpreterCalls.cpp), objects
// and function definitions (interpreterObjects.cpp). Nothing outside the
// interpreter includes this.
#include <cstring>
#include <vector>

#include "script/codeBlock.h"
#include "script/compiledEval.h"
#include "script/preparedCode.h"
#include "script/stringStack.h"

namespace Interpreter
{
/// One run of code: the top-level code of a block, or one call of a script
/// function. Everything its operations need beyond the stacks, and what it
/// gives back when it ends.
struct Run
{
   CodeBlock* block;
   /// The locals of the run, by the slots numbered when the code was
   /// prepared; ownFrame is the frame the run pushed for itself (null when
   /// it shares another's table, or has none).
   Dictionary::Entry** slots;
   U32 slotCount;
   Dictionary* ownFrame;
   /// The frame kept for the runs at this run's depth (null until the first
   /// needs it).
   Dictionary* depthFrame;
   /// The innermost frame while the run is under way (null when there is
   /// none): calls record in it where they were made.
   Dictionary* frame;
   /// False without a frame: then no local is found, so none is kept.
   bool keepSlots;
   bool noCalls;
   /// Set when the run was abandoned (a stack overflow, a stop).
   bool failed;
   /// Whether the run took a reference to its block.
   bool holdsBlock;
   InternedString functionName;
   Namespace* thisNamespace;
   InternedString packageName;
   /// Field access: the object and field selected, and the object an object
   /// declaration is making.
   SimObject* curObject;
   InternedString curField;
   SimObject* newObject;
   /// Objects declared below this run and not registered yet start here.
   U32 pendingBase;
   /// The stacks as the run found them: an abandoned run leaves them so.
   U32 frameCount;
   U32 valueCount;
   S32 floatTop;
   S32 intTop;
   CodeBlock* savedBlock;
   /// For a call the loop runs itself: where the caller goes on, and the
   /// object of the method call around it.
   Op* resume;
   SimObject* savedThis;

   /// Records in the run's frame the call being made at `offset`: the
   /// debugger shows each frame where it made its call.
   void noteCallPlace(U32 offset)
   {
      if (frame) {
         frame->code = block;
         frame->ip = offset;
      }
   }
};

/// The number stacks (element 0 is never used) and their tops; the loop
/// keeps the tops in registers and writes them back before any step that
/// may run other script.
extern F64 gFloatStack[FloatStackSize + 1];
extern S64 gIntStack[IntStackSize + 1];
extern S32 gFloatTop;
extern S32 gIntTop;
extern U32 gCallDepth;
/// Set while a native callback runs: script entered from there must work
/// above what the callback holds on the string stack.
extern bool gInNative;
/// Whether the append under way (AppendBegin to AppendEnd, one statement
/// that calls nothing) appends to its variable's own text.
extern bool gAppendInPlace;
/// The index text of the selected field (empty for none), whole however long
/// the script made it: the keys of field arrays may be paths or whole texts.
class FieldIndexText
{
public:
   FieldIndexText() : mRoom(256, 0) {}
   void clear() { mRoom[0] = 0; }
   bool isSet() const { return mRoom[0] != 0; }
   /// The text, or null when none is set.
   const char* orNull() const { return mRoom[0] ? mRoom.data() : nullptr; }
   void set(const char* text)
   {
      const size_t size = std::strlen(text) + 1;
      if (size > mRoom.size())
         mRoom.resize(size);
      std::memcpy(mRoom.data(), text, size);
   }

private:
   std::vector<char> mRoom;
};
extern FieldIndexText gFieldIndex;

/// Objects created but not yet registered, innermost last: a field value may
/// itself create objects before the outer one reaches its AddObject.
struct PendingObject
{
   SimObject* object;
   Op* failOp;
};
/// A stack that keeps its count in one word: every call compares it.
class PendingObjects
{
public:
   U32 size() const { return mCount; }
   void push(const PendingObject& pending)
   {
      if (mCount == mItems.size())
         mItems.push_back(pending);
      else
         mItems[mCount] = pending;
      mCount++;
   }
   PendingObject pop() { return mItems[--mCount]; }
   const PendingObject& back() const { return mItems[mCount - 1]; }

private:
   std::vector<PendingObject> mItems;
   U32 mCount = 0;
};
extern PendingObjects gPending;

/// Runs operations from `op` until the run returns; the result is the
/// string stack's current value. Called with no run, it only installs the
/// operation handlers.
void runCode(Run* run, Op* op);
/// The prepared form of a block's code (made on first use).
PreparedCode* prepare(CodeBlock* block);

/// Counts a step of the script (a jump taken, a run entered); true when the
/// run is to be abandoned. See compiledEval.cpp.
bool lookOutside(CodeBlock* block, U32 ip);
extern S64 gCountdown;
inline bool mustStop(CodeBlock* block, U32 ip)
{
   return __builtin_expect(--gCountdown < 0, 0) && lookOutside(block, ip);
}

enum CallOutcome
{
   CallOk,
   CallSkipConversion, ///< the result went straight to a number stack
   CallOverflow,
};
/// The call at `op`, its arguments open on the string stack: finds what it
/// calls and runs it; the result becomes the string stack's value.
CallOutcome call(Run& run, Op* op);
/// The call at `op` of a native callback already found (`object` for a
/// method, else null): its arguments are closed into texts and the result
/// becomes the string stack's value, or goes straight to a number stack when
/// the operation after the call converts it (CallSkipConversion).
CallOutcome callNative(Run& run, Op* op, Namespace::Entry* entry, SimObject* object);

/// Runs a script function with the arguments of a call just closed: they
/// are the values first .. first + count - 1, still on the string stack.
/// The texts lent to the call (sealed as `lends`) end once its parameters took
/// them.
void runScriptFunction(Namespace::Entry* entry, const FunctionInfo& info, U32 first, U32 count, U32 lends);

/// Object declarations and function definitions. False from the object
/// steps when the declaration failed: running goes on at the failure point.
bool createObject(Run& run, Op* op);
enum AddOutcome
{
   Added,
   AddFailed,   ///< running goes on at failOp
   AddOverflow, ///< no room for a nested object's id
};
AddOutcome addObject(Run& run, Op* op, Op*& failOp);
void defineFunction(Run& run, Op* op);
/// Drops the objects an abandoned run left unregistered.
void discardPending(U32 base);
/// Runs the debugger's stop for the breakpoint at `op`.
void breakpoint(Run& run, Op* op);
/// A tagged text's first run: enters it in the tag table (the operation
/// becomes a plain text push when the id fits in the text's room).
void tagToString(Op* op);

/// Finds the object a text names; an id text is looked up by its number
/// (see ObjectModel::findObjectByIdRemembered).
SimObject* findObjectAt(const char* text);
}
