// The canvas's input side: platform events become GuiEvent calls on the
// focused control, the control holding the mouse capture or the control
// under the cursor; keys go through Tab and the accelerator table; what no
// control takes is reported back so the action maps see it.
#include "gui/core/guiCanvas.h"

#include <algorithm>

#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "sim/simBase.h"

namespace
{
// The mouse buttons the canvas handles; processInputEvent reports other buttons as not taken.
enum
{
   LeftButton = KEY_BUTTON0,
   RightButton = KEY_BUTTON1,
   MiddleButton = KEY_BUTTON2,
};

// Reduces the modifier bits to whole shift, ctrl and alt groups. Any bit of a group sets the
// entire group and bits outside the three are dropped, so accelerator entries can be compared with
// plain equality.
U32 normalisedModifier(U8 modifier)
{
   U32 result = 0;
   if (modifier & SI_SHIFT)
      result |= SI_SHIFT;
   if (modifier & SI_CTRL)
      result |= SI_CTRL;
   if (modifier & SI_ALT)
      result |= SI_ALT;
   return result;
}
}

// ==========================================================================
// Cursor state
// ==========================================================================
void GuiCanvas::setCursorEnabled(bool enabled)
{
   mCursorEnabled = enabled;
   // Forgotten without an onMouseLeave call. With the cursor off both event entry points stop
   // before the mouse handlers, so the pointer would otherwise go stale; the next mouse event
   // after turning it on finds the control anew.
   if (!enabled)
      mMouseControl = nullptr;
}

void GuiCanvas::setCursorPosition(const Point2I& point)
{
   // Only the stored point and the platform's pointer change here. No enter, leave or move call is
   // made.
   mCursorPt.set(F32(point.x), F32(point.y));
   Platform::setCursorPosition(point.x, point.y);
}

