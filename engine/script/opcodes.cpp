/*
 * Describes the instructions of compiled script code: a printable name for each opcode, and the
 * number and kinds of its operands. Both functions index one constant table by opcode, so its rows
 * must stand in the order of the opcode values; a row out of place would give wrong names and
 * operand counts without any error. Opcodes outside the table get a neutral answer and never touch
 * it.
 */
#include "script/opcodes.h"

namespace
{
using namespace Compiler;

// One row of the table. Only the first count entries of kinds have meaning; the initializer fills
// the rest with zero.
struct InstructionInfo
{
   const char* name;
   U32 count;
   // Six is what DefineFunction, the longest row, uses; an instruction with more fixed operands
   // needs a larger array. The parameter names of DefineFunction are not counted here, so code
   // that steps over it must add them, using the sixth operand.
   OperandKind kinds[6];
};

// DefineFunction: name, namespace, package, body flag, end offset, parameter
// count; the parameter names follow.
const InstructionInfo sInfo[InstructionCount] = {
   {"DefineFunction", 6, {OperandIdent, OperandIdentOpt, OperandIdentOpt, OperandInt, OperandTarget, OperandInt}},
   {"CreateObject", 3, {OperandIdent, OperandInt, OperandTarget}},
   {"AddObject", 1, {OperandInt}},
   {"EndObject", 1, {OperandInt}},
   {"JumpIfFloatZero", 1, {OperandTarget}},
   {"JumpIfIntZero", 1, {OperandTarget}},
   {"JumpIfFloatNonzero", 1, {OperandTarget}},
   {"JumpIfIntNonzero", 1, {OperandTarget}},
   {"JumpIfIntZeroKeep", 1, {OperandTarget}},
   {"JumpIfIntNonzeroKeep", 1, {OperandTarget}},
   {"Jump", 1, {OperandTarget}},
   {"Return", 0, {}},
   {"FloatEqual", 0, {}},
   {"FloatGreater", 0, {}},
   {"FloatGreaterOrEqual", 0, {}},
   {"FloatLess", 0, {}},
   {"FloatLessOrEqual", 0, {}},
   {"FloatNotEqual", 0, {}},
   {"IntXor", 0, {}},
   {"IntModulo", 0, {}},
   {"IntBitAnd", 0, {}},
   {"IntBitOr", 0, {}},
   {"IntNot", 0, {}},
   {"FloatNot", 0, {}},
   {"IntComplement", 0, {}},
   {"IntShiftRight", 0, {}},
   {"IntShiftLeft", 0, {}},
   {"IntLogicalAnd", 0, {}},
   {"IntLogicalOr", 0, {}},
   {"FloatAdd", 0, {}},
   {"FloatSubtract", 0, {}},
   {"FloatMultiply", 0, {}},
   {"FloatDivide", 0, {}},
   {"FloatNegate", 0, {}},
   {"SelectVariable", 1, {OperandIdent}},
   {"SelectOrCreateVariable", 1, {OperandIdent}},
   {"SelectVariableByString", 0, {}},
   {"SelectOrCreateVariableByString", 0, {}},
   {"LoadVariableInt", 0, {}},
   {"LoadVariableFloat", 0, {}},
   {"LoadVariableString", 0, {}},
   {"StoreVariableInt", 0, {}},
   {"StoreVariableFloat", 0, {}},
   {"StoreVariableString", 0, {}},
   {"SelectObject", 0, {}},
   {"SelectNewObject", 0, {}},
   {"SelectField", 1, {OperandIdent}},
   {"SelectFieldIndex", 0, {}},
   {"LoadFieldInt", 0, {}},
   {"LoadFieldFloat", 0, {}},
   {"LoadFieldString", 0, {}},
   {"StoreFieldInt", 0, {}},
   {"StoreFieldFloat", 0, {}},
   {"StoreFieldString", 0, {}},
   {"StringToInt", 0, {}},
   {"StringToFloat", 0, {}},
   {"StringToNone", 0, {}},
   {"FloatToInt", 0, {}},
   {"FloatToString", 0, {}},
   {"FloatToNone", 0, {}},
   {"IntToFloat", 0, {}},
   {"IntToString", 0, {}},
   {"IntToNone", 0, {}},
   {"PushIntImmediate", 1, {OperandInt}},
   {"PushFloatImmediate", 1, {OperandFloat}},
   {"TagToString", 1, {OperandTagString}},
   {"PushStringImmediate", 1, {OperandString}},
   {"PushIdentImmediate", 1, {OperandIdent}},
   {"CallResolve", 3, {OperandIdent, OperandIdentOpt, OperandCallKind}},
   {"Call", 3, {OperandIdent, OperandIdentOpt, OperandCallKind}},
   {"AdvanceString", 0, {}},
   {"AdvanceStringWithChar", 1, {OperandChar}},
   {"AdvanceStringWithUnderscore", 0, {}},
   {"AdvanceStringNul", 0, {}},
   {"RewindString", 0, {}},
   {"TerminateRewindString", 0, {}},
   {"CompareStrings", 0, {}},
   {"PushArgument", 0, {}},
   {"PushFrame", 0, {}},
   {"Breakpoint", 0, {}},
};
}

const char* Compiler::instructionName(U32 op)
{
   // op is unsigned, so this one test also catches a negative number converted to U32.
   return op < InstructionCount ? sInfo[op].name : "?";
}

// Returns the operand count and points *kinds at the table's own entries, which last as long as
// the program and are not to be freed. CallResolve gives 3, with an identifier, an optional
// identifier and a call kind.
U32 Compiler::instructionOperands(U32 op, const OperandKind** kinds)
{
   // A known instruction without operands also returns 0 but leaves *kinds non-null, so null marks
   // an unknown opcode.
   if (op >= InstructionCount) {
      *kinds = nullptr;
      return 0;
   }
   *kinds = sInfo[op].kinds;
   return sInfo[op].count;
}
