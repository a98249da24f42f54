/*
 * Reads keyboard, mouse and joysticks and posts their changes to the game as InputEvent records.
 * Input::process drives the manager, which has each device compare its present state with the last
 * one and pass differences to buildEvent. Three conditions decide whether a kind of device is
 * read: the manager is enabled, the layer is active, and the kind's preference is on. Input::init
 * must come first, then activate; deactivate remembers which kinds were running so that the next
 * activate can restore them. Devices belong to the manager and are deleted when it is disabled.
 */
#include "input/platformInput.h"

#include "script/console.h"
#include "base/str.h"
#include "platform/gameInterface.h"
#include "platform/platformInputDevices.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"

namespace
{
// Program-wide input state.
PlatformInputManager* sManager = nullptr;
// Separate from the manager's enabled flag: an enabled manager has its devices listed, but they
// are acquired and read only while this is set.
bool sActive = false;
// Which kinds were running at the last deactivate. A kind restarts only if both this and its
// preference are true.
bool sKeyboardSaved = true, sMouseSaved = true, sJoystickSaved = true;
U8 sModifierKeys = 0;
Input::Preferences sPreferences;
// Written only by listJoysticks, so it stays false until joysticks have been listed once.
bool sJoystickDetected = false;

// Events raised while there is no game object are dropped.
void post(const InputEvent& event)
{
   if (Game)
      Game->postEvent(event);
}

/// The modifier state, as the devices and the window's own events carry it.
void setModifierKeys(U8 keys)
{
   sModifierKeys = keys;
   Platform::setModifierKeys(keys);
}

// The characters of the active layout; where the platform can tell none, the
// US keyboard stands in.
void buildLayout()
{
   if (!InputDevices::hasKeyboardAndMouse()) {
      KeyboardLayout::useDefault();
      return;
   }
   KeyboardLayout layout;
   // A key without a scan code keeps its zero row. One failed query discards the whole table, so
   // platform and US characters are never mixed.
   for (U32 key = 9; key <= KeyboardLayout::LastKey; key++) {
      const U8 scan = KeyCodes::toScanCode(U16(key));
      if (scan && !InputDevices::getKeyCharacters(scan, layout.rows[key])) {
         KeyboardLayout::useDefault();
         return;
      }
   }
   KeyboardLayout::set(layout);
}

// Relies on the axis codes being consecutive from SI_XAXIS to SI_SLIDER, as do create and
// getJoystickAxes.
bool isAxis(U16 type)
{
   return type >= SI_XAXIS && type <= SI_SLIDER;
}
}

// ==========================================================================
// Devices
// ==========================================================================
PlatformInputDevice::PlatformInputDevice(U8 type, U8 instance, U32 joystickIndex)
   : mDeviceType(type), mDeviceInst(instance), mJoystickIndex(joystickIndex)
{
   const char* kind = type == MouseDeviceType ? "mouse" : type == KeyboardDeviceType ? "keyboard" : "joystick";
   Str::format(mName, sizeof(mName), "%s%d", kind, instance);
}

PlatformInputDevice::~PlatformInputDevice()
{
   destroy();
}

// Only a joystick is opened here, because its axes, buttons and hats must be known before reading;
// keyboard and mouse are opened in acquire. On false the caller deletes the device.
bool PlatformInputDevice::create()
{
   if (mDeviceType == JoystickDeviceType) {
      mJoystick = InputDevices::openJoystick(mJoystickIndex);
      if (!mJoystick) {
         Con::printf("  CreateDevice failed for the %s input device!", mName);
         return false;
      }
      // Axes by kind in the order the device lists them; the seventh and
      // later are sliders.
      U32 perKind[7] = {};
      const U32 axes = InputDevices::getAxisCount(mJoystick);
      for (U32 i = 0; i < axes; i++) {
         // With eight axes the first six get kinds 0 to 5, each instance 0, and the last two
         // become slider 0 and slider 1.
         const U32 kind = i < 6 ? i : 6;
         mObjects.push_back({U16(SI_XAXIS + kind), U16(perKind[kind]++), -32768, 32767, S32(i)});
      }
      // S32_MIN as the minimum marks an object without a range. The last field is the platform's
      // own index, used when reading.
      for (U32 i = 0; i < InputDevices::getButtonCount(mJoystick); i++)
         mObjects.push_back({SI_BUTTON, U16(KEY_BUTTON0 + i), S32_MIN, S32_MAX, S32(i)});
      for (U32 i = 0; i < InputDevices::getHatCount(mJoystick); i++)
         mObjects.push_back({SI_POV, U16(i), S32_MIN, S32_MAX, S32(i)});
      // Runs parallel to mObjects: entry i holds the last value read from object i.
      mPrevious.setSize(mObjects.size());
      for (U32& v : mPrevious)
         v = 0;
   }
   Con::printf("   %s input device created.", mName);
   return true;
}

