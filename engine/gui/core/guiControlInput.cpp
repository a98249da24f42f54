// The input side of every control: the default handlers (most pass the event
// up to the parent, so an unhandled event bubbles up the tree), keyboard
// focus and the Tab walks, accelerator keys, the control's action, sibling
// messages and the tooltip box.
#include "gui/core/guiControl.h"

#include "gui/core/guiCanvas.h"
#include "input/actionMap.h"
#include "platform/platformWindow.h"
#include "xgl/dgl.h"

namespace
{
// Scratch of one Tab walk: the last tabable control met so far, and the
// current responder once the walk has passed it.
GuiControl* sTabPrevCandidate = nullptr;
// Both pointers are shared by all controls, so a walk has to start with firstCall true, which
// clears the one it uses, and must finish before another walk begins.
GuiControl* sTabCurrentFound = nullptr;

// Looks at the profile only. Whether the control is awake, visible or active is left to the
// callers, which don't all ask for the same things.
bool canTab(GuiControl* control)
{
   GuiControlProfile* profile = control->getControlProfile();
   return profile && profile->mTabable;
}
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiControl::onMouseUp(const GuiEvent& event)
{
   // A hidden or sleeping control stops the event here instead of passing it to its parent. The
   // other bubbling mouse button and move handlers keep the same rule.
   if (mVisible && mAwake)
      if (GuiControl* parent = getParentControl())
         parent->onMouseUp(event);
}

void GuiControl::onMouseDown(const GuiEvent& event)
{
   if (mVisible && mAwake)
      if (GuiControl* parent = getParentControl())
         parent->onMouseDown(event);
}

void GuiControl::onMouseMove(const GuiEvent& event)
{
   if (mVisible && mAwake)
      if (GuiControl* parent = getParentControl())
         parent->onMouseMove(event);
}

// Drags stop at the control that got them; unlike presses and releases, they are not handed to the
// parent.
void GuiControl::onMouseDragged(const GuiEvent&) {}

void GuiControl::onMouseEnter(const GuiEvent&)
{
   if (mAwake)
      Con::executefObject(this, 1, "onMouseEnter");
}

void GuiControl::onMouseLeave(const GuiEvent&)
{
   if (mAwake)
      Con::executefObject(this, 1, "onMouseLeave");
}

bool GuiControl::onMouseWheelUp(const GuiEvent& event)
{
   // True ends the event's climb, so a hidden or sleeping control swallows the wheel. False comes
   // back only when the climb runs out of parents with nobody having taken it.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParentControl();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParentControl();
   return parent ? parent->onMouseWheelDown(event) : false;
}

void GuiControl::onRightMouseDown(const GuiEvent& event)
{
   if (mVisible && mAwake)
      if (GuiControl* parent = getParentControl())
         parent->onRightMouseDown(event);
}

void GuiControl::onRightMouseUp(const GuiEvent& event)
{
   if (mVisible && mAwake)
      if (GuiControl* parent = getParentControl())
         parent->onRightMouseUp(event);
}

void GuiControl::onRightMouseDragged(const GuiEvent&) {}
void GuiControl::onMiddleMouseDown(const GuiEvent&) {}
void GuiControl::onMiddleMouseUp(const GuiEvent&) {}
void GuiControl::onMiddleMouseDragged(const GuiEvent&) {}

bool GuiControl::onMouseDownEditor(const GuiEvent&, Point2I)
{
   return false;
}

bool GuiControl::onMouseUpEditor(const GuiEvent&, Point2I)
{
   return false;
}

bool GuiControl::onRightMouseDownEditor(const GuiEvent&, Point2I)
{
   return false;
}

bool GuiControl::onMouseDraggedEditor(const GuiEvent&, Point2I)
{
   return false;
}

// ==========================================================================
// Keys
// ==========================================================================
bool GuiControl::onKeyDown(const GuiEvent& event)
{
   // Unlike the mouse handlers, keys climb without a look at mVisible or mAwake. False from the
   // topmost control means that nobody used the key.
   GuiControl* parent = getParentControl();
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::onKeyUp(const GuiEvent& event)
{
   GuiControl* parent = getParentControl();
   return parent ? parent->onKeyUp(event) : false;
}

bool GuiControl::onKeyRepeat(const GuiEvent& event)
{
   // A repeat goes through this control's own onKeyDown, so by default the ancestors receive it as
   // a key down and not as a repeat.
   return onKeyDown(event);
}

// ==========================================================================
// Focus
// ==========================================================================
bool GuiControl::controlIsChild(GuiControl* child)
{
   // A control counts as its own child, so this answers whether the given control is anywhere in
   // the subtree, root included. A null argument gives false.
   if (child == this)
      return true;
   for (U32 i = 0; i < size(); i++)
      if (childAt(i)->controlIsChild(child))
         return true;
   return false;
}

void GuiControl::takeFirstResponder()
{
   GuiControlProfile* profile = mProfile;
   GuiControl* parent = getParentControl();
   // The parent is required because focus is recorded in the ancestors, not in the control itself.
   // If a condition fails, the present responder keeps the keyboard and the caller isn't told.
   if (!mAwake || !mVisible || !profile || !profile->mCanKeyFocus || !parent)
      return;
   parent->setFirstResponderControl(this);
   setUpdate();
}

// Records the responder in this control and then in every ancestor, so that the whole path down to
// it agrees. With A holding B and B holding C, when C takes focus both B and A end up naming C. A
// null control, or one whose profile can't take keys, changes nothing at this level but is still
// passed upward.
void GuiControl::setFirstResponderControl(GuiControl* firstResponder)
{
   if (firstResponder) {
      GuiControlProfile* profile = firstResponder->getControlProfile();
      if (profile && profile->mCanKeyFocus)
         mFirstResponder = firstResponder;
   }
   if (GuiControl* parent = getParentControl())
      parent->setFirstResponderControl(firstResponder);
}

void GuiControl::setFirstResponderState(bool value)
{
   if (value)
      takeFirstResponder();
   else
      clearFirstResponder();
}

void GuiControl::onLoseFirstResponder()
{
   setUpdate();
}

// Climbs only as long as the ancestors still name this control. If a higher one already names
// another control, the loop stops there, so focus that has since moved elsewhere is not wiped out.
void GuiControl::clearFirstResponder()
{
   for (GuiControl* parent = getParentControl(); parent; parent = parent->getParentControl()) {
      if (parent->mFirstResponder != this)
         break;
      parent->mFirstResponder = nullptr;
   }
}

void GuiControl::takeFirstResponderOnClick()
{
   takeFirstResponder();
   // takeFirstResponder returns nothing, so the result is checked by asking the canvas. When the
   // control couldn't take the keyboard, the click still takes it away from whichever control had
   // it.
   if (isFirstResponder())
      return;
   if (GuiCanvas* root = getRoot())
      root->dropFirstResponder();
}

bool GuiControl::isFirstResponder()
{
   GuiCanvas* root = getRoot();
   // The canvas holds the answer that counts; a nearer ancestor's mFirstResponder may name a
   // control that no longer has the keyboard.
   return root && root->getFirstResponder() == this;
}

// ==========================================================================
// Tabbing
// ==========================================================================
GuiControl* GuiControl::findFirstTabable()
{
   // Answered already in this wake walk: the controls on the way down to the
   // answer took it as their responder then.
   if (sTabPass && mTabPass == sTabPass && !(mTabFound && mTabFound->isRemoved())) {
      // The walk that found the answer may have left other responders behind since, so the stored
      // one is set again. A control that is its own answer is not made its own responder. A null
      // mTabFound is also a valid answer: the matching pass number tells "searched, found none"
      // from "not searched yet".
      if (mTabFound && mTabFound != this)
         mFirstResponder = mTabFound;
      return mTabFound;
   }
   // Children are searched before the control itself, so a tabable control inside a tabable
   // container wins over the container. Each container on the way back up records the answer as
   // its responder.
   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      if ((found = childAt(i)->findFirstTabable()))
         mFirstResponder = found;
   if (!found && canTab(this) && mAwake && mVisible)
      found = this;
   // Only an awake control keeps its answer: one still asleep would not
   // count itself, and it wakes later in the same walk.
   if (sTabPass && mAwake) {
      mTabPass = sTabPass;
      mTabFound = found;
   }
   return found;
}

// Visits each control before its children and overwrites the candidate every time, so whatever was
// met last remains. For a container holding tabable A and then B, the candidate becomes A, then B,
// and B is returned. Only the profile's tab setting counts here.
GuiControl* GuiControl::findLastTabable(bool firstCall)
{
   if (firstCall)
      sTabPrevCandidate = nullptr;
   if (canTab(this))
      sTabPrevCandidate = this;
   for (U32 i = 0; i < size(); i++)
      childAt(i)->findLastTabable(false);
   mFirstResponder = sTabPrevCandidate;
   return sTabPrevCandidate;
}

// Walks the tree with each control ahead of its children. Until current is met nothing can match;
// after that the first tabable, awake, visible and active control is returned. With siblings A, B
// and C, where B is inactive, the control after A is C. The result is null when current is the
// last one or isn't in this subtree; the walk doesn't wrap round.
GuiControl* GuiControl::findNextTabable(GuiControl* current, bool firstCall)
{
   if (firstCall)
      sTabCurrentFound = nullptr;
   if (this == current)
      sTabCurrentFound = this;
   else if (sTabCurrentFound && canTab(this) && mAwake && mVisible && mActive)
      return this;
   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      found = childAt(i)->findNextTabable(current, false);
   // Containers on the path to the answer record it as their responder, while those searched in
   // vain are set to null.
   mFirstResponder = found;
   return found;
}

// Mirrors findNextTabable: it remembers the latest suitable control and hands it back on reaching
// current. With A, B and C, where B is inactive, the control before C is A. Null comes back both
// when nothing suitable precedes current and when current isn't found.
GuiControl* GuiControl::findPrevTabable(GuiControl* current, bool firstCall)
{
   if (firstCall)
      sTabPrevCandidate = nullptr;
   // Tested before the candidate is updated, otherwise the current control would be returned as
   // its own predecessor.
   if (this == current)
      return sTabPrevCandidate;
   if (canTab(this) && mAwake && mVisible && mActive)
      sTabPrevCandidate = this;
   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      found = childAt(i)->findPrevTabable(current, false);
   mFirstResponder = found;
   return found;
}

// ==========================================================================
// Accelerators, actions and messages
// ==========================================================================
void GuiControl::buildAcceleratorMap()
{
   // Only a control with a key looks for the canvas: the walk up to it is
   // as long as the tree is deep, and the whole tree is visited.
   if (mAcceleratorKey && mAcceleratorKey[0]) {
      GuiCanvas* root = getRoot();
      // The children hang under the same root, so without a canvas none of them could register a
      // key either and the whole subtree is skipped.
      if (!root)
         return;
      ActionMap::EventDescriptor descriptor;
      // A key text that can't be parsed registers nothing, but the children are still visited.
      if (ActionMap::createEventDescriptor(mAcceleratorKey, &descriptor))
         root->addAcceleratorKey(this, 0, descriptor.eventCode, descriptor.flags);
   }
   for (U32 i = 0; i < size(); i++)
      childAt(i)->buildAcceleratorMap();
}

// Pressing the accelerator does the same as using the control, including the rule in onAction that
// an inactive control ignores it. The index is not used.
void GuiControl::acceleratorKeyPress(U32)
{
   onAction();
}

void GuiControl::acceleratorKeyRelease(U32) {}

void GuiControl::onAction()
{
   if (!mActive)
      return;
   if (mConsoleCommand && mConsoleCommand[0]) {
      // Set before the command runs, so that its script can find out which control started it.
      // Without a command the control's script method onAction is called instead.
      Con::setIntVariable("$ThisControl", S32(getId()));
      evaluateField(mConsoleCommand, "command");
   } else
      Con::executefObject(this, 1, "onAction");
}

void GuiControl::onMessage(GuiControl*, S32) {}

void GuiControl::onDialogPush()
{
   callIfDefined("onDialogPush");
}

void GuiControl::onDialogPop()
{
   callIfDefined("onDialogPop");
}

void GuiControl::messageSiblings(S32 message)
{
   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   // Reaches only the parent's direct children, not their subtrees, and leaves out the sender,
   // which is passed along so the receiver knows who spoke.
   for (U32 i = 0; i < parent->size(); i++) {
      GuiControl* sibling = parent->childAt(i);
      if (sibling != this)
         sibling->onMessage(this, message);
   }
}

// ==========================================================================
// Mouse capture through the canvas
// ==========================================================================
void GuiControl::mouseLock()
{
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
}

// Hands the capture to another control, but finds the canvas through this one, so it is this
// control that must be in a canvas for the call to have any effect.
void GuiControl::mouseLockFor(GuiControl* lockingControl)
{
   if (GuiCanvas* root = getRoot())
      root->mouseLock(lockingControl);
}

void GuiControl::mouseUnlock()
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
}

bool GuiControl::isMouseLocked()
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockedControl() == this;
}

