// The game window on SDL: start and stop, the event pump, activation, the
// cursor and the desktop metrics.
#include <SDL.h>
#include <unistd.h>

#include <cstring>

#include "base/settings.h"
#include "base/str.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInputDevices.h"
#include "platform/platformVideo.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxGLWindow.h"
#include "platformLinux/linuxIdle.h"
#include "platformLinux/linuxSdl.h"
#include "platformLinux/linuxStopRequest.h"
#include "platformLinux/linuxWindow.h"

namespace
{
bool sWindowQuitRequested = false;
}

void LinuxWindow::init()
{
   LinuxPlatformState& s = gPlatformState;
   s = LinuxPlatformState();
   s.processId = U32(getpid());
   // Ctrl-C in the terminal ends the game through its quit event, also while
   // a script runs.
   LinuxStopRequest::catchSignals(true);
   resetKeyboardState();
   s.eventsEnabled = true;
   sWindowQuitRequested = false;
}

bool LinuxWindow::startVideo()
{
   LinuxPlatformState& s = gPlatformState;
   if (s.videoAvailable || s.videoTried)
      return s.videoAvailable;
   s.videoTried = true;
   s.videoAvailable = LinuxSdl::mayHaveVideo() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
   if (s.videoAvailable) {
      // No window had the keyboard until now: only caps lock has a state.
      resetKeyboardState();
      // A mouse the input layer opened before reads relative counts now.
      if (InputDevices::isMouseOpen())
         SDL_SetRelativeMouseMode(SDL_TRUE);
   }
   return s.videoAvailable;
}

bool LinuxWindow::mayHaveVideo()
{
   const LinuxPlatformState& s = gPlatformState;
   return s.videoAvailable || (!s.videoTried && LinuxSdl::mayHaveVideo());
}

void LinuxWindow::shutdown()
{
   LinuxPlatformState& s = gPlatformState;
   s.eventsEnabled = false;
   // The display device made the window; let its layer forget it too.
   if (s.window && s.window == GLWindow::state().window)
      GLWindow::destroyGameWindow();
   else if (s.window)
      SDL_DestroyWindow(s.window);
   s.window = nullptr;
   if (s.videoAvailable)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
   LinuxStopRequest::catchSignals(false);
   s.videoAvailable = false;
   s.videoTried = false;
}

bool LinuxWindow::handleEvent(const SDL_Event& event, const SDL_Event* next)
{
   switch (event.type) {
   case SDL_QUIT: sWindowQuitRequested = true; return false;
   case SDL_WINDOWEVENT:
      // A change of screen mode replaces the window, and the old one's last
      // events (its focus going with it) arrive after the new one is up:
      // they tell nothing of the player, who did not leave.
      if (!isGameWindow(event.window.windowID))
         return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
         sWindowQuitRequested = true;
      else
         onWindowEvent(event.window);
      return false;
   case SDL_KEYDOWN:
   case SDL_KEYUP: return onKey(event.key, next);
   case SDL_TEXTINPUT: onTextInput(event.text); return false;
   case SDL_MOUSEMOTION: onMouseMotion(event.motion); return false;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP: onMouseButton(event.button); return false;
   case SDL_MOUSEWHEEL: onMouseWheel(event.wheel); return false;
   default: return false;
   }
}

bool LinuxWindow::isGameWindow(U32 windowId)
{
   const LinuxPlatformState& s = gPlatformState;
   // An event that names no window is about the game's.
   return windowId == 0 || (s.window && SDL_GetWindowID(s.window) == windowId);
}

bool LinuxWindow::pumpEvents()
{
   // Until something needed SDL there is nothing it could report.
   if (!LinuxSdl::isLoaded())
      return true;
   SDL_Event event;
   while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT)
         return false;
      // The text of a key press follows its key-down in the same batch.
      SDL_Event next;
      const bool hasNext = event.type == SDL_KEYDOWN && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
      if (handleEvent(event, hasNext ? &next : nullptr))
         SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      if (sWindowQuitRequested) {
         sWindowQuitRequested = false;
         return false;
      }
   }
   return true;
}

void LinuxWindow::onActivate(bool active)
{
   LinuxPlatformState& s = gPlatformState;
   s.windowActive = active;
   if (Game)
      Game->windowFocusChanged(active);
   applyCursorClipping();
   if (active) {
      s.windowInactive = false;
      if (Game) {
         Game->refreshWindow();
         Game->activateInput();
      }
   } else {
      s.windowInactive = true;
      // Buttons held when the focus went would otherwise never be let go.
      if (!InputDevices::isMouseOpen())
         for (U16 i = 0; i < 3; i++)
            if (s.mouseButtons[i])
               buttonEvent(SI_BREAK, U16(KEY_BUTTON0 + i));
      if (Game)
         Game->deactivateInput();
   }
}

