/*
 * Stands between the engine and SDL2: functions carrying SDL's own names pass each call on to a
 * library looked up at run time, so callers include SDL.h and write ordinary SDL calls. All of
 * them share one library object, which also answers whether SDL is loaded. Beside them, two probes
 * judge from environment variables and file names whether a display or a joystick could be
 * present, and can do so without calling into SDL. Their yes is only a maybe: starting the
 * matching SDL subsystem can still fail afterwards.
 */
#include "platformLinux/linuxSdl.h"

#include <SDL.h>
#include <glob.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platformLinux/linuxLateLibrary.h"

namespace
{
LinuxLateLibrary sSdl("libSDL2-2.0.so.0");

// An empty variable counts as unset, so DISPLAY="" does not announce a display. Any other text
// counts as set, even "0", because the value itself is not interpreted.
bool isSet(const char* variable)
{
   const char* value = std::getenv(variable);
   return value && *value;
}

// True when stat can reach the path, whatever kind of entry it is. Nothing is opened, so a device
// is not disturbed by the question. Links are followed: a dangling one reads as absent, as does a
// path that may not be searched.
bool exists(const char* path)
{
   struct stat info;
   return stat(path, &info) == 0;
}

bool anyMatch(const char* pattern)
{
   glob_t found;
   // A pattern without matches makes glob return non-zero, so the count is looked at only after
   // success. The answer is stored before globfree because it depends on the list being released
   // there. The null callback and zero flags let glob pass over directories it cannot read.
   const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
   globfree(&found);
   return any;
}

// The tests run from cheapest to dearest and stop at the first hit; the directory scan comes last.
// For /dev/input its mere existence is enough, so a machine with just a keyboard can answer yes
// too.
bool mayHaveJoystickDevices()
{
   // Event devices, and USB game pads SDL reads directly.
   return isSet("SDL_JOYSTICK_DEVICE") || exists("/dev/input") || anyMatch("/dev/hidraw*");
}
}

bool LinuxSdl::isLoaded()
{
   return sSdl.isLoaded();
}

// A false here means that no sign of X11, Wayland, a chosen SDL driver or a graphics device was
// found. The environment is read anew on each call, so a variable set later changes the answer.
bool LinuxSdl::mayHaveVideo()
{
   if (isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("WAYLAND_SOCKET"))
      return true;
   // Wayland clients fall back to the default socket in the runtime folder.
   if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
      // With XDG_RUNTIME_DIR=/run/user/1000 this gives /run/user/1000/wayland-0. An empty variable
      // would give /wayland-0 in the root directory, which the test of *runtime below rules out.
      // Finding the socket does not prove that a compositor is still listening on it.
      const std::string socket = std::string(runtime) + "/wayland-0";
      if (*runtime && exists(socket.c_str()))
         return true;
   }
   // Without a display server SDL may still draw straight to the graphics device, as on a bare
   // console, so the device directory also counts.
   return exists("/dev/dri");
}

bool LinuxSdl::mayHaveJoysticks()
{
   // The order matters: SDL_WasInit is itself one of the forwards below and needs the library, so
   // it is asked only once that is loaded. A running joystick subsystem counts even without device
   // files, since a joystick attached by SDL_JoystickAttachVirtual has none.
   return (isLoaded() && SDL_WasInit(SDL_INIT_JOYSTICK)) || mayHaveJoystickDevices();
}

// Every SDL function the engine and its tests call, under SDL's own name and
// declaration. Each finds the library's function on its first call. A call
// to a function missing here fails to link: add it to this list.
#define QUESSA_SDL_FORWARD(ret, name, params, args) QUESSA_LATE_FORWARD(sSdl, ret, name, params, args)

