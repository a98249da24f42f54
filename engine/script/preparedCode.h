#pragma once
// The form in which the interpreter runs a code block: made from the block's
// code words the first time it runs, in memory only (compiled files never see
// it). Every instruction becomes one operation, and the interpreter runs
// operations only. Runs of instructions that scripts use all the time (a
// variable selected and then loaded, an increment, a comparison and its
// jump) are read as one operation whose `next` skips the rest of the run;
// the operations of the instructions inside a run stay in place, so a jump
// into a run still finds its target. A run never reaches past the start of a
// statement, where a breakpoint may be set.
//
// Locals are numbered per function when the form is made: a run keeps their
// dictionary entries in a slot array and finds them by name only the first
// time (the dictionary stays the one place that knows them by name, for eval,
// the debugger and native code). Global variables cache their entries, call
// sites the function they found, and the code words stay as compiled.
#include <unordered_map>
#include <vector>

#include "script/compiler.h"
#include "script/consoleInternal.h"
#include "script/objectModel.h"

class SimObject;

namespace Interpreter
{
// Families of runs read as one operation come in one kind per operator (and
// per jump sense), each with a body of its own: X(kind, operator).
#define QUESSA_FLOAT_OPERATORS(X, base)                                                                          \
   X(base##Add, +) X(base##Subtract, -) X(base##Multiply, *) X(base##Divide, /)
/// In the order of IntOperatorIndex (preparedCode.cpp).
#define QUESSA_INT_OPERATORS(X, base)                                                                            \
   X(base##Xor, intXor)                                                                                          \
   X(base##Modulo, intModulo)                                                                                    \
   X(base##BitAnd, intBitAnd)                                                                                    \
   X(base##BitOr, intBitOr) X(base##ShiftRight, shiftRight) X(base##ShiftLeft, shiftLeft)                        \
      X(base##LogicalAnd, intLogicalAnd) X(base##LogicalOr, intLogicalOr)
/// In the order of the comparison opcodes.
#define QUESSA_FLOAT_COMPARES(X, base)                                                                           \
   X(base##Equal, ==)                                                                                            \
   X(base##Greater, >) X(base##GreaterOrEqual, >=) X(base##Less, <) X(base##LessOrEqual, <=) X(base##NotEqual, !=)

#define QUESSA_OP_KINDS(X)                                                                                       \
   X(Return)                                                                                                     \
   X(Jump)                                                                                                       \
   X(JumpIfFloatZero)                                                                                            \
   X(JumpIfIntZero)                                                                                              \
   X(JumpIfFloatNonzero)                                                                                         \
   X(JumpIfIntNonzero)                                                                                           \
   X(JumpIfIntZeroKeep)                                                                                          \
   X(JumpIfIntNonzeroKeep)                                                                                       \
   X(FloatEqual)                                                                                                 \
   X(FloatGreater)                                                                                               \
   X(FloatGreaterOrEqual)                                                                                        \
   X(FloatLess)                                                                                                  \
   X(FloatLessOrEqual)                                                                                           \
   X(FloatNotEqual)                                                                                              \
   X(IntXor)                                                                                                     \
   X(IntModulo)                                                                                                  \
   X(IntBitAnd)                                                                                                  \
   X(IntBitOr)                                                                                                   \
   X(IntNot)                                                                                                     \
   X(FloatNot)                                                                                                   \
   X(IntComplement)                                                                                              \
   X(IntShiftRight)                                                                                              \
   X(IntShiftLeft)                                                                                               \
   X(IntLogicalAnd)                                                                                              \
   X(IntLogicalOr)                                                                                               \
   X(FloatAdd)                                                                                                   \
   X(FloatSubtract)                                                                                              \
   X(FloatMultiply)                                                                                              \
   X(FloatDivide)                                                                                                \
   X(FloatNegate)                                                                                                \
   X(StringToInt)                                                                                                \
   X(StringToFloat)                                                                                              \
   X(StringToNone)                                                                                               \
   X(FloatToInt)                                                                                                 \
   X(FloatToString)                                                                                              \
   X(FloatToNone)                                                                                                \
   X(IntToFloat)                                                                                                 \
   X(IntToString)                                                                                                \
   X(IntToNone)                                                                                                  \
   X(PushInt)                                                                                                    \
   X(PushFloat)                                                                                                  \
   X(PushString)                                                                                                 \
   X(PushIdent)                                                                                                  \
   X(TagToString)                                                                                                \
   X(AdvanceString)                                                                                              \
   X(AdvanceStringWithChar)                                                                                      \
   X(AdvanceStringWithUnderscore)                                                                                \
   X(AdvanceStringNul)                                                                                           \
   X(RewindString)                                                                                               \
   X(TerminateRewindString)                                                                                      \
   X(CompareStrings)                                                                                             \
   X(PushArgument)                                                                                               \
   X(PushFrame)                                                                                                  \
   X(SelectObject)                                                                                               \
   X(SelectNewObject)                                                                                            \
   X(SelectField)                                                                                                \
   X(SelectFieldIndex)                                                                                           \
   X(LoadFieldInt)                                                                                               \
   X(LoadFieldFloat)                                                                                             \
   X(LoadFieldString)                                                                                            \
   X(StoreFieldInt)                                                                                              \
   X(StoreFieldFloat)                                                                                            \
   X(StoreFieldString)                                                                                           \
   X(CreateObject)                                                                                               \
   X(AddObject)                                                                                                  \
   X(EndObject)                                                                                                  \
   X(DefineFunction)                                                                                             \
   X(Call)                                                                                                       \
   X(Breakpoint)                                                                                                 \
   /* variables found by name; the loads and stores use the selected one */                                    \
   X(SelectVariable)                                                                                             \
   X(SelectOrCreateVariable)                                                                                     \
   X(SelectVariableByString)                                                                                     \
   X(SelectOrCreateVariableByString)                                                                             \
   X(LoadVariableInt)                                                                                            \
   X(LoadVariableFloat)                                                                                          \
   X(LoadVariableString)                                                                                         \
   X(StoreVariableInt)                                                                                           \
   X(StoreVariableFloat)                                                                                         \
   X(StoreVariableString)                                                                                        \
   /* one variable kept by the operation: var[0] */                                                             \
   X(SelectVar)                                                                                                  \
   X(LoadVarInt)                                                                                                 \
   X(LoadVarFloat)                                                                                               \
   X(LoadVarString)                                                                                              \
   X(StoreVarInt)                                                                                                \
   X(StoreVarFloat)                                                                                              \
   X(StoreVarString)                                                                                             \
   X(StoreVarIntPop)                                                                                             \
   X(StoreVarFloatPop)                                                                                           \
   X(StoreVarStringPop)                                                                                          \
   /* runs read as one operation, per operator */                                                               \
   QUESSA_FLOAT_COMPARES(X, CompareJumpIfFalse)       /* float compare, then jump on its result */              \
   QUESSA_FLOAT_COMPARES(X, CompareJumpIfTrue)                                                                   \
   QUESSA_FLOAT_COMPARES(X, VarCompareJumpIfFalse)    /* load var, compare with the top, jump */                \
   QUESSA_FLOAT_COMPARES(X, VarCompareJumpIfTrue)                                                                \
   QUESSA_FLOAT_COMPARES(X, VarCompareConstJumpIfFalse) /* push imm, load var, compare, jump */                 \
   QUESSA_FLOAT_COMPARES(X, VarCompareConstJumpIfTrue)                                                           \
   QUESSA_FLOAT_OPERATORS(X, VarOpConstFloat)         /* push imm, load var, float operator */                  \
   QUESSA_FLOAT_OPERATORS(X, PushArgVarOpConstFloat)  /* the same, pushed as an argument */                     \
   QUESSA_FLOAT_OPERATORS(X, OpVarFloat)              /* load var, float operator with the top */               \
   QUESSA_FLOAT_OPERATORS(X, ConstOpFloat)            /* push imm, float operator with the top */               \
   QUESSA_FLOAT_OPERATORS(X, AssignOpVarFloat)        /* load var, operator, store (the value stays) */         \
   QUESSA_FLOAT_OPERATORS(X, AssignOpVarFloatPop)                                                                \
   QUESSA_FLOAT_OPERATORS(X, IncVarFloat)             /* push imm, load var, operator, store, pop */            \
   QUESSA_INT_OPERATORS(X, VarOpConstInt)             /* push imm, load var, integer operator */                \
   QUESSA_INT_OPERATORS(X, OpVarInt)                  /* load var, integer operator with the top */             \
   QUESSA_INT_OPERATORS(X, AssignOpVarInt)                                                                       \
   QUESSA_INT_OPERATORS(X, AssignOpVarIntPop)                                                                    \
   X(CopyVar)                  /* load var[0] as text, store it in var[1] */                                    \
   X(PushArgVar)               /* load var as text, push it as an argument */                                   \
   X(PushArgFloat)             /* float to text, push it as an argument */                                      \
   X(PushArgInt)               /* integer to text, push it as an argument */                                    \
   X(ReturnFloat)              /* float to text, return */                                                      \
   X(ReturnInt)                /* integer to text, return */                                                    \
   X(ReturnVar)                /* load var as text, return */                                                   \
   X(SelectObjectVar)          /* load var as text, select the object it names */                              \
   X(VarFieldLoad)             /* SelectObjectVar, select the field, load it (as sub) */                        \
   X(VarFieldStore)            /* SelectObjectVar, select the field, store a number in it (as sub) */          \
   /* a field read and written again in one statement (see findFieldReuses) */                                  \
   X(VarFieldLoadKept)         /* VarFieldLoad, keeping the object and the value it found */                    \
   X(VarFieldStoreKept)        /* VarFieldStore to what the kept load found */                                  \
   X(StoreFieldKept)           /* StoreField* (selected by the kept load) to what it found */                   \
   /* an array element's name joined and found: var[0] names the array, its slot is the name's length */      \
   X(SelectElement)            /* RewindString, Select(OrCreate)VariableByString */                             \
   /* "%t = %t @ ...": the text is appended to the variable in place */                                        \
   X(AppendBegin)              /* load var[0] as the left side: nothing when it is a text, else its text */     \
   X(AppendEnd)                /* store var[0] (with create): append the right side, or store the whole */      \
   /* "%o.f = %o.f @ ...": the text is appended to the object's dynamic field in place */                        \
   X(FieldAppendBegin)         /* VarFieldLoad of a text: nothing when the field holds one, else its text */    \
   X(FieldAppendEnd)           /* append the right side to that field, or store the whole from targetOp on */    \
   /* "$a[%i] = $a[%i] @ ...": the text is appended to the array element in place (var[0] as SelectElement) */    \
   X(ElementAppendBegin)       /* SelectElement, then its text: nothing when it is a text */                  \
   X(ElementAppendEnd)         /* SelectElement (with create), TerminateRewindString: append, or store whole */ \
   /* "%o.f[%i] = %o.f[%i] @ ...": the text is appended to the field's element in place */                      \
   X(FieldElementAppendBegin)  /* the object var[0] names, the index: nothing when the element holds a text */  \
   X(FieldElementAppendEnd)    /* the index was pushed: append the right side, or store the whole from targetOp */

enum OpKind : U16
{
#define QUESSA_OP_ENUM(name, ...) Op##name,
   QUESSA_OP_KINDS(QUESSA_OP_ENUM)
#undef QUESSA_OP_ENUM
      OpKindCount
};

/// How a field operation reads or writes the field (its `sub`).
enum FieldForm : U8
{
   FieldAsInt,
   FieldAsFloat,
   FieldAsString,
};

enum OpFlags : U8
{
   Var0Create = 1, ///< var[0] is selected with create
   Var0Global = 2, ///< var[0] is a "$" name (its entry is cached in the operation)
   Var1Create = 4,
   Var1Global = 8,
   /// A field store whose value (the text of the number stored) nobody
   /// reads: the string stack is left alone. An element's select whose
   /// value (the element's name) nobody reads: the name is not written.
   ValueUnread = 16,
   /// A field store whose value only the function's end returns: left alone
   /// when the caller drops the function's value.
   ValueOnlyReturned = 32,
};

/// A variable an operation selects.
struct VarRef
{
   InternedString name;
   /// The cached entry of a global; valid while `removals` equals
   /// Dictionary::sRemovals.
   Dictionary::Entry* entry;
   U32 slot;
   U32 removals;
};

struct FunctionInfo;

/// Call kinds in a call's third word.
enum CallKind : U32
{
   FunctionCall = 0,
   MethodCall = 1,
   ParentCall = 2,
};

/// What a call site knows: its words, and the function it found last, valid
/// while `sequence` equals Namespace::cacheSequence() (and, for a method,
/// while the object's namespace is `lookedUpIn`).
struct CallSite
{
   InternedString name;
   InternedString nsName;
   U32 kind;
   U32 sequence;
   Namespace::Entry* entry;
   Namespace* lookedUpIn;
   /// The callee's locals when it is a script function, else null.
   const FunctionInfo* callee;
};

/// The interpreter's handler of each kind, indexed by kind; installed by the
/// interpreter before it prepares any code.
extern const void* const* gOpHandlers;

struct Op
{
   /// Where the interpreter goes to run this operation.
   const void* handler;
   /// The operation that runs next, and the one a jump goes to (for a
   /// breakpoint: the operation it keeps; for an object declaration: where
   /// a failure continues).
   Op* nextOp;
   Op* targetOp;
   U16 kind;
   U8 flags;
   U8 sub;
   /// Code offset of the instruction.
   U32 offset;
   union
   {
      S64 i;
      F64 f;
      CodeWord w;
      const char* text;
   } imm;
   union
   {
      VarRef var[2];
      CallSite call;
   };
   /// Field reads and writes: where objects of the class the site saw last
   /// keep the field.
   ObjectModel::FieldSite field;
};

struct FunctionInfo
{
   U32 slotCount = 0;
   U32 paramCount = 0;
   /// The parameters a call from script fills at most: a call passes at
   /// most TextValueStack::MaxArgs arguments.
   U32 callParams = 0;
   /// Offset of the function's name word (where its entry points).
   U32 nameOffset = 0;
   /// The operation of the body's first instruction, and that operation (the
   /// operations never move once made).
   U32 bodyOp = 0;
   Op* body = nullptr;
   /// The slot of each parameter; NoSlot when it is no local name.
   std::vector<U32> paramSlots;
   /// Every parameter is a local of its own, in the slot of its position.
   bool plainParams = true;
   std::vector<InternedString> paramNames;
};

class PreparedCode
{
public:
   enum : U32
   {
      NoSlot = 0xFFFFFFFF,
      NoOp = 0xFFFFFFFF,
      /// Marks a function's name word in opIndex: the rest is its index in functions.
      FunctionMark = 0x80000000,
   };

   std::vector<Op> ops;
   /// Operation index of the instruction starting at each code offset
   /// (NoOp elsewhere; a function's name word holds FunctionMark | index).
   std::vector<U32> opIndex;
   std::vector<FunctionInfo> functions;
   U32 topSlotCount = 0;

   /// Builds the form of the block's current code.
   static PreparedCode* build(const CodeBlock& block);
   /// The function whose name word is at offset, or null.
   const FunctionInfo* functionAt(U32 offset) const
   {
      if (offset >= opIndex.size() || opIndex[offset] == NoOp || !(opIndex[offset] & FunctionMark))
         return nullptr;
      return &functions[opIndex[offset] & ~FunctionMark];
   }
   Op* opAt(U32 offset) { return ops.data() + opIndex[offset]; }
   /// The code word at offset changed (a breakpoint was set or cleared there):
   /// its operation is made again from the word.
   void wordChanged(const CodeBlock& block, U32 offset);

private:
   struct Instruction
   {
      U32 offset;
      U32 opcode; ///< the kept opcode under a breakpoint
      U32 region; ///< 0 for top-level code, else 1 + the function's index
      bool statementStart;
      bool breakpoint;
   };
   std::vector<Instruction> mInstructions;
   /// Slot of every local name, per region (0: top level).
   std::vector<std::unordered_map<InternedString, U32>> mSlotNames;
   /// The operations kept under breakpoints, by instruction (node-based: an
   /// operation stays where it is while others come and go).
   std::unordered_map<U32, Op> mKept;
   /// The part an instruction plays in a run the passes below found.
   enum Role : U8
   {
      NoRole,
      BeginsAppend, ///< selects the variable an append extends
      EndsAppend,   ///< stores it
      KeepsField,   ///< selects the object whose field a later store writes
      ReusesField,  ///< selects that object again, or stores to the field
      BeginsFieldAppend, ///< reads the field of an object an append extends
      EndsFieldAppend,   ///< begins the store of the joined text to it
      BeginsElementAppend,      ///< selects the array element an append extends
      EndsElementAppend,        ///< selects it again to store the joined text
      BeginsFieldElementAppend, ///< reads the field's element an append extends
      EndsFieldElementAppend,   ///< pushes that element's index again to store to it
   };
   std::vector<U8> mRoles;
   /// The array whose element's name a RewindString joins (by instruction):
   /// the name pushed by the PushIdentImmediate that began the join.
   std::unordered_map<U32, InternedString> mElementBases;
   /// Instructions that a jump (or a failed object declaration) may go to:
   /// a run of instructions one operation reads as one is entered at its
   /// start only when none inside it is one.
   std::vector<bool> mLandings;

   /// Marks the assignments "%t = %t @ ..." whose right side cannot change
   /// %t (it reads variables, fields and constants, and calls nothing) and
   /// whose value nobody reads: they append to %t in place.
   void findAppends(const CodeBlock& block);
   /// Marks a field read and then written in one statement ("%o.x = %o.x +
   /// ..."), with only reads and arithmetic between: the write goes to what
   /// the read found.
   void findFieldReuses(const CodeBlock& block);
   /// "%o.f = %o.f @ ...;" whose value nobody reads, its right side only
   /// reading: the text is appended to the field where it is.
   void findFieldAppends(const CodeBlock& block);
   /// "$a[<index>] = $a[<index>] @ ...;" (a global or local array) and
   /// "%o.f[<index>] = %o.f[<index>] @ ...;" whose value nobody reads, the
   /// two indexes the same words that only read, and the right side only
   /// reading: both indexes name the same element, whose text is appended to
   /// where it is.
   void findElementAppends(const CodeBlock& block);
   void findFieldElementAppends(const CodeBlock& block);
   /// The parts an append joins on to the text so far, from instruction
   /// `from` on in one run of region: each starts at depth 0 with an
   /// AdvanceString, only reads, and comes back with the RewindString that
   /// joins it. At each instruction at depth 0, storeAt(j) answers where the
   /// append's store ends when one begins at j, NoOp when none does, or
   /// StopScan when one does but may not stand there; the scan answers the
   /// first store, or NoOp.
   static constexpr U32 StopScan = NoOp - 1;
   template <typename StoreAt>
   U32 partsJoinedUntil(U32 from, U32 region, StoreAt storeAt) const;
   /// Whether the `count` instructions from a and from b are the same words.
   bool sameWords(const CodeBlock& block, U32 a, U32 b, U32 count) const;
   /// Whether instruction i may stand inside a run of region: no statement
   /// starts there, no breakpoint and no jump lands there.
   bool staysInRun(U32 i, U32 region) const
   {
      return i < mInstructions.size() && !mInstructions[i].statementStart && !mInstructions[i].breakpoint &&
             !mLandings[i] && mInstructions[i].region == region;
   }
   /// Finds the array elements' names: an identifier pushed and advanced
   /// past, the index worked out above it, joined by a RewindString that a
   /// Select(OrCreate)VariableByString follows.
   void findElementNames(const CodeBlock& block);
   /// What becomes of the string stack's value on every way on from
   /// instruction k: set again before anything reads it, or read only by
   /// the end of the function (a Return), or maybe read.
   enum TextFate
   {
      TextUnread,
      TextOnlyReturned,
      TextRead,
   };
   TextFate textFateFrom(const CodeBlock& block, U32 k) const;
   /// The instructions textFateFrom's search has met, by the search's number.
   mutable std::vector<U32> mSeen;
   mutable U32 mSearch = 0;
   bool textDeadFrom(const CodeBlock& block, U32 k) const { return textFateFrom(block, k) == TextUnread; }
   /// The ValueUnread or ValueOnlyReturned flag of a field store whose
   /// value is left on the string stack at instruction k.
   U8 storeValueFlags(const CodeBlock& block, U32 k) const;

   /// The operation of instruction k as its words read (ignoring a
   /// breakpoint on it).
   Op translate(const CodeBlock& block, U32 k);
   /// Makes the operation of instruction k, under its breakpoint if it has one.
   void place(const CodeBlock& block, U32 k);
   void store(U32 k, Op& op);
   void link(Op& op, U32 next, U32 target);
   U32 slotOf(U32 region, InternedString name) const;
};
}
