#pragma once
// The window services the display devices need: the game window with its GL
// surface, the synthetic pixel formats, display modes, gamma ramps, the
// desktop metrics and the run-time libraries. The game window made here is
// the window layer's window too.
#include "base/tVector.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"

struct SDL_Window;

struct GLDeviceContext
{
   SDL_Window* window = nullptr;
   S32 pixelFormat = 0;
};

namespace GLWindow
{
struct State
{
   SDL_Window* window = nullptr;
   GLDeviceContext* dc = nullptr;
   GLRenderContext rc = nullptr;
   U32 desktopWidth = 0, desktopHeight = 0, desktopBpp = 0;
   U32 workWidth = 0, workHeight = 0;
   U32 windowWidth = 0, windowHeight = 0;
};
State& state();

/// Starts the video system; false when no display can be opened at all.
bool startVideo();
void stopVideo();
/// Reads the desktop's size, depth (8 x bytes per pixel) and work area.
void readDesktopMetrics();

/// The modes the display lists, as width, height and 8 x bytes per pixel.
void listDisplayModes(Vector<Resolution>& modes);

/// The game window at the given client size.
SDL_Window* createGameWindow(U32 width, U32 height, bool fullScreen);
void destroyGameWindow();
void setWindowSize(U32 width, U32 height);
void minimizeGameWindow();
void showGameWindow();
/// Places the window's client area; false when it cannot be moved or sized.
bool setWindowPosition(S32 x, S32 y, U32 width, U32 height);
void setWindowStyle(bool fullScreen);

GLDeviceContext* getDC(SDL_Window* window);
void releaseDC(GLDeviceContext* dc);

/// Full-screen display mode; false when the display refuses it.
bool changeDisplayMode(U32 width, U32 height, U32 bpp);
void restoreDisplayMode();

/// 3 x 256 entries (red, green, blue); false when the display has no ramp.
bool getGammaRamp(U16* ramp);
bool setGammaRamp(const U16* ramp);

void setPixelFormatRequest(GLPixelFormat& request, U8 colorBits, U8 depthBits, U8 stencilBits, bool stereo);
/// The index of the closest format (1 up), its description copied over the
/// request; 0 when none fits.
S32 chooseBestPixelFormat(GLDeviceContext* dc, GLPixelFormat& request);

/// The operating-system class of the detection probe (0: current NT).
S32 osClass();

/// Run-time libraries by their engine names ("opengl32", "glu32").
void* loadLibrary(const char* name);
void* findSymbol(void* library, const char* name);
void freeLibrary(void* library);

/// The context functions of our own table, by name; null when absent.
void* findWGLFunction(const char* name);
}
