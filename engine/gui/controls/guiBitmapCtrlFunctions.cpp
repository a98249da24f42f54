// The script face of bitmap controls.
#include "gui/controls/guiBitmapCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiBitmapCtrlFunctions)

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int xAxis, int yAxis)Set the offset of the bitmap.")
{
   // The script's own arguments start at argv[2], after the method's name and the object.
   object->setValue(Str::toInt(argv[2]), Str::toInt(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3,
              "(string filename)Set the bitmap displayed in the control. Note that it is limited in size, to 256x256.")
{
   char name[1024];
   // The expanded name has to fit the buffer; if expansion fails, the control keeps its current
   // bitmap and the script gets only a warning.
   if (Con::expandScriptFilename(name, sizeof(name), argv[2]))
      object->setBitmap(name, false);
   else
      Con::warnf("(TypeFilename) illegal filename detected: %s", argv[2]);
}
