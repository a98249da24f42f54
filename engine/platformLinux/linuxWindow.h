#pragma once
// The window layer's own state. SDL's events become the engine's input
// records in linuxWindowEvents.cpp, one function per event type; the key
// codes come from the one table of SDL scancodes (linuxInput.h).
#include "base/types.h"

struct SDL_Window;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_TextInputEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseWheelEvent;
struct SDL_WindowEvent;

struct LinuxPlatformState
{
   SDL_Window* window = nullptr;
   /// SDL's video runs: the window layer may call on it.
   bool videoAvailable = false;
   /// Video was asked to start since platform start (whatever came of it).
   bool videoTried = false;
   U32 processId = 0;
   U32 windowWidth = 0;
   U32 windowHeight = 0;
   U32 desktopBpp = 0;
   U32 desktopWidth = 0;
   U32 desktopHeight = 0;
   U32 workRight = 0;
   U32 workBottom = 0;
   char windowName[1024] = "Halvory Window";
   bool imeEnabled = true;
   bool windowActive = false;
   bool windowInitialised = false;
   bool windowInactive = false;
   bool fullScreen = false;
   bool inputPaused = false;
   bool reactivationPending = false;
   bool keyboardResetPending = false;
   bool mouseLocked = false;
   /// The game shows no cursor of its own: the system's stays visible.
   bool systemCursor = true;
   bool capsLock = false;
   U32 modifiers = 0;
   /// By key code: bit 0x80 while held, bit 0x01 the toggle of caps lock.
   U8 keyState[256] = {};
   /// Character posted with each key's make, repeated on its break; by
   /// engine scan code.
   U16 keyCharacter[256] = {};
   U8 mouseButtons[3] = {};
   /// SDL events become engine events only while set (from platform start
   /// to its shut-down).
   bool eventsEnabled = false;
};

extern LinuxPlatformState gPlatformState;

namespace LinuxWindow
{
/// Platform start: keyboard state, Ctrl-C, and the events switched on.
/// Video waits for startVideo.
void init();
void shutdown();
/// Starts SDL's video once, when a window is made or something only SDL can
/// answer is asked; true while it runs. Where no display can exist, SDL is
/// not even loaded.
bool startVideo();
/// Whether video runs or may still start when asked.
bool mayHaveVideo();

/// Takes every waiting SDL event and handles it; false on a quit request.
bool pumpEvents();
/// SDL's video drivers that draw without a display.
bool isHeadlessDriver(const char* driver);
/// Waits up to `ms` for an event of the window (or, without a display to
/// send any, for what ends an idle wait); true unless it returned at once.
bool waitForEvents(U32 ms);
/// Waits up to `ms` for an event of the window, or until the game is asked
/// to quit; true when an event came.
bool waitForWindowEvent(U32 ms);
/// One SDL event. `next` (may be null) is the event behind it, so the text of
/// a key press can be joined to its key-down; true when `next` was used up.
bool handleEvent(const SDL_Event& event, const SDL_Event* next);
/// Whether a window event's window is the game window of now, not one a
/// change of screen mode has destroyed.
bool isGameWindow(U32 windowId);

// One function per SDL event type (linuxWindowEvents.cpp).
/// Returns true when it took the text of `next` as the key's character.
bool onKey(const SDL_KeyboardEvent& key, const SDL_Event* next);
void onTextInput(const SDL_TextInputEvent& text);
void onMouseMotion(const SDL_MouseMotionEvent& motion);
void onMouseButton(const SDL_MouseButtonEvent& button);
void onMouseWheel(const SDL_MouseWheelEvent& wheel);
void onWindowEvent(const SDL_WindowEvent& window);

/// Focus changes of the game window (the activation handlers).
void onActivate(bool active);
void onApplicationActivate(bool active);
/// The platform pass's share: a pending reactivation, then the locked-mouse
/// recentring.
void processActivation();

/// Posts the axis moves of a cursor at (x, y) in a window of that size when
/// the mouse is locked and the window active; true when it needs recentring.
bool recentreMouse(S32 x, S32 y, S32 width, S32 height);
void recentreLockedCursor();
void resetKeyboardState();
void applyCursorClipping();
void buttonEvent(U8 action, U16 button);
void setCursorVisible(bool visible);
void captureMouse(bool capture);

/// Decodes the UTF-8 character at `text` and steps past it. The engine
/// carries the Basic Multilingual Plane only: anything beyond it, surrogates,
/// over-long forms and broken sequences give U+FFFD.
U16 decodeUtf8(const char*& text);
/// Encodes a unit as 1 to 3 bytes (no terminator); returns the count.
U32 encodeUtf8(U16 unit, char* out);
}
