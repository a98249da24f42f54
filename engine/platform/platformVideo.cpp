/*
 * Manages the installed display devices, the one in use, and the mode, gamma and activation state
 * shared between them. detectDevices fills the list, setDevice picks and activates an entry, and
 * the mode calls then go through Video to that device, which may call back into Video for the
 * current mode. A flag marks a device operation in progress, and deactivate and reactivate do
 * nothing while it is set. Textures are killed before a device is shut down for a switch or a
 * full-screen deactivation, and resurrected after the next activation.
 */
#include "platform/platformVideo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/log.h"
#include "base/settings.h"
#include "base/str.h"
#include "platform/gameInterface.h"
#include "platform/platformGL.h"

namespace
{
Vector<DisplayDevice*> sDeviceList;
DisplayDevice* sCurrentDevice = nullptr;
Resolution sCurrentRes;
bool sFullScreen = false;
bool sChanging = false;
// Set when a device switch has killed the textures, and kept through a failed activation so that
// the next successful one brings them back.
bool sNeedResurrect = false;
bool sReactivating = false;
bool sDeactivated = false;
// The offset is the player's setting and survives a change of device; the base is the device's own
// gamma, with -1 meaning not yet read. What the device is given is their sum.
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
   // Asks the device only while the base is unknown. Reading it again after a correction was set
   // could take the corrected value for the base.
   return sBaseGamma != -1.0f || Video::getGammaCorrection(sBaseGamma);
}

/// "%d %d %d" from a preference; missing parts keep the given values.
void readResolutionPref(bool fullScreen, U32& width, U32& height, U32& bpp)
{
   const char* text = Settings::get(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   S32 w = S32(width), h = S32(height), b = S32(bpp);
   // Scanning stops at the first part that does not parse, so "800 600" changes width and height
   // and leaves the depth as passed in.
   std::sscanf(text, "%d %d %d", &w, &h, &b);
   width = U32(w);
   height = U32(h);
   bpp = U32(b);
}

void removeDevice(S32 index)
{
   DisplayDevice* device = sDeviceList[index];
   // Forgets the current device if it is the one being removed, so that no pointer to the deleted
   // object remains.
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

// Both passes run from the end because erase moves later entries down; going upward would skip the
// entry after each removal. With clipHigh, 1152 x 864 stays and 1280 x 720 goes, as either side
// over its limit is enough. Entries leave the list itself, so turning a setting off later does not
// bring them back here.
void DisplayDevice::filterResolutions()
{
   if (Settings::getBool("$pref::Video::clipHigh"))
      for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; i--)
         if (mResolutionList[i].w > 1152 || mResolutionList[i].h > 864)
            mResolutionList.erase(U32(i));
   if (Settings::getBool("$pref::Video::only16"))
      for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; i--)
         if (mResolutionList[i].bpp == 32)
            mResolutionList.erase(U32(i));
}

const char* DisplayDevice::getResolutionList()
{
   filterResolutions();
   // The text lives in the device, so the returned pointer holds only until the next call rebuilds
   // it.
   mResolutionText.clear();
   for (const Resolution& res : mResolutionList) {
      char piece[15];
      std::snprintf(piece, sizeof(piece), "%d %d %d", S32(res.w), S32(res.h), S32(res.bpp));
      if (!mResolutionText.empty())
         mResolutionText += '\t';
      mResolutionText += piece;
   }
   return mResolutionText.c_str();
}

bool DisplayDevice::prevRes()
{
   if (mResolutionList.empty())
      return false;
   Resolution cur = Video::getResolution();
   U32 i = mResolutionList.size() - 1;
   // Looks downward for the same depth, no greater width and another height, which finds the next
   // smaller mode only if the list is sorted upward. With 640x480, 800x600 and 1024x768 and
   // 800x600 current, it ends at 640x480. Index 0 is taken without being tested, hence the depth
   // check after the loop.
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
   // The mirror image of prevRes: the last entry is the untested fallback. At the largest mode of
   // a depth, the call either sets that mode again or, if the last entry has another depth,
   // returns false.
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
   // The device is shut down while it still exists; the list owns the devices, so they are deleted
   // here as well.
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

// Activates the named device, or another one when the preferences redirect the request. A redirect
// calls setDevice again with the other name and with the resolution taken from the preferences.
// The second call cannot bounce back: it finds the refused device no longer wanted and removes it,
// or finds appliedPref already set.
bool Video::setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool wantOpenGL = strcasecmp(name, "OpenGL") == 0;
   bool wantD3D = strcasecmp(name, "D3D") == 0;
   bool allowD3D = Settings::getBool("$pref::Video::allowD3D");
   bool allowOpenGL = Settings::getBool("$pref::Video::allowOpenGL");

   S32 found = -1, openGL = -1, d3d = -1;
   // Names are compared exactly here, so "opengl" sets wantOpenGL but finds no device called
   // "OpenGL" and ends in the warning below.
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

   // The old device is shut down before the new one is activated, and the textures go first, while
   // that device is still up.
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
   else if (d3d >= 0 && wantOpenGL && !Settings::getBool("$pref::Video::preferOpenGL") &&
            !Settings::getBool("$pref::Video::appliedPref")) {
      readResolutionPref(fullScreen, width, height, bpp);
      // Set before the call, so the preference for D3D overrides an OpenGL request only once; a
      // later request for OpenGL is followed.
      Settings::setBool("$pref::Video::appliedPref", true);
      return setDevice("D3D", width, height, bpp, fullScreen);
   }
   else
      Settings::setBool("$pref::Video::appliedPref", true);

   Con::printf("Activating the %s display device...", name);
   // Looked up again by name, because removeDevice may have shifted the list and made the index in
   // found stale.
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
      // Applies the stored offset to the new device, including one chosen by setGammaSetting
      // before any device could report its base.
      if (knowBaseGamma())
         setGammaCorrection(sGammaOffset + sBaseGamma);
      if (Game)
         Game->resetCanvas();
   }

   // Starts at 0 so that a query that writes nothing ends in the warning rather than printing an
   // undefined number.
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
   // A depth of 0 means keep the current one.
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

