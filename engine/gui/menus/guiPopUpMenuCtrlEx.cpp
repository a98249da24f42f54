/*
 * Supplies the extended menu's own list and background classes to the shared base, and a selection
 * by id that cancels when no entry matches.
 */
#include "gui/menus/guiPopUpMenuCtrlEx.h"

#include "gui/menus/guiPopUpBackgroundCtrl.h"
#include "gui/menus/guiPopupTextListCtrl.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrlEx);

GuiPopUpMenuCtrlEx::GuiPopUpMenuCtrlEx() = default;

GuiPopUpMenuCtrlEx::~GuiPopUpMenuCtrlEx() = default;

void GuiPopUpMenuCtrlEx::createListControls()
{
   GuiPopupTextListCtrlEx* list = new GuiPopupTextListCtrlEx(this);
   adoptListControls(list, new GuiPopUpBackgroundCtrlEx(this, list));
}

void GuiPopUpMenuCtrlEx::setSelectedAlwaysNotify(S32 id)
{
   Sim::DeleteGuard guard;
   for (U32 i = 0; i < mEntries.size(); i++)
      if (mEntries[i].id == id) {
         setSelected(id, true);
         return;
      }
   if (mReplaceText)
      setText("");
   mChosenIndex = -1;
   Con::executefObject(this, 1, "onCancel");
   // An unknown id 7 runs Command after onCancel unless that callback removed the menu; -1 stops
   // at onCancel.
   if (!isRemoved() && id != -1)
      runCommand();
}
