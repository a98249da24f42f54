// Code generation: the size pass (precompile*) and the emit pass (compile*) of
// every syntax-tree node. Each pair must produce the same number of words for
// the same type request; the code block checks the totals.
#include <algorithm>
#include <cmath>
#include <vector>

#include "script/ast.h"
#include "script/codeBlock.h"
#include "script/console.h"
#include "script/scriptTokens.h"
#include "script/stringStack.h"

using namespace Compiler;

namespace
{
// Turns syntax-tree nodes into the words of a code block. The size pass asks a node how many words
// it needs for a requested type, enters its texts, numbers and names in the current tables, and
// keeps its choices (operand types, table indexes, operand order) on the node. The emit pass reads
// those choices back, so a node must be sized before it is emitted, with the same type both times.
// Emitting threads the instruction offset through: a method takes the offset to write at and
// returns the one after its last word. Numbers travel on the integer and float stacks, texts on
// the text stack, and a conversion instruction bridges the type a node produces and the type asked
// for.
const U32 NoConversion = InstructionCount;

// Picks the instruction that turns a value of type src into dst. A dst of TypeReqNone gives the
// instruction that drops the value from its stack. A src of TypeReqNone falls to the default:
// there is no value, so there is nothing to convert.
U32 conversionOp(TypeReq src, TypeReq dst)
{
   if (src == dst)
      return NoConversion;
   switch (src) {
   case TypeReqString:
      return dst == TypeReqUInt ? StringToInt : dst == TypeReqFloat ? StringToFloat : StringToNone;
   case TypeReqFloat:
      return dst == TypeReqUInt ? FloatToInt : dst == TypeReqString ? FloatToString : FloatToNone;
   case TypeReqUInt:
      return dst == TypeReqFloat ? IntToFloat : dst == TypeReqString ? IntToString : IntToNone;
   default:
      return NoConversion;
   }
}

// Asks the same function as emitConversion, so the size pass counts a word exactly when the emit
// pass writes one.
inline U32 conversionSize(TypeReq src, TypeReq dst)
{
   return conversionOp(src, dst) == NoConversion ? 0 : 1;
}

// Writes one word and returns the next offset, so a call counts as one word in the matching size
// method.
inline U32 put(U32 ip, CodeWord word)
{
   emitWord(ip, word);
   return ip + 1;
}

inline U32 emitConversion(U32 ip, TypeReq src, TypeReq dst)
{
   U32 op = conversionOp(src, dst);
   return op == NoConversion ? ip : put(ip, op);
}

// compileIdent is told where the word will stand, so ip must be the very offset the word is
// written to.
inline U32 putIdent(U32 ip, InternedString name)
{
   return put(ip, compileIdent(name, ip));
}

// Gives the warnings something to print for code that has no file name.
const char* positionFile(InternedString fileName)
{
   return fileName ? fileName : "<input>";
}
}

// --- Statement lists and line breaks ----------------------------------------

void StmtNode::addBreakCount()
{
   // Counts function body statements only; top level lines take the other path in addBreakLine and
   // need no room reserved here.
   if (gInFunction)
      gBreakLineCount++;
}

void StmtNode::addBreakLine(U32 ip)
{
   // Top level statements hand their line to the code block directly and use up no line pair.
   if (!gInFunction) {
      if (gCodeBlock)
         gCodeBlock->noteTopLevelLine(ip, lineNumber);
      return;
   }
   // The counter that added up statements in the size pass serves as the next free pair here, so
   // it has to start again from zero before the emit pass. It advances even when there is no room
   // or no code block.
   U32 index = gBreakLineCount++;
   if (gCodeBlock && index < gCodeBlock->lineBreakPairCount) {
      // A pair is the line number followed by the offset: pair 3 fills words 6 and 7. The loader
      // reads the pairs in the same layout.
      gCodeBlock->lineBreakPairs[index * 2] = lineNumber;
      gCodeBlock->lineBreakPairs[index * 2 + 1] = ip;
   }
}

// loopCount is the number of loops around the block within the current function, which tells break
// and continue whether they have somewhere to go. An empty block takes no words.
U32 precompileBlock(StmtNode* block, U32 loopCount)
{
   U32 sum = 0;
   for (StmtNode* walk = block; walk; walk = walk->next) {
      walk->addBreakCount();
      sum += walk->precompileStmt(loopCount);
   }
   return sum;
}

U32 compileBlock(StmtNode* block, CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   for (StmtNode* walk = block; walk; walk = walk->next) {
      // The line is noted before the statement is emitted, so it points at the statement's first
      // word. A statement that emits nothing shares its offset with the next one, which the
      // loader's line table check accepts, since it refuses only offsets that go backwards.
      walk->addBreakLine(ip);
      ip = walk->compileStmt(code, ip, continuePoint, breakPoint);
   }
   return ip;
}

// --- Statements ---------------------------------------------------------------

U32 BreakStmtNode::precompileStmt(U32 loopCount)
{
   // Remembered on the node because compileStmt is not told the loop depth. Outside a loop the
   // statement takes no words, and compileStmt must then write none.
   mEmits = loopCount > 0;
   if (!mEmits && !gQuiet)
      Con::warnf("%s (%d): break outside of loop... ignoring.", positionFile(fileName), lineNumber);
   return mEmits ? 2 : 0;
}

// The target is already final here: the loop worked out its end from the size pass before emitting
// its block.
U32 BreakStmtNode::compileStmt(CodeWord*, U32 ip, U32, U32 breakPoint)
{
   if (mEmits) {
      ip = put(ip, Jump);
      ip = put(ip, breakPoint);
   }
   return ip;
}

U32 ContinueStmtNode::precompileStmt(U32 loopCount)
{
   mEmits = loopCount > 0;
   if (!mEmits && !gQuiet)
      Con::warnf("%s (%d): continue outside of loop... ignoring.", positionFile(fileName), lineNumber);
   return mEmits ? 2 : 0;
}

// The continue point is the loop's end expression, or the closing test when there is none, so a
// continue still runs the step and the test.
U32 ContinueStmtNode::compileStmt(CodeWord*, U32 ip, U32 continuePoint, U32)
{
   if (mEmits) {
      ip = put(ip, Jump);
      ip = put(ip, continuePoint);
   }
   return ip;
}

// An expression used as a statement is asked for no value: constants and plain variable reads
// shrink to nothing, while assignments and calls still run and have their result dropped.
U32 ExprNode::precompileStmt(U32)
{
   return precompile(TypeReqNone);
}

