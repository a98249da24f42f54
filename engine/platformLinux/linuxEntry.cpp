#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/gameInterface.h"
#include "platform/platformFont.h"
#include "platform/platformGame.h"
#include "base/str.h"
#include "platform/platformWindow.h"

extern char** environ;

void Platform::splitCommandLine(const char* line, Vector<char*>& args)
{
   const char* p = line;
   while (*p) {
      while (*p && Str::isSpace(*p))
         ++p;
      if (!*p)
         break;
      const char* start = p;
      while (*p && !Str::isSpace(*p))
         ++p;
      const dsize_t length = dsize_t(p - start);
      char* word = new char[length + 1];
      std::memcpy(word, start, length);
      word[length] = '\0';
      args.push_back(word);
   }
}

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
   // Font rendering starts with the first font asked for: reading the font
   // configuration costs more than a game without text takes to start.
   Platform::setWindowSize(0, 0);
   const S32 result = Game ? Game->main(argc, argv) : 0;
   Platform::shutdownFontRendering();
   return result;
}

S32 Platform::runEntry(S32 argc, const char** argv)
{
   // The game sees one command line, as the user typed it: the words of the
   // process arguments joined by single blanks, split again by the one rule.
   char path[4096];
   if (!getExecutablePath(path, sizeof(path))) {
      Str::copyN(path, argc > 0 && argv[0] ? argv[0] : "", sizeof(path) - 1);
      path[sizeof(path) - 1] = '\0';
   }

   dsize_t lineLength = 1;
   for (S32 i = 1; i < argc; ++i)
      lineLength += Str::length(argv[i]) + 1;
   char* line = new char[lineLength];
   line[0] = '\0';
   for (S32 i = 1; i < argc; ++i) {
      if (i > 1)
         Str::append(line, " ");
      Str::append(line, argv[i]);
   }

   Vector<char*> args;
   args.push_back(path);
   splitCommandLine(line, args);
   delete[] line;

   const S32 result = runGame(S32(args.size()), const_cast<const char**>(args.address()));

   for (U32 i = 1; i < args.size(); ++i)
      delete[] args[i];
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
