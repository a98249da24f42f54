// The script face of the chunked bitmap control.
#include "gui/game/guiChunkedBitmapCtrl.h"

#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiChunkedBitmapCtrlFunctions)

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string filename)Set the bitmap contained in this control.")
{
   object->setBitmap(argv[2]);
}
