/*
 * Turns a mouse press on the layer into a close of its owner's list, first marking the owner as
 * closed by the background.
 */
#include "gui/menus/guiPopUpBackgroundCtrl.h"

#include "gui/menus/guiPopUpMenuBase.h"
#include "gui/menus/guiPopupTextListCtrl.h"
#include "sim/simBase.h"

GuiPopUpBackgroundCtrl::GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* owner, GuiPopupTextListCtrl* list)
   : mOwner(owner), mList(list)
{
   // Takes every press off the list.
   mActive = true;
}

GuiPopUpBackgroundCtrl::~GuiPopUpBackgroundCtrl() = default;

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   // closeList runs script callbacks; the guard puts off deletions until this returns.
   Sim::DeleteGuard guard;
   GuiPopUpMenuBase* owner = mOwner;
   if (!owner)
      return;
   owner->setClosingByBackground(true);
   owner->closeList();
}