// ==========================================================================
// Tooltip
// ==========================================================================
bool GuiControl::renderTooltip(Point2I cursorPos, const char* tipText)
{
   // True is returned only when a box was really drawn; each missing piece, be it text, canvas or
   // font, ends the call with false before the drawing state is touched.
   if (!mAwake)
      return false;
   const char* text = tipText && tipText[0] ? tipText : mTooltip;
   if (!text || !text[0])
      return false;
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   // The control's own profile is stored as the tooltip profile, not just borrowed for this draw,
   // so later tips skip this step while it stays set.
   if (!mTooltipProfile)
      mTooltipProfile.set(mProfile);
   GuiControlProfile* tipProfile = mTooltipProfile;
   GFont* font = tipProfile ? tipProfile->getFont() : nullptr;
   if (!font)
      return false;

   U32 windowWidth = 0, windowHeight = 0;
   Platform::getWindowSize(windowWidth, windowHeight);
   const S32 textWidth = S32(font->measureText(text));
   // Leaves 4 pixels on each side and 2 above and below: text 100 wide in a font 14 high gets a
   // box of 108 by 18.
   const Point2I boxSize(textWidth + 8, S32(font->getHeight()) + 4);
   // The box sits below the cursor's image.
   GuiCursor* cursor = root->getDefaultCursor();
   const S32 cursorHeight = cursor ? cursor->getExtent().y : 0;
   Point2I at(cursorPos.x, cursorPos.y + cursorHeight);
   // Slides the box left to keep 5 pixels from the window's edge. In a window 800 wide, a box 108
   // wide at x 750 would need 863, so it moves to 687.
   if (at.x + boxSize.x + 5 > S32(windowWidth))
      at.x = S32(windowWidth) - boxSize.x - 5;
   // At the bottom the box jumps above the cursor instead of sliding up, which would put it under
   // the cursor's image. With a window 600 high, the cursor at y 580 with an image 20 high and a
   // box 18 high, 623 is too far, so the box goes to 557.
   if (at.y + boxSize.y + 5 > S32(windowHeight))
      at.y = cursorPos.y - boxSize.y - 5;

   // The clip rectangle is shared drawing state, so it is saved here and put back after the text;
   // otherwise whatever is drawn next would be cut to the tip's box.
   const RectI oldClip = xglGetClipRect();
   const RectI box(at, boxSize);
   xglSetClipRect(box);
   xglDrawRectFill(box, tipProfile->mFillColor);
   xglDrawRect(box, tipProfile->mBorderColor);
   xglSetModulationColor(tipProfile->fontColor().toColorF());
   GuiControlProfile* ownProfile = mProfile;
   const Point2I textAt(at.x + 4, at.y + (boxSize.y - S32(font->getHeight())) / 2);
   // The table of font colours comes from the control's own profile when it has one, while fill,
   // border and modulation colour come from the tooltip profile.
   xglDrawText(font, textAt, text, ownProfile ? ownProfile->mFontColors : tipProfile->mFontColors, 9);
   xglSetClipRect(oldClip);
   return true;
}
