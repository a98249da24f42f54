#pragma once
// Appends to a file that others may append to at the same time (a second
// game, a shell's ">>"), whole or not at all. The engine's appenders take
// turns through a lock on the file. While one adds its bytes, a record of
// them lies beside the file, ".NAME.append.tmp": a writer killed in the
// middle leaves it, and the next one to open the file finds the cut end it
// left by it and takes that out again. Nothing another writer added is
// ever taken out.
#include <string>

namespace LinuxAppend
{
/// Adds `text` to the end of the file `path` names (made when missing), on
/// a line of its own: after a last line without a line end, CR LF comes
/// first, decided and written in one step with the text. All of it is
/// added or none (a full disk, the file size limit): false, with errno
/// set, when none was.
bool add(const char* path, const std::string& text);

/// Takes out the cut end of an append that a killed writer left in the
/// file `path` names, with a line saying so; nothing when no record lies
/// beside it or an append is at work on it.
void repair(const char* path);
}
