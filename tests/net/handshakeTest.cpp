// The connect handshake and time-outs against a hand-driven peer: a plain
// datagram socket of the test on the loopback interface that writes and reads
// the handshake packets byte by byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>

#include "net/netRootGroups.h"
#include "net/netTest.h"
#include "netFixture.h"
#include "support/freePort.h"

/// A connection class that peers may not create.
class GuardedConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   GuardedConnection() { constructed++; }
   DECLARE_CONOBJECT(GuardedConnection);
   bool canRemoteCreate() override { return true; }
   static inline U32 constructed = 0;
};
IMPLEMENT_CONOBJECT(GuardedConnection);

namespace
{
struct Packet
{
   std::vector<U8> bytes;
   /// The engine's port it came from.
   U16 fromPort = 0;
   U8 type() const { return bytes.empty() ? 0 : bytes[0]; }
   U32 word(U32 at) const
   {
      U32 value = 0;
      std::memcpy(&value, bytes.data() + at, 4);
      return value;
   }
   /// A reject's sequence and reason.
   std::pair<U32, std::string> reject()
   {
      BitStream stream = reader();
      U32 sequence = 0;
      char reason[256];
      stream.read(&sequence);
      stream.readString(reason);
      return {sequence, reason};
   }
   /// A reader positioned after the type byte.
   BitStream reader()
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      stream.setPosition(1);
      return stream;
   }
};

class HandshakeTest : public NetFixture
{
protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      GuardedConnection::constructed = 0;
      for (int attempt = 0; attempt < 20 && !mEnginePort; attempt++) {
         const U16 candidate = freePort(SOCK_DGRAM);
         if (Net::openPort(candidate))
            mEnginePort = candidate;
      }
      ASSERT_NE(mEnginePort, 0);
      mPeer = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(mPeer, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(mPeer, reinterpret_cast<sockaddr*>(&address), &length);
      mPeerAddress.netNum[0] = 127;
      mPeerAddress.netNum[3] = 1;
      mPeerAddress.port = ntohs(address.sin_port);
   }
   void TearDown() override
   {
      for (Source& source : mSources)
         ::close(source.fd);
      ::close(mPeer);
      NetFixture::TearDown();
   }

   /// Hands the bytes to the engine as a datagram from the peer (or from
   /// another source, whose answers go nowhere).
   void fromPeer(const BitStream& stream, const NetAddress* source = nullptr)
   {
      PacketReceiveEvent event;
      event.sourceAddress = source ? *source : mPeerAddress;
      const U32 size = const_cast<BitStream&>(stream).getPosition();
      std::memcpy(event.data, const_cast<BitStream&>(stream).getBuffer(), size);
      event.size = U16(PacketReceiveEvent::HeaderSize + size);
      GNet->processPacketReceiveEvent(&event);
   }
   /// Everything the engine sent the peer so far.
   std::vector<Packet> toPeer() { return packetsAt(mPeer); }
   std::vector<Packet> packetsAt(int socket)
   {
      std::vector<Packet> out;
      pollfd fd{socket, POLLIN, 0};
      while (::poll(&fd, 1, 20) > 0) {
         Packet packet;
         packet.bytes.resize(1500);
         sockaddr_in from{};
         socklen_t length = sizeof(from);
         const ssize_t got = ::recvfrom(socket, packet.bytes.data(), packet.bytes.size(), 0,
                                        reinterpret_cast<sockaddr*>(&from), &length);
         if (got <= 0)
            break;
         packet.bytes.resize(size_t(got));
         packet.fromPort = ntohs(from.sin_port);
         out.push_back(packet);
      }
      return out;
   }
   std::vector<Packet> toPeerOfType(U8 type)
   {
      std::vector<Packet> out;
      for (Packet& p : toPeer())
         if (p.type() == type)
            out.push_back(p);
      return out;
   }

