#pragma once
// The bytecode interpreter's own state beside CodeBlock::exec: the number
// stacks and the services it offers to the console.
#include "base/types.h"

namespace Interpreter
{
enum Limits
{
   FloatStackSize = 1024,
   IntStackSize = 1024,
   /// Nested script runs (calls, and script entered from native callbacks).
   MaxCallDepth = 1000,
   FieldIndexSize = 1024,
   TraceLineSize = 1024,
};

/// Tops of the number stacks (element 0 is never used); every run leaves them
/// as it found them.
S32 floatStackTop();
S32 intStackTop();
U32 callDepth();

/// Registers the interpreter with the console (running script functions and
/// text, code references, the argument buffer reset). Done at program start;
/// tests that reset the console's services call it again.
void installServices();

/// Enters a tagged text in the network string table and returns its id (> 0).
/// The networking layer replaces the default, which numbers texts in a table
/// of its own.
extern U32 (*addTaggedString)(const char* text);
}
