#pragma once
// The alert box's process. SDL shows a box from a child process it forks
// (a helper program on some desktops) and waits for it; the game's stop
// signals close that box, and the box ends with the game however the game
// ends.

namespace LinuxAlert
{
/// From the stop signal's handler (async-signal-safe): the box on screen,
/// if any, closes at once, and none opens from now on.
void closeForStop();
}
