// Recursive-descent parser of the script language with precedence climbing for
// binary operators. It accepts exactly the LALR(1) language of the script
// grammar (no error recovery: the first error ends the parse) and builds the
// syntax tree as it goes; each finished top-level item is appended to the
// compiler's statement list at once.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/ast.h"
#include "script/compiler.h"
#include "script/console.h"
#include "script/scriptScanner.h"
#include "script/scriptTokens.h"

using namespace ScriptToken;

namespace
{
// How deep a statement may nest. The statement stands at level 0 and its
// parts at level 1; every construct holds its own parts one level below
// itself (a bracket's content, a call's arguments, an index, an assigned
// value, the operand of a unary operator, the test and the body of an if, a
// loop or a switch case), and every link of a chain (of binary operators, of
// field reads and method calls, of index parts, of switch cases or case
// labels) stands one level below the link before it. A statement whose parts
// reach more than 10,000 levels below their own is refused as the parser
// stack overflow the grammar's 10,000 entries would be. The children of an
// object declaration stand at its own level: they nest to any depth.
const U32 MaxNesting = 10000;
const U32 DeepestLevel = 1 + MaxNesting;
// Code generation descends one native call per level of the tree, on a
// stack made for that depth (see CodeBlock::generate). The tree may stand a
// few times deeper than the levels counted above (a chain's later links lift
// what came before them; a switch's value stands under every case); an item
// whose tree stands deeper than this bound is refused in the same way.
const U32 TreeDepthLimit = 4 * MaxNesting;

struct ParseAbort
{
   S32 code;
};

S32 sTok = End;
ScriptScanner::Value sVal;
S32 sTokLine = 1;
S32 sLastLine = 1;
// The level of the part being parsed (see MaxNesting).
U32 sLevel = 0;
// Tokens read so far, and the count at which the innermost statement being
// parsed began.
U32 sTokCount = 0;
U32 sStatementStart = 0;

void next()
{
   sLastLine = sTokLine;
   sTok = ScriptScanner::lex(sVal);
   sTokLine = ScriptScanner::currentLine();
   sTokCount++;
}

// A statement being parsed, for the duration of its parse.
struct StatementScope
{
   U32 outer;
   StatementScope() : outer(sStatementStart) { sStatementStart = sTokCount; }
   ~StatementScope() { sStatementStart = outer; }
};

// How the message names a token the parser expected.
const char* tokenText(S32 tok)
{
   switch (tok) {
   case Identifier: return "a name";
   case Variable: return "a variable";
   case KwWhile: return "'while'";
   case KwCase: return "'case'";
   case KwFunction: return "'function'";
   case ColonColon: return "'::'";
   default: break;
   }
   static char text[4];
   text[0] = '\'';
   text[1] = char(tok);
   text[2] = '\'';
   text[3] = 0;
   return text;
}

// Reports the token in hand as unexpected (`expected`, when known, names the
// token the grammar wanted there) and ends the parse. A token that begins a
// new line in the middle of a construct is where the construct was cut
// short: the line named is the one it stopped on, as for a missing ";".
[[noreturn]] void fail(S32 expected = -1)
{
   const bool midStatement = sTokCount != sStatementStart;
   const S32 line = midStatement && sTokLine > sLastLine ? sLastLine : sTokLine;
   if (expected < 0)
      scriptSyntaxError("parse error", line);
   else {
      char message[64];
      std::snprintf(message, sizeof(message), "parse error: expected %s", tokenText(expected));
      scriptSyntaxError(message, line);
   }
   throw ParseAbort{1};
}

void expect(S32 tok)
{
   if (sTok != tok)
      fail(tok);
   next();
}

InternedString expectIdent()
{
   if (sTok != Identifier)
      fail(Identifier);
   InternedString name = sVal.s;
   next();
   return name;
}

[[noreturn]] void tooDeep()
{
   scriptSyntaxError("parser stack overflow");
   throw ParseAbort{2};
}

// The parts of a construct, one level below it, while they are parsed.
struct Deeper
{
   Deeper()
   {
      if (++sLevel > DeepestLevel)
         tooDeep();
   }
   ~Deeper() { sLevel--; }
};

// A chain being parsed: each link puts the parts after it one level deeper,
// until the chain ends.
struct Chain
{
   U32 links = 0;
   void link()
   {
      links++;
      if (++sLevel > DeepestLevel)
         tooDeep();
   }
   ~Chain() { sLevel -= links; }
};

// A list built one item at a time: each item is linked at the kept tail, so
// a long list costs what it holds rather than a walk to its end per item.
template <class T>
struct NodeList
{
   T* head = nullptr;
   StmtNode* tail = nullptr;
   void add(T* node)
   {
      if (tail)
         tail->next = node;
      else
         head = node;
      for (tail = node; tail->next;)
         tail = tail->next;
   }
};

ExprNode* parseExpr(U32 minPrec, bool* sideEffect = nullptr);
StmtNode* parseStatement();
ObjectDeclNode* parseObjectCreation();

U32 binaryPrecedence(S32 tok)
{
   switch (tok) {
   case '?':
      return 1;
   case LogicalOr:
      return 2;
   case LogicalAnd:
      return 3;
   case '|':
      return 4;
   case '^':
      return 5;
   case '&':
      return 6;
   case Equal:
   case NotEqual:
      return 7;
   case '<':
   case '>':
   case LessEqual:
   case GreaterEqual:
      return 8;
   case Concat:
   case StrEqual:
   case StrNotEqual:
      return 9;
   case Shl:
   case Shr:
      return 10;
   case '+':
   case '-':
      return 11;
   case '*':
   case '/':
   case '%':
      return 12;
   default:
      return 0;
   }
}

ExprNode* makeBinary(S32 tok, S32 separator, ExprNode* left, ExprNode* right)
{
   switch (tok) {
   case '+':
   case '-':
   case '*':
   case '/':
      return FloatBinaryExprNode::alloc(tok, left, right);
   case Concat:
      return StrcatExprNode::alloc(left, right, separator);
   case StrEqual:
      return StreqExprNode::alloc(left, right, true);
   case StrNotEqual:
      return StreqExprNode::alloc(left, right, false);
   default:
      return IntBinaryExprNode::alloc(tok, left, right);
   }
}

// The operator of a compound assignment token, or 0.
S32 compoundOperator(S32 tok)
{
   switch (tok) {
   case PlusAssign:
   case PlusPlus:
      return '+';
   case MinusAssign:
   case MinusMinus:
      return '-';
   case MulAssign:
      return '*';
   case DivAssign:
      return '/';
   case ModAssign:
      return '%';
   case AndAssign:
      return '&';
   case XorAssign:
      return '^';
   case OrAssign:
      return '|';
   case ShlAssign:
      return Shl;
   case ShrAssign:
      return Shr;
   default:
      return 0;
   }
}

// The value of a compound assignment after its operator token was read.
ExprNode* parseCompoundValue(S32 tok)
{
   if (tok == PlusPlus || tok == MinusMinus)
      return FloatNode::alloc(1);
   return parseExpr(1);
}

// expression { "," expression } joined for an array index.
ExprNode* parseIndexList()
{
   Chain parts;
   ExprNode* index = parseExpr(1);
   while (sTok == ',') {
      parts.link();
      next();
      ExprNode* more = parseExpr(1);
      index = CommaCatExprNode::alloc(index, more);
   }
   return index;
}

// "(" [ expression { "," expression } ] ")" with the "(" already read.
ExprNode* parseArguments()
{
   NodeList<ExprNode> args;
   if (sTok != ')') {
      args.add(parseExpr(1));
      while (sTok == ',') {
         next();
         args.add(parseExpr(1));
      }
   }
   expect(')');
   return args.head;
}

ExprNode* parsePrimary(bool& sideEffect)
{
   sideEffect = false;
   switch (sTok) {
   case IntLiteral: {
      S32 v = sVal.i;
      next();
      return IntNode::alloc(v);
   }
   case FloatLiteral: {
      F64 v = sVal.f;
      next();
      return FloatNode::alloc(v);
   }
   case StringLiteral:
   case TaggedStringLiteral: {
      bool tag = sTok == TaggedStringLiteral;
      char* text = sVal.str;
      next();
      return StrConstNode::alloc(text, tag);
   }
   case KwBreak:
      next();
      return ConstantNode::alloc(StringTable->insert("break", false));
   case Identifier: {
      InternedString name = sVal.s;
      next();
      if (sTok == '(') {
         Deeper level;
         next();
         ExprNode* args = parseArguments();
         sideEffect = true;
         return FuncCallExprNode::alloc(name, nullptr, args, false);
      }
      if (sTok == ColonColon) {
         Deeper level;
         next();
         InternedString fn = expectIdent();
         expect('(');
         ExprNode* args = parseArguments();
         sideEffect = true;
         return FuncCallExprNode::alloc(fn, name, args, false);
      }
      return ConstantNode::alloc(name);
   }
   case Variable: {
      InternedString name = sVal.s;
      next();
      ExprNode* index = nullptr;
      if (sTok == '[') {
         Deeper level;
         next();
         index = parseIndexList();
         expect(']');
      }
      if (sTok == '=') {
         Deeper level;
         next();
         ExprNode* value = parseExpr(1);
         sideEffect = true;
         return AssignExprNode::alloc(name, index, value);
      }
      if (S32 op = compoundOperator(sTok)) {
         S32 tok = sTok;
         Deeper level;
         next();
         ExprNode* value = parseCompoundValue(tok);
         sideEffect = true;
         return AssignOpExprNode::alloc(name, index, value, op);
      }
      return VarNode::alloc(name, index);
   }
   case '(': {
      Deeper level;
      next();
      ExprNode* inner = parseExpr(1);
      expect(')');
      return inner;
   }
   case KwNew: {
      next();
      sideEffect = true;
      return parseObjectCreation();
   }
   default:
      fail();
   }
}

// Field accesses, method calls and field assignments after a primary. Each
// link is a level below the one before; what a link holds (its arguments,
// index or value) stands at the link's level.
ExprNode* parsePostfixFrom(ExprNode* node, bool& sideEffect)
{
   Chain links;
   while (sTok == '.') {
      links.link();
      next();
      InternedString name = expectIdent();
      if (sTok == '(') {
         next();
         ExprNode* args = parseArguments();
         node->append(args);
         node = FuncCallExprNode::alloc(name, nullptr, node, true);
         sideEffect = true;
         continue;
      }
      ExprNode* index = nullptr;
      if (sTok == '[') {
         next();
         index = parseIndexList();
         expect(']');
      }
      if (sTok == '=') {
         next();
         if (sTok == '{') {
            // Only the first expression of the list is ever compiled.
            next();
            NodeList<ExprNode> list;
            list.add(parseExpr(1));
            while (sTok == ',') {
               next();
               list.add(parseExpr(1));
            }
            expect('}');
            node = SlotAssignNode::alloc(node, index, name, list.head);
         }
         else
            node = SlotAssignNode::alloc(node, index, name, parseExpr(1));
         sideEffect = true;
         continue;
      }
      if (S32 op = compoundOperator(sTok)) {
         S32 tok = sTok;
         next();
         ExprNode* value = parseCompoundValue(tok);
         node = SlotAssignOpNode::alloc(node, name, index, op, value);
         sideEffect = true;
         continue;
      }
      node = SlotAccessNode::alloc(node, index, name);
      sideEffect = false;
   }
   return node;
}

ExprNode* parsePostfix(bool& sideEffect)
{
   ExprNode* node = parsePrimary(sideEffect);
   return parsePostfixFrom(node, sideEffect);
}

ExprNode* parseUnary(bool& sideEffect)
{
   S32 tok = sTok;
   if (tok == '-' || tok == '!' || tok == '~' || tok == '*') {
      Deeper level;
      next();
      bool inner;
      ExprNode* operand = parseUnary(inner);
      sideEffect = false;
      if (tok == '-')
         return FloatUnaryExprNode::alloc('-', operand);
      if (tok == '*')
         return TTagDerefNode::alloc(operand);
      return IntUnaryExprNode::alloc(tok, operand);
   }
   return parsePostfix(sideEffect);
}

// Binary operators and conditionals after a first operand.
ExprNode* parseExprFrom(ExprNode* left, bool se, U32 minPrec, bool* sideEffect)
{
   Chain links;
   for (;;) {
      S32 tok = sTok;
      U32 prec = binaryPrecedence(tok);
      if (!prec || prec < minPrec)
         break;
      S32 separator = sVal.i;
      links.link();
      next();
      if (tok == '?') {
         ExprNode* whenTrue = parseExpr(1);
         expect(':');
         ExprNode* whenFalse = parseExpr(prec + 1);
         left = ConditionalExprNode::alloc(left, whenTrue, whenFalse);
      }
      else {
         ExprNode* right = parseExpr(prec + 1);
         left = makeBinary(tok, separator, left, right);
      }
      se = false;
   }
   if (sideEffect)
      *sideEffect = se;
   return left;
}

ExprNode* parseExpr(U32 minPrec, bool* sideEffect)
{
   bool se;
   ExprNode* left = parseUnary(se);
   return parseExprFrom(left, se, minPrec, sideEffect);
}

// Field initializers of an object body: Identifier ["[" index "]"] "=" expr ";"
// or "datablock" "=" expr ";".
SlotAssignNode* parseFieldInitializers()
{
   NodeList<SlotAssignNode> slots;
   for (;;) {
      InternedString name;
      ExprNode* index = nullptr;
      if (sTok == Identifier) {
         name = sVal.s;
         next();
         if (sTok == '[') {
            next();
            index = parseIndexList();
            expect(']');
         }
      }
      else if (sTok == KwDatablock) {
         name = StringTable->insert("datablock", false);
         next();
      }
      else
         return slots.head;
      expect('=');
      ExprNode* value = parseExpr(1);
      expect(';');
      slots.add(SlotAssignNode::alloc(nullptr, index, name, value));
   }
}

// An object declaration being read: its parts so far.
struct OpenDeclaration
{
   ExprNode* className = nullptr;
   ExprNode* objectName = nullptr;
   InternedString parent = nullptr;
   NodeList<ExprNode> args;
   SlotAssignNode* slots = nullptr;
   NodeList<ObjectDeclNode> children;

