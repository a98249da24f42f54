// The script face of the input layer: switching input and its device kinds
// on and off, the state report, joystick queries, and the preferences bound
// to script variables.
#include "script/console.h"
#include "script/consoleConstructor.h"
#include "script/consoleTypes.h"
#include "base/str.h"
#include "input/platformInput.h"

DefineConsoleLibrary(inputFunctions)

void Input::bindPreferences()
{
   // Input::init calls this after each successful start, so the flag keeps a restart from
   // registering the variables a second time.
   static bool bound = false;
   if (bound)
      return;
   // The variables point straight at the preference fields, so a script's assignment changes the
   // field at once but opens or closes no device; activateKind reads it the next time it runs.
   Preferences& prefs = preferences();
   Con::addVariable("pref::Input::KeyboardEnabled", TypeBool, &prefs.keyboard);
   Con::addVariable("pref::Input::MouseEnabled", TypeBool, &prefs.mouse);
   Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &prefs.joystick);
   bound = true;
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
   // Input::activate clears the modifier bits before its own checks, so calling it while already
   // active would drop a shift that is still held.
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);

// Leaves the preference alone: with it off, or with input inactive, nothing is acquired and the
// keyboard's current state is returned. False without an enabled manager.
ConsoleFunction(activateKeyboard, bool, 1, 1, "activateKeyboard()")
{
   PlatformInputManager* m = Input::getEnabledManager();
   return m && m->activateKind(KeyboardDeviceType);
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "deactivateKeyboard()")
{
   if (PlatformInputManager* m = Input::getEnabledManager())
      m->deactivateKind(KeyboardDeviceType);
}

// Unlike activateKeyboard this also switches the preference on. While input is inactive only the
// preference changes and the result is true; the device waits for activation.
ConsoleFunction(enableMouse, bool, 1, 1, "enableMouse()")
{
   PlatformInputManager* m = Input::getEnabledManager();
   return m && m->enableKind(MouseDeviceType);
}

ConsoleFunction(disableMouse, void, 1, 1, "disableMouse()")
{
   if (PlatformInputManager* m = Input::getEnabledManager())
      m->disableKind(MouseDeviceType);
}

ConsoleFunction(enableJoystick, bool, 1, 1, "enableJoystick()")
{
   PlatformInputManager* m = Input::getEnabledManager();
   return m && m->enableKind(JoystickDeviceType);
}

ConsoleFunction(disableJoystick, void, 1, 1, "disableJoystick()")
{
   if (PlatformInputManager* m = Input::getEnabledManager())
      m->disableKind(JoystickDeviceType);
}

// Enabled reports the preference, active whether the manager holds the device, so "enabled and
// inactive" is a normal pair, as for the mouse after activation in a window.
ConsoleFunction(echoInputState, void, 1, 1, "echoInputState()")
{
   PlatformInputManager* m = Input::getEnabledManager();
   if (!m) {
      Con::printf("DirectInput is not enabled.");
      return;
   }
   const Input::Preferences& prefs = Input::preferences();
   Con::printf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
   Con::printf("- Keyboard is %sabled and %sactive.", prefs.keyboard ? "en" : "dis", m->isKeyboardActive() ? "" : "in");
   Con::printf("- Mouse is %sabled and %sactive.", prefs.mouse ? "en" : "dis", m->isMouseActive() ? "" : "in");
   Con::printf("- Joystick is %sabled and %sactive.", prefs.joystick ? "en" : "dis", m->isJoystickActive() ? "" : "in");
}

ConsoleFunction(isJoystickDetected, bool, 1, 1, "isJoystickDetected()")
{
   return Input::isJoystickDetected();
}

// A stick with two axes gives "2", then X and Y, each after a tab. The result is empty when no
// joystick has that instance.
ConsoleFunction(getJoystickAxes, const char*, 2, 2, "getJoystickAxes( instance )")
{
   PlatformInputManager* m = Input::getEnabledManager();
   if (!m)
      return "";
   constexpr U32 size = 256;
   char* out = Con::getReturnBuffer(size);
   m->getJoystickAxes(U32(Str::toInt(argv[1])), out, size);
   return out;
}
