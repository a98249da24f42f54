// The script face of the image list.
#include "editors/controls/guiImageList.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Hands script calls to the image list. What the usage texts call an index is the id that insert
// returned, not a position: removing an image does not renumber the others, and count may be lower
// than the highest id.
DefineConsoleLibrary(guiImageListFunctions)

ConsoleMethod(GuiImageList, insert, S32, 3, 3,
              "(image path) insert an image into imagelist- returns the image index or -1 for failure")
{
   return object->insert(argv[2]);
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3,
              "(image path) retrieves the imageindex of a specified texture in the list")
{
   return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3, "(int index) Get a path to the texture at the specified index")
{
   const char* path = object->getImagePath(Str::toInt(argv[2]));
   // An unknown id gives a null path, which becomes an empty string for the script.
   return path ? path : "";
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3, "(image index) removes an image from the list by index")
{
   return object->remove(Str::toInt(argv[2]));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "clears the imagelist")
{
   return object->clear();
}

ConsoleMethod(GuiImageList, count, S32, 2, 2, "gets the number of images in the list")
{
   return S32(object->count());
}
