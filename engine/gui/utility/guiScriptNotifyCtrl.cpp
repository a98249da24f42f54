/*
 * Turns framework notices into script calls by one pattern: each override lets the parent class do
 * its work first and then calls notify, so the script sees the result and not the state before.
 * Gaining the focus goes through notifyGain, which checks with the canvas before it reports.
 */
#include "gui/utility/guiScriptNotifyCtrl.h"

#include "base/str.h"
#include "gui/core/guiCanvas.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

void GuiScriptNotifyCtrl::declareFields()
{
   // The switches come first, ahead of the fields every control has.
   addGroup("Callbacks");
   addField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl));
   addField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl));
   addField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl));
   addField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl));
   addField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl));
   addField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
   addField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
   endGroup("Callbacks");
   Parent::declareFields();
}

void GuiScriptNotifyCtrl::notify(bool enabled, const char* callback, GuiControl* child)
{
   // Layout can run before the object is registered; until then nothing is sent to script.
   if (!enabled || !isProperlyAdded() || !hasMethod(callback))
      return;
   // A notice about a child passes its id as the one argument; a notice about the control itself
   // has none. The count given to executefObject includes the callback's name.
   if (child) {
      char id[16];
      Str::format(id, sizeof(id), "%d", S32(child->getId()));
      Con::executefObject(this, 2, callback, id);
   } else {
      Con::executefObject(this, 1, callback);
   }
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   Parent::onLoseFirstResponder();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}

void GuiScriptNotifyCtrl::notifyGain()
{
   GuiCanvas* root = getRoot();
   // Asking for the focus does not prove that it was given, so the canvas is asked who holds it
   // now.
   if (root && root->getFirstResponder() == this)
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::takeFirstResponder()
{
   Parent::takeFirstResponder();
   notifyGain();
}

void GuiScriptNotifyCtrl::setFirstResponderControl(GuiControl* firstResponder)
{
   // The control passed in may be another one, such as a child; notifyGain then finds the focus
   // elsewhere and stays silent.
   Parent::setFirstResponderControl(firstResponder);
   notifyGain();
}
