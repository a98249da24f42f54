/*
 * Runs a check box with two or, with mUseInactiveState, three states. In two-state mode the mouse
 * and click handlers pass straight to the base class. In three-state mode they replace it, because
 * the base handlers return at once on an inactive button, and mActive itself serves as the third
 * state. Drawing picks one box piece from the flags and puts the caption beside it.
 */
#include "gui/buttons/guiCheckBoxCtrl.h"

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);

namespace
{
// Box pictures in the profile's bitmap array.
enum
{
   BoxOff = 0,
   BoxOn = 1,
   // Pressed pieces lie 2 after their released ones, so piece 3 is on and pressed.
   BoxOffPressed = 2,
   BoxPieces = 4,
};
}

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
{
   mExtent.set(140, 30);
   mButtonType = ButtonTypeCheck;
   mStateOn = false;
}

GuiCheckBoxCtrl::~GuiCheckBoxCtrl() = default;

void GuiCheckBoxCtrl::declareFields()
{
   Parent::declareFields();
   addField("useInactiveState", TypeBool, Offset(mUseInactiveState, GuiCheckBoxCtrl));
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (GuiControlProfile* profile = mProfile)
      profile->constructBitmapArray();
   return true;
}

const char* GuiCheckBoxCtrl::getScriptValue()
{
   // Only a three-state box reports -1; an inactive two-state box still gives its on state.
   if (mUseInactiveState && !mActive)
      return "-1";
   return Parent::getScriptValue();
}

void GuiCheckBoxCtrl::setStateValue(S32 value)
{
   if (!mUseInactiveState) {
      setStateOn(value != 0);
      return;
   }
   if (value < 0) {
      // Inactive: the on state is kept, neither shown nor reported.
      setActiveState(false);
      setStateOn(false);
   } else {
      // Activation must come first, since setStateOn ignores an inactive box.
      setActiveState(true);
      setStateOn(value > 0);
   }
}

void GuiCheckBoxCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mUseInactiveState) {
      Parent::onMouseDown(event);
      return;
   }
   // A three-state box takes the press even while inactive: clicking is how
   // it leaves that state.
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mCanKeyFocus)
      takeFirstResponder();
   if (profile)
      playSound(profile->mSoundButtonDown);
   mouseLock();
   mDepressed = true;
   setUpdate();
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mUseInactiveState) {
      Parent::onMouseUp(event);
      return;
   }
   mouseUnlock();
   setUpdate();
   // There is no test of mActive here, so an inactive box gets its click.
   if (mDepressed)
      click();
   mDepressed = false;
}

void GuiCheckBoxCtrl::onAction()
{
   if (!mUseInactiveState) {
      Parent::onAction();
      return;
   }
   if (mButtonType == ButtonTypeCheck) {
      // Clicks go from inactive to on, to off and back to inactive. The variable gets "1", "0" and
      // "0" in turn, so it cannot tell off from inactive.
      if (!mActive) {
         setActiveState(true);
         mStateOn = true;
      } else if (mStateOn)
         mStateOn = false;
      else
         setActiveState(false);
      setVariable(mStateOn ? "1" : "0");
      // This path never reaches the base onAction, so the command is run here, ahead of onClick.
      if (mConsoleCommand && mConsoleCommand[0])
         evaluateField(mConsoleCommand, "command");
      // The command may have deleted the box.
      if (isRemoved())
         return;
   }
   setUpdate();
   callIfDefined("onClick");
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const ColorI textColor = mMouseOver ? profile->fontColorHL() : profile->fontColor();
   const Vector<RectI>& pieces = profile->getBitmapArrayRects();
   S32 textX = offset.x;
   if (pieces.size() >= BoxPieces) {
      // On and pressed gives 1 + 2 = 3. An inactive box uses piece 2, the same picture as off and
      // pressed.
      const S32 index = !mActive ? BoxOffPressed : (mStateOn ? BoxOn : BoxOff) + (mDepressed ? 2 : 0);
      const RectI& box = pieces[U32(index)];
      xglResetModulationColor();
      // Centres the box by the height of piece 0: in a 30 high control a 14 high piece starts 8
      // down.
      xglDrawBitmapRegion(xglTextureOf(profile->getTexture()),
                          Point2I(offset.x, offset.y + (mExtent.y - pieces[0].extent.y) / 2), box);
      textX = offset.x + pieces[0].extent.x + 2;
   }
   if (mButtonText && mButtonText[0]) {
      xglSetModulationColor(textColor.toColorF());
      // The button's height is taken off the caption width as room for the box: 140 by 30 leaves
      // 110.
      renderJustifiedText(Point2I(textX, offset.y), Point2I(mExtent.x - mExtent.y, mExtent.y), mButtonText);
   }
   renderChildControls(offset, updateRect);
}
