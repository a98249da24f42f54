#include "platformLinux/linuxFileGate.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/log.h"
#include "platformLinux/linuxPath.h"

using LinuxFileGate::Folder;
using LinuxFileGate::Walk;

namespace
{
struct Root
{
   std::string real;
   int fd = -1;   // opened once the folder exists
   dev_t dev = 0;
   ino_t ino = 0;
};

std::vector<Root>& roots()
{
   static std::vector<Root> list;
   return list;
}

/// As many links as the kernel follows on one path.
constexpr int kMaxHops = 40;
/// Steps of one walk, links and folders made included: a walk that keeps
/// meeting a changing folder gives up rather than loop.
constexpr int kMaxSteps = 4096;
/// Looks at the last component of one open: each link it is and each change
/// met between a look and the open takes one.
constexpr int kMaxLooks = kMaxHops + 24;
/// errno of a path that leads outside the roots.
constexpr int kOutside = EXDEV;
/// errno of a name that is no ordinary file (a FIFO, a device, a socket).
constexpr int kNotOrdinary = ENXIO;

int openFolder(int at, const char* name)
{
   return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void splitInto(const std::string& text, std::deque<std::string>& out)
{
   std::size_t at = 0;
   while (at <= text.size()) {
      std::size_t end = text.find('/', at);
      if (end == std::string::npos)
         end = text.size();
      if (end > at)
         out.push_back(text.substr(at, end - at));
      at = end + 1;
   }
   // A path ending in "/" names the folder itself.
   if (!text.empty() && text.back() == '/')
      out.push_back("");
}

/// Opens a root's folder, made when asked; the root's own path is the
/// engine's choice, not a script's, so its links are followed.
bool openRoot(Root& root, bool create)
{
   if (root.fd >= 0)
      return true;
   std::deque<std::string> parts;
   splitInto(root.real, parts);
   int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
   for (const std::string& part : parts) {
      if (fd < 0 || part.empty())
         continue;
      int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (next < 0 && errno == ENOENT && create && ::mkdirat(fd, part.c_str(), 0777) == 0)
         next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
   }
   struct stat st;
   if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0)
         ::close(fd);
      return false;
   }
   root.fd = fd;
   root.dev = st.st_dev;
   root.ino = st.st_ino;
   return true;
}

bool isRoot(int fd)
{
   struct stat st;
   if (::fstat(fd, &st) != 0)
      return false;
   for (const Root& root : roots())
      if (root.fd >= 0 && root.dev == st.st_dev && root.ino == st.st_ino)
         return true;
   return false;
}

/// The root whose real path begins `absolute`, with what follows it.
Root* rootOf(const std::string& absolute, std::string& below)
{
   for (Root& root : roots()) {
      const std::string& r = root.real;
      if (absolute.compare(0, r.size(), r) != 0)
         continue;
      if (absolute.size() == r.size() || r == "/" || absolute[r.size()] == '/') {
         below = absolute.substr(r.size());
         return &root;
      }
   }
   return nullptr;
}

/// The engine's path as an absolute text: "\" turned into "/", names
/// matched without case, and relative paths put below the working directory.
bool absoluteText(const char* path, std::string& out)
{
   if (!path || !*path)
      return false;
   out = LinuxPath::resolve(path);
   if (out.empty())
      return false;
   if (out[0] == '/')
      return true;
   char cwd[PATH_MAX];
   if (!::getcwd(cwd, sizeof(cwd)))
      return false;
   out = std::string(cwd) + "/" + out;
   return true;
}

/// A file its owner made read-only is never written, whoever asks: root,
/// whom the system lets write anything, is refused as the owner would be.
bool ownerMayWrite(const struct stat& st)
{
   return (st.st_mode & S_IWUSR) != 0;
}

/// The same for a folder: one its owner made read-only takes no new name
/// and loses none, whoever asks. False with errno EACCES.
bool ownerMayChange(int folder)
{
   struct stat st;
   if (::fstat(folder, &st) == 0 && !ownerMayWrite(st)) {
      errno = EACCES;
      return false;
   }
   return true;
}

