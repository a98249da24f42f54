// The OpenGL display device on the game window, over the system GL library.
#include <SDL2/SDL.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <string>

#include "base/log.h"
#include "base/settings.h"
#include "platform/cardProfile.h"
#include "platform/gameInterface.h"
#include "platform/platformAlert.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"

namespace
{
bool s16BitColor = false;
// Raised by scanDisplayCapabilities and not lowered again; createOpenGLDevice reads the 32-bit and
// both-depths flags when the desktop is below 16 bits, to decide whether the user must be told to
// change depth.
bool sHas16BitModes = false;
bool sHas32BitModes = false;
bool sHasBothModes = false;
bool sFirstFullScreenActivation = false;

// The smallest mode the device lists or sets.
constexpr U32 kMinWidth = 640;
constexpr U32 kMinHeight = 480;

// The game may not exist yet when the device is first activated, so the null check makes this a
// no-op then. The same holds for textureResurrect.
void textureKill()
{
   if (Game)
      Game->textureKill();
}

void textureResurrect()
{
   if (Game)
      Game->textureResurrect();
}

// Notes which colour depths the display offers. It runs before the probe in createOpenGLDevice,
// which relies on the flags.
void scanDisplayCapabilities()
{
   Vector<Resolution> modes;
   GLWindow::listDisplayModes(modes);
   for (const Resolution& res : modes) {
      // This floor is lower than the one for listed modes: a 512x384 mode counts towards the depth
      // flags here, yet initDevice leaves it out of mResolutionList.
      if (res.w < 480 || res.h < 360)
         continue;
      if (res.bpp == 16)
         sHas16BitModes = true;
      if (res.bpp == 32)
         sHas32BitModes = true;
   }
   sHasBothModes = sHas16BitModes && sHas32BitModes;
}

// The result can be null, for instance when no context is current, so callers check it before
// printing or comparing.
const char* glText(GLenum name)
{
   return (const char*)glGetString(name);
}

void alertNeeds16Bit()
{
   Platform::alertOK("Requires 16-Bit Desktop",
                     "You must run in 16-bit color to run a Quessa game.\nPlease quit the game, set your desktop color "
                     "depth to 16-bit\nand then restart the application.");
}

class OpenGLDevice : public DisplayDevice
{
public:
   // A virtual call made in a constructor runs this class's version, so an override in a further
   // derived class would not be reached from here.
   OpenGLDevice() { initDevice(); }

   // Rebuilds the mode list from scratch, so it can be called again. Only modes of at least
   // 640x480 in 16 or 32 bits are kept, each once, in the order the window layer reports them;
   // setScreenMode picks full-screen modes from this list.
   void initDevice() override
   {
      mDeviceName = "OpenGL";
      mResolutionList.clear();
      Vector<Resolution> modes;
      GLWindow::listDisplayModes(modes);
      for (const Resolution& res : modes) {
         if (res.w < kMinWidth || res.h < kMinHeight || (res.bpp != 16 && res.bpp != 32))
            continue;
         bool listed = false;
         for (const Resolution& have : mResolutionList)
            listed = listed || have == res;
         if (!listed)
            mResolutionList.push_back(res);
      }
   }

   void setFullScreenOnly(bool on) { mFullScreenOnly = on; }

   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint) override;
   void swapBuffers() override { wglSwapBuffers(GLWindow::state().dc); }
   const char* getDriverInfo() override;
   bool getGammaCorrection(F32& gamma) override;
   bool setGammaCorrection(F32 gamma) override;
   bool setVerticalSync(bool on) override;

private:
   std::string mDriverInfo;
   // True only when activate managed to read the ramp; shutdown writes mSavedGammaRamp back only
   // then, so a ramp of zeros is never applied.
   bool mRestoreGamma = false;
   U16 mSavedGammaRamp[3 * 256] = {};
};

