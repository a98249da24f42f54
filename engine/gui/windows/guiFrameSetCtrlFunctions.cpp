// The script face of frame sets.
#include "gui/windows/guiFrameSetCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Argument counts here include the method name and the object, so the script's own arguments start
// at argv[2]; a count of 3 means one argument.
DefineConsoleLibrary(guiFrameSetCtrlFunctions)

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4, "(int index, bool enable=true)")
{
   // An omitted state is passed on as null, not as "true", so frameBorder itself decides what
   // leaving it out means.
   object->frameBorder(Str::toInt(argv[2]), argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4, "(int index, bool enable=true)")
{
   object->frameMovable(Str::toInt(argv[2]), argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5, "(int index, int w, int h)")
{
   object->frameMinExtent(Str::toInt(argv[2]), Point2I(Str::toInt(argv[3]), Str::toInt(argv[4])));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2, "()")
{
   object->addColumn();
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2, "()")
{
   object->addRow();
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2, "()")
{
   object->removeColumn();
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2, "()")
{
   object->removeRow();
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2, "()")
{
   // Columns are counted by their start offsets, one for each, so with three columns a script's
   // indexes run from 0 to 2.
   return S32(object->getColumnOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2, "()")
{
   return S32(object->getRowOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3, "(int index)")
{
   return object->getColumnOffset(Str::toInt(argv[2]));
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3, "(int index)")
{
   return object->getRowOffset(Str::toInt(argv[2]));
}

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4, "(int index, int offset)")
{
   // Neither number is checked here; both go on as parsed, and setColumnOffset deals with a bad
   // index or offset.
   object->setColumnOffset(Str::toInt(argv[2]), Str::toInt(argv[3]));
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4, "(int index, int offset)")
{
   object->setRowOffset(Str::toInt(argv[2]), Str::toInt(argv[3]));
}