// Can be called repeatedly: unacquire returns early the second time and the handle is nulled after
// closing.
void PlatformInputDevice::destroy()
{
   unacquire();
   if (mJoystick)
      InputDevices::closeJoystick(mJoystick);
   mJoystick = nullptr;
}

// Returns true on every path, so the manager's acquire tells whether a matching device exists. A
// joystick is already open and only changes its flag.
bool PlatformInputDevice::acquire()
{
   if (mAcquired)
      return true;
   if (mDeviceType == MouseDeviceType)
      InputDevices::openMouse();
   else if (mDeviceType == KeyboardDeviceType)
      InputDevices::openKeyboard();
   mAcquired = true;
   // Makes the next joystick read a baseline for buttons and hats instead of a source of events.
   mFirstRead = true;
   Con::printf("%s input device acquired.", mName);
   return true;
}

bool PlatformInputDevice::unacquire()
{
   if (!mAcquired)
      return true;
   if (mDeviceType == MouseDeviceType)
      InputDevices::closeMouse();
   else if (mDeviceType == KeyboardDeviceType)
      InputDevices::closeKeyboard();
   mAcquired = false;
   Con::printf("%s input device unacquired.", mName);
   return true;
}

bool PlatformInputDevice::process()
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

void PlatformInputDevice::processJoystick()
{
   for (U32 i = 0; i < mObjects.size(); i++) {
      const ObjectInfo& object = mObjects[i];
      U32 value;
      if (object.type == SI_BUTTON)
         value = InputDevices::isButtonDown(mJoystick, U32(object.index)) ? 0x80 : 0;
      else if (object.type == SI_POV)
         value = InputDevices::getHat(mJoystick, U32(object.index));
      else {
         // Axes are posted on every read, changed or not.
         buildEvent(object, U32(InputDevices::getAxis(mJoystick, U32(object.index))), 0);
         // Skips the comparison below; mPrevious is not used for axes.
         continue;
      }
      // Only the low 16 bits of a hat count, the same part that buildEvent tests for the centred
      // value 0xFFFF.
      const bool changed = object.type == SI_POV ? (value & 0xFFFF) != (mPrevious[i] & 0xFFFF) : value != mPrevious[i];
      if (!mFirstRead && changed)
         buildEvent(object, value, mPrevious[i]);
      // Stored on the first read too: a button already held at acquisition posts no press, but its
      // later release does post a break.
      mPrevious[i] = value;
   }
}

void PlatformInputDevice::processKeyboard()
{
   // Starts at 1 because scan code 0 stands for no key.
   for (U32 scan = 1; scan < 256; scan++) {
      const U16 keyCode = KeyCodes::fromScanCode(U8(scan));
      if (!keyCode)
         continue;
      const bool down = InputDevices::isKeyDown(U8(scan));
      if (down == (mKeyState[scan] != 0))
         continue;
      // keyboardStep, called from buildEvent, records the new state in mKeyState. Without that the
      // same change would be posted on every read.
      buildEvent({SI_KEY, keyCode, S32_MIN, S32_MAX, S32(scan)}, down ? 0x80 : 0, mKeyState[scan] ? 0x80 : 0);
   }
}

void PlatformInputDevice::processMouse()
{
   S32 dx = 0, dy = 0;
   const U32 buttons = InputDevices::readMouse(dx, dy);
   // Movement is relative, so zero means nothing to post. A negative step survives the cast to U32
   // because buildEvent casts it back to S32.
   if (dx)
      buildEvent({SI_XAXIS, 0, S32_MIN, S32_MAX, 0}, U32(dx), 0);
   if (dy)
      buildEvent({SI_YAXIS, 0, S32_MIN, S32_MAX, 1}, U32(dy), 0);
   if (const S32 wheel = InputDevices::takeMouseWheel())
      buildEvent({SI_ZAXIS, 0, S32_MIN, S32_MAX, 2}, U32(wheel), 0);
   for (U32 i = 0; i < 3; i++) {
      const bool down = (buttons & (1u << i)) != 0;
      // The old value is passed as 0 because the button branch of buildEvent looks only at the new
      // one.
      if (down != mMouseButtons[i])
         buildEvent({SI_BUTTON, U16(KEY_BUTTON0 + i), S32_MIN, S32_MAX, S32(i)}, down ? 0x80 : 0, 0);
      mMouseButtons[i] = down;
   }
}

