#pragma once
// CD audio ("Redbook" audio): a device-independent layer with a list of
// drives, one current device and the text of the last error. The platform
// layer installs one device per CD drive it finds at start-up.
#include "base/types.h"

class RedBookDevice
{
public:
   RedBookDevice() = default;
   virtual ~RedBookDevice();
   RedBookDevice(const RedBookDevice&) = delete;
   RedBookDevice& operator=(const RedBookDevice&) = delete;

   // Each is true on success; a failure leaves its text in the last error.
   virtual bool open() = 0;
   virtual bool close() = 0;
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32* count) = 0;
   virtual bool getVolume(F32* volume) = 0;
   virtual bool setVolume(F32 volume) = 0;

   const char* getDeviceName() const { return mDeviceName ? mDeviceName : ""; }
   void setDeviceName(const char* name);

   bool mAcquired = false;

protected:
   char* mDeviceName = nullptr;
};

namespace RedBook
{
/// Stores the text; null or 1,024 characters and more store "Invalid error
/// string passed"; an empty text clears the error.
void setLastError(const char* text);
const char* getLastError();

/// The list takes the device and deletes it in destroy.
void installDevice(RedBookDevice* device);
U32 getDeviceCount();
/// The empty text (and "Invalid device index") for a bad index.
const char* getDeviceName(S32 index);

bool open(RedBookDevice* device);
/// The first device whose name equals `name`, case ignored.
bool openByName(const char* name);
bool close();
bool play(U32 track);
bool stop();
bool getTrackCount(U32* count);
bool getVolume(F32* volume);
bool setVolume(F32 volume);

/// Closes the current device and deletes every device.
void destroy();
}
