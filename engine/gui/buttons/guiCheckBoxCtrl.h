#pragma once
// A toggle button drawn as a box picture from the profile's bitmap array
// followed by its caption. As a three-state box its clicks cycle through on,
// off and inactive, and its value can be -1.
#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiCheckBoxCtrl();
   ~GuiCheckBoxCtrl() override;
   DECLARE_CONOBJECT(GuiCheckBoxCtrl);
   static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   const char* getScriptValue() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onAction() override;

   /// Below 0 the box turns inactive (a three-state box only), 0 off, above 0 on.
   void setStateValue(S32 value);
   bool usesInactiveState() const { return mUseInactiveState; }

protected:
   bool mUseInactiveState = false;
};
