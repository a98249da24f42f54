/*
 * Turns each mouse handler's event into a call to the script method of the same name on this
 * object, with every argument passed as text. The handlers all go through sendMouseEvent and none
 * calls the parent's version, so what happens next is up to script. Only the button handlers touch
 * the mouse lock, and only while lockMouse is set.
 */
#include "gui/utility/guiMouseEventCtrl.h"

#include "base/str.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

GuiMouseEventCtrl::GuiMouseEventCtrl() = default;
GuiMouseEventCtrl::~GuiMouseEventCtrl() = default;

void GuiMouseEventCtrl::declareFields()
{
   Parent::declareFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl));

   // The modifier bits the callbacks report, for scripts to test against.
   Con::setIntVariable("$EventModifier::LSHIFT", SI_LSHIFT);
   Con::setIntVariable("$EventModifier::RSHIFT", SI_RSHIFT);
   Con::setIntVariable("$EventModifier::SHIFT", SI_SHIFT);
   Con::setIntVariable("$EventModifier::LCTRL", SI_LCTRL);
   Con::setIntVariable("$EventModifier::RCTRL", SI_RCTRL);
   Con::setIntVariable("$EventModifier::CTRL", SI_CTRL);
   Con::setIntVariable("$EventModifier::LALT", SI_LALT);
   Con::setIntVariable("$EventModifier::RALT", SI_RALT);
   Con::setIntVariable("$EventModifier::ALT", SI_ALT);
}

void GuiMouseEventCtrl::sendMouseEvent(const char* name, const GuiEvent& event)
{
   // The sizes cover the widest 32-bit values: 11 characters and a terminator for one number, 23
   // and a terminator for the pair.
   char modifier[16], point[32], clicks[16];
   Str::format(modifier, sizeof(modifier), "%d", S32(event.modifier));
   // Both coordinates travel as one argument, so a point at 120, 45 arrives as "120 45".
   Str::format(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Str::format(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   // The count of 4 includes the method name along with the three strings.
   Con::executefObject(this, 4, name, modifier, point, clicks);
}

void GuiMouseEventCtrl::onMouseDown(const GuiEvent& event)
{
   if (mLockMouse)
      mouseLock();
   sendMouseEvent("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiEvent& event)
{
   // The lock is released before the callback, so script code run on release no longer finds the
   // mouse held by this handler's lock.
   if (mLockMouse)
      mouseUnlock();
   sendMouseEvent("onMouseUp", event);
}

void GuiMouseEventCtrl::onMouseMove(const GuiEvent& event)
{
   sendMouseEvent("onMouseMove", event);
}

void GuiMouseEventCtrl::onMouseDragged(const GuiEvent& event)
{
   sendMouseEvent("onMouseDragged", event);
}

void GuiMouseEventCtrl::onMouseEnter(const GuiEvent& event)
{
   sendMouseEvent("onMouseEnter", event);
}

void GuiMouseEventCtrl::onMouseLeave(const GuiEvent& event)
{
   sendMouseEvent("onMouseLeave", event);
}

void GuiMouseEventCtrl::onRightMouseDown(const GuiEvent& event)
{
   // The right button follows the same lockMouse switch as the left.
   if (mLockMouse)
      mouseLock();
   sendMouseEvent("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiEvent& event)
{
   if (mLockMouse)
      mouseUnlock();
   sendMouseEvent("onRightMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiEvent& event)
{
   sendMouseEvent("onRightMouseDragged", event);
}