   void sendChallengeRequest(U32 sequence, const NetAddress* source = nullptr)
   {
      U8 buffer[64];
      BitStream stream(buffer, sizeof(buffer));
      stream.write(U8(NetInterface::ConnectChallengeRequest));
      stream.write(sequence);
      fromPeer(stream, source);
   }
   /// The challenge the engine answers for the sequence.
   std::vector<U32> challengeFor(U32 sequence)
   {
      sendChallengeRequest(sequence);
      std::vector<Packet> answers = toPeerOfType(NetInterface::ConnectChallengeResponse);
      EXPECT_EQ(answers.size(), 1u);
      if (answers.empty())
         return {0, 0, 0, 0};
      EXPECT_EQ(answers[0].word(1), sequence);
      return {answers[0].word(5), answers[0].word(9), answers[0].word(13), answers[0].word(17)};
   }
   /// A connect request as a GameConnection with that password writes it.
   void sendConnectRequest(U32 sequence, const std::vector<U32>& challenge, const char* className = "GameConnection",
                           const char* password = "", const NetAddress* source = nullptr)
   {
      U8 buffer[1500];
      BitStream stream(buffer, sizeof(buffer));
      stream.write(U8(NetInterface::ConnectRequest));
      stream.write(sequence);
      for (U32 word : challenge)
         stream.write(word);
      stream.writeString(className, 255);
      GameConnection writer;
      writer.setJoinPassword(password);
      const char* args[] = {"Pat"};
      writer.setConnectArgs(1, args);
      writer.writeConnectRequest(&stream);
      fromPeer(stream, source);
   }
   /// A datagram socket of the test at 127.0.`network`.`host`, another peer.
   struct Source
   {
      int fd = -1;
      NetAddress address;
   };
   Source& openSource(U8 host, U8 network = 0)
   {
      Source source;
      source.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl((127u << 24) | (U32(network) << 8) | host);
      ::bind(source.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(source.fd, reinterpret_cast<sockaddr*>(&address), &length);
      source.address.netNum[0] = 127;
      source.address.netNum[2] = network;
      source.address.netNum[3] = host;
      source.address.port = ntohs(address.sin_port);
      mSources.push_back(source);
      return mSources.back();
   }
   /// A whole handshake from the source; the connection made, or null.
   GameConnection* connectFrom(const Source& source, U32 sequence)
   {
      sendChallengeRequest(sequence, &source.address);
      std::vector<Packet> answers = packetsAt(source.fd);
      if (answers.size() != 1 || answers[0].type() != NetInterface::ConnectChallengeResponse)
         return nullptr;
      sendConnectRequest(sequence, {answers[0].word(5), answers[0].word(9), answers[0].word(13), answers[0].word(17)},
                         "GameConnection", "", &source.address);
      return dynamic_cast<GameConnection*>(NetConnection::lookup(&source.address));
   }
   GameConnection* connectPeer(U32 sequence)
   {
      sendConnectRequest(sequence, challengeFor(sequence));
      return dynamic_cast<GameConnection*>(NetConnection::lookup(&mPeerAddress));
   }
   /// Drops the script hears of leave their reason in $Test::drop.
   static void hearDrops() { Con::evaluate("function GameConnection::onDrop(%c, %reason) { $Test::drop = %reason; }"); }
   GameConnection* connectHeardPeer(U32 sequence)
   {
      hearDrops();
      return connectPeer(sequence);
   }
   static U32 clientCount() { return NetRootGroups::clientGroup()->size(); }

   /// Starts a connect of `connection` to the peer and answers its
   /// challenge request as a server would; the handshake's sequence.
   U32 challengeAnswered(GameConnection* connection)
   {
      connection->connect(&mPeerAddress);
      const U32 sequence = toPeerOfType(NetInterface::ConnectChallengeRequest).at(0).word(1);
      U8 buffer[64];
      BitStream response(buffer, sizeof(buffer));
      response.write(U8(NetInterface::ConnectChallengeResponse));
      response.write(sequence);
      for (int i = 0; i < 4; i++)
         response.write(U32(i));
      fromPeer(response);
      return sequence;
   }
   /// A connection of the engine to the peer, through the whole handshake.
   GameConnection* connectToPeer()
   {
      GameConnection* connection = make<GameConnection>();
      const U32 sequence = challengeAnswered(connection);
      U8 buffer[64];
      BitStream accept(buffer, sizeof(buffer));
      accept.write(U8(NetInterface::ConnectAccept));
      accept.write(sequence);
      accept.write(U32(12));
      fromPeer(accept);
      EXPECT_TRUE(connection->isRegistered());
      return connection;
   }
   /// The engine's ports that connection packets came from, each once.
   std::vector<U16> connectionPacketPorts()
   {
      std::vector<U16> ports;
      for (Packet& p : toPeer())
         if ((p.type() & 1) && std::find(ports.begin(), ports.end(), p.fromPort) == ports.end())
            ports.push_back(p.fromPort);
      return ports;
   }

   /// Ticks half-seconds of virtual time.
   void runSeconds(U32 seconds) { run(seconds * 1000); }

   /// A header-only packet of the peer on connection `sequence` (the
   /// connect sequence, whose bits it proves), acknowledging up to `ack`
   /// with the low `maskBytes` bytes of `mask`.
   void peerHeader(U32 sequence, U32 type, U32 ack, U32 maskBytes, U32 mask)
   {
      U8 buffer[16];
      BitStream stream(buffer, sizeof(buffer));
      stream.writeFlag(true);
      stream.writeInt(S32(sequence & 1), 1);
      stream.writeInt(0, 9);
      stream.writeInt(S32(ack & 511), 9);
      stream.writeInt(S32(type), 2);
      stream.writeInt(S32(maskBytes), 3);
      if (maskBytes)
         stream.writeInt(S32(mask), maskBytes * 8);
      stream.writeInt(S32(sequence >> 1), ConnectionProtocol::ConnectProofBits);
      fromPeer(stream);
   }
   /// The peer answers a connection packet of the engine with an ack that
   /// reports it lost (or, with `acknowledge`, received).
   void answer(const Packet& p, U32 sequence, bool acknowledge)
   {
      const U32 engineSequence = (U32(p.bytes[0]) >> 2 | U32(p.bytes[1]) << 6) & 511;
      peerHeader(sequence, ConnectionProtocol::AckPacket, engineSequence, acknowledge ? 4 : 0, ~0u);
   }

   U16 mEnginePort = 0;
   int mPeer = -1;
   NetAddress mPeerAddress;
   std::deque<Source> mSources;
};
}

