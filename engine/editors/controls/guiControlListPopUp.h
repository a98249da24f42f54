#pragma once
// A drop-down list of the class names of the GUI control classes, sorted;
// the chosen class is read from its text.
#include "gui/menus/guiPopUpMenuCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
   typedef GuiPopUpMenuCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiControlListPopUp);

   bool onAdd() override;
};