// Tears down whatever context and window exist, binds the GL library anew, and lets setScreenMode
// build the replacements. What needs a current context (driver strings, texture reload,
// extensions, card profile) follows after that. A false return means a context could not be
// released or the mode could not be set.
bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   GLWindow::State& ws = GLWindow::state();
   Con::printf("Activating the OpenGL display device...");

   bool killed = false;
   // The order matters: textures go while their context is still current, then the context is
   // released and deleted, then the device context, and the window last, since each depends on the
   // next.
   if (ws.rc) {
      Con::printf("Killing the texture manager...");
      textureKill();
      killed = true;
      Con::printf("Making the rendering context not current...");
      if (!wglMakeCurrent(nullptr, nullptr))
         return false;
      Con::printf("Deleting the rendering context ...");
      if (!wglDeleteContext(ws.rc))
         return false;
      ws.rc = nullptr;
   }
   if (ws.window) {
      if (ws.dc) {
         Con::printf("Releasing the device context...");
         GLWindow::releaseDC(ws.dc);
      }
      Con::printf("Destroying the window...");
      GLWindow::destroyGameWindow();
   }

   if (GLBinding::isGLLoaded())
      GLBinding::unbind();
   GLBinding::bind("opengl32", "glu32");

   // The early profiling pass is for one older system version only, which
   // this platform never reports; only its once-per-process flag remains.
   if (!mFullScreenOnly && fullScreen && !sFirstFullScreenActivation)
      sFirstFullScreenActivation = true;

   // A mode change refused later leaves the window as it was; a refusal here
   // would leave no window at all, so a size below the smallest opens at it.
   if (width < kMinWidth || height < kMinHeight) {
      Con::warnf("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!");
      // Each side is raised on its own: 800x400 opens at 800x480, and 320x240 at 640x480.
      const U32 usedWidth = width < kMinWidth ? kMinWidth : width;
      const U32 usedHeight = height < kMinHeight ? kMinHeight : height;
      Con::warnf("OpenGLDevice::activate -- %ux%u was asked for; the window opens at %ux%u, the smallest this device "
                 "takes.",
                 width, height, usedWidth, usedHeight);
      width = usedWidth;
      height = usedHeight;
   }
   // Forced, so that the mode is set even if it equals the recorded one: the window was just
   // destroyed and has to be built again. No repaint is asked for, because the textures are not
   // back yet.
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;

   mRestoreGamma = GLWindow::getGammaRamp(mSavedGammaRamp);

   const char* vendor = glText(GL_VENDOR);
   const char* renderer = glText(GL_RENDERER);
   const char* version = glText(GL_VERSION);
   Con::printf("OpenGL driver information:");
   if (vendor)
      Con::printf("  Vendor: %s", vendor);
   if (renderer)
      Con::printf("  Renderer: %s", renderer);
   if (version)
      Con::printf("  Version: %s", version);

   // setScreenMode found no context to tear down, so it did not reload textures itself; the reload
   // for the ones killed above has to happen here, now that a new context is current.
   if (killed) {
      Con::printf("Resurrecting the texture manager...");
      textureResurrect();
   }

   GLBinding::initExtensions();
   Settings::set("$pref::Video::displayDevice", mDeviceName);

   // The card is profiled again only when the vendor or renderer text differs from the one on
   // record. Null strings become empty ones first, as strcmp needs valid pointers.
   if (!Settings::getBool("$DisableSystemProfiling")) {
      const char* v = vendor ? vendor : "";
      const char* r = renderer ? renderer : "";
      if (std::strcmp(v, Settings::get("$pref::Video::profiledVendor")) != 0 ||
          std::strcmp(r, Settings::get("$pref::Video::profiledRenderer")) != 0)
         profileCard(v, r);
   }

   filterResolutions();

   // setScreenMode has just stored the state it reached in this preference, so this reads that
   // state, or the caller's wish for full screen.
   bool fs = Settings::getBool("$pref::Video::fullScreen", true) || fullScreen;
   Resolution cur = Video::getResolution();
   // The current mode fills in for whatever sscanf doesn't read: a setting of "800 600" changes
   // width and height and leaves the depth as it is.
   S32 w = S32(cur.w), h = S32(cur.h), b = S32(cur.bpp);
   std::sscanf(Settings::get(fs ? "$pref::Video::resolution" : "$pref::Video::windowedRes"), "%d %d %d", &w, &h, &b);
   setScreenMode(U32(w), U32(h), U32(b), fs, false, false);

   // Without swap control the wish still decides whether frames are paced.
   setVerticalSync(!Settings::getBool("$pref::Video::disableVerticalSync"));

   Settings::setBool("$pref::OpenGL::allowTexGen", true);
   return true;
}