   ObjectDeclNode* finish()
   {
      return ObjectDeclNode::alloc(className, objectName, args.head, parent, slots, children.head, false);
   }
};

// After "new": class "(" [name] [":" parent] ["," args] ")", and the "{" and
// field initializers of a body when one follows: true when a body is open.
// The parts stand one level below the declaration.
bool parseDeclarationHead(OpenDeclaration& decl)
{
   Deeper level;
   if (sTok == Identifier) {
      decl.className = ConstantNode::alloc(sVal.s);
      next();
   }
   else if (sTok == '(') {
      next();
      decl.className = parseExpr(1);
      expect(')');
   }
   else
      fail();
   expect('(');
   if (sTok != ':' && sTok != ',' && sTok != ')')
      decl.objectName = parseExpr(1);
   if (sTok == ':') {
      next();
      decl.parent = expectIdent();
   }
   if (sTok == ',') {
      next();
      decl.args.add(parseExpr(1));
      while (sTok == ',') {
         next();
         decl.args.add(parseExpr(1));
      }
   }
   expect(')');
   if (!decl.objectName)
      decl.objectName = StrConstNode::alloc("", false);
   if (sTok != '{')
      return false;
   next();
   decl.slots = parseFieldInitializers();
   return true;
}

// After "new": a declaration with its body: fields, then child declarations
// ("new" ... ";"). Children nest to any depth: the declarations still open
// around the one being read are kept here rather than on the native stack.
ObjectDeclNode* parseObjectCreation()
{
   std::vector<OpenDeclaration> open;
   for (;;) {
      OpenDeclaration decl;
      if (parseDeclarationHead(decl)) {
         if (sTok == KwNew) {
            next();
            open.push_back(decl);
            continue;
         }
         expect('}');
      }
      // Each declaration finished is a child of the one open around it; the
      // next child, if any, is read at once.
      ObjectDeclNode* done = decl.finish();
      for (;;) {
         if (open.empty())
            return done;
         OpenDeclaration& outer = open.back();
         outer.children.add(done);
         expect(';');
         if (sTok == KwNew) {
            next();
            break;
         }
         expect('}');
         done = outer.finish();
         open.pop_back();
      }
   }
}

// "{" statements "}" or one statement.
StmtNode* parseStatementsUntil(S32 closer1, S32 closer2 = -1, S32 closer3 = -1)
{
   StmtNode* head = nullptr;
   StmtNode* tail = nullptr;
   while (sTok != closer1 && sTok != closer2 && sTok != closer3) {
      // The text ended inside the braces.
      if (sTok == End)
         fail(closer1);
      StmtNode* stmt = parseStatement();
      if (!head)
         head = stmt;
      else
         tail->next = stmt;
      tail = stmt;
   }
   return head;
}

StmtNode* parseBody()
{
   if (sTok == '{') {
      next();
      StmtNode* block = parseStatementsUntil('}');
      expect('}');
      return block;
   }
   return parseStatement();
}

// A switch becomes a chain of ifs, one per case, each in the else of the
// one before: every case is a level below the one before it, and each of its
// labels is tested (against the value) a level below the one before it.
StmtNode* parseSwitch()
{
   bool isString = sTok == KwSwitchStr;
   next();
   expect('(');
   ExprNode* value;
   {
      // The value is tested beside the first label.
      Deeper level;
      Deeper test;
      value = parseExpr(1);
   }
   expect(')');
   expect('{');

   IfStmtNode* first = nullptr;
   IfStmtNode* last = nullptr;
   if (sTok != KwCase)
      fail(KwCase);
   Chain cases;
   while (sTok == KwCase) {
      S32 line = sTokLine;
      cases.link();
      next();
      NodeList<ExprNode> labels;
      {
         Chain tests;
         tests.link();
         labels.add(parseExpr(1));
         while (sTok == KwOr) {
            next();
            tests.link();
            labels.add(parseExpr(1));
         }
      }
      expect(':');
      StmtNode* stmts = parseStatementsUntil(KwCase, KwDefault, '}');
      IfStmtNode* node = IfStmtNode::alloc(line, labels.head, stmts, nullptr, false);
      if (last) {
         last->elseBlock = node;
         last->propagate = true;
      }
      else
         first = node;
      last = node;
   }
   if (sTok == KwDefault) {
      next();
      expect(':');
      last->elseBlock = parseStatementsUntil('}');
   }
   expect('}');
   first->propagateSwitchExpr(value, isString);
   return first;
}

StmtNode* parseDatablock()
{
   next();
   InternedString className = expectIdent();
   expect('(');
   InternedString objectName = expectIdent();
   InternedString parent = nullptr;
   if (sTok == ':') {
      next();
      parent = expectIdent();
   }
   expect(')');
   expect('{');
   Deeper level;
   SlotAssignNode* slots = parseFieldInitializers();
   if (!slots)
      fail();
   expect('}');
   expect(';');
   return ObjectDeclNode::alloc(ConstantNode::alloc(className), ConstantNode::alloc(objectName), nullptr, parent,
                                slots, nullptr, true);
}

StmtNode* parseStatement()
{
   StatementScope statement;
   switch (sTok) {
   case KwIf: {
      Deeper level;
      S32 line = sTokLine;
      next();
      expect('(');
      ExprNode* test = parseExpr(1);
      expect(')');
      StmtNode* then = parseBody();
      StmtNode* otherwise = nullptr;
      if (sTok == KwElse) {
         next();
         otherwise = parseBody();
      }
      return IfStmtNode::alloc(line, test, then, otherwise, false);
   }
   case KwWhile: {
      Deeper level;
      S32 line = sTokLine;
      next();
      expect('(');
      ExprNode* test = parseExpr(1);
      expect(')');
      StmtNode* body = parseBody();
      return LoopStmtNode::alloc(line, test, nullptr, nullptr, body, false);
   }
   case KwDo: {
      Deeper level;
      next();
      StmtNode* body = parseBody();
      S32 line = sTokLine;
      expect(KwWhile);
      expect('(');
      ExprNode* test = parseExpr(1);
      expect(')');
      return LoopStmtNode::alloc(line, test, nullptr, nullptr, body, true);
   }
   case KwFor: {
      Deeper level;
      S32 line = sTokLine;
      next();
      expect('(');
      ExprNode* init = sTok != ';' ? parseExpr(1) : nullptr;
      expect(';');
      ExprNode* test = sTok != ';' ? parseExpr(1) : nullptr;
      expect(';');
      ExprNode* end = sTok != ')' ? parseExpr(1) : nullptr;
      expect(')');
      StmtNode* body = parseBody();
      return LoopStmtNode::alloc(line, test, init, end, body, false);
   }
   case KwSwitch:
   case KwSwitchStr:
      return parseSwitch();
   case KwDatablock:
      return parseDatablock();
   case KwContinue:
      next();
      expect(';');
      return ContinueStmtNode::alloc();
   case KwReturn: {
      next();
      ExprNode* value = nullptr;
      if (sTok != ';')
         value = parseExpr(1);
      expect(';');
      return ReturnStmtNode::alloc(value);
   }
   case KwBreak: {
      next();
      if (sTok == ';') {
         next();
         return BreakStmtNode::alloc();
      }
      // Otherwise "break" is the bare word starting an expression ("break.x = 1;").
      bool se = false;
      ExprNode* node = parsePostfixFrom(ConstantNode::alloc(StringTable->insert("break", false)), se);
      bool sideEffect = false;
      node = parseExprFrom(node, se, 1, &sideEffect);
      if (!sideEffect)
         fail();
      expect(';');
      return node;
   }
   default:
      break;
   }

   bool sideEffect = false;
   ExprNode* expr = parseExpr(1, &sideEffect);
   if (!sideEffect)
      fail();
   expect(';');
   return expr;
}

FunctionDeclStmtNode* parseFunction()
{
   next();
   InternedString first = expectIdent();
   InternedString nameSpace = nullptr;
   InternedString name = first;
   if (sTok == ColonColon) {
      next();
      nameSpace = first;
      name = expectIdent();
   }
   expect('(');
   NodeList<VarNode> params;
   if (sTok == Variable) {
      params.add(VarNode::alloc(sVal.s, nullptr));
      next();
      while (sTok == ',') {
         next();
         if (sTok != Variable)
            fail(Variable);
         params.add(VarNode::alloc(sVal.s, nullptr));
         next();
      }
   }
   expect(')');
   expect('{');
   StmtNode* body = parseStatementsUntil('}');
   expect('}');
   return FunctionDeclStmtNode::alloc(name, nameSpace, params.head, body);
}

StmtNode* parsePackage()
{
   next();
   InternedString name = expectIdent();
   expect('{');
   if (sTok != KwFunction)
      fail(KwFunction);
   NodeList<StmtNode> functions;
   while (sTok == KwFunction) {
      FunctionDeclStmtNode* fn = parseFunction();
      fn->setPackage(name);
      functions.add(fn);
   }
   expect('}');
   expect(';');
   return functions.head;
}

S32 parseAll()
{
   sLevel = 0;
   sTokCount = sStatementStart = 0;
   sTokLine = sLastLine = ScriptScanner::currentLine();
   try {
      next();
      while (sTok != End) {
         StmtNode* item;
         if (sTok == KwFunction)
            item = parseFunction();
         else if (sTok == KwPackage)
            item = parsePackage();
         else
            item = parseStatement();
         if (!treeFitsDepth(item, TreeDepthLimit)) {
            scriptSyntaxError("parser stack overflow", sLastLine);
            return 2;
         }
         Compiler::appendStatement(item);
      }
      return 0;
   }
   catch (const ParseAbort& abort) {
      return abort.code;
   }
}

InternedString parserFileName()
{
   return ScriptScanner::currentFileName();
}

// Nodes take the line of the last token of their construct.
S32 parserNodeLine()
{
   return sLastLine;
}

void installText(const char* text, InternedString fileName)
{
   ScriptScanner::installText(text, fileName);
}
}

