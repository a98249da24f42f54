#include "platformLinux/linuxPath.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
/// The names of one folder, under the path text that reached it.
struct DirectoryNames
{
   dev_t device = 0;
   ino_t inode = 0;
   struct timespec mtime = {};
   int watch = -1;   ///< the change notices' watch on the folder, or -1
   // Folded name -> the name on disk. When several entries fold alike the
   // smallest real name wins, so the answer never depends on readdir order.
   std::unordered_map<std::string, std::string> names;
   // Some entries fold alike: when a winner goes, only reading the folder
   // again tells which name takes its place.
   bool foldsAlike = false;
   bool stale = false;   ///< read again at the next lookup
};

std::mutex gCacheLock;
std::unordered_map<std::string, DirectoryNames> gCache;

// The kernel's notices of entries made, removed or renamed in the cached
// folders, whoever changed them. They keep a listing current one name at a
// time, so a folder the game fills with new files is read only once; and
// they are exact where the folder's modification time is not (it may not
// move for two changes within one clock tick).
int gNotices = -1;
bool gNoticesTried = false;
struct Watch
{
   std::vector<std::string> keys;   ///< the cache keys of the watched folder
   std::list<int>::iterator age;    ///< its place in gWatchAges
};
std::unordered_map<int, Watch> gWatched;   // watch -> its folder's keys
// Watches count against a limit the user shares with every program of
// theirs (editors, file managers, build tools): only the folders looked in
// most recently keep one, and the others are checked by their times.
std::list<int> gWatchAges;   // most recently used first
std::size_t gWatchBudget = 0;
constexpr uint32_t kNoticeMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
// A game's share of the user's watches: one sixteenth of the limit, and
// never more than a few hundred folders.
constexpr std::size_t kMostWatches = 256;
constexpr std::size_t kLimitShare = 16;

long readNumber(const char* path)
{
   std::ifstream in(path);
   long value = -1;
   return (in >> value) ? value : -1;
}

/// The watches this process may hold. The user's limit is the lower of the
/// system's and that of the user namespace the game runs in.
std::size_t watchBudget()
{
   std::size_t budget = kMostWatches;
   for (const char* path : {"/proc/sys/fs/inotify/max_user_watches", "/proc/sys/user/max_inotify_watches"}) {
      const long limit = readNumber(path);
      if (limit >= 0)
         budget = std::min(budget, std::size_t(limit) / kLimitShare);
   }
   return budget;
}

std::string foldCase(const std::string& name)
{
   std::string out = name;
   for (char& c : out)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');
   return out;
}

bool exists(const std::string& path)
{
   struct stat st;
   return ::lstat(path.c_str(), &st) == 0;
}

/// Cache key of a directory prefix built with a trailing "/" ("" is ".").
std::string keyOf(const std::string& prefix)
{
   if (prefix.empty())
      return ".";
   if (prefix == "/")
      return prefix;
   std::string key = prefix;
   while (key.size() > 1 && key.back() == '/')
      key.pop_back();
   return key;
}

bool sameFolder(const DirectoryNames& dir, const struct stat& st)
{
   return dir.device == st.st_dev && dir.inode == st.st_ino;
}