U32 ExprNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   return compile(code, ip, TypeReqNone);
}

U32 ReturnStmtNode::precompileStmt(U32)
{
   // A returned value is always requested as text, whatever the expression prefers. The extra word
   // is the Return itself.
   return (expr ? expr->precompile(TypeReqString) : 0) + 1;
}

U32 ReturnStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   if (expr)
      ip = expr->compile(code, ip, TypeReqString);
   return put(ip, Return);
}

U32 IfStmtNode::precompileStmt(U32 loopCount)
{
   // Only a test that prefers integers is tested as one. Everything else, texts and variables
   // without a preference included, is tested as a float, so a fraction such as 0.5 counts as
   // true.
   integer = testExpr->getPreferredType() == TypeReqUInt;
   U32 size = testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 2;
   endifOffset = precompileBlock(ifBlock, loopCount);
   size += endifOffset;
   if (elseBlock) {
      elseOffset = precompileBlock(elseBlock, loopCount);
      // The two words are the jump over the else block that ends the if block. With a test of 3
      // words, an if block of 4 and an else block of 5, the total is 3 + 2 + 4 + 2 + 5 = 16.
      size += 2 + elseOffset;
   }
   return size;
}

U32 IfStmtNode::compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   ip = testExpr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
   ip = put(ip, integer ? JumpIfIntZero : JumpIfFloatZero);
   // Leaves room for the target, which is filled in once the offset it leads to is known.
   U32 skipPatch = ip++;
   ip = compileBlock(ifBlock, code, ip, continuePoint, breakPoint);
   if (elseBlock) {
      ip = put(ip, Jump);
      U32 endPatch = ip++;
      // The offset is taken after the closing jump of the if block, so a failed test lands on the
      // first word of the else block and not on the jump over it.
      emitWord(skipPatch, ip);
      ip = compileBlock(elseBlock, code, ip, continuePoint, breakPoint);
      emitWord(endPatch, ip);
   }
   else
      emitWord(skipPatch, ip);
   return ip;
}

// Lays the loop out as init, test, body, end expression and the test again; a do loop leaves out
// the first test. The test is sized once and emitted up to twice, both copies using the table
// indexes found here.
U32 LoopStmtNode::precompileStmt(U32 loopCount)
{
   integer = testExpr->getPreferredType() == TypeReqUInt;
   U32 initSize = initExpr ? initExpr->precompile(TypeReqNone) : 0;
   U32 testSize = testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat);
   U32 blockSize = precompileBlock(loopBlock, loopCount + 1);
   U32 endSize = endLoopExpr ? endLoopExpr->precompile(TypeReqNone) : 0;

   // Offsets relative to the loop's first word until the emit pass knows where it starts.
   loopBlockStartOffset = initSize + (isDoLoop ? 0 : testSize + 2);
   // With an init of 5 words, a test of 4, a body of 10 and an end expression of 6, the body
   // starts at 5 + 4 + 2 = 11, continue is at 21 and break at 21 + 6 + 4 + 2 = 33. In a do loop
   // the body would start at 5.
   continueOffset = loopBlockStartOffset + blockSize;
   breakOffset = continueOffset + endSize + testSize + 2;
   return breakOffset;
}

U32 LoopStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   U32 start = ip;
   // The offsets become absolute here, before a word is emitted, so jumps out of the body need no
   // patching. They hold only if the emit pass writes exactly the words that were counted.
   U32 blockStart = start + loopBlockStartOffset;
   U32 continueIp = start + continueOffset;
   U32 breakIp = start + breakOffset;
   TypeReq testType = integer ? TypeReqUInt : TypeReqFloat;

   if (initExpr)
      ip = initExpr->compile(code, ip, TypeReqNone);
   if (!isDoLoop) {
      // The test is checked once before the body, so a loop whose test fails at the start runs its
      // body not at all.
      ip = testExpr->compile(code, ip, testType);
      ip = put(ip, integer ? JumpIfIntZero : JumpIfFloatZero);
      ip = put(ip, breakIp);
   }
   ip = compileBlock(loopBlock, code, ip, continueIp, breakIp);
   if (endLoopExpr)
      ip = endLoopExpr->compile(code, ip, TypeReqNone);
   // This may be the second copy of the test, so compile must be able to run twice on one node and
   // give the same number of words.
   ip = testExpr->compile(code, ip, testType);
   // Jumps back to the body while the test holds and otherwise falls through to breakIp, the word
   // right after the loop.
   ip = put(ip, integer ? JumpIfIntNonzero : JumpIfFloatNonzero);
   ip = put(ip, blockStart);
   return ip;
}

U32 FunctionDeclStmtNode::precompileStmt(U32)
{
   // Texts and numbers of the body go to the function tables, because the loader checks operands
   // inside a function body against those. The global tables must be put back before the next top
   // level statement is sized.
   setCurrentStringTable(&gFunctionStringTable);
   setCurrentFloatTable(&gFunctionFloatTable);

   argc = 0;
   for (StmtNode* walk = args; walk; walk = walk->next)
      argc++;

   // Makes addBreakCount count the statements of the body; compileStmt sets the same flag so that
   // addBreakLine fills the pairs counted here.
   gInFunction = true;
   // The loop depth starts again at zero: a break in the body cannot leave a loop outside the
   // function.
   U32 bodySize = precompileBlock(stmts, 0);
   gInFunction = false;

   precompileIdent(fnName);
   precompileIdent(nameSpace);
   precompileIdent(package);
   for (StmtNode* walk = args; walk; walk = walk->next)
      precompileIdent(static_cast<VarNode*>(walk)->varName);

   setCurrentStringTable(&gGlobalStringTable);
   setCurrentFloatTable(&gGlobalFloatTable);
   // Seven words are the opcode, three names, the body flag, the end offset and the parameter
   // count; the last one is the closing Return. Two parameters and a body of 10 words make 20.
   return 7 + argc + bodySize + 1;
}

