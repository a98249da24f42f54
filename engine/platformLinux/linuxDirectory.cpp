#include "platformLinux/linuxDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/log.h"
#include "base/settings.h"
#include "base/tVector.h"
#include "platform/platformFile.h"
#include "platformLinux/linuxFileGate.h"
#include "platformLinux/linuxPath.h"

using LinuxDirectory::Entry;
using LinuxDirectory::VisitedSet;

namespace
{
Vector<char*> gExcludedDirectories;

/// The resource manager's names of directories to skip, ";"-separated.
const char* excludedDirectoryPreference()
{
   return Settings::get("$Pref::ResourceManager::excludedDirectories");
}

// Both files are opened through the gate: the source is read and the
// target written where the walk checked them, whatever is swapped meanwhile.
// The copy is written beside the target and takes its name only once all
// of it is on the disk, so a failed copy leaves the target as it was.
bool copyFile(const std::string& from, const std::string& to, bool noOverwrite)
{
   int in = LinuxFileGate::openFile(from.c_str(), O_RDONLY);
   if (in < 0)
      return false;
   struct stat st;
   if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
   {
      ::close(in);
      return false;
   }
   struct stat existing;
   if (noOverwrite && ::stat(to.c_str(), &existing) == 0)
   {
      ::close(in);
      return false;
   }
   LinuxFileGate::Replacement replacement;
   int out = LinuxFileGate::openReplacement(to.c_str(), replacement, st.st_mode & 0777);
   if (out < 0)
   {
      ::close(in);
      return false;
   }
   int error = 0;
   char buf[16 * 1024];
   while (!error)
   {
      ssize_t n = ::read(in, buf, sizeof(buf));
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
      {
         error = n == 0 ? 0 : errno;
         break;
      }
      for (ssize_t done = 0; !error && done < n;)
      {
         ssize_t w = ::write(out, buf + done, size_t(n - done));
         if (w < 0 && errno == EINTR)
            continue;
         if (w <= 0)
            error = w < 0 ? errno : EIO;
         else
            done += w;
      }
   }
   ::close(in);
   // A copy keeps the source's modification time: compiled-script freshness
   // checks compare it.
   struct timespec times[2] = {st.st_atim, st.st_mtim};
   ::futimens(out, times);
   if (!error && ::fdatasync(out) != 0 && errno != EINVAL && errno != EROFS)
      error = errno;
   if (::close(out) != 0 && errno != EINTR && !error)
      error = errno;
   if (error)
      LinuxFileGate::abandonReplacement(replacement);
   else if (!LinuxFileGate::commitReplacement(replacement, noOverwrite))
      error = errno;
   if (error)
   {
      Con::errorf("Could not write '%s': %s.", to.c_str(), Platform::fileErrorText(error));
      return false;
   }
   LinuxPath::invalidateParent(to);
   return true;
}

// Each folder and file of a tree is checked where it really leads, not
// only the two roots: a link inside the source could bring in files from
// outside, and a link already standing in the target could carry the copy
// out. Sources leading out are left behind as if absent; a target leading
// out fails the copy.
bool copyTree(const std::string& from, const std::string& to, bool noOverwrite, VisitedSet& visited)
{
   std::vector<Entry> entries;
   if (!LinuxDirectory::list(from, entries, &visited))
      return false;
   if (!Platform::createPath((to + "/").c_str()))
      return false;
   std::string target = LinuxPath::resolve(to.c_str());
   if (!Platform::isDirectory(target.c_str()))
      return false;
   for (const Entry& e : entries)
   {
      std::string source = LinuxDirectory::join(from, e.name);
      std::string dest = LinuxDirectory::join(target, e.name);
      if (e.directory && Platform::isExcludedDirectory(e.name.c_str()))
         continue;
      if (!Platform::isInsideFileRoots(source.c_str()))
         continue;
      if (!Platform::isInsideFileRoots(dest.c_str()))
         return false;
      if (e.directory ? !copyTree(source, dest, noOverwrite, visited) : !copyFile(source, dest, noOverwrite))
         return false;
   }
   return true;
}
}

