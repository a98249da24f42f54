#pragma once
// An invisible control that reports every mouse event over it to script with
// the modifier keys, the cursor position on the canvas and the click count,
// optionally holding the mouse while a button is down.
#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMouseEventCtrl();
   ~GuiMouseEventCtrl() override;
   DECLARE_CONOBJECT(GuiMouseEventCtrl);
   static void declareFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

private:
   /// Calls the script method `name` with the modifier bits, the canvas
   /// point and the click count.
   void sendMouseEvent(const char* name, const GuiEvent& event);

   bool mLockMouse = false;
};
