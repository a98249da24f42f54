#pragma once
// Directory walking shared by the listing, copying and query functions.
#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/types.h"

namespace LinuxDirectory
{
struct Entry
{
   std::string name;
   bool directory;
   U64 size;
   bool link;   ///< the name itself is a symbolic link
};

/// Directories already entered on one walk, so a link loop ends it.
typedef std::set<std::pair<dev_t, ino_t>> VisitedSet;

/// The directories and regular files of a directory (a path already
/// resolved), sorted by name so listings do not depend on the file system's
/// order. Special files are left out; with visited, a directory seen before
/// on the same walk is refused.
bool list(const std::string& dir, std::vector<Entry>& out, VisitedSet* visited = nullptr);

/// dir + "/" + name without doubling a separator.
std::string join(const std::string& dir, const std::string& name);

/// Loads the excluded names from the resource manager's preference for one
/// listing and clears them again when it ends.
struct ExcludedForListing
{
   ExcludedForListing();
   ~ExcludedForListing();
};
}