// Settles the mode first, then either keeps the window and context or tears them down, and
// afterwards creates whatever is missing: window, device context, pixel format, rendering context.
// Each later step tests the shared GLWindow state rather than which path was taken, so the
// pointers there must be null once their object is gone.
bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   GLWindow::State& ws = GLWindow::state();
   bool safe = Settings::getBool("$pref::Video::safeModeOn");
   bool fs = fullScreen;

   if (!fs) {
      if (mFullScreenOnly) {
         Con::warnf("OpenGLDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
         fs = true;
      }
      else if (width >= ws.workWidth || height >= ws.workHeight)
         Con::warnf("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
   }

   // Unlike activate, this refuses a small size outright; nothing has been touched yet, so the
   // present window stays as it was.
   if (width < kMinWidth || height < kMinHeight) {
      Con::warnf("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!");
      return false;
   }

   if (fs) {
      if (mFullScreenOnly && bpp != 16)
         bpp = 16;
      // The closest listed mode; an empty list keeps the request.
      S32 best = -1;
      // The largest U32, so that the first mode examined always becomes the best so far.
      U32 bestScore = ~0u;
      for (U32 i = 0; i < mResolutionList.size(); i++) {
         const Resolution& r = mResolutionList[i];
         if (r == Resolution(width, height, bpp)) {
            best = S32(i);
            break;
         }
         // The score is the pixel distance in both directions, plus 1 for another depth. For
         // 1000x700x32, 1024x768x32 scores 68 + 24 = 92 and 800x600x32 scores 100 + 200 = 300, so
         // the first wins. Size therefore outweighs depth, and on a tie the earlier mode stays.
         U32 score = U32(std::abs(S32(height) - S32(r.h)) + std::abs(S32(width) - S32(r.w))) + (r.bpp != bpp ? 1 : 0);
         if (score < bestScore) {
            bestScore = score;
            best = S32(i);
         }
      }
      if (best >= 0) {
         width = mResolutionList[best].w;
         height = mResolutionList[best].h;
         bpp = mResolutionList[best].bpp;
      }
   }
   else
      bpp = ws.desktopBpp;

   // The comparison comes after the mode is settled, so a request that is rounded to the mode
   // already showing also ends here without any work.
   Resolution cur = Video::getResolution();
   if (!forceIt && Resolution(width, height, bpp) == cur && fs == Video::isFullScreen())
      return true;

   Con::printf("Setting screen mode to %dx%dx%d (%s)...", S32(width), S32(height), S32(bpp), fs ? "fs" : "w");

   bool killed = false;
   // Window and context survive only if the depth stays the same. Safe mode narrows this further:
   // it rebuilds them for every change except one from windowed to windowed.
   if (bpp == cur.bpp && (!safe || (!Video::isFullScreen() && !fs))) {
      if (fs != Video::isFullScreen()) {
         Con::printf("Changing the window style...");
         GLWindow::setWindowStyle(fs);
      }
   }
   else {
      if (ws.rc) {
         // If the textures are already waiting to be resurrected they are not killed a second
         // time, and killed stays false, so this call does not reload them either.
         if (!Video::needsResurrect()) {
            Con::printf("Killing the texture manager...");
            textureKill();
            killed = true;
         }
         Con::printf("Making the rendering context not current...");
         if (!wglMakeCurrent(nullptr, nullptr))
            return false;
         Con::printf("Deleting the rendering context...");
         // With the preference off the context is not deleted, only dropped from ws.rc; the null
         // pointer is what makes a new one get created further down.
         if (Settings::getBool("$pref::Video::deleteContext", true) && !wglDeleteContext(ws.rc))
            return false;
         ws.rc = nullptr;
      }
      if (ws.dc) {
         Con::printf("Releasing the device context...");
         GLWindow::releaseDC(ws.dc);
      }
      if (ws.window) {
         Con::printf("Destroying the window...");
         GLWindow::destroyGameWindow();
      }
   }

   // Taken after the teardown, so it is true only for a window that was kept. A kept window must
   // be resized for full screen, while a new one is already created at the right size.
   bool windowExisted = ws.window != nullptr;
   if (!(fs == false && ws.window)) {
      if (fs) {
         Con::printf("Changing the display settings to %dx%dx%d...", S32(width), S32(height), S32(bpp));
         // On refusal the full-screen flag and the preference are both cleared and the desktop
         // mode is put back, so the recorded state matches the display again before the user is
         // told.
         if (!GLWindow::changeDisplayMode(width, height, bpp)) {
            Video::setFullScreenFlag(false);
            Settings::setBool("$pref::Video::fullScreen", false);
            GLWindow::restoreDisplayMode();
            Con::errorf("OpenGLDevice::setScreenMode - ChangeDisplaySettings failed.");
            Platform::alertOK("Display Change Failed", "The specified mode is not supported by this device.");
            return false;
         }
         Video::setFullScreenFlag(true);
      }
   }
   if (!fs && Video::isFullScreen()) {
      Con::printf("Changing to the desktop display settings (%dx%dx%d)...", S32(ws.desktopWidth), S32(ws.desktopHeight),
                  S32(ws.desktopBpp));
      GLWindow::restoreDisplayMode();
      Video::setFullScreenFlag(false);
   }
   // Stores the state actually reached, not the one requested; activate reads it back straight
   // after its first call.
   Settings::setBool("$pref::Video::fullScreen", Video::isFullScreen());

   bool newWindow = false;
   if (!ws.window) {
      Con::printf("Creating a new %swindow...", fs ? "full-screen " : "");
      if (!GLWindow::createGameWindow(width, height, fs))
         return false;
      newWindow = true;
   }

   if (!fs) {
      // Centres the window in the work area: 800x600 in 1920x1040 goes to (560, 220). A side that
      // fills or exceeds the area starts at 0, which keeps the top left corner on the screen.
      S32 x = width < ws.workWidth ? S32(ws.workWidth - width) / 2 : 0;
      S32 y = height < ws.workHeight ? S32(ws.workHeight - height) / 2 : 0;
      if (!GLWindow::setWindowPosition(x, y, width, height)) {
         Con::errorf("OpenGLDevice::setScreenMode\nSetWindowPos failed trying to move the window to (%d,%d) and size it to %dx%d.",
                     x, y, S32(width), S32(height));
         return false;
      }
   }
   else if (windowExisted && !GLWindow::setWindowPosition(0, 0, width, height)) {
      Con::errorf("OpenGLDevice::setScreenMode\nSetWindowPos failed to move the window to (0,0) and size it to %dx%d.",
                  S32(width), S32(height));
      return false;
   }

   bool newDC = false;
   if (!ws.dc) {
      Con::printf("Acquiring a new device context...");
      ws.dc = GLWindow::getDC(ws.window);
      if (!ws.dc)
         return false;
      newDC = true;
   }

   // A kept window keeps the pixel format it has; only a new one needs a choice. This must precede
   // wglCreateContext, which works from the format set on the device context.
   if (newWindow) {
      GLPixelFormat pfd;
      GLWindow::setPixelFormatRequest(pfd, U8(bpp), 24, 8, false);
      S32 format = GLWindow::chooseBestPixelFormat(ws.dc, pfd);
      if (!format)
         return false;
      // Overwrites the request with what the chosen format really offers, so the lines logged
      // below show the bits obtained, not those asked for.
      wglDescribePixelFormat(ws.dc, format, sizeof(pfd), &pfd);
      if (!wglSetPixelFormat(ws.dc, format, &pfd))
         return false;
      Con::printf("Pixel format set:");
      Con::printf("  %d color bits, %d depth bits, %d stencil bits", pfd.colorBits, pfd.depthBits, pfd.stencilBits);
   }

   if (!ws.rc) {
      Con::printf("Creating a new rendering context...");
      ws.rc = wglCreateContext(ws.dc);
      if (!ws.rc)
         return false;
      Con::printf("Making the new rendering context current...");
      if (!wglMakeCurrent(ws.dc, ws.rc))
         return false;
      // GL assumes rows padded to 4 bytes by default: a row of three RGB pixels is 9 bytes but
      // would be read as 12. It is set before the textures are reloaded, so their uploads already
      // use it; the second call below covers a context that was kept.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (killed) {
         Con::printf("Resurrecting the texture manager...");
         textureResurrect();
      }
   }
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   // During activate the extensions are not initialized until later, so activate calls
   // setVerticalSync again at its end.
   if (newDC)
      setVerticalSync(!Settings::getBool("$pref::Video::disableVerticalSync"));

   Video::setCurrentResolution(Resolution(width, height, bpp));
   GLWindow::setWindowSize(width, height);
   // Room for four-digit sizes: "1920 1080 32" takes 12 characters and the terminator. The format
   // matches the sscanf in activate.
   char text[15];
   std::snprintf(text, sizeof(text), "%d %d %d", S32(width), S32(height), S32(bpp));
   Settings::set(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", text);

   GLWindow::showGameWindow();
   if (fs)
      GLWindow::setWindowPosition(0, 0, width, height);

   if (repaint && Game)
      Game->resetCanvas();
   return true;
}

// Works even when only some of the parts exist, and ignores failures so that the remaining steps
// still run. The window itself is left in place; activate destroys it if the device is started
// again.
void OpenGLDevice::shutdown()
{
   GLWindow::State& ws = GLWindow::state();
   Con::printf("Shutting down the OpenGL display device...");
   if (ws.rc) {
      if (mRestoreGamma)
         GLWindow::setGammaRamp(mSavedGammaRamp);
      Con::printf("Making the GL rendering context not current...");
      wglMakeCurrent(nullptr, nullptr);
      if (Settings::getBool("$pref::Video::deleteContext", true)) {
         Con::printf("Deleting the GL rendering context...");
         wglDeleteContext(ws.rc);
      }
      ws.rc = nullptr;
   }
   if (ws.dc) {
      Con::printf("Releasing the device context...");
      GLWindow::releaseDC(ws.dc);
   }
   if (Video::isFullScreen()) {
      Con::printf("Restoring the desktop display settings (%dx%dx%d)...", S32(ws.desktopWidth), S32(ws.desktopHeight),
                  S32(ws.desktopBpp));
      GLWindow::restoreDisplayMode();
   }
}

// Returns vendor, renderer, version and extensions with tabs between them. A missing string
// becomes an empty field, so there are always three separators from this function. The pointer
// belongs to mDriverInfo and holds only until the next call or the end of the device.
const char* OpenGLDevice::getDriverInfo()
{
   const char* parts[4] = {glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION), glText(GL_EXTENSIONS)};
   mDriverInfo.clear();
   for (U32 i = 0; i < 4; i++) {
      if (i)
         mDriverInfo += '\t';
      mDriverInfo += parts[i] ? parts[i] : "";
   }
   return mDriverInfo.c_str();
}

