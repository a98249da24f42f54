#include "gui/core/guiCanvasHooks.h"

// The canvas's existence and frame live with createCanvas; input is not taken yet.
bool CanvasHooks::processInputEvent(const InputEvent*)
{
   return false;
}

void CanvasHooks::processMouseMoveEvent(const MouseMoveEvent*) {}
void CanvasHooks::repaintAll() {}