// ==========================================================================
// The engine as server
// ==========================================================================
TEST_F(HandshakeTest, AChallengedRequestCreatesOneConnectionAndARepeatIsAcceptedAgain)
{
   Con::evaluate("function GameConnection::onConnect(%c, %name) { $Test::connected = %name; }");
   GameConnection* client = connectPeer(1000);
   ASSERT_NE(client, nullptr);
   EXPECT_TRUE(client->isNetworkConnection());
   EXPECT_STREQ(Con::getVariable("$Test::connected"), "Pat");
   EXPECT_EQ(clientCount(), 1u);
   std::vector<Packet> accepts = toPeerOfType(NetInterface::ConnectAccept);
   ASSERT_EQ(accepts.size(), 1u);
   EXPECT_EQ(accepts[0].word(1), 1000u);
   EXPECT_EQ(accepts[0].word(5), 12u) << "the protocol version";

   // The accept was lost: the same request is answered again, nothing new is made.
   sendConnectRequest(1000, {0, 0, 0, 0});
   EXPECT_EQ(toPeerOfType(NetInterface::ConnectAccept).size(), 1u);
   EXPECT_EQ(clientCount(), 1u);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), client);
}

// A connect request answers a challenge of ours while it is fresh, once:
// one seen on the way and sent again later, by anyone, makes nothing. A fresh
// one from the same address and port takes the old connection's place,
// whatever its sequence (sequences are random).
TEST_F(HandshakeTest, ARequestIsTakenOnceWhileItsChallengeIsFreshAndReplacesAnOlderAttempt)
{
   GameConnection* first = connectPeer(2000);
   ASSERT_NE(first, nullptr);
   toPeer();
   const SimObjectId firstId = first->getId();

   const std::vector<U32> stale = challengeFor(1500);
   Platform::advanceTime(NetInterface::ChallengeLifetime + 1);
   sendConnectRequest(1500, stale);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), first) << "a challenge past its lifetime";

   std::vector<U32> forged = challengeFor(3000);
   forged[2] ^= 1;
   sendConnectRequest(3000, forged);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), first) << "a wrong challenge";
   forged = challengeFor(3000);
   forged[0] ^= 1;
   sendConnectRequest(3000, forged);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), first) << "a challenge whose time was changed";
   EXPECT_TRUE(toPeerOfType(NetInterface::ConnectAccept).empty());

   const std::vector<U32> fresh = challengeFor(1000);
   sendConnectRequest(1000, fresh);
   GameConnection* second = dynamic_cast<GameConnection*>(NetConnection::lookup(&mPeerAddress));
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(second->getHandshakeSequence(), 1000u) << "a smaller sequence is no older";
   EXPECT_EQ(Sim::findObject(firstId), nullptr);
   EXPECT_EQ(clientCount(), 1u);

   // The player leaves; its request, sent again, is not taken for a join.
   second->deleteObject();
   toPeer();
   sendConnectRequest(1000, fresh);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), nullptr);
   EXPECT_TRUE(toPeer().empty());
   EXPECT_EQ(clientCount(), 0u);
}