// ==========================================================================
// Events from the platform
// ==========================================================================
bool GuiCanvas::processInputEvent(const InputEvent* event)
{
   // Handlers may delete controls, the focused one included: nothing is
   // freed before the event is through.
   DeferDeletes pass;
   Sim::DeleteGuard guard;
   // The event finds controls where a layout done at once would have put
   // them.
   settleLayouts();

   // The focused control sees the raw event of any device first, even with the cursor off. The key
   // cases below read mFirstResponder again, because this handler may refuse the event and still
   // move the focus or delete the control.
   if (GuiControl* responder = mFirstResponder)
      if (responder->onInputEvent(*event))
         return true;

   if (event->deviceType == KeyboardDeviceType) {
      // mLastEvent is kept between events: mouse events overwrite the modifier and point but leave
      // the key fields, and the capture methods copy it when they need an event of their own.
      mLastEvent.ascii = event->ascii;
      mLastEvent.modifier = event->modifier;
      mLastEvent.keyCode = U8(event->objInst);
      const U32 modifier = normalisedModifier(event->modifier);
      // The first entry in map order wins, so a later duplicate is not reached. Modifiers must
      // match exactly: an entry for Ctrl+S does not answer Ctrl+Shift+S.
      auto findAccelerator = [&]() -> const AccKeyMap* {
         for (const AccKeyMap& entry : mAcceleratorMap)
            if (entry.keyCode == U32(mLastEvent.keyCode) && entry.modifier == modifier)
               return &entry;
         return nullptr;
      };

      switch (event->action) {
      // A press is offered to the focused control, then to Tab, then to the accelerators; false
      // lets the action maps have it.
      case SI_MAKE: {
         if (GuiControl* responder = mFirstResponder)
            if (responder->onKeyDown(mLastEvent))
               return true;
         if (mCursorEnabled && mLastEvent.keyCode == KEY_TAB && size()) {
            // Shift+Tab goes back even with other modifiers held, but plain Tab needs none at all.
            // Ctrl+Tab, or a Tab with nowhere to go, carries on to the accelerators.
            if (mLastEvent.modifier & SI_SHIFT) {
               if (tabPrev())
                  return true;
            } else if (mLastEvent.modifier == 0) {
               if (tabNext())
                  return true;
            }
         }
         // A matching entry uses up the key even when its control pointer is null. The entry isn't
         // read after the call, which may change the accelerator map.
         if (const AccKeyMap* entry = findAccelerator()) {
            if (GuiControl* control = entry->control)
               control->acceleratorKeyPress(entry->index);
            return true;
         }
         return false;
      }
      // The focus is read at release time, so if the press moved it, the new focused control gets
      // the key up.
      case SI_BREAK: {
         if (GuiControl* responder = mFirstResponder)
            if (responder->onKeyUp(mLastEvent))
               return true;
         if (const AccKeyMap* entry = findAccelerator()) {
            if (GuiControl* control = entry->control)
               control->acceleratorKeyRelease(entry->index);
            return true;
         }
         return false;
      }
      // Here the accelerators come before the focused control, and a held accelerator key presses
      // again on each repeat. The result is true in every case, so repeats don't reach the action
      // maps.
      case SI_REPEAT: {
         if (const AccKeyMap* entry = findAccelerator()) {
            if (GuiControl* control = entry->control)
               control->acceleratorKeyPress(entry->index);
            return true;
         }
         if (GuiControl* responder = mFirstResponder)
            responder->onKeyRepeat(mLastEvent);
         return true;
      }
      default: return false;
      }
   }

   if (event->deviceType != MouseDeviceType || !mCursorEnabled)
      return false;
   mLastEvent.modifier = event->modifier;

   switch (event->objType) {
   case SI_BUTTON: {
      mLastEvent.mousePoint = getCursorPosition();
      const U32 now = Platform::getVirtualMilliseconds();
      // One count and one time for every button: a press of another button
      // soon after continues the count.
      switch (event->objInst) {
      case LeftButton:
         if (event->action == SI_MAKE) {
            // The gap is measured from the previous press, not from the first of the series. Left
            // presses at 1000, 1400 and 2000 ms count 1, 2 and 1, as the last gap of 600 is over
            // 500.
            if (mLeftMouseLast)
               mLastMouseClickCount = now - mLastMouseDownTime <= 500 ? mLastMouseClickCount + 1 : 1;
            else {
               mLeftMouseLast = true;
               mLastMouseClickCount = 1;
            }
            mLastMouseDownTime = now;
            mLastEvent.mouseClickCount = mLastMouseClickCount;
            rootMouseDown(mLastEvent);
         } else
            rootMouseUp(mLastEvent);
         // A button event counts as taken whether or not a control handled it, since the root
         // handlers report nothing back.
         return true;
      case RightButton:
         if (event->action == SI_MAKE) {
            if (!mLeftMouseLast)
               mLastMouseClickCount = now - mLastMouseDownTime <= 50 ? mLastMouseClickCount + 1 : 1;
            else {
               mLeftMouseLast = false;
               mLastMouseClickCount = 1;
            }
            mLastMouseDownTime = now;
            mLastEvent.mouseClickCount = mLastMouseClickCount;
            rootRightMouseDown(mLastEvent);
         } else
            rootRightMouseUp(mLastEvent);
         return true;
      case MiddleButton:
         if (event->action == SI_MAKE) {
            // mLeftMouseLast is left alone, so a middle press doesn't break a left series: left at
            // 1000, middle at 1040 and left at 1300 count 1, 2 and 3.
            mLastMouseClickCount = now - mLastMouseDownTime <= 50 ? mLastMouseClickCount + 1 : 1;
            mLastMouseDownTime = now;
            mLastEvent.mouseClickCount = mLastMouseClickCount;
            rootMiddleMouseDown(mLastEvent);
         } else
            rootMiddleMouseUp(mLastEvent);
         return true;
      default: return false;
      }
   }
   case SI_XAXIS:
   case SI_YAXIS: {
      const bool alongX = event->objType == SI_XAXIS;
      // A reference, so the assignment below moves mCursorPt itself.
      F32& coordinate = alongX ? mCursorPt.x : mCursorPt.y;
      const S32 limit = (alongX ? mExtent.x : mExtent.y) - 1;
      const S32 old = S32(coordinate);
      S32 moved = S32(coordinate + mMouseSensitivity * event->fValue);
      // Keeps the cursor on the canvas: at a width of 800 the limit is 799, and 790 plus a move of
      // 20 stops there. The outer max comes last so that a zero extent, whose limit is -1, still
      // gives 0.
      moved = std::max(0, std::min(moved, limit));
      coordinate = F32(moved);
      // Pushing on against an edge changes nothing, so no move is dispatched, yet the event is
      // still taken.
      if (moved == old)
         return true;
      mLastEvent.mousePoint = getCursorPosition();
      dispatchMove(mLastEvent);
      return true;
   }
   case SI_ZAXIS:
      mLastEvent.mousePoint = getCursorPosition();
      if (event->fValue < 0.0f)
         rootMouseWheelDown(mLastEvent);
      else
         rootMouseWheelUp(mLastEvent);
      // The action maps see the wheel too.
      return false;
   default: return false;
   }
}

