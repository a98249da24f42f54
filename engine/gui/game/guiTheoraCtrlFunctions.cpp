// The script face of the video control.
#include "gui/game/guiTheoraCtrl.h"

#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiTheoraCtrlFunctions)

ConsoleMethod(GuiTheoraCtrl, setFile, void, 3, 3, "(string filename) Set an Ogg Theora file to play.")
{
   // The theoraFile field keeps its value, so a later wake that finds no video ready starts that
   // file, not this one.
   object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() Stop playback.")
{
   object->stop();
}

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F32, 2, 2, "() Return the time elapsed in playback, in seconds.")
{
   return object->getCurrentTime();
}
