#pragma once
// The Sim and the socket layer with a game object that routes the socket
// events as the program's does, plus the means to pump them and to see which
// callbacks scripts received.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/socketEvents.h"
#include "net/tcpObject.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "support/simFixture.h"

class SocketRoutingGame : public GameInterface
{
public:
   void processConnectedAcceptEvent(ConnectedAcceptEvent* e) override { SocketEvents::processConnectedAccept(e); }
   void processConnectedReceiveEvent(ConnectedReceiveEvent* e) override
   {
      SocketEvents::processConnectedReceive(e);
   }
   void processConnectedNotifyEvent(ConnectedNotifyEvent* e) override { SocketEvents::processConnectedNotify(e); }
};

class TcpTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      ASSERT_TRUE(Net::init());
      Con::setVariable("$events", "");
   }
   void TearDown() override
   {
      // The Sim's end deletes the objects, which close their sockets.
      SimTest::TearDown();
      Net::shutdown();
   }

   /// Makes every callback of the named object append "name.callback(args)"
   /// and a line feed to $events.
   static void record(const char* name)
   {
      const char* callbacks[] = {"onLine",       "onDNSResolved",  "onDNSFailed",      "onConnected",
                                 "onConnectFailed", "onDisconnect", "onConnectRequest"};
      for (const char* callback : callbacks) {
         const std::string code = std::string("function ") + name + "::" + callback +
                                  "(%this, %a, %b) { $events = $events @ \"" + name + "." + callback +
                                  "(\" @ %a @ (%b $= \"\" ? \"\" : \",\" @ %b) @ \")\\n\"; }";
         Con::evaluate(code.c_str());
      }
   }
   static std::string events() { return Con::getVariable("$events"); }
   static bool saw(const std::string& text) { return events().find(text) != std::string::npos; }

   /// Polls the sockets and dispatches until `done` holds; false after ten
   /// seconds, so a lost event fails the test instead of hanging it.
   bool pumpUntil(const std::function<bool()>& done)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
         Net::process();
         game.processEvents();
         if (done())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return false;
   }
   /// A few more passes, for checking that nothing else happens.
   void settle()
   {
      for (int i = 0; i < 20; ++i) {
         Net::process();
         game.processEvents();
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
   }

   static U16 boundPort(NetSocket socket)
   {
      sockaddr_in address{};
      socklen_t length = sizeof(address);
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
      return ntohs(address.sin_port);
   }

   SocketRoutingGame game;
};

/// A plain listening socket of the test's own on 127.0.0.1, for playing the
/// far end of a connection by hand.
class RawListener
{
public:
   RawListener()
   {
      mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      ::listen(mSocket, 4);
      socklen_t length = sizeof(address);
      ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(address.sin_port);
   }
   ~RawListener()
   {
      closePeer();
      ::close(mSocket);
   }
   U16 port() const { return mPort; }
   std::string address() const { return "127.0.0.1:" + std::to_string(mPort); }

   /// Takes the waiting connection (non-blocking); true once there is one.
   bool accept()
   {
      if (mPeer < 0)
         mPeer = ::accept4(mSocket, nullptr, nullptr, SOCK_NONBLOCK);
      return mPeer >= 0;
   }
   /// Reads what has arrived into received().
   void read()
   {
      char buffer[65536];
      ssize_t n = -1;
      while (mPeer >= 0 && (n = ::recv(mPeer, buffer, sizeof(buffer), 0)) > 0)
         mReceived.append(buffer, size_t(n));
      mEnded = mEnded || n == 0;
   }
   /// Whether read() met the end of the stream.
   bool ended() const { return mEnded; }
   void send(const std::string& bytes) { ::send(mPeer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
   void closePeer()
   {
      if (mPeer >= 0)
         ::close(mPeer);
      mPeer = -1;
   }
   const std::string& received() const { return mReceived; }

private:
   int mSocket = -1;
   int mPeer = -1;
   U16 mPort = 0;
   std::string mReceived;
   bool mEnded = false;
};
