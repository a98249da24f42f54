#pragma once
// Stopping the game from outside it: Ctrl-C and the terminating signal, and
// the window's close button while a script keeps the main thread busy.
// Platform::stopRequested is the interpreter's question; the platform pass
// takes the answer as its quit.
#include "base/types.h"

namespace LinuxStopRequest
{
/// Installs the handlers of SIGINT and SIGTERM (where nobody made the
/// process ignore them), or gives the signals back to their default.
void catchSignals(bool catching);
/// Taken once by the platform pass: true when a stop was asked since.
bool consume();
/// The signal that asked the game to stop, or 0 when none did.
int stopSignal();
}
