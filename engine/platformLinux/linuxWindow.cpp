// The game window on SDL: start and stop, the window procedure, the message
// pump, activation, the cursor and the desktop metrics.
#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "script/console.h"
#include "core/unicode.h"
#include "game/demoGame.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "base/str.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxGLWindow.h"
#include "platformLinux/linuxWindow.h"

namespace LinuxWindow
{
void buttonEvent(U8 action, U16 button);
void setCursorVisible(bool visible);
void captureMouse(bool capture);
void recentreLockedCursor();
}

namespace
{
constexpr U32 VirtualKeyCapsLock = 0x14;
constexpr U32 VirtualKeyF10 = 0x79;

struct KeyRow
{
   U16 sdl;
   U8 vk;
   U8 scan;
   bool extended;
};

// SDL scancodes (USB usage numbers) to Windows virtual keys and set-1 scan codes.
constexpr KeyRow kKeyRows[] = {
   {SDL_SCANCODE_A, 0x41, 0x1E, false}, {SDL_SCANCODE_B, 0x42, 0x30, false}, {SDL_SCANCODE_C, 0x43, 0x2E, false},
   {SDL_SCANCODE_D, 0x44, 0x20, false}, {SDL_SCANCODE_E, 0x45, 0x12, false}, {SDL_SCANCODE_F, 0x46, 0x21, false},
   {SDL_SCANCODE_G, 0x47, 0x22, false}, {SDL_SCANCODE_H, 0x48, 0x23, false}, {SDL_SCANCODE_I, 0x49, 0x17, false},
   {SDL_SCANCODE_J, 0x4A, 0x24, false}, {SDL_SCANCODE_K, 0x4B, 0x25, false}, {SDL_SCANCODE_L, 0x4C, 0x26, false},
   {SDL_SCANCODE_M, 0x4D, 0x32, false}, {SDL_SCANCODE_N, 0x4E, 0x31, false}, {SDL_SCANCODE_O, 0x4F, 0x18, false},
   {SDL_SCANCODE_P, 0x50, 0x19, false}, {SDL_SCANCODE_Q, 0x51, 0x10, false}, {SDL_SCANCODE_R, 0x52, 0x13, false},
   {SDL_SCANCODE_S, 0x53, 0x1F, false}, {SDL_SCANCODE_T, 0x54, 0x14, false}, {SDL_SCANCODE_U, 0x55, 0x16, false},
   {SDL_SCANCODE_V, 0x56, 0x2F, false}, {SDL_SCANCODE_W, 0x57, 0x11, false}, {SDL_SCANCODE_X, 0x58, 0x2D, false},
   {SDL_SCANCODE_Y, 0x59, 0x15, false}, {SDL_SCANCODE_Z, 0x5A, 0x2C, false},
   {SDL_SCANCODE_1, 0x31, 0x02, false}, {SDL_SCANCODE_2, 0x32, 0x03, false}, {SDL_SCANCODE_3, 0x33, 0x04, false},
   {SDL_SCANCODE_4, 0x34, 0x05, false}, {SDL_SCANCODE_5, 0x35, 0x06, false}, {SDL_SCANCODE_6, 0x36, 0x07, false},
   {SDL_SCANCODE_7, 0x37, 0x08, false}, {SDL_SCANCODE_8, 0x38, 0x09, false}, {SDL_SCANCODE_9, 0x39, 0x0A, false},
   {SDL_SCANCODE_0, 0x30, 0x0B, false},
   {SDL_SCANCODE_RETURN, 0x0D, 0x1C, false}, {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false},
   {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, false}, {SDL_SCANCODE_TAB, 0x09, 0x0F, false},
   {SDL_SCANCODE_SPACE, 0x20, 0x39, false}, {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false},
   {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false}, {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false},
   {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false},
   {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false}, {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false},
   {SDL_SCANCODE_GRAVE, 0xC0, 0x29, false}, {SDL_SCANCODE_COMMA, 0xBC, 0x33, false},
   {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false}, {SDL_SCANCODE_SLASH, 0xBF, 0x35, false},
   {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false},
   {SDL_SCANCODE_F1, 0x70, 0x3B, false}, {SDL_SCANCODE_F2, 0x71, 0x3C, false}, {SDL_SCANCODE_F3, 0x72, 0x3D, false},
   {SDL_SCANCODE_F4, 0x73, 0x3E, false}, {SDL_SCANCODE_F5, 0x74, 0x3F, false}, {SDL_SCANCODE_F6, 0x75, 0x40, false},
   {SDL_SCANCODE_F7, 0x76, 0x41, false}, {SDL_SCANCODE_F8, 0x77, 0x42, false}, {SDL_SCANCODE_F9, 0x78, 0x43, false},
   {SDL_SCANCODE_F10, 0x79, 0x44, false}, {SDL_SCANCODE_F11, 0x7A, 0x57, false}, {SDL_SCANCODE_F12, 0x7B, 0x58, false},
   {SDL_SCANCODE_F13, 0x7C, 0x64, false}, {SDL_SCANCODE_F14, 0x7D, 0x65, false}, {SDL_SCANCODE_F15, 0x7E, 0x66, false},
   {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, true}, {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false},
   {SDL_SCANCODE_PAUSE, 0x13, 0x45, false}, {SDL_SCANCODE_INSERT, 0x2D, 0x52, true},
   {SDL_SCANCODE_HOME, 0x24, 0x47, true}, {SDL_SCANCODE_PAGEUP, 0x21, 0x49, true},
   {SDL_SCANCODE_DELETE, 0x2E, 0x53, true}, {SDL_SCANCODE_END, 0x23, 0x4F, true},
   {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, true}, {SDL_SCANCODE_RIGHT, 0x27, 0x4D, true},
   {SDL_SCANCODE_LEFT, 0x25, 0x4B, true}, {SDL_SCANCODE_DOWN, 0x28, 0x50, true}, {SDL_SCANCODE_UP, 0x26, 0x48, true},
   {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, true}, {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, true},
   {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false}, {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false},
   {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false}, {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, true},
   {SDL_SCANCODE_KP_1, 0x61, 0x4F, false}, {SDL_SCANCODE_KP_2, 0x62, 0x50, false}, {SDL_SCANCODE_KP_3, 0x63, 0x51, false},
   {SDL_SCANCODE_KP_4, 0x64, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x65, 0x4C, false}, {SDL_SCANCODE_KP_6, 0x66, 0x4D, false},
   {SDL_SCANCODE_KP_7, 0x67, 0x47, false}, {SDL_SCANCODE_KP_8, 0x68, 0x48, false}, {SDL_SCANCODE_KP_9, 0x69, 0x49, false},
   {SDL_SCANCODE_KP_0, 0x60, 0x52, false}, {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, false},
   {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false}, {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, true},
   {SDL_SCANCODE_LCTRL, 0x11, 0x1D, false}, {SDL_SCANCODE_LSHIFT, 0x10, 0x2A, false},
   {SDL_SCANCODE_LALT, 0x12, 0x38, false}, {SDL_SCANCODE_LGUI, 0x5B, 0x5B, true},
   {SDL_SCANCODE_RCTRL, 0x11, 0x1D, true}, {SDL_SCANCODE_RSHIFT, 0x10, 0x36, false},
   {SDL_SCANCODE_RALT, 0x12, 0x38, true}, {SDL_SCANCODE_RGUI, 0x5C, 0x5C, true},
};

// Keys that give a control character of their own even when no text arrives.
U16 controlCharacter(U32 vk)
{
   switch (vk) {
   case 0x08: return 8;
   case 0x09: return 9;
   case 0x0D: return 13;
   case 0x1B: return 27;
   default: return 0;
   }
}

U16 firstUnit(const char* utf8)
{
   UTF16 units[4] = {};
   convertUTF8toUTF16(reinterpret_cast<const UTF8*>(utf8), units, 4);
   return units[0];
}

bool sQuitRequested = false;

void queueKey(const SDL_KeyboardEvent& key, const SDL_Event* next, bool& consumedNext)
{
   U32 vk = 0, scan = 0;
   bool extended = false;
   if (!LinuxWindow::keyData(key.keysym.scancode, vk, scan, extended))
      return;
   const bool down = key.type == SDL_KEYDOWN;
   const bool system = (key.keysym.mod & KMOD_ALT) || vk == 0x12 || vk == VirtualKeyF10;
   WindowMessage m;
   m.message = down ? (system ? WM_SysKeyDown : WM_KeyDown) : (system ? WM_SysKeyUp : WM_KeyUp);
   m.wParam = vk;
   m.lParam = 1 | (scan << KeyBits::ScanShift) | (extended ? KeyBits::Extended : 0);
   if (!down)
      m.lParam |= KeyBits::Repeat | KeyBits::Release;
   else if (key.repeat)
      m.lParam |= KeyBits::Repeat;

   U16& remembered = gPlatformState.keyCharacter[(scan | (extended ? 0x80 : 0)) & 0xFF];
   if (down) {
      U16 character = controlCharacter(vk);
      if (next && next->type == SDL_TEXTINPUT) {
         character = firstUnit(next->text.text);
         consumedNext = true;
      }
      remembered = character;
   }
   m.character = remembered;
   LinuxWindow::queueMessage(m);
}

void queueText(const char* utf8)
{
   UTF16 units[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1] = {};
   convertUTF8toUTF16(reinterpret_cast<const UTF8*>(utf8), units, SDL_TEXTINPUTEVENT_TEXT_SIZE + 1);
   for (U32 i = 0; units[i]; i++) {
      WindowMessage m;
      m.message = WM_ImeChar;
      m.wParam = units[i];
      LinuxWindow::queueMessage(m);
   }
}

void queueButton(const SDL_MouseButtonEvent& b)
{
   const bool down = b.type == SDL_MOUSEBUTTONDOWN;
   WindowMessage m;
   switch (b.button) {
   case SDL_BUTTON_LEFT: m.message = down ? WM_LeftDown : WM_LeftUp; break;
   case SDL_BUTTON_RIGHT: m.message = down ? WM_RightDown : WM_RightUp; break;
   case SDL_BUTTON_MIDDLE: m.message = down ? WM_MiddleDown : WM_MiddleUp; break;
   default: return;
   }
   m.lParam = (U32(U16(b.y)) << 16) | U16(b.x);
   LinuxWindow::queueMessage(m);
}

void queueWheel(const SDL_MouseWheelEvent& w)
{
   // One notch is 120 units, as wheel deltas have always been counted.
   long delta = std::lround(double(w.preciseY) * 120.0);
   if (w.direction == SDL_MOUSEWHEEL_FLIPPED)
      delta = -delta;
   if (delta > 32767)
      delta = 32767;
   if (delta < -32768)
      delta = -32768;
   WindowMessage m;
   m.message = WM_Wheel;
   m.wParam = U32(U16(S16(delta))) << 16;
   LinuxWindow::queueMessage(m);
}
}

