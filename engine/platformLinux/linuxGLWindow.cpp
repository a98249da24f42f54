/*
 * Provides the game window, display modes, pixel formats and WGL-style context functions on top of
 * SDL, along with library loading through dlopen. startVideo must come first: it reads the
 * desktop's depth, from which the pixel formats are built, and sets the GL attributes before a
 * window exists. sState holds the window and metrics, while sCurrentDC remembers the device
 * context that goes with SDL's current GL context. The binding code reaches the WGL functions by
 * name through findWGLFunction and the extension lookup. For full screen, changeDisplayMode has to
 * precede createGameWindow or find a window already open.
 */
#include "platformLinux/linuxGLWindow.h"

#include <SDL2/SDL.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>

#include "platform/platformWindow.h"
#include "platformLinux/linuxWindow.h"

namespace
{
GLWindow::State sState;
bool sVideoStarted = false;
GLDeviceContext* sCurrentDC = nullptr;
// Set by changeDisplayMode and cleared by restoreDisplayMode. While it is set, sPendingMode holds
// the mode for a full-screen window, including one that is created later.
bool sFullScreenPending = false;
SDL_DisplayMode sPendingMode{};

// The formats offered to the devices: all at the desktop's depth (a window
// can only be drawn at that depth), none of them generic, since the renderer
// behind them is whatever the system's GL is.
struct FormatEntry
{
   U8 depth;
   U8 stencil;
};
// Format numbers are 1-based positions in this table, since 0 means no format; index 3 is 24-bit
// depth without stencil. When two formats suit a request equally, chooseBestPixelFormat keeps the
// earlier one, so the order matters.
const FormatEntry kFormats[] = {{24, 8}, {16, 8}, {24, 0}, {16, 0}};
const S32 kFormatCount = S32(sizeof(kFormats) / sizeof(kFormats[0]));

void describeFormat(S32 index, GLPixelFormat& out)
{
   // Expects an index from 1 to kFormatCount, which the callers check beforehand.
   const FormatEntry& entry = kFormats[index - 1];
   out = GLPixelFormat();
   out.flags = GLPixelFormat::DrawToWindow | GLPixelFormat::SupportOpenGL |
               GLPixelFormat::DoubleBuffer;
   out.rgba = true;
   // Before the desktop has been read its depth is 0, and 32 is assumed. Alpha bits are reported
   // at 32 only, so a 16-bit desktop gets formats without alpha.
   out.colorBits = U8(sState.desktopBpp ? sState.desktopBpp : 32);
   out.alphaBits = out.colorBits == 32 ? 8 : 0;
   out.depthBits = entry.depth;
   out.stencilBits = entry.stencil;
}

void applyFormatAttributes(const GLPixelFormat& pfd)
{
   // A 16-bit format asks for 5, 6 and 5 bits; any other depth asks for 8 of each. SDL reads these
   // attributes when a GL window or context is created, so they have to be set before that.
   bool sixteen = pfd.colorBits == 16;
   SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteen ? 5 : 8);
   SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteen ? 6 : 8);
   SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteen ? 5 : 8);
   SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, pfd.depthBits);
   SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, pfd.stencilBits);
   SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
   SDL_GL_SetAttribute(SDL_GL_STEREO, (pfd.flags & GLPixelFormat::Stereo) ? 1 : 0);
   // The outline drawing uses glBegin and client arrays, which a core profile does not have.
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// ---- our context functions over SDL ----

GLRenderContext wglCreateContextImpl(GLDeviceContext* dc)
{
   if (!dc || !dc->window)
      return nullptr;
   SDL_GLContext context = SDL_GL_CreateContext(dc->window);
   // SDL makes a new context current at once, so the remembered device context has to change with
   // it.
   if (context)
      sCurrentDC = dc;
   return context;
}

S32 wglDeleteContextImpl(GLRenderContext rc)
{
   if (!rc)
      return 0;
   // Asked before the deletion, because afterwards SDL no longer reports this context as current
   // and sCurrentDC would go on naming its device context.
   if (SDL_GL_GetCurrentContext() == rc)
      sCurrentDC = nullptr;
   SDL_GL_DeleteContext(rc);
   return 1;
}