F32 PlatformInputDevice::axisValue(const ObjectInfo& object, S32 raw) const
{
   if (mDeviceType == MouseDeviceType)
      return F32(raw);
   // An object whose range is empty has no range: its raw value is passed.
   if (object.minimum == S32_MIN || object.maximum <= object.minimum)
      return F32(raw);
   // Maps the range onto -1 to 1. For -32768 to 32767, raw -32768 gives -65535 / 65535 = -1 and
   // raw 32767 gives 1; raw 0 lands just above zero, at 1 / 65535. Working in F64 avoids integer
   // overflow.
   return F32((2.0 * raw - object.minimum - F64(object.maximum)) / (F64(object.maximum) - object.minimum));
}

// Turns one change into zero, one or two posted events. False means only that the object type is
// unknown; true does not promise that something was posted.
bool PlatformInputDevice::buildEvent(const ObjectInfo& object, U32 newValue, U32 oldValue)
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
      // Must run before the post, since it fills in the character and may clear the modifiers.
      if (object.type == SI_KEY)
         keyboardStep(event, U8(object.index));
      post(event);
      return true;
   case SI_POV: {
      // Hundredths of a degree clockwise from up; each direction covers the
      // quarter centred on its axis.
      auto direction = [](U32 value) -> S32 {
         // The low word 0xFFFF means the hat is centred, which has no direction.
         if ((value & 0xFFFF) == 0xFFFF)
            return -1;
         // Gives 0 up, 1 right, 2 down, 3 left. Value 0: 31500 / 9000 = 3, plus 1 is 4, masked to
         // 0. Value 4500: 36000 / 9000 = 4, plus 1 is 5, masked to 1, so an exact diagonal goes to
         // the clockwise neighbour.
         return S32(((value + 31500) / 9000 + 1) & 3);
      };
      const S32 oldDir = direction(oldValue), newDir = direction(newValue);
      // Turning within one quarter, such as from 0 to 4000, posts nothing.
      if (oldDir == newDir)
         return true;
      static const U16 first[4] = {SI_UPOV, SI_RPOV, SI_DPOV, SI_LPOV};
      static const U16 second[4] = {SI_UPOV2, SI_RPOV2, SI_DPOV2, SI_LPOV2};
      // Instance 0 has its own codes; all other hats share the second set.
      const U16* codes = object.instance == 0 ? first : second;
      // The old direction is released before the new one is pressed: up to right posts a break of
      // up, then a make of right.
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
      if (isAxis(object.type)) {
         event.action = SI_MOVE;
         event.fValue = axisValue(object, S32(newValue));
         post(event);
      }
      return true;
   }
}

// Records the key's state, updates the shared modifier bits when the key is itself a modifier, and
// completes the event with its character.
void PlatformInputDevice::keyboardStep(InputEvent& event, U8 scanCode)
{
   const bool make = event.action == SI_MAKE;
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
      // The window's mouse events carry the keys this keyboard holds.
      setModifierKeys(make ? U8(sModifierKeys | bit) : U8(sModifierKeys & ~bit));
      // A modifier key's own event carries no modifiers, neither on press nor on release, so
      // pressing left shift does not arrive as shift plus left shift.
      event.modifier = 0;
   }
   // Shift is tested first, so shift together with control reads the shifted column.
   const U32 column = (event.modifier & SI_SHIFT) ? 1 : (event.modifier & (SI_CTRL | SI_ALT)) ? 2 : 0;
   event.ascii = Input::getAscii(event.objInst, column);
}

// ==========================================================================
// Manager
// ==========================================================================
PlatformInputManager::~PlatformInputManager()
{
   disable();
}

