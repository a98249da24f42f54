// The script face of the directory tree.
#include "gui/files/guiDirectoryTreeCtrl.h"
#include "script/consoleConstructor.h"

// Bindings that read and set the tree's selected folder.
DefineConsoleLibrary(guiDirectoryTreeFunctions)

ConsoleMethod(GuiDirectoryTreeCtrl, getSelectedPath, const char*, 2, 2,
              "getSelectedPath() - returns the currently selected path in the tree")
{
   (void)argc;
   (void)argv;
   return object->getSelectedPath();
}

ConsoleMethod(GuiDirectoryTreeCtrl, setSelectedPath, bool, 3, 3,
              "setSelectedPath(path) - expands the tree to the specified path")
{
   (void)argc;
   // The answer is false even when the folder was selected; getSelectedPath() tells which folder
   // was last reported.
   return object->setSelectedPath(argv[2]);
}
