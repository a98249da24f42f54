#include "platformLinux/linuxIdle.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/platformGame.h"
#include "platformLinux/linuxConsole.h"

namespace
{
constexpr U32 NoLimit = 0xFFFFFFFFu;
U32 sLimit = NoLimit;

// Created on first use by any thread; a wake before any wait leaves the
// count set, so the next wait returns at once.
std::atomic<int> sWakeFd{-1};

int wakeFd()
{
   int fd = sWakeFd.load(std::memory_order_acquire);
   if (fd >= 0)
      return fd;
   const int created = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
   if (created < 0)
      return -1;
   if (!sWakeFd.compare_exchange_strong(fd, created, std::memory_order_acq_rel)) {
      close(created);
      return fd;
   }
   return created;
}
}

void Platform::limitIdleWait(U32 ms)
{
   if (ms < sLimit)
      sLimit = ms;
}

void Platform::wakeIdleWait()
{
   const int fd = wakeFd();
   const uint64_t one = 1;
   if (fd >= 0 && write(fd, &one, sizeof(one)) < 0) {
      // The count is full: a wake is pending already.
   }
}

U32 LinuxIdle::takeLimit()
{
   const U32 limit = sLimit == NoLimit ? 1 : sLimit;
   sLimit = NoLimit;
   return limit;
}

bool LinuxIdle::wait(U32 ms)
{
   if (ms == 0)
      return false;
   std::vector<pollfd> fds;
   const int wake = wakeFd();
   if (wake >= 0)
      fds.push_back({wake, POLLIN, 0});
   if (gTerminalConsole) {
      const int input = gTerminalConsole->inputFd();
      if (input >= 0)
         fds.push_back({input, POLLIN, 0});
   }
   LinuxNet::addIdleFds(fds);
   // A signal (Ctrl-C) ends the wait too: poll returns early with EINTR.
   if (poll(fds.data(), nfds_t(fds.size()), int(ms)) > 0 && wake >= 0 && (fds[0].revents & POLLIN)) {
      uint64_t count;
      while (read(wake, &count, sizeof(count)) > 0) {
      }
   }
   return true;
}
