#pragma once
// What the platform pass needs of the input devices; the input layer replaces
// the body.
namespace WindowHooks
{
void processInputDevices();
}