bool LinuxWindow::keyData(S32 sdlScancode, U32& virtualKey, U32& scanCode, bool& extended)
{
   for (const KeyRow& row : kKeyRows)
      if (row.sdl == sdlScancode) {
         virtualKey = row.vk;
         scanCode = row.scan;
         extended = row.extended;
         return true;
      }
   return false;
}

void LinuxWindow::init()
{
   LinuxPlatformState& s = gPlatformState;
   s = LinuxPlatformState();
   s.processId = U32(getpid());
   // Ctrl-C in the terminal ends the game through its quit event.
   s.videoAvailable = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
   if (!s.videoAvailable)
      SDL_InitSubSystem(SDL_INIT_EVENTS);
   resetKeyboardState();
   Platform::DesktopMetrics metrics;
   Platform::getDesktopMetrics(metrics);
   s.queueEnabled = true;
   sQuitRequested = false;
}

void LinuxWindow::shutdown()
{
   LinuxPlatformState& s = gPlatformState;
   s.queueEnabled = false;
   s.messageQueue.clear();
   // The display device made the window; let its layer forget it too.
   if (s.window && s.window == GLWindow::state().window)
      GLWindow::destroyGameWindow();
   else if (s.window)
      SDL_DestroyWindow(s.window);
   s.window = nullptr;
   if (s.videoAvailable)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
   else
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
   s.videoAvailable = false;
}

