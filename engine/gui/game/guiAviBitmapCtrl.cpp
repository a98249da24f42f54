/*
 * Exposes the done flag to scripts in the Misc group, after the fields of the parent.
 */
#include "gui/game/guiAviBitmapCtrl.h"

#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiAviBitmapCtrl);

GuiAviBitmapCtrl::~GuiAviBitmapCtrl() = default;

void GuiAviBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addField("done", TypeBool, Offset(mDone, GuiAviBitmapCtrl));
   endGroup("Misc");
}
