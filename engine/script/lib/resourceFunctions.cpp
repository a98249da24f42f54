// The resource manager's script face: which mod paths are mounted, and
// dropping what nobody holds.
#include <cstring>

#include "script/consoleConstructor.h"
#include "core/resManager.h"
#include "base/str.h"
#include "base/tVector.h"

DefineConsoleLibrary(resourceFunctions)

ConsoleFunction(setModPaths, void, 2, 2,
                "(string paths)Set the mod paths the resource manager is using. These are semicolon delimited.")
{
   char buffer[512];
   // strtok writes NULs into the text it splits, so it gets a copy and not the script's own
   // argument. The copy holds at most 511 characters.
   Str::copyN(buffer, argv[1], sizeof(buffer) - 1);
   buffer[sizeof(buffer) - 1] = '\0';
   // Holds pointers into buffer, not copies, so buffer must stay unchanged until setModPaths
   // returns. Empty pieces drop out: "a;;b" gives "a" and "b".
   Vector<const char*> paths;
   for (char* piece = std::strtok(buffer, ";"); piece; piece = std::strtok(nullptr, ";"))
      if (*piece)
         paths.push_back(piece);
   ::ResourceManager->setModPaths(paths.size(), paths.address());
}

ConsoleFunction(getModPaths, const char*, 1, 1, "Return the mod paths the resource manager is using.")
{
   return ::ResourceManager->getModPathString();
}

ConsoleFunction(purgeResources, void, 1, 1, "Purge resources from the resource manager.")
{
   ::ResourceManager->purge();
}
