#include "platform/platformVideo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "game/demoGame.h"
#include "platform/gameInterface.h"
#include "platform/platformGL.h"
#include "base/str.h"
#include "platformLinux/linuxGLWindow.h"

DefineConsoleLibrary(platformVideo)

namespace
{
Vector<DisplayDevice*> sDeviceList;
DisplayDevice* sCurrentDevice = nullptr;
Resolution sCurrentRes;
bool sFullScreen = false;
bool sChanging = false;
bool sNeedResurrect = false;
bool sReactivating = false;
bool sDeactivated = false;
F32 sGammaOffset = 0.0f;
F32 sBaseGamma = -1.0f;

// Keeps the changing flag set for the life of one device operation.
struct ChangingScope
{
   ChangingScope() { sChanging = true; }
   ~ChangingScope() { sChanging = false; }
};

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

bool knowBaseGamma()
{
   return sBaseGamma != -1.0f || Video::getGammaCorrection(sBaseGamma);
}

/// "%d %d %d" from a preference; missing parts keep the given values.
void readResolutionPref(bool fullScreen, U32& width, U32& height, U32& bpp)
{
   const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   S32 w = S32(width), h = S32(height), b = S32(bpp);
   std::sscanf(text, "%d %d %d", &w, &h, &b);
   width = U32(w);
   height = U32(h);
   bpp = U32(b);
}

void removeDevice(S32 index)
{
   DisplayDevice* device = sDeviceList[index];
   if (device == sCurrentDevice)
      sCurrentDevice = nullptr;
   sDeviceList.erase(U32(index));
   delete device;
}
}

// ---------------------------------------------------------------------------
// DisplayDevice

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
   return setScreenMode(width, height, bpp, Video::isFullScreen(), false, true);
}

bool DisplayDevice::toggleFullScreen()
{
   Resolution res = Video::getResolution();
   return setScreenMode(res.w, res.h, res.bpp, !Video::isFullScreen(), false, true);
}

void DisplayDevice::filterResolutions()
{
   if (Con::getBoolVariable("$pref::Video::clipHigh"))
      for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; i--)
         if (mResolutionList[i].w > 1152 || mResolutionList[i].h > 864)
            mResolutionList.erase(U32(i));
   if (Con::getBoolVariable("$pref::Video::only16"))
      for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; i--)
         if (mResolutionList[i].bpp == 32)
            mResolutionList.erase(U32(i));
}

const char* DisplayDevice::getResolutionList()
{
   filterResolutions();
   if (mResolutionList.empty())
      return "";
   U32 size = mResolutionList.size() * 15 + 1;
   char* text = Con::getReturnBuffer(size);
   text[0] = 0;
   U32 length = 0;
   for (const Resolution& res : mResolutionList) {
      char piece[15];
      std::snprintf(piece, sizeof(piece), "%d %d %d\t", S32(res.w), S32(res.h), S32(res.bpp));
      U32 pieceLength = U32(std::strlen(piece));
      std::memcpy(text + length, piece, pieceLength + 1);
      length += pieceLength;
   }
   text[length - 1] = 0;
   return text;
}

bool DisplayDevice::prevRes()
{
   if (mResolutionList.empty())
      return false;
   Resolution cur = Video::getResolution();
   U32 i = mResolutionList.size() - 1;
   for (; i > 0; i--) {
      const Resolution& r = mResolutionList[i];
      if (r.bpp == cur.bpp && r.w <= cur.w && r.h != cur.h)
         break;
   }
   const Resolution& pick = mResolutionList[i];
   if (pick.bpp != cur.bpp)
      return false;
   return Video::setResolution(pick.w, pick.h, pick.bpp);
}

bool DisplayDevice::nextRes()
{
   if (mResolutionList.empty())
      return false;
   Resolution cur = Video::getResolution();
   U32 last = mResolutionList.size() - 1;
   U32 i = 0;
   for (; i < last; i++) {
      const Resolution& r = mResolutionList[i];
      if (r.bpp == cur.bpp && r.w >= cur.w && r.h != cur.h)
         break;
   }
   const Resolution& pick = mResolutionList[i];
   if (pick.bpp != cur.bpp)
      return false;
   return Video::setResolution(pick.w, pick.h, pick.bpp);
}