void LinuxWindow::onApplicationActivate(bool active)
{
   LinuxPlatformState& s = gPlatformState;
   if (active) {
      if (s.inputPaused)
         s.reactivationPending = true;
      return;
   }
   // Only a full-screen game gets out of the way; a window stays where it is.
   if (s.fullScreen)
      Platform::minimizeGameWindow();
   s.keyboardResetPending = true;
   if (!s.inputPaused) {
      if (Game)
         Game->pauseInput(s.fullScreen);
      s.inputPaused = true;
   }
}

void LinuxWindow::processActivation()
{
   LinuxPlatformState& s = gPlatformState;
   if (s.reactivationPending) {
      s.inputPaused = false;
      if (Game)
         Game->resumeInput();
      setCursorVisible(false);
      if (s.window)
         SDL_RaiseWindow(s.window);
      if (s.keyboardResetPending) {
         s.keyboardResetPending = false;
         resetKeyboardState();
      }
      s.reactivationPending = false;
   }
   if (!InputDevices::isMouseOpen())
      recentreLockedCursor();
}

void LinuxWindow::recentreLockedCursor()
{
   LinuxPlatformState& s = gPlatformState;
   if (!s.window || !s.mouseLocked || !s.windowActive)
      return;
   int x = 0, y = 0, w = 0, h = 0;
   SDL_GetMouseState(&x, &y);
   SDL_GetWindowSize(s.window, &w, &h);
   if (recentreMouse(x, y, w, h))
      SDL_WarpMouseInWindow(s.window, w / 2, h / 2);
}

void LinuxWindow::resetKeyboardState()
{
   LinuxPlatformState& s = gPlatformState;
   std::memset(s.keyState, 0, sizeof(s.keyState));
   std::memset(s.keyCharacter, 0, sizeof(s.keyCharacter));
   std::memset(s.mouseButtons, 0, sizeof(s.mouseButtons));
   s.capsLock = s.videoAvailable && (SDL_GetModState() & KMOD_CAPS);
   s.keyState[KEY_CAPSLOCK] = s.capsLock ? 0x01 : 0;
}