// A host answers each address's challenge and connect requests up to a
// budget (a burst, then ten a second); what is over it goes unanswered and
// unlogged, and one line now and then sums it up.
TEST_F(HandshakeTest, HandshakePacketsOverAnAddresssBudgetGoUnansweredAndAreSummedUp)
{
   for (U32 i = 0; i < 100; i++)
      sendChallengeRequest(i);
   EXPECT_EQ(toPeerOfType(NetInterface::ConnectChallengeResponse).size(), size_t(NetInterface::HandshakeBurst));
   U32 lines = 0;
   for (const PrintedLine& line : printed())
      lines += line.text.rfind("Got Connect challenge Request", 0) == 0 ? 1 : 0;
   EXPECT_EQ(lines, U32(NetInterface::HandshakeBurst));

   run(NetInterface::BudgetReportInterval + 2000);
   EXPECT_TRUE(wasPrinted("NetInterface: 84 handshake packets from 1 address went unanswered, over their budget; the "
                          "most, 84, from 127.0.0.1."));
   // The budget refilled meanwhile, and the same address is answered again.
   sendChallengeRequest(500);
   EXPECT_EQ(toPeerOfType(NetInterface::ConnectChallengeResponse).size(), 1u);
}

// Connections still joining (the peer has acknowledged nothing yet) and in
// all are bounded per address, refused with a reason the peer hears and a
// line; past the bound of those joining in all, the one silent longest makes
// room, so a player still gets in while strangers join and never speak.
TEST_F(HandshakeTest, ConnectionsFromOneAddressAndJoiningInAllAreBounded)
{
   hearDrops();
   std::vector<SimObjectId> made;
   for (U32 i = 0; i < NetInterface::MaxJoiningPerAddress; i++) {
      GameConnection* connection = connectFrom(openSource(1), 100 + i);
      ASSERT_NE(connection, nullptr) << i;
      made.push_back(connection->getId());
   }
   // Each handshake took two packets of the address's budget: it refills.
   Platform::advanceTime(1000);
   sendConnectRequest(900, challengeFor(900));
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), nullptr);
   std::vector<Packet> rejects = toPeerOfType(NetInterface::ConnectReject);
   ASSERT_EQ(rejects.size(), 1u);
   EXPECT_EQ(rejects[0].reject(), std::make_pair(900u, std::string("CHR_ADDRESS_FULL")));
   EXPECT_TRUE(wasPrinted("Refused a connection from IP:127.0.0.1:" + std::to_string(mPeerAddress.port) +
                          ": its address has 8 connections still joining (CHR_ADDRESS_FULL)."));

   // Other addresses, of other networks, fill the host's room for joiners;
   // the one silent longest makes room for the next.
   for (U8 host = 2; host < 2 + (NetInterface::MaxJoining - NetInterface::MaxJoiningPerAddress) / 8; host++)
      for (U32 i = 0; i < 8; i++)
         ASSERT_NE(connectFrom(openSource(1, host), 1000 + i), nullptr) << host << " " << i;
   EXPECT_NE(Sim::findObject(made[0]), nullptr) << "64 joining: room for no more";
   const std::string oldestAddress = std::to_string(mSources.front().address.port);
   // Time for the lines about handshakes to be told again.
   Platform::advanceTime(7000);
   ASSERT_NE(connectFrom(openSource(1, 100), 5000), nullptr);
   EXPECT_EQ(Sim::findObject(made[0]), nullptr);
   EXPECT_NE(Sim::findObject(made[1]), nullptr);
   EXPECT_STREQ(Con::getVariable("$Test::drop"), "CHR_SERVER_FULL");
   EXPECT_TRUE(wasPrinted("Dropped connection " + std::to_string(made[0]) + " from IP:127.0.0.1:" + oldestAddress +
                          ", silent since it was accepted: 64 connections are still joining."));
}

