// libFuzzer target: the first byte chooses the reader. Script text goes through
// the scanner, parser and both code-generation passes (a size mismatch is a
// bug and aborts); anything else is fed to the compiled-file reader, and
// what the reader accepts is run: accepted code must never take the
// interpreter outside its stacks.
//
// Seeds (fuzz/corpus/scriptCompilerFuzz/): longFlatExpression is one
// assignment of 12,001 terms (after the byte "s" that selects script text),
// a chain of operators longer than the parser takes, made by
//   python3 -c "import sys; sys.stdout.write('s%x = 1' + '+1' * 12000 + ';\n')"
#include <cstdlib>
#include <string>

#include "script/codeBlock.h"
#include "script/compiledEval.h"
#include "script/compiler.h"
#include "script/console.h"
#include "script/consoleInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size)
{
   static bool ready = [] {
      StringTable::create();
      // The interpreter's own state, and no script library: accepted code
      // can call nothing that touches files or sockets.
      Con::setTerminalEcho(false);
      Con::init();
      // Parse errors are printed for every other input: keeping them in the
      // in-memory log would slow each run down more than the last.
      Con::logBufferEnabled() = false;
      return true;
   }();
   (void)ready;
   if (size < 1)
      return 0;
   if (data[0] & 1) {
      std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
      CodeBlock block;
      for (bool forFile : {false, true})
         if (block.generate(StringTable->insert("fuzz.cs"), text.c_str(), forFile) == CodeBlock::GenerateMismatch)
            std::abort();
   }
   else {
      CodeBlock* block = new CodeBlock;
      if (block->readImage(nullptr, data + 1, U32(size - 1))) {
         // A bound on the steps keeps a loop from hanging the run; the run
         // frees the block unless functions it defined hold it.
         Interpreter::setStepLimit(20000);
         block->exec(0, nullptr, nullptr, 0, nullptr, false, nullptr, 0);
         Interpreter::setStepLimit(0);
         // The next input starts without this one's functions.
         Namespace::shutdown();
      }
      else
         delete block;
   }
   // Each input starts from no earlier syntax error: the error text grows
   // with every one published.
   Compiler::setScriptErrorGlobal("$ScriptError", "");
   Con::clearLogBuffer();
   return 0;
}
