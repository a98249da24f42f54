#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/stringTable.h"
#include "base/tVector.h"
#include "platform/platformFile.h"
#include "platformLinux/linuxDirectory.h"
#include "platformLinux/linuxPath.h"

using LinuxDirectory::Entry;
using LinuxDirectory::VisitedSet;

namespace
{
/// The engine form of a directory argument: "/" separators, no trailing "/".
std::string directoryText(const char* path)
{
   std::string p = LinuxPath::normalize(path);
   while (p.size() > 1 && p.back() == '/')
      p.pop_back();
   return p;
}

void dumpPathRecurse(const std::string& shown, const std::string& real, Vector<Platform::FileInfo>& list,
                     S32 depth, VisitedSet& visited)
{
   std::vector<Entry> entries;
   if (!LinuxDirectory::list(real, entries, &visited))
      return;
   InternedString directory = nullptr;
   for (const Entry& e : entries)
   {
      if (e.directory)
      {
         if (!Platform::isExcludedDirectory(e.name.c_str()) && (depth > 0 || depth == -1))
            dumpPathRecurse(LinuxDirectory::join(shown, e.name), LinuxDirectory::join(real, e.name), list,
                            depth == -1 ? -1 : depth - 1, visited);
         continue;
      }
      if (!directory)
         directory = StringTable->insert(shown.c_str(), true);
      Platform::FileInfo info;
      info.directory = directory;
      info.name = StringTable->insert(e.name.c_str(), true);
      info.size = e.size > U32_MAX ? U32_MAX : U32(e.size);
      info.link = e.link;
      list.push_back(info);
   }
}

void dumpDirectoriesRecurse(const std::string& basePath, const std::string& subPath, S32 level, S32 depth,
                            bool noBasePath, Vector<InternedString>& list, VisitedSet& visited)
{
   // A folder is listed only where it really lies inside the game's folders:
   // neither ".." nor a link may show the names of folders outside.
   const std::string path = basePath + subPath;
   if (!Platform::isInsideFileRoots(path.c_str()))
      return;
   std::vector<Entry> entries;
   if (!LinuxDirectory::list(LinuxPath::resolve(path.c_str()), entries, &visited))
      return;
   if (noBasePath)
   {
      if (!subPath.empty())
         list.push_back(StringTable->insert(subPath.c_str(), false));
   }
   else
      list.push_back(StringTable->insert((basePath + subPath).c_str(), false));

   if (depth != -1 && level >= depth)
      return;
   for (const Entry& e : entries)
   {
      if (!e.directory || Platform::isExcludedDirectory(e.name.c_str()))
         continue;
      std::string child;
      if (!subPath.empty())
         child = LinuxDirectory::join(subPath, e.name);
      else
         child = (!basePath.empty() && basePath.back() == '/') ? e.name : "/" + e.name;
      dumpDirectoriesRecurse(basePath, child, level + 1, depth, noBasePath, list, visited);
   }
}
}

bool Platform::dumpPath(const char* path, Vector<FileInfo>& list, S32 depth)
{
   if (!path || !*path)
      return false;
   std::string shown = directoryText(path);
   std::string real = LinuxPath::resolve(shown.c_str());
   if (!isDirectory(real.c_str()))
      return false;
   VisitedSet visited;
   dumpPathRecurse(shown, real, list, depth, visited);
   return true;
}

bool Platform::dumpDirectories(const char* path, Vector<InternedString>& list, S32 depth, bool noBasePath)
{
   if (!path || !*path)
      return false;
   LinuxDirectory::ExcludedForListing excluded;
   VisitedSet visited;
   U32 before = list.size();
   dumpDirectoriesRecurse(LinuxPath::normalize(path), "", -1, depth, noBasePath, list, visited);
   return list.size() > before || isDirectory(path);
}

InternedString Platform::getWorkingDirectory()
{
   static InternedString cached = nullptr;
   if (!cached)
   {
      char buf[2048];
      cached = StringTable->insert(::getcwd(buf, sizeof(buf)) ? buf : ".", true);
   }
   return cached;
}

InternedString Platform::getExecutableName()
{
   static InternedString cached = nullptr;
   if (!cached)
   {
      char buf[2048];
      ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
      buf[n > 0 ? n : 0] = 0;
      const char* slash = std::strrchr(buf, '/');
      cached = StringTable->insert(slash ? slash + 1 : buf, true);
   }
   return cached;
}