// Recovers the exponent from the first of the ramp's three 256-entry runs by inverting
// setGammaCorrection: each entry gives log(r / 65535) / log(v / 256), and the results are
// averaged. An entry of 16383 at v = 128 gives log(0.25) / log(0.5), about 2.
bool OpenGLDevice::getGammaCorrection(F32& gamma)
{
   U16 ramp[3 * 256];
   if (!GLWindow::getGammaRamp(ramp))
      return false;
   F32 sum = 0.0f;
   S32 count = 0;
   // Starts at 1 because the logarithm of 0 is not finite. Entries of 0 are skipped for the same
   // reason, and entries of 65535 because they are clipped and say nothing about the exponent. If
   // none is left, gamma is reported as 1.
   for (S32 v = 1; v < 256; v++) {
      U16 r = ramp[v];
      if (r == 0 || r == 65535)
         continue;
      sum += F32(std::log(F64(r) / 65535.0) / std::log(F64(v) / 256.0));
      count++;
   }
   gamma = count ? sum / F32(count) : 1.0f;
   return true;
}

bool OpenGLDevice::setGammaCorrection(F32 gamma)
{
   U16 ramp[3 * 256];
   for (S32 i = 0; i < 256; i++) {
      // The factor is 1/256, so at gamma 1 entry 128 becomes 32767 and entry 255 becomes 65279,
      // just short of full scale. All three runs get the same curve.
      U16 value = U16(std::pow(F32(i) * 0.00390625f, gamma) * 65535.0f);
      ramp[i] = ramp[256 + i] = ramp[512 + i] = value;
   }
   return GLWindow::setGammaRamp(ramp);
}

