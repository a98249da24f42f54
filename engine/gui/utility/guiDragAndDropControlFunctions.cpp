// The script face of the drag-and-drop carrier.
#include "gui/utility/guiDragAndDropControl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiDragAndDropControlFunctions)

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4, "startDragging(%offset)")
{
   Point2I offset(0, 0);
   // argc counts the method name and the object too, so 4 means both x and y; a lone x is ignored.
   if (argc == 4)
      offset.set(Str::toInt(argv[2]), Str::toInt(argv[3]));
   object->startDragging(offset);
}
