// The script face of the effect canvas: creating the window with it.
#include "gui/effects/guiEffectCanvas.h"

#include "base/platformAssert.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiEffectCanvasFunctions)

ConsoleFunction(createEffectCanvas, bool, 2, 2,
                "(string windowTitle)Create the game window/canvas, with the specified window title.")
{
   if (Canvas) {
      PlatformAssert::raise(PlatformAssert::Fatal, "gui/shiny/guiEffectCanvas", 39,
                            "createEffectCanvas: canvas has already been instantiated");
      return false;
   }
   if (!Platform::excludeOtherInstances("QuessaTest"))
      return false;
   Platform::initVideo(800, 600, argv[1]);
   // Without an active display device there is nothing to draw the canvas on.
   if (!Video::getResolutionList()[0])
      return false;
   GuiEffectCanvas* canvas = new GuiEffectCanvas;
   Canvas = canvas;
   if (!canvas->registerObject("Canvas")) {
      delete canvas;
      return false;
   }
   return true;
}
