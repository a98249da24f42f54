// Builders of the syntax-tree nodes and the list operations the parser uses.
#include <cstring>
#include <new>
#include <vector>

#include "script/ast.h"
#include "script/scriptTokens.h"
#include "base/str.h"

using namespace Compiler;

// Every alloc below gets its node here and then fills in the operands. The parentheses in T()
// matter: the node classes declare no constructor of their own, so the whole object is zeroed
// before StmtNode's constructor runs. A field that an alloc leaves out, such as leftFirst or
// valueType, therefore starts as zero and not as leftover pool bytes. Giving a node class its own
// default constructor would lose that.
template <class T>
static T* allocNode()
{
   return new (consoleAlloc(sizeof(T))) T();
}

// The position is wherever the parser stands when the node is built, not where the construct
// began. Without an active parser it stays null and 0.
StmtNode::StmtNode() : next(nullptr), fileName(nullptr), lineNumber(0)
{
   if (gActiveParser) {
      fileName = gActiveParser->currentFileName();
      lineNumber = gActiveParser->currentLine();
   }
}

// Does nothing by default, so a package name can be given to any statement without checking its
// kind; function declarations override this to keep it.
void StmtNode::setPackage(InternedString)
{
}

// Depth-first walk with an explicit stack of chains still to visit. For "return 1 + 2;" the return
// is at level 1, the sum at 2 and the literals at 3, so a limit of 2 fails and 3 passes. A node
// reachable by two paths, such as a shared switch value, is visited once per path. A limit of 0
// fails even for a null chain, because the first entry already counts as level 1.
bool treeFitsDepth(StmtNode* items, U32 limit)
{
   struct Level
   {
      StmtNode* chain;
      U32 depth;
   };
   std::vector<Level> pending{{items, 1}};
   StmtNode* children[StmtNode::MaxChildren];
   while (!pending.empty()) {
      // Copied, not referenced: the pop ends the entry's life and the pushes below may move the
      // vector's storage.
      const Level level = pending.back();
      pending.pop_back();
      if (level.depth > limit)
         return false;
      for (StmtNode* node = level.chain; node; node = node->next) {
         const U32 count = node->getChildren(children);
         // Optional operands come back as null entries within the count, so each one is tested
         // before it is pushed.
         for (U32 i = 0; i < count; i++)
            if (children[i])
               pending.push_back({children[i], level.depth + 1});
         // Pushed with the depth unchanged, so object declarations nested a thousand deep use up
         // no levels through their nesting, while their names, arguments and slots still count one
         // level more.
         if (StmtNode* sameLevel = node->getSameLevelChildren())
            pending.push_back({sameLevel, level.depth});
      }
   }
   return true;
}

// Walks the whole chain on each call, so the cost grows with its length. The tail may itself be a
// chain, and a null tail changes nothing. It must not already belong to this chain, or the links
// would form a loop that no walk leaves.
void StmtNode::append(StmtNode* tail)
{
   StmtNode* walk = this;
   while (walk->next)
      walk = walk->next;
   walk->next = tail;
}

void FunctionDeclStmtNode::setPackage(InternedString packageName)
{
   package = packageName;
}

BreakStmtNode* BreakStmtNode::alloc()
{
   BreakStmtNode* node = allocNode<BreakStmtNode>();
   node->mEmits = false;
   return node;
}

ContinueStmtNode* ContinueStmtNode::alloc()
{
   ContinueStmtNode* node = allocNode<ContinueStmtNode>();
   node->mEmits = false;
   return node;
}

ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* node = allocNode<ReturnStmtNode>();
   node->expr = expr;
   return node;
}

IfStmtNode* IfStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock, bool propagate)
{
   IfStmtNode* node = allocNode<IfStmtNode>();
   // Replaces the line taken by the constructor: the blocks are already built by now, so the
   // parser has moved past the start of the statement.
   node->lineNumber = lineNumber;
   node->testExpr = testExpr;
   node->ifBlock = ifBlock;
   node->elseBlock = elseBlock;
   node->propagate = propagate;
   // No offset is known before code generation, so these are only starting values.
   node->endifOffset = node->elseOffset = 0;
   node->integer = false;
   return node;
}

