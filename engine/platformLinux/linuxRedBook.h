#pragma once
// The CD drives of this platform as CD audio devices. Each drive the kernel
// lists is driven through its CD-ROM ioctls: the table of contents, playing
// from one minute-second-frame time to another, stopping, and the drive's
// own output volume.
#include <string>

namespace LinuxRedBook
{
/// The system calls the drives make. Tests put a stand-in in their place,
/// since a machine that runs them seldom has a drive, let alone a disc.
class DriveCalls
{
public:
   virtual ~DriveCalls() = default;
   /// The kernel's list of CD-ROM drives (the text of /proc/sys/dev/cdrom/info);
   /// empty when it has none.
   virtual std::string driveList() = 0;
   /// As open(2), read-only and without waiting for a disc: a descriptor, or
   /// -1 with errno set.
   virtual int open(const char* path) = 0;
   virtual int close(int fd) = 0;
   /// As ioctl(2): -1 with errno set on failure.
   virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
};

/// The calls the drives make from now on; null puts the system's back.
void setDriveCalls(DriveCalls* calls);

/// Installs one device per drive the kernel lists, named by its device path
/// ("/dev/sr0").
void enumerate();
}
