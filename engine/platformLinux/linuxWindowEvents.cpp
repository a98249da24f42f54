// SDL's events become the engine's input records here, one function per
// event type. Keys are named through the one table of SDL scancodes, so the
// window and the keyboard device give a key the same code.
#include <SDL.h>

#include <cmath>

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInputDevices.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxInput.h"
#include "platformLinux/linuxWindow.h"

LinuxPlatformState gPlatformState;

namespace
{
/// One notch of a wheel, as wheel deltas have always been counted.
constexpr S32 WheelNotch = 120;

void post(const PlatformEvent& event)
{
   if (Game && gPlatformState.eventsEnabled)
      Game->postEvent(event);
}

U8 modifierBit(U16 keyCode)
{
   switch (keyCode) {
   case KEY_LCONTROL: return SI_LCTRL;
   case KEY_RCONTROL: return SI_RCTRL;
   case KEY_LALT: return SI_LALT;
   case KEY_RALT: return SI_RALT;
   case KEY_LSHIFT: return SI_LSHIFT;
   case KEY_RSHIFT: return SI_RSHIFT;
   default: return 0;
   }
}

// Keys that give a control character of their own; SDL sends no text for them.
U16 controlCharacter(U16 keyCode)
{
   switch (keyCode) {
   case KEY_BACKSPACE: return 8;
   case KEY_TAB: return 9;
   case KEY_RETURN:
   case KEY_NUMPADENTER: return 13;
   case KEY_ESCAPE: return 27;
   default: return 0;
   }
}

bool mouseReadByDevice()
{
   return InputDevices::isMouseOpen();
}

void keyEvent(U16 keyCode, bool make, bool repeat, U16 character)
{
   LinuxPlatformState& s = gPlatformState;
   // A modifier key's own event carries no modifiers; the keys after it do.
   U8 modifiers = U8(s.modifiers);
   if (const U8 bit = modifierBit(keyCode)) {
      if (make)
         s.modifiers |= bit;
      else
         s.modifiers &= ~U32(bit);
      modifiers = 0;
   }

   U8& state = s.keyState[keyCode & 0xFF];
   if (make) {
      state |= 0x80;
      if (keyCode == KEY_CAPSLOCK) {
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

// A character typed through the input method, or text without a key press.
void characterEvent(U16 unit)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.ascii = unit;
   event.objInst = unit == 8 ? KEY_BACKSPACE : 0;
   event.action = SI_MAKE;
   post(event);
   event.action = SI_BREAK;
   post(event);
}

void wheelEvent(S32 delta)
{
   if (delta > -WheelNotch && delta < WheelNotch)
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

bool LinuxWindow::onKey(const SDL_KeyboardEvent& key, const SDL_Event* next)
{
   LinuxPlatformState& s = gPlatformState;
   const U8 scanCode = LinuxInput::scanCodeOf(key.keysym.scancode);
   if (!scanCode)
      return false;
   const U16 keyCode = KeyCodes::fromScanCode(scanCode);
   const bool make = key.type == SDL_KEYDOWN;

   // The character of a press arrives as the text event right behind it; the
   // break repeats the character of its make.
   bool usedNext = false;
   U16& remembered = s.keyCharacter[scanCode];
   if (make) {
      U16 character = controlCharacter(keyCode);
      if (next && next->type == SDL_TEXTINPUT) {
         const char* text = next->text.text;
         character = decodeUtf8(text);
         usedNext = true;
      }
      remembered = character;
   }
   if (!InputDevices::isKeyboardOpen())
      keyEvent(keyCode, make, make && key.repeat, remembered);
   return usedNext;
}

void LinuxWindow::onTextInput(const SDL_TextInputEvent& text)
{
   if (mouseReadByDevice())
      return;
   for (const char* p = text.text; *p;)
      characterEvent(decodeUtf8(p));
}

void LinuxWindow::onMouseMotion(const SDL_MouseMotionEvent& motion)
{
   if (mouseReadByDevice())
      return;
   setCursorVisible(false);
   if (gPlatformState.mouseLocked)
      return;
   MouseMoveEvent event;
   event.xPos = motion.x;
   event.yPos = motion.y;
   event.modifier = U8(gPlatformState.modifiers);
   post(event);
}

void LinuxWindow::onMouseButton(const SDL_MouseButtonEvent& button)
{
   if (mouseReadByDevice())
      return;
   U16 code;
   switch (button.button) {
   case SDL_BUTTON_LEFT: code = KEY_BUTTON0; break;
   case SDL_BUTTON_RIGHT: code = KEY_BUTTON1; break;
   case SDL_BUTTON_MIDDLE: code = KEY_BUTTON2; break;
   default: return;
   }
   buttonEvent(button.type == SDL_MOUSEBUTTONDOWN ? SI_MAKE : SI_BREAK, code);
}

void LinuxWindow::onMouseWheel(const SDL_MouseWheelEvent& wheel)
{
   long delta = std::lround(double(wheel.preciseY) * WheelNotch);
   if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
      delta = -delta;
   if (delta > 32767)
      delta = 32767;
   if (delta < -32768)
      delta = -32768;
   if (mouseReadByDevice())
      LinuxInput::addMouseWheel(S32(delta));
   else
      wheelEvent(S32(delta));
}

void LinuxWindow::onWindowEvent(const SDL_WindowEvent& window)
{
   LinuxPlatformState& s = gPlatformState;
   switch (window.event) {
   case SDL_WINDOWEVENT_FOCUS_GAINED:
      onApplicationActivate(true);
      onActivate(true);
      break;
   case SDL_WINDOWEVENT_FOCUS_LOST:
      onApplicationActivate(false);
      onActivate(false);
      break;
   case SDL_WINDOWEVENT_LEAVE:
      // The pointer left for the desktop, which needs to see it.
      if (!mouseReadByDevice())
         setCursorVisible(true);
      break;
   case SDL_WINDOWEVENT_SIZE_CHANGED:
      s.windowWidth = U32(window.data1);
      s.windowHeight = U32(window.data2);
      break;
   default: break;
   }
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

U16 LinuxWindow::decodeUtf8(const char*& text)
{
   const U8* p = reinterpret_cast<const U8*>(text);
   const U8 first = p[0];
   // Sequence length by the first byte; continuation bytes and 0xFE/0xFF
   // start none.
   U32 length = 0;
   if (first < 0x80)
      length = 1;
   else if (first >= 0xC0 && first < 0xFE)
      length = first < 0xE0 ? 2 : first < 0xF0 ? 3 : first < 0xF8 ? 4 : first < 0xFC ? 5 : 6;
   if (length == 0) {
      text += 1;
      return 0xFFFD;
   }
   U32 value = length == 1 ? first : first & (0xFF >> (length + 1));
   for (U32 i = 1; i < length; i++) {
      // A terminator is no continuation byte either, so a cut-off sequence
      // stops without reading past the text.
      if ((p[i] & 0xC0) != 0x80) {
         text += 1;
         return 0xFFFD;
      }
      value = (value << 6) | (p[i] & 0x3F);
   }
   text += length;
   // Less than the length's smallest value is an over-long form, which would
   // let one character hide behind several spellings.
   static const U32 smallest[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
   if (value < smallest[length] || value > 0xFFFF || (value >= 0xD800 && value <= 0xDFFF))
      return 0xFFFD;
   return U16(value);
}

U32 LinuxWindow::encodeUtf8(U16 unit, char* out)
{
   U8* o = reinterpret_cast<U8*>(out);
   if (unit < 0x80) {
      o[0] = U8(unit);
      return 1;
   }
   if (unit < 0x800) {
      o[0] = U8(0xC0 | (unit >> 6));
      o[1] = U8(0x80 | (unit & 0x3F));
      return 2;
   }
   o[0] = U8(0xE0 | (unit >> 12));
   o[1] = U8(0x80 | ((unit >> 6) & 0x3F));
   o[2] = U8(0x80 | (unit & 0x3F));
   return 3;
}

void Platform::setModifierKeys(U32 mask)
{
   gPlatformState.modifiers = mask;
}

U32 Platform::getModifierKeys()
{
   return gPlatformState.modifiers;
}
