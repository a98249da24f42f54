#pragma once
// The input devices on SDL: the keyboard and mouse of the window (when video
// runs) and every joystick, presented as keyboard0, mouse0 and joystickN with
// the engine's scan codes, key codes, axis and hat numbering.
#include <SDL_scancode.h>

#include "input/inputManager.h"

struct _SDL_Joystick;

namespace LinuxInput
{
/// The engine scan code of an SDL scancode (0 when the engine names no such
/// key), and back (SDL_SCANCODE_UNKNOWN when none). The window layer uses them
/// to give its key events the same codes the devices use.
U8 scanCodeOf(S32 sdlScancode);
SDL_Scancode sdlScancodeOf(U8 scanCode);
}

class SDLInputDevice : public InputDevice
{
public:
   struct ObjectInfo
   {
      U16 type;
      U16 instance;
      S32 minimum;
      S32 maximum;
      /// Axis, button or hat number on the SDL device (the scan code of a key).
      S32 sdlIndex;
   };

   SDLInputDevice(U8 type, U8 instance, S32 joystickIndex = -1);
   ~SDLInputDevice() override;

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
   void addWheel(S32 delta) { mWheel += delta; }

   /// An SDL hat position in hundredths of a degree clockwise from up
   /// (0xFFFFFFFF centred).
   static U32 hatValue(U8 sdlHat);

private:
   void processJoystick();
   void processKeyboard();
   void processMouse();
   void keyboardStep(InputEvent& event, U8 scanCode);
   F32 axisValue(const ObjectInfo& object, S32 raw) const;

   U8 mDeviceType;
   U8 mDeviceInst;
   S32 mJoystickIndex;
   char mName[28];
   _SDL_Joystick* mJoystick = nullptr;
   bool mAcquired = false;
   bool mFirstRead = true;
   Vector<ObjectInfo> mObjects;
   Vector<U32> mPrevious;
   U8 mKeyState[256] = {};
   bool mMouseButtons[3] = {};
   S32 mWheel = 0;
};

class SDLInputManager : public InputManager
{
public:
   ~SDLInputManager() override;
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
   const char* getJoystickAxesString(U32 instance);
   void addWheel(S32 delta);
   const Vector<SDLInputDevice*>& getDevices() const { return mDevices; }

private:
   Vector<SDLInputDevice*> mDevices;
   bool mKeyboardActive = false;
   bool mMouseActive = false;
   bool mJoystickActive = false;
   bool mJoystickStarted = false;
   bool mWatching = false;
};
