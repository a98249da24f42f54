#pragma once
// A bar filled from the left in proportion to a value between 0 and 1, with
// the control's text drawn over it. The value comes from script or follows
// the control's bound variable every frame.
#include "gui/controls/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiProgressCtrl();
   ~GuiProgressCtrl() override;
   DECLARE_CONOBJECT(GuiProgressCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   F32 getProgress() const { return mProgress; }

protected:
   /// Always within [0, 1].
   F32 mProgress = 0.0f;
   char mValueText[32] = {};
};
