// Draining the window's message queue into the engine's input records.
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxWindow.h"

InputServices gInputServices;
LinuxPlatformState gPlatformState;

namespace
{
// Virtual keys whose key code comes from the virtual-key table; every other
// key is looked up by its scan code.
bool usesVirtualKeyTable(U32 vk)
{
   return (vk >= 8 && vk <= 18) || vk == 27 || (vk >= 32 && vk <= 46) || (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) ||
          (vk >= 112 && vk <= 123);
}

constexpr U16 KeyCtrl = 4, KeyAlt = 5, KeyShift = 6, KeyCapsLock = 8, KeyBackspace = 1;
constexpr U16 KeyNumpadEnter = 86, KeyLControl = 113, KeyRControl = 114, KeyLAlt = 115, KeyRAlt = 116, KeyLShift = 117,
              KeyRShift = 118;
constexpr U32 VirtualKeyReturn = 0x0D;
constexpr U32 ScanRightShift = 54;

void post(const PlatformEvent& event)
{
   if (Game)
      Game->postEvent(event);
}

U8 modifierBit(U16 keyCode)
{
   switch (keyCode) {
   case KeyLControl: return SI_LCTRL;
   case KeyRControl: return SI_RCTRL;
   case KeyLAlt: return SI_LALT;
   case KeyRAlt: return SI_RALT;
   case KeyLShift: return SI_LSHIFT;
   case KeyRShift: return SI_RSHIFT;
   default: return 0;
   }
}

void keyEvent(U32 vk, U32 message, U32 lParam, U16 character)
{
   LinuxPlatformState& s = gPlatformState;
   const U32 scanCode = (lParam >> KeyBits::ScanShift) & 0xFF;
   U16 keyCode = 0;
   if (usesVirtualKeyTable(vk)) {
      if (gInputServices.keyCodeFromVirtualKey)
         keyCode = gInputServices.keyCodeFromVirtualKey(vk);
   } else if (gInputServices.keyCodeFromScanCode)
      keyCode = gInputServices.keyCodeFromScanCode(scanCode);

   const bool repeat = (lParam & KeyBits::Repeat) != 0;
   const bool extended = (lParam & KeyBits::Extended) != 0;
   const bool make = message == WM_KeyDown || message == WM_SysKeyDown;

   if (vk == VirtualKeyReturn && extended)
      keyCode = KeyNumpadEnter;
   else if (keyCode == KeyCtrl)
      keyCode = extended ? KeyRControl : KeyLControl;
   else if (keyCode == KeyAlt)
      keyCode = extended ? KeyRAlt : KeyLAlt;
   else if (keyCode == KeyShift)
      keyCode = scanCode == ScanRightShift ? KeyRShift : KeyLShift;

   U8 modifiers = U8(s.modifiers);
   if (U8 bit = modifierBit(keyCode)) {
      if (make)
         s.modifiers |= bit;
      else
         s.modifiers &= ~U32(bit);
      modifiers = 0;
   }

   U8& state = s.keyboardState[vk & 0xFF];
   if (make) {
      state |= 0x80;
      if (keyCode == KeyCapsLock) {
         s.capsLock = !s.capsLock;
         state = U8((state & ~0x01) | (s.capsLock ? 0x01 : 0));
      }
   } else
      state &= ~0x80;

   InputEvent event;
   event.deviceInst = 0;
   event.fValue = make ? 1.0f : 0.0f;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.ascii = character;
   event.objInst = keyCode;
   event.action = make ? (repeat ? SI_REPEAT : SI_MAKE) : SI_BREAK;
   event.modifier = modifiers;
   post(event);
}

void characterEvent(U16 unit)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.ascii = unit;
   event.objInst = unit == 8 ? KeyBackspace : 0;
   event.action = SI_MAKE;
   post(event);
   event.action = SI_BREAK;
   post(event);
}

