// The script face of forms, panes and rollouts.
#include "gui/forms/guiFormCtrl.h"
#include "gui/forms/guiPaneControl.h"
#include "gui/forms/guiRolloutCtrl.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Bindings that pass script calls on to forms, panes and rollouts, one method each. Arguments
// arrive as text, so the flag for panes is converted before the call.
DefineConsoleLibrary(guiFormFunctions)

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "Returns the ID of the Form Menu")
{
   // Gives 0 for a form without a menu bar.
   return object->getMenuID();
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "setCaption(caption) - Sets the title of the Form")
{
   object->setCaption(argv[2]);
}

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3, "(bool collapsed)")
{
   // Does nothing for a pane that has no child, is not collapsable or is already in the wanted
   // state.
   object->setCollapsed(Str::toBool(argv[2]));
}

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "()")
{
   return object->isExpanded();
}

ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "()")
{
   object->collapse();
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "()")
{
   object->expand();
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2, "()")
{
   object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "()")
{
   object->instantExpand();
}

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2, "()")
{
   object->sizeToContents();
}