// One case's labels become ((v == l1) || ((v == l2) || ...)); the value node is
// shared, so it is evaluated again for every label that is tested.
ExprNode* IfStmtNode::getSwitchOR(ExprNode* left, ExprNode* list, bool string)
{
   // The first label's test, "||" the tests of the rest, built from the last
   // label back: a long list of labels must not recurse per label. Each
   // label leaves the list as its test takes it, so that no test reaches the
   // labels after its own.
   std::vector<ExprNode*> labels;
   for (ExprNode* label = list; label;) {
      // The link must be read before it is cleared, or the remaining labels would be lost.
      ExprNode* following = static_cast<ExprNode*>(label->next);
      label->next = nullptr;
      labels.push_back(label);
      label = following;
   }
   // Stays null for an empty list, which would leave the case without a test. For labels a, b, c
   // it becomes c's test, then (b || c), then (a || (b || c)). The nesting is to the right, so
   // each further label adds a level that treeFitsDepth counts.
   ExprNode* tests = nullptr;
   for (size_t i = labels.size(); i-- > 0;) {
      ExprNode* test;
      if (string)
         test = StreqExprNode::alloc(left, labels[i], true);
      else
         test = IntBinaryExprNode::alloc(ScriptToken::Equal, left, labels[i]);
      tests = tests ? IntBinaryExprNode::alloc(ScriptToken::LogicalOr, test, tests) : test;
   }
   return tests;
}

void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
   // Iterative over the cases: a long switch must not recurse per case.
   for (IfStmtNode* walk = this; walk; ) {
      // On entry testExpr is the chain of labels; afterwards it is a single test. Running this
      // twice over one switch would take the finished test for a label and compare the switch
      // value with it.
      walk->testExpr = walk->getSwitchOR(left, walk->testExpr, string);
      // propagate says that the else block is the next case, an IfStmtNode, which the cast relies
      // on. Without it the else block is an ordinary statement block and must be left alone.
      if (walk->propagate && walk->elseBlock)
         walk = static_cast<IfStmtNode*>(walk->elseBlock);
      else
         walk = nullptr;
   }
}

LoopStmtNode* LoopStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, ExprNode* initExpr, ExprNode* endLoopExpr,
                                  StmtNode* loopBlock, bool isDoLoop)
{
   LoopStmtNode* node = allocNode<LoopStmtNode>();
   node->lineNumber = lineNumber;
   // A loop written without a condition gets the constant 1, so it runs until something leaves it
   // and testExpr is never null.
   node->testExpr = testExpr ? testExpr : IntNode::alloc(1);
   node->initExpr = initExpr;
   node->endLoopExpr = endLoopExpr;
   node->loopBlock = loopBlock;
   node->isDoLoop = isDoLoop;
   node->breakOffset = node->continueOffset = node->loopBlockStartOffset = 0;
   node->integer = false;
   return node;
}

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(InternedString fnName, InternedString nameSpace, VarNode* args,
                                                  StmtNode* stmts)
{
   FunctionDeclStmtNode* node = allocNode<FunctionDeclStmtNode>();
   node->fnName = fnName;
   node->nameSpace = nameSpace;
   node->args = args;
   node->stmts = stmts;
   node->package = nullptr;
   node->endOffset = 0;
   node->argc = 0;
   return node;
}

TTagSetStmtNode* TTagSetStmtNode::alloc(InternedString tag, ExprNode* valueExpr, ExprNode* stringExpr)
{
   TTagSetStmtNode* node = allocNode<TTagSetStmtNode>();
   node->tag = tag;
   node->valueExpr = valueExpr;
   node->stringExpr = stringExpr;
   return node;
}

FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   FloatBinaryExprNode* node = allocNode<FloatBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   return node;
}

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   IntBinaryExprNode* node = allocNode<IntBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   node->subType = TypeReqUInt;
   node->operand = 0;
   return node;
}

StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
   StreqExprNode* node = allocNode<StreqExprNode>();
   // The comparison has no operator token; eq alone tells equal from not equal. The op field
   // inherited from BinaryExprNode is just set to 0, as in the two concatenation nodes below.
   node->op = 0;
   node->left = left;
   node->right = right;
   node->eq = eq;
   return node;
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* node = allocNode<StrcatExprNode>();
   node->op = 0;
   node->left = left;
   node->right = right;
   node->appendChar = appendChar;
   return node;
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   CommaCatExprNode* node = allocNode<CommaCatExprNode>();
   node->op = 0;
   node->left = left;
   node->right = right;
   return node;
}

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr)
{
   ConditionalExprNode* node = allocNode<ConditionalExprNode>();
   node->testExpr = testExpr;
   node->trueExpr = trueExpr;
   node->falseExpr = falseExpr;
   node->integer = false;
   return node;
}

