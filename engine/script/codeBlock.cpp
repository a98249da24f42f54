// Code blocks: the list of loaded scripts, line lookup and breakpoints, and
// the two ways code comes to exist (compiling text, loading a compiled file).
#include "script/codeBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/ast.h"
#include "script/console.h"
#include "script/debugHook.h"
#include "script/preparedCode.h"
#include "script/scriptFiles.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformStack.h"
#include "base/platformAssert.h"

using namespace Compiler;

CodeBlock* CodeBlock::smCodeBlockList = nullptr;
CodeBlock* CodeBlock::smCurrentCodeBlock = nullptr;
bool CodeBlock::smTopLevelRunAbandoned = false;

CodeBlock::CodeBlock()
   : name(nullptr), modFolder(StringTable->insert("", false)), globalStrings(nullptr), globalStringsSize(0),
     functionStrings(nullptr), functionStringsSize(0), globalFloats(nullptr), globalFloatCount(0),
     functionFloats(nullptr), functionFloatCount(0), code(nullptr), codeSize(0), refCount(0), lineBreakPairCount(0),
     lineBreakPairs(nullptr), breakListSize(0), breakList(nullptr), nextFile(nullptr), prepared(nullptr)
{
}

CodeBlock::~CodeBlock()
{
   if (name)
      leaveList();
   freeContents();
}

void CodeBlock::freeContents()
{
   delete prepared;
   prepared = nullptr;
   delete[] globalStrings;
   delete[] functionStrings;
   delete[] globalFloats;
   delete[] functionFloats;
   delete[] code;
   delete[] lineBreakPairs;
   delete[] breakList;
   globalStrings = functionStrings = nullptr;
   globalFloats = functionFloats = nullptr;
   code = nullptr;
   lineBreakPairs = nullptr;
   breakList = nullptr;
   globalStringsSize = functionStringsSize = globalFloatCount = functionFloatCount = 0;
   codeSize = lineBreakPairCount = breakListSize = 0;
   functionRanges.clear();
   topLevelLines.clear();
}

// --- List ----------------------------------------------------------------------------

void CodeBlock::enterList()
{
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->nextFile)
      if ((*walk)->name == name) {
         CodeBlock* old = *walk;
         *walk = old->nextFile;
         old->nextFile = nullptr;
         old->disarmAllLines();
         break;
      }
   nextFile = smCodeBlockList;
   smCodeBlockList = this;
}

void CodeBlock::leaveList()
{
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->nextFile)
      if (*walk == this) {
         *walk = nextFile;
         break;
      }
   nextFile = nullptr;
   disarmAllLines();
}

CodeBlock* CodeBlock::findByName(InternedString blockName)
{
   for (CodeBlock* walk = smCodeBlockList; walk; walk = walk->nextFile)
      if (walk->name == blockName)
         return walk;
   return nullptr;
}

InternedString CodeBlock::getCurrentFileName()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->name : nullptr;
}

void CodeBlock::destroy()
{
   delete this;
}

// --- Lines and breakpoints ---------------------------------------------------------------

void CodeBlock::buildBreakList()
{
   // The runs are built from the distinct lines in order: statements sharing a
   // line, or a do-loop whose line follows its body, never make a negative gap.
   std::vector<U32> lines;
   lines.reserve(lineBreakPairCount);
   for (U32 i = 0; i < lineBreakPairCount; i++) {
      U32 line = lineBreakPairs[i * 2];
      U32 offset = lineBreakPairs[i * 2 + 1];
      U32 op = offset < codeSize ? U32(code[offset]) & 0xFF : NoLineOpcode;
      lineBreakPairs[i * 2] = (line << 8) | op;
      lines.push_back(line);
   }
   std::sort(lines.begin(), lines.end());
   lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

   std::vector<U32> list;
   S64 previous = -1;
   U32 run = 0;
   for (U32 line : lines) {
      if (S64(line) == previous + 1)
         run++;
      else {
         if (run)
            list.push_back(run);
         list.push_back(U32(S64(line) - (previous < 0 ? 0 : previous) - 1));
         run = 1;
      }
      previous = line;
   }
   if (run)
      list.push_back(run);

   delete[] breakList;
   breakListSize = U32(list.size());
   breakList = breakListSize ? new U32[breakListSize] : nullptr;
   for (U32 i = 0; i < breakListSize; i++)
      breakList[i] = list[i];

   if (DebugHook* debugger = DebugHook::installed())
      debugger->onFileLoaded(this);
}

