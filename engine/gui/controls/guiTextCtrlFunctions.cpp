// The script face of static text controls.
#include "gui/controls/guiTextCtrl.h"

#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiTextCtrlFunctions)

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "obj.setText( newText )")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "obj.setTextID( newText )")
{
   object->setTextID(argv[2]);
}