/// A file written anew in place of `st`'s keeps its owner, group and
/// permissions, whoever writes it (a game run once as root must not take
/// a player's saves from them) and whatever the writer's umask.
void keepOwnership(int fd, const struct stat& st)
{
   struct stat made;
   if (::fstat(fd, &made) == 0 && (made.st_uid != st.st_uid || made.st_gid != st.st_gid))
      (void)::fchown(fd, st.st_uid, st.st_gid);
   // After the owner: a change of owner clears the set-id bits.
   ::fchmod(fd, st.st_mode & 07777);
}

/// The process id in a name this engine gives its temporary files,
/// ".<name>.<pid>.<n>.tmp"; 0 when the name is not one of them.
pid_t temporaryOwner(const char* entry)
{
   const std::size_t length = std::strlen(entry);
   if (entry[0] != '.' || length < 9 || std::strcmp(entry + length - 4, ".tmp") != 0)
      return 0;
   // Back from ".tmp" over the counter and the process id, digits each.
   std::size_t at = length - 4;
   std::size_t digits = 0;
   while (at > 0 && std::isdigit(static_cast<unsigned char>(entry[at - 1])) && ++digits)
      at--;
   if (!digits || at < 2 || entry[--at] != '.')
      return 0;
   const std::size_t counterAt = at;
   digits = 0;
   while (at > 0 && std::isdigit(static_cast<unsigned char>(entry[at - 1])) && ++digits)
      at--;
   if (!digits || digits > 9 || at < 2 || entry[at - 1] != '.')
      return 0;
   return pid_t(std::strtol(std::string(entry + at, counterAt - at).c_str(), nullptr, 10));
}

/// Removes from `folder` the temporary files of this user's writers that
/// are gone: killed (or cut off by a crash) before they could give the file
/// its name or remove it. A writer that lives holds a lock on the file it
/// writes, and its process exists; only a file with neither is removed.
void removeStaleTemporaries(int folder)
{
   if (!ownerMayChange(folder))
      return;
   const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (listing < 0)
      return;
   DIR* entries = ::fdopendir(listing);
   if (!entries) {
      ::close(listing);
      return;
   }
   std::vector<std::string> stale;
   while (const struct dirent* e = ::readdir(entries)) {
      const pid_t owner = temporaryOwner(e->d_name);
      if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
         continue;
      stale.push_back(e->d_name);
   }
   for (const std::string& name : stale) {
      struct stat st;
      if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
          st.st_uid != ::geteuid())
         continue;
      const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0)
         continue;
      struct stat opened;
      // Held: a writer of another process namespace is still at work.
      const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      if (!held && ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino)
         ::unlinkat(folder, name.c_str(), 0);
      ::close(fd);
   }
   ::closedir(entries);
}

/// Looks for stale temporary files in a folder the first time this run
/// writes into it; later writes there find only what this run left.
void removeStaleTemporariesOnce(int folder)
{
   static std::set<std::pair<dev_t, ino_t>> swept;
   struct stat st;
   if (::fstat(folder, &st) == 0 && swept.insert({st.st_dev, st.st_ino}).second)
      removeStaleTemporaries(folder);
}

/// A new file of its own, beside `name` in `folder`, under a name no one
/// else uses; -1 with errno set when none could be made. It is locked for
/// as long as it is open, which tells a later sweep that its writer lives.
int makeTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary)
{
   static std::atomic<unsigned> counter{0};
   if (!ownerMayChange(folder))
      return -1;
   removeStaleTemporariesOnce(folder);
   for (int attempt = 0; attempt < 100; attempt++) {
      char suffix[48];
      std::snprintf(suffix, sizeof(suffix), ".%d.%u.tmp", int(::getpid()), counter.fetch_add(1));
      temporary = "." + name.substr(0, NAME_MAX - 60) + suffix;
      const int fd = ::openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0)
         ::flock(fd, LOCK_EX | LOCK_NB);
      if (fd >= 0 || errno != EEXIST)
         return fd;
   }
   return -1;
}

