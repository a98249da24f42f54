#pragma once
// A check box that is a radio button: clicking it turns off the other radio
// buttons of its group among its siblings.
#include "gui/buttons/guiCheckBoxCtrl.h"

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
   typedef GuiCheckBoxCtrl Parent;

public:
   GuiRadioCtrl();
   ~GuiRadioCtrl() override;
   DECLARE_CONOBJECT(GuiRadioCtrl);
};
