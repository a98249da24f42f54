#pragma once
// Syntax tree of the script language. Nodes live in the compiler's node pool
// and are never freed one by one; code generation walks them twice (a size
// pass and an emit pass) that must agree word for word.
#include "script/compiler.h"

class StmtNode
{
public:
   StmtNode* next;
   InternedString fileName;
   S32 lineNumber;

   StmtNode();
   virtual ~StmtNode() {}

   /// Size pass: the number of words the statement emits. loopCount is the
   /// number of enclosing loops (break and continue need one).
   virtual U32 precompileStmt(U32 loopCount) = 0;
   /// Emit pass: writes the words at ip and returns the next ip.
   virtual U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
   virtual void setPackage(InternedString packageName);

   void addBreakCount();
   void addBreakLine(U32 ip);
   /// Links tail at the end of this node's chain.
   void append(StmtNode* tail);

   /// The most children a node has.
   static constexpr U32 MaxChildren = 4;
   /// Puts the nodes code generation descends into from this one in `out`
   /// (each the head of a chain it walks, such as a statement block or an
   /// argument list) and returns how many. The rest it walks without
   /// descending: see getSameLevelChildren.
   virtual U32 getChildren(StmtNode** /*out*/) { return 0; }
   /// The chain of children code generation walks with a stack of its own,
   /// so that they nest to any depth (an object declaration's children).
   virtual StmtNode* getSameLevelChildren() { return nullptr; }
};

/// Whether no node of the chain `items` stands deeper than `limit` levels
/// (a chain is one level; its nodes' children one more, those of
/// getSameLevelChildren none). Code generation descends one native call per
/// level; this walk keeps a stack of its own.
bool treeFitsDepth(StmtNode* items, U32 limit);

class BreakStmtNode : public StmtNode
{
   bool mEmits;

public:
   static BreakStmtNode* alloc();
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

class ContinueStmtNode : public StmtNode
{
   bool mEmits;

public:
   static ContinueStmtNode* alloc();
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

class ExprNode : public StmtNode
{
public:
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;

   virtual U32 precompile(Compiler::TypeReq type) = 0;
   virtual U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) = 0;
   virtual Compiler::TypeReq getPreferredType() = 0;
   /// True when its text is always the conversion of the number of its
   /// preferred type (arithmetic and logic; not constants, whose text is
   /// their source), so a consumer of the text may take the number instead.
   virtual bool computesNumber() { return false; }
   /// True when it has no effect and the same value wherever it is
   /// evaluated (a literal, or a unary operator of one): it may be worked
   /// out after the operand beside it instead of before.
   virtual bool isConstant() { return false; }
};

class ReturnStmtNode : public StmtNode
{
public:
   ExprNode* expr;
   static ReturnStmtNode* alloc(ExprNode* expr);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = expr;
      return 1;
   }
};

class IfStmtNode : public StmtNode
{
public:
   ExprNode* testExpr;
   StmtNode* ifBlock;
   StmtNode* elseBlock;
   U32 endifOffset;
   U32 elseOffset;
   bool integer;
   bool propagate;

   static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock, bool propagate);
   /// Replaces each case's label chain with one test against the switch value.
   void propagateSwitchExpr(ExprNode* left, bool string);
   ExprNode* getSwitchOR(ExprNode* left, ExprNode* list, bool string);

   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = testExpr;
      out[1] = ifBlock;
      out[2] = elseBlock;
      return 3;
   }
};

class LoopStmtNode : public StmtNode
{
public:
   ExprNode* testExpr;
   ExprNode* initExpr;
   ExprNode* endLoopExpr;
   StmtNode* loopBlock;
   bool isDoLoop;
   U32 breakOffset;
   U32 continueOffset;
   U32 loopBlockStartOffset;
   bool integer;

   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, ExprNode* initExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = testExpr;
      out[1] = initExpr;
      out[2] = endLoopExpr;
      out[3] = loopBlock;
      return 4;
   }
};

class VarNode;

class FunctionDeclStmtNode : public StmtNode
{
public:
   InternedString fnName;
   VarNode* args;
   StmtNode* stmts;
   InternedString nameSpace;
   InternedString package;
   U32 endOffset;
   U32 argc;

