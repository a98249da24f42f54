#include "gui/core/guiCanvasHooks.h"

#include "console/consoleConstructor.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"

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

// Until the canvas is built, creating it opens the game window alone, so that
// scripts get a window whose input reaches the action maps. The result says
// whether the window opened.
ConsoleFunction(createCanvas, bool, 2, 2,
                "(string windowTitle)Create the game window/canvas, with the specified window title.")
{
   if (!Platform::excludeOtherInstances("QuessaTest")) {
      Platform::postQuitMessage(0);
      return false;
   }
   return Platform::initVideo(800, 600, argv[1]);
}