bool LinuxWindow::windowProcedure(const SDL_Event& event, const SDL_Event* next)
{
   LinuxPlatformState& s = gPlatformState;
   bool consumedNext = false;
   switch (event.type) {
   case SDL_QUIT: sQuitRequested = true; break;
   case SDL_WINDOWEVENT:
      switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
         onApplicationActivate(true);
         onActivate(true);
         break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
         onApplicationActivate(false);
         onActivate(false);
         break;
      case SDL_WINDOWEVENT_CLOSE: sQuitRequested = true; break;
      case SDL_WINDOWEVENT_LEAVE: {
         WindowMessage m;
         m.message = WM_NonClientMouseMove;
         queueMessage(m);
         break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED:
         s.windowWidth = U32(event.window.data1);
         s.windowHeight = U32(event.window.data2);
         break;
      default: break;
      }
      break;
   case SDL_KEYDOWN:
   case SDL_KEYUP: queueKey(event.key, next, consumedNext); break;
   case SDL_TEXTINPUT: queueText(event.text.text); break;
   case SDL_MOUSEMOTION: {
      WindowMessage m;
      m.message = WM_MouseMove;
      m.lParam = (U32(U16(event.motion.y)) << 16) | U16(event.motion.x);
      queueMessage(m);
      break;
   }
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP: queueButton(event.button); break;
   case SDL_MOUSEWHEEL: queueWheel(event.wheel); break;
   default: break;
   }
   return consumedNext;
}