bool CodeBlock::armLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if ((lineBreakPairs[i * 2] >> 8) == line) {
         code[lineBreakPairs[i * 2 + 1]] = Breakpoint;
         codeWordChanged(lineBreakPairs[i * 2 + 1]);
         return true;
      }
   return false;
}

void CodeBlock::disarmLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if ((lineBreakPairs[i * 2] >> 8) == line) {
         code[lineBreakPairs[i * 2 + 1]] = lineBreakPairs[i * 2] & 0xFF;
         codeWordChanged(lineBreakPairs[i * 2 + 1]);
         return;
      }
}

void CodeBlock::armAllLines()
{
   for (U32 i = 0; i < lineBreakPairCount; i++) {
      code[lineBreakPairs[i * 2 + 1]] = Breakpoint;
      codeWordChanged(lineBreakPairs[i * 2 + 1]);
   }
}

void CodeBlock::disarmAllLines()
{
   if (!breakList)
      return; // opcodes are kept only once the break list is built
   for (U32 i = 0; i < lineBreakPairCount; i++) {
      code[lineBreakPairs[i * 2 + 1]] = lineBreakPairs[i * 2] & 0xFF;
      codeWordChanged(lineBreakPairs[i * 2 + 1]);
   }
}

U32 CodeBlock::firstBreakableLineFrom(U32 line) const
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if ((lineBreakPairs[i * 2] >> 8) >= line)
         return lineBreakPairs[i * 2] >> 8;
   return 0;
}

void CodeBlock::lineForOffset(U32 ip, U32& line, U32& opcode) const
{
   line = 0;
   opcode = NoLineOpcode;
   if (!lineBreakPairCount)
      return;
   U32 first = lineBreakPairs[1];
   if (ip < first)
      return;
   // The last body starting at or before ip is the only one that can hold it.
   bool inFunction = false;
   for (size_t i = functionRanges.size(); i >= 2; i -= 2) {
      if (functionRanges[i - 2] <= ip) {
         inFunction = ip < functionRanges[i - 1];
         break;
      }
   }
   if (!inFunction)
      return;
   // The last entry at or before ip.
   U32 lo = 0, hi = lineBreakPairCount;
   while (hi - lo > 1) {
      U32 mid = (lo + hi) / 2;
      if (lineBreakPairs[mid * 2 + 1] <= ip)
         lo = mid;
      else
         hi = mid;
   }
   line = lineBreakPairs[lo * 2] >> 8;
   opcode = lineBreakPairs[lo * 2] & 0xFF;
}

U32 CodeBlock::messageLine(U32 ip)
{
   U32 line, opcode;
   lineForOffset(ip, line, opcode);
   if (line)
      return line;
   if (mTopLevelLinesUnread)
      learnTopLevelLines();
   // The last top-level statement starting at or before ip holds it (a
   // function body inside a statement has lines of its own).
   auto pairs = topLevelLines.size() / 2;
   size_t lo = 0, hi = pairs;
   while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (topLevelLines[mid * 2] <= ip)
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo ? topLevelLines[(lo - 1) * 2 + 1] : 0;
}

void CodeBlock::learnTopLevelLines()
{
   mTopLevelLinesUnread = false;
   std::string text;
   if (!name || !ScriptFiles::readAll(name, text))
      return;
   // The script compiles to the same words as its compiled file, unless it
   // changed since: then its lines would be wrong, and none are better.
   CodeBlock again;
   gQuiet = true;
   const GenerateResult result = again.generate(name, text.c_str(), true);
   gQuiet = false;
   again.name = nullptr;
   if (result != GenerateOk || again.codeSize != codeSize)
      return;
   for (U32 i = 0; i < codeSize; i++) {
      const OperandKind* kinds;
      const U32 op = U32(again.code[i]);
      if (op != U32(code[i]) && U32(code[i]) != Breakpoint)
         return;
      if (op >= InstructionCount)
         return;
      // Operands may differ (identifiers, patched calls): skip them.
      i += instructionOperands(op, &kinds);
      if (op == DefineFunction && i + 1 < codeSize)
         i += U32(again.code[i]);
   }
   topLevelLines = std::move(again.topLevelLines);
}