S32 wglMakeCurrentImpl(GLDeviceContext* dc, GLRenderContext rc)
{
   // A null context means release the current one, and dc is ignored then. SDL reports success as
   // 0 while these functions report it as nonzero, hence the comparison.
   if (!rc) {
      sCurrentDC = nullptr;
      return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
   }
   if (!dc || !dc->window)
      return 0;
   // On failure sCurrentDC stays as it was.
   if (SDL_GL_MakeCurrent(dc->window, rc) != 0)
      return 0;
   sCurrentDC = dc;
   return 1;
}

GLRenderContext wglGetCurrentContextImpl()
{
   return SDL_GL_GetCurrentContext();
}

GLDeviceContext* wglGetCurrentDCImpl()
{
   return sCurrentDC;
}

S32 wglCopyContextImpl(GLRenderContext, GLRenderContext, GLuint)
{
   // Zero is the WGL answer for failure; copying contexts, sharing lists and layer planes are not
   // offered here.
   return 0;
}

S32 wglShareListsImpl(GLRenderContext, GLRenderContext)
{
   return 0;
}

S32 wglDescribeLayerPlaneImpl(GLDeviceContext*, S32, S32, U32, void*)
{
   return 0;
}

S32 wglChoosePixelFormatImpl(GLDeviceContext* dc, const GLPixelFormat* descriptor)
{
   if (!descriptor)
      return 0;
   // chooseBestPixelFormat overwrites its request with the format it picked, so it works on a copy
   // and the caller's descriptor stays unchanged.
   GLPixelFormat request = *descriptor;
   return GLWindow::chooseBestPixelFormat(dc, request);
}

S32 wglDescribePixelFormatImpl(GLDeviceContext*, S32 index, U32, GLPixelFormat* descriptor)
{
   if (index < 1 || index > kFormatCount)
      return 0;
   if (descriptor)
      describeFormat(index, *descriptor);
   // The result is the number of formats, not the index, so asking for format 1 is also the way to
   // learn how many there are. The descriptor may be null for that purpose.
   return kFormatCount;
}

S32 wglGetPixelFormatImpl(GLDeviceContext* dc)
{
   return dc ? dc->pixelFormat : 0;
}

S32 wglSetPixelFormatImpl(GLDeviceContext* dc, S32 index, const GLPixelFormat*)
{
   // As on the original platform, a window takes one format for its life.
   if (!dc || index < 1 || index > kFormatCount || dc->pixelFormat)
      return 0;
   GLPixelFormat pfd;
   describeFormat(index, pfd);
   applyFormatAttributes(pfd);
   dc->pixelFormat = index;
   return 1;
}

S32 wglSwapBuffersImpl(GLDeviceContext* dc)
{
   if (!dc || !dc->window)
      return 0;
   SDL_GL_SwapWindow(dc->window);
   return 1;
}

S32 wglSwapIntervalImpl(S32 interval)
{
   return SDL_GL_SetSwapInterval(interval) == 0;
}

S32 wglGetSwapIntervalImpl()
{
   return SDL_GL_GetSwapInterval();
}

const char* wglGetExtensionsStringImpl(GLDeviceContext*)
{
   // GL's own extension string does not list swap control, so GLBinding::initExtensions finds it
   // in this one. The names here must agree with the functions in kWGLExtensionTable.
   return "WGL_ARB_extensions_string WGL_EXT_swap_control";
}

// Declared early because kWGLTable points to it, while its body needs the extension table that
// comes after.
void* wglGetProcAddressImpl(const char* name);

struct NamedFunction
{
   const char* name;
   void* address;
};

