// The input functions as a game without a window sees them: the devices are
// enumerated at start, and scripts switch input and its kinds on and off.

checkEq("keyboard preference", $pref::Input::KeyboardEnabled, "1");
checkEq("mouse preference", $pref::Input::MouseEnabled, "0");
checkEq("joystick preference", $pref::Input::JoystickEnabled, "0");
check("joystick detection answers", isJoystickDetected() $= "0" || isJoystickDetected() $= "1");
checkEq("no such joystick", getJoystickAxes(99), "");

checkEq("inactive state",
        captureOutput("echoInputState();"),
        "DirectInput is enabled but inactive.\n" @
        "- Keyboard is enabled and inactive.\n" @
        "- Mouse is disabled and inactive.\n" @
        "- Joystick is disabled and inactive.\n");

// While input is inactive a kind can be switched on, but nothing is acquired.
checkEq("keyboard stays inactive", activateKeyboard(), "0");
checkEq("mouse enabled", captureOutput("$r = enableMouse();"), "DirectInput mouse enabled.\n");
checkEq("enableMouse result", $r, "1");
checkEq("mouse preference follows", $pref::Input::MouseEnabled, "1");
checkEq("mouse disabled", captureOutput("disableMouse();"), "DirectInput mouse disabled.\n");
checkEq("mouse preference back", $pref::Input::MouseEnabled, "0");
checkEq("disabling twice says nothing", captureOutput("disableMouse();"), "");
checkEq("joystick enabled", captureOutput("$r = enableJoystick();"), "DirectInput joystick enabled.\n");
checkEq("joystick disabled", captureOutput("disableJoystick();"), "DirectInput joystick disabled.\n");

// Activation needs $enableDirectInput.
$enableDirectInput = 0;
checkEq("not activated without the switch", captureOutput("activateDirectInput();"), "");
$enableDirectInput = 1;
checkEq("activated",
        captureOutput("activateDirectInput();"),
        "Activating DirectInput...\nkeyboard0 input device acquired.\n");
checkEq("activating again does nothing", captureOutput("activateDirectInput();"), "");
checkEq("active state",
        captureOutput("echoInputState();"),
        "DirectInput is enabled and active.\n" @
        "- Keyboard is enabled and active.\n" @
        "- Mouse is disabled and inactive.\n" @
        "- Joystick is disabled and inactive.\n");
checkEq("keyboard let go", captureOutput("deactivateKeyboard();"), "keyboard0 input device unacquired.\n");
checkEq("keyboard taken again", activateKeyboard(), "1");
checkEq("deactivated",
        captureOutput("deactivateDirectInput();"),
        "keyboard0 input device unacquired.\nDirectInput deactivated.\n");
checkEq("deactivating again does nothing", captureOutput("deactivateDirectInput();"), "");

check("usage of a wrong call", strstr(captureOutput("getJoystickAxes();"), "getJoystickAxes( instance )") >= 0);

checkDone();
