// The script face of the effect canvas: creating the window with it.
#include "gui/effects/guiEffectCanvas.h"

#include "base/platformAssert.h"
#include "script/consoleConstructor.h"

// Lets a script open the game window with an effect canvas as the global Canvas. The window comes
// first, so no canvas is built when it fails to open, and a call made while a canvas exists raises
// a fatal assertion.
DefineConsoleLibrary(guiEffectCanvasFunctions)

ConsoleFunction(createEffectCanvas, bool, 2, 2,
                "(string windowTitle)Create the game window/canvas, with the specified window title.")
{
   if (Canvas) {
      PlatformAssert::raise(PlatformAssert::Fatal, "gui/shiny/guiEffectCanvas", 39,
                            "createEffectCanvas: canvas has already been instantiated");
      return false;
   }
   if (!GuiCanvas::openWindow(argv[1], false))
      return false;
   GuiEffectCanvas* canvas = new GuiEffectCanvas;
   Canvas = canvas;
   if (!canvas->registerObject("Canvas")) {
      delete canvas;
      return false;
   }
   return true;
}
