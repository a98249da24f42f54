// The script face of the tick-driven controls.
#include "gui/utility/guiTickCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiTickCtrlFunctions)

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3,
              "( [tick = true] ) - This will set this object to either be processing ticks or not")
{
   // Without an argument argc is 2, the method name and the object, and the ticks are switched on.
   object->setProcessTicks(argc == 2 ? true : Str::toBool(argv[2]));
}