// A game may lower the bounds per address, per /24 network and in all; a
// refusal names the bound it met, to the player and in the host's line.
TEST_F(HandshakeTest, AGameMayLowerTheBoundsAndARefusalNamesTheOneMet)
{
   NetInterface::sConnectionsPerAddress = 3;
   NetInterface::sConnectionsPerNetwork = 5;
   NetInterface::sMaxConnections = 7;
   struct Case
   {
      U8 network, host;
      U32 letIn;
      const char* refusal;
      const char* line;
   };
   const Case cases[] = {
      {10, 1, 3, "CHR_ADDRESS_FULL", "its address has 3 connections"},
      {10, 2, 2, "CHR_NETWORK_FULL", "its network 127.0.10.0/24 has 5 connections"},
      {11, 1, 2, "CHR_SERVER_FULL", "the host has 7 connections"},
   };
   U32 sequence = 100;
   for (const Case& c : cases) {
      for (U32 i = 0; i < c.letIn; i++)
         ASSERT_NE(connectFrom(openSource(c.host, c.network), sequence++), nullptr) << c.refusal << " " << i;
      // Another port of the same address, within its handshake budget.
      Platform::advanceTime(1000);
      Source& source = openSource(c.host, c.network);
      EXPECT_EQ(connectFrom(source, sequence++), nullptr) << c.refusal;
      std::vector<Packet> answers = packetsAt(source.fd);
      ASSERT_EQ(answers.size(), 1u) << c.refusal;
      EXPECT_EQ(answers[0].reject().second, c.refusal);
      EXPECT_TRUE(wasPrinted("Refused a connection from IP:127.0." + std::to_string(c.network) + "." +
                             std::to_string(c.host) + ":" + std::to_string(source.address.port) + ": " + c.line +
                             " (" + c.refusal + ")."))
         << c.line;
   }
   EXPECT_EQ(clientCount(), 7u);
   // Above what the host can hold, the host's own bound stands.
   NetInterface::sMaxConnections = 100000;
   ASSERT_NE(connectFrom(openSource(1, 12), sequence++), nullptr);
   EXPECT_EQ(clientCount(), 8u);
}

// A connection costs little until ghosting starts: its ghost tables are made
// then, and go back to the system with it.
TEST_F(HandshakeTest, GhostTablesAreMadeWhenGhostingStarts)
{
   GameConnection* client = connectPeer(2500);
   ASSERT_NE(client, nullptr);
   EXPECT_TRUE(client->doesGhostFrom());
   EXPECT_FALSE(client->hasGhostTables());
   client->activateGhosting();
   EXPECT_TRUE(client->hasGhostTables());
}

TEST_F(HandshakeTest, OnlyRemoteCreatableConnectionClassesAreEverConstructed)
{
   for (const char* name : {"SimObject", "ScriptObject", "NetConnection", "GuardedConnection", "NoSuchClass"}) {
      const U32 objects = Sim::getRootGroup()->size();
      sendConnectRequest(4000, challengeFor(4000), name);
      EXPECT_EQ(NetConnection::lookup(&mPeerAddress), nullptr) << name;
      EXPECT_EQ(Sim::getRootGroup()->size(), objects) << name;
      EXPECT_TRUE(toPeer().empty()) << name;
   }
   EXPECT_EQ(GuardedConnection::constructed, 0u);
}

TEST_F(HandshakeTest, ClosedServersStayQuiet)
{
   GNet->setAllowsConnections(false);
   sendChallengeRequest(5000);
   EXPECT_TRUE(wasPrinted("Got Connect challenge Request from IP:127.0.0.1:" + std::to_string(mPeerAddress.port)));
   EXPECT_TRUE(toPeer().empty());
}

TEST_F(HandshakeTest, AWrongPasswordIsRejectedAndAGuesserIsRefusedUnheard)
{
   Con::setVariable("Pref::Server::Password", "Sesame");
   for (U32 attempt = 0; attempt < 5; attempt++) {
      sendConnectRequest(100 + attempt, challengeFor(100 + attempt), "GameConnection", "sesame");
      std::vector<Packet> rejects = toPeerOfType(NetInterface::ConnectReject);
      ASSERT_EQ(rejects.size(), 1u);
      EXPECT_EQ(rejects[0].reject(), std::make_pair(100 + attempt, std::string("CHR_PASSWORD")));
   }
   for (const PrintedLine& line : printed())
      EXPECT_EQ(line.text.find("esame"), std::string::npos) << "a password in the log: " << line.text;

   sendConnectRequest(200, challengeFor(200), "GameConnection", "Sesame");
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), nullptr) << "five failures: the right one is refused too";
   EXPECT_EQ(toPeerOfType(NetInterface::ConnectReject).size(), 1u);

   Platform::advanceTime(GameConnection::PasswordFailureWindow + 1);
   sendConnectRequest(300, challengeFor(300), "GameConnection", "Sesame");
   EXPECT_NE(NetConnection::lookup(&mPeerAddress), nullptr);
}

