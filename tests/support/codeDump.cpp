/*
 * Turns compiled script code into readable text for comparison and collects console output for
 * tests. Compiling sets up the string table and grammar first, generates a block, then walks its
 * code words, choosing between global and function constant tables as it goes. Captures form a
 * chain through one static pointer and share a single console consumer, so they must be destroyed
 * in reverse order of creation.
 */
#include "support/codeDump.h"

#include <cstdio>

#include "script/console.h"

using namespace Compiler;

namespace
{
// The innermost live capture, or null when there is none.
ConsoleCapture* sCapture = nullptr;

void captureLine(U32, const char* line)
{
   for (ConsoleCapture* c = sCapture; c; c = c->outer())
      c->lines.push_back(line);
}

std::string quote(const char* text)
{
   std::string out = "\"";
   for (const char* p = text; *p; p++) {
      char buf[8];
      // Control bytes are escaped so that a string never breaks the one-line format: a newline
      // becomes \x0A. Quotes and backslashes pass through as they are.
      if (U8(*p) < 32) {
         std::snprintf(buf, sizeof(buf), "\\x%02X", U8(*p));
         out += buf;
      }
      else
         out += *p;
   }
   return out + "\"";
}
}

std::string dumpCode(const CodeBlock& block, bool withOffsets)
{
   std::string out;
   // Offset where the current function's code ends; zero means global code.
   U32 functionEnd = 0;
   for (U32 ip = 0; ip < block.codeSize; ) {
      if (functionEnd && ip >= functionEnd)
         functionEnd = 0;
      U32 op = U32(block.code[ip]);
      char buf[64];
      if (withOffsets) {
         std::snprintf(buf, sizeof(buf), "%u: ", ip);
         out += buf;
      }
      out += instructionName(op);
      const OperandKind* kinds;
      U32 count = instructionOperands(op, &kinds);
      // Read before the update below, so a function's own definition still uses the tables of the
      // code around it.
      bool inFunction = functionEnd != 0;
      if (op == DefineFunction) {
         // The sixth operand says how many identifiers follow it, so the instruction's length
         // varies.
         count += U32(block.code[ip + 6]);
         functionEnd = U32(block.code[ip + 5]);
      }
      const char* strings = inFunction ? block.functionStrings : block.globalStrings;
      const F64* floats = inFunction ? block.functionFloats : block.globalFloats;
      // The second condition keeps operands of a cut-off instruction from being read past the end
      // of the code.
      for (U32 k = 0; k < count && ip + 1 + k < block.codeSize; k++) {
         CodeWord w = block.code[ip + 1 + k];
         OperandKind kind = (op == DefineFunction && k >= 6) ? OperandIdent : kinds[k];
         out += ' ';
         switch (kind) {
         case OperandTarget:
            std::snprintf(buf, sizeof(buf), "@%u", U32(w));
            out += buf;
            break;
         case OperandString:
         case OperandTagString:
            out += quote(strings + w);
            break;
         case OperandFloat:
            std::snprintf(buf, sizeof(buf), "%g", floats[w]);
            out += buf;
            break;
         case OperandIdent:
         case OperandIdentOpt:
            // The word is itself a pointer to the text, not an offset into a string table.
            out += w ? reinterpret_cast<const char*>(w) : "null";
            break;
         default:
            std::snprintf(buf, sizeof(buf), "%u", U32(w));
            out += buf;
            break;
         }
      }
      out += '\n';
      ip += 1 + count;
      // An unknown instruction has no known length, so the walk can't find the next one.
      if (op >= InstructionCount)
         break;
   }
   for (U32 i = 0; i < block.lineBreakPairCount; i++) {
      char buf[64];
      U32 line = block.lineBreakPairs[i * 2];
      if (block.breakList)
         line >>= 8;
      std::snprintf(buf, sizeof(buf), "line %u @%u\n", line, block.lineBreakPairs[i * 2 + 1]);
      out += buf;
   }
   return out;
}

std::string compileDump(const char* text, const char* fileName)
{
   setUpCompiler();
   CodeBlock block;
   InternedString name = fileName ? StringTable->insert(fileName) : nullptr;
   CodeBlock::GenerateResult result = block.generate(name, text, false);
   if (result == CodeBlock::GenerateEmpty)
      return "<empty>";
   if (result == CodeBlock::GenerateMismatch)
      return "<mismatch>";
   return dumpCode(block);
}

ConsoleCapture::ConsoleCapture() : mOuter(sCapture)
{
   // Only the outermost capture registers the consumer; a second registration would record lines
   // twice.
   if (!mOuter)
      Con::addConsumer(captureLine);
   sCapture = this;
}

ConsoleCapture::~ConsoleCapture()
{
   sCapture = mOuter;
   if (!mOuter)
      Con::removeConsumer(captureLine);
}

std::string ConsoleCapture::joined() const
{
   std::string out;
   for (const std::string& line : lines)
      out += line + "\n";
   return out;
}

void setUpCompiler()
{
   StringTable::create();
   static bool registered = false;
   if (!registered) {
      registerScriptGrammar();
      registered = true;
   }
}
