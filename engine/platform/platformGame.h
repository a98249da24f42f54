#pragma once
// The platform's share in running the game: the process entry that builds the
// argument list, the start and stop of the platform layer, the poll done once
// per main-loop pass, and starting the executable again.
#include "base/types.h"

namespace Platform
{
/// The process entry: element 0 is the executable's path, the others are the
/// process arguments as given; runs the game and returns its exit code, or
/// 128 + the signal's number when a signal (Ctrl-C, SIGTERM) stopped it.
S32 runEntry(S32 argc, const char** argv);

/// The executable's full path; false (and an empty text) when it cannot be
/// read or does not fit.
bool getExecutablePath(char* buffer, U32 size);

void init();
void shutdown();
/// Window messages, the console window and the idle wait. True when the pass
/// waited for the game's next due time (see limitIdleWait): the time that
/// passed is then due before whatever woke the loop is handled.
bool process();

/// Main thread: the next platform pass waits at most `ms` for input to the
/// game window, a socket, the console, a signal or wakeIdleWait (while the
/// window is in front, for the window's input only). The smallest limit
/// given since the last pass holds; with none a pass waits 1 ms.
void limitIdleWait(U32 ms);
/// Any thread: ends the main loop's idle wait at once, or the next one when
/// none is under way (a result posted from another thread).
void wakeIdleWait();

/// Starts the executable again, without arguments, once the game has
/// stopped running; a failed start is ignored.
void restartInstance();
}

/// Runs the game object's main with the argument list.
S32 runGame(S32 argc, const char** argv);