TEST_F(HandshakeTest, ARejectWithoutReasonIsNotSent)
{
   GameConnection* client = connectPeer(6000);
   ASSERT_NE(client, nullptr);
   toPeer();
   GNet->sendConnectReject(client, "");
   EXPECT_TRUE(toPeer().empty());
}

TEST_F(HandshakeTest, ADisconnectMustCarryTheConnectionsSequence)
{
   GameConnection* client = connectHeardPeer(7000);
   ASSERT_NE(client, nullptr);
   const SimObjectId id = client->getId();
   auto disconnect = [&](U32 sequence) {
      U8 buffer[64];
      BitStream stream(buffer, sizeof(buffer));
      stream.write(U8(NetInterface::Disconnect));
      stream.write(sequence);
      stream.writeString("Player quit", 255);
      fromPeer(stream);
   };
   disconnect(6999);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), client);
   disconnect(7000);
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), nullptr);
   EXPECT_TRUE(wasPrinted("Client " + std::to_string(id) + " disconnected."));
   EXPECT_STREQ(Con::getVariable("$Test::drop"), "Player quit");
}

TEST_F(HandshakeTest, ASilentClientIsPingedThenTimedOut)
{
   GameConnection* client = connectHeardPeer(8000);
   ASSERT_NE(client, nullptr);
   const SimObjectId id = client->getId();
   toPeer();
   runSeconds(60);
   ASSERT_NE(Sim::findObject(id), nullptr) << "15 pings, 4.5 to 6 s apart";
   U32 pings = 0;
   for (Packet& p : toPeer())
      if ((p.type() & 1) && ((p.bytes[2] >> 4) & 3) == ConnectionProtocol::PingPacket)
         pings++;
   EXPECT_GE(pings, 9u);
   runSeconds(20);
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_TRUE(wasPrinted("Client " + std::to_string(id) + " timed out."));
   EXPECT_STREQ(Con::getVariable("$Test::drop"), "TimedOut");
}

// A peer that answers but acknowledges nothing the host sends it would make
// the host keep all of it for ever: once nothing has been acknowledged for
// 30 seconds while events wait, the connection ends, and both ends hear why.
// A peer that goes silent still times out as before.
TEST_F(HandshakeTest, APeerThatAcknowledgesNothingIsDroppedAndToldWhy)
{
   GameConnection* client = connectHeardPeer(8100);
   ASSERT_NE(client, nullptr);
   const SimObjectId id = client->getId();
   toPeer();
   const U32 start = Platform::getVirtualMilliseconds();
   std::vector<Packet> goodbyes;
   while (Platform::getVirtualMilliseconds() - start < 60000 && Sim::findObject(id)) {
      client->postNetEvent(new SimpleMessageEvent("still there?"));
      run(500);
      for (Packet& p : toPeer())
         if (p.type() == NetInterface::Disconnect)
            goodbyes.push_back(p);
         else if (p.type() & 1)
            answer(p, 8100, false);
   }
   const U32 elapsed = Platform::getVirtualMilliseconds() - start;
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_GE(elapsed, U32(NetConnection::MaxEventStall));
   EXPECT_LE(elapsed, U32(NetConnection::MaxEventStall) + 3000);
   EXPECT_TRUE(wasPrinted("Client " + std::to_string(id) +
                          " fell behind: nothing sent was acknowledged for 30 seconds; it is dropped."));
   const char* reason = "Fell behind: nothing sent was acknowledged for 30 seconds.";
   EXPECT_STREQ(Con::getVariable("$Test::drop"), reason);
   ASSERT_EQ(goodbyes.size(), 1u);
   BitStream read = goodbyes[0].reader();
   U32 sequence = 0;
   char told[256];
   read.read(&sequence);
   read.readString(told);
   EXPECT_STREQ(told, reason);

   // One that acknowledges what it is sent stays as long as it likes.
   client = connectPeer(8200);
   ASSERT_NE(client, nullptr);
   for (U32 t = 0; t < 45000; t += 500) {
      client->postNetEvent(new SimpleMessageEvent("still there?"));
      run(500);
      for (Packet& p : toPeer())
         if (p.type() & 1)
            answer(p, 8200, true);
   }
   EXPECT_EQ(NetConnection::lookup(&mPeerAddress), client);
   EXPECT_LE(client->getEventsWaiting(), 1u) << "what it is sent is acknowledged as it goes";
}