// Resets only the recorded mode; no device is told.
void Video::clearMode()
{
   sCurrentRes = Resolution();
   sFullScreen = false;
}

const char* Video::getDeviceList()
{
   // One static buffer serves all calls, so the returned text changes with the next call.
   static std::string text;
   text.clear();
   for (U32 i = 0; i < sDeviceList.size(); i++) {
      if (i)
         text += '\t';
      text += sDeviceList[i]->getDeviceName();
   }
   return text.c_str();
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

void Video::setGammaSetting(F32 value)
{
   value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
   // The setting runs against the gamma value: 0.5 leaves the device's base, 1.0 gives an offset
   // of -0.5 and 0.0 gives +0.5. The offset is stored even when no base is known, so that
   // setDevice can apply it later.
   F32 offset = 0.5f - value;
   if (offset != sGammaOffset && knowBaseGamma())
      setGammaCorrection(sBaseGamma + offset);
   sGammaOffset = offset;
}

bool Video::setVerticalSync(bool on)
{
   return sCurrentDevice && sCurrentDevice->setVerticalSync(on);
}

bool Video::switchBitDepth()
{
   if (!sFullScreen) {
      Con::warnf("Can only switch bit depth in full-screen mode!");
      return false;
   }
   // Any depth other than 16 switches to 16, and 16 switches to 32.
   return setResolution(sCurrentRes.w, sCurrentRes.h, sCurrentRes.bpp == 16 ? 32 : 16);
}

void Video::readDisplayDeviceInfo()
{
   Con::printf("Reading Display Device information...");
   // Each buffer holds exactly eight characters and the terminating null. The zeros are what gets
   // published if readAdapterIds leaves the text alone.
   char vendor[9] = "VEN_0000";
   char device[9] = "DEV_0000";
   readAdapterIds(vendor, device);
   Con::printf("   Primary Display Device Found:");
   Con::printf("      Vendor Id: %s", vendor);
   Con::printf("      Device Id: %s", device);
   Settings::set("$PCI_VEN", vendor);
   Settings::set("$PCI_DEV", device);
}

void Video::deactivate()
{
   // A call that arrives during a mode change is ignored, so it cannot shut the device down
   // halfway through.
   if (sChanging)
      return;
   if (Game)
      Game->pauseInput(sFullScreen);
   // Only a full-screen device is released and the window minimized; in a window just the input is
   // paused.
   if (sCurrentDevice && sFullScreen) {
      ChangingScope changing;
      textureKill();
      sCurrentDevice->shutdown();
      minimizeWindow();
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
         // Lets isReactivating answer true while activate runs, so code called from there can tell
         // a return to the game from a first activation. It is cleared before the textures are
         // resurrected.
         sReactivating = true;
         sCurrentDevice->activate(sCurrentRes.w, sCurrentRes.h, sCurrentRes.bpp, true);
      }
      sReactivating = false;
      sDeactivated = false;
      textureResurrect();
      // Uses the base only if it was read earlier and does not ask the device again, unlike
      // knowBaseGamma.
      if (sBaseGamma != -1.0f)
         setGammaCorrection(sBaseGamma + sGammaOffset);
   }
   if (Game)
      Game->resumeInput();
}

void Video::detectDevices()
{
   Con::printf("Video Init:");
   // Deletes the devices of an earlier detection, so running this again does not list them twice.
   init();
   // installDevice refuses null, so its result also tells whether a device could be created. The
   // order of these calls is the order in getDeviceList.
   Con::printf(installDevice(createOpenGLDevice()) ? "   Accelerated OpenGL display device detected."
                                                   : "   Accelerated OpenGL display device not detected.");
   Con::printf(installDevice(createD3DDevice()) ? "   Accelerated D3D device detected."
                                                : "   Accelerated D3D device not detected.");
   Con::printf(installDevice(createVoodoo2Device()) ? "   Voodoo 2 display device detected."
                                                    : "   Voodoo 2 display device not detected.");
   Con::printf("%s", "");
}

// Only records the mode, without switching anything. This and setFullScreenFlag must be kept in
// step with the real mode, since reactivate restores from them and prevRes and nextRes search from
// the recorded resolution.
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