// The word order is fixed: checkCode reads the end offset 5 words after the opcode, the parameter
// count 6 words after it and the parameter names from the seventh on.
U32 FunctionDeclStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   ip = put(ip, DefineFunction);
   ip = putIdent(ip, fnName);
   ip = putIdent(ip, nameSpace);
   ip = putIdent(ip, package);
   // checkStacks follows the body only when this flag is set, so an empty function's lone Return
   // is not walked.
   ip = put(ip, stmts ? 1 : 0);
   U32 endPatch = ip++;
   ip = put(ip, argc);
   for (StmtNode* walk = args; walk; walk = walk->next)
      ip = putIdent(ip, static_cast<VarNode*>(walk)->varName);

   setCurrentStringTable(&gFunctionStringTable);
   setCurrentFloatTable(&gFunctionFloatTable);
   gInFunction = true;
   // The zeros are never used as jump targets: the body was sized at loop depth zero, so a break
   // or continue directly in it emits nothing, and loops pass on their own targets.
   ip = compileBlock(stmts, code, ip, 0, 0);
   gInFunction = false;
   setCurrentStringTable(&gGlobalStringTable);
   setCurrentFloatTable(&gGlobalFloatTable);

   // Added even when the body already ends in a return, since the loader refuses a function whose
   // last word before its end is not a Return.
   ip = put(ip, Return);
   // The end is the offset just past the Return, where the top level goes on after stepping over
   // the body.
   endOffset = ip;
   emitWord(endPatch, ip);
   return ip;
}

U32 TTagSetStmtNode::precompileStmt(U32)
{
   // Takes no words, and compileStmt matches by handing the offset back unchanged.
   return 0;
}

U32 TTagSetStmtNode::compileStmt(CodeWord*, U32 ip, U32, U32)
{
   return ip;
}

// --- Constants ------------------------------------------------------------------

TypeReq IntNode::getPreferredType()
{
   return TypeReqUInt;
}

U32 IntNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   // The literal is converted while compiling: its text or float goes into a table and no
   // conversion instruction is needed. The index belongs to the last type asked for, so emitting
   // with another type would read the wrong table.
   if (type == TypeReqString)
      index = gCurrentStringTable->addIntText(value);
   else if (type == TypeReqFloat)
      index = gCurrentFloatTable->add(value);
   return 2;
}

U32 IntNode::compile(CodeWord*, U32 ip, TypeReq type)
{
   switch (type) {
   case TypeReqUInt:
      ip = put(ip, PushIntImmediate);
      // An integer request carries the value in the code word itself and uses no table index.
      return put(ip, U32(value));
   case TypeReqFloat:
      ip = put(ip, PushFloatImmediate);
      return put(ip, index);
   case TypeReqString:
      ip = put(ip, PushStringImmediate);
      return put(ip, index);
   default:
      return ip;
   }
}

TypeReq FloatNode::getPreferredType()
{
   return TypeReqFloat;
}

U32 FloatNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   // As for IntNode, the constant is stored in the form asked for, so it costs two words whatever
   // the type.
   if (type == TypeReqString)
      index = gCurrentStringTable->addFloatText(value);
   else if (type == TypeReqFloat)
      index = gCurrentFloatTable->add(value);
   return 2;
}

U32 FloatNode::compile(CodeWord*, U32 ip, TypeReq type)
{
   switch (type) {
   case TypeReqUInt:
      ip = put(ip, PushIntImmediate);
      // The cut to an integer happens here, at compile time, and not through a FloatToInt
      // instruction.
      return put(ip, U32(truncateToS32(value)));
   case TypeReqFloat:
      ip = put(ip, PushFloatImmediate);
      return put(ip, index);
   case TypeReqString:
      ip = put(ip, PushStringImmediate);
      return put(ip, index);
   default:
      return ip;
   }
}

TypeReq StrConstNode::getPreferredType()
{
   return TypeReqString;
}

U32 StrConstNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   if (type == TypeReqString) {
      // The tag flag goes to the table along with the text, and compile uses the same flag to
      // choose the instruction.
      index = gCurrentStringTable->add(str, true, tag);
      return 2;
   }
   // The text is read as a number once, now. compile uses the stored number, so an integer or
   // float request leaves the text itself out of the string table.
   fVal = scriptTextToNumber(str, fileName, lineNumber);
   if (type == TypeReqFloat)
      index = gCurrentFloatTable->add(fVal);
   return 2;
}

U32 StrConstNode::compile(CodeWord*, U32 ip, TypeReq type)
{
   switch (type) {
   case TypeReqString:
      ip = put(ip, tag ? TagToString : PushStringImmediate);
      return put(ip, index);
   case TypeReqUInt:
      ip = put(ip, PushIntImmediate);
      return put(ip, U32(truncateToS32(fVal)));
   case TypeReqFloat:
      ip = put(ip, PushFloatImmediate);
      return put(ip, index);
   default:
      return ip;
   }
}

TypeReq ConstantNode::getPreferredType()
{
   return TypeReqString;
}

U32 ConstantNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   if (type == TypeReqString) {
      // As text, a constant is an identifier word rather than an offset into the string table;
      // compile must register its position through putIdent.
      precompileIdent(value);
      return 2;
   }
   fVal = scriptTextToNumber(value, fileName, lineNumber);
   if (type == TypeReqFloat)
      index = gCurrentFloatTable->add(fVal);
   return 2;
}

U32 ConstantNode::compile(CodeWord*, U32 ip, TypeReq type)
{
   switch (type) {
   case TypeReqString:
      ip = put(ip, PushIdentImmediate);
      return putIdent(ip, value);
   case TypeReqUInt:
      ip = put(ip, PushIntImmediate);
      return put(ip, U32(truncateToS32(fVal)));
   case TypeReqFloat:
      ip = put(ip, PushFloatImmediate);
      return put(ip, index);
   default:
      return ip;
   }
}

// --- Variables ------------------------------------------------------------------

TypeReq VarNode::getPreferredType()
{
   // A variable has no type before the code runs, so the choice is left to whoever asks for its
   // value.
   return TypeReqNone;
}

U32 VarNode::precompile(TypeReq type)
{
   // Reading a variable for no purpose emits nothing at all; an array index is skipped too, so a
   // call inside the index does not run.
   if (type == TypeReqNone)
      return 0;
   precompileIdent(varName);
   // A plain variable takes select, name and load. An array element adds to its index the words
   // for pushing the name (2), advance, rewind, select by text and load, which makes 6.
   return arrayIndex ? arrayIndex->precompile(TypeReqString) + 6 : 3;
}

U32 VarNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayIndex) {
      ip = put(ip, PushIdentImmediate);
      ip = putIdent(ip, varName);
      // Sets the name aside so the index text can be built after it, and RewindString joins the
      // two, as in StrcatExprNode: the name %a with index 3 selects %a3.
      ip = put(ip, AdvanceString);
      ip = arrayIndex->compile(code, ip, TypeReqString);
      ip = put(ip, RewindString);
      ip = put(ip, SelectVariableByString);
   }
   else {
      ip = put(ip, SelectVariable);
      ip = putIdent(ip, varName);
   }
   switch (type) {
   case TypeReqUInt:
      return put(ip, LoadVariableInt);
   case TypeReqFloat:
      return put(ip, LoadVariableFloat);
   default:
      return put(ip, LoadVariableString);
   }
}