bool PlatformInputManager::enable()
{
   // Starts from an empty state, so calling this on an enabled manager restarts it.
   disable();
   if (!InputDevices::start()) {
      disable();
      return false;
   }
   mStarted = true;
   sModifierKeys = 0;
   if (InputDevices::hasKeyboardAndMouse()) {
      addDevice(new PlatformInputDevice(KeyboardDeviceType, 0));
      addDevice(new PlatformInputDevice(MouseDeviceType, 0));
   }
   mEnabled = true;
   return true;
}

// Takes ownership: the device ends up in mDevices or is deleted here.
void PlatformInputManager::addDevice(PlatformInputDevice* device)
{
   if (device->create())
      mDevices.push_back(device);
   else
      delete device;
}

// Deferred until something needs joysticks, then done once until the next disable. Requires
// mEnabled, so it cannot run inside enable.
void PlatformInputManager::listJoysticks()
{
   if (!mEnabled || mJoysticksListed)
      return;
   mJoysticksListed = true;
   U8 joysticks = 0;
   if (InputDevices::startJoysticks())
      for (U32 i = 0; i < InputDevices::getJoystickCount(); i++)
         addDevice(new PlatformInputDevice(JoystickDeviceType, joysticks++, i));
   sJoystickDetected = joysticks > 0;
}

void PlatformInputManager::disable()
{
   // Deleting a device releases and closes it, which has to happen before the platform layer is
   // stopped.
   for (PlatformInputDevice* device : mDevices)
      delete device;
   mDevices.clear();
   // mStarted keeps stop from being called when start failed or was never tried.
   if (mStarted)
      InputDevices::stop();
   mStarted = false;
   mJoysticksListed = false;
   mKeyboardActive = mMouseActive = mJoystickActive = false;
   mEnabled = false;
}

void PlatformInputManager::process()
{
   // Refreshes the joystick state once, before the individual devices read from it.
   if (mJoystickActive)
      InputDevices::updateJoysticks();
   for (PlatformInputDevice* device : mDevices)
      device->process();
}

bool PlatformInputManager::acquire(U8 type, S32 instance)
{
   bool any = false;
   for (PlatformInputDevice* device : mDevices)
      if (device->getDeviceType() == type && (instance < 0 || device->getDeviceInst() == instance))
         any = device->acquire() || any;
   return any;
}

void PlatformInputManager::unacquire(U8 type, S32 instance)
{
   for (PlatformInputDevice* device : mDevices)
      if (device->getDeviceType() == type && (instance < 0 || device->getDeviceInst() == instance))
         device->unacquire();
}

// Returns whether the kind is active afterwards. When a condition fails, the flag keeps its
// earlier value and nothing is acquired.
bool PlatformInputManager::activateKind(U8 type)
{
   bool* active = type == KeyboardDeviceType ? &mKeyboardActive : type == MouseDeviceType ? &mMouseActive : &mJoystickActive;
   const bool pref = type == KeyboardDeviceType ? sPreferences.keyboard
                     : type == MouseDeviceType  ? sPreferences.mouse
                                                : sPreferences.joystick;
   // Joystick devices do not exist until listed, so this has to precede acquire.
   if (type == JoystickDeviceType && pref)
      listJoysticks();
   if (mEnabled && sActive && pref)
      *active = acquire(type, type == KeyboardDeviceType ? 0 : -1);
   return *active;
}

void PlatformInputManager::deactivateKind(U8 type)
{
   bool* active = type == KeyboardDeviceType ? &mKeyboardActive : type == MouseDeviceType ? &mMouseActive : &mJoystickActive;
   if (mEnabled && *active) {
      unacquire(type, -1);
      *active = false;
   }
}

namespace
{
// Returned by reference: writing through it also changes the value the bound script variable
// shows.
bool& preferenceOf(U8 type)
{
   return type == KeyboardDeviceType ? sPreferences.keyboard : type == MouseDeviceType ? sPreferences.mouse : sPreferences.joystick;
}

const char* nameOf(U8 type)
{
   return type == KeyboardDeviceType ? "keyboard" : type == MouseDeviceType ? "mouse" : "joystick";
}
}

