#pragma once
// One compiled script: its constant tables, its code and the table that maps
// code offsets to source lines. Named blocks sit in one global list through
// which the debugger finds files.
#include <vector>

#include "script/compiler.h"

class Namespace;
class Stream;
namespace Interpreter
{
class PreparedCode;
}

class CodeBlock
{
public:
   InternedString name;
   /// The name up to its first "/" (the empty string otherwise).
   InternedString modFolder;

   char* globalStrings;
   U32 globalStringsSize;
   char* functionStrings;
   U32 functionStringsSize;
   F64* globalFloats;
   U32 globalFloatCount;
   F64* functionFloats;
   U32 functionFloatCount;

   CodeWord* code;
   U32 codeSize;

   U32 refCount;

   /// Pairs of (line << 8 | kept opcode, code offset), in code order. Straight
   /// after compilation and in files the first word is the bare line; the
   /// break-list build packs it.
   U32 lineBreakPairCount;
   U32* lineBreakPairs;
   /// (start, end) code offsets of every function body, in code order: only
   /// offsets inside one map to a line, since top-level statements have no
   /// entries and must not borrow the line of the function before them.
   /// Searches the freshly loaded code for what it hands to password
   /// arguments (see Con::addSecretParameters), before any of it runs.
   void noteSecretArguments();
   std::vector<U32> functionRanges;

   U32 breakListSize;
   U32* breakList;

   /// (code offset, line) of every statement outside function bodies, in
   /// code order. Breakpoints stay on function lines; these only let a
   /// message about top-level code name its line. Kept in memory only: a
   /// block loaded from a compiled file learns them from its script when a
   /// message first needs them.
   std::vector<U32> topLevelLines;
   void noteTopLevelLine(U32 offset, U32 line)
   {
      topLevelLines.push_back(offset);
      topLevelLines.push_back(line);
   }

   CodeBlock* nextFile;

   /// The form the interpreter runs, made on the first run (null until then).
   Interpreter::PreparedCode* prepared;

   CodeBlock();
   ~CodeBlock();

   // --- List ---
   void enterList();
   void leaveList();
   static CodeBlock* findByName(InternedString name);
   static CodeBlock* currentBlock() { return smCurrentCodeBlock; }
   static CodeBlock* firstBlock() { return smCodeBlockList; }
   static InternedString getCurrentFileName();
   static void setCurrentBlock(CodeBlock* block) { smCurrentCodeBlock = block; }

   void acquire() { refCount++; }
   void release()
   {
      if (refCount && --refCount == 0)
         destroy();
   }

   // --- Lines and breakpoints ---
   void buildBreakList();
   bool armLine(U32 line);
   void disarmLine(U32 line);
   void armAllLines();
   void disarmAllLines();
   U32 firstBreakableLineFrom(U32 line) const;
   void lineForOffset(U32 ip, U32& line, U32& opcode) const;
   /// The line a message about ip names: a function line, else the line of
   /// the top-level statement holding it; 0 when unknown.
   U32 messageLine(U32 ip);
   /// "%s (%d)" of the block's name and the message line of ip, in one
   /// shared buffer.
   const char* positionText(U32 ip);
   /// "var " and the parameter names of the function whose name word is at offset.
   void getFunctionArgs(char* buffer, U32 size, U32 offset) const;

   // --- Compiling and loading ---
   enum GenerateResult
   {
      GenerateEmpty,     ///< nothing was parsed
      GenerateOk,
      GenerateMismatch,  ///< the size and emit passes disagree; the code is not usable
   };
   /// Parses text and emits its code into this block (the step shared by
   /// compile and compileAndRun; tools call it to inspect code).
   GenerateResult generate(InternedString fileName, const char* text, bool forFile);
   /// Compiles a script into a compiled file; false (and no file) on a syntax
   /// error, a compiler fault or when the file cannot be written. An earlier
   /// compiled file of that name stays as it was. Given `unwritten`, it says
   /// whether the script compiled and only its file failed.
   bool compile(const char* codeFileName, InternedString fileName, const char* script, bool* unwritten = nullptr);
   /// Compiles text and runs it at once; destroys itself when nothing remains
   /// alive in it. Text with a syntax error runs not at all (a command cut
   /// short would leave its work half done), unless `runUpToError`: then
   /// what compiled before the error runs. Given `syntaxError`, the flag
   /// says whether the text had a syntax error.
   const char* compileAndRun(const char* text, InternedString fileName, bool noCalls, S32 setFrame,
                             bool* syntaxError = nullptr, bool runUpToError = false);
   /// Loads a compiled file from the word after its version; a corrupt file is
   /// rejected with a message and leaves the block empty.
   bool read(InternedString fileName, Stream& stream);
   bool readImage(InternedString fileName, const U8* data, U32 size);

   /// Runs the code from ip (the interpreter defines this): the top-level
   /// code at 0, or the function whose name word is at ip with argc/argv.
   const char* exec(U32 ip, InternedString functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                    bool noCalls, InternedString packageName, S32 setFrame);
   /// Tells the running form that the code word at offset was rewritten.
   void codeWordChanged(U32 offset);
   /// Whether the top-level code that exec ran last was abandoned (its
   /// stack ran out, the game is stopping) or could not start; false after
   /// a compileAndRun that found nothing to run.
   static bool topLevelRunAbandoned() { return smTopLevelRunAbandoned; }

   static const U32 Version = 36;
   /// The opcode lineForOffset reports where no line is known.
   static const U32 NoLineOpcode = 80;

private:
   void destroy();
   void freeContents();
   void learnTopLevelLines();
   /// Set on a block read from a compiled file until it has tried to learn
   /// its top-level lines from its script.
   bool mTopLevelLinesUnread = false;
   void computeFunctionRanges();
   GenerateResult generateHere(InternedString fileName, const char* text, bool forFile);

   static CodeBlock* smCodeBlockList;
   static CodeBlock* smCurrentCodeBlock;
   static bool smTopLevelRunAbandoned;
};
