#pragma once
// A control that lives by time as well as by input: once switched on it is
// called for every fixed 32 ms tick and with the elapsed time of every time
// event, whether or not a frame is drawn. It does nothing with them itself;
// the animated controls built on it do.
#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public ITickable
{
   typedef GuiControl Parent;

public:
   GuiTickCtrl();
   DECLARE_CONOBJECT(GuiTickCtrl);

   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32) override {}
};
