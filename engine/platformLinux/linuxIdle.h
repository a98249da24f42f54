#pragma once
// The main loop's wait for something to do while no window is open: it ends
// when the game's next time event is due, a socket or the console has input,
// a signal arrives or another thread calls Platform::wakeIdleWait.
#include <poll.h>

#include <vector>

#include "base/types.h"

namespace LinuxIdle
{
/// The limit the game gave for this pass (1 ms when it gave none), reset
/// for the next pass.
U32 takeLimit();
/// Waits up to `ms`; true unless it returned at once.
bool wait(U32 ms);
}

namespace LinuxNet
{
/// The sockets whose readiness ends an idle wait.
void addIdleFds(std::vector<pollfd>& fds);
/// The longest wait the network allows: one 32 ms tick while the game's
/// port is open, so connections keep their packet rates.
U32 idleLimit();
}
