#include "gui/core/guiCanvasHooks.h"

// No canvas exists yet.
bool CanvasHooks::exists()
{
   return false;
}

void CanvasHooks::renderFrame(bool, bool) {}

bool CanvasHooks::processInputEvent(const InputEvent*)
{
   return false;
}

void CanvasHooks::processMouseMoveEvent(const MouseMoveEvent*) {}
void CanvasHooks::repaintAll() {}