void GuiCanvas::processMouseMoveEvent(const MouseMoveEvent* event)
{
   if (!mCursorEnabled)
      return;
   DeferDeletes pass;
   Sim::DeleteGuard guard;
   settleLayouts();
   mLastEvent.modifier = event->modifier;
   // These events carry a position, not a step: the cursor covers the sensitivity's share of the
   // way to it. At 1 it lands on the spot; at 0.5, going from 100 towards 200, it reaches 150.
   mCursorPt.x += (F32(event->xPos) - mCursorPt.x) * mMouseSensitivity;
   mCursorPt.y += (F32(event->yPos) - mCursorPt.y) * mMouseSensitivity;
   // The clamp runs only when the variable is false; true is the default passed here.
   if (!Con::getBoolVariable("$pref::Gui::noClampQuessaCursorToWindow", true)) {
      mCursorPt.x = F32(std::max(0, std::min(S32(mCursorPt.x), mExtent.x - 1)));
      mCursorPt.y = F32(std::max(0, std::min(S32(mCursorPt.y), mExtent.y - 1)));
   }
   mLastEvent.mousePoint = getCursorPosition();
   dispatchMove(mLastEvent);
}

void GuiCanvas::dispatchMove(const GuiEvent& event)
{
   // One kind of drag per move: with several buttons down, left wins over right and right over
   // middle. The flags are set and cleared by the root press and release handlers.
   if (mLeftMouseDown)
      rootMouseDragged(event);
   else if (mRightMouseDown)
      rootRightMouseDragged(event);
   else if (mMiddleMouseDown)
      rootMiddleMouseDragged(event);
   else
      rootMouseMove(event);
}

// ==========================================================================
// The control under the cursor and mouse capture
// ==========================================================================
void GuiCanvas::findMouseControl(const GuiEvent& event)
{
   // With no children there is nothing to point at, and the old control gets no leave call.
   if (!size()) {
      mMouseControl = nullptr;
      return;
   }
   // A layer of -1 turns the layer filter off.
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   if (hit == mMouseControl.getObject())
      return;
   // Leave runs before enter, and mMouseControl still names the old control meanwhile. The bare
   // `hit` pointer survives that handler because the event entry points hold back deletions.
   if (GuiControl* old = mMouseControl)
      old->onMouseLeave(event);
   mMouseControl = hit;
   // The leave handler may have deleted the new control.
   if (GuiControl* now = mMouseControl)
      now->onMouseEnter(event);
}

// Finds the control under a cursor that hasn't moved. It works on a copy, so mLastEvent keeps its
// own point while its modifiers are carried over.
void GuiCanvas::refreshMouseControl()
{
   GuiEvent event = mLastEvent;
   event.mousePoint = getCursorPosition();
   findMouseControl(event);
}

