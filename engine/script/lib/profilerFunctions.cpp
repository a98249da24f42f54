// The script face of the profiler.
#include "base/str.h"
#include "platform/profiler.h"
#include "script/consoleConstructor.h"
#include "script/scriptFiles.h"

DefineConsoleLibrary(profilerFunctions)

ConsoleFunctionGroupBegin(Profiler, "Profiler functionality.");

// argv[0] is the function's own name, so the counts 3, 3 mean exactly two script arguments.
ConsoleFunction(profilerMarkerEnable, void, 3, 3, "(string markerName, bool enable)")
{
   // gProfiler can be null; the call then does nothing and the script is not told.
   if (gProfiler)
      gProfiler->enableMarker(argv[1], Str::toBool(argv[2]));
}

ConsoleFunction(profilerEnable, void, 2, 2, "(bool enable);")
{
   if (gProfiler)
      gProfiler->enable(Str::toBool(argv[1]));
}

ConsoleFunction(profilerDump, void, 1, 1, "Dump the current state of the profiler.")
{
   if (gProfiler)
      gProfiler->dump();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(string filename) Dump profiling stats to a file.")
{
   char path[1024];
   // Without a profiler the path is not even checked. path is used only when confinedPathOrWarn
   // returns true, so a refused name writes no file.
   if (gProfiler && ScriptFiles::confinedPathOrWarn(path, sizeof(path), argv[1], "profilerDumpToFile"))
      gProfiler->dumpToFile(path);
}

ConsoleFunction(profilerReset, void, 1, 1, "Resets the profiler, clearing all of its data.")
{
   if (gProfiler)
      gProfiler->reset();
}

ConsoleFunctionGroupEnd(Profiler);