void wheelEvent(S16 delta)
{
   if (delta > -120 && delta < 120)
      return;
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = SI_ZAXIS;
   event.objInst = 0;
   event.action = SI_MOVE;
   event.fValue = F32(delta);
   event.modifier = U8(gPlatformState.modifiers);
   post(event);
}
}

namespace LinuxWindow
{
void buttonEvent(U8 action, U16 button);
void setCursorVisible(bool visible);
void captureMouse(bool capture);
void recentreLockedCursor();
}

void LinuxWindow::buttonEvent(U8 action, U16 button)
{
   LinuxPlatformState& s = gPlatformState;
   recentreLockedCursor();
   if (!s.mouseLocked)
      captureMouse(action == SI_MAKE);
   s.mouseButtons[button - KEY_BUTTON0] = action == SI_MAKE;

   InputEvent event;
   event.fValue = action == SI_MAKE ? 1.0f : 0.0f;
   event.deviceType = MouseDeviceType;
   event.objType = SI_BUTTON;
   event.objInst = button;
   event.action = action;
   event.modifier = U8(s.modifiers);
   post(event);
}

void LinuxWindow::queueMessage(const WindowMessage& message)
{
   if (gPlatformState.queueEnabled)
      gPlatformState.messageQueue.push_back(message);
}

void LinuxWindow::drainMessageQueue()
{
   LinuxPlatformState& s = gPlatformState;
   // Oldest first: a key's make must reach the game before its break.
   U32 next = 0;
   while (next < s.messageQueue.size()) {
      const WindowMessage m = s.messageQueue[next++];
      const bool mouseByDevice = gInputServices.mouseReadByDevice && gInputServices.mouseReadByDevice();
      const bool keyboardByDevice = gInputServices.keyboardReadByDevice && gInputServices.keyboardReadByDevice();
      if (!mouseByDevice) {
         switch (m.message) {
         case WM_NonClientMouseMove: setCursorVisible(true); break;
         case WM_MouseMove:
            setCursorVisible(false);
            if (!s.mouseLocked) {
               MouseMoveEvent event;
               event.xPos = S16(m.lParam & 0xFFFF);
               event.yPos = S16(m.lParam >> 16);
               event.modifier = U8(s.modifiers);
               post(event);
            }
            break;
         case WM_LeftDown: buttonEvent(SI_MAKE, KEY_BUTTON0); break;
         case WM_LeftUp: buttonEvent(SI_BREAK, KEY_BUTTON0); break;
         case WM_RightDown: buttonEvent(SI_MAKE, KEY_BUTTON1); break;
         case WM_RightUp: buttonEvent(SI_BREAK, KEY_BUTTON1); break;
         case WM_MiddleDown: buttonEvent(SI_MAKE, KEY_BUTTON2); break;
         case WM_MiddleUp: buttonEvent(SI_BREAK, KEY_BUTTON2); break;
         case WM_Wheel: wheelEvent(S16(m.wParam >> 16)); break;
         case WM_ImeChar: characterEvent(U16(m.wParam)); break;
         default: break;
         }
      }
      if (!keyboardByDevice && m.message >= WM_KeyDown && m.message <= WM_SysKeyUp)
         keyEvent(m.wParam, m.message, m.lParam, m.character);
   }
   s.messageQueue.clear();
}

bool LinuxWindow::recentreMouse(S32 x, S32 y, S32 width, S32 height)
{
   LinuxPlatformState& s = gPlatformState;
   if (!s.mouseLocked || !s.windowActive)
      return false;
   const S32 centreX = width / 2;
   const S32 centreY = height / 2;
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.action = SI_MOVE;
   event.modifier = U8(s.modifiers);
   if (x != centreX) {
      event.objType = SI_XAXIS;
      event.fValue = F32(x - centreX);
      post(event);
   }
   if (y != centreY) {
      event.objType = SI_YAXIS;
      event.fValue = F32(y - centreY);
      post(event);
   }
   return true;
}

void Platform::setModifierKeys(U32 mask)
{
   gPlatformState.modifiers = mask;
}

U32 Platform::getModifierKeys()
{
   return gPlatformState.modifiers;
}
