// The script face of screen shots: what the canvas shows, written to a file.
#include "gui/core/guiCanvas.h"
#include "script/consoleConstructor.h"
#include "xgl/screenShot.h"

DefineConsoleLibrary(screenShotFunctions)

ConsoleFunctionGroupBegin(GameFunctions, "General game functionality.");

ConsoleFunction(screenShot, void, 3, 3, "(string file, string format)Take a screenshot.\n\n@param format One of JPEG or PNG.")
{
   const bool backBuffer = Canvas && Canvas->drawUnshownFrame();
   xglScreenShot(argv[1], argv[2], backBuffer);
}

ConsoleFunctionGroupEnd(GameFunctions);
