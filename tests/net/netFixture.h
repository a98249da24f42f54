#pragma once
// A started console and Sim with the network string table, a game object
// that hands packets to the network interface, and a clock the test drives:
// each tick advances the virtual clock and the Sim, then lets every
// connection send and checks time-outs, as the main loop does.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/bitStream.h"
#include "net/gameConnection.h"
#include "net/netInterface.h"
#include "net/netStringTable.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "support/simFixture.h"

class NetTestGame : public GameInterface
{
public:
   void processPacketReceiveEvent(PacketReceiveEvent* event) override
   {
      if (GNet)
         GNet->processPacketReceiveEvent(event);
   }
};

class NetFixture : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      NetStringTable::create();
      GNet->reset();
      GameConnection::clearPasswordFailures();
      NetInterface::sConnectionsPerAddress = NetInterface::DefaultConnectionsPerAddress;
      NetInterface::sConnectionsPerNetwork = NetInterface::DefaultConnectionsPerNetwork;
      NetInterface::sMaxConnections = NetInterface::MaxConnections;
      ConnectionProtocol::setLogging(false);
      Con::setVariable("Pref::Server::Password", "");
      NetConnection::sPacketRateToServer = 32;
      NetConnection::sPacketRateToClient = 10;
      NetConnection::sPacketSize = 200;
   }
   void TearDown() override
   {
      // Connections go with the Sim, and may still say goodbye on the socket.
      SimTest::TearDown();
      NetStringTable::destroy();
      Net::shutdown();
      ConnectionProtocol::setLogging(false);
   }

   /// One pass of the main loop's network work, `ms` of virtual time later.
   void tick(U32 ms = 32)
   {
      Net::process();
      game.processEvents();
      Platform::advanceTime(ms);
      Sim::advanceTime(ms);
      GNet->processServer();
      GNet->processClient();
      GNet->checkTimeouts();
   }
   /// Ticks until `done` holds, for at most `ms` of virtual time.
   bool runUntil(const std::function<bool()>& done, U32 ms = 20000, U32 step = 32)
   {
      for (U32 t = 0; t < ms; t += step) {
         if (done())
            return true;
         tick(step);
      }
      return done();
   }
   void run(U32 ms) { runUntil([] { return false; }, ms); }

   /// A registered object that the Sim's shut-down deletes.
   template <class T = SimObject>
   static T* make(const char* name = nullptr)
   {
      return SimTest::make<T>(name, Sim::getRootGroup());
   }

   /// A game connection and its server end in this process.
   GameConnection* connectLocal(const char* name = nullptr)
   {
      GameConnection* client = make<GameConnection>(name);
      EXPECT_STREQ(client->connectLocal(), "");
      return client;
   }
   static GameConnection* serverEnd() { return static_cast<GameConnection*>(NetConnection::getLocalClientConnection()); }

   NetTestGame game;
};