/// A copy of the file open on `linked` written beside it and renamed over
/// `name`, so writing no longer reaches the file's other names.
int replaceLinked(int folder, const std::string& name, int linked, const struct stat& st, bool keepContent)
{
   std::string temporary;
   int fd = makeTemporary(folder, name, st.st_mode & 0777, temporary);
   if (fd < 0)
      return -1;
   keepOwnership(fd, st);
   bool ok = true;
   if (keepContent) {
      // The open descriptor may be write-only: the same file is opened again
      // for reading, and must still be the one the walk reached.
      struct stat again;
      const int source = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      ok = source >= 0 && ::fstat(source, &again) == 0 && again.st_dev == st.st_dev && again.st_ino == st.st_ino;
      char piece[16 * 1024];
      off_t at = 0;
      while (ok) {
         ssize_t n = ::pread(source, piece, sizeof(piece), at);
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0) {
            ok = n == 0;
            break;
         }
         for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(fd, piece + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
               continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
         }
         if (!ok)
            break;
         at += n;
      }
      if (source >= 0)
         ::close(source);
      ::lseek(fd, 0, SEEK_SET);
   }
   if (!ok || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder, temporary.c_str(), 0);
      ::close(fd);
      errno = error;
      return -1;
   }
   ::close(linked);
   return fd;
}

/// Whether a folder reached earlier still lies in a root or below one, going
/// up through ".." from where it is now: a rename may have carried it out
/// of the game since the walk passed it.
bool liesInside(int folder)
{
   if (roots().empty())
      return true;
   int at = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
   for (int steps = 0; at >= 0 && steps < kMaxSteps; steps++) {
      if (isRoot(at)) {
         ::close(at);
         return true;
      }
      const int up = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
      struct stat here, above;
      const bool top = up < 0 || ::fstat(at, &here) != 0 || ::fstat(up, &above) != 0 ||
                       (here.st_dev == above.st_dev && here.st_ino == above.st_ino);
      ::close(at);
      at = up;
      if (top)
         break;
   }
   if (at >= 0)
      ::close(at);
   return false;
}


/// Removes name from folder when it is still the file this program made,
/// not whatever another process put there since.
void removeIfSame(int folder, const std::string& name, const struct stat& made)
{
   struct stat now;
   if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
       now.st_ino == made.st_ino)
      ::unlinkat(folder, name.c_str(), 0);
}
}

// --------------------------------------------------------------------------
// Roots

void LinuxFileGate::addRoot(const std::string& realPath)
{
   Root root;
   root.real = realPath;
   while (root.real.size() > 1 && root.real.back() == '/')
      root.real.pop_back();
   openRoot(root, false);
   roots().push_back(root);
}

void LinuxFileGate::clearRoots()
{
   for (Root& root : roots())
      if (root.fd >= 0)
         ::close(root.fd);
   roots().clear();
}

bool LinuxFileGate::hasRoots()
{
   return !roots().empty();
}

// --------------------------------------------------------------------------
// Walks

Walk::~Walk()
{
   closeAll();
}

void Walk::closeAll()
{
   for (const Folder& f : mFolders)
      if (f.fd >= 0)
         ::close(f.fd);
   mFolders.clear();
}

bool Walk::folderInside() const
{
   return roots().empty() || mFolders.back().depth >= 0;
}

bool Walk::startAt(const std::string& absolute, bool createRoot, std::deque<std::string>& components)
{
   closeAll();
   std::string below;
   Root* root = rootOf(absolute, below);
   int fd = -1;
   int depth = -1;
   if (root && openRoot(*root, createRoot)) {
      fd = ::fcntl(root->fd, F_DUPFD_CLOEXEC, 0);
      depth = 0;
   }
   else if (root) {
      // A root not made yet: everything below it is missing, and inside by
      // its text.
      mFolders.push_back({-1, 0});
   }
   else {
      // Outside every root's text, or in a root that does not exist yet: the
      // walk from "/" finds a root by what it is.
      below = absolute;
      fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
      depth = roots().empty() || isRoot(fd) ? 0 : -1;
   }
   if (mFolders.empty()) {
      if (fd < 0)
         return false;
      mFolders.push_back({fd, depth});
   }
   std::deque<std::string> parts;
   splitInto(below, parts);
   components.insert(components.begin(), parts.begin(), parts.end());
   return true;
}

