// The main loop's idle wait without a window: whatever should wake the loop
// ends it long before its limit, and nothing makes a pass wait that has work.
// The limits here are far beyond what any step needs, so a wait that ran to
// its end shows as a failure, not as a slow test machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/platformGame.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxIdle.h"
#include "platformLinux/linuxSdl.h"
#include "platformLinux/linuxStopRequest.h"
#include "windowFixture.h"
#include "support/freePort.h"

namespace
{
constexpr U32 LongWait = 30000;

U32 millisecondsOf(void (*step)())
{
   const auto start = std::chrono::steady_clock::now();
   step();
   return U32(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void waitLong()
{
   LinuxIdle::wait(LongWait);
}

void waitShort()
{
   LinuxIdle::wait(50);
}

// Takes any wake left over from an earlier test.
void drainWakes()
{
   LinuxIdle::wait(1);
}

}

TEST(IdleWait, LimitsCombineToTheSmallestForOnePass)
{
   Platform::limitIdleWait(5000);
   Platform::limitIdleWait(20);
   Platform::limitIdleWait(300);
   EXPECT_EQ(LinuxIdle::takeLimit(), 20u);
   // Without a limit a pass waits a millisecond, as it always did.
   EXPECT_EQ(LinuxIdle::takeLimit(), 1u);
}

TEST(IdleWait, AnotherThreadWakesTheLoop)
{
   drainWakes();
   std::thread waker([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Platform::wakeIdleWait();
   });
   EXPECT_LT(millisecondsOf(waitLong), LongWait);
   waker.join();

   // A wake that comes before the wait is not lost: the wait ends at once,
   // and only that one, however many wakes came.
   Platform::wakeIdleWait();
   Platform::wakeIdleWait();
   EXPECT_LT(millisecondsOf(waitLong), LongWait);
   EXPECT_GE(millisecondsOf(waitShort), 50u);
}

TEST(IdleWait, AConnectionToAListeningSocketWakesTheLoop)
{
   drainWakes();
   const U16 port = freePort();
   const NetSocket listener = Net::openListenPort(port);
   ASSERT_NE(listener, InvalidSocket);
   std::thread client([port] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(port);
      ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::close(s);
   });
   EXPECT_LT(millisecondsOf(waitLong), LongWait);
   client.join();
   Net::closeSocket(listener);
}

TEST(IdleWait, AQuitRequestWakesTheLoop)
{
   drainWakes();
   std::thread quitter([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Platform::postQuitMessage(0);
   });
   EXPECT_LT(millisecondsOf(waitLong), LongWait);
   quitter.join();
   S32 code = -1;
   EXPECT_TRUE(Platform::consumeQuitRequest(code));
}

class IdlePass : public WindowTest
{
};

TEST_F(IdlePass, APassWithRecordsWaitingDoesNotWait)
{
   // A record posted during the pass (here: before it) is dispatched at the
   // end of it; the pass must not sit on it.
   QuitEvent quit;
   game->postEvent(quit);
   Platform::limitIdleWait(LongWait);
   const auto start = std::chrono::steady_clock::now();
   EXPECT_FALSE(Platform::process());
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(LongWait));
   game->flush();
}

TEST_F(IdlePass, RecordsPostedFromAnotherThreadEndTheWait)
{
   drainWakes();
   std::thread poster([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      QuitEvent quit;
      game->postEvent(quit);
   });
   Platform::limitIdleWait(LongWait);
   const auto start = std::chrono::steady_clock::now();
   EXPECT_TRUE(Platform::process());
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(LongWait));
   poster.join();
   EXPECT_TRUE(game->hasPendingEvents());
   game->flush();
}

TEST(HeadlessPlatform, CtrlCAsksTheGameToStopWithoutSdl)
{
   // No display: the window layer starts without video, and catches the
   // quit signals itself while it runs. (Only one signal: a second one
   // ends the process, as the executable's tests show.)
   unsetenv("SDL_VIDEODRIVER");
   unsetenv("DISPLAY");
   unsetenv("WAYLAND_DISPLAY");
   unsetenv("WAYLAND_SOCKET");
   unsetenv("XDG_RUNTIME_DIR");
   if (LinuxSdl::mayHaveVideo())
      GTEST_SKIP() << "this machine has a display device";
   LinuxWindow::init();
   EXPECT_FALSE(gPlatformState.videoAvailable);
   EXPECT_FALSE(Platform::stopRequested());
   raise(SIGINT);
   EXPECT_TRUE(Platform::stopRequested());
   EXPECT_TRUE(Platform::stopRequested()) << "asking does not take the request";
   EXPECT_TRUE(LinuxStopRequest::consume());
   EXPECT_FALSE(Platform::stopRequested());
   EXPECT_FALSE(LinuxStopRequest::consume());
   LinuxWindow::shutdown();
   struct sigaction action = {};
   sigaction(SIGINT, nullptr, &action);
   EXPECT_EQ(action.sa_handler, SIG_DFL);
}