bool LinuxDirectory::list(const std::string& dir, std::vector<Entry>& out, VisitedSet* visited)
{
   out.clear();
   struct stat self;
   if (::stat(dir.c_str(), &self) != 0 || !S_ISDIR(self.st_mode))
      return false;
   if (visited && !visited->insert({self.st_dev, self.st_ino}).second)
      return false;
   DIR* d = ::opendir(dir.c_str());
   if (!d)
      return false;
   while (struct dirent* e = ::readdir(d))
   {
      if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
         continue;
      const std::string path = join(dir, e->d_name);
      struct stat st;
      if (::stat(path.c_str(), &st) != 0)
         continue;
      bool link = e->d_type == DT_LNK;
      if (e->d_type == DT_UNKNOWN) {
         struct stat own;
         link = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
      }
      if (S_ISDIR(st.st_mode))
         out.push_back({e->d_name, true, 0, link});
      else if (S_ISREG(st.st_mode))
         out.push_back({e->d_name, false, U64(st.st_size), link});
   }
   ::closedir(d);
   std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
   return true;
}

std::string LinuxDirectory::join(const std::string& dir, const std::string& name)
{
   if (dir.empty())
      return name;
   return dir.back() == '/' ? dir + name : dir + "/" + name;
}

LinuxDirectory::ExcludedForListing::ExcludedForListing()
{
   Platform::clearExcludedDirectories();
   std::string list = excludedDirectoryPreference();
   std::size_t start = 0;
   while (start <= list.size())
   {
      std::size_t end = list.find(';', start);
      if (end == std::string::npos)
         end = list.size();
      if (end > start)
         Platform::addExcludedDirectory(list.substr(start, end - start).c_str());
      start = end + 1;
   }
}

LinuxDirectory::ExcludedForListing::~ExcludedForListing()
{
   Platform::clearExcludedDirectories();
}

void Platform::addExcludedDirectory(const char* name)
{
   if (!name)
      return;
   std::size_t n = std::strlen(name) + 1;
   char* copy = new char[n];
   std::memcpy(copy, name, n);
   gExcludedDirectories.push_back(copy);
}

void Platform::clearExcludedDirectories()
{
   for (char* name : gExcludedDirectories)
      delete[] name;
   gExcludedDirectories.clear();
}

bool Platform::isExcludedDirectory(const char* name)
{
   if (!name)
      return false;
   for (const char* excluded : gExcludedDirectories)
      if (!std::strcmp(excluded, name))
         return true;
   return false;
}

bool Platform::hasSubDirectory(const char* path)
{
   if (!path || !isInsideFileRoots(path))
      return false;
   LinuxDirectory::ExcludedForListing excluded;
   std::vector<Entry> entries;
   if (!LinuxDirectory::list(LinuxPath::resolve(path), entries))
      return false;
   for (const Entry& e : entries)
      if (e.directory && !isExcludedDirectory(e.name.c_str()) &&
          isInsideFileRoots(LinuxDirectory::join(path, e.name).c_str()))
         return true;
   return false;
}

bool Platform::pathCopy(const char* from, const char* to, bool noOverwrite)
{
   if (!from || !to || std::strlen(from) >= 260 || std::strlen(to) >= 260)
      return false;
   if (!isInsideFileRoots(from) || !isInsideFileRoots(to))
      return false;
   std::string source = LinuxPath::resolve(from);
   std::string target = LinuxPath::resolve(to);
   if (isFile(source.c_str()))
      return copyFile(source, target, noOverwrite);
   if (!isDirectory(source.c_str()))
      return false;
   if (isFile(target.c_str()) && noOverwrite)
      return false;
   while (target.size() > 1 && target.back() == '/')
      target.pop_back();
   LinuxDirectory::ExcludedForListing excluded;
   VisitedSet visited;
   return copyTree(source, target, noOverwrite, visited);
}