const NamedFunction kWGLTable[] = {
   {"wglCopyContext", (void*)&wglCopyContextImpl},
   {"wglCreateContext", (void*)&wglCreateContextImpl},
   {"wglDeleteContext", (void*)&wglDeleteContextImpl},
   {"wglGetCurrentContext", (void*)&wglGetCurrentContextImpl},
   {"wglGetCurrentDC", (void*)&wglGetCurrentDCImpl},
   {"wglGetProcAddress", (void*)&wglGetProcAddressImpl},
   {"wglMakeCurrent", (void*)&wglMakeCurrentImpl},
   {"wglShareLists", (void*)&wglShareListsImpl},
   {"wglDescribeLayerPlane", (void*)&wglDescribeLayerPlaneImpl},
   {"wglChoosePixelFormat", (void*)&wglChoosePixelFormatImpl},
   {"wglDescribePixelFormat", (void*)&wglDescribePixelFormatImpl},
   {"wglGetPixelFormat", (void*)&wglGetPixelFormatImpl},
   {"wglSetPixelFormat", (void*)&wglSetPixelFormatImpl},
   {"wglSwapBuffers", (void*)&wglSwapBuffersImpl},
};

// What the context's extension lookup finds besides the GL library's own.
const NamedFunction kWGLExtensionTable[] = {
   {"wglGetExtensionsStringARB", (void*)&wglGetExtensionsStringImpl},
   {"wglSwapIntervalEXT", (void*)&wglSwapIntervalImpl},
   {"wglGetSwapIntervalEXT", (void*)&wglGetSwapIntervalImpl},
};

void* wglGetProcAddressImpl(const char* name)
{
   if (!name)
      return nullptr;
   for (const NamedFunction& entry : kWGLExtensionTable)
      if (std::strcmp(entry.name, name) == 0)
         return entry.address;
   // Unknown wgl names stop here, since the system's GL lookup may return an address even for
   // names it does not know, and the caller would take that as found. Other names need a current
   // context.
   if (std::strncmp(name, "wgl", 3) == 0 || !SDL_GL_GetCurrentContext())
      return nullptr;
   return SDL_GL_GetProcAddress(name);
}
}

GLWindow::State& GLWindow::state()
{
   return sState;
}

bool GLWindow::startVideo()
{
   if (sVideoStarted)
      return true;
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return false;
   // Set before the calls below, because readDesktopMetrics does nothing until video has started.
   // The metrics in turn come before describeFormat, which takes its color depth from them.
   sVideoStarted = true;
   readDesktopMetrics();
   GLPixelFormat pfd;
   describeFormat(1, pfd);
   applyFormatAttributes(pfd);
   return true;
}

void GLWindow::stopVideo()
{
   if (!sVideoStarted)
      return;
   // The window has to go while SDL's video subsystem is still running.
   destroyGameWindow();
   SDL_QuitSubSystem(SDL_INIT_VIDEO);
   sVideoStarted = false;
}

void GLWindow::readDesktopMetrics()
{
   if (!sVideoStarted)
      return;
   SDL_DisplayMode mode;
   if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      sState.desktopWidth = U32(mode.w);
      sState.desktopHeight = U32(mode.h);
      // Counts whole bytes, so a format with 24 color bits stored in 4 bytes gives 32, and a
      // 15-bit one gives 16. If the query fails, the earlier values remain.
      sState.desktopBpp = 8 * U32(SDL_BYTESPERPIXEL(mode.format));
   }
   SDL_Rect usable;
   // The usable area leaves out panels and docks; when it is unknown or empty the whole desktop is
   // used.
   if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      sState.workWidth = U32(usable.w);
      sState.workHeight = U32(usable.h);
   }
   else {
      sState.workWidth = sState.desktopWidth;
      sState.workHeight = sState.desktopHeight;
   }
}

void GLWindow::listDisplayModes(Vector<Resolution>& modes)
{
   modes.clear();
   if (!sVideoStarted)
      return;
   // A negative count reports an error and simply skips the loop. SDL lists refresh rates as
   // separate modes, so the same size may appear more than once.
   S32 count = SDL_GetNumDisplayModes(0);
   for (S32 i = 0; i < count; i++) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) == 0)
         modes.push_back(Resolution(U32(mode.w), U32(mode.h), 8 * U32(SDL_BYTESPERPIXEL(mode.format))));
   }
   // A virtual display (no X server) lists no real mode; its desktop is the
   // one mode it has.
   bool anyReal = false;
   for (const Resolution& res : modes)
      anyReal = anyReal || (res.w && res.h);
   // Entries with a zero width or height don't count as real and are thrown away in favour of the
   // desktop's mode. If the desktop was not read either, the list is left as it is.
   if (!anyReal && sState.desktopWidth) {
      modes.clear();
      modes.push_back(Resolution(sState.desktopWidth, sState.desktopHeight, sState.desktopBpp));
   }
}