// What a connection holds for its peer is bounded in bytes too: a game that
// sends faster than the peer takes (a slow player, or one that never
// acknowledges) ends the connection at the bound, with the reason, and the
// memory comes back.
TEST_F(HandshakeTest, WhatWaitsForAPeerIsBoundedAndTheConnectionEndsAtTheBound)
{
   GameConnection* client = connectHeardPeer(8300);
   ASSERT_NE(client, nullptr);
   const SimObjectId id = client->getId();
   const std::string text(250, 'x');
   U32 posted = 0;
   for (; posted < 100000; posted++)
      if (!client->postNetEvent(new SimpleMessageEvent(text.c_str())))
         break;
   // About 300 bytes each.
   EXPECT_GT(posted, U32(NetConnection::MaxWaitingEventBytes) / 400);
   EXPECT_LT(posted, U32(NetConnection::MaxWaitingEventBytes) / 250);
   EXPECT_FALSE(client->postNetEvent(new SimpleMessageEvent("one more"))) << "nothing more is taken";
   EXPECT_LE(client->getEventBytesWaiting(), U32(NetConnection::MaxWaitingEventBytes));
   EXPECT_NE(Sim::findObject(id), nullptr) << "it ends at the next look";
   run(2000);
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_STREQ(Con::getVariable("$Test::drop"),
                "Fell behind: 1024 KB of commands and events waited to be sent.");
}

// ==========================================================================
// The engine as client
// ==========================================================================
TEST_F(HandshakeTest, AnUnansweredConnectTriesFiveTimesThenTimesOut)
{
   Con::evaluate("function GameConnection::onConnectRequestTimedOut(%c) { $Test::timedOut = 1; }");
   run(100);
   GameConnection* connection = make<GameConnection>();
   const SimObjectId id = connection->getId();
   connection->connect(&mPeerAddress);
   runSeconds(20);
   std::vector<Packet> requests = toPeerOfType(NetInterface::ConnectChallengeRequest);
   ASSERT_EQ(requests.size(), 5u);
   EXPECT_NE(requests[0].word(1), 0u) << "every attempt has a sequence of its own";
   EXPECT_EQ(requests[4].word(1), requests[0].word(1));
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_STREQ(Con::getVariable("$Test::timedOut"), "1");
}

TEST_F(HandshakeTest, TheClientEchoesTheChallengeAndKeepsItsPasswordOutOfTheLog)
{
   Con::evaluate("function GameConnection::onConnectionAccepted(%c) { $Test::accepted = %c; }");
   run(100);
   GameConnection* connection = make<GameConnection>();
   connection->setJoinPassword("hunter2");
   connection->connect(&mPeerAddress);
   std::vector<Packet> requests = toPeerOfType(NetInterface::ConnectChallengeRequest);
   ASSERT_EQ(requests.size(), 1u);
   const U32 sequence = requests[0].word(1);

   U8 buffer[64];
   BitStream response(buffer, sizeof(buffer));
   response.write(U8(NetInterface::ConnectChallengeResponse));
   response.write(sequence);
   for (U32 word : {11u, 22u, 33u, 44u})
      response.write(word);
   fromPeer(response);
   std::vector<Packet> connects = toPeerOfType(NetInterface::ConnectRequest);
   ASSERT_EQ(connects.size(), 1u);
   EXPECT_EQ(connects[0].word(1), sequence);
   EXPECT_EQ(connects[0].word(5), 11u);
   EXPECT_EQ(connects[0].word(17), 44u);
   for (const PrintedLine& line : printed())
      EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;

   BitStream accept(buffer, sizeof(buffer));
   accept.write(U8(NetInterface::ConnectAccept));
   accept.write(sequence);
   accept.write(U32(12));
   fromPeer(accept);
   EXPECT_EQ(NetConnection::getConnectionToServer(), connection);
   EXPECT_TRUE(connection->isRegistered());
   EXPECT_STREQ(Con::getVariable("$Test::accepted"), connection->getIdString());
   EXPECT_TRUE(wasPrinted("Connection established " + std::to_string(connection->getId())));
}