// Replaces findMouseControl while the mouse is captured. mMouseControl follows the cursor as
// usual, but only the capturing control hears of it: dragging off a held button gives it a leave,
// coming back an enter, and controls crossed in between hear nothing.
void GuiCanvas::checkLockMouseMove(const GuiEvent& event)
{
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   if (hit == mMouseControl.getObject())
      return;
   GuiControl* captured = mMouseCapturedControl;
   if (captured && mMouseControl.getObject() == captured)
      captured->onMouseLeave(event);
   else if (captured && hit == captured)
      captured->onMouseEnter(event);
   mMouseControl = hit;
}

void GuiCanvas::mouseLock(GuiControl* lockingControl)
{
   // The first holder keeps the mouse; a second lock is ignored until mouseUnlock.
   if (mMouseCapturedControl)
      return;
   mMouseCapturedControl = lockingControl;
   // The control's own mark of the capture: GuiControl::onSleep tests it to decide whether to let
   // the mouse go.
   if (lockingControl)
      lockingControl->mHoldsMouse = true;
   GuiControl* over = mMouseControl;
   // The control under the cursor is cut off from the mouse by another's capture, so it gets its
   // leave now.
   if (over && over != lockingControl) {
      GuiEvent event = mLastEvent;
      event.mousePoint = getCursorPosition();
      over->onMouseLeave(event);
   }
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl)
{
   // Only the holder can release the capture; a call from another control does nothing.
   if (!lockingControl || mMouseCapturedControl.getObject() != lockingControl)
      return;
   GuiEvent event = mLastEvent;
   event.mousePoint = getCursorPosition();
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   lockingControl->mHoldsMouse = false;
   // Cleared before the enter call below, so that a control may lock the mouse from its
   // onMouseEnter.
   mMouseCapturedControl = nullptr;
   // The control now under the cursor was told nothing during the capture, so its enter is made up
   // here. The old holder needs no leave, as checkLockMouseMove sent one when the cursor left it.
   if (hit != lockingControl) {
      mMouseControl = hit;
      mMouseControlClicked = false;
      hit->onMouseEnter(event);
   }
}

// ==========================================================================
// Root handlers
// ==========================================================================
void GuiCanvas::rootMouseDown(const GuiEvent& event)
{
   // Set whether or not a control takes the press, so moves until the release count as drags.
   mLeftMouseDown = true;
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onMouseDown(event);
   else {
      // From the top-most child down: an inactive, non-modal hit lets the
      // press fall through to the dialogs below.
      for (S32 i = S32(size()) - 1; i >= 0; i--) {
         if (U32(i) >= size())
            continue;
         GuiControl* hit = childAt(U32(i))->findHitControl(event.mousePoint, -1);
         GuiControlProfile* profile = hit->getControlProfile();
         // With the base hit test, a child whose inner controls are all missed answers with
         // itself. An active dialog therefore takes a press on its bare background and keeps it
         // from the ones below.
         if (hit->isActive() || (profile && profile->mModal)) {
            hit->onMouseDown(event);
            break;
         }
      }
   }
   if (mMouseControl)
      mMouseControlClicked = true;
}

void GuiCanvas::rootMouseUp(const GuiEvent& event)
{
   mLeftMouseDown = false;
   // Without a capture the release goes to whatever is under the cursor now, not to the control
   // that got the press. A control that must see its own release has to lock the mouse.
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onMouseUp(event);
   else {
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onMouseUp(event);
   }
}

