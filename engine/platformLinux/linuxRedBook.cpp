#include "platformLinux/linuxRedBook.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/platformRedBook.h"

namespace
{
class SystemDriveCalls : public LinuxRedBook::DriveCalls
{
public:
   std::string driveList() override
   {
      std::ifstream in("/proc/sys/dev/cdrom/info");
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   // Without O_NONBLOCK a drive with no disc (or an open tray) refuses to open.
   int open(const char* path) override { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
   int close(int fd) override { return ::close(fd); }
   int ioctl(int fd, unsigned long request, void* argument) override { return ::ioctl(fd, request, argument); }
};

SystemDriveCalls sSystemCalls;
LinuxRedBook::DriveCalls* sCalls = &sSystemCalls;

const char* const kNotAcquired = "Device has not been acquired";
const char* const kNoVolume = "Volume failed to initialize";

/// The last error becomes the system's text for the failure that just happened.
void systemError()
{
   RedBook::setLastError(std::strerror(errno));
}

/// One CD drive, open while acquired.
class CdDrive : public RedBookDevice
{
public:
   explicit CdDrive(const std::string& path) { setDeviceName(path.c_str()); }
   ~CdDrive() override
   {
      if (mAcquired)
         close();
   }

   bool open() override
   {
      if (mAcquired) {
         RedBook::setLastError("Device is already open.");
         return false;
      }
      const int fd = sCalls->open(getDeviceName());
      if (fd < 0) {
         systemError();
         return false;
      }
      mFd = fd;
      mAcquired = true;
      RedBook::setLastError("");
      // The volume the drive had is put back when it closes.
      mVolumeInitialized = sCalls->ioctl(mFd, CDROMVOLREAD, &mSavedVolume) >= 0;
      if (!mVolumeInitialized)
         RedBook::setLastError(kNoVolume);
      return true;
   }

   bool close() override
   {
      if (!acquired())
         return false;
      stop();
      // Restored before the descriptor goes: the drive is reached only through it.
      if (mVolumeInitialized)
         sCalls->ioctl(mFd, CDROMVOLCTRL, &mSavedVolume);
      mVolumeInitialized = false;
      const int result = sCalls->close(mFd);
      // The descriptor is released whatever close reports.
      mFd = -1;
      mAcquired = false;
      if (result != 0) {
         systemError();
         return false;
      }
      RedBook::setLastError("");
      return true;
   }

   bool play(U32 track) override
   {
      cdrom_tochdr header = {};
      if (!acquired() || !request(CDROMREADTOCHDR, &header))
         return false;
      if (track >= trackCount(header)) {
         RedBook::setLastError("Track index is out of range");
         return false;
      }
      // The track plays up to the start of the next one, the last up to the
      // end of the disc.
      const U8 number = U8(header.cdth_trk0 + track);
      const U8 next = number == header.cdth_trk1 ? U8(CDROM_LEADOUT) : U8(number + 1);
      cdrom_msf0 start, end;
      if (!trackStart(number, start) || !trackStart(next, end))
         return false;
      cdrom_msf range = {start.minute, start.second, start.frame, end.minute, end.second, end.frame};
      return request(CDROMPLAYMSF, &range);
   }

   bool stop() override { return acquired() && request(CDROMSTOP, nullptr); }

   bool getTrackCount(U32* count) override
   {
      cdrom_tochdr header = {};
      if (!acquired() || !request(CDROMREADTOCHDR, &header))
         return false;
      *count = trackCount(header);
      return true;
   }

   bool getVolume(F32* volume) override
   {
      cdrom_volctrl now = {};
      if (!volumeReady() || !request(CDROMVOLREAD, &now))
         return false;
      // The drive's 0 to 255 spread over the engine's 0 to 65,535.
      *volume = F32(U32(now.channel0) * 257u) / 65535.0f;
      return true;
   }

   bool setVolume(F32 volume) override
   {
      if (!volumeReady())
         return false;
      // Below silence is silence, not full volume; the drive takes the top
      // eight bits on both of its channels.
      const F32 scaled = volume * 65536.0f;
      const U32 value = scaled >= 65535.0f ? 65535u : (scaled > 0.0f ? U32(scaled) : 0u);
      cdrom_volctrl level = mSavedVolume;
      level.channel0 = level.channel1 = U8(value >> 8);
      return request(CDROMVOLCTRL, &level);
   }

private:
   static U32 trackCount(const cdrom_tochdr& header)
   {
      return header.cdth_trk1 >= header.cdth_trk0 ? U32(header.cdth_trk1 - header.cdth_trk0) + 1u : 0u;
   }

   bool acquired()
   {
      if (!mAcquired)
         RedBook::setLastError(kNotAcquired);
      return mAcquired;
   }

   bool volumeReady()
   {
      if (!acquired())
         return false;
      if (!mVolumeInitialized)
         RedBook::setLastError(kNoVolume);
      return mVolumeInitialized;
   }

   /// One request to the drive: a success clears the last error, a failure
   /// leaves the system's text for it.
   bool request(unsigned long what, void* argument)
   {
      if (sCalls->ioctl(mFd, what, argument) < 0) {
         systemError();
         return false;
      }
      RedBook::setLastError("");
      return true;
   }

   bool trackStart(U8 track, cdrom_msf0& at)
   {
      cdrom_tocentry entry = {};
      entry.cdte_track = track;
      entry.cdte_format = CDROM_MSF;
      if (!request(CDROMREADTOCENTRY, &entry))
         return false;
      at = entry.cdte_addr.msf;
      return true;
   }

   int mFd = -1;
   cdrom_volctrl mSavedVolume = {};
   bool mVolumeInitialized = false;
};
}

void LinuxRedBook::setDriveCalls(DriveCalls* calls)
{
   sCalls = calls ? calls : &sSystemCalls;
}

void LinuxRedBook::enumerate()
{
   // "drive name:" is followed by one column per drive.
   std::istringstream lines(sCalls->driveList());
   const std::string label = "drive name:";
   for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, label.size(), label) != 0)
         continue;
      std::istringstream names(line.substr(label.size()));
      for (std::string name; names >> name;)
         RedBook::installDevice(new CdDrive("/dev/" + name));
   }
}