TypeReq AssignExprNode::getPreferredType()
{
   return expr->getPreferredType();
}

U32 AssignExprNode::precompile(TypeReq type)
{
   subType = expr->getPreferredType();
   // A value without a preference, such as another variable, is read in the type the surrounding
   // code wants, and as text when nothing is wanted. So %a = %b on its own copies text, and the
   // leftover text is then dropped by a conversion.
   if (subType == TypeReqNone)
      subType = type;
   if (subType == TypeReqNone)
      subType = TypeReqString;

   U32 size = expr->precompile(subType);
   precompileIdent(varName);
   if (arrayIndex) {
      // The five words push the name (2), advance, rewind and select. A text value needs two more
      // to be set aside and brought back.
      size += 5 + arrayIndex->precompile(TypeReqString);
      if (subType == TypeReqString)
         size += 2;
   }
   else
      size += 2;
   return size + 1 + conversionSize(subType, type);
}

U32 AssignExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, subType);
   if (arrayIndex) {
      // Building the element's name uses the current text, which would overwrite the value.
      // Advancing keeps the value below it until TerminateRewindString brings it back before the
      // store. A number waits on its own stack and needs neither.
      if (subType == TypeReqString)
         ip = put(ip, AdvanceString);
      ip = put(ip, PushIdentImmediate);
      ip = putIdent(ip, varName);
      ip = put(ip, AdvanceString);
      ip = arrayIndex->compile(code, ip, TypeReqString);
      ip = put(ip, RewindString);
      ip = put(ip, SelectOrCreateVariableByString);
      if (subType == TypeReqString)
         ip = put(ip, TerminateRewindString);
   }
   else {
      ip = put(ip, SelectOrCreateVariable);
      ip = putIdent(ip, varName);
   }
   switch (subType) {
   case TypeReqUInt:
      ip = put(ip, StoreVariableInt);
      break;
   case TypeReqFloat:
      ip = put(ip, StoreVariableFloat);
      break;
   default:
      ip = put(ip, StoreVariableString);
      break;
   }
   // Storing leaves the value where it was, which lets an assignment serve as the value of another
   // expression; with nobody asking, this drops it.
   return emitConversion(ip, subType, type);
}

// Arithmetic works on floats, while modulo, bit operations and shifts work on integers. Both
// outputs are set for whatever op comes in, as an operator not listed falls through to the right
// shift.
void getAssignOpTypeOp(S32 op, TypeReq& type, U32& operand)
{
   switch (op) {
   case '+':
      type = TypeReqFloat;
      operand = FloatAdd;
      break;
   case '-':
      type = TypeReqFloat;
      operand = FloatSubtract;
      break;
   case '*':
      type = TypeReqFloat;
      operand = FloatMultiply;
      break;
   case '/':
      type = TypeReqFloat;
      operand = FloatDivide;
      break;
   case '%':
      type = TypeReqUInt;
      operand = IntModulo;
      break;
   case '&':
      type = TypeReqUInt;
      operand = IntBitAnd;
      break;
   case '^':
      type = TypeReqUInt;
      operand = IntXor;
      break;
   case '|':
      type = TypeReqUInt;
      operand = IntBitOr;
      break;
   case ScriptToken::Shl:
      type = TypeReqUInt;
      operand = IntShiftLeft;
      break;
   case ScriptToken::Shr:
   default:
      type = TypeReqUInt;
      operand = IntShiftRight;
      break;
   }
}

TypeReq AssignOpExprNode::getPreferredType()
{
   // Fills the fields as well as answering, because this may be asked before precompile. Repeating
   // it changes nothing, since the outcome depends on op alone.
   getAssignOpTypeOp(op, subType, operand);
   return subType;
}

U32 AssignOpExprNode::precompile(TypeReq type)
{
   getAssignOpTypeOp(op, subType, operand);
   U32 size = expr->precompile(subType);
   precompileIdent(varName);
   size += arrayIndex ? 5 + arrayIndex->precompile(TypeReqString) : 2;
   // The three words are load, operator and store. They work on the variable already selected, so
   // its name is worked out once.
   return size + 3 + conversionSize(subType, type);
}

U32 AssignOpExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   // The right side goes on the stack first and the variable's old value on top of it, the order
   // the operators expect: %x -= 2 pushes 2, then %x, and subtracts to get %x - 2. Being a number,
   // the right side is not disturbed while an element's name is built.
   ip = expr->compile(code, ip, subType);
   if (arrayIndex) {
      ip = put(ip, PushIdentImmediate);
      ip = putIdent(ip, varName);
      ip = put(ip, AdvanceString);
      ip = arrayIndex->compile(code, ip, TypeReqString);
      ip = put(ip, RewindString);
      ip = put(ip, SelectOrCreateVariableByString);
   }
   else {
      ip = put(ip, SelectOrCreateVariable);
      ip = putIdent(ip, varName);
   }
   ip = put(ip, subType == TypeReqFloat ? LoadVariableFloat : LoadVariableInt);
   ip = put(ip, operand);
   ip = put(ip, subType == TypeReqFloat ? StoreVariableFloat : StoreVariableInt);
   return emitConversion(ip, subType, type);
}

// --- Operators ------------------------------------------------------------------

TypeReq FloatBinaryExprNode::getPreferredType()
{
   return TypeReqFloat;
}

namespace
{
// The right operand of an operator is worked out first and waits on the
// stack while the left one is: along a chain of operators ("1 + 2 + 3 ...",
// whose left operand is the chain so far) every term would wait, one place
// each. A constant right operand after a link of such a chain waits for
// nothing: it is pushed after the left operand, and the operator turned
// round to suit, so that the chain takes two places however long it is.
bool continuesChain(ExprNode* left)
{
   return dynamic_cast<FloatBinaryExprNode*>(left) || dynamic_cast<IntBinaryExprNode*>(left);
}

/// Whether a constant's number, as it runs, is finite.
bool isFiniteConstant(ExprNode* node)
{
   // An integer cannot be infinite or NaN, so these need no look at their value.
   if (dynamic_cast<IntNode*>(node) || dynamic_cast<IntUnaryExprNode*>(node))
      return true;
   if (FloatNode* number = dynamic_cast<FloatNode*>(node))
      return std::isfinite(number->value);
   if (StrConstNode* text = dynamic_cast<StrConstNode*>(node))
      return std::isfinite(scriptTextToNumber(text->str, nullptr, 0));
   if (ConstantNode* word = dynamic_cast<ConstantNode*>(node))
      return std::isfinite(scriptTextToNumber(word->value, nullptr, 0));
   // Changing the sign does not make a number finite or otherwise, so the answer is that of the
   // operand.
   if (FloatUnaryExprNode* negated = dynamic_cast<FloatUnaryExprNode*>(node))
      return isFiniteConstant(negated->expr);
   // A kind of node not known here counts as not finite, which merely keeps the usual operand
   // order.
   return false;
}
}

