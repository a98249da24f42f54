#pragma once
// The video layer: the installed display devices, the one current device,
// the current mode and the full-screen flag. Main thread only.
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
   virtual bool setVerticalSync(bool on) = 0;

   /// The modes as "w h bpp" joined by tabs, after the clip preferences.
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
const char* getDeviceList();
DisplayDevice* findDevice(const char* name);
DisplayDevice* getCurrentDevice();
const char* getResolutionList();
const char* getDriverInfo();
void swapBuffers();
bool getGammaCorrection(F32& gamma);
bool setGammaCorrection(F32 gamma);
bool setVerticalSync(bool on);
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

// The detection probes, in probing order; each returns null when its device
// is not present.
DisplayDevice* createOpenGLDevice();
DisplayDevice* createD3DDevice();
DisplayDevice* createVoodoo2Device();
