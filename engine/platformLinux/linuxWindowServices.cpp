// The single-instance guard and opening a web page.
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platformWindow.h"
#include "base/log.h"

namespace
{
int sInstanceLock = -1;

std::string runtimeFolder()
{
   for (const char* name : {"QUESSA_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
      const char* value = std::getenv(name);
      if (value && *value)
         return value;
   }
   return "/tmp";
}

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
}

bool Platform::excludeOtherInstances(const char* name)
{
   const std::string path = runtimeFolder() + "/" + lockFileName(name);
   const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
   if (fd < 0) {
      Con::errorf("Single-instance guard '%s': cannot open its lock file '%s'.", name ? name : "", path.c_str());
      return false;
   }
   if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      Con::errorf("Single-instance guard '%s': this game is already running (lock file '%s' is held).",
                  name ? name : "", path.c_str());
      return false;
   }
   if (sInstanceLock >= 0)
      close(sInstanceLock);
   sInstanceLock = fd;
   return true;
}

void Platform::releaseInstanceGuard()
{
   if (sInstanceLock >= 0)
      close(sInstanceLock);
   sInstanceLock = -1;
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