bool OpenGLDevice::setVerticalSync(bool on)
{
   // The wish is recorded before the extension check, so it is kept even when the driver has no
   // swap control and false is returned.
   mVerticalSyncWanted = on;
   if (!gGLState.extSwapControl)
      return false;
   return wglSwapIntervalEXT(on ? 1 : 0) != 0;
}
}

// Probes the driver with a hidden window and creates the device only if a usable pixel format
// turns up; otherwise it returns null. The probe's window and library binding are gone by the end,
// and activate sets up its own. The caller receives a device allocated with new.
DisplayDevice* createOpenGLDevice()
{
   if (!GLWindow::startVideo())
      return nullptr;
   scanDisplayCapabilities();
   bool valid = false;
   bool fullScreenOnly = false;

   if (GLBinding::isGLLoaded())
      GLBinding::unbind();
   if (!GLBinding::bind("opengl32", "glu32"))
      return nullptr;

   SDL_Window* test = SDL_CreateWindow("", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
   if (!test) {
      GLBinding::unbind();
      return nullptr;
   }
   GLDeviceContext* dc = GLWindow::getDC(test);
   const GLWindow::State& ws = GLWindow::state();

   GLPixelFormat pfd;
   GLWindow::setPixelFormatRequest(pfd, 16, 16, 8, false);
   S32 format = GLWindow::chooseBestPixelFormat(dc, pfd);
   if (format) {
      wglDescribePixelFormat(dc, format, sizeof(pfd), &pfd);
      // A format flagged as generic rules the device out.
      valid = !(pfd.flags & GLPixelFormat::Generic);
      if (valid) {
         if (ws.desktopBpp == 16 || pfd.colorBits == 16)
            s16BitColor = true;
         // On a desktop below 16 bits without 32-bit modes, a deeper format is tried. If even that
         // comes back with 16 colour bits, the user is told to change the desktop depth and no
         // device is made.
         if (ws.desktopBpp < 16 && !sHas32BitModes) {
            GLPixelFormat deep;
            GLWindow::setPixelFormatRequest(deep, 32, 24, 8, false);
            S32 deepFormat = GLWindow::chooseBestPixelFormat(dc, deep);
            if (deepFormat) {
               wglDescribePixelFormat(dc, deepFormat, sizeof(deep), &deep);
               if (deep.colorBits == 16) {
                  alertNeeds16Bit();
                  valid = false;
               }
            }
         }
         else if (GLWindow::osClass() == 0 && pfd.colorBits == 16)
            fullScreenOnly = true;
      }
   }
   else if (ws.desktopBpp < 16 && !sHasBothModes)
      alertNeeds16Bit();
   // A desktop below 16 bits with both depths listed would be switched to
   // 16 bits and tried again; this platform cannot switch the desktop depth.

   GLWindow::releaseDC(dc);
   // The window goes after its device context and before the library is unbound.
   SDL_DestroyWindow(test);
   GLBinding::unbind();

   if (!valid)
      return nullptr;
   OpenGLDevice* device = new OpenGLDevice;
   // From here on setScreenMode turns windowed requests into full-screen ones and asks for 16
   // bits.
   device->setFullScreenOnly(fullScreenOnly);
   return device;
}

