#include "platformLinux/linuxInput.h"

#include <SDL.h>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "script/consoleTypes.h"
#include "platform/gameInterface.h"
#include "platform/inputLayout.h"
#include "base/str.h"
#include "platform/platformWindow.h"

DefineConsoleLibrary(linuxInput)

namespace
{
// Scan codes (as the key code tables know them) of SDL's USB-style scancodes.
struct ScanPair
{
   SDL_Scancode sdl;
   U8 scan;
};
const ScanPair sScanPairs[] = {
   {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
   {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
   {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
   {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_Q, 0x10},
   {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14},
   {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
   {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
   {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F},
   {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
   {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
   {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
   {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
   {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
   {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
   {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
   {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
   {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
   {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
   {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
   {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
   {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
   {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
   {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
   {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
   {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_COMMA, 0xB3},
   {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
   {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
   {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
   {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
   {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

// Program-wide input state.
SDLInputManager* sManager = nullptr;
bool sActive = false;
bool sKeyboardSaved = true, sMouseSaved = true, sJoystickSaved = true;
U8 sModifierKeys = 0;
bool sKeyboardPref = true, sMousePref = false, sJoystickPref = false;
bool sPrefsRegistered = false;
bool sJoystickDetected = false;

void post(const InputEvent& event)
{
   if (Game)
      Game->postEvent(event);
}

bool isFullScreen()
{
   SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
   return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
}

/// US shifted characters, for layouts SDL only tells the unshifted one of.
U16 shiftedOf(U16 c)
{
   if (c >= 'a' && c <= 'z')
      return U16(c - 32);
   const char* plain = "`1234567890-=[]\\;',./";
   const char* shifted = "~!@#$%^&*()_+{}|:\"<>?";
   for (U32 i = 0; plain[i]; i++)
      if (U16(U8(plain[i])) == c)
         return U16(U8(shifted[i]));
   return c;
}

void buildLayout()
{
   if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      KeyboardLayout::useDefault();
      return;
   }
   KeyboardLayout layout;
   for (U32 key = 9; key <= KeyboardLayout::LastKey; key++) {
      U8 scan = Input::scanCodeOfKey(U16(key));
      if (!scan)
         continue;
      SDL_Scancode sdl = LinuxInput::sdlScancodeOf(scan);
      if (sdl == SDL_SCANCODE_UNKNOWN)
         continue;
      SDL_Keycode code = SDL_GetKeyFromScancode(sdl);
      if (code >= 32 && code < 0x10000 && !(code & SDLK_SCANCODE_MASK)) {
         layout.rows[key][0] = U16(code);
         layout.rows[key][1] = shiftedOf(U16(code));
      }
      else if (code == SDLK_ESCAPE)
         layout.rows[key][0] = layout.rows[key][1] = 27;
   }
   KeyboardLayout::set(layout);
}
}

// ==========================================================================
// Scan codes
// ==========================================================================
U8 LinuxInput::scanCodeOf(S32 sdlScancode)
{
   for (const ScanPair& pair : sScanPairs)
      if (pair.sdl == sdlScancode)
         return pair.scan;
   return 0;
}

SDL_Scancode LinuxInput::sdlScancodeOf(U8 scanCode)
{
   for (const ScanPair& pair : sScanPairs)
      if (pair.scan == scanCode)
         return pair.sdl;
   return SDL_SCANCODE_UNKNOWN;
}

// ==========================================================================
// Devices
// ==========================================================================
SDLInputDevice::SDLInputDevice(U8 type, U8 instance, S32 joystickIndex)
   : mDeviceType(type), mDeviceInst(instance), mJoystickIndex(joystickIndex)
{
   const char* kind = type == MouseDeviceType ? "mouse" : type == KeyboardDeviceType ? "keyboard" : "joystick";
   Str::format(mName, sizeof(mName), "%s%d", kind, instance);
}

SDLInputDevice::~SDLInputDevice()
{
   destroy();
}

bool SDLInputDevice::create()
{
   if (mDeviceType == JoystickDeviceType) {
      mJoystick = SDL_JoystickOpen(mJoystickIndex);
      if (!mJoystick) {
         Con::printf("  CreateDevice failed for the %s input device!", mName);
         return false;
      }
      // Axes by kind in the order the device lists them; the seventh and
      // later are sliders.
      U32 perKind[7] = {};
      S32 axes = SDL_JoystickNumAxes(mJoystick);
      for (S32 i = 0; i < axes; i++) {
         U32 kind = i < 6 ? U32(i) : 6;
         mObjects.push_back({U16(SI_XAXIS + kind), U16(perKind[kind]++), -32768, 32767, i});
      }
      for (S32 i = 0; i < SDL_JoystickNumButtons(mJoystick); i++)
         mObjects.push_back({SI_BUTTON, U16(KEY_BUTTON0 + i), S32_MIN, S32_MAX, i});
      for (S32 i = 0; i < SDL_JoystickNumHats(mJoystick); i++)
         mObjects.push_back({SI_POV, U16(i), S32_MIN, S32_MAX, i});
      mPrevious.setSize(mObjects.size());
      for (U32& v : mPrevious)
         v = 0;
   }
   Con::printf("   %s input device created.", mName);
   return true;
}

void SDLInputDevice::destroy()
{
   unacquire();
   if (mJoystick)
      SDL_JoystickClose(mJoystick);
   mJoystick = nullptr;
}

bool SDLInputDevice::acquire()
{
   if (mAcquired)
      return true;
   if (mDeviceType == MouseDeviceType)
      SDL_SetRelativeMouseMode(SDL_TRUE);
   mAcquired = true;
   mFirstRead = true;
   Con::printf("%s input device acquired.", mName);
   return true;
}

bool SDLInputDevice::unacquire()
{
   if (!mAcquired)
      return true;
   if (mDeviceType == MouseDeviceType)
      SDL_SetRelativeMouseMode(SDL_FALSE);
   mAcquired = false;
   Con::printf("%s input device unacquired.", mName);
   return true;
}

U32 SDLInputDevice::hatValue(U8 sdlHat)
{
   switch (sdlHat) {
   case SDL_HAT_UP: return 0;
   case SDL_HAT_RIGHTUP: return 4500;
   case SDL_HAT_RIGHT: return 9000;
   case SDL_HAT_RIGHTDOWN: return 13500;
   case SDL_HAT_DOWN: return 18000;
   case SDL_HAT_LEFTDOWN: return 22500;
   case SDL_HAT_LEFT: return 27000;
   case SDL_HAT_LEFTUP: return 31500;
   default: return 0xFFFFFFFF;
   }
}

bool SDLInputDevice::process()
{
   if (!mAcquired)
      return false;
   switch (mDeviceType) {
   case JoystickDeviceType: processJoystick(); break;
   case KeyboardDeviceType: processKeyboard(); break;
   case MouseDeviceType: processMouse(); break;
   default: break;
   }
   mFirstRead = false;
   return true;
}

void SDLInputDevice::processJoystick()
{
   for (U32 i = 0; i < mObjects.size(); i++) {
      const ObjectInfo& object = mObjects[i];
      U32 value;
      if (object.type == SI_BUTTON)
         value = SDL_JoystickGetButton(mJoystick, object.sdlIndex) ? 0x80 : 0;
      else if (object.type == SI_POV)
         value = hatValue(SDL_JoystickGetHat(mJoystick, object.sdlIndex));
      else {
         buildEvent(object, U32(S32(SDL_JoystickGetAxis(mJoystick, object.sdlIndex))), 0);
         continue;
      }
      bool changed = object.type == SI_POV ? (value & 0xFFFF) != (mPrevious[i] & 0xFFFF) : value != mPrevious[i];
      if (!mFirstRead && changed)
         buildEvent(object, value, mPrevious[i]);
      mPrevious[i] = value;
   }
}

void SDLInputDevice::processKeyboard()
{
   S32 count = 0;
   const U8* state = SDL_GetKeyboardState(&count);
   for (const ScanPair& pair : sScanPairs) {
      bool down = pair.sdl < count && state[pair.sdl];
      if (down == (mKeyState[pair.scan] != 0))
         continue;
      ObjectInfo key = {SI_KEY, Input::translateScanCode(pair.scan), S32_MIN, S32_MAX, pair.scan};
      buildEvent(key, down ? 0x80 : 0, mKeyState[pair.scan] ? 0x80 : 0);
   }
}

void SDLInputDevice::processMouse()
{
   int dx = 0, dy = 0;
   U32 buttons = SDL_GetRelativeMouseState(&dx, &dy);
   if (dx)
      buildEvent({SI_XAXIS, 0, S32_MIN, S32_MAX, 0}, U32(dx), 0);
   if (dy)
      buildEvent({SI_YAXIS, 0, S32_MIN, S32_MAX, 1}, U32(dy), 0);
   if (mWheel) {
      buildEvent({SI_ZAXIS, 0, S32_MIN, S32_MAX, 2}, U32(mWheel), 0);
      mWheel = 0;
   }
   const U32 masks[3] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK};
   for (U32 i = 0; i < 3; i++) {
      bool down = (buttons & masks[i]) != 0;
      if (down != mMouseButtons[i])
         buildEvent({SI_BUTTON, U16(KEY_BUTTON0 + i), S32_MIN, S32_MAX, S32(i)}, down ? 0x80 : 0, 0);
      mMouseButtons[i] = down;
   }
}

F32 SDLInputDevice::axisValue(const ObjectInfo& object, S32 raw) const
{
   if (mDeviceType == MouseDeviceType)
      return F32(raw);
   // An object whose range is empty has no range: its raw value is passed.
   if (object.minimum == S32_MIN || object.maximum <= object.minimum)
      return F32(raw);
   return F32((2.0 * raw - object.minimum - F64(object.maximum)) / (F64(object.maximum) - object.minimum));
}

bool SDLInputDevice::buildEvent(const ObjectInfo& object, U32 newValue, U32 oldValue)
{
   InputEvent event;
   event.deviceType = mDeviceType;
   event.deviceInst = mDeviceInst;
   event.objType = object.type;
   event.objInst = object.instance;
   event.modifier = sModifierKeys;

   switch (object.type) {
   case SI_UNKNOWN:
      return false;
   case SI_BUTTON:
   case SI_KEY:
      event.action = (newValue & 0x80) ? SI_MAKE : SI_BREAK;
      event.fValue = (newValue & 0x80) ? 1.0f : 0.0f;
      if (object.type == SI_KEY)
         keyboardStep(event, U8(object.sdlIndex));
      post(event);
      return true;
   case SI_POV: {
      auto direction = [](U32 value) -> S32 {
         if ((value & 0xFFFF) == 0xFFFF)
            return -1;
         return S32(((value + 31500) / 9000 + 1) & 3);
      };
      S32 oldDir = direction(oldValue), newDir = direction(newValue);
      if (oldDir == newDir)
         return true;
      static const U16 first[4] = {SI_UPOV, SI_RPOV, SI_DPOV, SI_LPOV};
      static const U16 second[4] = {SI_UPOV2, SI_RPOV2, SI_DPOV2, SI_LPOV2};
      const U16* codes = object.instance == 0 ? first : second;
      if (oldDir >= 0) {
         event.action = SI_BREAK;
         event.fValue = 0.0f;
         event.objInst = codes[oldDir];
         post(event);
      }
      if (newDir >= 0) {
         event.action = SI_MAKE;
         event.fValue = 1.0f;
         event.objInst = codes[newDir];
         post(event);
      }
      return true;
   }
   default:
      if (object.type >= SI_XAXIS && object.type <= SI_SLIDER) {
         event.action = SI_MOVE;
         event.fValue = axisValue(object, S32(newValue));
         post(event);
      }
      return true;
   }
}

void SDLInputDevice::keyboardStep(InputEvent& event, U8 scanCode)
{
   bool make = event.action == SI_MAKE;
   mKeyState[scanCode] = make ? 1 : 0;
   U8 bit = 0;
   switch (event.objInst) {
   case KEY_LSHIFT: bit = SI_LSHIFT; break;
   case KEY_RSHIFT: bit = SI_RSHIFT; break;
   case KEY_LCONTROL: bit = SI_LCTRL; break;
   case KEY_RCONTROL: bit = SI_RCTRL; break;
   case KEY_LALT: bit = SI_LALT; break;
   case KEY_RALT: bit = SI_RALT; break;
   default: break;
   }
   if (bit) {
      sModifierKeys = make ? U8(sModifierKeys | bit) : U8(sModifierKeys & ~bit);
      // The window's mouse events carry the keys this keyboard holds.
      Platform::setModifierKeys(sModifierKeys);
      event.modifier = 0;
   }
   U32 column = (event.modifier & SI_SHIFT) ? 1 : (event.modifier & (SI_CTRL | SI_ALT)) ? 2 : 0;
   event.ascii = Input::getAscii(event.objInst, column);
}

// ==========================================================================
// Manager
// ==========================================================================
namespace
{
int wheelWatch(void* manager, SDL_Event* event)
{
   if (event->type == SDL_MOUSEWHEEL)
      static_cast<SDLInputManager*>(manager)->addWheel(event->wheel.y * 120);
   return 1;
}
}

SDLInputManager::~SDLInputManager()
{
   disable();
}

bool SDLInputManager::enable()
{
   disable();
   if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
      disable();
      return false;
   }
   mJoystickStarted = true;
   U8 keyboards = 0, mice = 0, joysticks = 0;
   sModifierKeys = 0;
   auto add = [&](SDLInputDevice* device) {
      if (device->create())
         mDevices.push_back(device);
      else
         delete device;
   };
   if (SDL_WasInit(SDL_INIT_VIDEO)) {
      add(new SDLInputDevice(KeyboardDeviceType, keyboards++));
      add(new SDLInputDevice(MouseDeviceType, mice++));
      SDL_AddEventWatch(wheelWatch, this);
      mWatching = true;
   }
   for (S32 i = 0; i < SDL_NumJoysticks(); i++)
      add(new SDLInputDevice(JoystickDeviceType, joysticks++, i));
   sJoystickDetected = joysticks > 0;
   mEnabled = true;
   return true;
}

void SDLInputManager::disable()
{
   for (SDLInputDevice* device : mDevices)
      delete device;
   mDevices.clear();
   if (mWatching)
      SDL_DelEventWatch(wheelWatch, this);
   mWatching = false;
   if (mJoystickStarted)
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
   mJoystickStarted = false;
   mKeyboardActive = mMouseActive = mJoystickActive = false;
   mEnabled = false;
}

void SDLInputManager::process()
{
   if (mJoystickActive)
      SDL_JoystickUpdate();
   for (SDLInputDevice* device : mDevices)
      device->process();
}

void SDLInputManager::addWheel(S32 delta)
{
   for (SDLInputDevice* device : mDevices)
      if (device->getDeviceType() == MouseDeviceType && device->isAcquired())
         device->addWheel(delta);
}

bool SDLInputManager::acquire(U8 type, S32 instance)
{
   bool any = false;
   for (SDLInputDevice* device : mDevices)
      if (device->getDeviceType() == type && (instance < 0 || device->getDeviceInst() == instance))
         any = device->acquire() || any;
   return any;
}

void SDLInputManager::unacquire(U8 type, S32 instance)
{
   for (SDLInputDevice* device : mDevices)
      if (device->getDeviceType() == type && (instance < 0 || device->getDeviceInst() == instance))
         device->unacquire();
}

bool SDLInputManager::activateKind(U8 type)
{
   bool* active = type == KeyboardDeviceType ? &mKeyboardActive : type == MouseDeviceType ? &mMouseActive : &mJoystickActive;
   bool pref = type == KeyboardDeviceType ? sKeyboardPref : type == MouseDeviceType ? sMousePref : sJoystickPref;
   if (mEnabled && sActive && pref)
      *active = acquire(type, type == KeyboardDeviceType ? 0 : -1);
   return *active;
}

void SDLInputManager::deactivateKind(U8 type)
{
   bool* active = type == KeyboardDeviceType ? &mKeyboardActive : type == MouseDeviceType ? &mMouseActive : &mJoystickActive;
   if (mEnabled && *active) {
      unacquire(type, -1);
      *active = false;
   }
}

namespace
{
struct Kind
{
   U8 type;
   bool* pref;
   const char* name;
};
Kind kindOf(U8 type)
{
   if (type == KeyboardDeviceType)
      return {type, &sKeyboardPref, "keyboard"};
   if (type == MouseDeviceType)
      return {type, &sMousePref, "mouse"};
   return {type, &sJoystickPref, "joystick"};
}
}

bool SDLInputManager::enableKind(U8 type)
{
   if (!mEnabled)
      return false;
   Kind kind = kindOf(type);
   if (*kind.pref && isKindActive(type))
      return true;
   *kind.pref = true;
   if (sActive)
      *kind.pref = activateKind(type);
   if (*kind.pref)
      Con::printf("DirectInput %s enabled.", kind.name);
   else
      Con::warnf("DirectInput %s failed to enable!", kind.name);
   return *kind.pref;
}

void SDLInputManager::disableKind(U8 type)
{
   Kind kind = kindOf(type);
   if (!mEnabled || !*kind.pref)
      return;
   deactivateKind(type);
   *kind.pref = false;
   Con::printf("DirectInput %s disabled.", kind.name);
}

bool SDLInputManager::isKindActive(U8 type) const
{
   return type == KeyboardDeviceType ? mKeyboardActive : type == MouseDeviceType ? mMouseActive : mJoystickActive;
}

const char* SDLInputManager::getJoystickAxesString(U32 instance)
{
   for (SDLInputDevice* device : mDevices) {
      if (device->getDeviceType() != JoystickDeviceType || device->getDeviceInst() != instance)
         continue;
      char* out = Con::getReturnBuffer(256);
      U32 axes = 0;
      for (const SDLInputDevice::ObjectInfo& object : device->getObjects())
         axes += object.type >= SI_XAXIS && object.type <= SI_SLIDER;
      Str::format(out, 256, "%u", axes);
      for (const SDLInputDevice::ObjectInfo& object : device->getObjects()) {
         if (object.type < SI_XAXIS || object.type > SI_SLIDER)
            continue;
         U32 len = Str::length(out);
         Str::format(out + len, 256 - len, "\t%c", "XYZRUVS"[object.type - SI_XAXIS]);
      }
      return out;
   }
   return "";
}

// ==========================================================================
// Input layer
// ==========================================================================
void Input::init()
{
   Con::printf("Input Init:");
   destroy();
   sActive = false;
   sKeyboardSaved = sMouseSaved = sJoystickSaved = true;
   sManager = new SDLInputManager;
   if (sManager->enable()) {
      if (!sPrefsRegistered) {
         Con::addVariable("pref::Input::KeyboardEnabled", TypeBool, &sKeyboardPref);
         Con::addVariable("pref::Input::MouseEnabled", TypeBool, &sMousePref);
         Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &sJoystickPref);
         sPrefsRegistered = true;
      }
      Con::printf("   DirectInput enabled.");
   }
   else {
      Con::printf("   DirectInput not enabled.");
      delete sManager;
      sManager = nullptr;
   }
   buildLayout();
   Con::printf("%s", "");
}

void Input::destroy()
{
   if (sManager && sManager->isEnabled())
      sManager->disable();
   delete sManager;
   sManager = nullptr;
   sActive = false;
}

bool Input::enable()
{
   if (sManager && !sManager->isEnabled())
      return sManager->enable();
   return false;
}

void Input::disable()
{
   if (sManager && sManager->isEnabled())
      sManager->disable();
}

void Input::activate()
{
   sModifierKeys = 0;
   Platform::setModifierKeys(0);
   if (!Con::getBoolVariable("$enableDirectInput") || !isEnabled() || sActive)
      return;
   Con::printf("Activating DirectInput...");
   sActive = true;
   if (sKeyboardPref && sKeyboardSaved)
      sManager->activateKind(KeyboardDeviceType);
   if (!isFullScreen())
      sManager->deactivateKind(MouseDeviceType);
   else if (sMousePref && sMouseSaved)
      sManager->activateKind(MouseDeviceType);
   if (sJoystickPref && sJoystickSaved)
      sManager->activateKind(JoystickDeviceType);
}

void Input::deactivate()
{
   if (!isEnabled() || !sActive)
      return;
   sKeyboardSaved = sManager->isKeyboardActive();
   sMouseSaved = sManager->isMouseActive();
   sJoystickSaved = sManager->isJoystickActive();
   sManager->deactivateKind(KeyboardDeviceType);
   sManager->deactivateKind(MouseDeviceType);
   sManager->deactivateKind(JoystickDeviceType);
   sActive = false;
   Con::printf("DirectInput deactivated.");
}

void Input::reactivate()
{
   // SDL raises the window's focus event itself; here the activation it leads
   // to runs directly.
   if (SDL_WasInit(SDL_INIT_VIDEO))
      if (SDL_Window* window = SDL_GetKeyboardFocus())
         SDL_RaiseWindow(window);
   activate();
}

bool Input::isEnabled()
{
   return sManager && sManager->isEnabled();
}

bool Input::isActive()
{
   return sActive;
}

InputManager* Input::getManager()
{
   return sManager;
}

void Input::process()
{
   if (isEnabled() && sActive)
      sManager->process();
}

U8 Input::getModifierKeys()
{
   return sModifierKeys;
}

// ==========================================================================
// Script functions
// ==========================================================================
namespace
{
SDLInputManager* enabledManager()
{
   return sManager && sManager->isEnabled() ? sManager : nullptr;
}
}

ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

// Guarded by the active flag, not the enabled one: activation needs an
// enabled manager, so a guard on "not enabled" would never let it through.
ConsoleFunction(deactivateDirectInput, void, 1, 1,
                "Deactivate input. (ie, ungrab the mouse so the user can do other things.")
{
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1,
                "Activate input. (ie, grab the mouse again so the user can play our game.")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);

ConsoleFunction(activateKeyboard, bool, 1, 1, "activateKeyboard()")
{
   SDLInputManager* m = enabledManager();
   return m && m->activateKind(KeyboardDeviceType);
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "deactivateKeyboard()")
{
   if (SDLInputManager* m = enabledManager())
      m->deactivateKind(KeyboardDeviceType);
}

ConsoleFunction(enableMouse, bool, 1, 1, "enableMouse()")
{
   SDLInputManager* m = enabledManager();
   return m && m->enableKind(MouseDeviceType);
}

ConsoleFunction(disableMouse, void, 1, 1, "disableMouse()")
{
   if (SDLInputManager* m = enabledManager())
      m->disableKind(MouseDeviceType);
}

ConsoleFunction(enableJoystick, bool, 1, 1, "enableJoystick()")
{
   SDLInputManager* m = enabledManager();
   return m && m->enableKind(JoystickDeviceType);
}

ConsoleFunction(disableJoystick, void, 1, 1, "disableJoystick()")
{
   if (SDLInputManager* m = enabledManager())
      m->disableKind(JoystickDeviceType);
}

ConsoleFunction(echoInputState, void, 1, 1, "echoInputState()")
{
   SDLInputManager* m = enabledManager();
   if (!m) {
      Con::printf("DirectInput is not enabled.");
      return;
   }
   Con::printf("DirectInput is enabled %s.", sActive ? "and active" : "but inactive");
   Con::printf("- Keyboard is %sabled and %sactive.", sKeyboardPref ? "en" : "dis", m->isKeyboardActive() ? "" : "in");
   Con::printf("- Mouse is %sabled and %sactive.", sMousePref ? "en" : "dis", m->isMouseActive() ? "" : "in");
   Con::printf("- Joystick is %sabled and %sactive.", sJoystickPref ? "en" : "dis", m->isJoystickActive() ? "" : "in");
}

ConsoleFunction(isJoystickDetected, bool, 1, 1, "isJoystickDetected()")
{
   return sJoystickDetected;
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2, "getJoystickAxes( instance )")
{
   SDLInputManager* m = enabledManager();
   return m ? m->getJoystickAxesString(U32(Str::toInt(argv[1]))) : "";
}
