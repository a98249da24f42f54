#pragma once
// The platform's share in running the game: the process entry that builds the
// argument list, the start and stop of the platform layer, the poll done once
// per main-loop pass, and starting the executable again.
#include "base/tVector.h"
#include "base/types.h"

namespace Platform
{
/// Appends every word of `line` as its own new[] block. Words are runs of
/// characters that are not white space; quotes mean nothing, so a quoted
/// path with a blank in it becomes two words that keep their quotes.
void splitCommandLine(const char* line, Vector<char*>& args);

/// The process entry: element 0 is the executable's path, the others are the
/// words of the command line; runs the game and returns its exit code.
S32 runEntry(S32 argc, const char** argv);

/// The executable's full path; false (and an empty text) when it cannot be
/// read or does not fit.
bool getExecutablePath(char* buffer, U32 size);

void init();
void shutdown();
/// Window messages, input devices and the idle wait.
void process();

/// Starts the executable again, without arguments, once the game has
/// stopped running; a failed start is ignored.
void restartInstance();
}

/// Runs the game object's main with the argument list.
S32 runGame(S32 argc, const char** argv);
