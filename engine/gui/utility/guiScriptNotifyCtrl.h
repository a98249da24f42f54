#pragma once
// A plain container that passes the framework's notices about itself and its
// children (added, removed, resized, focus) on to script callbacks, each
// switched on by a field of its own, so scripts react to layout and focus
// without a control class.
#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);
   static void declareFields();

   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void childResized(GuiControl* child) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onLoseFirstResponder() override;
   void takeFirstResponder() override;
   void setFirstResponderControl(GuiControl* firstResponder) override;

protected:
   /// Raises the callback when its switch is on and the namespace has it.
   void notify(bool enabled, const char* callback, GuiControl* child = nullptr);
   /// onGainFirstResponder, when the canvas's focus now is this control.
   void notifyGain();

   bool mOnChildAdded = false;
   bool mOnChildRemoved = false;
   bool mOnChildResized = false;
   bool mOnParentResized = false;
   bool mOnResize = false;
   bool mOnLoseFirstResponder = false;
   bool mOnGainFirstResponder = false;
};
