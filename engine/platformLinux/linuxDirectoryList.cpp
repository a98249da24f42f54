#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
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

/// A folder a link leads to, walked once every folder reached without a
/// link has been: a folder is walked only once (so a link back up ends the
/// walk), and a folder that a link also reaches is listed under its own
/// path, not under the link's, whichever name sorts first.
struct LinkedFolder
{
   std::string shown;   ///< the path the listing names it by
   std::string real;    ///< where it lies (a listing of files)
   S32 at;              ///< what the walk goes on with there: levels left, or its level
};

void dumpPathRecurse(const std::string& shown, const std::string& real, Vector<Platform::FileInfo>& list,
                     S32 depth, VisitedSet& visited, std::deque<LinkedFolder>& links)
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
         {
            const S32 below = depth == -1 ? -1 : depth - 1;
            if (e.link)
               links.push_back({LinuxDirectory::join(shown, e.name), LinuxDirectory::join(real, e.name), below});
            else
               dumpPathRecurse(LinuxDirectory::join(shown, e.name), LinuxDirectory::join(real, e.name), list, below,
                               visited, links);
         }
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
                            bool noBasePath, Vector<InternedString>& list, VisitedSet& visited,
                            std::deque<LinkedFolder>& links)
{
   // A folder is listed only where it really lies inside the game's folders:
   // neither ".." nor a link may show the names of folders outside.
   const std::string path = basePath + subPath;
   if (!Platform::isInsideFileRoots(path.c_str()))
      return;
   std::vector<Entry> entries;
   if (!LinuxDirectory::list(LinuxPath::resolve(path.c_str()), entries, &visited))
      return;
   // Names as spelt: a folder may hold names that differ only in case.
   if (noBasePath)
   {
      if (!subPath.empty())
         list.push_back(StringTable->insert(subPath.c_str(), true));
   }
   else
      list.push_back(StringTable->insert((basePath + subPath).c_str(), true));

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
      if (e.link)
         links.push_back({child, "", level + 1});
      else
         dumpDirectoriesRecurse(basePath, child, level + 1, depth, noBasePath, list, visited, links);
   }
}
}

bool Platform::folderOrder(const char* a, const char* b)
{
   for (;; ++a, ++b)
   {
      const unsigned char x = *a == '/' ? 1 : static_cast<unsigned char>(*a);
      const unsigned char y = *b == '/' ? 1 : static_cast<unsigned char>(*b);
      if (x != y || !x)
         return x < y;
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
   std::deque<LinkedFolder> links;
   dumpPathRecurse(shown, real, list, depth, visited, links);
   for (; !links.empty(); links.pop_front())
   {
      const LinkedFolder folder = links.front();
      dumpPathRecurse(folder.shown, folder.real, list, folder.at, visited, links);
   }
   return true;
}

bool Platform::dumpDirectories(const char* path, Vector<InternedString>& list, S32 depth, bool noBasePath)
{
   if (!path || !*path)
      return false;
   LinuxDirectory::ExcludedForListing excluded;
   VisitedSet visited;
   std::deque<LinkedFolder> links;
   const U32 before = list.size();
   const std::string base = LinuxPath::normalize(path);
   dumpDirectoriesRecurse(base, "", -1, depth, noBasePath, list, visited, links);
   for (; !links.empty(); links.pop_front())
   {
      const LinkedFolder folder = links.front();
      dumpDirectoriesRecurse(base, folder.shown, folder.at, depth, noBasePath, list, visited, links);
   }
   std::sort(list.begin() + before, list.end(), folderOrder);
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
