#pragma once
// The bytecode interpreter's own state beside CodeBlock::exec: the number
// stacks, and running script text for the console and the debugger.
#include "base/stringTable.h"
#include "base/types.h"

namespace Interpreter
{
enum Limits
{
   FloatStackSize = 1024,
   /// The integer stack also holds the id of every object declaration open
   /// around the one being made, one per level of a nest: room for a nest
   /// deeper than any saved file within the read limit holds (each level
   /// costs such a file hundreds of bytes).
   IntStackSize = 65536,
   /// Nested script runs (calls, and script entered from native callbacks).
   MaxCallDepth = 1000,
   TraceLineSize = 1024,
};

/// Tops of the number stacks (element 0 is never used); every run leaves them
/// as it found them.
S32 floatStackTop();
S32 intStackTop();
U32 callDepth();
/// "file (line)" of the call the innermost script run is making now (a
/// native function or method, or a field's setter); null when no script
/// runs or the run has made no call.
const char* callPositionText();

/// Bounds the work of the runs that follow (each run entered and each jump
/// taken is a step), for running code nobody vouches for, as the fuzz target
/// does: once spent, every run is abandoned as after a stack overflow. 0
/// lifts the bound.
void setStepLimit(U64 steps);

/// Compiles `text` and runs it at once, or nothing of it when it has a
/// syntax error (unless `runUpToError`). `setFrame` -1 runs it in a frame of
/// its own; 0 and up in that frame counted from the innermost one (the
/// debugger evaluates in the frame the client selects).
const char* evaluate(const char* text, InternedString fileName, S32 setFrame, bool* syntaxError = nullptr,
                     bool runUpToError = false);

/// Enters a tagged text in the network string table and returns its id (> 0).
/// The networking layer replaces the default, which numbers texts in a table
/// of its own.
extern U32 (*addTaggedString)(const char* text);
}
