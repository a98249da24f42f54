#pragma once
// An invisible control that takes raw device input while it is awake and
// reports each press to script as a device name and the binding text of the
// key or button, the way action maps write them (for key-binding screens).
#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiInputCtrl();
   ~GuiInputCtrl() override;
   DECLARE_CONOBJECT(GuiInputCtrl);

   bool onWake() override;
   void onSleep() override;
   bool onInputEvent(const InputEvent& event) override;
};