// ---------------------------------------------------------------------------
// Video

void Video::init()
{
   destroy();
}

void Video::destroy()
{
   if (sCurrentDevice) {
      ChangingScope changing;
      sCurrentDevice->shutdown();
   }
   sCurrentDevice = nullptr;
   for (DisplayDevice* device : sDeviceList)
      delete device;
   sDeviceList.clear();
   // The base gamma was read from a device that is gone; the next one is asked again.
   sBaseGamma = -1.0f;
}

bool Video::installDevice(DisplayDevice* device)
{
   if (!device)
      return false;
   sDeviceList.push_back(device);
   return true;
}

bool Video::setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool wantOpenGL = strcasecmp(name, "OpenGL") == 0;
   bool wantD3D = strcasecmp(name, "D3D") == 0;
   bool allowD3D = Con::getBoolVariable("$pref::Video::allowD3D");
   bool allowOpenGL = Con::getBoolVariable("$pref::Video::allowOpenGL");

   S32 found = -1, openGL = -1, d3d = -1;
   for (U32 i = 0; i < sDeviceList.size(); i++) {
      const char* deviceName = sDeviceList[i]->getDeviceName();
      if (found < 0 && std::strcmp(deviceName, name) == 0)
         found = S32(i);
      if (openGL < 0 && std::strcmp(deviceName, "OpenGL") == 0)
         openGL = S32(i);
      if (d3d < 0 && std::strcmp(deviceName, "D3D") == 0)
         d3d = S32(i);
   }
   if (found < 0) {
      Con::warnf("\"%s\" display device not found!", name);
      return false;
   }

   if (sCurrentDevice && sCurrentDevice != sDeviceList[found]) {
      Con::printf("Deactivating the previous display device...");
      textureKill();
      sNeedResurrect = true;
      sCurrentDevice->shutdown();
   }

   // A request is only redirected to a device that is actually installed;
   // without one the requested device is used as it is.
   if (openGL >= 0 && !allowOpenGL && (!wantOpenGL || d3d >= 0)) {
      if (wantOpenGL) {
         readResolutionPref(fullScreen, width, height, bpp);
         return setDevice("D3D", width, height, bpp, fullScreen);
      }
      removeDevice(openGL);
   }
   else if (d3d >= 0 && !allowD3D && (!wantD3D || openGL >= 0)) {
      if (wantD3D) {
         readResolutionPref(fullScreen, width, height, bpp);
         return setDevice("OpenGL", width, height, bpp, fullScreen);
      }
      removeDevice(d3d);
   }
   else if (d3d >= 0 && wantOpenGL && !Con::getBoolVariable("$pref::Video::preferOpenGL") &&
            !Con::getBoolVariable("$pref::Video::appliedPref")) {
      readResolutionPref(fullScreen, width, height, bpp);
      Con::setBoolVariable("$pref::Video::appliedPref", true);
      return setDevice("D3D", width, height, bpp, fullScreen);
   }
   else
      Con::setBoolVariable("$pref::Video::appliedPref", true);

   Con::printf("Activating the %s display device...", name);
   sCurrentDevice = findDevice(name);
   bool result;
   {
      ChangingScope changing;
      result = sCurrentDevice->activate(width, height, bpp, fullScreen);
   }
   sDeactivated = false;

   if (result) {
      if (sNeedResurrect) {
         textureResurrect();
         sNeedResurrect = false;
      }
      if (knowBaseGamma())
         setGammaCorrection(sGammaOffset + sBaseGamma);
      Con::evaluate("resetCanvas();");
   }

   GLint maxTextureSize = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
   if (maxTextureSize > 0)
      Con::printf("Max Texture Size reported as: %d", maxTextureSize);
   else
      Con::warnf("Max Texture Size reported as: %d !", maxTextureSize);
   return result;
}

bool Video::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   if (!sCurrentDevice)
      return false;
   ChangingScope changing;
   return sCurrentDevice->setScreenMode(width, height, bpp, fullScreen, false, true);
}

bool Video::setResolution(U32 width, U32 height, U32 bpp)
{
   if (!sCurrentDevice)
      return false;
   if (bpp == 0)
      bpp = sCurrentRes.bpp;
   ChangingScope changing;
   return sCurrentDevice->setResolution(width, height, bpp);
}