// Addition and multiplication are the same both ways round, and a
// subtraction adds the negated constant (a - c is a + -c), to the bit while
// the constant is a finite number. With a NaN on both sides the order
// decides which of them comes out, and negating a NaN constant turns its
// sign: such a chain keeps its order, as does a division.
U32 FloatBinaryExprNode::precompile(TypeReq type)
{
   // In "%a * %b + 1" the left operand is itself an operator and the right one a finite constant,
   // so the constant goes last. In "%a + 1" the left operand is a plain variable and the order
   // stays as usual.
   leftFirst = op != '/' && right->isConstant() && isFiniteConstant(right) && continuesChain(left);
   // The operand order does not change the size; only a turned subtraction costs a word more, for
   // the FloatNegate.
   return right->precompile(TypeReqFloat) + left->precompile(TypeReqFloat) + 1 + (leftFirst && op == '-' ? 1 : 0) +
          conversionSize(TypeReqFloat, type);
}

U32 FloatBinaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   // For "%x - %y - 3" the left part leaves %x - %y, then 3 is pushed, negated to -3 and added.
   // Two float places are in use at that moment, however long the chain on the left is.
   if (leftFirst) {
      ip = left->compile(code, ip, TypeReqFloat);
      ip = right->compile(code, ip, TypeReqFloat);
      if (op == '-')
         ip = put(ip, FloatNegate);
      ip = put(ip, op == '*' ? FloatMultiply : FloatAdd);
      return emitConversion(ip, TypeReqFloat, type);
   }
   // The usual order puts the right operand below the left. In "%a + %b + %c" this pushes %c, then
   // %b, then %a, so three values wait at once.
   ip = right->compile(code, ip, TypeReqFloat);
   ip = left->compile(code, ip, TypeReqFloat);
   U32 operand = FloatAdd;
   switch (op) {
   case '-':
      operand = FloatSubtract;
      break;
   case '*':
      operand = FloatMultiply;
      break;
   case '/':
      operand = FloatDivide;
      break;
   default:
      break;
   }
   ip = put(ip, operand);
   return emitConversion(ip, TypeReqFloat, type);
}

TypeReq IntBinaryExprNode::getPreferredType()
{
   return TypeReqUInt;
}

// Sets the operator and the type its operands are read in. The result is an integer in every case,
// even for comparisons, which read floats. An op not listed is treated as not equal.
void IntBinaryExprNode::getSubTypeOperand()
{
   subType = TypeReqUInt;
   switch (op) {
   case '^':
      operand = IntXor;
      break;
   case '%':
      operand = IntModulo;
      break;
   case '&':
      operand = IntBitAnd;
      break;
   case '|':
      operand = IntBitOr;
      break;
   case ScriptToken::Shl:
      operand = IntShiftLeft;
      break;
   case ScriptToken::Shr:
      operand = IntShiftRight;
      break;
   case ScriptToken::LogicalAnd:
      operand = IntLogicalAnd;
      break;
   case ScriptToken::LogicalOr:
      operand = IntLogicalOr;
      break;
   case '<':
      subType = TypeReqFloat;
      operand = FloatLess;
      break;
   case '>':
      subType = TypeReqFloat;
      operand = FloatGreater;
      break;
   case ScriptToken::LessEqual:
      subType = TypeReqFloat;
      operand = FloatLessOrEqual;
      break;
   case ScriptToken::GreaterEqual:
      subType = TypeReqFloat;
      operand = FloatGreaterOrEqual;
      break;
   case ScriptToken::Equal:
      subType = TypeReqFloat;
      operand = FloatEqual;
      break;
   case ScriptToken::NotEqual:
   default:
      subType = TypeReqFloat;
      operand = FloatNotEqual;
      break;
   }
}

namespace
{
/// The operator that gives the same result with its operands the other way
/// round, or NoConversion when there is none.
U32 turnedRound(U32 operand)
{
   // a < c becomes c > a. No check for finite constants is needed here, since a comparison
   // involving a NaN gives the same answer either way round. Modulo and the shifts have no turned
   // form and keep the usual order.
   switch (operand) {
   case FloatLess:
      return FloatGreater;
   case FloatGreater:
      return FloatLess;
   case FloatLessOrEqual:
      return FloatGreaterOrEqual;
   case FloatGreaterOrEqual:
      return FloatLessOrEqual;
   case FloatEqual:
   case FloatNotEqual:
   case IntXor:
   case IntBitAnd:
   case IntBitOr:
      return operand;
   default:
      return NoConversion;
   }
}
}

U32 IntBinaryExprNode::precompile(TypeReq type)
{
   // Must come first: the lines below use the operand and subType it sets.
   getSubTypeOperand();
   // As for FloatBinaryExprNode: a constant right operand after a link of a
   // chain is pushed after the left operand, under the operator turned round.
   leftFirst = turnedRound(operand) != NoConversion && right->isConstant() && continuesChain(left);
   U32 size;
   // The logical operators need no operator word, just a jump and its target between the two
   // sides.
   if (op == ScriptToken::LogicalAnd || op == ScriptToken::LogicalOr)
      size = left->precompile(TypeReqUInt) + 2 + right->precompile(TypeReqUInt);
   else
      size = right->precompile(subType) + left->precompile(subType) + 1;
   return size + conversionSize(TypeReqUInt, type);
}

