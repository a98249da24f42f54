/*
 * Keeps a list of CD audio devices and forwards playback, track and volume calls to the one that
 * is current. open or openByName chooses that device; until then, and again after close, the
 * forwarding calls fail and record an error text. Errors go through one shared buffer, so
 * getLastError tells only of the latest one.
 */
#include "platform/platformRedBook.h"

#include "base/memory.h"
#include "base/str.h"
#include "base/tVector.h"

namespace
{
Vector<RedBookDevice*> sDevices;
RedBookDevice* sCurrent = nullptr;
char sLastError[1024] = "";

const char* const kNoDevice = "No device is currently open";
}

RedBookDevice::~RedBookDevice()
{
   Memory::release(mDeviceName);
}

void RedBookDevice::setDeviceName(const char* name)
{
   Memory::release(mDeviceName);
   mDeviceName = name ? Str::duplicate(name) : nullptr;
}

void RedBook::setLastError(const char* text)
{
   // The limit leaves room for the terminating null: 1,023 characters still fit the 1,024-byte
   // buffer.
   if (!text || Str::length(text) >= sizeof(sLastError))
      text = "Invalid error string passed";
   Str::copy(sLastError, text);
}

const char* RedBook::getLastError()
{
   return sLastError;
}

void RedBook::installDevice(RedBookDevice* device)
{
   sDevices.push_back(device);
}

U32 RedBook::getDeviceCount()
{
   return sDevices.size();
}

const char* RedBook::getDeviceName(S32 index)
{
   if (index < 0 || index >= S32(sDevices.size())) {
      setLastError("Invalid device index");
      return "";
   }
   return sDevices[index]->getDeviceName();
}

bool RedBook::open(RedBookDevice* device)
{
   if (!device) {
      setLastError("Invalid device passed");
      return false;
   }
   // The previous device is closed before the new one takes its place, so opening the current
   // device again closes and reopens it.
   close();
   sCurrent = device;
   return sCurrent->open();
}

bool RedBook::openByName(const char* name)
{
   if (!name) {
      setLastError("Invalid device name");
      return false;
   }
   // The first match decides: if its open fails, later devices of the same name are not tried.
   for (RedBookDevice* device : sDevices)
      if (!Str::compareNoCase(name, device->getDeviceName()))
         return open(device);
   setLastError("Failed to find device");
   return false;
}

bool RedBook::close()
{
   if (!sCurrent) {
      setLastError(kNoDevice);
      return false;
   }
   RedBookDevice* device = sCurrent;
   // Cleared before the device's own close, so the device is no longer current even if that fails.
   sCurrent = nullptr;
   return device->close();
}

bool RedBook::play(U32 track)
{
   if (!sCurrent) {
      setLastError(kNoDevice);
      return false;
   }
   return sCurrent->play(track);
}

bool RedBook::stop()
{
   if (!sCurrent) {
      setLastError(kNoDevice);
      return false;
   }
   return sCurrent->stop();
}

bool RedBook::getTrackCount(U32* count)
{
   if (!sCurrent) {
      setLastError(kNoDevice);
      return false;
   }
   return sCurrent->getTrackCount(count);
}

bool RedBook::getVolume(F32* volume)
{
   if (!sCurrent) {
      setLastError(kNoDevice);
      return false;
   }
   return sCurrent->getVolume(volume);
}

bool RedBook::setVolume(F32 volume)
{
   if (!sCurrent) {
      setLastError(kNoDevice);
      return false;
   }
   return sCurrent->setVolume(volume);
}

void RedBook::destroy()
{
   // Closing must come before the deletes, since close still calls into the current device.
   if (sCurrent)
      close();
   for (RedBookDevice* device : sDevices)
      delete device;
   sDevices.clear();
}
