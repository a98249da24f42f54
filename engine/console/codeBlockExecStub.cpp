// Placeholder for running code until the interpreter is linked in: it is a weak
// definition, so the interpreter's CodeBlock::exec replaces it without edits
// here. It keeps the reference-count contract (a run holds the block).
#include "console/codeBlock.h"

__attribute__((weak)) const char* CodeBlock::exec(U32, InternedString, Namespace*, U32, const char**, bool,
                                                  InternedString, S32)
{
   acquire();
   release();
   return "";
}