bool Video::toggleFullScreen()
{
   if (!sCurrentDevice)
      return false;
   ChangingScope changing;
   return sCurrentDevice->toggleFullScreen();
}

bool Video::prevResolution()
{
   if (!sCurrentDevice)
      return false;
   ChangingScope changing;
   return sCurrentDevice->prevRes();
}

bool Video::nextResolution()
{
   if (!sCurrentDevice)
      return false;
   ChangingScope changing;
   return sCurrentDevice->nextRes();
}

Resolution Video::getResolution()
{
   return sCurrentRes;
}

bool Video::isFullScreen()
{
   return sFullScreen;
}

void Video::clearMode()
{
   sCurrentRes = Resolution();
   sFullScreen = false;
}

const char* Video::getDeviceList()
{
   if (sDeviceList.empty())
      return "";
   U32 size = 1;
   for (DisplayDevice* device : sDeviceList)
      size += U32(std::strlen(device->getDeviceName())) + 1;
   char* text = Con::getReturnBuffer(size);
   text[0] = 0;
   for (U32 i = 0; i < sDeviceList.size(); i++) {
      if (i)
         std::strcat(text, "\t");
      std::strcat(text, sDeviceList[i]->getDeviceName());
   }
   return text;
}

DisplayDevice* Video::findDevice(const char* name)
{
   for (DisplayDevice* device : sDeviceList)
      if (std::strcmp(device->getDeviceName(), name) == 0)
         return device;
   return nullptr;
}

DisplayDevice* Video::getCurrentDevice()
{
   return sCurrentDevice;
}

const char* Video::getResolutionList()
{
   return sCurrentDevice ? sCurrentDevice->getResolutionList() : "";
}

const char* Video::getDriverInfo()
{
   return sCurrentDevice ? sCurrentDevice->getDriverInfo() : "";
}

void Video::swapBuffers()
{
   if (sCurrentDevice)
      sCurrentDevice->swapBuffers();
}

bool Video::getGammaCorrection(F32& gamma)
{
   return sCurrentDevice && sCurrentDevice->getGammaCorrection(gamma);
}

bool Video::setGammaCorrection(F32 gamma)
{
   return sCurrentDevice && sCurrentDevice->setGammaCorrection(gamma);
}

bool Video::setVerticalSync(bool on)
{
   return sCurrentDevice && sCurrentDevice->setVerticalSync(on);
}

void Video::deactivate()
{
   if (sChanging)
      return;
   pauseGameInput(sFullScreen);
   if (sCurrentDevice && sFullScreen) {
      ChangingScope changing;
      textureKill();
      sCurrentDevice->shutdown();
      GLWindow::minimizeGameWindow();
   }
   sDeactivated = true;
}

void Video::reactivate()
{
   if (sChanging)
      return;
   if (sCurrentDevice && sFullScreen) {
      {
         ChangingScope changing;
         sReactivating = true;
         sCurrentDevice->activate(sCurrentRes.w, sCurrentRes.h, sCurrentRes.bpp, true);
      }
      sReactivating = false;
      sDeactivated = false;
      textureResurrect();
      if (sBaseGamma != -1.0f)
         setGammaCorrection(sBaseGamma + sGammaOffset);
   }
   resumeGameInput();
}

void Video::detectDevices()
{
   Con::printf("Video Init:");
   init();
   Con::printf(installDevice(createOpenGLDevice()) ? "   Accelerated OpenGL display device detected."
                                                   : "   Accelerated OpenGL display device not detected.");
   Con::printf(installDevice(createD3DDevice()) ? "   Accelerated D3D device detected."
                                                : "   Accelerated D3D device not detected.");
   Con::printf(installDevice(createVoodoo2Device()) ? "   Voodoo 2 display device detected."
                                                    : "   Voodoo 2 display device not detected.");
   Con::printf("%s", "");
}

void Video::setCurrentResolution(const Resolution& res)
{
   sCurrentRes = res;
}

void Video::setFullScreenFlag(bool fullScreen)
{
   sFullScreen = fullScreen;
}

bool Video::needsResurrect()
{
   return sNeedResurrect;
}

