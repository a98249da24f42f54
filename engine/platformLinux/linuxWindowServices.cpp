// The single-instance guard and opening a web page.
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/platformWindow.h"
#include "base/log.h"

namespace
{
int sInstanceLock = -1;
std::string sInstanceLockPath;

// The guard's name becomes one file name: nothing in it may reach another
// folder. The game's folder is part of it, so only a second copy of the same
// game is kept out, never a different game.
std::string lockFileName(const char* name)
{
   std::string out = "quessa-";
   for (const char* p = name ? name : ""; *p; p++) {
      const char c = *p;
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      out += plain ? c : '_';
   }
   char folder[PATH_MAX];
   U64 hash = 14695981039346656037ull;
   if (getcwd(folder, sizeof(folder)))
      for (const char* p = folder; *p; p++)
         hash = (hash ^ U8(*p)) * 1099511628211ull;
   char text[24];
   std::snprintf(text, sizeof(text), "-%016llx", static_cast<unsigned long long>(hash));
   return out + text + ".lock";
}

/// The folder the guard's lock file lives in, opened (O_PATH) in `fd`; false
/// with the reason in `why` when no safe one can be had. A runtime folder
/// named by the environment is the user's own choice; otherwise a folder of
/// this user below $TMPDIR (or /tmp) is made with mode 0700 and used only
/// while it is a folder (not a link), owned by this user and closed to
/// everyone else: in a folder every user may write, anyone could put a file
/// or a link there first.
bool openGuardFolder(std::string& folder, int& fd, std::string& why)
{
   for (const char* name : {"QUESSA_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
      const char* value = std::getenv(name);
      if (value && *value) {
         folder = value;
         fd = open(value, O_PATH | O_DIRECTORY | O_CLOEXEC);
         if (fd < 0)
            why = std::string("its folder '") + folder + "' cannot be opened (" + std::strerror(errno) + ")";
         return fd >= 0;
      }
   }
   const char* base = std::getenv("TMPDIR");
   if (!base || !*base)
      base = "/tmp";
   folder = std::string(base) + "/quessa-" + std::to_string(geteuid());
   if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "its folder '" + folder + "' cannot be made (" + std::strerror(errno) + ")";
      return false;
   }
   fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
   struct stat st;
   if (fd < 0 || fstat(fd, &st) != 0) {
      why = "its folder '" + folder + "' is not a folder of its own (" + std::strerror(errno) + ")";
      if (fd >= 0)
         close(fd);
      return false;
   }
   if (st.st_uid != geteuid())
      why = "its folder '" + folder + "' belongs to another user";
   else if (st.st_mode & 022)
      why = "its folder '" + folder + "' may be written by other users";
   if (!why.empty()) {
      close(fd);
      return false;
   }
   return true;
}
}

bool Platform::excludeOtherInstances(const char* name)
{
   const char* guard = name ? name : "";
   std::string folder, why;
   int folderFd = -1;
   // A guard that cannot be taken safely keeps no one out: the game runs
   // without it, and says why.
   const auto unguarded = [&] {
      Con::warnf("Single-instance guard '%s' is not held: %s; this copy runs unguarded.", guard, why.c_str());
      if (folderFd >= 0)
         close(folderFd);
      return true;
   };
   if (!openGuardFolder(folder, folderFd, why))
      return unguarded();
   const std::string file = lockFileName(name);
   const std::string path = folder + "/" + file;
   // The copy that ends removes its lock file while it holds it: one that
   // locked a file removed meanwhile tries again on the new one.
   for (int attempt = 0; attempt < 16; attempt++) {
      const int fd = openat(folderFd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
      struct stat opened, named;
      if (fd < 0 || fstat(fd, &opened) != 0) {
         why = "its lock file '" + path + "' cannot be opened (" + std::strerror(errno) + ")";
         if (fd >= 0)
            close(fd);
         return unguarded();
      }
      if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid()) {
         why = "its lock file '" + path + "' belongs to another user";
         close(fd);
         return unguarded();
      }
      if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
         const int error = errno;
         close(fd);
         close(folderFd);
         if (error == EWOULDBLOCK) {
            Con::errorf("Single-instance guard '%s': this game is already running (lock file '%s' is held).", guard,
                        path.c_str());
            return false;
         }
         why = "its lock file '" + path + "' cannot be locked (" + std::strerror(error) + ")";
         folderFd = -1;
         return unguarded();
      }
      if (fstatat(folderFd, file.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
          named.st_ino != opened.st_ino) {
         close(fd);
         continue;
      }
      if (sInstanceLock >= 0)
         close(sInstanceLock);
      sInstanceLock = fd;
      sInstanceLockPath = path;
      close(folderFd);
      return true;
   }
   why = "its lock file '" + path + "' keeps being replaced";
   return unguarded();
}

void Platform::releaseInstanceGuard()
{
   if (sInstanceLock >= 0) {
      // Removed while still held: a copy starting now either locks it before
      // the removal (and this one would not have held it) or finds it gone.
      struct stat opened, named;
      if (fstat(sInstanceLock, &opened) == 0 && lstat(sInstanceLockPath.c_str(), &named) == 0 &&
          opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
         unlink(sInstanceLockPath.c_str());
      close(sInstanceLock);
   }
   sInstanceLock = -1;
   sInstanceLockPath.clear();
}

bool Platform::openWebBrowser(const char* address)
{
   if (!address || (strncasecmp(address, "http://", 7) != 0 && strncasecmp(address, "https://", 8) != 0))
      return false;
   // The address is one argument of its own: no shell ever reads it. The
   // browser is started by a grandchild so no exited child is left behind.
   char program[] = "xdg-open";
   char* argv[] = {program, const_cast<char*>(address), nullptr};
   const pid_t child = fork();
   if (child < 0)
      return false;
   if (child == 0) {
      if (fork() == 0) {
         execvp(program, argv);
         _exit(127);
      }
      _exit(0);
   }
   waitpid(child, nullptr, 0);
   return true;
}
