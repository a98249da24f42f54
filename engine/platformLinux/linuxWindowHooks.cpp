#include "platform/platformWindowHooks.h"

// No input devices yet: keyboard and mouse arrive through the window.
void WindowHooks::processInputDevices() {}
