// The script face of the stacking and array layouts.
#include "gui/containers/guiDynamicCtrlArrayControl.h"
#include "gui/containers/guiStackCtrl.h"

#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiStackCtrlFunctions)

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
   object->restack();
}

// The counts 2, 2 admit no script arguments here or in updateStack above: the method's name and
// the object fill the first two places.
ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "Forces the child controls to recalculate")
{
   object->refreshLayout();
}
