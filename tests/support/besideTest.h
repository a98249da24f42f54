#pragma once
// Files the build puts beside the test binaries, found from the running
// binary's own folder: no path of the checkout is compiled in, so a clone in
// another folder shares the compiler cache's objects.
#include <filesystem>

inline std::filesystem::path besideTest(const char* relative)
{
   return std::filesystem::read_symlink("/proc/self/exe").parent_path() / relative;
}
