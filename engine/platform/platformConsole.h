#pragma once
// The console window: the engine's text console on the system's own console
// (the terminal here), where every printed line is shown and typed lines
// become console events. The platform makes it at start; it stays off until
// a script enables it.
#include "base/types.h"

namespace Platform
{
/// Completes the word that ends at `cursor` in `line` (room for `maxLength`
/// bytes), stepping forward or backward through the candidates; returns the
/// new cursor.
typedef U32 (*ConsoleCompleter)(char* line, U32 cursor, U32 maxLength, bool forward);

/// Switches the console window on or off (nothing when there is none).
void enableConsoleWindow(bool enabled);
/// The tab completion of typed lines; installed by whoever starts the script
/// engine (null: tab does nothing).
void setConsoleCompleter(ConsoleCompleter completer);
}
