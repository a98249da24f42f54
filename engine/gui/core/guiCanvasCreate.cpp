// The least canvas: `createCanvas` opens the game window with its first
// video mode and reports whether a display device became active.
#include "script/console.h"
#include "script/consoleConstructor.h"
#include "gui/core/guiCanvasHooks.h"
#include "base/platformAssert.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "platform/platformVideo.h"

DefineConsoleLibrary(guiCanvasCreate)

namespace
{
bool sCanvasMade = false;
}

bool CanvasHooks::exists()
{
   return sCanvasMade;
}

void CanvasHooks::renderFrame(bool, bool swapBuffers)
{
   if (sCanvasMade && swapBuffers)
      Video::swapBuffers();
}

ConsoleFunction(createCanvas, bool, 2, 2,
                "(string windowTitle)Create the game window/canvas, with the specified window title.")
{
   if (sCanvasMade) {
      PlatformAssert::raise(PlatformAssert::Fatal, "gui/core/guiCanvas", 201,
                            "CreateCanvas: canvas has already been instantiated");
      return false;
   }
   if (!Platform::excludeOtherInstances("QuessaTest")) {
      Platform::postQuitMessage(0);
      return false;
   }
   Platform::initVideo(800, 600, argv[1]);
   // Without an active display device there is no canvas.
   sCanvasMade = Video::getResolutionList()[0] != 0;
   return sCanvasMade;
}