bool sameTime(const struct timespec& a, const struct timespec& b)
{
   return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void addName(DirectoryNames& dir, const std::string& real)
{
   auto [slot, inserted] = dir.names.emplace(foldCase(real), real);
   if (!inserted && slot->second != real)
   {
      dir.foldsAlike = true;
      if (real < slot->second)
         slot->second = real;
   }
}

/// False when the folder must be read again to know its names.
bool removeName(DirectoryNames& dir, const std::string& real)
{
   auto slot = dir.names.find(foldCase(real));
   if (slot == dir.names.end() || slot->second != real)
      return true;
   if (dir.foldsAlike)
      return false;
   dir.names.erase(slot);
   return true;
}

void dropWatch(std::unordered_map<int, Watch>::iterator watched)
{
   ::inotify_rm_watch(gNotices, watched->first);
   gWatchAges.erase(watched->second.age);
   gWatched.erase(watched);
}

/// Lets the least recently used folder's watch go: its listing is read
/// again at its next lookup, and kept by its time from then on.
void dropOldestWatch()
{
   auto watched = gWatched.find(gWatchAges.back());
   for (const std::string& key : watched->second.keys)
   {
      auto it = gCache.find(key);
      if (it == gCache.end())
         continue;
      it->second.watch = -1;
      it->second.stale = true;
   }
   dropWatch(watched);
}

void forget(std::unordered_map<std::string, DirectoryNames>::iterator it)
{
   auto watched = gWatched.find(it->second.watch);
   if (watched != gWatched.end())
   {
      std::vector<std::string>& keys = watched->second.keys;
      keys.erase(std::remove(keys.begin(), keys.end(), it->first), keys.end());
      if (keys.empty())
         dropWatch(watched);
   }
   gCache.erase(it);
}

void forgetAll()
{
   for (const auto& [watch, folder] : gWatched)
      ::inotify_rm_watch(gNotices, watch);
   gWatched.clear();
   gWatchAges.clear();
   gCache.clear();
}

/// Brings the cached listings up to date with the notices that arrived.
/// Each names an entry whose state is looked up as it stands now, so
/// notices that come in an unexpected order (an exchange of two names
/// reports each as gone and as made) still leave the right names.
void applyNotices()
{
   if (gNotices < 0)
      return;
   std::vector<std::string> touched;
   alignas(struct inotify_event) char buffer[16 * 1024];
   for (;;)
   {
      const ssize_t got = ::read(gNotices, buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR)
         continue;
      if (got <= 0)
         break;
      for (ssize_t at = 0; at < got;)
      {
         const auto* notice = reinterpret_cast<const struct inotify_event*>(buffer + at);
         at += ssize_t(sizeof(struct inotify_event) + notice->len);
         if (notice->mask & IN_Q_OVERFLOW)
         {
            forgetAll();
            touched.clear();
            continue;
         }
         auto watched = gWatched.find(notice->wd);
         if (watched == gWatched.end())
            continue;
         if (notice->mask & IN_IGNORED)
         {
            // The folder is gone, and its watch with it.
            for (const std::string& key : watched->second.keys)
               gCache.erase(key);
            gWatchAges.erase(watched->second.age);
            gWatched.erase(watched);
            continue;
         }
         if (!notice->len)
            continue;
         const std::string name = notice->name;
         for (const std::string& key : watched->second.keys)
         {
            auto it = gCache.find(key);
            if (it == gCache.end())
               continue;
            const std::string path = key == "/" ? "/" + name : key + "/" + name;
            if (exists(path))
               addName(it->second, name);
            else if (!removeName(it->second, name))
               it->second.stale = true;
            if (std::find(touched.begin(), touched.end(), key) == touched.end())
               touched.push_back(key);
         }
      }
   }
   // The modification times that go with the names now known, so that a
   // change no notice reports (one made from another machine on a network
   // file system) still shows unless it falls among changes seen here.
   for (const std::string& key : touched)
   {
      auto it = gCache.find(key);
      struct stat st;
      if (it == gCache.end())
         continue;
      if (::stat(key.c_str(), &st) != 0 || !sameFolder(it->second, st))
         forget(it);
      else
         it->second.mtime = st.st_mtim;
   }
}

void watchFolder(const std::string& dir, DirectoryNames& names)
{
   if (!gNoticesTried)
   {
      gNoticesTried = true;
      gWatchBudget = watchBudget();
      if (gWatchBudget > 0)
         gNotices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
   }
   if (gNotices < 0)
      return;
   while (gWatched.size() >= gWatchBudget && !gWatched.empty())
      dropOldestWatch();
   if (gWatchBudget == 0)
      return;
   // Without a watch the folder is checked by its modification time alone,
   // and forgotten at each change of ours.
   const int watch = ::inotify_add_watch(gNotices, dir.c_str(), kNoticeMask);
   if (watch < 0)
   {
      // The user's limit is reached: give half of ours back, so that the
      // other programs of the user can watch their folders again.
      if (errno == ENOSPC)
      {
         gWatchBudget = gWatched.size() / 2;
         while (gWatched.size() > gWatchBudget)
            dropOldestWatch();
      }
      return;
   }
   names.watch = watch;
   auto [watched, added] = gWatched.try_emplace(watch);
   if (added)
      watched->second.age = gWatchAges.insert(gWatchAges.begin(), watch);
   std::vector<std::string>& keys = watched->second.keys;
   if (std::find(keys.begin(), keys.end(), dir) == keys.end())
      keys.push_back(dir);
}

/// Keeps a folder looked in now among those that keep their watch.
void touchWatch(const DirectoryNames& names)
{
   auto watched = gWatched.find(names.watch);
   if (watched != gWatched.end())
      gWatchAges.splice(gWatchAges.begin(), gWatchAges, watched->second.age);
}

/// Reads the folder's names; watched before it is read, so that no change
/// falls between the two.
void readNames(const std::string& dir, DirectoryNames& names)
{
   struct stat st;
   names.names.clear();
   names.foldsAlike = false;
   names.stale = false;
   if (::stat(dir.c_str(), &st) != 0)
      return;
   names.device = st.st_dev;
   names.inode = st.st_ino;
   names.mtime = st.st_mtim;
   if (DIR* d = ::opendir(dir.c_str()))
   {
      while (struct dirent* e = ::readdir(d))
      {
         std::string real = e->d_name;
         if (real != "." && real != "..")
            addName(names, real);
      }
      ::closedir(d);
   }
}

bool lookupFolded(const std::string& dir, const std::string& name, std::string& found)
{
   std::lock_guard<std::mutex> lock(gCacheLock);
   applyNotices();
   struct stat st;
   if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return false;

   auto it = gCache.find(dir);
   // The path may lead to another folder than before (one renamed, a link
   // changed): that one is watched and read afresh. A folder's mtime
   // changes whenever an entry is added, removed or renamed; nanoseconds
   // catch changes within the same second.
   if (it != gCache.end() && !sameFolder(it->second, st))
   {
      forget(it);
      it = gCache.end();
   }
   if (it == gCache.end())
   {
      it = gCache.emplace(dir, DirectoryNames()).first;
      watchFolder(dir, it->second);
      readNames(dir, it->second);
   }
   else
   {
      touchWatch(it->second);
      if (it->second.stale || !sameTime(it->second.mtime, st.st_mtim))
         readNames(dir, it->second);
   }

   auto hit = it->second.names.find(foldCase(name));
   if (hit == it->second.names.end())
      return false;
   found = hit->second;
   return true;
}
}