// The operand must not be null, because isConstant calls through it unchecked, here and in
// FloatUnaryExprNode. Since it passes the question down, a nest of unary operators over a literal
// is constant too.
IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* node = allocNode<IntUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   node->integer = true;
   return node;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* node = allocNode<FloatUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

VarNode* VarNode::alloc(InternedString varName, ExprNode* arrayIndex)
{
   VarNode* node = allocNode<VarNode>();
   node->varName = varName;
   // Null for a plain variable, an expression for an array element.
   node->arrayIndex = arrayIndex;
   return node;
}

IntNode* IntNode::alloc(S32 value)
{
   IntNode* node = allocNode<IntNode>();
   node->value = value;
   node->index = 0;
   return node;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* node = allocNode<FloatNode>();
   node->value = value;
   node->index = 0;
   return node;
}

StrConstNode* StrConstNode::alloc(const char* str, bool tag)
{
   StrConstNode* node = allocNode<StrConstNode>();
   // The node holds the pool's string, not the caller's pointer.
   node->str = poolStrdup(str);
   node->tag = tag;
   node->fVal = 0;
   node->index = 0;
   return node;
}

ConstantNode* ConstantNode::alloc(InternedString value)
{
   ConstantNode* node = allocNode<ConstantNode>();
   node->value = value;
   node->fVal = 0;
   node->index = 0;
   return node;
}

// The index comes before the value here and in AssignOpExprNode::alloc, while getChildren lists
// the value first. Both are ExprNode pointers, so swapping them compiles without complaint.
AssignExprNode* AssignExprNode::alloc(InternedString varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* node = allocNode<AssignExprNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->expr = expr;
   node->subType = TypeReqNone;
   return node;
}

AssignOpExprNode* AssignOpExprNode::alloc(InternedString varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
   AssignOpExprNode* node = allocNode<AssignOpExprNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->expr = expr;
   node->op = op;
   node->operand = 0;
   node->subType = TypeReqNone;
   return node;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* node = allocNode<TTagDerefNode>();
   node->expr = expr;
   return node;
}

TTagExprNode* TTagExprNode::alloc(InternedString tag)
{
   TTagExprNode* node = allocNode<TTagExprNode>();
   node->tag = tag;
   return node;
}

FuncCallExprNode* FuncCallExprNode::alloc(InternedString funcName, InternedString nameSpace, ExprNode* args, bool dot)
{
   FuncCallExprNode* node = allocNode<FuncCallExprNode>();
   node->funcName = funcName;
   node->nameSpace = nameSpace;
   node->args = args;
   // The dot decides first, so a method call stays one whatever the namespace. Otherwise
   // "Parent::onAdd()" is a parent call in any letter case, and "foo()" or "Other::foo()" is a
   // plain function call. The null test must come before the comparison, as a call without a
   // namespace has none to compare.
   if (dot)
      node->callType = MethodCall;
   else if (nameSpace && !Str::compareNoCase(nameSpace, "Parent"))
      node->callType = ParentCall;
   else
      node->callType = FunctionCall;
   return node;
}

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, InternedString slotName)
{
   SlotAccessNode* node = allocNode<SlotAccessNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   return node;
}

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, InternedString slotName,
                                      ExprNode* valueExpr)
{
   SlotAssignNode* node = allocNode<SlotAssignNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->valueExpr = valueExpr;
   return node;
}

// The slot name comes before the array index here, the reverse of SlotAssignNode::alloc; a literal
// null fits either place, so check the order when passing one.
SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, InternedString slotName, ExprNode* arrayExpr, S32 op,
                                          ExprNode* valueExpr)
{
   SlotAssignOpNode* node = allocNode<SlotAssignOpNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->op = op;
   node->operand = 0;
   node->valueExpr = valueExpr;
   node->subType = TypeReqNone;
   return node;
}

// slotDecls and subObjects are each the head of a chain linked through next. The slots are reached
// as ordinary children, the sub-objects through getSameLevelChildren.
ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                      InternedString parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool structDecl)
{
   ObjectDeclNode* node = allocNode<ObjectDeclNode>();
   node->classNameExpr = classNameExpr;
   node->objectNameExpr = objectNameExpr;
   node->argList = argList;
   // A missing parent becomes the interned empty string, so the field does not carry the caller's
   // null into code generation.
   node->parentObject = parentObject ? parentObject : StringTable->insert("", false);
   node->slotDecls = slotDecls;
   node->subObjects = subObjects;
   node->structDecl = structDecl;
   node->failOffset = 0;
   return node;
}
