#pragma once
// The game window and the small services that belong to it: title, size,
// desktop metrics, mouse lock, input-method switching, the single-instance
// guard, the clipboard and opening a web page.
#include "base/types.h"

namespace Platform
{
struct DesktopMetrics
{
   U32 width = 0;
   U32 height = 0;
   U32 bpp = 0;
};

/// The video start when the canvas is created: records the title and size and
/// opens the game window at the first mode of the video preferences.
bool initVideo(U32 width, U32 height, const char* title);
/// Width, height, bit depth and full-screen flag of the first video mode.
void chooseFirstMode(U32& width, U32& height, U32& bpp, bool& fullScreen);

void setWindowTitle(const char* title);
/// The window name as UTF-8 ("Halvory Window" until changed).
const char* getWindowTitle();
void getWindowSize(U32& width, U32& height);
/// Frames a second the display under the game window shows; 60 when it
/// does not say (no window, a virtual display).
U32 getDisplayRefreshRate();
void setWindowSize(U32 width, U32 height);
void getDesktopMetrics(DesktopMetrics& metrics);
void minimizeGameWindow();
/// Brings the game window to the front.
void raiseGameWindow();
void enableIME();
void disableIME();
/// Holds the cursor inside the active window; moves then arrive as relative
/// axis events rather than absolute positions.
void lockMouse(bool locked);
/// Moves the system cursor to that client position of the game window.
void setCursorPosition(S32 x, S32 y);
/// While true (the start) the game has no cursor picture of its own where
/// one should show, and the system's arrow stays visible over the window;
/// false hides it there again, for a game that draws its own cursor or wants
/// none. A locked mouse hides it either way.
void useSystemCursor(bool use);
/// The held modifier keys, stamped on the window's input events (the
/// keyboard device replaces them while it reads the keys).
void setModifierKeys(U32 mask);
U32 getModifierKeys();

/// False when another process (or an earlier call) holds the guard of that
/// name. The guard is a locked file in $QUESSA_RUNTIME_DIR, else
/// $XDG_RUNTIME_DIR, else a folder of the user's own ("quessa-<uid>", mode
/// 0700) below $TMPDIR or /tmp; it is released and its file removed at
/// shut-down. A guard that cannot be taken safely (that folder or the lock
/// file belongs to someone else, or cannot be made) is not held, with a line
/// saying why, and the answer is true.
bool excludeOtherInstances(const char* name);
void releaseInstanceGuard();

/// Opens an http or https address in the desktop's browser; false otherwise.
bool openWebBrowser(const char* address);

/// Text on the clipboard ("" when none). It stays valid until the next call;
/// callers keep their own copy.
const char* getClipboard();
bool setClipboard(const char* text);
}