   static FunctionDeclStmtNode* alloc(InternedString fnName, InternedString nameSpace, VarNode* args, StmtNode* stmts);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   void setPackage(InternedString packageName) override;
   U32 getChildren(StmtNode** out) override
   {
      // The parameters are plain variables: nothing below them.
      out[0] = stmts;
      return 1;
   }
};

/// Kept for completeness of the node set; no syntax builds it.
class TTagSetStmtNode : public StmtNode
{
public:
   InternedString tag;
   ExprNode* valueExpr;
   ExprNode* stringExpr;
   static TTagSetStmtNode* alloc(InternedString tag, ExprNode* valueExpr, ExprNode* stringExpr);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint) override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = valueExpr;
      out[1] = stringExpr;
      return 2;
   }
};

class BinaryExprNode : public ExprNode
{
public:
   S32 op;
   ExprNode* left;
   ExprNode* right;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = left;
      out[1] = right;
      return 2;
   }
};

class FloatBinaryExprNode : public BinaryExprNode
{
public:
   /// The left operand is worked out before the right one (see precompile).
   bool leftFirst;
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool computesNumber() override { return true; }
};

class IntBinaryExprNode : public BinaryExprNode
{
public:
   Compiler::TypeReq subType;
   U32 operand;
   /// The left operand is worked out before the right one (see precompile).
   bool leftFirst;
   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   void getSubTypeOperand();
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool computesNumber() override { return true; }
};

class StreqExprNode : public BinaryExprNode
{
public:
   bool eq;
   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
};

class StrcatExprNode : public BinaryExprNode
{
public:
   S32 appendChar;
   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
};

class CommaCatExprNode : public BinaryExprNode
{
public:
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
};

class ConditionalExprNode : public ExprNode
{
public:
   ExprNode* testExpr;
   ExprNode* trueExpr;
   ExprNode* falseExpr;
   bool integer;
   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = testExpr;
      out[1] = trueExpr;
      out[2] = falseExpr;
      return 3;
   }
};

class IntUnaryExprNode : public ExprNode
{
public:
   S32 op;
   ExprNode* expr;
   bool integer;
   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool computesNumber() override { return true; }
   bool isConstant() override { return expr->isConstant(); }
   U32 getChildren(StmtNode** out) override
   {
      out[0] = expr;
      return 1;
   }
};

class FloatUnaryExprNode : public ExprNode
{
public:
   S32 op;
   ExprNode* expr;
   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool computesNumber() override { return true; }
   bool isConstant() override { return expr->isConstant(); }
   U32 getChildren(StmtNode** out) override
   {
      out[0] = expr;
      return 1;
   }
};

class VarNode : public ExprNode
{
public:
   InternedString varName;
   ExprNode* arrayIndex;
   static VarNode* alloc(InternedString varName, ExprNode* arrayIndex);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = arrayIndex;
      return 1;
   }
};

class IntNode : public ExprNode
{
public:
   S32 value;
   U32 index; // string-table offset or float-table index
   static IntNode* alloc(S32 value);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool isConstant() override { return true; }
};

class FloatNode : public ExprNode
{
public:
   F64 value;
   U32 index;
   static FloatNode* alloc(F64 value);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool isConstant() override { return true; }
};

class StrConstNode : public ExprNode
{
public:
   char* str;
   F64 fVal;
   U32 index;
   bool tag;
   static StrConstNode* alloc(const char* str, bool tag);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool isConstant() override { return true; }
};

class ConstantNode : public ExprNode
{
public:
   InternedString value;
   F64 fVal;
   U32 index;
   static ConstantNode* alloc(InternedString value);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   bool isConstant() override { return true; }
};

class AssignExprNode : public ExprNode
{
public:
   InternedString varName;
   ExprNode* expr;
   ExprNode* arrayIndex;
   Compiler::TypeReq subType;
   static AssignExprNode* alloc(InternedString varName, ExprNode* arrayIndex, ExprNode* expr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = expr;
      out[1] = arrayIndex;
      return 2;
   }
};

/// The operand type and opcode of a compound assignment operator.
void getAssignOpTypeOp(S32 op, Compiler::TypeReq& type, U32& operand);

