#pragma once
// Engine paths arrive as game scripts wrote them: "\" or "/" separators and
// any letter case, because the content was authored on a case-insensitive
// file system. This layer maps such a path onto the names that really exist.
#include <string>

namespace LinuxPath
{
/// Longest engine path accepted (bytes, without the terminator).
constexpr std::size_t MaxPath = 2047;

/// Turns every "\" into "/".
std::string normalize(const char* path);

/// The path as it exists on disk. Each missing component is matched against
/// its directory's entries without regard to ASCII case; components that
/// match nothing are kept as given, so a path naming a file about to be
/// created resolves to its existing directory plus the new name.
std::string resolve(const char* path);

/// Call after creating, deleting or renaming an entry at path: the lookup
/// forgets the names it holds for that entry's directory unless it is told
/// of that directory's changes as they happen.
void invalidateParent(const std::string& resolvedPath);
}