bool LinuxWindow::pumpMessages()
{
   SDL_Event event;
   while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT)
         return false;
      // The text of a key press follows its key-down in the same batch.
      SDL_Event next;
      const bool hasNext = event.type == SDL_KEYDOWN && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
      if (windowProcedure(event, hasNext ? &next : nullptr))
         SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      drainMessageQueue();
      if (sQuitRequested) {
         sQuitRequested = false;
         return false;
      }
   }
   return true;
}

void LinuxWindow::onActivate(bool active)
{
   LinuxPlatformState& s = gPlatformState;
   s.windowActive = active;
   if (Game && Game->isRunning() && Con::isFunction("windowFocusChanged"))
      Con::executef(2, "windowFocusChanged", active ? "1" : "0");
   applyCursorClipping();
   if (active) {
      s.windowInactive = false;
      if (Game)
         Game->refreshWindow();
      if (gInputServices.activate)
         gInputServices.activate();
   } else {
      s.windowInactive = true;
      if (!(gInputServices.mouseReadByDevice && gInputServices.mouseReadByDevice()))
         for (U16 i = 0; i < 3; i++)
            if (s.mouseButtons[i])
               buttonEvent(SI_BREAK, U16(KEY_BUTTON0 + i));
      if (gInputServices.deactivate)
         gInputServices.deactivate();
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
      pauseGameInput(s.fullScreen);
      s.inputPaused = true;
   }
}

void LinuxWindow::processActivation()
{
   LinuxPlatformState& s = gPlatformState;
   if (s.reactivationPending) {
      s.inputPaused = false;
      resumeGameInput();
      setCursorVisible(false);
      if (s.window)
         SDL_RaiseWindow(s.window);
      if (s.keyboardResetPending) {
         s.keyboardResetPending = false;
         resetKeyboardState();
      }
      s.reactivationPending = false;
   }
   if (!(gInputServices.mouseReadByDevice && gInputServices.mouseReadByDevice()))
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
   std::memset(s.keyboardState, 0, sizeof(s.keyboardState));
   std::memset(s.keyCharacter, 0, sizeof(s.keyCharacter));
   std::memset(s.mouseButtons, 0, sizeof(s.mouseButtons));
   s.capsLock = s.videoAvailable && (SDL_GetModState() & KMOD_CAPS);
   s.keyboardState[VirtualKeyCapsLock] = s.capsLock ? 0x01 : 0;
}

void LinuxWindow::setCursorVisible(bool visible)
{
   if (gPlatformState.videoAvailable)
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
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
   fullScreen = Con::getBoolVariable("$pref::Video::fullScreen");
   const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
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
   if (Video::setDevice(Con::getVariable("$pref::Video::displayDevice"), w, h, bpp, fullScreen))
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
   // The name holds at most 512 UTF-16 units, whatever the UTF-8 length.
   UTF16 units[513] = {};
   convertUTF8toUTF16(reinterpret_cast<const UTF8*>(title), units, 513);
   convertUTF16toUTF8(units, reinterpret_cast<UTF8*>(s.windowName), sizeof(s.windowName));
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
   if (s.videoAvailable && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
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

void Platform::lockMouse(bool locked)
{
   gPlatformState.mouseLocked = locked;
   LinuxWindow::applyCursorClipping();
}
