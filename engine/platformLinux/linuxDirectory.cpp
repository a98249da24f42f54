#include "platformLinux/linuxDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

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
// The copy is written beside the target (a Replacement) and takes its name
// only once all of it is on the disk, so a failed copy leaves the target as
// it was. 0, or the system's reason with `replacement` abandoned.
int writeCopy(const std::string& from, const std::string& to, LinuxFileGate::Replacement& replacement)
{
   int in = LinuxFileGate::openFile(from.c_str(), O_RDONLY);
   if (in < 0)
      return errno ? errno : EIO;
   struct stat st;
   if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
   {
      ::close(in);
      return ENXIO;
   }
   int out = LinuxFileGate::openReplacement(to.c_str(), replacement, st.st_mode & 0777);
   if (out < 0)
   {
      const int error = errno;
      ::close(in);
      return error ? error : EIO;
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
   return error;
}

void tellUnwritten(const std::string& to, int error)
{
   // A FIFO, a device or a socket has had its line from the gate.
   if (error != ENXIO)
      Con::errorf("Could not write '%s': %s.", to.c_str(), Platform::fileErrorText(error));
}

bool copyFile(const std::string& from, const std::string& to, bool noOverwrite)
{
   struct stat existing;
   if (noOverwrite && ::stat(to.c_str(), &existing) == 0)
      return false;
   LinuxFileGate::Replacement replacement;
   int error = writeCopy(from, to, replacement);
   if (!error && !LinuxFileGate::commitReplacement(replacement, noOverwrite))
      error = errno ? errno : EIO;
   if (error)
   {
      tellUnwritten(to, error);
      return false;
   }
   LinuxPath::invalidateParent(to);
   return true;
}

/// Whether anything stands at path, its name matched without case as
/// every write matches it.
bool standsAt(const std::string& path)
{
   struct stat st;
   return ::lstat(LinuxPath::resolve(path.c_str()).c_str(), &st) == 0;
}

/// The folders of `path` (itself included) that do not exist, outermost
/// first: those a copy makes, and removes again when it fails.
std::vector<std::string> missingFolders(std::string path)
{
   std::vector<std::string> missing;
   while (!path.empty() && !standsAt(path))
   {
      missing.insert(missing.begin(), path);
      const std::size_t slash = path.find_last_of('/');
      path = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
   }
   return missing;
}

/// Removes the folders a failed copy made, innermost first (only while
/// empty: whatever came into them meanwhile stays).
void removeMade(const std::vector<std::string>& made)
{
   for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
      LinuxFileGate::removeFolder(folder->c_str());
}

/// A file copied to a name whose folders may not exist yet: they are made,
/// as for every file a game writes, and go again when the copy fails.
bool copyFileMakingFolders(const std::string& from, const std::string& to, bool noOverwrite)
{
   const std::size_t slash = to.find_last_of('/');
   const std::vector<std::string> made =
      slash == std::string::npos || slash == 0 ? std::vector<std::string>() : missingFolders(to.substr(0, slash));
   if (!Platform::createPath(to.c_str()))
   {
      tellUnwritten(to, errno ? errno : EIO);
      removeMade(made);
      return false;
   }
   if (copyFile(from, to, noOverwrite))
      return true;
   removeMade(made);
   return false;
}

/// What a folder copy is to do, gathered before anything is written: the
/// folders to make (parents first) and the files to copy.
struct TreePlan
{
   std::vector<std::string> folders;
   std::vector<std::pair<std::string, std::string>> files;   // source, target
};

/// Walks the source tree. Each folder and file is checked where it really
/// leads, not only the two roots: a link inside the source could bring in
/// files from outside, and a link already standing in the target could
/// carry the copy out. Sources leading out are left behind as if absent; a
/// target leading out fails the copy. A folder reached a second time (a
/// link back to a folder holding it would make the copy endless) fails it
/// with a line naming the link.
bool planTree(const std::string& from, const std::string& to, const std::string& origin, TreePlan& plan,
              std::vector<std::pair<dev_t, ino_t>>& holders, VisitedSet& visited)
{
   struct stat self;
   if (::stat(from.c_str(), &self) != 0 || !S_ISDIR(self.st_mode))
      return false;
   const std::pair<dev_t, ino_t> id{self.st_dev, self.st_ino};
   if (std::find(holders.begin(), holders.end(), id) != holders.end())
   {
      Con::errorf("pathCopy - '%s' leads back to a folder that holds it, a loop; nothing of '%s' was copied.",
                  from.c_str(), origin.c_str());
      return false;
   }
   if (!visited.insert(id).second)
   {
      Con::errorf("pathCopy - '%s' is a folder reached a second time through a link; nothing of '%s' was copied.",
                  from.c_str(), origin.c_str());
      return false;
   }
   std::vector<Entry> entries;
   if (!LinuxDirectory::list(from, entries))
      return false;
   plan.folders.push_back(to);
   holders.push_back(id);
   for (const Entry& e : entries)
   {
      const std::string source = LinuxDirectory::join(from, e.name);
      const std::string dest = LinuxDirectory::join(to, e.name);
      if (e.directory && Platform::isExcludedDirectory(e.name.c_str()))
         continue;
      if (!Platform::isInsideFileRoots(source.c_str()))
         continue;
      if (!Platform::isInsideFileRoots(dest.c_str()))
         return false;
      if (e.directory)
      {
         if (!planTree(source, dest, origin, plan, holders, visited))
            return false;
      }
      else
         plan.files.emplace_back(source, dest);
   }
   holders.pop_back();
   return true;
}

/// Carries a plan out whole or not at all: every file is written beside its
/// target first; only once all are on the disk do they take their names.
/// A failure before that removes what was written and the folders made.
bool copyTree(const TreePlan& plan, const std::string& origin, bool noOverwrite)
{
   if (noOverwrite)
      for (const auto& [source, target] : plan.files)
         if (standsAt(target))
            return false;
   // The target's folders that do not exist yet, outermost first: the
   // target's own missing parents, then the plan's.
   std::vector<std::string> made = missingFolders(plan.folders.front());
   for (std::size_t i = 1; i < plan.folders.size(); i++)
      if (!standsAt(plan.folders[i]))
         made.push_back(plan.folders[i]);

   std::vector<LinuxFileGate::Replacement> written;
   written.reserve(plan.files.size());
   // The folders the written files lie in, each held once: a tree of many
   // files in few folders holds few descriptors.
   std::map<std::pair<dev_t, ino_t>, int> folders;
   std::vector<std::pair<dev_t, ino_t>> folderOf;
   const auto holdFolder = [&](LinuxFileGate::Replacement& r) {
      struct stat st;
      std::pair<dev_t, ino_t> key{0, 0};
      if (::fstat(r.folder, &st) == 0)
         key = {st.st_dev, st.st_ino};
      auto [slot, added] = folders.emplace(key, r.folder);
      if (!added)
         ::close(r.folder);
      r.folder = -1;
      folderOf.push_back(key);
   };
   const auto reach = [&](std::size_t i) {
      written[i].folder = ::fcntl(folders[folderOf[i]], F_DUPFD_CLOEXEC, 0);
   };

   int error = 0;
   std::string failed;
   for (const std::string& folder : plan.folders)
      if (!Platform::createPath((folder + "/").c_str()) || !Platform::isDirectory(folder.c_str()))
      {
         error = errno ? errno : ENOTDIR;
         failed = folder;
         break;
      }
   for (std::size_t i = 0; !error && i < plan.files.size(); i++)
   {
      written.emplace_back();
      error = writeCopy(plan.files[i].first, plan.files[i].second, written.back());
      if (error)
      {
         written.pop_back();
         failed = plan.files[i].second;
      }
      else
         holdFolder(written.back());
   }
   // Each commit, held or not, is done with its written file.
   std::size_t done = 0, kept = 0;
   for (; !error && done < written.size(); done++)
   {
      reach(done);
      if (!LinuxFileGate::commitReplacement(written[done], noOverwrite))
      {
         error = errno ? errno : EIO;
         failed = plan.files[done].second;
      }
      else
      {
         kept++;
         LinuxPath::invalidateParent(plan.files[done].second);
      }
   }
   for (std::size_t i = done; i < written.size(); i++)
   {
      reach(i);
      LinuxFileGate::abandonReplacement(written[i]);
   }
   for (const auto& [key, fd] : folders)
      ::close(fd);
   if (!error)
      return true;
   tellUnwritten(failed, error);
   // Nothing took its name: the folders made for the copy go again.
   if (kept == 0)
      removeMade(made);
   else
      Con::errorf("pathCopy - '%s' was copied only in part.", origin.c_str());
   return false;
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
      return copyFileMakingFolders(source, target, noOverwrite);
   if (!isDirectory(source.c_str()))
      return false;
   if (isFile(target.c_str()) && noOverwrite)
      return false;
   while (target.size() > 1 && target.back() == '/')
      target.pop_back();
   LinuxDirectory::ExcludedForListing excluded;
   TreePlan plan;
   std::vector<std::pair<dev_t, ino_t>> holders;
   VisitedSet visited;
   if (!planTree(source, target, from, plan, holders, visited))
      return false;
   return copyTree(plan, from, noOverwrite);
}
