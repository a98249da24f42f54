#pragma once
// Everything that makes a control behave as a button, without any look of
// its own: the caption, the kind (push, toggle, radio), the pressed, hovered
// and on states, the mouse capture while pressed, the profile's sounds, the
// script callbacks and the click that runs the control's command.
#include "gui/core/guiControl.h"

class GuiButtonBaseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum ButtonType
   {
      ButtonTypePush = 0,
      ButtonTypeCheck = 1,
      ButtonTypeRadio = 2,
   };

   GuiButtonBaseCtrl();
   ~GuiButtonBaseCtrl() override;
   DECLARE_CONOBJECT(GuiButtonBaseCtrl);
   static void declareFields();

   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void acceleratorKeyPress(U32 index) override;
   void acceleratorKeyRelease(U32 index) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;
   void onAction() override;
   void onMessage(GuiControl* sender, S32 message) override;

   void setText(const char* text);
   /// The caption of the language-table id held by the script global `name`;
   /// an unset global (read as -1) changes nothing.
   void setTextID(const char* name);
   const char* getText() const { return mButtonText; }
   /// Inactive buttons ignore it; a radio button first turns its group off.
   void setStateOn(bool on);
   /// Runs onAction with deletion deferred: the command may delete the
   /// button (or its parent) while the button's own code is still running.
   void click();

   bool isPressed() const { return mDepressed; }
   bool isHovered() const { return mMouseOver; }
   bool isStateOn() const { return mStateOn; }
   S32 getButtonType() const { return mButtonType; }
   S32 getGroupNum() const { return mRadioGroup; }

protected:
   /// Plays one of the profile's sounds once, keeping no handle.
   static void playSound(AudioProfile* sound);
   InternedString mButtonText;
   InternedString mButtonTextID;
   S32 mRadioGroup = -1;
   S32 mButtonType = ButtonTypePush;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mStateOn = false;
};