// The third argument is the parameter list as SDL declares it, the fourth the same names in the
// same order without types; their parentheses keep the commas inside one macro argument.
// SDL_SetWindowSize, for instance, takes (SDL_Window * window, int w, int h) and then (window, w,
// h). Swapping w and h there would still compile, both being int, and pass the sizes the wrong way
// round. A function without parameters takes (void) and then ().
QUESSA_SDL_FORWARD(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
QUESSA_SDL_FORWARD(SDL_Window *, SDL_CreateWindow, (const char *title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
QUESSA_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
QUESSA_SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
QUESSA_SDL_FORWARD(SDL_Window*, SDL_GL_GetCurrentWindow, (void), ())
QUESSA_SDL_FORWARD(void *, SDL_GL_GetProcAddress, (const char *proc), (proc))
QUESSA_SDL_FORWARD(int, SDL_GL_GetSwapInterval, (void), ())
QUESSA_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
QUESSA_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
QUESSA_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval))
QUESSA_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(char *, SDL_GetClipboardText, (void), ())
QUESSA_SDL_FORWARD(SDL_DisplayMode *, SDL_GetClosestDisplayMode, (int displayIndex, const SDL_DisplayMode * mode, SDL_DisplayMode * closest), (displayIndex, mode, closest))
QUESSA_SDL_FORWARD(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode))
QUESSA_SDL_FORWARD(const char *, SDL_GetCurrentVideoDriver, (void), ())
QUESSA_SDL_FORWARD(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode))
QUESSA_SDL_FORWARD(int, SDL_GetDisplayMode, (int displayIndex, int modeIndex, SDL_DisplayMode * mode), (displayIndex, modeIndex, mode))
QUESSA_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect * rect), (displayIndex, rect))
QUESSA_SDL_FORWARD(const char *, SDL_GetError, (void), ())
QUESSA_SDL_FORWARD(SDL_Keycode, SDL_GetKeyFromScancode, (SDL_Scancode scancode), (scancode))
QUESSA_SDL_FORWARD(const Uint8 *, SDL_GetKeyboardState, (int *numkeys), (numkeys))
QUESSA_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), ())
QUESSA_SDL_FORWARD(Uint32, SDL_GetMouseState, (int *x, int *y), (x, y))
QUESSA_SDL_FORWARD(int, SDL_GetNumDisplayModes, (int displayIndex), (displayIndex))
QUESSA_SDL_FORWARD(Uint32, SDL_GetRelativeMouseState, (int *x, int *y), (x, y))
QUESSA_SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(int, SDL_GetWindowGammaRamp, (SDL_Window * window, Uint16 * red, Uint16 * green, Uint16 * blue), (window, red, green, blue))
QUESSA_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int *w, int *h), (window, w, h))
QUESSA_SDL_FORWARD(const char *, SDL_GetWindowTitle, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(SDL_bool, SDL_HasClipboardText, (void), ())
QUESSA_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
QUESSA_SDL_FORWARD(int, SDL_JoystickAttachVirtual, (SDL_JoystickType type, int naxes, int nbuttons, int nhats), (type, naxes, nbuttons, nhats))
QUESSA_SDL_FORWARD(void, SDL_JoystickClose, (SDL_Joystick *joystick), (joystick))
QUESSA_SDL_FORWARD(int, SDL_JoystickDetachVirtual, (int device_index), (device_index))
QUESSA_SDL_FORWARD(SDL_Joystick *, SDL_JoystickFromInstanceID, (SDL_JoystickID instance_id), (instance_id))
QUESSA_SDL_FORWARD(Sint16, SDL_JoystickGetAxis, (SDL_Joystick *joystick, int axis), (joystick, axis))
QUESSA_SDL_FORWARD(Uint8, SDL_JoystickGetButton, (SDL_Joystick *joystick, int button), (joystick, button))
QUESSA_SDL_FORWARD(SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index))
QUESSA_SDL_FORWARD(Uint8, SDL_JoystickGetHat, (SDL_Joystick *joystick, int hat), (joystick, hat))
QUESSA_SDL_FORWARD(int, SDL_JoystickNumAxes, (SDL_Joystick *joystick), (joystick))
QUESSA_SDL_FORWARD(int, SDL_JoystickNumButtons, (SDL_Joystick *joystick), (joystick))
QUESSA_SDL_FORWARD(int, SDL_JoystickNumHats, (SDL_Joystick *joystick), (joystick))
QUESSA_SDL_FORWARD(SDL_Joystick *, SDL_JoystickOpen, (int device_index), (device_index))
QUESSA_SDL_FORWARD(int, SDL_JoystickSetVirtualAxis, (SDL_Joystick *joystick, int axis, Sint16 value), (joystick, axis, value))
QUESSA_SDL_FORWARD(int, SDL_JoystickSetVirtualButton, (SDL_Joystick *joystick, int button, Uint8 value), (joystick, button, value))
QUESSA_SDL_FORWARD(int, SDL_JoystickSetVirtualHat, (SDL_Joystick *joystick, int hat, Uint8 value), (joystick, hat, value))
QUESSA_SDL_FORWARD(void, SDL_JoystickUpdate, (void), ())
QUESSA_SDL_FORWARD(void, SDL_MinimizeWindow, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(int, SDL_NumJoysticks, (void), ())
QUESSA_SDL_FORWARD(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
QUESSA_SDL_FORWARD(int, SDL_PeepEvents, (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType), (events, numevents, action, minType, maxType))
QUESSA_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
QUESSA_SDL_FORWARD(void, SDL_PumpEvents, (void), ())
QUESSA_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event))
QUESSA_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QUESSA_SDL_FORWARD(void, SDL_RaiseWindow, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(int, SDL_SetClipboardText, (const char *text), (text))
QUESSA_SDL_FORWARD(int, SDL_SetRelativeMouseMode, (SDL_bool enabled), (enabled))
QUESSA_SDL_FORWARD(void, SDL_SetWindowBordered, (SDL_Window * window, SDL_bool bordered), (window, bordered))
QUESSA_SDL_FORWARD(int, SDL_SetWindowDisplayMode, (SDL_Window * window, const SDL_DisplayMode * mode), (window, mode))
QUESSA_SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
QUESSA_SDL_FORWARD(int, SDL_SetWindowGammaRamp, (SDL_Window * window, const Uint16 * red, const Uint16 * green, const Uint16 * blue), (window, red, green, blue))
QUESSA_SDL_FORWARD(void, SDL_SetWindowGrab, (SDL_Window * window, SDL_bool grabbed), (window, grabbed))
QUESSA_SDL_FORWARD(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
QUESSA_SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
QUESSA_SDL_FORWARD(void, SDL_SetWindowTitle, (SDL_Window * window, const char *title), (window, title))
QUESSA_SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
QUESSA_SDL_FORWARD(int, SDL_ShowMessageBox, (const SDL_MessageBoxData *messageboxdata, int *buttonid), (messageboxdata, buttonid))
QUESSA_SDL_FORWARD(void, SDL_ShowWindow, (SDL_Window * window), (window))
QUESSA_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
QUESSA_SDL_FORWARD(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
QUESSA_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags))
QUESSA_SDL_FORWARD(void, SDL_free, (void *mem), (mem))

