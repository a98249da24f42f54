// The script face of the console window.
#include "base/str.h"
#include "platform/platformConsole.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(consoleWindowFunctions)

ConsoleFunction(enableWinConsole, void, 2, 2, "enableWinConsole(bool);")
{
   Platform::enableConsoleWindow(Str::toBool(argv[1]));
}