bool PlatformInputManager::enableKind(U8 type)
{
   if (!mEnabled)
      return false;
   if (type == JoystickDeviceType)
      listJoysticks();
   bool& pref = preferenceOf(type);
   if (pref && isKindActive(type))
      return true;
   // Set before activateKind, which refuses a kind whose preference is off.
   pref = true;
   // A failed activation switches the preference back off. While the layer is inactive nothing is
   // tried and the preference simply stays on.
   if (sActive)
      pref = activateKind(type);
   if (pref)
      Con::printf("DirectInput %s enabled.", nameOf(type));
   else
      Con::warnf("DirectInput %s failed to enable!", nameOf(type));
   return pref;
}

void PlatformInputManager::disableKind(U8 type)
{
   bool& pref = preferenceOf(type);
   if (!mEnabled || !pref)
      return;
   deactivateKind(type);
   pref = false;
   Con::printf("DirectInput %s disabled.", nameOf(type));
}

bool PlatformInputManager::isKindActive(U8 type) const
{
   return type == KeyboardDeviceType ? mKeyboardActive : type == MouseDeviceType ? mMouseActive : mJoystickActive;
}

void PlatformInputManager::getJoystickAxes(U32 instance, char* buffer, U32 size)
{
   // Leaves an empty string for the caller when no joystick has this instance.
   buffer[0] = 0;
   listJoysticks();
   for (PlatformInputDevice* device : mDevices) {
      if (device->getDeviceType() != JoystickDeviceType || device->getDeviceInst() != instance)
         continue;
      U32 axes = 0;
      for (const PlatformInputDevice::ObjectInfo& object : device->getObjects())
         axes += isAxis(object.type);
      Str::format(buffer, size, "%u", axes);
      for (const PlatformInputDevice::ObjectInfo& object : device->getObjects()) {
         if (!isAxis(object.type))
            continue;
         const U32 length = Str::length(buffer);
         // Appends one tab and letter at the current end of the text, with size reduced by what is
         // already used. The letter is picked by the distance from SI_XAXIS, so a slider gives S.
         Str::format(buffer + length, size - length, "\t%c", "XYZRUVS"[object.type - SI_XAXIS]);
      }
      return;
   }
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
   sManager = new PlatformInputManager;
   if (sManager->enable()) {
      bindPreferences();
      Con::printf("   DirectInput enabled.");
   } else {
      Con::printf("   DirectInput not enabled.");
      // After a failed start there is no manager at all, so Input::enable cannot retry; only
      // another init can.
      delete sManager;
      sManager = nullptr;
   }
   // Reading the layout needs the window system; a game that never looks
   // a key up never starts it.
   KeyboardLayout::readWhenNeeded(buildLayout);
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
   // Done even when the checks below stop the activation, so no modifier bit from an earlier
   // stretch of input stays set.
   setModifierKeys(0);
   if (!Con::getBoolVariable("$enableDirectInput") || !isEnabled() || sActive)
      return;
   Con::printf("Activating DirectInput...");
   // Set before the calls below because activateKind does nothing while the layer is inactive.
   sActive = true;
   if (sPreferences.keyboard && sKeyboardSaved)
      sManager->activateKind(KeyboardDeviceType);
   // In a window the window's own mouse events serve; only a full-screen
   // game reads the mouse device.
   if (!Video::isFullScreen())
      sManager->deactivateKind(MouseDeviceType);
   else if (sPreferences.mouse && sMouseSaved)
      sManager->activateKind(MouseDeviceType);
   if (sPreferences.joystick && sJoystickSaved)
      sManager->activateKind(JoystickDeviceType);
}

void Input::deactivate()
{
   if (!isEnabled() || !sActive)
      return;
   // Read before the deactivateKind calls, which clear these flags.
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
   // The window raises its focus event itself; the activation it leads to
   // runs here directly.
   Platform::raiseGameWindow();
   // If input is already active this only resets the modifier bits.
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

// Null for both a missing and a disabled manager, so callers need one test.
PlatformInputManager* Input::getEnabledManager()
{
   return isEnabled() ? sManager : nullptr;
}

// Lists the joysticks on demand. Without an enabled manager the answer is the result of the last
// listing.
bool Input::isJoystickDetected()
{
   if (isEnabled())
      sManager->listJoysticks();
   return sJoystickDetected;
}

Input::Preferences& Input::preferences()
{
   return sPreferences;
}

void Input::process()
{
   // Leaves devices unread while the layer is inactive, even if the manager is enabled.
   if (isEnabled() && sActive)
      sManager->process();
}

U8 Input::getModifierKeys()
{
   return sModifierKeys;
}
