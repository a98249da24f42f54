#include "script/preparedCode.h"

#include <algorithm>
#include <cstring>

#include "script/codeBlock.h"

using namespace Compiler;

namespace Interpreter
{
const void* const* gOpHandlers = nullptr;

namespace
{
/// Stands for an instruction that may not join a run.
const U32 NoFuse = 0xFFFFFFFF;

bool isFloatCompare(U32 op)
{
   return op >= FloatEqual && op <= FloatNotEqual;
}

bool isFloatOperator(U32 op)
{
   return op >= FloatAdd && op <= FloatDivide;
}

bool isIntOperator(U32 op)
{
   switch (op) {
      case IntXor:
      case IntModulo:
      case IntBitAnd:
      case IntBitOr:
      case IntShiftRight:
      case IntShiftLeft:
      case IntLogicalAnd:
      case IntLogicalOr:
         return true;
      default:
         return false;
   }
}

/// Position of an integer operator in its family of kinds.
U32 intOperatorIndex(U32 op)
{
   switch (op) {
      case IntXor: return 0;
      case IntModulo: return 1;
      case IntBitAnd: return 2;
      case IntBitOr: return 3;
      case IntShiftRight: return 4;
      case IntShiftLeft: return 5;
      case IntLogicalAnd: return 6;
      default: return 7;
   }
}

/// The kind of a family for one operator (the families list their kinds
/// in the order of the opcodes).
OpKind floatKind(OpKind first, U32 op)
{
   return OpKind(first + (op - FloatAdd));
}

OpKind intKind(OpKind first, U32 op)
{
   return OpKind(first + intOperatorIndex(op));
}

/// A comparison and the jump after it: the jump taken when the comparison
/// is false (JumpIfIntZero) or true.
OpKind compareKind(OpKind firstIfFalse, OpKind firstIfTrue, U32 compare, U32 jump)
{
   return OpKind((jump == JumpIfIntNonzero ? firstIfTrue : firstIfFalse) + (compare - FloatEqual));
}

bool isSelect(U32 op)
{
   return op == SelectVariable || op == SelectOrCreateVariable;
}

bool isIntJump(U32 op)
{
   return op == JumpIfIntZero || op == JumpIfIntNonzero;
}

bool isFieldLoad(U32 op)
{
   return op == LoadFieldInt || op == LoadFieldFloat || op == LoadFieldString;
}

bool isFieldStore(U32 op)
{
   return op == StoreFieldInt || op == StoreFieldFloat || op == StoreFieldString;
}

/// How a field load or store takes its value.
FieldForm fieldForm(U32 op)
{
   if (op == LoadFieldInt || op == StoreFieldInt)
      return FieldAsInt;
   if (op == LoadFieldFloat || op == StoreFieldFloat)
      return FieldAsFloat;
   return FieldAsString;
}

/// The opcode a breakpoint at offset keeps; InstructionCount when unknown.
U32 keptOpcode(const CodeBlock& block, U32 offset)
{
   if (!block.breakList)
      return InstructionCount;
   for (U32 i = 0; i < block.lineBreakPairCount; i++)
      if (block.lineBreakPairs[i * 2 + 1] == offset)
         return block.lineBreakPairs[i * 2] & 0xFF;
   return InstructionCount;
}

/// Instructions that become one operation of their own kind.
OpKind plainKind(U32 op)
{
   switch (op) {
      case Return: return OpReturn;
      case FloatEqual: return OpFloatEqual;
      case FloatGreater: return OpFloatGreater;
      case FloatGreaterOrEqual: return OpFloatGreaterOrEqual;
      case FloatLess: return OpFloatLess;
      case FloatLessOrEqual: return OpFloatLessOrEqual;
      case FloatNotEqual: return OpFloatNotEqual;
      case IntXor: return OpIntXor;
      case IntModulo: return OpIntModulo;
      case IntBitAnd: return OpIntBitAnd;
      case IntBitOr: return OpIntBitOr;
      case IntNot: return OpIntNot;
      case FloatNot: return OpFloatNot;
      case IntComplement: return OpIntComplement;
      case IntShiftRight: return OpIntShiftRight;
      case IntShiftLeft: return OpIntShiftLeft;
      case IntLogicalAnd: return OpIntLogicalAnd;
      case IntLogicalOr: return OpIntLogicalOr;
      case FloatAdd: return OpFloatAdd;
      case FloatSubtract: return OpFloatSubtract;
      case FloatMultiply: return OpFloatMultiply;
      case FloatDivide: return OpFloatDivide;
      case FloatNegate: return OpFloatNegate;
      case StringToInt: return OpStringToInt;
      case StringToFloat: return OpStringToFloat;
      case StringToNone: return OpStringToNone;
      case FloatToInt: return OpFloatToInt;
      case FloatToString: return OpFloatToString;
      case FloatToNone: return OpFloatToNone;
      case IntToFloat: return OpIntToFloat;
      case IntToString: return OpIntToString;
      case IntToNone: return OpIntToNone;
      case AdvanceString: return OpAdvanceString;
      case AdvanceStringWithUnderscore: return OpAdvanceStringWithUnderscore;
      case AdvanceStringNul: return OpAdvanceStringNul;
      case RewindString: return OpRewindString;
      case TerminateRewindString: return OpTerminateRewindString;
      case CompareStrings: return OpCompareStrings;
      case PushArgument: return OpPushArgument;
      case PushFrame: return OpPushFrame;
      case SelectObject: return OpSelectObject;
      case SelectNewObject: return OpSelectNewObject;
      case SelectFieldIndex: return OpSelectFieldIndex;
      case LoadFieldInt: return OpLoadFieldInt;
      case LoadFieldFloat: return OpLoadFieldFloat;
      case LoadFieldString: return OpLoadFieldString;
      case StoreFieldInt: return OpStoreFieldInt;
      case StoreFieldFloat: return OpStoreFieldFloat;
      case StoreFieldString: return OpStoreFieldString;
      case SelectVariable: return OpSelectVariable;
      case SelectOrCreateVariable: return OpSelectOrCreateVariable;
      case SelectVariableByString: return OpSelectVariableByString;
      case SelectOrCreateVariableByString: return OpSelectOrCreateVariableByString;
      case LoadVariableInt: return OpLoadVariableInt;
      case LoadVariableFloat: return OpLoadVariableFloat;
      case LoadVariableString: return OpLoadVariableString;
      case StoreVariableInt: return OpStoreVariableInt;
      case StoreVariableFloat: return OpStoreVariableFloat;
      case StoreVariableString: return OpStoreVariableString;
      case EndObject: return OpEndObject;
      case AddObject: return OpAddObject;
      // Any word that is no instruction ends the run.
      default: return OpReturn;
   }
}

OpKind jumpKind(U32 op)
{
   switch (op) {
      case Jump: return OpJump;
      case JumpIfFloatZero: return OpJumpIfFloatZero;
      case JumpIfIntZero: return OpJumpIfIntZero;
      case JumpIfFloatNonzero: return OpJumpIfFloatNonzero;
      case JumpIfIntNonzero: return OpJumpIfIntNonzero;
      case JumpIfIntZeroKeep: return OpJumpIfIntZeroKeep;
      case JumpIfIntNonzeroKeep: return OpJumpIfIntNonzeroKeep;
      default: return OpReturn;
   }
}
}

PreparedCode* PreparedCode::build(const CodeBlock& block)
{
   PreparedCode* prepared = new PreparedCode;
   const U32 size = block.codeSize;
   prepared->opIndex.assign(size, NoOp);
   prepared->mSlotNames.resize(1);

   std::vector<bool> statementStart(size, false);
   for (U32 i = 0; i < block.lineBreakPairCount; i++) {
      U32 offset = block.lineBreakPairs[i * 2 + 1];
      if (offset < size)
         statementStart[offset] = true;
   }

   // The instructions in order, and the function each belongs to.
   U32 region = 0;
   U32 functionEnd = 0;
   bool selectsByName = false;
   for (U32 ip = 0; ip < size;) {
      if (functionEnd && ip >= functionEnd) {
         region = 0;
         functionEnd = 0;
      }
      U32 word = U32(block.code[ip]);
      bool breakpoint = word == Breakpoint;
      U32 opcode = breakpoint ? keptOpcode(block, ip) : word;
      prepared->opIndex[ip] = U32(prepared->mInstructions.size());
      prepared->mInstructions.push_back({ip, opcode, region, statementStart[ip], breakpoint});
      selectsByName |= opcode == SelectVariableByString || opcode == SelectOrCreateVariableByString;
      if (opcode >= Breakpoint) {
         ip++;
         continue;
      }
      const OperandKind* kinds;
      U32 length = 1 + instructionOperands(opcode, &kinds);
      if (opcode == DefineFunction && !functionEnd && ip + 6 < size) {
         U32 params = U32(block.code[ip + 6]);
         U32 end = U32(block.code[ip + 5]);
         U32 body = ip + 7 + params;
         if (body <= end && end <= size) {
            FunctionInfo info;
            info.nameOffset = ip + 1;
            info.paramCount = params;
            info.callParams = params < TextValueStack::MaxArgs ? params : U32(TextValueStack::MaxArgs);
            prepared->mSlotNames.emplace_back();
            std::unordered_map<InternedString, U32>& names = prepared->mSlotNames.back();
            for (U32 k = 0; k < params; k++) {
               InternedString param = reinterpret_cast<InternedString>(block.code[ip + 7 + k]);
               info.paramNames.push_back(param);
               if (param && param[0] != '$')
                  info.paramSlots.push_back(names.emplace(param, U32(names.size())).first->second);
               else
                  info.paramSlots.push_back(NoSlot);
               info.plainParams = info.plainParams && info.paramSlots.back() == k;
            }
            prepared->opIndex[ip + 1] = FunctionMark | U32(prepared->functions.size());
            prepared->functions.push_back(info);
            region = U32(prepared->functions.size());
            functionEnd = end;
            ip = body;
            continue;
         }
      }
      ip += length;
   }

   // Every local name a function selects gets a slot.
   for (const Instruction& in : prepared->mInstructions) {
      if (!isSelect(in.opcode))
         continue;
      InternedString name = reinterpret_cast<InternedString>(block.code[in.offset + 1]);
      if (name && name[0] != '$') {
         std::unordered_map<InternedString, U32>& names = prepared->mSlotNames[in.region];
         names.emplace(name, U32(names.size()));
      }
   }
   prepared->topSlotCount = U32(prepared->mSlotNames[0].size());
   for (U32 f = 0; f < prepared->functions.size(); f++) {
      FunctionInfo& info = prepared->functions[f];
      info.slotCount = U32(prepared->mSlotNames[f + 1].size());
      const U32 body = info.nameOffset + 6 + info.paramCount;
      info.bodyOp = body < size && prepared->opIndex[body] != NoOp ? prepared->opIndex[body] : NoOp;
   }

   // The one instruction past the end (a missing Return) stands for the end.
   prepared->ops.resize(prepared->mInstructions.size() + 1);
   for (U32 f = 0; f < prepared->functions.size(); f++) {
      FunctionInfo& info = prepared->functions[f];
      if (info.bodyOp == NoOp)
         info.bodyOp = U32(prepared->mInstructions.size());
      info.body = prepared->ops.data() + info.bodyOp;
   }
   Op end{};
   end.kind = OpReturn;
   end.offset = size;
   prepared->store(U32(prepared->mInstructions.size()), end);
   prepared->mRoles.assign(prepared->mInstructions.size(), NoRole);
   prepared->mLandings.assign(prepared->mInstructions.size(), false);
   for (const Instruction& in : prepared->mInstructions) {
      if (in.opcode >= Breakpoint)
         continue;
      const OperandKind* kinds;
      const U32 operands = instructionOperands(in.opcode, &kinds);
      for (U32 i = 0; i < operands && in.offset + 1 + i < size; i++) {
         const U32 target = U32(block.code[in.offset + 1 + i]);
         if (kinds[i] == OperandTarget && target < size && prepared->opIndex[target] != NoOp &&
             !(prepared->opIndex[target] & FunctionMark))
            prepared->mLandings[prepared->opIndex[target]] = true;
      }
   }
   prepared->findAppends(block);
   prepared->findFieldAppends(block);
   if (selectsByName)
      prepared->findElementAppends(block);
   prepared->findFieldElementAppends(block);
   prepared->findFieldReuses(block);
   if (selectsByName)
      prepared->findElementNames(block);
   for (U32 k = 0; k < prepared->mInstructions.size(); k++)
      prepared->place(block, k);
   prepared->mSeen = {};
   return prepared;
}

namespace
{
/// What an instruction does with the string stack's value.
enum TextUse
{
   ReadsText,  ///< reads it (or may: anything not listed)
   SetsText,   ///< replaces it without reading it
   KeepsText,  ///< leaves it alone
   JumpsOn,    ///< leaves it alone and may jump
};

/// Whether an instruction works only on the number stacks (and leaves the
/// string stack alone): arithmetic, comparisons, number constants,
/// conversions between numbers, and dropping a value.
bool onlyNumbers(U32 op)
{
   if (op >= FloatEqual && op <= FloatNegate)
      return true;
   switch (op) {
      case PushIntImmediate:
      case PushFloatImmediate:
      case FloatToInt:
      case IntToFloat:
      case FloatToNone:
      case IntToNone:
      case StringToNone:
         return true;
      default:
         return false;
   }
}

TextUse textUse(U32 op)
{
   if (onlyNumbers(op))
      return KeepsText;
   switch (op) {
      case PushStringImmediate:
      case TagToString:
      case PushIdentImmediate:
      case LoadVariableString:
      case LoadFieldString:
      case IntToString:
      case FloatToString:
      case PushFrame:
         return SetsText;
      case SelectVariable:
      case SelectOrCreateVariable:
      case LoadVariableInt:
      case LoadVariableFloat:
      case StoreVariableInt:
      case StoreVariableFloat:
      case SelectField:
         return KeepsText;
      case Jump:
      case JumpIfFloatZero:
      case JumpIfIntZero:
      case JumpIfFloatNonzero:
      case JumpIfIntNonzero:
      case JumpIfIntZeroKeep:
      case JumpIfIntNonzeroKeep:
         return JumpsOn;
      default:
         return ReadsText;
   }
}

/// Whether an instruction only reads: variables, fields and constants,
/// numbers worked out and converted, texts joined and compared. It calls,
/// stores, creates and jumps nothing, so every variable, object and field
/// stays as it is (a field read may write the text of a number it holds).
bool onlyReads(U32 op)
{
   if (onlyNumbers(op))
      return true;
   switch (op) {
      case PushStringImmediate:
      case PushIdentImmediate:
      case SelectVariable:
      case SelectVariableByString:
      case LoadVariableInt:
      case LoadVariableFloat:
      case LoadVariableString:
      case SelectObject:
      case SelectField:
      case SelectFieldIndex:
      case LoadFieldInt:
      case LoadFieldFloat:
      case LoadFieldString:
      case StringToInt:
      case StringToFloat:
      case FloatToString:
      case IntToString:
      case AdvanceString:
      case AdvanceStringWithChar:
      case AdvanceStringWithUnderscore:
      case AdvanceStringNul:
      case RewindString:
      case TerminateRewindString:
      case CompareStrings:
         return true;
      default:
         return false;
   }
}

/// How an instruction changes the depth of the string stack's values.
S32 textDepthChange(U32 op)
{
   switch (op) {
      case AdvanceString:
      case AdvanceStringWithChar:
      case AdvanceStringWithUnderscore:
      case AdvanceStringNul:
         return 1;
      case RewindString:
      case TerminateRewindString:
      case CompareStrings:
         return -1;
      default:
         return 0;
   }
}
}

PreparedCode::TextFate PreparedCode::textFateFrom(const CodeBlock& block, U32 k) const
{
   // Every way is followed until it sets the value (or comes back where it
   // was: a loop that reads nothing); a long search gives up.
   std::vector<U32> ways{k};
   // Marks of this search, by instruction: a search costs the steps it
   // takes, not the size of the code (a search is made for every store a
   // script's top level makes).
   if (mSeen.size() != mInstructions.size()) {
      mSeen.assign(mInstructions.size(), 0);
      mSearch = 0;
   }
   if (++mSearch == 0) {
      std::fill(mSeen.begin(), mSeen.end(), 0);
      mSearch = 1;
   }
   const U32 region = mInstructions[k - 1].region;
   U32 steps = 0;
   bool returned = false;
   while (!ways.empty()) {
      U32 i = ways.back();
      ways.pop_back();
      for (;;) {
         if (i >= mInstructions.size() || mInstructions[i].region != region || mInstructions[i].breakpoint ||
             ++steps > 256)
            return TextRead;
         if (mSeen[i] == mSearch)
            break;
         mSeen[i] = mSearch;
         const U32 op = mInstructions[i].opcode;
         const TextUse use = textUse(op);
         if (use == SetsText)
            break;
         if (use == ReadsText) {
            // A function's end hands the value to its caller.
            if (op != Return || !region)
               return TextRead;
            returned = true;
            break;
         }
         if (use == JumpsOn) {
            const U32 target = U32(block.code[mInstructions[i].offset + 1]);
            if (target >= opIndex.size() || opIndex[target] == NoOp || (opIndex[target] & FunctionMark))
               return TextRead;
            if (op == Jump) {
               i = opIndex[target];
               continue;
            }
            ways.push_back(opIndex[target]);
         }
         i++;
      }
   }
   return returned ? TextOnlyReturned : TextUnread;
}

U8 PreparedCode::storeValueFlags(const CodeBlock& block, U32 k) const
{
   switch (textFateFrom(block, k)) {
      case TextUnread: return ValueUnread;
      case TextOnlyReturned: return ValueOnlyReturned;
      default: return 0;
   }
}

void PreparedCode::findFieldReuses(const CodeBlock& block)
{
   const U32 count = U32(mInstructions.size());
   auto word = [&](U32 k) { return block.code[mInstructions[k].offset + 1]; };
   auto inStatement = [&](U32 from, U32 to) {
      for (U32 i = from; i <= to; i++)
         if (i >= count || mInstructions[i].statementStart || mInstructions[i].breakpoint || mLandings[i] ||
             mInstructions[i].region != mInstructions[from - 1].region)
            return false;
      return true;
   };
   // A field of the object a variable names, as one operation reads or
   // writes it (the words the fused field operations are made from).
   auto varField = [&](U32 k, bool load) {
      if (k + 4 >= count || mInstructions[k].opcode != SelectVariable || !inStatement(k + 1, k + 4) ||
          mInstructions[k + 1].opcode != LoadVariableString || mInstructions[k + 2].opcode != SelectObject ||
          mInstructions[k + 3].opcode != SelectField)
         return false;
      const U32 o = mInstructions[k + 4].opcode;
      InternedString name = reinterpret_cast<InternedString>(word(k));
      if (!name || (name[0] != '$' && slotOf(mInstructions[k].region, name) == NoSlot))
         return false;
      return load ? isFieldLoad(o) : (o == StoreFieldInt || o == StoreFieldFloat);
   };
   for (U32 k = 0; k < count; k++) {
      if (mRoles[k] != NoRole || !varField(k, true))
         continue;
      // The object stays selected up to the first instruction that selects
      // another or a field: a store there writes to what the read found.
      bool selected = true;
      for (U32 j = k + 5; j < count && inStatement(j, j); j++) {
         const U32 o = mInstructions[j].opcode;
         if (selected && (o == StoreFieldInt || o == StoreFieldFloat)) {
            mRoles[k] = KeepsField;
            mRoles[j] = ReusesField;
            break;
         }
         if (varField(j, false) && word(j) == word(k) && word(j + 3) == word(k + 3)) {
            mRoles[k] = KeepsField;
            mRoles[j] = ReusesField;
            break;
         }
         if (!onlyReads(o))
            break;
         if (o == SelectObject || o == SelectField || o == SelectFieldIndex)
            selected = false;
      }
   }
}

void PreparedCode::findElementNames(const CodeBlock& block)
{
   const U32 count = U32(mInstructions.size());
   for (U32 k = 0; k + 3 < count; k++) {
      const Instruction& push = mInstructions[k];
      if (push.opcode != PushIdentImmediate || mInstructions[k + 1].opcode != AdvanceString)
         continue;
      const InternedString base = reinterpret_cast<InternedString>(block.code[push.offset + 1]);
      if (!base || (base[0] != '$' && base[0] != '%'))
         continue;
      // The index leaves the stack as deep as it found it: its own joins
      // (nested elements, word lists) come back before the end.
      S32 depth = 0;
      for (U32 j = k + 2; j + 1 < count && j < k + 512; j++) {
         const Instruction& in = mInstructions[j];
         if (in.region != push.region || in.breakpoint)
            break;
         if (in.opcode == RewindString && depth == 0) {
            const U32 select = mInstructions[j + 1].opcode;
            if ((select == SelectVariableByString || select == SelectOrCreateVariableByString) &&
                mInstructions[j + 1].region == push.region && !mInstructions[j + 1].breakpoint && !mLandings[j + 1])
               mElementBases[j] = base;
            break;
         }
         depth += textDepthChange(in.opcode);
         if (depth < 0)
            break;
      }
   }
}

template <typename StoreAt>
U32 PreparedCode::partsJoinedUntil(U32 from, U32 region, StoreAt storeAt) const
{
   S32 depth = 0;
   for (U32 j = from; staysInRun(j, region); j++) {
      const U32 op = mInstructions[j].opcode;
      if (depth == 0) {
         const U32 store = storeAt(j);
         if (store != NoOp)
            return store == StopScan ? NoOp : store;
         if (op != AdvanceString && op != AdvanceStringWithChar && op != AdvanceStringWithUnderscore)
            return NoOp;
         depth = 1;
         continue;
      }
      if (op == RewindString && depth == 1) {
         depth = 0;
         continue;
      }
      depth += textDepthChange(op);
      if (!onlyReads(op) || depth == 0)
         return NoOp;
   }
   return NoOp;
}

void PreparedCode::findAppends(const CodeBlock& block)
{
   const U32 count = U32(mInstructions.size());
   auto word = [&](U32 k) { return block.code[mInstructions[k].offset + 1]; };
   for (U32 k = 0; k + 2 < count; k++) {
      const Instruction& load = mInstructions[k];
      if (!isSelect(load.opcode) || mInstructions[k + 1].opcode != LoadVariableString ||
          mInstructions[k + 1].statementStart || mLandings[k + 1])
         continue;
      const CodeWord name = word(k);
      if (!name)
         continue;
      // The whole assignment is one statement of one function: the parts
      // appended, then the store to the same variable.
      const U32 j = partsJoinedUntil(k + 2, load.region, [&](U32 at) -> U32 {
         if (at + 2 >= count)
            return StopScan;
         if (!(mInstructions[at].opcode == SelectOrCreateVariable && word(at) == name &&
               mInstructions[at + 1].opcode == StoreVariableString && mInstructions[at + 2].opcode == StringToNone &&
               !mInstructions[at + 1].statementStart && !mInstructions[at + 2].statementStart && !mLandings[at + 1] &&
               !mLandings[at + 2]))
            return NoOp;
         return at > k + 2 ? at : StopScan;
      });
      if (j == NoOp || !textDeadFrom(block, j + 3))
         continue;
      mRoles[k] = BeginsAppend;
      mRoles[j] = EndsAppend;
      k = j + 2;
   }
}

void PreparedCode::findFieldAppends(const CodeBlock& block)
{
   const U32 count = U32(mInstructions.size());
   auto word = [&](U32 k) { return block.code[mInstructions[k].offset + 1]; };
   auto inside = [&](U32 i, U32 region) {
      return i < count && !mInstructions[i].statementStart && !mInstructions[i].breakpoint && !mLandings[i] &&
             mInstructions[i].region == region;
   };
   // SelectVariable, LoadVariableString, SelectObject, SelectField at k: a
   // field of the object a variable names.
   auto selectsField = [&](U32 k, U32 region) {
      return k + 3 < count && mInstructions[k].opcode == SelectVariable && inside(k + 1, region) &&
             inside(k + 2, region) && inside(k + 3, region) && mInstructions[k + 1].opcode == LoadVariableString &&
             mInstructions[k + 2].opcode == SelectObject && mInstructions[k + 3].opcode == SelectField;
   };
   for (U32 k = 0; k + 5 < count; k++) {
      const U32 region = mInstructions[k].region;
      if (mRoles[k] != NoRole || !selectsField(k, region) || !inside(k + 4, region) ||
          mInstructions[k + 4].opcode != LoadFieldString)
         continue;
      const CodeWord name = word(k);
      const CodeWord field = word(k + 3);
      const InternedString variable = reinterpret_cast<InternedString>(name);
      if (!variable || (variable[0] != '$' && slotOf(region, variable) == NoSlot))
         continue;
      // As for a variable's append, the parts joined on; the store then
      // pushes the whole, selects the same field of the same variable's
      // object and writes it.
      const U32 j = partsJoinedUntil(k + 5, region, [&](U32 at) -> U32 {
         const U32 op = mInstructions[at].opcode;
         if (!(op == AdvanceString && selectsField(at + 1, region) && word(at + 1) == name && word(at + 4) == field &&
               inside(at + 5, region) && inside(at + 6, region) && inside(at + 7, region) &&
               mInstructions[at + 5].opcode == TerminateRewindString &&
               mInstructions[at + 6].opcode == StoreFieldString && mInstructions[at + 7].opcode == StringToNone))
            return NoOp;
         return at > k + 5 ? at : StopScan;
      });
      if (j == NoOp || !textDeadFrom(block, j + 8))
         continue;
      mRoles[k] = BeginsFieldAppend;
      mRoles[j] = EndsFieldAppend;
      k = j + 7;
   }
}

bool PreparedCode::sameWords(const CodeBlock& block, U32 a, U32 b, U32 count) const
{
   for (U32 i = 0; i < count; i++) {
      const Instruction& x = mInstructions[a + i];
      const Instruction& y = mInstructions[b + i];
      if (x.opcode != y.opcode || x.region != y.region || x.opcode >= Breakpoint)
         return false;
      const OperandKind* kinds;
      const U32 operands = instructionOperands(x.opcode, &kinds);
      if (x.offset + operands >= block.codeSize || y.offset + operands >= block.codeSize)
         return false;
      for (U32 w = 1; w <= operands; w++)
         if (block.code[x.offset + w] != block.code[y.offset + w])
            return false;
   }
   return true;
}

void PreparedCode::findElementAppends(const CodeBlock& block)
{
   const U32 count = U32(mInstructions.size());
   auto opcode = [&](U32 i) { return mInstructions[i].opcode; };
   auto word = [&](U32 i) { return block.code[mInstructions[i].offset + 1]; };
   // The index of an element's name, from `from` (just past the array's
   // name): instructions that only read, up to the RewindString at the
   // depth it started from that joins it to the name; NoOp if none.
   auto indexEnd = [&](U32 from, U32 region) -> U32 {
      S32 depth = 0;
      for (U32 j = from; staysInRun(j, region); j++) {
         const U32 op = opcode(j);
         if (op == RewindString && depth == 0)
            return j > from ? j : NoOp;
         depth += textDepthChange(op);
         if (!onlyReads(op) || depth < 0)
            return NoOp;
      }
      return NoOp;
   };
   // The join of the same name again at j (an AdvanceString past the text
   // so far), selected with create and given the joined text: the
   // RewindString that joins it, or NoOp.
   auto storeAt = [&](U32 j, U32 region, CodeWord base, U32 index, U32 length) -> U32 {
      if (opcode(j) != AdvanceString || !staysInRun(j + 1, region) || !staysInRun(j + 2, region) ||
          opcode(j + 1) != PushIdentImmediate || word(j + 1) != base || opcode(j + 2) != AdvanceString)
         return NoOp;
      const U32 end = indexEnd(j + 3, region);
      if (end == NoOp || end - (j + 3) != length)
         return NoOp;
      for (U32 i = end + 1; i <= end + 4; i++)
         if (!staysInRun(i, region))
            return NoOp;
      if (opcode(end + 1) != SelectOrCreateVariableByString || opcode(end + 2) != TerminateRewindString ||
          opcode(end + 3) != StoreVariableString || opcode(end + 4) != StringToNone ||
          !sameWords(block, index, j + 3, length))
         return NoOp;
      return end;
   };
   for (U32 k = 0; k + 4 < count; k++) {
      // PushIdentImmediate, AdvanceString, the index, RewindString,
      // SelectVariableByString, LoadVariableString: an element's text.
      const U32 region = mInstructions[k].region;
      if (opcode(k) != PushIdentImmediate || !staysInRun(k + 1, region) || opcode(k + 1) != AdvanceString)
         continue;
      const CodeWord base = word(k);
      const InternedString array = reinterpret_cast<InternedString>(base);
      if (!array || (array[0] != '$' && array[0] != '%'))
         continue;
      const U32 read = indexEnd(k + 2, region);
      if (read == NoOp || mRoles[read] != NoRole || !staysInRun(read + 1, region) ||
          !staysInRun(read + 2, region) || opcode(read + 1) != SelectVariableByString ||
          opcode(read + 2) != LoadVariableString)
         continue;
      const U32 length = read - (k + 2);
      // As for a variable's append, the parts joined on. An AdvanceString
      // there that joins the same name again begins the store, unless what
      // follows it reads the element (a part).
      const U32 write = partsJoinedUntil(read + 3, region, [&](U32 at) -> U32 {
         return at > read + 3 ? storeAt(at, region, base, k + 2, length) : NoOp;
      });
      if (write == NoOp || mRoles[write] != NoRole || !textDeadFrom(block, write + 5))
         continue;
      mRoles[read] = BeginsElementAppend;
      mRoles[write] = EndsElementAppend;
      mElementBases[read] = array;
      mElementBases[write] = array;
      k = write + 4;
   }
}

void PreparedCode::findFieldElementAppends(const CodeBlock& block)
{
   const U32 count = U32(mInstructions.size());
   auto opcode = [&](U32 i) { return mInstructions[i].opcode; };
   auto word = [&](U32 i) { return block.code[mInstructions[i].offset + 1]; };
   // At k: the AdvanceString past an index, then SelectVariable,
   // LoadVariableString, SelectObject, SelectField, TerminateRewindString,
   // SelectFieldIndex and `last`: that element of a field of the object a
   // variable names.
   auto selectsElement = [&](U32 k, U32 region, U32 last) {
      static const U32 kinds[] = {AdvanceString, SelectVariable, LoadVariableString, SelectObject,
                                  SelectField,   TerminateRewindString, SelectFieldIndex};
      for (U32 i = 0; i < 7; i++)
         if (!staysInRun(k + i, region) || opcode(k + i) != kinds[i])
            return false;
      return staysInRun(k + 7, region) && opcode(k + 7) == last;
   };
   // The store of the joined text to that element again, when the
   // AdvanceString at j begins it: the index (only reads, back at the depth
   // it started from), then the element selected and written. The
   // AdvanceString past that index, or NoOp.
   auto storeAt = [&](U32 j, U32 region, CodeWord name, CodeWord field) -> U32 {
      S32 depth = 0;
      for (U32 t = j + 1; staysInRun(t, region); t++) {
         if (depth == 0 && t > j + 1 && selectsElement(t, region, TerminateRewindString) && word(t + 1) == name &&
             word(t + 4) == field)
            return staysInRun(t + 8, region) && staysInRun(t + 9, region) && opcode(t + 8) == StoreFieldString &&
                         opcode(t + 9) == StringToNone
                      ? t
                      : NoOp;
         depth += textDepthChange(opcode(t));
         if (!onlyReads(opcode(t)) || depth < 0)
            return NoOp;
      }
      return NoOp;
   };
   for (U32 k = 0; k + 8 < count; k++) {
      const U32 region = mInstructions[k].region;
      if (!selectsElement(k, region, LoadFieldString) || mRoles[k + 1] != NoRole)
         continue;
      const CodeWord name = word(k + 1);
      const CodeWord field = word(k + 4);
      const InternedString variable = reinterpret_cast<InternedString>(name);
      if (!variable || (variable[0] != '$' && slotOf(region, variable) == NoSlot))
         continue;
      // The parts joined on, as for a field's append, up to the store; j is
      // the AdvanceString that begins it.
      U32 j = NoOp;
      const U32 store = partsJoinedUntil(k + 8, region, [&](U32 at) -> U32 {
         if (opcode(at) != AdvanceString || at <= k + 8)
            return NoOp;
         const U32 found = storeAt(at, region, name, field);
         if (found != NoOp)
            j = at;
         return found;
      });
      if (store == NoOp || mRoles[store] != NoRole)
         continue;
      // The index read first ends at k and must be the same words. Its words
      // could also be the tail of a longer index ("(%c ? 3 : %i) @ 1" ends
      // as "%i @ 1" does); that tail holds the end of a jump, which an
      // index of only reads never does: no jump may land past its first
      // instruction (the statement's start, where a loop may come back).
      const U32 length = store - (j + 1);
      if (k < length || !sameWords(block, k - length, j + 1, length))
         continue;
      const U32 first = k - length;
      bool whole = mInstructions[first].region == region && !mInstructions[first].breakpoint &&
                   (region == 0 || mInstructions[first].statementStart);
      for (U32 i = first + 1; whole && i < k; i++)
         whole = staysInRun(i, region);
      if (!whole || !textDeadFrom(block, store + 10))
         continue;
      mRoles[k + 1] = BeginsFieldElementAppend;
      mRoles[store] = EndsFieldElementAppend;
      k = store + 9;
   }
}

U32 PreparedCode::slotOf(U32 region, InternedString name) const
{
   const std::unordered_map<InternedString, U32>& names = mSlotNames[region];
   auto found = names.find(name);
   return found == names.end() ? NoSlot : found->second;
}

void PreparedCode::wordChanged(const CodeBlock& block, U32 offset)
{
   if (offset >= opIndex.size() || opIndex[offset] == NoOp || (opIndex[offset] & FunctionMark))
      return;
   U32 k = opIndex[offset];
   Instruction& in = mInstructions[k];
   in.breakpoint = U32(block.code[offset]) == Breakpoint;
   if (!in.breakpoint)
      in.opcode = U32(block.code[offset]);
   place(block, k);
}

void PreparedCode::place(const CodeBlock& block, U32 k)
{
   const Instruction& in = mInstructions[k];
   Op op = translate(block, k);
   if (in.breakpoint) {
      // The breakpoint runs the operation it keeps once the debugger let go.
      Op& kept = mKept[k];
      kept = op;
      op = Op{};
      op.kind = OpBreakpoint;
      op.offset = in.offset;
      op.handler = gOpHandlers[OpBreakpoint];
      op.targetOp = &kept;
      op.nextOp = kept.nextOp;
   }
   store(k, op);
}

void PreparedCode::link(Op& op, U32 next, U32 target)
{
   op.handler = gOpHandlers[op.kind];
   op.nextOp = next < ops.size() ? &ops[next] : &ops.back();
   if (target != NoOp)
      op.targetOp = target < ops.size() ? &ops[target] : &ops.back();
}

void PreparedCode::store(U32 k, Op& op)
{
   op.handler = gOpHandlers[op.kind];
   ops[k] = op;
}

Op PreparedCode::translate(const CodeBlock& block, U32 k)
{
   const Instruction& in = mInstructions[k];
   Op op{};
   op.offset = in.offset;

   // The opcode of the j-th instruction from here, when it may join a run:
   // runs stay inside one function and never pass the start of a statement.
   auto opc = [&](U32 j) -> U32 {
      U32 index = k + j;
      if (index >= mInstructions.size())
         return NoFuse;
      const Instruction& x = mInstructions[index];
      if (x.statementStart || x.breakpoint || x.region != in.region)
         return NoFuse;
      return x.opcode;
   };
   auto word = [&](U32 j, U32 n) -> CodeWord { return block.code[mInstructions[k + j].offset + 1 + n]; };
   // The operation at a code offset; the end when none starts there.
   auto opAtOffset = [&](U32 t) -> U32 {
      if (t >= opIndex.size() || opIndex[t] == NoOp || (opIndex[t] & FunctionMark))
         return U32(mInstructions.size());
      return opIndex[t];
   };
   auto targetOf = [&](U32 j) -> U32 { return opAtOffset(U32(word(j, 0))); };
   // Fills var[v] from the select instruction j; false when it cannot be one.
   auto setVar = [&](U32 v, U32 j) -> bool {
      InternedString name = reinterpret_cast<InternedString>(word(j, 0));
      if (!name)
         return false;
      VarRef& ref = op.var[v];
      ref.name = name;
      ref.entry = nullptr;
      ref.removals = 0;
      ref.slot = NoSlot;
      if (mInstructions[k + j].opcode == SelectOrCreateVariable)
         op.flags |= v ? Var1Create : Var0Create;
      if (name[0] == '$')
         op.flags |= v ? Var1Global : Var0Global;
      else {
         ref.slot = slotOf(in.region, name);
         if (ref.slot == NoSlot)
            return false;
      }
      return true;
   };
   auto finish = [&](OpKind kind, U32 length, U32 target = NoOp) {
      op.kind = kind;
      link(op, k + length, target);
      return op;
   };
   auto forget = [&]() {
      op.flags = 0;
      op.sub = 0;
      op.var[0] = {};
      op.var[1] = {};
   };

   const bool inFunction = in.region != 0;
   const F64* floats = inFunction ? block.functionFloats : block.globalFloats;
   const U32 floatCount = inFunction ? block.functionFloatCount : block.globalFloatCount;
   const char* strings = inFunction ? block.functionStrings : block.globalStrings;
   const U32 stringsSize = inFunction ? block.functionStringsSize : block.globalStringsSize;
   const U32 o = in.opcode;
   switch (mRoles[k]) {
      case EndsFieldAppend:
         return finish(OpFieldAppendEnd, 8, k + 1);
      case BeginsElementAppend:
      case EndsElementAppend: {
         // The element is selected as SelectElement selects it; its name is
         // read by nobody.
         VarRef& ref = op.var[0];
         ref.name = mElementBases[k];
         ref.slot = U32(std::strlen(ref.name));
         op.flags |= ValueUnread;
         if (mRoles[k] == BeginsElementAppend)
            return finish(OpElementAppendBegin, 3);
         op.flags |= Var0Create;
         return finish(OpElementAppendEnd, 5);
      }
      case BeginsFieldElementAppend:
         if (!setVar(0, 0))
            break;
         op.imm.w = word(3, 0);
         op.sub = fieldForm(LoadFieldString);
         return finish(OpFieldElementAppendBegin, 7);
      case EndsFieldElementAppend:
         return finish(OpFieldElementAppendEnd, 10, k + 1);
      default:
         break;
   }
   switch (o) {
      case PushFloatImmediate: {
         U32 index = U32(word(0, 0));
         op.imm.f = floats && index < floatCount ? floats[index] : 0.0;
         if (isSelect(opc(1)) && opc(2) == LoadVariableFloat && setVar(0, 1)) {
            U32 o3 = opc(3);
            if (isFloatCompare(o3) && isIntJump(opc(4)))
               return finish(compareKind(OpVarCompareConstJumpIfFalseEqual, OpVarCompareConstJumpIfTrueEqual, o3,
                                         opc(4)),
                             5, targetOf(4));
            if (isFloatOperator(o3)) {
               if (opc(4) == StoreVariableFloat && opc(5) == FloatToNone)
                  return finish(floatKind(OpIncVarFloatAdd, o3), 6);
               // (A store whose value is used is left to AssignOpVarFloat:
               // no operation leaves a selection for another to use.)
               if (opc(4) == FloatToString && opc(5) == PushArgument)
                  return finish(floatKind(OpPushArgVarOpConstFloatAdd, o3), 6);
               if (opc(4) != StoreVariableFloat)
                  return finish(floatKind(OpVarOpConstFloatAdd, o3), 4);
            }
         }
         forget();
         if (isFloatOperator(opc(1)))
            return finish(floatKind(OpConstOpFloatAdd, opc(1)), 2);
         return finish(OpPushFloat, 1);
      }
      case PushIntImmediate:
         op.imm.i = S64(U32(word(0, 0)));
         if (isSelect(opc(1)) && opc(2) == LoadVariableInt && isIntOperator(opc(3)) && opc(4) != StoreVariableInt &&
             setVar(0, 1))
            return finish(intKind(OpVarOpConstIntXor, opc(3)), 4);
         forget();
         return finish(OpPushInt, 1);

      case SelectVariable:
      case SelectOrCreateVariable: {
         if ((mRoles[k] == BeginsAppend || mRoles[k] == EndsAppend) && setVar(0, 0))
            return mRoles[k] == BeginsAppend ? finish(OpAppendBegin, 2) : finish(OpAppendEnd, 3);
         if (mRoles[k] == BeginsFieldAppend && setVar(0, 0)) {
            op.imm.w = word(3, 0);
            op.sub = fieldForm(LoadFieldString);
            return finish(OpFieldAppendBegin, 5);
         }
         forget();
         if (!setVar(0, 0)) {
            // A name no slot knows (no name at all in a corrupt file):
            // found by name every time.
            forget();
            op.imm.w = word(0, 0);
            return finish(o == SelectVariable ? OpSelectVariable : OpSelectOrCreateVariable, 1);
         }
         U32 o1 = opc(1);
         U32 o2 = opc(2);
         if (o1 == LoadVariableFloat) {
            if (isFloatCompare(o2) && isIntJump(opc(3)))
               return finish(compareKind(OpVarCompareJumpIfFalseEqual, OpVarCompareJumpIfTrueEqual, o2, opc(3)), 4,
                             targetOf(3));
            if (isFloatOperator(o2)) {
               if (opc(3) == StoreVariableFloat)
                  return opc(4) == FloatToNone ? finish(floatKind(OpAssignOpVarFloatPopAdd, o2), 5)
                                               : finish(floatKind(OpAssignOpVarFloatAdd, o2), 4);
               return finish(floatKind(OpOpVarFloatAdd, o2), 3);
            }
            return finish(OpLoadVarFloat, 2);
         }
         if (o1 == LoadVariableInt) {
            if (isIntOperator(o2)) {
               if (opc(3) == StoreVariableInt)
                  return opc(4) == IntToNone ? finish(intKind(OpAssignOpVarIntPopXor, o2), 5)
                                             : finish(intKind(OpAssignOpVarIntXor, o2), 4);
               return finish(intKind(OpOpVarIntXor, o2), 3);
            }
            return finish(OpLoadVarInt, 2);
         }
         if (o1 == LoadVariableString) {
            if (isSelect(o2) && opc(3) == StoreVariableString && opc(4) == StringToNone && setVar(1, 2))
               return finish(OpCopyVar, 5);
            if (o2 == PushArgument)
               return finish(OpPushArgVar, 3);
            if (o2 == Return)
               return finish(OpReturnVar, 3);
            if (o2 == SelectObject) {
               // A field of the object a variable names, read or given a
               // number (a text to store comes after the object's name).
               const U32 o4 = opc(4);
               if (opc(3) == SelectField && (isFieldLoad(o4) || (isFieldStore(o4) && o4 != StoreFieldString))) {
                  op.imm.w = word(3, 0);
                  op.sub = fieldForm(o4);
                  if (isFieldLoad(o4))
                     return finish(mRoles[k] == KeepsField ? OpVarFieldLoadKept : OpVarFieldLoad, 5);
                  op.flags |= storeValueFlags(block, k + 5);
                  return finish(mRoles[k] == ReusesField ? OpVarFieldStoreKept : OpVarFieldStore, 5);
               }
               return finish(OpSelectObjectVar, 3);
            }
            return finish(OpLoadVarString, 2);
         }
         if (o1 == StoreVariableInt)
            return o2 == IntToNone ? finish(OpStoreVarIntPop, 3) : finish(OpStoreVarInt, 2);
         if (o1 == StoreVariableFloat)
            return o2 == FloatToNone ? finish(OpStoreVarFloatPop, 3) : finish(OpStoreVarFloat, 2);
         if (o1 == StoreVariableString)
            return o2 == StringToNone ? finish(OpStoreVarStringPop, 3) : finish(OpStoreVarString, 2);
         return finish(OpSelectVar, 1);
      }

      case FloatEqual:
      case FloatGreater:
      case FloatGreaterOrEqual:
      case FloatLess:
      case FloatLessOrEqual:
      case FloatNotEqual:
         if (isIntJump(opc(1)))
            return finish(compareKind(OpCompareJumpIfFalseEqual, OpCompareJumpIfTrueEqual, o, opc(1)), 2,
                          targetOf(1));
         return finish(plainKind(o), 1);

      case FloatToString:
         if (opc(1) == PushArgument)
            return finish(OpPushArgFloat, 2);
         if (opc(1) == Return)
            return finish(OpReturnFloat, 2);
         return finish(OpFloatToString, 1);
      case IntToString:
         if (opc(1) == PushArgument)
            return finish(OpPushArgInt, 2);
         if (opc(1) == Return)
            return finish(OpReturnInt, 2);
         return finish(OpIntToString, 1);

      case CallResolve:
      case Call:
         op.call.name = reinterpret_cast<InternedString>(word(0, 0));
         op.call.nsName = reinterpret_cast<InternedString>(word(0, 1));
         op.call.kind = U32(word(0, 2));
         // A plain call compiled as Call (not from this compiler) reports a
         // missing function as an unknown command.
         op.sub = o == CallResolve;
         return finish(OpCall, 1);

      case Jump:
      case JumpIfFloatZero:
      case JumpIfIntZero:
      case JumpIfFloatNonzero:
      case JumpIfIntNonzero:
      case JumpIfIntZeroKeep:
      case JumpIfIntNonzeroKeep:
         return finish(jumpKind(o), 1, targetOf(0));

      case PushStringImmediate:
      case TagToString: {
         U32 at = U32(word(0, 0));
         // (Top-level code runs once: its table is gone when a breakpoint
         // makes its operations again.)
         op.imm.text = strings && at < stringsSize ? strings + at : "";
         return finish(o == TagToString ? OpTagToString : OpPushString, 1);
      }
      case PushIdentImmediate:
         op.imm.w = word(0, 0);
         return finish(OpPushIdent, 1);
      case RewindString: {
         if (mElementBases.empty())
            return finish(OpRewindString, 1);
         auto element = mElementBases.find(k);
         const U32 select = opc(1);
         if (element == mElementBases.end() ||
             (select != SelectVariableByString && select != SelectOrCreateVariableByString))
            return finish(OpRewindString, 1);
         VarRef& ref = op.var[0];
         ref.name = element->second;
         ref.slot = U32(std::strlen(ref.name));
         if (select == SelectOrCreateVariableByString)
            op.flags |= Var0Create;
         if (textDeadFrom(block, k + 2))
            op.flags |= ValueUnread;
         return finish(OpSelectElement, 2);
      }
      case AdvanceStringWithChar:
         op.imm.w = word(0, 0);
         return finish(OpAdvanceStringWithChar, 1);
      case SelectField:
         op.imm.w = word(0, 0);
         return finish(OpSelectField, 1);
      case LoadFieldInt:
      case LoadFieldFloat:
      case LoadFieldString:
      case StoreFieldInt:
      case StoreFieldFloat:
      case StoreFieldString:
         op.sub = fieldForm(o);
         if (o == StoreFieldInt || o == StoreFieldFloat)
            op.flags |= storeValueFlags(block, k + 1);
         return finish(mRoles[k] == ReusesField ? OpStoreFieldKept : plainKind(o), 1);

      case CreateObject:
         // Operands: parent name, datablock flag; a failure goes on after
         // the object's end.
         op.imm.w = word(0, 0);
         op.sub = word(0, 1) != 0;
         return finish(OpCreateObject, 1, opAtOffset(U32(word(0, 2))));
      case AddObject:
      case EndObject:
         op.sub = word(0, 0) != 0;
         return finish(plainKind(o), 1);
      case DefineFunction:
         // Whatever the function holds, running goes on past its end.
         op.kind = OpDefineFunction;
         link(op, opAtOffset(U32(word(0, 4))), NoOp);
         return op;

      default:
         return finish(plainKind(o), 1);
   }
}
}
