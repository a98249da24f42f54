#pragma once
// The CD drives of this platform, as CD audio devices.
namespace LinuxRedBook
{
/// Installs one device per CD audio drive; this platform offers none, so the
/// device list stays empty and every CD audio call answers as without a device.
void enumerate();
}