SDL_Window* GLWindow::createGameWindow(U32 width, U32 height, bool fullScreen)
{
   if (!sVideoStarted)
      return nullptr;
   U32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
   // Full screen takes effect only after changeDisplayMode has accepted a mode; otherwise the
   // window opens as a normal one.
   if (fullScreen && sFullScreenPending)
      flags |= SDL_WINDOW_FULLSCREEN;
   const char* title = Platform::getWindowTitle();
   // Overwrites the stored window, so an earlier one must be destroyed first. On failure both
   // sState and gPlatformState hold null, and the recorded window size is not changed.
   sState.window = SDL_CreateWindow(title && *title ? title : "Quessa", SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, S32(width), S32(height), flags);
   if (sState.window && (flags & SDL_WINDOW_FULLSCREEN))
      SDL_SetWindowDisplayMode(sState.window, &sPendingMode);
   // The display device's window is the game window: its messages are pumped
   // and its focus drives input like any other.
   LinuxPlatformState& platform = gPlatformState;
   platform.window = sState.window;
   platform.fullScreen = sState.window && fullScreen;
   if (sState.window) {
      platform.windowWidth = width;
      platform.windowHeight = height;
   }
   return sState.window;
}

void GLWindow::destroyGameWindow()
{
   // releaseDC also clears sState.dc and sCurrentDC, so neither is left pointing at a device
   // context of the destroyed window. A GL context is not deleted here and remains the caller's
   // concern.
   if (sState.dc)
      releaseDC(sState.dc);
   if (gPlatformState.window == sState.window)
      gPlatformState.window = nullptr;
   if (sState.window)
      SDL_DestroyWindow(sState.window);
   sState.window = nullptr;
}

void GLWindow::setWindowSize(U32 width, U32 height)
{
   // Only records the size; setWindowPosition is what resizes the window on screen.
   sState.windowWidth = width;
   sState.windowHeight = height;
}

void GLWindow::minimizeGameWindow()
{
   if (sState.window)
      SDL_MinimizeWindow(sState.window);
}

void GLWindow::showGameWindow()
{
   if (sState.window) {
      SDL_ShowWindow(sState.window);
      SDL_RaiseWindow(sState.window);
   }
}

bool GLWindow::setWindowPosition(S32 x, S32 y, U32 width, U32 height)
{
   if (!sState.window)
      return false;
   SDL_SetWindowSize(sState.window, S32(width), S32(height));
   SDL_SetWindowPosition(sState.window, x, y);
   return true;
}

void GLWindow::setWindowStyle(bool fullScreen)
{
   if (sState.window)
      SDL_SetWindowBordered(sState.window, fullScreen ? SDL_FALSE : SDL_TRUE);
}

GLDeviceContext* GLWindow::getDC(SDL_Window* window)
{
   if (!window)
      return nullptr;
   // Every call allocates a new object that the caller owns and must hand to releaseDC. It is not
   // stored in sState.dc here.
   GLDeviceContext* dc = new GLDeviceContext;
   dc->window = window;
   return dc;
}

void GLWindow::releaseDC(GLDeviceContext* dc)
{
   if (!dc)
      return;
   if (sCurrentDC == dc)
      sCurrentDC = nullptr;
   if (sState.dc == dc)
      sState.dc = nullptr;
   delete dc;
}

