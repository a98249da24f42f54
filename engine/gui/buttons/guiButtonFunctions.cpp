// The script face of the buttons.
#include "base/str.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiButtonBaseCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/buttons/guiToolboxButtonCtrl.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiButtonFunctions)

namespace
{
/// The file name as the "bitmap" fields take it (expanded against the
/// running script); false with a warning for an illegal one.
bool expandPicture(char (&out)[1024], const char* name)
{
   // The parameter is a reference to the array, so sizeof gives 1024 and not the size of a
   // pointer.
   if (Con::expandScriptFilename(out, sizeof(out), name))
      return true;
   Con::warnf("(TypeFilename) illegal filename detected: %s", name);
   return false;
}
}

// ---- Every button ----
ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() - simulates a button click from script.")
{
   // The argument counts include the method name and the object: 2 means no argument, and the
   // first real one is argv[2].
   object->click();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text)")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3,
              "(string id) - sets the text of the button to the localized string.")
{
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "()")
{
   // After setTextID this is the localized text, not the name of the id.
   return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3,
              "(bool isStateOn) - sets the state on member and updates siblings of the same group.")
{
   object->setStateOn(Str::toBool(argv[2]));
}

// ---- Check boxes and radio controls ----
ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3, "(int state)")
{
   S32 state;
   // The words are matched before the number conversion, in any letter case. "-1" passes through
   // as -1, which turns a three-state box inactive but a two-state box on.
   if (Str::compareNoCase(argv[2], "true") == 0)
      state = 1;
   else if (Str::compareNoCase(argv[2], "false") == 0)
      state = 0;
   else
      state = Str::toInt(argv[2]);
   object->setStateValue(state);
}

// ---- Picture buttons ----
ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(filepath name)")
{
   char name[1024];
   // An illegal name leaves the button with the picture it had.
   if (expandPicture(name, argv[2]))
      object->setBitmap(name);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3, "(filepath name)")
{
   char name[1024];
   if (expandPicture(name, argv[2]))
      object->setBitmap(name);
}

// The three toolbox setters differ only in the picture they set; each expands its own name, so an
// illegal one stops that call alone.
ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3, "(filepath name)")
{
   char name[1024];
   if (expandPicture(name, argv[2]))
      object->setNormalBitmap(name);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3, "(filepath name)")
{
   char name[1024];
   if (expandPicture(name, argv[2]))
      object->setLoweredBitmap(name);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3, "(filepath name)")
{
   char name[1024];
   if (expandPicture(name, argv[2]))
      object->setHoverBitmap(name);
}