void GuiCanvas::rootMouseMove(const GuiEvent& event)
{
   if (mMouseCapturedControl) {
      checkLockMouseMove(event);
      // Read again because the leave or enter call just made may have released the capture or
      // deleted the control. In that case the move goes to no one.
      if (GuiControl* captured = mMouseCapturedControl)
         captured->onMouseMove(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* over = mMouseControl)
      over->onMouseMove(event);
}

void GuiCanvas::rootMouseDragged(const GuiEvent& event)
{
   if (mMouseCapturedControl) {
      checkLockMouseMove(event);
      if (GuiControl* captured = mMouseCapturedControl)
         captured->onMouseDragged(event);
      return;
   }
   // An uncaptured drag isn't tied to the control where it began: controls passed over get enter,
   // drag and leave calls in turn.
   findMouseControl(event);
   if (GuiControl* over = mMouseControl)
      over->onMouseDragged(event);
}

void GuiCanvas::rootRightMouseDown(const GuiEvent& event)
{
   mRightMouseDown = true;
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onRightMouseDown(event);
   else {
      // Unlike a left press, this goes to the single control found under the cursor, with no
      // falling through to lower dialogs.
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onRightMouseDown(event);
   }
}

void GuiCanvas::rootRightMouseUp(const GuiEvent& event)
{
   mRightMouseDown = false;
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onRightMouseUp(event);
   else {
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onRightMouseUp(event);
   }
}

void GuiCanvas::rootRightMouseDragged(const GuiEvent& event)
{
   if (mMouseCapturedControl) {
      checkLockMouseMove(event);
      if (GuiControl* captured = mMouseCapturedControl)
         captured->onRightMouseDragged(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* over = mMouseControl)
      over->onRightMouseDragged(event);
}

void GuiCanvas::rootMiddleMouseDown(const GuiEvent& event)
{
   mMiddleMouseDown = true;
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onMiddleMouseDown(event);
   else {
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onMiddleMouseDown(event);
   }
}

void GuiCanvas::rootMiddleMouseUp(const GuiEvent& event)
{
   // Each button has its own flag, so a release ends only that button's drag: with left and middle
   // held, letting go of left turns further moves into middle drags.
   mMiddleMouseDown = false;
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onMiddleMouseUp(event);
   else {
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onMiddleMouseUp(event);
   }
}

void GuiCanvas::rootMiddleMouseDragged(const GuiEvent& event)
{
   if (mMouseCapturedControl) {
      checkLockMouseMove(event);
      if (GuiControl* captured = mMouseCapturedControl)
         captured->onMiddleMouseDragged(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* over = mMouseControl)
      over->onMiddleMouseDragged(event);
}

void GuiCanvas::rootMouseWheelUp(const GuiEvent& event)
{
   // A capture takes the wheel too, even when the cursor is over another control.
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onMouseWheelUp(event);
   else {
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onMouseWheelUp(event);
   }
}

void GuiCanvas::rootMouseWheelDown(const GuiEvent& event)
{
   if (GuiControl* captured = mMouseCapturedControl)
      captured->onMouseWheelDown(event);
   else {
      findMouseControl(event);
      if (GuiControl* over = mMouseControl)
         over->onMouseWheelDown(event);
   }
}

// ==========================================================================
// Tabbing
// ==========================================================================
bool GuiCanvas::tabNext()
{
   if (!size())
      return false;
   // Tabbing stays within the top-most child, so the focus can't move into a dialog beneath it.
   GuiControl* top = childAt(size() - 1);
   GuiControl* next = top->findNextTabable(mFirstResponder, true);
   // Past the last tabable control the search wraps round to the first.
   if (!next)
      next = top->findFirstTabable();
   // When the only candidate already has the focus, the answer is false and the key press goes on
   // to the accelerators.
   if (!next || next == mFirstResponder.getObject())
      return false;
   next->takeFirstResponder();
   return true;
}

bool GuiCanvas::tabPrev()
{
   if (!size())
      return false;
   GuiControl* top = childAt(size() - 1);
   GuiControl* prev = top->findPrevTabable(mFirstResponder, true);
   if (!prev)
      prev = top->findLastTabable(true);
   if (!prev || prev == mFirstResponder.getObject())
      return false;
   // Held as a SimObjectPtr because the focus change may delete the old control; the pointer then
   // reads null and the call is skipped.
   SimObjectPtr<GuiControl> old = mFirstResponder;
   prev->takeFirstResponder();
   if (GuiControl* previous = old)
      previous->onLoseFirstResponder();
   return true;
}
