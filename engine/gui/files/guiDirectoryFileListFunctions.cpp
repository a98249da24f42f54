// The script face of the directory file list.
#include <cstring>

#include "gui/files/guiDirectoryFileListCtrl.h"
#include "script/consoleConstructor.h"

// Thin bindings between script and the list control. Arguments start at argv[2], after the two
// entries that every call carries.
DefineConsoleLibrary(guiDirectoryFileListFunctions)

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3, "%obj.setFilter([mask space delimited])")
{
   (void)argc;
   object->setFilter(argv[2]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4,
              "setPath(path,filter) - directory to enumerate files from (without trailing slash)")
{
   // With three entries there is no argv[3] to read, so null stands for "no filter given".
   return object->setPath(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2,
              "getSelectedFiles () - returns a word separated list of selected file(s)")
{
   (void)argc;
   (void)argv;
   // The joined names sit in a local string that ends with this call, so they are copied to a
   // console return buffer. The extra byte holds the closing zero: "a.cs b.cs" takes 10.
   const std::string names = object->getSelectedFiles();
   char* buffer = Con::getReturnBuffer(names.size() + 1);
   std::memcpy(buffer, names.c_str(), names.size() + 1);
   return buffer;
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2,
              "getSelectedFile () - returns the currently selected file name")
{
   (void)argc;
   (void)argv;
   return object->getSelectedFile();
}
