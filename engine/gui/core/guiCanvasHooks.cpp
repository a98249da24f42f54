#include "gui/core/guiCanvasHooks.h"

#include "sim/simSet.h"
#include "sim/simDictionary.h"

// The canvas's existence and frame live with createCanvas; input is not taken yet.
bool CanvasHooks::processInputEvent(const InputEvent*)
{
   return false;
}

void CanvasHooks::processMouseMoveEvent(const MouseMoveEvent*) {}
void CanvasHooks::repaintAll() {}

void CanvasHooks::addRootGroups()
{
   Sim::addRootGroup<SimGroup>("GuiGroup", 1035);
   Sim::addRootGroup<SimGroup>("GuiDataGroup", 1037);
}