bool GLWindow::changeDisplayMode(U32 width, U32 height, U32 bpp)
{
   if (!sVideoStarted)
      return false;
   // Format and refresh rate stay zero, which SDL takes as no preference.
   SDL_DisplayMode want{};
   want.w = S32(width);
   want.h = S32(height);
   SDL_DisplayMode closest;
   // SDL picks the nearest mode that is at least as large as the request, so the result may be
   // bigger than asked for; null means that every mode is too small.
   if (SDL_GetClosestDisplayMode(0, &want, &closest))
      sPendingMode = closest;
   else {
      // Only the desktop's own mode is possible on a display without a list.
      Vector<Resolution> modes;
      listDisplayModes(modes);
      bool listed = false;
      for (const Resolution& res : modes)
         listed = listed || (res.w == width && res.h == height);
      if (!listed)
         return false;
      // The size matched an entry of the list, which on such a display is the desktop itself, so
      // the desktop's full mode is taken.
      SDL_GetDesktopDisplayMode(0, &sPendingMode);
   }
   sFullScreenPending = true;
   // With no window yet the mode just waits in sPendingMode for createGameWindow.
   if (sState.window) {
      SDL_SetWindowDisplayMode(sState.window, &sPendingMode);
      if (SDL_SetWindowFullscreen(sState.window, SDL_WINDOW_FULLSCREEN) != 0)
         return false;
   }
   return true;
}

void GLWindow::restoreDisplayMode()
{
   sFullScreenPending = false;
   if (sState.window)
      SDL_SetWindowFullscreen(sState.window, 0);
}

bool GLWindow::getGammaRamp(U16* ramp)
{
   // The ramp is 768 values in a row: 256 for red, then green from 256 and blue from 512.
   return sState.window && SDL_GetWindowGammaRamp(sState.window, ramp, ramp + 256, ramp + 512) == 0;
}

bool GLWindow::setGammaRamp(const U16* ramp)
{
   return sState.window && SDL_SetWindowGammaRamp(sState.window, ramp, ramp + 256, ramp + 512) == 0;
}

void GLWindow::setPixelFormatRequest(GLPixelFormat& request, U8 colorBits, U8 depthBits, U8 stencilBits, bool stereo)
{
   request = GLPixelFormat();
   request.flags = GLPixelFormat::DrawToWindow | GLPixelFormat::SupportOpenGL |
                   GLPixelFormat::DoubleBuffer | (stereo ? U32(GLPixelFormat::Stereo) : 0u);
   request.rgba = true;
   request.colorBits = colorBits;
   request.depthBits = depthBits;
   request.stencilBits = stencilBits;
}

S32 GLWindow::chooseBestPixelFormat(GLDeviceContext* dc, GLPixelFormat& request)
{
   GLPixelFormat first;
   S32 count = wglDescribePixelFormat(dc, 1, sizeof(first), &first);
   // Bounds the search however many formats are reported.
   if (count > 256)
      count = 256;
   S32 best = 0;
   GLPixelFormat bestPfd;
   for (S32 i = 1; i <= count; i++) {
      GLPixelFormat pfd;
      if (!wglDescribePixelFormat(dc, i, sizeof(pfd), &pfd))
         continue;
      // Every flag in the request must be present. None of the formats here carries Stereo, so a
      // stereo request matches nothing and gives 0.
      if ((pfd.flags & GLPixelFormat::Generic) || !pfd.rgba || (pfd.flags & request.flags) != request.flags)
         continue;
      if (!best) {
         best = i;
         bestPfd = pfd;
         continue;
      }
      bool wins = false;
      bool decided = false;
      // Color, depth and stencil are looked at in that order, and each only while the best format
      // so far misses the request. An exact match or a larger value wins. Asking for 32-bit color,
      // depth 24 and stencil 0 on a 32-bit desktop starts with format 1; format 3 then wins on its
      // exact stencil, and format 4 changes nothing.
      if (bestPfd.colorBits != request.colorBits) {
         wins = pfd.colorBits == request.colorBits || pfd.colorBits > bestPfd.colorBits;
         decided = wins;
      }
      if (!decided && bestPfd.depthBits != request.depthBits) {
         wins = pfd.depthBits == request.depthBits || pfd.depthBits > bestPfd.depthBits;
         decided = wins;
      }
      // More stencil bits than the best has are a gain only if the request wants stencil at all.
      if (!decided && bestPfd.stencilBits != request.stencilBits)
         wins = pfd.stencilBits == request.stencilBits || (pfd.stencilBits > bestPfd.stencilBits && request.stencilBits);
      if (wins) {
         best = i;
         bestPfd = pfd;
      }
   }
   // On success the request is replaced by the chosen format's description; on 0 it is left as the
   // caller filled it.
   if (best)
      request = bestPfd;
   return best;
}

