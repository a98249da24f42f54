// The script face of tab books.
#include "gui/windows/guiTabBookCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiTabBookCtrlFunctions)

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "(no arguments expected)")
{
   object->createPage();
}

// The argument count of 3 includes the method name and the object, so the page index arrives in
// argv[2].
ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(int pageIndex)")
{
   object->selectPage(Str::toInt(argv[2]));
}