void Compiler::registerScriptGrammar()
{
   addScriptParser("cs", parserFileName, parserNodeLine, parseAll, ScriptScanner::resetScanner, installText, true);
}

void scriptSyntaxError(const char* message)
{
   scriptSyntaxError(message, ScriptScanner::currentLine());
}

void scriptSyntaxError(const char* message, S32 line)
{
   Compiler::gSyntaxError = true;
   if (Compiler::gQuiet)
      return;
   InternedString fileName = ScriptScanner::currentFileName();
   if (!fileName) {
      Con::errorfType(ConsoleLogEntry::Script, "%s", message);
      return;
   }
   Con::errorfType(ConsoleLogEntry::Script, "%s Line: %d - %s", fileName, line, message);

   // The excerpt: text before the read position, "##", the character there,
   // "##", and the text after it.
   const char* text = ScriptScanner::text();
   U32 length = U32(std::strlen(text));
   U32 pos = ScriptScanner::readPosition();
   if (pos > length)
      pos = length;

   U32 back = 0;
   while (back < pos && back < 1014) {
      char c = text[pos - 1 - back];
      if ((c == '\r' || c == '\n') && back > 256)
         break;
      back++;
   }
   U32 forward = 0;
   U32 after = pos < length ? pos + 1 : pos;
   while (after + forward < length && forward < 511 && back + 1 + forward < 1016) {
      char c = text[after + forward];
      if ((c == '\r' || c == '\n') && forward > 256)
         break;
      forward++;
   }

   char excerpt[1024 + 8];
   U32 out = 0;
   std::memcpy(excerpt + out, text + pos - back, back);
   out += back;
   excerpt[out++] = '#';
   excerpt[out++] = '#';
   if (pos < length)
      excerpt[out++] = text[pos];
   excerpt[out++] = '#';
   excerpt[out++] = '#';
   std::memcpy(excerpt + out, text + after, forward);
   out += forward;
   excerpt[out] = 0;
   for (U32 i = 0; i < out; i++)
      if (excerpt[i] == '\r' && excerpt[i + 1] != '\n')
         excerpt[i] = '\n';

   Con::warnfType(ConsoleLogEntry::Script, ">>> Advanced script error report.  Line %d.", line);
   Con::warnfType(ConsoleLogEntry::Script, ">>> Some error context, with ## on sides of error halt:");
   Con::errorfType(ConsoleLogEntry::Script, "%s", excerpt);
   Con::warnfType(ConsoleLogEntry::Script, ">>> Error report complete.\n");

   char heading[512];
   Str::format(heading, sizeof(heading), "%s Line: %d - %s\n", fileName, line, message);
   Compiler::noteSyntaxErrorReport((std::string(heading) + excerpt).c_str());

   Compiler::publishScriptError(fileName, line);
}