const char* CodeBlock::positionText(U32 ip)
{
   static char buffer[256];
   std::snprintf(buffer, sizeof(buffer), "%s (%d)", name ? name : "<input>", S32(messageLine(ip)));
   return buffer;
}

void CodeBlock::getFunctionArgs(char* buffer, U32 size, U32 offset) const
{
   if (!size)
      return;
   U32 out = std::snprintf(buffer, size, "var ");
   if (offset + 5 >= codeSize)
      return;
   U32 argc = U32(code[offset + 5]);
   for (U32 i = 0; i < argc && offset + 6 + i < codeSize && out < size; i++) {
      const char* arg = reinterpret_cast<const char*>(code[offset + 6 + i]);
      const char* text = arg && arg[0] ? arg + 1 : "JUNK";
      out += std::snprintf(buffer + out, size - out, "%s%s", i ? ", " : "", text);
   }
}

void CodeBlock::computeFunctionRanges()
{
   functionRanges.clear();
   // Walk the instructions: a function body is skipped over as a whole, so
   // the DefineFunction words met are exactly the top-level ones, in order.
   for (U32 ip = 0; ip < codeSize;) {
      U32 op = U32(code[ip]);
      const OperandKind* kinds;
      U32 count = instructionOperands(op == Breakpoint ? Return : op, &kinds);
      if (op == DefineFunction) {
         if (ip + 6 >= codeSize)
            break;
         U32 end = U32(code[ip + 5]);
         if (end <= ip || end > codeSize)
            break;
         functionRanges.push_back(ip);
         functionRanges.push_back(end);
         ip = end;
         continue;
      }
      if (op >= InstructionCount)
         break;
      ip += 1 + count;
   }
}

// --- Passwords ------------------------------------------------------------------------------

namespace
{
/// What one argument of a call is, when it is simple enough to tell.
struct ArgumentSource
{
   const char* text = nullptr;         // a text given as it is
   InternedString variable = nullptr;  // a variable's value
};
}

