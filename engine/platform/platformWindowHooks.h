#pragma once
// What start-up, the platform pass and the script functions need of the game
// window and the input devices; the window layer replaces the bodies.
namespace WindowHooks
{
void init();
void shutdown();
/// Window messages, then the input devices.
void pumpMessages();
void processInputDevices();
/// Holds the mouse inside the window (or lets it go).
void lockMouse(bool locked);
}
