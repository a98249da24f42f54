/*
 * Turns mouse, key and accelerator events into clicks and keeps the pressed, hovered and on flags
 * that the drawing classes read. A press sets mDepressed, and a release that finds it still set
 * calls click, which runs onAction. onAction updates the on state by button type before any script
 * runs, so callbacks see the new state. Radio buttons keep one of their group on by sending the
 * group number to their siblings as a message.
 */
#include "gui/buttons/guiButtonBaseCtrl.h"

#include "audio/audio.h"
#include "base/str.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace
{
const EnumTable::Enums sButtonTypeEnums[] = {
   {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
   {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
   {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
const EnumTable sButtonTypeTable(3, sButtonTypeEnums);

bool isReturnOrSpace(const GuiEvent& event)
{
   // Any modifier held with the key disqualifies it.
   return (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0;
}
}

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
{
   mButtonText = StringTable->insert("Button", true);
   mButtonTextID = StringTable->insert("", false);
   mActive = true;
}

GuiButtonBaseCtrl::~GuiButtonBaseCtrl() = default;

void GuiButtonBaseCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl));
   addField("textID", TypeString, Offset(mButtonTextID, GuiButtonBaseCtrl));
   addField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl));
   addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &sButtonTypeTable);
   endGroup("Misc");
}

void GuiButtonBaseCtrl::playSound(AudioProfile* sound)
{
   if (!sound)
      return;
   if (AudioHandle handle = alxCreateSourceFromProfile(sound))
      alxPlayHandle(handle);
}

void GuiButtonBaseCtrl::click()
{
   Sim::DeleteGuard guard;
   onAction();
}

// ==========================================================================
// Caption and state
// ==========================================================================
void GuiButtonBaseCtrl::setText(const char* text)
{
   mButtonText = StringTable->insert(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* name)
{
   if (!name)
      return;
   // The default -1 doubles as the mark for an unset global, so one that really holds -1 is
   // ignored as well.
   const S32 id = Con::getIntVariable(name, -1);
   if (id == -1)
      return;
   // The name is kept even if the language table has no text for the id; the caption then stays
   // and the next wake tries again.
   mButtonTextID = fieldText(name);
   if (const char* text = getLangString(id))
      setText(text);
}

void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio) {
      // The message goes out before the assignment: should it reach this button too, onMessage
      // would turn it on, and a call with false must still end with it off.
      messageSiblings(mRadioGroup);
      mStateOn = on;
   }
   setUpdate();
}

const char* GuiButtonBaseCtrl::getScriptValue()
{
   return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setScriptValue(const char* value)
{
   // Sets the flag for every button type, even while inactive, and does not tell the radio group.
   mStateOn = Str::toBool(value ? value : "");
   setVariable(mStateOn ? "1" : "0");
   setUpdate();
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A bound script variable overrides the stored state on waking; an unset one reads as off.
   if (mConsoleVariable && mConsoleVariable[0])
      mStateOn = Con::getBoolVariable(mConsoleVariable, false);
   if (mButtonTextID && mButtonTextID[0])
      setTextID(mButtonTextID);
   return true;
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   if (isMouseLocked()) {
      // The press began here and the pointer came back.
      mDepressed = true;
      mMouseOver = true;
   } else {
      if (mActive)
         if (GuiControlProfile* profile = mProfile)
            playSound(profile->mSoundButtonOver);
      mMouseOver = true;
   }
   Con::executefObject(this, 1, "onMouseEnter");
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   // Leaving during a press cancels it but keeps the mouse lock. A release outside then clicks
   // nothing, while coming back sets mDepressed again.
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
   Con::executefObject(this, 1, "onMouseLeave");
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent&)
{
   if (!mActive)
      return;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mCanKeyFocus)
      takeFirstResponder();
   if (profile)
      playSound(profile->mSoundButtonDown);
   // The lock also tells onMouseEnter and onMouseLeave that a press is under way here.
   mouseLock();
   mDepressed = true;
   setUpdate();
   Con::executefObject(this, 1, "onMouseDown");
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   mouseUnlock();
   setUpdate();
   // False when the pointer was dragged off before the release, so no click follows.
   if (mDepressed)
      click();
   mDepressed = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEvent& event)
{
   Con::executefObject(this, 1, "onRightClick");
   Parent::onRightMouseUp(event);
}

// ==========================================================================
// Keys and accelerators
// ==========================================================================
void GuiButtonBaseCtrl::acceleratorKeyPress(U32)
{
   if (!mActive)
      return;
   mDepressed = true;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mTabable)
      takeFirstResponder();
}

void GuiButtonBaseCtrl::acceleratorKeyRelease(U32)
{
   if (!mActive)
      return;
   // Clicks only if the press was seen while active. The flag is cleared first, so code run by the
   // click finds the button released.
   if (mDepressed) {
      mDepressed = false;
      click();
   }
   setUpdate();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event)
{
   // An inactive button reports the key as handled, so the parent class does not get it.
   if (!mActive)
      return true;
   if (isReturnOrSpace(event)) {
      mDepressed = true;
      if (GuiControlProfile* profile = mProfile)
         playSound(profile->mSoundButtonDown);
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiEvent& event)
{
   if (!mActive)
      return true;
   // The click comes on release, and only after a press has set mDepressed; a key that went down
   // elsewhere does nothing here.
   if (isReturnOrSpace(event) && mDepressed) {
      mDepressed = false;
      click();
      return true;
   }
   return Parent::onKeyUp(event);
}

// ==========================================================================
// The click and the radio group
// ==========================================================================
void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck) {
      mStateOn = !mStateOn;
      setVariable(mStateOn ? "1" : "0");
   } else if (mButtonType == ButtonTypeRadio) {
      // Clicking a radio button that is on leaves it on; only another member of its group turns it
      // off.
      mStateOn = true;
      messageSiblings(mRadioGroup);
   }
   setUpdate();
   callIfDefined("onClick");
   Parent::onAction();
}

void GuiButtonBaseCtrl::onMessage(GuiControl* sender, S32 message)
{
   Parent::onMessage(sender, message);
   // The group number is the message itself. If A is clicked in group 2, B receives 2 with A as
   // sender and turns off. Radio buttons without a groupNum all share group -1.
   if (message == mRadioGroup && mButtonType == ButtonTypeRadio) {
      setUpdate();
      mStateOn = sender == this;
   }
}
