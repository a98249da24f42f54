/*
 * Sets the inherited button type to radio; the check box does the rest.
 */
#include "gui/buttons/guiRadioCtrl.h"

IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiRadioCtrl::GuiRadioCtrl()
{
   mButtonType = ButtonTypeRadio;
}

GuiRadioCtrl::~GuiRadioCtrl() = default;