U32 IntBinaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (op == ScriptToken::LogicalAnd || op == ScriptToken::LogicalOr) {
      ip = left->compile(code, ip, TypeReqUInt);
      // When the left side settles the result, the jump keeps its value and skips the right side;
      // otherwise the value is taken off and the right side replaces it. Either way one integer is
      // left, and it is the operand itself rather than 0 or 1: 5 || %x gives 5 and 3 && 4 gives 4.
      ip = put(ip, op == ScriptToken::LogicalAnd ? JumpIfIntZeroKeep : JumpIfIntNonzeroKeep);
      U32 endPatch = ip++;
      ip = right->compile(code, ip, TypeReqUInt);
      emitWord(endPatch, ip);
   }
   else if (leftFirst) {
      ip = left->compile(code, ip, subType);
      ip = right->compile(code, ip, subType);
      // The operands now lie the other way round on the stack, so the mirrored operator gives the
      // result the script asked for.
      ip = put(ip, turnedRound(operand));
   }
   else {
      ip = right->compile(code, ip, subType);
      ip = left->compile(code, ip, subType);
      ip = put(ip, operand);
   }
   return emitConversion(ip, TypeReqUInt, type);
}

TypeReq StreqExprNode::getPreferredType()
{
   return TypeReqUInt;
}

U32 StreqExprNode::precompile(TypeReq type)
{
   U32 size = left->precompile(TypeReqString) + 1 + right->precompile(TypeReqString) + 1;
   // The comparison itself answers whether the texts are equal, and the not-equal form adds an
   // IntNot to turn that round.
   if (!eq)
      size++;
   return size + conversionSize(TypeReqUInt, type);
}

U32 StreqExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = left->compile(code, ip, TypeReqString);
   // Sets the left text aside while the right one is built; CompareStrings then takes it off the
   // text stack and leaves an integer.
   ip = put(ip, AdvanceStringNul);
   ip = right->compile(code, ip, TypeReqString);
   ip = put(ip, CompareStrings);
   if (!eq)
      ip = put(ip, IntNot);
   return emitConversion(ip, TypeReqUInt, type);
}

TypeReq StrcatExprNode::getPreferredType()
{
   return TypeReqString;
}

U32 StrcatExprNode::precompile(TypeReq type)
{
   // The first join takes two words when a character goes between the texts, opcode and character,
   // and one word otherwise. The last word is the RewindString.
   U32 size = left->precompile(TypeReqString) + (appendChar ? 2 : 1) + right->precompile(TypeReqString) + 1;
   return size + conversionSize(TypeReqString, type);
}

U32 StrcatExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = left->compile(code, ip, TypeReqString);
   if (appendChar) {
      ip = put(ip, AdvanceStringWithChar);
      ip = put(ip, U32(appendChar));
   }
   else
      ip = put(ip, AdvanceString);
   ip = right->compile(code, ip, TypeReqString);
   ip = put(ip, RewindString);
   return emitConversion(ip, TypeReqString, type);
}

TypeReq CommaCatExprNode::getPreferredType()
{
   return TypeReqString;
}

U32 CommaCatExprNode::precompile(TypeReq type)
{
   // The joined text has an underscore in the middle, such as 1_2, so reading it as a number is
   // seldom what was meant. The code is still generated.
   if ((type == TypeReqUInt || type == TypeReqFloat) && !gQuiet)
      Con::warnf("%s (%d): converting comma string to a number... probably wrong.", positionFile(fileName), lineNumber);
   U32 size = left->precompile(TypeReqString) + 1 + right->precompile(TypeReqString) + 1;
   return size + conversionSize(TypeReqString, type);
}

U32 CommaCatExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = left->compile(code, ip, TypeReqString);
   ip = put(ip, AdvanceStringWithUnderscore);
   ip = right->compile(code, ip, TypeReqString);
   ip = put(ip, RewindString);
   return emitConversion(ip, TypeReqString, type);
}

TypeReq ConditionalExprNode::getPreferredType()
{
   // The first branch speaks for both; the second is converted to whatever type is then requested.
   return trueExpr->getPreferredType();
}

U32 ConditionalExprNode::precompile(TypeReq type)
{
   integer = testExpr->getPreferredType() == TypeReqUInt;
   // Both branches are asked for the same type, so they arrive at the common end with the result
   // on the same stack. The loader refuses paths that meet with different text depths. The two
   // pairs of words are the test's jump and the jump over the false branch.
   return testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 2 + trueExpr->precompile(type) + 2 +
          falseExpr->precompile(type);
}

U32 ConditionalExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = testExpr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
   ip = put(ip, integer ? JumpIfIntZero : JumpIfFloatZero);
   U32 falsePatch = ip++;
   ip = trueExpr->compile(code, ip, type);
   ip = put(ip, Jump);
   U32 endPatch = ip++;
   // Points a failed test past the true branch and the jump that closes it.
   emitWord(falsePatch, ip);
   ip = falseExpr->compile(code, ip, type);
   emitWord(endPatch, ip);
   return ip;
}

TypeReq IntUnaryExprNode::getPreferredType()
{
   return TypeReqUInt;
}

U32 IntUnaryExprNode::precompile(TypeReq type)
{
   integer = true;
   TypeReq prefType = expr->getPreferredType();
   // Negating a float or a text tests it as a float, so !0.5 is false; read as an integer, the
   // value would first lose its fraction. An operand without a preference, such as a variable, is
   // read as an integer, and so is the operand of any other operator.
   if (op == '!' && (prefType == TypeReqFloat || prefType == TypeReqString))
      integer = false;
   return expr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 1 + conversionSize(TypeReqUInt, type);
}

U32 IntUnaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
   if (op == '!')
      ip = put(ip, integer ? IntNot : FloatNot);
   else
      ip = put(ip, IntComplement);
   return emitConversion(ip, TypeReqUInt, type);
}

TypeReq FloatUnaryExprNode::getPreferredType()
{
   return TypeReqFloat;
}

U32 FloatUnaryExprNode::precompile(TypeReq type)
{
   return expr->precompile(TypeReqFloat) + 1 + conversionSize(TypeReqFloat, type);
}

U32 FloatUnaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, TypeReqFloat);
   ip = put(ip, FloatNegate);
   return emitConversion(ip, TypeReqFloat, type);
}

TypeReq TTagDerefNode::getPreferredType()
{
   return TypeReqNone;
}

U32 TTagDerefNode::precompile(TypeReq)
{
   return 0;
}

U32 TTagDerefNode::compile(CodeWord*, U32 ip, TypeReq)
{
   return ip;
}

TypeReq TTagExprNode::getPreferredType()
{
   return TypeReqNone;
}

U32 TTagExprNode::precompile(TypeReq)
{
   return 0;
}

U32 TTagExprNode::compile(CodeWord*, U32 ip, TypeReq)
{
   return ip;
}

// --- Calls and fields ---------------------------------------------------------------

