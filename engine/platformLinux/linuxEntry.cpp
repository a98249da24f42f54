#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gameInterface.h"
#include "platform/platformFont.h"
#include "platform/platformGame.h"
#include "base/str.h"
#include "base/tVector.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxStopRequest.h"

extern char** environ;

bool Platform::getExecutablePath(char* buffer, U32 size)
{
   if (size == 0)
      return false;
   buffer[0] = '\0';
   const ssize_t length = readlink("/proc/self/exe", buffer, size);
   // readlink does not terminate, and a result that fills the buffer may be cut.
   if (length <= 0 || ssize_t(size) <= length) {
      buffer[0] = '\0';
      return false;
   }
   buffer[length] = '\0';
   return true;
}

S32 runGame(S32 argc, const char** argv)
{
   // The GL driver allocates and frees its vertex buffers around every draw
   // call; the system allocator gave that memory back to the system each
   // time, and every frame faulted the same pages in again. Freed memory is
   // kept up to what a frame of a busy scene uses.
   mallopt(M_TRIM_THRESHOLD, 64 << 20);
   // A write past the player's file size limit (ulimit -f) fails, and its
   // writer says so, as on a full disk; by default the signal it raises
   // would end the game in the middle of the write.
   signal(SIGXFSZ, SIG_IGN);
   // Font rendering starts with the first font asked for: reading the font
   // configuration costs more than a game without text takes to start.
   Platform::setWindowSize(0, 0);
   const S32 result = Game ? Game->main(argc, argv) : 0;
   Platform::shutdownFontRendering();
   return result;
}

S32 Platform::runEntry(S32 argc, const char** argv)
{
   // The shell has already split the command line, quotes and all: a script
   // path with a blank in it arrives as one argument and stays one. Only the
   // first argument is replaced, by the executable's full path.
   char path[4096];
   if (!getExecutablePath(path, sizeof(path))) {
      Str::copyN(path, argc > 0 && argv[0] ? argv[0] : "", sizeof(path) - 1);
      path[sizeof(path) - 1] = '\0';
   }
   Vector<const char*> args;
   args.push_back(path);
   for (S32 i = 1; i < argc; ++i)
      args.push_back(argv[i]);
   const S32 result = runGame(S32(args.size()), args.address());
   // A game stopped by a signal ends as a shell and a CI job read it: not as
   // a success, although it shut down cleanly.
   if (const int signal = LinuxStopRequest::stopSignal())
      return 128 + signal;
   return result;
}

void Platform::restartInstance()
{
   if (Game && Game->isRunning())
      return;
   char path[4096];
   if (!getExecutablePath(path, sizeof(path)))
      return;
   // The executable itself, with no arguments and no shell in between.
   char* const argv[] = {path, nullptr};
   pid_t child = 0;
   posix_spawn(&child, path, nullptr, nullptr, argv, environ);
}
