#pragma once
// The video layer: the installed display devices, the one current device,
// the current mode and the full-screen flag. Main thread only.
#include <string>

#include "base/tVector.h"
#include "base/types.h"

struct Resolution
{
   U32 w = 0, h = 0, bpp = 0;
   Resolution() = default;
   Resolution(U32 width, U32 height, U32 bits) : w(width), h(height), bpp(bits) {}
   bool operator==(const Resolution& other) const { return w == other.w && h == other.h && bpp == other.bpp; }
};

class DisplayDevice
{
public:
   DisplayDevice() = default;
   // Devices are freed through the list of base pointers.
   virtual ~DisplayDevice() = default;

   virtual void initDevice() = 0;
   virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
   virtual void shutdown() = 0;
   virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false, bool repaint = true) = 0;
   virtual bool setResolution(U32 width, U32 height, U32 bpp);
   virtual bool toggleFullScreen();
   virtual void swapBuffers() = 0;
   virtual const char* getDriverInfo() = 0;
   virtual bool getGammaCorrection(F32& gamma) = 0;
   virtual bool setGammaCorrection(F32 gamma) = 0;
   /// Records the game's wish as well as applying it where the driver can.
   virtual bool setVerticalSync(bool on) = 0;
   /// Whether the game last asked for frames held to the display; a driver
   /// without swap control has the frames paced in its place.
   bool getVerticalSyncWanted() const { return mVerticalSyncWanted; }

   /// The modes as "w h bpp" joined by tabs, after the clip preferences;
   /// valid until the next call.
   const char* getResolutionList();
   bool prevRes();
   bool nextRes();

   const char* getDeviceName() const { return mDeviceName; }
   bool isFullScreenOnly() const { return mFullScreenOnly; }
   Vector<Resolution>& resolutions() { return mResolutionList; }

protected:
   /// Drops the modes the clip preferences exclude, walking from the end.
   void filterResolutions();

   const char* mDeviceName = nullptr;
   Vector<Resolution> mResolutionList;
   bool mFullScreenOnly = false;
   bool mVerticalSyncWanted = true;
   std::string mResolutionText;
};

namespace Video
{
void init();
void destroy();
bool installDevice(DisplayDevice* device);
bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen);
bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen);
bool setResolution(U32 width, U32 height, U32 bpp);
bool toggleFullScreen();
bool prevResolution();
bool nextResolution();
Resolution getResolution();
bool isFullScreen();
void clearMode();
/// The device names joined by tabs; valid until the next call.
const char* getDeviceList();
DisplayDevice* findDevice(const char* name);
DisplayDevice* getCurrentDevice();
const char* getResolutionList();
const char* getDriverInfo();
void swapBuffers();
bool getGammaCorrection(F32& gamma);
bool setGammaCorrection(F32 gamma);
/// The player's gamma setting, 0 to 1 (clamped; 0.5 keeps the device's
/// own gamma): applied as an offset from the gamma the device had.
void setGammaSetting(F32 value);
bool setVerticalSync(bool on);
/// Between 16 and 32 bits at the current size; full screen only.
bool switchBitDepth();
/// Prints the primary adapter's ids and sets "$PCI_VEN" and "$PCI_DEV".
void readDisplayDeviceInfo();
void deactivate();
void reactivate();

/// Prints "Video Init:", empties the list and installs every device whose
/// probe finds it, printing one line per probe.
void detectDevices();

// State the devices and the window layer read and write.
void setCurrentResolution(const Resolution& res);
void setFullScreenFlag(bool fullScreen);
bool needsResurrect();
bool isReactivating();
bool isDeactivated();
bool isChanging();
}

// What the platform's window layer tells and does for the video layer
// (implemented beside the display devices).
namespace Video
{
/// The desktop's size and depth (8 x bytes per pixel).
Resolution getDesktopResolution();
void minimizeWindow();
/// The primary adapter's "VEN_xxxx" and "DEV_xxxx" (8 characters each);
/// left as they are when the system does not tell.
void readAdapterIds(char* vendor, char* device);
}

// The detection probes, in probing order; each returns null when its device
// is not present.
DisplayDevice* createOpenGLDevice();
DisplayDevice* createD3DDevice();
DisplayDevice* createVoodoo2Device();
