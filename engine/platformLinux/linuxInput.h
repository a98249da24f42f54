#pragma once
// The raw input devices on SDL, and the one table that names SDL's keys by
// engine scan code for both the window and the keyboard device.
#include <SDL_scancode.h>

#include "base/types.h"

namespace LinuxInput
{
/// The engine scan code of an SDL scancode (0 when the engine names no such
/// key), and back (SDL_SCANCODE_UNKNOWN when none).
U8 scanCodeOf(S32 sdlScancode);
SDL_Scancode sdlScancodeOf(U8 scanCode);

/// The window's wheel turns, in units of 120 a notch, for the open mouse.
void addMouseWheel(S32 delta);
}
