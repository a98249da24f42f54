#include "gui/utility/guiTickCtrl.h"

IMPLEMENT_CONOBJECT(GuiTickCtrl);

GuiTickCtrl::GuiTickCtrl()
{
   // Idle until asked: controls that animate switch ticks on themselves.
   setProcessTicks(false);
}