TypeReq FuncCallExprNode::getPreferredType()
{
   return TypeReqString;
}

U32 FuncCallExprNode::precompile(TypeReq type)
{
   // One word opens the frame, and each argument is followed by a PushArgument word. Arguments
   // past the limit are still evaluated and counted.
   U32 size = 1;
   U32 count = 0;
   for (StmtNode* walk = args; walk; walk = walk->next, count++)
      size += static_cast<ExprNode*>(walk)->precompile(TypeReqString) + 1;
   // The call stack hands on this many values and drops the rest unseen.
   if (count > TextValueStack::MaxArgs && !gQuiet) {
      // A method's object is its first argument, so it is left out of the numbers shown. With a
      // limit of 20, a method call holding 21 values is reported as given 20 arguments, of which
      // the first 19 are passed on.
      const U32 own = callType == MethodCall ? 1 : 0;
      Con::warnf("%s (%d): %s is given %u arguments%s; a call passes on the first %u and drops the rest.",
                 positionFile(fileName), lineNumber, funcName, count - own, own ? " besides its object" : "",
                 U32(TextValueStack::MaxArgs) - own);
   }
   precompileIdent(funcName);
   precompileIdent(nameSpace);
   // The four words are the call, the function name, the namespace and the call kind. Both call
   // instructions take the same operands, so the choice between them does not affect the size.
   return size + 4 + conversionSize(TypeReqString, type);
}

U32 FuncCallExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = put(ip, PushFrame);
   for (StmtNode* walk = args; walk; walk = walk->next) {
      ip = static_cast<ExprNode*>(walk)->compile(code, ip, TypeReqString);
      ip = put(ip, PushArgument);
   }
   ip = put(ip, callType == FunctionCall ? CallResolve : Call);
   ip = putIdent(ip, funcName);
   ip = putIdent(ip, nameSpace);
   // The loader accepts 0 to 2 here, so a further call kind needs a change to checkCode as well.
   ip = put(ip, callType);
   return emitConversion(ip, TypeReqString, type);
}

TypeReq SlotAccessNode::getPreferredType()
{
   return TypeReqNone;
}

U32 SlotAccessNode::precompile(TypeReq type)
{
   // As with a variable, a field read for no purpose emits nothing, and its object and index
   // expressions do not run.
   if (type == TypeReqNone)
      return 0;
   U32 size = 0;
   precompileIdent(slotName);
   if (arrayExpr)
      size += arrayExpr->precompile(TypeReqString) + 1 + 2;
   // After the object's text come SelectObject, SelectField with its name, and the load. With a
   // plain variable as the object that is 3 + 4 = 7 words.
   return size + objectExpr->precompile(TypeReqString) + 1 + 2 + 1;
}

U32 SlotAccessNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayExpr) {
      ip = arrayExpr->compile(code, ip, TypeReqString);
      // The index is worked out before the object and set aside, as the object's text would
      // overwrite it. It comes back after the field is selected, just in time for
      // SelectFieldIndex.
      ip = put(ip, AdvanceString);
   }
   ip = objectExpr->compile(code, ip, TypeReqString);
   ip = put(ip, SelectObject);
   ip = put(ip, SelectField);
   ip = putIdent(ip, slotName);
   if (arrayExpr) {
      ip = put(ip, TerminateRewindString);
      ip = put(ip, SelectFieldIndex);
   }
   switch (type) {
   case TypeReqUInt:
      return put(ip, LoadFieldInt);
   case TypeReqFloat:
      return put(ip, LoadFieldFloat);
   default:
      return put(ip, LoadFieldString);
   }
}

TypeReq SlotAssignNode::getPreferredType()
{
   return TypeReqString;
}

U32 SlotAssignNode::precompile(TypeReq type)
{
   // A computed number is stored as the number: the field gets the same
   // text, and the interpreter can keep the number beside it.
   valueType = TypeReqString;
   // An array element is still stored as text, even when its value is a computed number.
   if (!arrayExpr && valueExpr->computesNumber())
      valueType = valueExpr->getPreferredType();
   const bool asText = valueType == TypeReqString;
   U32 size = valueExpr->precompile(valueType);
   if (asText)
      size += 1;
   if (arrayExpr)
      size += arrayExpr->precompile(TypeReqString) + 1 + 2;
   if (objectExpr)
      size += objectExpr->precompile(TypeReqString);
   precompileIdent(slotName);
   // One word selects the object, two select the field, and the store takes a second word only for
   // text, which must be brought back first.
   return size + 1 + 2 + (asText ? 2 : 1) + conversionSize(valueType, type);
}

U32 SlotAssignNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   const bool asText = valueType == TypeReqString;
   ip = valueExpr->compile(code, ip, valueType);
   // A text value goes below the index on the text stack, so they come back in reverse: the first
   // TerminateRewindString returns the index, the second the value.
   if (asText)
      ip = put(ip, AdvanceString);
   if (arrayExpr) {
      ip = arrayExpr->compile(code, ip, TypeReqString);
      ip = put(ip, AdvanceString);
   }
   if (objectExpr) {
      ip = objectExpr->compile(code, ip, TypeReqString);
      ip = put(ip, SelectObject);
   }
   else
      ip = put(ip, SelectNewObject);
   ip = put(ip, SelectField);
   ip = putIdent(ip, slotName);
   if (arrayExpr) {
      ip = put(ip, TerminateRewindString);
      ip = put(ip, SelectFieldIndex);
   }
   if (asText) {
      ip = put(ip, TerminateRewindString);
      ip = put(ip, StoreFieldString);
   }
   else
      ip = put(ip, valueType == TypeReqFloat ? StoreFieldFloat : StoreFieldInt);
   return emitConversion(ip, valueType, type);
}

TypeReq SlotAssignOpNode::getPreferredType()
{
   getAssignOpTypeOp(op, subType, operand);
   return subType;
}

U32 SlotAssignOpNode::precompile(TypeReq type)
{
   // Works as in AssignOpExprNode; the size below relies on subType being a number, so no words
   // are set aside for keeping a text value.
   getAssignOpTypeOp(op, subType, operand);
   U32 size = valueExpr->precompile(subType);
   if (arrayExpr)
      size += arrayExpr->precompile(TypeReqString) + 1 + 2;
   size += objectExpr->precompile(TypeReqString) + 1 + 2;
   precompileIdent(slotName);
   return size + 3 + conversionSize(subType, type);
}

