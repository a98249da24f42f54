/*
 * Registers the process once for Linux's private expedited membarrier and issues that barrier on
 * request; the kernel refuses it before registration.
 */
#include "platform/platformMemoryBarrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

bool Platform::enableProcessMemoryBarrier()
{
   static const bool enabled = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
   return enabled;
}

void Platform::processMemoryBarrier()
{
   syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}