bool Video::isReactivating()
{
   return sReactivating;
}

bool Video::isDeactivated()
{
   return sDeactivated;
}

bool Video::isChanging()
{
   return sChanging;
}

// ---------------------------------------------------------------------------
// Script functions

ConsoleFunctionGroupBegin(Video, "Video control functions.");

ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "( string deviceName, int width, int height=NULL, int bpp=NULL, bool fullScreen=NULL )"
                "Attempt to set the screen mode using as much information as is provided.")
{
   Resolution res = Video::getResolution();
   U32 width = argc > 2 ? U32(std::atoi(argv[2])) : res.w;
   U32 height = argc > 3 ? U32(std::atoi(argv[3])) : res.h;
   U32 bpp = argc > 4 ? U32(std::atoi(argv[4])) : res.bpp;
   bool fullScreen = argc > 5 ? Str::toBool(argv[5]) : Video::isFullScreen();
   return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "( int width, int height, int bpp, bool fullScreen )")
{
   return Video::setScreenMode(U32(std::atoi(argv[1])), U32(std::atoi(argv[2])), U32(std::atoi(argv[3])),
                               Str::toBool(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "")
{
   return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "Is the game running full-screen?")
{
   return Video::isFullScreen();
}

ConsoleFunction(switchBitDepth, bool, 1, 1, "Switch between 16 or 32 bits. Only works in full screen.")
{
   if (!Video::isFullScreen()) {
      Con::warnf("Can only switch bit depth in full-screen mode!");
      return false;
   }
   Resolution res = Video::getResolution();
   return Video::setResolution(res.w, res.h, res.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "Switch to previous resolution.")
{
   return Video::prevResolution();
}

ConsoleFunction(nextResolution, bool, 1, 1, "Switch to next resolution.")
{
   return Video::nextResolution();
}

ConsoleFunction(getRes, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   Resolution res = Video::getResolution();
   char* text = Con::getReturnBuffer(16);
   std::snprintf(text, 16, "%d %d %d", S32(res.w), S32(res.h), S32(res.bpp));
   return text;
}

ConsoleFunction(setRes, bool, 3, 4, "( int width, int height, int bpp=NULL )")
{
   U32 bpp = 0;
   if (argc == 4) {
      U32 asked = U32(std::atoi(argv[3]));
      if (asked == 16 || asked == 32)
         bpp = asked;
   }
   return Video::setResolution(U32(std::atoi(argv[1])), U32(std::atoi(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   GLWindow::readDesktopMetrics();
   const GLWindow::State& state = GLWindow::state();
   char* text = Con::getReturnBuffer(16);
   std::snprintf(text, 16, "%d %d %d", S32(state.desktopWidth), S32(state.desktopHeight), S32(state.desktopBpp));
   return text;
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "")
{
   return Video::getDeviceList();
}

ConsoleFunction(getResolutionList, const char*, 2, 2, "")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device) {
      Con::warnf("\"%s\" display device not found!", argv[1]);
      return "";
   }
   return device->getResolutionList();
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "")
{
   return Video::getDriverInfo();
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "( string deviceName )")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device) {
      Con::warnf("\"%s\" display device not found!", argv[1]);
      return false;
   }
   return device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "setGammaCorrection(gamma);")
{
   F32 value = F32(std::atof(argv[1]));
   value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
   F32 g = 0.5f - value;
   if (g != sGammaOffset && knowBaseGamma())
      Video::setGammaCorrection(sBaseGamma + g);
   sGammaOffset = g;
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "setVerticalSync( bool f )")
{
   return Video::setVerticalSync(Str::toBool(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1, "minimizeWindow() - Minimize the game window")
{
   GLWindow::minimizeGameWindow();
}

ConsoleFunctionGroupEnd(Video);

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "()")
{
   Con::printf("Reading Display Device information...");
   char vendor[9] = "VEN_0000";
   char device[9] = "DEV_0000";
   GLWindow::readAdapterIds(vendor, device);
   Con::printf("   Primary Display Device Found:");
   Con::printf("      Vendor Id: %s", vendor);
   Con::printf("      Device Id: %s", device);
   Con::setVariable("$PCI_VEN", vendor);
   Con::setVariable("$PCI_DEV", device);
}
