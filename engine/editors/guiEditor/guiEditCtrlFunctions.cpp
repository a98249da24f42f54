// The script face of the GUI edit control.
#include <cstring>

#include "base/log.h"
#include "base/str.h"
#include "editors/guiEditor/guiEditCtrl.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"

// Exposes the GUI edit control to scripts. Each console method turns its text arguments into
// controls, numbers or file names and hands them to the matching operation on the edit control, so
// the selection and the edited controls are changed there and no state is kept here. Script
// arguments start at argv[2], and the argument counts include the two entries before it.
DefineConsoleLibrary(guiEditCtrlFunctions)

namespace
{
// Accepts a name or an id. The result starts as null, so a lookup that finds nothing and writes
// nothing yields null.
GuiControl* findControl(const char* nameOrId)
{
   GuiControl* control = nullptr;
   Sim::findObject(nameOrId, control);
   return control;
}

// Reads the text as a number first, so a control's name is not looked up here.
GuiControl* findControlById(const char* id)
{
   GuiControl* control = nullptr;
   Sim::findObject(SimObjectId(Str::toInt(id)), control);
   return control;
}
}

ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3, "(GuiControl root)")
{
   object->setRoot(findControl(argv[2]));
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3, "(GuiControl ctrl)")
{
   object->addNewCtrl(findControl(argv[2]));
}

ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3, "selects a control.")
{
   object->addSelection(findControlById(argv[2]));
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3, "deselects a control.")
{
   // An id that finds no control is skipped without a message.
   if (GuiControl* control = findControlById(argv[2]))
      object->removeSelection(control);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "Clear selected controls list.")
{
   object->clearSelection();
}

ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(GuiControl ctrl)")
{
   object->select(findControl(argv[2]));
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3, "(GuiControl ctrl)")
{
   GuiControl* control = findControl(argv[2]);
   // Stops before the editor is called, so a failed lookup leaves the current add set as it was.
   if (!control) {
      Con::printf("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   object->setCurrentAddSet(control);
}

ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "Toggle activation.")
{
   object->toggle();
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3, "(int mode)")
{
   // The number is a JustifyMode value: 0 is JUSTIFY_LEFT, 6 is SPACING_HORIZONTAL.
   object->justifySelection(Str::toInt(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2,
              "() With one control selected, moves it to the end of its parent's children, so it is drawn on top.")
{
   object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2,
              "() With one control selected, moves it to the start of its parent's children, so it is drawn first, "
              "under the others.")
{
   object->pushToBack();
}

ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2, "Delete the selected text.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4, "(int deltax, int deltay)")
{
   // For example, moveSelection(5, -3) passes Point2I(5, -3).
   object->moveSelection(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3, "(string fileName)")
{
   object->saveSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3, "(string fileName)")
{
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2, "()")
{
   object->selectAll();
}

ConsoleMethod(GuiEditCtrl, getSelected, const char*, 2, 2,
              "() - Gets the GUI control(s) the editor is currently selecting")
{
   // Sized to the list: a long selection is never cut short.
   const std::string text = object->getSelectedText();
   // The extra byte holds the terminator: ids 12 and 345 give "12 345 ", 7 characters in 8 bytes.
   // The copy is needed because the local string is destroyed on return.
   char* buffer = Con::getReturnBuffer(text.size() + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}