void CodeBlock::noteSecretArguments()
{
   // The functions of this code: their namespace, name and parameter names.
   struct Body
   {
      U32 start, end;
      InternedString nsName, name;
      U32 firstParam, paramCount;
   };
   std::vector<Body> bodies;
   for (size_t i = 0; i + 1 < functionRanges.size(); i += 2) {
      const U32 at = functionRanges[i];
      const U32 params = U32(code[at + 6]);
      bodies.push_back({at + 7 + params, functionRanges[i + 1], reinterpret_cast<InternedString>(code[at + 2]),
                        reinterpret_cast<InternedString>(code[at + 1]), at + 7, params});
   }

   // Walks one stretch of code: every call of a function with password
   // arguments marks what it is given there. True when a parameter of the
   // function being walked became a password argument itself.
   struct Frame
   {
      /// Where the frame's arguments start in `args`.
      size_t firstArg;
      U32 argStart;
   };
   // The open frames and their arguments, innermost last (their room is
   // kept from walk to walk).
   std::vector<Frame> frames;
   std::vector<ArgumentSource> args;
   auto walk = [&](U32 from, U32 to, const Body* body) {
      bool marked = false;
      const char* strings = body ? functionStrings : globalStrings;
      const U32 stringsSize = body ? functionStringsSize : globalStringsSize;
      frames.clear();
      args.clear();
      for (U32 ip = from; ip < to;) {
         const U32 op = U32(code[ip]);
         const OperandKind* kinds;
         U32 count = instructionOperands(op, &kinds);
         if (op == DefineFunction) {
            ip = U32(code[ip + 5]);
            continue;
         }
         if (op >= Breakpoint)
            break;
         if (op == PushFrame)
            frames.push_back({args.size(), ip + 1});
         else if (op == PushArgument && !frames.empty()) {
            Frame& f = frames.back();
            ArgumentSource source;
            const U32 length = ip - f.argStart;
            if (length == 2 && U32(code[f.argStart]) == PushStringImmediate && U32(code[f.argStart + 1]) < stringsSize)
               source.text = strings + code[f.argStart + 1];
            else if (length == 3 && U32(code[f.argStart]) == SelectVariable &&
                     U32(code[f.argStart + 2]) == LoadVariableString)
               source.variable = reinterpret_cast<InternedString>(code[f.argStart + 1]);
            args.push_back(source);
            f.argStart = ip + 1;
         }
         else if ((op == Call || op == CallResolve || op == CreateObject) && !frames.empty()) {
            const Frame f = frames.back();
            frames.pop_back();
            const ArgumentSource* frameArgs = args.data() + f.firstArg;
            const size_t argCount = args.size() - f.firstArg;
            // Plain calls of a function by name; methods name no namespace.
            const U32 positions = op == CreateObject || code[ip + 3] != 0
                                     ? 0
                                     : Con::getSecretParameters(reinterpret_cast<InternedString>(code[ip + 2]),
                                                                reinterpret_cast<InternedString>(code[ip + 1]));
            for (U32 i = 0; positions && i < argCount && i < 31; i++) {
               if (!(positions & (1u << (i + 1))))
                  continue;
               const ArgumentSource& source = frameArgs[i];
               if (source.text)
                  Con::addSecret(source.text);
               else if (source.variable && source.variable[0] == '$')
                  Con::addSecretVariable(source.variable);
               else if (source.variable && body)
                  for (U32 k = 0; k < body->paramCount; k++)
                     if (reinterpret_cast<InternedString>(code[body->firstParam + k]) == source.variable &&
                         !(Con::getSecretParameters(body->nsName, body->name) & (1u << (k + 1)))) {
                        Con::addSecretParameters(body->nsName, body->name, 1u << (k + 1));
                        marked = true;
                     }
            }
            args.resize(f.firstArg);
         }
         ip += 1 + count;
      }
      return marked;
   };

   // A function marked while walking may be called earlier in this code:
   // walk again until nothing new is marked (each pass marks a parameter).
   for (U32 pass = 0; pass < 64; pass++) {
      bool marked = false;
      for (const Body& body : bodies)
         marked |= walk(body.start, body.end, &body);
      walk(0, codeSize, nullptr);
      if (!marked)
         break;
   }
}

// --- Compiling ------------------------------------------------------------------------------

namespace
{
/// A text this long or longer is compiled on a stack of its own: parsing and
/// both code-generation passes descend a native call (or a few) per level a
/// statement nests, and a text nests at most one level per byte.
const U32 DeepTextLength = 1024;
/// Room for the deepest statement the parser takes, several times over.
const std::size_t CompilerStackBytes = std::size_t(64) << 20;
}

CodeBlock::GenerateResult CodeBlock::generate(InternedString fileName, const char* text, bool forFile)
{
   if (std::strlen(text) < DeepTextLength)
      return generateHere(fileName, text, forFile);
   struct Job
   {
      CodeBlock* block;
      InternedString fileName;
      const char* text;
      bool forFile;
      GenerateResult result;
   } job{this, fileName, text, forFile, GenerateEmpty};
   Platform::runWithStack(
      CompilerStackBytes,
      [](void* data) {
         Job& job = *static_cast<Job*>(data);
         job.result = job.block->generateHere(job.fileName, job.text, job.forFile);
      },
      &job);
   return job.result;
}