U32 SlotAssignOpNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   // The value waits on a number stack while the object and field are selected, so only the index
   // needs AdvanceString. The old field value is then loaded on top of it, as the left operand.
   ip = valueExpr->compile(code, ip, subType);
   if (arrayExpr) {
      ip = arrayExpr->compile(code, ip, TypeReqString);
      ip = put(ip, AdvanceString);
   }
   ip = objectExpr->compile(code, ip, TypeReqString);
   ip = put(ip, SelectObject);
   ip = put(ip, SelectField);
   ip = putIdent(ip, slotName);
   if (arrayExpr) {
      ip = put(ip, TerminateRewindString);
      ip = put(ip, SelectFieldIndex);
   }
   ip = put(ip, subType == TypeReqFloat ? LoadFieldFloat : LoadFieldInt);
   ip = put(ip, operand);
   ip = put(ip, subType == TypeReqFloat ? StoreFieldFloat : StoreFieldInt);
   return emitConversion(ip, subType, type);
}

// --- Objects ------------------------------------------------------------------------

TypeReq ObjectDeclNode::getPreferredType()
{
   return TypeReqUInt;
}

// Declarations nest their children to any depth: both passes walk the nest
// with a stack of their own, each declaration's own words sized and emitted
// by the steps below, children in order between its AddObject and EndObject.

U32 ObjectDeclNode::precompileOwnWords()
{
   // Counts PushFrame, then a PushArgument after the class name and after the object name.
   U32 size = 1 + classNameExpr->precompile(TypeReqString) + 1 + objectNameExpr->precompile(TypeReqString) + 1;
   for (StmtNode* walk = argList; walk; walk = walk->next)
      size += static_cast<ExprNode*>(walk)->precompile(TypeReqString) + 1;
   precompileIdent(parentObject);
   // CreateObject with its parent name, struct flag and failure target.
   size += 4;
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      size += static_cast<ExprNode*>(walk)->precompile(TypeReqNone);
   // AddObject and EndObject with one flag each. Together with the words above, a declaration
   // takes 11 words besides its expressions and further arguments.
   return size + 2 + 2;
}

U32 ObjectDeclNode::compileOpening(CodeWord* code, U32 ip, bool root, U32& failPatch)
{
   ip = put(ip, PushFrame);
   ip = classNameExpr->compile(code, ip, TypeReqString);
   ip = put(ip, PushArgument);
   ip = objectNameExpr->compile(code, ip, TypeReqString);
   ip = put(ip, PushArgument);
   for (StmtNode* walk = argList; walk; walk = walk->next) {
      ip = static_cast<ExprNode*>(walk)->compile(code, ip, TypeReqString);
      ip = put(ip, PushArgument);
   }
   ip = put(ip, CreateObject);
   ip = putIdent(ip, parentObject);
   ip = put(ip, structDecl ? 1 : 0);
   // The target lies after the children, which are not emitted yet, so its place goes back to the
   // caller for compileClosing to fill in.
   failPatch = ip++;
   // The fields are assigned before AddObject, so the object has its values by the time it is
   // added.
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      ip = static_cast<ExprNode*>(walk)->compile(code, ip, TypeReqNone);
   ip = put(ip, AddObject);
   // The flag says whether the object takes over the integer already on the stack. A child, with
   // 0, puts one of its own on top, as checkStacks counts it.
   return put(ip, root ? 1 : 0);
}

U32 ObjectDeclNode::compileClosing(U32 ip, bool root, U32 failPatch)
{
   ip = put(ip, EndObject);
   // With 0, EndObject takes the child's integer off again, so an ordinary child leaves the stack
   // as it found it. The root keeps its integer as the value of the whole expression, and a struct
   // declaration keeps its own too.
   ip = put(ip, (root || structDecl) ? 1 : 0);
   // A failed declaration lands here, past its own EndObject, and so skips its remaining fields
   // and its children.
   failOffset = ip;
   emitWord(failPatch, ip);
   return ip;
}

U32 ObjectDeclNode::precompileSubObject(bool)
{
   // In the order of the emit pass (each declaration, then its children), so
   // that the constant tables and the messages come out in source order.
   U32 size = 0;
   std::vector<ObjectDeclNode*> pending{this};
   while (!pending.empty()) {
      ObjectDeclNode* decl = pending.back();
      pending.pop_back();
      size += decl->precompileOwnWords();
      const size_t firstChild = pending.size();
      for (StmtNode* walk = decl->subObjects; walk; walk = walk->next)
         pending.push_back(static_cast<ObjectDeclNode*>(walk));
      // The last entry is taken first, so the children are turned round: for children B and C the
      // stack ends in C, B, and B is sized with its whole nest before C.
      std::reverse(pending.begin() + firstChild, pending.end());
   }
   return size;
}

U32 ObjectDeclNode::compileSubObject(CodeWord* code, U32 ip, bool root)
{
   // One declaration whose opening is emitted and whose closing is not. It keeps its own patch
   // place, because the local failPatch is overwritten by each child.
   struct Open
   {
      ObjectDeclNode* decl;
      StmtNode* nextChild;
      U32 failPatch;
      bool root;
   };
   std::vector<Open> open;
   U32 failPatch;
   ip = compileOpening(code, ip, root, failPatch);
   open.push_back({this, subObjects, failPatch, root});
   while (!open.empty()) {
      Open& top = open.back();
      if (StmtNode* child = top.nextChild) {
         // Moves on to the next sibling before the push_back below, which may move the vector's
         // storage and leave top pointing at nothing.
         top.nextChild = child->next;
         ObjectDeclNode* decl = static_cast<ObjectDeclNode*>(child);
         ip = decl->compileOpening(code, ip, false, failPatch);
         open.push_back({decl, decl->subObjects, failPatch, false});
         continue;
      }
      // Reached when no child is left, so an EndObject follows the words of the whole nest inside
      // it and the innermost declaration closes first.
      ip = top.decl->compileClosing(ip, top.root, top.failPatch);
      open.pop_back();
   }
   return ip;
}

U32 ObjectDeclNode::precompile(TypeReq type)
{
   // The two words push the starting 0 that compile puts before the declaration.
   return 2 + precompileSubObject(true) + conversionSize(TypeReqUInt, type);
}

U32 ObjectDeclNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = put(ip, PushIntImmediate);
   // The place for the result: the root's AddObject works on this integer, and when the root fails
   // before that, the 0 is what the expression yields.
   ip = put(ip, 0);
   ip = compileSubObject(code, ip, true);
   return emitConversion(ip, TypeReqUInt, type);
}