TEST_F(HandshakeTest, AcceptsOfAnotherVersionAndRejectsEndTheAttemptWithTheReason)
{
   Con::evaluate("function GameConnection::onConnectRequestRejected(%c, %reason) { $Test::rejected = %reason; }");
   run(100);
   struct Case
   {
      U8 answer;
      const char* reason;
   };
   for (const Case& c : {Case{NetInterface::ConnectAccept, "CHR_PROTOCOL"}, Case{NetInterface::ConnectReject, "CHR_FULL"}}) {
      Con::setVariable("$Test::rejected", "");
      GameConnection* connection = make<GameConnection>();
      const SimObjectId id = connection->getId();
      const U32 sequence = challengeAnswered(connection);
      U8 buffer[64];
      BitStream answer(buffer, sizeof(buffer));
      answer.write(c.answer);
      answer.write(sequence);
      if (c.answer == NetInterface::ConnectAccept)
         answer.write(U32(11));
      else
         answer.writeString(c.reason, 255);
      fromPeer(answer);
      EXPECT_STREQ(Con::getVariable("$Test::rejected"), c.reason);
      EXPECT_EQ(Sim::findObject(id), nullptr);
      run(100);
   }
}

TEST_F(HandshakeTest, ASilentServerTimesOutTheClient)
{
   Con::evaluate("function GameConnection::onConnectionTimedOut(%c) { $Test::serverGone = 1; }");
   run(100);
   connectToPeer();
   runSeconds(80);
   EXPECT_TRUE(wasPrinted("Connection to server timed out"));
   EXPECT_STREQ(Con::getVariable("$Test::serverGone"), "1");
   EXPECT_EQ(NetConnection::getConnectionToServer(), nullptr);
}

// The peer knows a connection by our address: once the port changed, what the
// connection sent would reach the peer as the words of another connection
// made from the new port, overrunning its sequence numbers.
TEST_F(HandshakeTest, AConnectionSpeaksOnlyThroughThePortItWasMadeOn)
{
   Con::evaluate("function GameConnection::onConnectionAccepted(%c) { if ($Test::reopenTo) setNetPort($Test::reopenTo); }");
   struct Case
   {
      const char* what;
      bool samePort;
      bool byTheAcceptedScript;
   };
   for (const Case& c : {Case{"reopened on the same port", true, false}, Case{"reopened on another port", false, false},
                         Case{"reopened elsewhere by the script told of the accept", false, true}}) {
      SCOPED_TRACE(c.what);
      run(100);
      U16 port = mEnginePort;
      while (!c.samePort && port == mEnginePort)
         port = freePort(SOCK_DGRAM);
      Con::setIntVariable("$Test::reopenTo", c.byTheAcceptedScript ? port : 0);
      GameConnection* old = connectToPeer();
      if (!c.byTheAcceptedScript) {
         run(200);
         EXPECT_EQ(connectionPacketPorts(), std::vector<U16>{mEnginePort});
         ASSERT_TRUE(Net::openPort(port));
      }
      ASSERT_EQ(Net::getBoundPort(), port);
      run(200);
      if (c.samePort) {
         EXPECT_EQ(connectionPacketPorts(), std::vector<U16>{port}) << "the peer still knows the port";
      }
      else {
         EXPECT_EQ(connectionPacketPorts(), std::vector<U16>{}) << "nothing of it may come from the new port";
         EXPECT_TRUE(wasPrinted("NetConnection " + std::to_string(old->getId()) + ": the network port changed from " +
                                std::to_string(mEnginePort) + " to " + std::to_string(port) +
                                ", which IP:127.0.0.1:" + std::to_string(mPeerAddress.port) +
                                " does not know; the connection falls silent and will time out"));
         // Nor its goodbye, which the peer would match against that other
         // connection.
         old->deleteObject();
         EXPECT_TRUE(toPeerOfType(NetInterface::Disconnect).empty());
         // A connection made on the new port speaks through it.
         Con::setIntVariable("$Test::reopenTo", 0);
         old = connectToPeer();
         run(200);
         EXPECT_EQ(connectionPacketPorts(), std::vector<U16>{port});
      }
      mEnginePort = port;
      old->deleteObject();
      toPeer();
   }
}