S32 GLWindow::osClass()
{
   // The version query answers one fixed, current NT-family version.
   return 0;
}

void* GLWindow::loadLibrary(const char* name)
{
   const char* file = name;
   if (std::strcmp(name, "opengl32") == 0)
      file = "libGL.so.1";
   else if (std::strcmp(name, "glu32") == 0)
      file = "libGLU.so.1";
   else if (!std::strchr(name, '/') && std::strstr(name, ".so") == nullptr)
      return nullptr; // Libraries of other systems (Direct3D, Glide) do not exist here.
   // RTLD_NOW resolves the library's symbols at once, so a broken library fails here, where bind
   // can report it, and not at a later call. RTLD_LOCAL keeps its names out of the program's
   // global symbols.
   return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

void* GLWindow::findSymbol(void* library, const char* name)
{
   // The check matters because dlsym takes a null handle as the default search through the whole
   // program on Linux, and could find a symbol although no library is loaded.
   return library ? dlsym(library, name) : nullptr;
}

void GLWindow::freeLibrary(void* library)
{
   if (library)
      dlclose(library);
}

void* GLWindow::findWGLFunction(const char* name)
{
   // Searches the basic functions only; names such as wglSwapIntervalEXT are found through
   // wglGetProcAddress.
   for (const NamedFunction& entry : kWGLTable)
      if (std::strcmp(entry.name, name) == 0)
         return entry.address;
   return nullptr;
}

// ---- the window services of the video layer ----

Resolution Video::getDesktopResolution()
{
   // The desktop is there before any display device: ask the window layer.
   Platform::DesktopMetrics metrics;
   Platform::getDesktopMetrics(metrics);
   return Resolution(metrics.width, metrics.height, metrics.bpp);
}

void Video::minimizeWindow()
{
   GLWindow::minimizeGameWindow();
}

void Video::readAdapterIds(char* vendor, char* device)
{
   // The first display adapter the PCI bus lists.
   DIR* dir = opendir("/sys/class/drm");
   if (!dir)
      return;
   while (dirent* entry = readdir(dir)) {
      // Names with a dash, such as card0-HDMI-A-1, are connectors of a card and not adapters.
      if (std::strncmp(entry->d_name, "card", 4) != 0 || std::strchr(entry->d_name, '-'))
         continue;
      char path[512];
      unsigned vendorId = 0, deviceId = 0;
      std::snprintf(path, sizeof(path), "/sys/class/drm/%s/device/vendor", entry->d_name);
      // A card without these files is passed over. If no card yields both numbers, vendor and
      // device are left untouched, so the caller should fill them beforehand.
      FILE* file = std::fopen(path, "r");
      if (!file)
         continue;
      bool okVendor = std::fscanf(file, "%x", &vendorId) == 1;
      std::fclose(file);
      std::snprintf(path, sizeof(path), "/sys/class/drm/%s/device/device", entry->d_name);
      file = std::fopen(path, "r");
      if (!file)
         continue;
      bool okDevice = std::fscanf(file, "%x", &deviceId) == 1;
      std::fclose(file);
      if (okVendor && okDevice) {
         // Both buffers need at least 9 bytes: four for the tag, four hex digits and the
         // terminator. The mask keeps the number to four digits, so 0x1a2b becomes VEN_1A2B.
         std::snprintf(vendor, 9, "VEN_%04X", vendorId & 0xFFFF);
         std::snprintf(device, 9, "DEV_%04X", deviceId & 0xFFFF);
         break;
      }
   }
   closedir(dir);
}