void LinuxWindow::setCursorVisible(bool visible)
{
   const LinuxPlatformState& s = gPlatformState;
   // The window hides the system's pointer for the game's own cursor; a game
   // without one would be left with no pointer at all.
   if (s.systemCursor && !s.mouseLocked)
      visible = true;
   if (s.videoAvailable)
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool LinuxWindow::isHeadlessDriver(const char* driver)
{
   return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

U32 Platform::getDisplayRefreshRate()
{
   const LinuxPlatformState& s = gPlatformState;
   SDL_DisplayMode mode;
   if (s.window) {
      const int display = SDL_GetWindowDisplayIndex(s.window);
      if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
         return U32(mode.refresh_rate);
   }
   return 60;
}

bool LinuxWindow::waitForEvents(U32 ms)
{
   if (ms == 0)
      return false;
   // Drivers without a display have no events to wait for; SDL would poll
   // for them every millisecond.
   const char* driver = gPlatformState.videoAvailable ? SDL_GetCurrentVideoDriver() : nullptr;
   if (!driver || isHeadlessDriver(driver))
      return LinuxIdle::wait(ms);
   waitForWindowEvent(ms);
   return true;
}

bool LinuxWindow::waitForWindowEvent(U32 ms)
{
   // A signal does not end SDL's wait, and a quit asked from another thread
   // sends the window nothing: the wait looks for them between short steps.
   while (ms > 0 && !Platform::quitRequested()) {
      const U32 step = ms < Platform::StopLookMs ? ms : U32(Platform::StopLookMs);
      if (SDL_WaitEventTimeout(nullptr, int(step)))
         return true;
      ms -= step;
   }
   return false;
}

void Platform::useSystemCursor(bool use)
{
   LinuxPlatformState& s = gPlatformState;
   if (s.systemCursor == use)
      return;
   s.systemCursor = use;
   // Hidden only where the window would hide it: while it is active.
   LinuxWindow::setCursorVisible(!s.windowActive);
}

void LinuxWindow::captureMouse(bool capture)
{
   if (gPlatformState.window)
      SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void LinuxWindow::applyCursorClipping()
{
   LinuxPlatformState& s = gPlatformState;
   if (s.window)
      SDL_SetWindowGrab(s.window, SDL_FALSE);
   if (!s.windowActive) {
      setCursorVisible(true);
      return;
   }
   setCursorVisible(false);
   if (s.mouseLocked && s.window) {
      SDL_SetWindowGrab(s.window, SDL_TRUE);
      if (!s.windowInactive) {
         int w = 0, h = 0;
         SDL_GetWindowSize(s.window, &w, &h);
         SDL_WarpMouseInWindow(s.window, w / 2, h / 2);
      }
   }
}

// --------------------------------------------------------------------------
// Platform services of the window
// --------------------------------------------------------------------------

void Platform::chooseFirstMode(U32& width, U32& height, U32& bpp, bool& fullScreen)
{
   fullScreen = Settings::getBool("$pref::Video::fullScreen");
   const char* text = Settings::get(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   U32 parts[3] = {800, 600, 16};
   U32 count = 0;
   const char* p = text ? text : "";
   while (*p && count < 3) {
      while (*p == ' ' || *p == 'x')
         p++;
      if (!*p)
         break;
      const char* start = p;
      while (*p && *p != ' ' && *p != 'x')
         p++;
      char piece[32];
      const dsize_t len = dsize_t(p - start) < sizeof(piece) - 1 ? dsize_t(p - start) : sizeof(piece) - 1;
      Str::copyN(piece, start, len);
      piece[len] = 0;
      parts[count++] = U32(Str::toInt(piece));
   }
   width = parts[0];
   height = parts[1];
   bpp = parts[2];
}

bool Platform::initVideo(U32 width, U32 height, const char* title)
{
   LinuxPlatformState& s = gPlatformState;
   // The window's events and focus come through the platform's video.
   LinuxWindow::startVideo();
   // Prints "Video Init:" and the probe line of every display device.
   Video::detectDevices();
   s.windowInitialised = true;
   setWindowTitle(title);
   s.windowWidth = width;
   s.windowHeight = height;
   s.processId = U32(getpid());

   U32 w = 0, h = 0, bpp = 0;
   bool fullScreen = false;
   chooseFirstMode(w, h, bpp, fullScreen);
   if (Video::setDevice(Settings::get("$pref::Video::displayDevice"), w, h, bpp, fullScreen))
      return true;
   for (const char* name : {"OpenGL", "D3D", "Voodoo2"})
      if (Video::setDevice(name, w, h, bpp, fullScreen))
         return true;
   return false;
}

void Platform::setWindowTitle(const char* title)
{
   if (!title || !*title)
      return;
   LinuxPlatformState& s = gPlatformState;
   // The name holds at most 512 UTF-16 units, whatever the UTF-8 length, and
   // never a character cut in two.
   U32 written = 0;
   const char* p = title;
   for (U32 units = 0; *p && units < 512 && sizeof(s.windowName) - written >= 4; units++)
      written += LinuxWindow::encodeUtf8(LinuxWindow::decodeUtf8(p), s.windowName + written);
   s.windowName[written] = 0;
   if (s.window)
      SDL_SetWindowTitle(s.window, s.windowName);
}

const char* Platform::getWindowTitle()
{
   return gPlatformState.windowName;
}

void Platform::getWindowSize(U32& width, U32& height)
{
   width = gPlatformState.windowWidth;
   height = gPlatformState.windowHeight;
}

void Platform::setWindowSize(U32 width, U32 height)
{
   gPlatformState.windowWidth = width;
   gPlatformState.windowHeight = height;
}

void Platform::getDesktopMetrics(DesktopMetrics& metrics)
{
   LinuxPlatformState& s = gPlatformState;
   SDL_DisplayMode mode;
   if (LinuxWindow::startVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      s.desktopWidth = U32(mode.w);
      s.desktopHeight = U32(mode.h);
      s.desktopBpp = 8 * SDL_BYTESPERPIXEL(mode.format);
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
         s.workRight = U32(usable.x + usable.w);
         s.workBottom = U32(usable.y + usable.h);
      }
   }
   metrics.width = s.desktopWidth;
   metrics.height = s.desktopHeight;
   metrics.bpp = s.desktopBpp;
}

void Platform::minimizeGameWindow()
{
   if (gPlatformState.window)
      SDL_MinimizeWindow(gPlatformState.window);
}

// Text input stays on either way so that keys keep their characters; the
// flag records what text controls asked for.
void Platform::enableIME()
{
   gPlatformState.imeEnabled = true;
}

void Platform::disableIME()
{
   gPlatformState.imeEnabled = false;
}

void Platform::raiseGameWindow()
{
   if (gPlatformState.window)
      SDL_RaiseWindow(gPlatformState.window);
}

void Platform::setCursorPosition(S32 x, S32 y)
{
   if (gPlatformState.window)
      SDL_WarpMouseInWindow(gPlatformState.window, x, y);
}

void Platform::lockMouse(bool locked)
{
   gPlatformState.mouseLocked = locked;
   LinuxWindow::applyCursorClipping();
}
