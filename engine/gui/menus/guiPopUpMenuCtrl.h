#pragma once
// The drop-down list control: shows the chosen entry with an arrow, opens
// its entries in a list above everything on a click or Return, and reports
// the pick through its Variable, "onSelect" or "onCancel" and its Command.
#include "gui/menus/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrl : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   GuiPopUpMenuCtrl();
   ~GuiPopUpMenuCtrl() override;
   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);
};