std::string LinuxPath::normalize(const char* path)
{
   std::string out = path ? path : "";
   for (char& c : out)
      if (c == '\\')
         c = '/';
   return out;
}

std::string LinuxPath::resolve(const char* path)
{
   std::string in = normalize(path);
   if (in.empty() || exists(in))
      return in;

   std::string out;
   std::size_t pos = 0;
   if (in[0] == '/')
   {
      out = "/";
      pos = 1;
   }
   bool missing = false;   // once a component is absent nothing below it exists
   while (pos <= in.size())
   {
      std::size_t slash = in.find('/', pos);
      std::size_t end = slash == std::string::npos ? in.size() : slash;
      std::string comp = in.substr(pos, end - pos);
      if (!comp.empty())
      {
         if (!missing && comp != "." && comp != ".." && !exists(out + comp))
         {
            std::string real;
            if (lookupFolded(keyOf(out), comp, real))
               comp = real;
            else
               missing = true;
         }
         out += comp;
         if (slash != std::string::npos)
            out += '/';
      }
      if (slash == std::string::npos)
         break;
      pos = slash + 1;
   }
   return out;
}

void LinuxPath::invalidateParent(const std::string& resolvedPath)
{
   std::string p = resolvedPath;
   while (p.size() > 1 && p.back() == '/')
      p.pop_back();
   std::size_t slash = p.rfind('/');
   std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
   std::lock_guard<std::mutex> lock(gCacheLock);
   auto it = gCache.find(dir);
   if (it != gCache.end() && it->second.watch < 0)
      forget(it);
}