class AssignOpExprNode : public ExprNode
{
public:
   InternedString varName;
   ExprNode* expr;
   ExprNode* arrayIndex;
   S32 op;
   U32 operand;
   Compiler::TypeReq subType;
   static AssignOpExprNode* alloc(InternedString varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = expr;
      out[1] = arrayIndex;
      return 2;
   }
};

class TTagDerefNode : public ExprNode
{
public:
   ExprNode* expr;
   static TTagDerefNode* alloc(ExprNode* expr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = expr;
      return 1;
   }
};

/// Kept for completeness of the node set; no syntax builds it.
class TTagExprNode : public ExprNode
{
public:
   InternedString tag;
   static TTagExprNode* alloc(InternedString tag);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
};

class FuncCallExprNode : public ExprNode
{
public:
   enum CallKind
   {
      FunctionCall = 0,
      MethodCall = 1,
      ParentCall = 2,
   };
   InternedString funcName;
   InternedString nameSpace;
   ExprNode* args;
   U32 callType;
   static FuncCallExprNode* alloc(InternedString funcName, InternedString nameSpace, ExprNode* args, bool dot);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = args;
      return 1;
   }
};

class SlotAccessNode : public ExprNode
{
public:
   ExprNode* objectExpr;
   ExprNode* arrayExpr;
   InternedString slotName;
   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, InternedString slotName);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = objectExpr;
      out[1] = arrayExpr;
      return 2;
   }
};

class SlotAssignNode : public ExprNode
{
public:
   ExprNode* objectExpr;
   ExprNode* arrayExpr;
   InternedString slotName;
   ExprNode* valueExpr;
   /// How the value reaches the field: as text, or as the number it computes.
   Compiler::TypeReq valueType;
   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, InternedString slotName, ExprNode* valueExpr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = objectExpr;
      out[1] = arrayExpr;
      out[2] = valueExpr;
      return 3;
   }
};

class SlotAssignOpNode : public ExprNode
{
public:
   ExprNode* objectExpr;
   ExprNode* arrayExpr;
   InternedString slotName;
   S32 op;
   U32 operand;
   ExprNode* valueExpr;
   Compiler::TypeReq subType;
   static SlotAssignOpNode* alloc(ExprNode* objectExpr, InternedString slotName, ExprNode* arrayExpr, S32 op,
                                  ExprNode* valueExpr);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   U32 getChildren(StmtNode** out) override
   {
      out[0] = objectExpr;
      out[1] = arrayExpr;
      out[2] = valueExpr;
      return 3;
   }
};

class ObjectDeclNode : public ExprNode
{
public:
   ExprNode* classNameExpr;
   InternedString parentObject;
   ExprNode* objectNameExpr;
   ExprNode* argList;
   SlotAssignNode* slotDecls;
   ObjectDeclNode* subObjects;
   bool structDecl;
   U32 failOffset;
   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                InternedString parentObject, SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                bool structDecl);
   U32 precompile(Compiler::TypeReq type) override;
   U32 compile(CodeWord* code, U32 ip, Compiler::TypeReq type) override;
   Compiler::TypeReq getPreferredType() override;
   /// The whole nest of declarations from this one (`root` for the outermost).
   U32 precompileSubObject(bool root);
   U32 compileSubObject(CodeWord* code, U32 ip, bool root);
   /// This declaration's own words, without its children's: the size, and
   /// the words up to its AddObject (`failPatch` receives the place of its
   /// failure offset) and from its EndObject on.
   U32 precompileOwnWords();
   U32 compileOpening(CodeWord* code, U32 ip, bool root, U32& failPatch);
   U32 compileClosing(U32 ip, bool root, U32 failPatch);
   U32 getChildren(StmtNode** out) override
   {
      out[0] = classNameExpr;
      out[1] = objectNameExpr;
      out[2] = argList;
      out[3] = slotDecls;
      return 4;
   }
   StmtNode* getSameLevelChildren() override { return subObjects; }
};

/// Size and emit a statement list (records line breaks inside functions).
U32 precompileBlock(StmtNode* block, U32 loopCount);
U32 compileBlock(StmtNode* block, CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint);
