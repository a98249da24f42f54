#pragma once
// The window layer's own state and message records. SDL events are turned
// into Windows-style key and mouse data (virtual key, scan code, repeat and
// extended bits in the long parameter), queued, and drained into the engine's
// input records in arrival order.
#include "base/tVector.h"
#include "base/types.h"

struct SDL_Window;
union SDL_Event;

enum WindowMessageKind : U32
{
   WM_KeyDown = 1,
   WM_KeyUp,
   WM_SysKeyDown,
   WM_SysKeyUp,
   WM_MouseMove,
   WM_NonClientMouseMove,
   WM_LeftDown,
   WM_LeftUp,
   WM_RightDown,
   WM_RightUp,
   WM_MiddleDown,
   WM_MiddleUp,
   WM_Wheel,
   WM_ImeChar,
};

/// Key messages: wParam the virtual key; lParam bits 16-23 the scan code, bit
/// 24 extended, bit 30 repeat, bit 31 release. Mouse moves: lParam x in the
/// low word, y in the high word. Wheel: the signed delta in the high word of
/// wParam. IME characters: the UTF-16 unit in wParam.
struct WindowMessage
{
   U32 message = 0;
   U32 wParam = 0;
   U32 lParam = 0;
   /// The layout's character for a key, 0 when none.
   U16 character = 0;
};

namespace KeyBits
{
constexpr U32 ScanShift = 16;
constexpr U32 Extended = 1u << 24;
constexpr U32 Repeat = 1u << 30;
constexpr U32 Release = 1u << 31;
}

struct LinuxPlatformState
{
   SDL_Window* window = nullptr;
   bool videoAvailable = false;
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
   bool capsLock = false;
   U32 modifiers = 0;
   U8 keyboardState[256] = {};
   /// Character posted with each key's make, repeated on its break.
   U16 keyCharacter[256] = {};
   U8 mouseButtons[3] = {};
   Vector<WindowMessage> messageQueue;
   bool queueEnabled = false;
};

extern LinuxPlatformState gPlatformState;

namespace LinuxWindow
{
/// Platform start: video (when a display exists), clipboard services,
/// keyboard state, desktop metrics, and the message queue switched on.
void init();
void shutdown();

/// Takes every waiting SDL event and dispatches it; false on a quit request.
bool pumpMessages();
/// The window procedure for one SDL event: window events act at once, input
/// becomes queued messages. `next` (may be null) is the event behind it, so
/// the text of a key press can be joined to its key-down; true when it was
/// consumed.
bool windowProcedure(const SDL_Event& event, const SDL_Event* next);
void queueMessage(const WindowMessage& message);
/// Turns the queued messages into input records, oldest first.
void drainMessageQueue();

/// Focus changes of the game window (the activation handlers).
void onActivate(bool active);
void onApplicationActivate(bool active);
/// The platform pass's share: a pending reactivation, then the locked-mouse
/// recentring.
void processActivation();

/// Posts the axis moves of a cursor at (x, y) in a window of that size when
/// the mouse is locked and the window active; true when it needs recentring.
bool recentreMouse(S32 x, S32 y, S32 width, S32 height);
void resetKeyboardState();
void applyCursorClipping();

/// Windows-style key data of an SDL scancode: false for keys without one.
bool keyData(S32 sdlScancode, U32& virtualKey, U32& scanCode, bool& extended);
}
