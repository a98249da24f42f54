#pragma once
// SDL is loaded when the engine first calls it, not with the program: a game
// that never makes a window, nor asks for what only SDL can tell (the
// desktop, the clipboard, the keyboard layout, joysticks), never pays for SDL
// and the dozens of libraries behind it, display or no display.
#include "base/types.h"

namespace LinuxSdl
{
/// True once the library is in the process and callable. Code that only
/// asks SDL about state it would have set up checks this first, so asking
/// does not load it.
bool isLoaded();

/// Whether any video driver SDL has here could start: one is named, an X or
/// Wayland display is reachable, or a display device exists. False means
/// SDL's video start would fail, so it need not be asked.
bool mayHaveVideo();
/// Whether a joystick could be attached: device nodes SDL reads exist, or
/// SDL's joysticks (virtual ones included) already run.
bool mayHaveJoysticks();
}
