#pragma once
// How the script library reaches files: every lookup and read goes through
// here so that the game's resource lookup can take over in one place, and
// every write or delete asked for by a script is confined to the game's
// folder tree or the per-user data folder.
#include <string>

#include "core/tVector.h"
#include "platform/platformFile.h"
#include "platform/types.h"

namespace ScriptFiles
{
/// True when the game's files hold `path`.
bool exists(const char* path);
/// Reads the whole file; false when it cannot be opened.
bool readAll(const char* path, std::string& text);
/// Last modification time; false when the file is missing.
bool modifyTime(const char* path, FileTime& time);
/// Game file paths (relative to the working directory, "/"-separated)
/// matching any of the blank-separated patterns when `multi`, else the one
/// pattern; in a stable order.
void findMatches(const char* pattern, bool multi, Vector<std::string>& paths);

/// True when `path` (already expanded) names a place a script may write:
/// relative, without "..", drive letters or a leading "/".
bool isConfinedPath(const char* path);
/// Expands a script's file name and turns it into the full path a write or
/// delete may use: under the working directory, or under the data folder when
/// the name was given with the data-folder prefix. False when refused.
bool writablePath(char* out, U32 size, const char* path);
}
