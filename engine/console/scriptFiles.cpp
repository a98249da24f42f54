/*
 * Gives scripts their file access: lookups, whole-file reads, pattern searches and the check on
 * write paths. Searches list the tree under the working directory and match patterns against paths
 * relative to it. Write paths are expanded first and checked afterwards, so the check sees the
 * name that will really be used.
 */
#include "console/scriptFiles.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "core/findMatch.h"
#include "platform/platformString.h"

namespace
{
bool hasParentStep(const char* path)
{
   // Compares whole segments, so "a/../b" is caught while "a/..b" and "a/b..c" pass. The ending
   // zero closes the last segment just as a slash does.
   const char* segment = path;
   for (const char* p = path;; p++) {
      if (*p == '/' || *p == '\\' || !*p) {
         if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return true;
         if (!*p)
            return false;
         segment = p + 1;
      }
   }
}
} // namespace

bool ScriptFiles::exists(const char* path)
{
   return path && path[0] && Platform::isFile(path);
}

bool ScriptFiles::readAll(const char* path, std::string& text)
{
   File file;
   if (file.open(path, File::Read) != File::Ok)
      return false;
   text.resize(file.getSize());
   U32 got = 0;
   if (!text.empty())
      file.read(U32(text.size()), text.data(), &got);
   // A short read leaves fewer bytes than the file size, so the text is trimmed to what arrived.
   text.resize(got);
   file.close();
   return true;
}

bool ScriptFiles::modifyTime(const char* path, FileTime& time)
{
   return Platform::getFileTimes(path, nullptr, &time);
}

void ScriptFiles::findMatches(const char* pattern, bool multi, Vector<std::string>& paths)
{
   const char* root = Platform::getWorkingDirectory();
   dsize_t rootLen = Str::length(root);
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(root, files, -1);
   std::vector<std::string> found;
   for (const Platform::FileInfo& info : files) {
      std::string dir = info.directory;
      // Drops the root and its slash: with root "/game", the folder "/game/a/b" becomes "a/b".
      // Files directly in the root get an empty folder and keep their bare name.
      dir = dir.size() > rootLen ? dir.substr(rootLen + 1) : std::string();
      std::string path = dir.empty() ? std::string(info.name) : dir + "/" + info.name;
      bool match = multi ? FindMatch::isMatchMultiExprs(pattern, path.c_str(), false)
                         : FindMatch::isMatch(pattern, path.c_str(), false);
      if (match)
         found.push_back(path);
   }
   // Sorting makes the order independent of how the platform lists folders.
   std::sort(found.begin(), found.end());
   for (const std::string& path : found)
      paths.push_back(path);
}

bool ScriptFiles::isConfinedPath(const char* path)
{
   if (!path || !path[0] || path[0] == '/' || path[0] == '\\')
      return false;
   if (Str::isAlpha(path[0]) && path[1] == ':')
      return false;
   return !hasParentStep(path);
}

bool ScriptFiles::writablePath(char* out, U32 size, const char* path)
{
   char expanded[1024];
   if (!path || !Con::expandScriptFilename(expanded, sizeof(expanded), path))
      return false;
   // The data-folder prefix expands to an absolute path of the engine's own
   // choosing; only the script's part of it needs checking.
   if (path[0] == '!' && expanded[0] == '/') {
      if (hasParentStep(path + 1))
         return false;
      // Equal length is refused too, because the ending zero needs a byte.
      if (Str::length(expanded) >= size)
         return false;
      Str::copy(out, expanded);
      return true;
   }
   if (!isConfinedPath(expanded))
      return false;
   const char* root = Platform::getWorkingDirectory();
   // The 2 covers the joining slash and the ending zero: lengths 10 and 5 need 17 bytes.
   if (Str::length(root) + Str::length(expanded) + 2 > size)
      return false;
   Str::format(out, size, "%s/%s", root, expanded);
   return true;
}