bool Walk::begin(const char* path, bool createRoot)
{
   mRest.clear();
   mName.clear();
   mHops = 0;
   std::string absolute;
   if (!absoluteText(path, absolute))
      return false;
   return startAt(absolute, createRoot, mRest);
}

void Walk::push(int fd)
{
   const Folder& top = mFolders.back();
   const int depth = top.depth >= 0 ? top.depth + 1 : isRoot(fd) ? 0 : -1;
   mFolders.push_back({fd, depth});
}

bool Walk::up()
{
   if (mFolders.size() > 1) {
      ::close(mFolders.back().fd);
      mFolders.pop_back();
      return true;
   }
   // Above where the walk started: only a root makes that folder inside.
   int fd = ::openat(mFolders.back().fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
   if (fd < 0)
      return false;
   ::close(mFolders.back().fd);
   mFolders.back() = {fd, roots().empty() || isRoot(fd) ? 0 : -1};
   return true;
}

bool Walk::splice(const std::string& name)
{
   if (++mHops > kMaxHops) {
      errno = ELOOP;
      return false;
   }
   char target[PATH_MAX];
   ssize_t n = ::readlinkat(folder(), name.c_str(), target, sizeof(target));
   if (n <= 0 || n >= ssize_t(sizeof(target))) {
      errno = n < 0 ? errno : ENAMETOOLONG;
      return false;
   }
   std::string text(target, std::size_t(n));
   while (text.size() > 1 && text.back() == '/')
      text.pop_back();
   if (text[0] == '/')
      return startAt(text, false, mRest);
   std::deque<std::string> parts;
   splitInto(text, parts);
   mRest.insert(mRest.begin(), parts.begin(), parts.end());
   return true;
}

Walk::Step Walk::toParent(bool createFolders)
{
   for (int steps = 0; mRest.size() > 1 || folder() < 0; steps++) {
      if (folder() < 0)
         return Missing;
      if (steps > kMaxSteps) {
         errno = ELOOP;
         return Refused;
      }
      const std::string part = mRest.front();
      if (part.empty() || part == ".") {
         mRest.pop_front();
         continue;
      }
      if (part == "..") {
         if (!up())
            return Refused;
         mRest.pop_front();
         continue;
      }
      int fd = openFolder(folder(), part.c_str());
      if (fd >= 0) {
         push(fd);
         mRest.pop_front();
         continue;
      }
      const int error = errno;
      if (error == ENOENT) {
         if (!createFolders)
            return Missing;
         if (!folderInside()) {
            errno = kOutside;
            return Refused;
         }
         if (!ownerMayChange(folder()))
            return Refused;
         if (::mkdirat(folder(), part.c_str(), 0777) != 0) {
            if (errno != EEXIST)
               return errno == ENOENT ? Missing : Refused;
            continue;
         }
         // Made where the folder is now: when a rename carried it out of
         // the game meanwhile, the new folder is taken back (only while it
         // is empty, whatever took its name since).
         if (!liesInside(folder())) {
            ::unlinkat(folder(), part.c_str(), AT_REMOVEDIR);
            errno = kOutside;
            return Refused;
         }
         continue;
      }
      if (error == ENOTDIR || error == ELOOP) {
         struct stat st;
         if (::fstatat(folder(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
               continue;   // gone since: look again
            return Refused;
         }
         if (!S_ISLNK(st.st_mode)) {
            errno = ENOTDIR;
            return NotFolder;
         }
         mRest.pop_front();
         if (!splice(part))
            return Refused;
         continue;
      }
      errno = error;
      return Refused;
   }
   mName = mRest.empty() ? std::string() : mRest.front();
   if (mName == "..") {
      if (!up())
         return Refused;
      mName = ".";
   }
   return Reached;
}

Walk::Step Walk::followLast()
{
   mRest.clear();
   if (!splice(mName))
      return Refused;
   if (mRest.empty())
      mRest.push_back("");
   return toParent();
}

bool Walk::restInside() const
{
   // Components that do not exist are no links: a ".." among them steps
   // back over the text, then over folders already walked.
   std::size_t index = mFolders.size() - 1;
   int pending = 0;
   for (const std::string& part : mRest) {
      if (part.empty() || part == ".")
         continue;
      if (part != "..")
         pending++;
      else if (pending)
         pending--;
      else if (index)
         index--;
      else
         return roots().empty();
   }
   return roots().empty() || mFolders[index].depth >= 0;
}

// --------------------------------------------------------------------------
// Operations

void LinuxFileGate::removeStaleTemporaries(const char* folderPath)
{
   const int folder = ::open(folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
   if (folder < 0)
      return;
   removeStaleTemporariesOnce(folder);
   ::close(folder);
}

bool LinuxFileGate::isInside(const char* path)
{
   return whyOutside(path) == 0;
}

int LinuxFileGate::whyOutside(const char* path, std::string* component)
{
   if (roots().empty())
      return 0;
   Walk walk;
   if (!walk.begin(path))
      return errno ? errno : ENOENT;
   Walk::Step step = walk.toParent();
   const auto inside = [&](bool yes) { return yes ? 0 : kOutside; };
   // Where the walk could not go on: the system's reason, and the name it
   // stopped at (a folder that may not be entered holds it; a file stands
   // where it should be a folder).
   const auto stopped = [&](int error) {
      if (component)
         *component = walk.stuckAt();
      return error ? error : EIO;
   };
   for (;;) {
      if (step == Walk::Missing)
         return inside(walk.restInside());
      if (step == Walk::NotFolder)
         return stopped(ENOTDIR);
      if (step != Walk::Reached)
         return errno == kOutside ? kOutside : stopped(errno);
      const std::string& name = walk.name();
      if (name.empty() || name == ".")
         return inside(walk.folderInside());
      struct stat st;
      if (::fstatat(walk.folder(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
         if (errno == ENOENT)
            return inside(walk.folderInside());
         const int error = errno;
         if (component)
            *component = name;
         return error;
      }
      if (!S_ISLNK(st.st_mode))
         return inside(walk.folderInside());
      step = walk.followLast();
   }
}

namespace
{
/// The look an open takes at the last component a walk reached, at its
/// attempt-th try: false with errno set when it cannot go on (a folder on
/// the way missing, too many links or changes met, no name), else what
/// stands there in st, or exists false for nothing.
bool lookAtLast(Walk& walk, Walk::Step step, int attempt, struct stat& st, bool& exists)
{
   if (step == Walk::Missing)
      errno = ENOENT;
   if (step != Walk::Reached)
      return false;
   if (attempt > kMaxLooks) {
      errno = ELOOP;
      return false;
   }
   const std::string& name = walk.name();
   if (name.empty() || name == ".") {
      errno = EISDIR;
      return false;
   }
   exists = ::fstatat(walk.folder(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
   return exists || errno == ENOENT;
}

/// Whether an open may go on at what the look found, once no link stands
/// there: false with errno set when the folder has left the game or a
/// folder or a special file stands at the name (the latter said).
bool mayOpenAt(const Walk& walk, const struct stat& st, bool exists, const char* path)
{
   if (!walk.folderInside()) {
      errno = kOutside;
      return false;
   }
   if (exists && S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
   }
   if (exists && !S_ISREG(st.st_mode)) {
      LinuxFileGate::refuseSpecial(path, st.st_mode);
      return false;
   }
   return true;
}
}

int LinuxFileGate::openFile(const char* path, int flags, mode_t mode, Place* place)
{
   const bool truncate = (flags & O_TRUNC) != 0;
   const bool writing = (flags & O_ACCMODE) != O_RDONLY;
   flags &= ~O_TRUNC;
   Walk walk;
   if (!walk.begin(path, (flags & O_CREAT) != 0))
      return -1;
   Walk::Step step = walk.toParent();
   int fd = -1;
   bool created = false;
   for (int attempt = 0;; attempt++) {
      // What stands at the name decides how it is opened: a link is walked,
      // anything but an ordinary file is never opened (opening a FIFO or a
      // device can wait forever or act on the device), and a new file is
      // made exclusively so that only what this call made is ever removed.
      struct stat st;
      bool exists = false;
      if (!lookAtLast(walk, step, attempt, st, exists))
         return -1;
      const std::string& name = walk.name();
      if (exists && S_ISLNK(st.st_mode)) {
         // A file that must be new is not made through a link.
         if (flags & O_EXCL) {
            errno = EEXIST;
            return -1;
         }
         step = walk.followLast();
         continue;
      }
      if (!mayOpenAt(walk, st, exists, path))
         return -1;
      if (exists ? (flags & O_CREAT) && (flags & O_EXCL) : !(flags & O_CREAT)) {
         errno = exists ? EEXIST : ENOENT;
         return -1;
      }
      if (!exists && !ownerMayChange(walk.folder()))
         return -1;
      const int how = exists ? flags & ~(O_CREAT | O_EXCL) : flags | O_EXCL;
      fd = ::openat(walk.folder(), name.c_str(), how | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
      if (fd >= 0) {
         created = !exists;
         break;
      }
      // Changed between the look and the open: look again.
      if (errno == ELOOP || errno == EEXIST || errno == ENOENT || errno == ENOTDIR || errno == ENXIO)
         continue;
      return -1;
   }

   struct stat st;
   if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
   }
   // Only a swap after the look can bring anything else here.
   if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return refuseSpecial(path, st.st_mode);
   }
   if (writing && !created && !ownerMayWrite(st)) {
      ::close(fd);
      errno = EACCES;
      return -1;
   }
   ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
   // What was made in a folder moved out of the game is taken back, and
   // nothing is written there.
   const auto leftTheGame = [&] {
      if (!writing || liesInside(walk.folder()))
         return false;
      if (created)
         removeIfSame(walk.folder(), walk.name(), st);
      ::close(fd);
      errno = kOutside;
      return true;
   };
   // The folder may have been moved out of the game since the walk passed it.
   if (leftTheGame())
      return -1;
   if (writing && st.st_nlink > 1) {
      const int own = replaceLinked(walk.folder(), walk.name(), fd, st, !truncate);
      if (own < 0) {
         const int error = errno;
         ::close(fd);
         errno = error;
         return -1;
      }
      fd = own;
   }
   else if (truncate && ::ftruncate(fd, 0) != 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
   }
   // And again once those steps are done: a move meanwhile must not leave
   // the caller writing outside.
   if (leftTheGame())
      return -1;
   if (place) {
      place->folder = ::fcntl(walk.folder(), F_DUPFD_CLOEXEC, 0);
      place->name = walk.name();
      if (place->folder < 0) {
         const int error = errno;
         ::close(fd);
         errno = error;
         return -1;
      }
   }
   return fd;
}

bool LinuxFileGate::folderHolding(const char* path, struct stat& folder)
{
   Walk walk;
   if (!walk.begin(path))
      return false;
   Walk::Step step = walk.toParent();
   for (int attempt = 0;; attempt++) {
      struct stat st;
      bool exists = false;
      if (!lookAtLast(walk, step, attempt, st, exists))
         return false;
      if (exists && S_ISLNK(st.st_mode)) {
         step = walk.followLast();
         continue;
      }
      return ::fstat(walk.folder(), &folder) == 0;
   }
}

int LinuxFileGate::refuseSpecial(const char* path, mode_t mode)
{
   if (S_ISDIR(mode)) {
      errno = EISDIR;
      return -1;
   }
   const char* kind = S_ISFIFO(mode)                     ? "a FIFO"
                      : S_ISCHR(mode) || S_ISBLK(mode)   ? "a device"
                      : S_ISSOCK(mode)                   ? "a socket"
                                                         : "a special file";
   Con::warnf("Refused to open '%s': it is %s, not an ordinary file.", path ? path : "", kind);
   errno = kNotOrdinary;
   return -1;
}

bool LinuxFileGate::makeFolders(const char* path)
{
   if (!path)
      return true;
   std::string text = LinuxPath::normalize(path);
   const std::size_t slash = text.rfind('/');
   if (slash == std::string::npos)
      return true;
   text.erase(slash + 1);
   Walk walk;
   if (!walk.begin(text.c_str(), true))
      return false;
   const Walk::Step step = walk.toParent(true);
   if (step == Walk::Refused)
      return false;
   // A file standing where a folder is asked for: nothing can be made.
   if (step == Walk::NotFolder)
      return false;
   if (!walk.folderInside()) {
      errno = kOutside;
      return false;
   }
   return step == Walk::Reached;
}

bool LinuxFileGate::removeFile(const char* path)
{
   Walk walk;
   if (!walk.begin(path))
      return false;
   const Walk::Step step = walk.toParent();
   if (step != Walk::Reached) {
      if (step == Walk::Missing)
         errno = ENOENT;
      return false;
   }
   if (!walk.folderInside()) {
      errno = kOutside;
      return false;
   }
   const std::string& name = walk.name();
   struct stat st;
   if (name.empty() || name == ".") {
      errno = EISDIR;
      return false;
   }
   if (::fstatat(walk.folder(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return false;
   if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
   }
   // What its owner protects stays, as a write to it would be refused.
   if ((S_ISREG(st.st_mode) && !ownerMayWrite(st)) || !ownerMayChange(walk.folder())) {
      errno = EACCES;
      return false;
   }
   return ::unlinkat(walk.folder(), name.c_str(), 0) == 0;
}

bool LinuxFileGate::removeFolder(const char* path)
{
   Walk walk;
   if (!walk.begin(path) || walk.toParent() != Walk::Reached || !walk.folderInside())
      return false;
   const std::string& name = walk.name();
   struct stat st;
   if (name.empty() || name == "." || name == ".." ||
       ::fstatat(walk.folder(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
       !ownerMayChange(walk.folder()))
      return false;
   return ::unlinkat(walk.folder(), name.c_str(), AT_REMOVEDIR) == 0;
}

namespace
{
/// Renames fromName of fromFolder over toName of toFolder. A file standing
/// at the name is exchanged rather than replaced, so that it can be put back
/// whole should its folder turn out to have left the game; where the file
/// system cannot exchange, it is replaced. With noReplace a file standing
/// there fails the rename.
bool replaceName(int fromFolder, const char* fromName, int toFolder, const char* toName, bool noReplace = false)
{
   struct stat moving, replaced;
   if (::fstatat(fromFolder, fromName, &moving, AT_SYMLINK_NOFOLLOW) != 0)
      return false;
   bool exchanged = false;
   if (noReplace) {
      if (::renameat2(fromFolder, fromName, toFolder, toName, RENAME_NOREPLACE) != 0) {
         // A file system without the flag: a second link is made (which never
         // replaces), then the first one dropped.
         if (errno != EINVAL || ::linkat(fromFolder, fromName, toFolder, toName, 0) != 0)
            return false;
         ::unlinkat(fromFolder, fromName, 0);
      }
   }
   else {
      exchanged = ::fstatat(toFolder, toName, &replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(replaced.st_mode) &&
                  S_ISREG(moving.st_mode) &&
                  ::renameat2(fromFolder, fromName, toFolder, toName, RENAME_EXCHANGE) == 0;
      if (!exchanged && ::renameat(fromFolder, fromName, toFolder, toName) != 0)
         return false;
   }
   // A folder moved out of the game since the walk got the file there: it
   // gets back what it held, and keeps nothing of this call.
   if (!liesInside(toFolder)) {
      if (exchanged && ::renameat2(toFolder, toName, fromFolder, fromName, RENAME_EXCHANGE) == 0)
         removeIfSame(fromFolder, fromName, moving);
      else if (!exchanged)
         removeIfSame(toFolder, toName, moving);
      errno = kOutside;
      return false;
   }
   if (exchanged)
      removeIfSame(fromFolder, fromName, replaced);
   return true;
}
}

bool LinuxFileGate::renameFile(const char* from, const char* to)
{
   Walk source, target;
   if (!source.begin(from) || source.toParent() != Walk::Reached || !source.folderInside() ||
       !target.begin(to) || target.toParent() != Walk::Reached || !target.folderInside())
      return false;
   if (source.name().empty() || source.name() == "." || target.name().empty() || target.name() == ".")
      return false;
   if (!ownerMayChange(source.folder()) || !ownerMayChange(target.folder()))
      return false;
   return replaceName(source.folder(), source.name().c_str(), target.folder(), target.name().c_str());
}

int LinuxFileGate::openReplacement(const char* path, Replacement& out, mode_t mode)
{
   Walk walk;
   if (!walk.begin(path, true))
      return -1;
   Walk::Step step = walk.toParent();
   std::optional<struct stat> replaced;
   for (int attempt = 0;; attempt++) {
      struct stat st;
      bool exists = false;
      if (!lookAtLast(walk, step, attempt, st, exists))
         return -1;
      if (exists && S_ISLNK(st.st_mode)) {
         step = walk.followLast();
         continue;
      }
      if (!mayOpenAt(walk, st, exists, path))
         return -1;
      // A new file under the name would replace one its owner made
      // read-only: the name is written only where the file itself could be
      // opened for writing (its permissions, a read-only file system, an
      // immutable file), and its owner's write bit is set.
      if (exists && ::faccessat(walk.folder(), walk.name().c_str(), W_OK, AT_EACCESS) != 0)
         return -1;
      if (exists && !ownerMayWrite(st)) {
         errno = EACCES;
         return -1;
      }
      if (exists)
         replaced = st;
      break;
   }
   const int fd = makeTemporary(walk.folder(), walk.name(), replaced ? replaced->st_mode & 0777 : mode, out.temporary);
   if (fd < 0)
      return -1;
   if (replaced)
      keepOwnership(fd, *replaced);
   out.folder = ::fcntl(walk.folder(), F_DUPFD_CLOEXEC, 0);
   out.name = walk.name();
   out.path = path;
   // The folder may have been moved out of the game since the walk passed it.
   if (out.folder < 0 || !liesInside(out.folder)) {
      const int error = out.folder < 0 ? errno : kOutside;
      ::unlinkat(out.folder < 0 ? walk.folder() : out.folder, out.temporary.c_str(), 0);
      ::close(fd);
      if (out.folder >= 0)
         ::close(out.folder);
      out.folder = -1;
      errno = error;
      return -1;
   }
   return fd;
}

bool LinuxFileGate::commitReplacement(Replacement& r, bool noReplace)
{
   if (r.folder < 0) {
      errno = EBADF;
      return false;
   }
   bool done = false;
   if (!liesInside(r.folder))
      errno = kOutside;
   else if (ownerMayChange(r.folder))
      done = replaceName(r.folder, r.temporary.c_str(), r.folder, r.name.c_str(), noReplace);
   const int error = errno;
   if (!done)
      ::unlinkat(r.folder, r.temporary.c_str(), 0);
   ::close(r.folder);
   r.folder = -1;
   errno = error;
   return done;
}

void LinuxFileGate::abandonReplacement(Replacement& r)
{
   if (r.folder < 0)
      return;
   const int error = errno;
   ::unlinkat(r.folder, r.temporary.c_str(), 0);
   ::close(r.folder);
   r.folder = -1;
   errno = error;
}
