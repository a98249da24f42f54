#pragma once
// The instruction set of compiled scripts. The numbers are stored in compiled
// files, so they never change.
#include "base/types.h"

namespace Compiler
{
enum CompiledInstructions : U32
{
   DefineFunction = 0,
   CreateObject,
   AddObject,
   EndObject,
   JumpIfFloatZero,
   JumpIfIntZero,
   JumpIfFloatNonzero,
   JumpIfIntNonzero,
   JumpIfIntZeroKeep,
   JumpIfIntNonzeroKeep,
   Jump, // 10
   Return,
   FloatEqual,
   FloatGreater,
   FloatGreaterOrEqual,
   FloatLess,
   FloatLessOrEqual,
   FloatNotEqual,
   IntXor,
   IntModulo,
   IntBitAnd, // 20
   IntBitOr,
   IntNot,
   FloatNot,
   IntComplement,
   IntShiftRight,
   IntShiftLeft,
   IntLogicalAnd,
   IntLogicalOr,
   FloatAdd,
   FloatSubtract, // 30
   FloatMultiply,
   FloatDivide,
   FloatNegate,
   SelectVariable,
   SelectOrCreateVariable,
   SelectVariableByString,
   SelectOrCreateVariableByString,
   LoadVariableInt,
   LoadVariableFloat,
   LoadVariableString, // 40
   StoreVariableInt,
   StoreVariableFloat,
   StoreVariableString,
   SelectObject,
   SelectNewObject,
   SelectField,
   SelectFieldIndex,
   LoadFieldInt,
   LoadFieldFloat,
   LoadFieldString, // 50
   StoreFieldInt,
   StoreFieldFloat,
   StoreFieldString,
   StringToInt,
   StringToFloat,
   StringToNone,
   FloatToInt,
   FloatToString,
   FloatToNone,
   IntToFloat, // 60
   IntToString,
   IntToNone,
   PushIntImmediate,
   PushFloatImmediate,
   TagToString,
   PushStringImmediate,
   PushIdentImmediate,
   CallResolve,
   Call,
   AdvanceString, // 70
   AdvanceStringWithChar,
   AdvanceStringWithUnderscore,
   AdvanceStringNul,
   RewindString,
   TerminateRewindString,
   CompareStrings,
   PushArgument,
   PushFrame,
   Breakpoint,
   /// The first value that is no instruction; the interpreter stops on it.
   InstructionCount // 80
};

/// What kind of operand follows an opcode; drives the disassembler and the
/// validation of loaded files.
enum OperandKind : U8
{
   OperandInt,        ///< an immediate value
   OperandTarget,     ///< an absolute code offset
   OperandString,     ///< an offset into the current string table
   OperandTagString,  ///< a tagged text's offset (patched in place at run time)
   OperandFloat,      ///< an index into the current float table
   OperandIdent,      ///< an identifier word that is never null
   OperandIdentOpt,   ///< an identifier word that may be null
   OperandChar,       ///< a separator character
   OperandCallKind,   ///< 0 function, 1 method, 2 parent
};

struct InstructionInfo
{
   const char* name;
   U32 count;
   OperandKind kinds[6];
};
/// Every opcode's name and operands, by opcode.
extern const InstructionInfo gInstructions[InstructionCount];

/// Text name of an opcode ("?" outside the set).
const char* instructionName(U32 op);
/// Operand kinds of an opcode; returns the count (DefineFunction's parameter
/// names are not included: they follow its six fixed operands). Every pass
/// over code asks this of each instruction.
inline U32 instructionOperands(U32 op, const OperandKind** kinds)
{
   if (op >= InstructionCount) {
      *kinds = nullptr;
      return 0;
   }
   *kinds = gInstructions[op].kinds;
   return gInstructions[op].count;
}
}