CodeBlock::GenerateResult CodeBlock::generateHere(InternedString fileName, const char* text, bool forFile)
{
   name = fileName;
   if (forFile)
      setIdentWriterFile();
   else
      setIdentWriterImmediate();
   resetNodePool();
   resetStatementList();
   gSyntaxError = false;

   ParserRecord* parser = findParserFor(fileName);
   AssertISV(parser, formatTempText("CodeBlock::compile - no parser available for '%s'!", fileName ? fileName : ""));
   gActiveParser = parser;
   parser->installText(text, fileName);
   parser->resetScanner(nullptr);
   parser->parseAll();

   StmtNode* list = getStatementList();
   if (!list || (forFile && gSyntaxError)) {
      gActiveParser = nullptr;
      resetStatementList();
      resetNodePool();
      return GenerateEmpty;
   }

   clearCompilerTables();
   gBreakLineCount = 0;
   gInFunction = false;
   gCodeBlock = this;

   U32 size = precompileBlock(list, 0) + 1;
   U32 lineCount = gBreakLineCount;

   freeContents();
   globalStrings = gGlobalStringTable.build();
   globalStringsSize = gGlobalStringTable.getTotalLength();
   functionStrings = gFunctionStringTable.build();
   functionStringsSize = gFunctionStringTable.getTotalLength();
   globalFloats = gGlobalFloatTable.build();
   globalFloatCount = gGlobalFloatTable.getCount();
   functionFloats = gFunctionFloatTable.build();
   functionFloatCount = gFunctionFloatTable.getCount();

   codeSize = size;
   code = new CodeWord[codeSize]();
   lineBreakPairCount = lineCount;
   lineBreakPairs = lineCount ? new U32[lineCount * 2]() : nullptr;

   beginEmit(code, codeSize);
   gBreakLineCount = 0;
   U32 end = compileBlock(list, code, 0, 0, 0);
   code[codeSize - 1] = Return;
   bool mismatch = end != codeSize - 1 || emitOverflowed() || gBreakLineCount != lineCount;

   gInFunction = false;
   gCodeBlock = nullptr;
   gActiveParser = nullptr;
   setCurrentStringTable(&gGlobalStringTable);
   setCurrentFloatTable(&gGlobalFloatTable);
   resetStatementList();
   resetNodePool();

   if (mismatch)
      functionRanges.clear();
   else {
      computeFunctionRanges();
      noteSecretArguments();
   }
   return mismatch ? GenerateMismatch : GenerateOk;
}

bool CodeBlock::compile(const char* codeFileName, InternedString fileName, const char* script, bool* unwritten)
{
   if (unwritten)
      *unwritten = false;
   GenerateResult result = generate(fileName, script, true);
   if (gSyntaxError)
      return false;
   if (result == GenerateMismatch) {
      Con::errorf("CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is probably "
                  "mismatched.");
      return false;
   }
   if (result == GenerateEmpty) {
      // Nothing but blanks and comments: the code is a lone Return.
      freeContents();
      clearCompilerTables();
      codeSize = 1;
      code = new CodeWord[1];
      code[0] = Return;
   }

   // The whole image is built first so that a failure leaves no partial file.
   ByteWriter out;
   out.writeU32(Version);
   gGlobalStringTable.write(out);
   gFunctionStringTable.write(out);
   gGlobalFloatTable.write(out);
   gFunctionFloatTable.write(out);
   out.writeU32(codeSize);
   out.writeU32(lineBreakPairCount);
   for (U32 i = 0; i < codeSize; i++)
      out.writeCodeWord(U32(code[i]));
   for (U32 i = 0; i < lineBreakPairCount * 2; i++)
      out.writeU32(lineBreakPairs[i]);
   gIdentifierFixups.write(out);

   // Through the resource manager when there is one: a missing folder is
   // made (a script from an archive has none on disk). The file takes its
   // name only once whole: a torn compiled file must never stand in for its
   // script.
   FileStream stream;
   bool opened = ResourceManager ? ResourceManager->openFileForWrite(stream, codeFileName, File::WriteReplace)
                                 : stream.open(codeFileName, File::WriteReplace);
   bool written = opened && stream.write(out.size(), out.data());
   if (!written)
      stream.discard();
   else
      written = stream.close();
   if (unwritten)
      *unwritten = !written;
   return written;
}

const char* CodeBlock::compileAndRun(const char* text, InternedString fileName, bool noCalls, S32 setFrame,
                                     bool* syntaxError, bool runUpToError)
{
   name = fileName;
   if (name)
      enterList();
   smTopLevelRunAbandoned = false;
   GenerateResult result = generate(fileName, text, false);
   if (syntaxError)
      *syntaxError = gSyntaxError;
   if (gSyntaxError && result == GenerateOk && !runUpToError)
      result = GenerateEmpty;
   if (result == GenerateEmpty) {
      delete this;
      return "";
   }
   if (result == GenerateMismatch) {
      // Code whose jumps were sized by the other pass is not safe to run.
      Con::warnf("precompile size mismatch");
      delete this;
      return "";
   }
   if (lineBreakPairCount)
      buildBreakList();
   return exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}
