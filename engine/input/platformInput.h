#pragma once
// The input manager over the platform's raw devices: keyboard0 and mouse0
// when a window system runs, and joystickN for every attached joystick, each
// turning its state changes into input events with the engine's object
// types, instances, axis ranges and hat directions.
#include "input/inputManager.h"

namespace InputDevices
{
struct Joystick;
}

class PlatformInputDevice : public InputDevice
{
public:
   struct ObjectInfo
   {
      U16 type;
      U16 instance;
      S32 minimum;
      S32 maximum;
      /// Axis, button or hat number on the device (the scan code of a key).
      S32 index = 0;
   };

   PlatformInputDevice(U8 type, U8 instance, U32 joystickIndex = 0);
   ~PlatformInputDevice() override;

   bool create();
   void destroy();
   bool acquire();
   bool unacquire();
   bool process() override;
   /// Posts the events of one object's change; false for objects without events.
   bool buildEvent(const ObjectInfo& object, U32 newValue, U32 oldValue);

   U8 getDeviceType() const { return mDeviceType; }
   U8 getDeviceInst() const { return mDeviceInst; }
   const char* getDeviceName() const { return mName; }
   bool isAcquired() const { return mAcquired; }
   const Vector<ObjectInfo>& getObjects() const { return mObjects; }

private:
   void processJoystick();
   void processKeyboard();
   void processMouse();
   void keyboardStep(InputEvent& event, U8 scanCode);
   F32 axisValue(const ObjectInfo& object, S32 raw) const;

   U8 mDeviceType;
   U8 mDeviceInst;
   U32 mJoystickIndex;
   char mName[28];
   InputDevices::Joystick* mJoystick = nullptr;
   bool mAcquired = false;
   bool mFirstRead = true;
   Vector<ObjectInfo> mObjects;
   Vector<U32> mPrevious;
   U8 mKeyState[256] = {};
   bool mMouseButtons[3] = {};
};

class PlatformInputManager : public InputManager
{
public:
   ~PlatformInputManager() override;
   bool enable() override;
   void disable() override;
   void process() override;

   bool isKeyboardActive() const override { return mKeyboardActive; }
   bool isMouseActive() const override { return mMouseActive; }
   bool isJoystickActive() const override { return mJoystickActive; }

   /// Acquires the devices of a type (instance -1: all); true when any was.
   bool acquire(U8 type, S32 instance);
   void unacquire(U8 type, S32 instance);
   bool activateKind(U8 type);
   void deactivateKind(U8 type);
   bool enableKind(U8 type);
   void disableKind(U8 type);
   bool isKindActive(U8 type) const;
   /// The axis count of the joystick with that instance and a tab and a letter
   /// per axis ("" when there is none).
   void getJoystickAxes(U32 instance, char* buffer, U32 size);
   const Vector<PlatformInputDevice*>& getDevices() const { return mDevices; }
   /// Adds the attached joysticks, once after each enable: joysticks are
   /// looked for only when something asks about them.
   void listJoysticks();

private:
   void addDevice(PlatformInputDevice* device);

   Vector<PlatformInputDevice*> mDevices;
   bool mKeyboardActive = false;
   bool mMouseActive = false;
   bool mJoystickActive = false;
   bool mStarted = false;
   bool mJoysticksListed = false;
};

namespace Input
{
/// The enabled manager, null when input is not enabled.
PlatformInputManager* getEnabledManager();
/// True when the last enumeration found a joystick.
bool isJoystickDetected();

/// The kinds' preferences ("$pref::Input::KeyboardEnabled" and the others).
struct Preferences
{
   bool keyboard = true;
   bool mouse = false;
   bool joystick = false;
};
Preferences& preferences();
/// Binds the preferences to their script variables (inputFunctions.cpp).
void bindPreferences();
}
