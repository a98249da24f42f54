// The script face of the colour picker.
#include "base/str.h"
#include "gui/controls/guiColorPickerCtrl.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiColorPickerCtrlFunctions)

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2, "Gets the current position of the selector")
{
   // The longest result is two 11-character numbers, a space and the terminator, 24 bytes, so 32
   // is enough.
   char* buffer = Con::getReturnBuffer(32);
   const Point2I pos = object->getSelectorPos();
   Str::format(buffer, 32, "%d %d", pos.x, pos.y);
   return buffer;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3, "Sets the current position of the selector")
{
   // A coordinate the scan does not fill stays 0.
   Point2I pos(0, 0);
   Str::scan(argv[2], "%d %d", &pos.x, &pos.y);
   object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "Forces update of pick color")
{
   // Only raises a flag; the stored pick colour is unchanged when this call returns.
   object->requestColorUpdate();
}
