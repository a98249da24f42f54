#include "platform/platformWindowHooks.h"

// No window and no input devices yet.
void WindowHooks::init() {}
void WindowHooks::shutdown() {}
void WindowHooks::pumpMessages() {}
void WindowHooks::processInputDevices() {}
void WindowHooks::lockMouse(bool) {}
