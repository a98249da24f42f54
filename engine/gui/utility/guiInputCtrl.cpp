/*
 * Holds the mouse and the focus from onWake to onSleep and turns raw input events into script
 * calls. Presses go out with "1" as the last argument and the release of a modifier key with "0".
 * onInputEvent returns true just for the events it has passed on.
 */
#include "gui/utility/guiInputCtrl.h"

#include <string>

#include "input/actionMap.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace
{
bool isModifierKey(U16 keyCode)
{
   // This relies on the modifier key codes lying together between these two.
   return keyCode >= KEY_LCONTROL && keyCode <= KEY_RSHIFT;
}
}

GuiInputCtrl::GuiInputCtrl() = default;
GuiInputCtrl::~GuiInputCtrl() = default;

bool GuiInputCtrl::onWake()
{
   if (!mProfile) {
      GuiControlProfile* profile = nullptr;
      if (Sim::findObject("GuiInputCtrlProfile", profile))
         mProfile.set(profile);
   }
   // The mouse and the focus are taken after the parent has woken, so a failed wake leaves neither
   // held.
   if (!Parent::onWake())
      return false;
   mouseLock();
   takeFirstResponder();
   return true;
}

void GuiInputCtrl::onSleep()
{
   Parent::onSleep();
   mouseUnlock();
   clearFirstResponder();
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   if (event.action == SI_MAKE) {
      // A modifier alone is reported when it is let go; pressed with another
      // key it is part of that key's binding text.
      const bool reported = event.objType == SI_BUTTON || event.objType == SI_POV ||
                            (event.objType == SI_KEY && !isModifierKey(event.objInst));
      if (!reported)
         return false;
      char device[32];
      if (!ActionMap::getDeviceName(event.deviceType, event.deviceInst, device))
         return false;
      const std::string keyText = ActionMap::getEventKeyText(&event);
      Con::executefObject(this, 4, "onInputEvent", device, keyText.c_str(), "1");
      return true;
   }
   // The release of an ordinary key is not reported, as its press already was.
   if (event.action == SI_BREAK && event.objType == SI_KEY && isModifierKey(event.objInst)) {
      char key[64];
      if (!ActionMap::getKeyString(event.objInst, key))
         return false;
      Con::executefObject(this, 4, "onInputEvent", "keyboard", key, "0");
      return true;
   }
   return false;
}
