/*
 * Tests address text, datagrams, streams, journal replay and the bind setting of the Net layer,
 * mostly over real loopback sockets. CapturingGame turns each network event into a Seen record; a
 * test acts on a socket, pumps polling and dispatch through the NetTest fixture, and then examines
 * the records by socket. Results of connecting, receiving and closing show up only while that pump
 * runs, so tests wait for a condition instead of asserting straight after a call. The free helpers
 * play the outside peer with raw sockets and let the kernel choose the ports.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/scriptLibraries.h"
#include "support/conCapture.h"
#include "core/bitStream.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "support/tempDir.h"

namespace
{
// One record as the game received it.
struct Seen
{
   U16 type;
   U32 tag;   // receive: socket; notify: socket; accept: listening socket
   U32 value; // notify: state; accept: new connection
   // Filled for datagrams and accepted connections; other records leave it at its default.
   NetAddress address;
   // Payload without the event header; stays empty for accept and notify records.
   std::string data;

   explicit Seen(U16 t, U32 g = 0, U32 v = 0) : type(t), tag(g), value(v) {}
};

// Copies what the events carry into seen, in the order of dispatch. Nothing is removed here, so a
// test that wants to look at later events alone has to clear the vector itself.
class CapturingGame : public GameInterface
{
public:
   std::vector<Seen> seen;

   void processPacketReceiveEvent(PacketReceiveEvent* e) override
   {
      Seen s(e->type);
      s.address = e->sourceAddress;
      // The event's size includes its header, so an event of HeaderSize + 5 carries five bytes.
      // Assigning with a length keeps zero bytes in the payload.
      s.data.assign(reinterpret_cast<char*>(e->data), e->size - PacketReceiveEvent::HeaderSize);
      seen.push_back(s);
   }
   void processConnectedReceiveEvent(ConnectedReceiveEvent* e) override
   {
      Seen s(e->type, e->tag);
      s.data.assign(reinterpret_cast<char*>(e->data), e->size - ConnectedReceiveEvent::HeaderSize);
      seen.push_back(s);
   }
   void processConnectedAcceptEvent(ConnectedAcceptEvent* e) override
   {
      Seen s(e->type, e->portTag, e->connectionTag);
      s.address = e->address;
      seen.push_back(s);
   }
   void processConnectedNotifyEvent(ConnectedNotifyEvent* e) override
   {
      seen.push_back(Seen(e->type, e->tag, e->state));
   }

   /// The events about one socket, in the order they came.
   std::vector<Seen> about(NetSocket socket) const
   {
      // Datagram records have no socket and keep tag 0, so they are excluded by type; by tag alone
      // they would pass for events of socket 0. The result is a copy and stays valid while seen
      // grows.
      std::vector<Seen> out;
      for (const Seen& s : seen)
         if (s.type != PacketReceiveEventType && s.tag == U32(socket))
            out.push_back(s);
      return out;
   }
   bool notified(NetSocket socket, U32 state) const
   {
      for (const Seen& s : about(socket))
         if (s.type == ConnectedNotifyEventType && s.value == state)
            return true;
      return false;
   }
   // Joins the payloads in order, because a stream may deliver one send in several pieces.
   // Comparing the joined text keeps the tests independent of where the bytes were split.
   std::string received(NetSocket socket) const
   {
      std::string out;
      for (const Seen& s : about(socket))
         if (s.type == ConnectedReceiveEventType)
            out += s.data;
      return out;
   }
};

class NetTest : public ::testing::Test
{
protected:
   // A fatal failure here makes the framework skip the test body, though TearDown still runs.
   void SetUp() override { ASSERT_TRUE(Net::init()); }
   void TearDown() override { Net::shutdown(); }

   // Polls the sockets and dispatches until `done` holds; false after a few
   // seconds, so a lost event fails the test instead of hanging it.
   bool pumpUntil(const std::function<bool()>& done)
   {
      // The steady clock keeps a change of the system time from stretching or cutting the wait.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
         // Polling comes before dispatch, so the condition already sees what this pass read. Even
         // a condition that holds on entry gets one full pass.
         Net::process();
         game.processEvents();
         if (done())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return false;
   }
   // A few more passes, for checking that nothing else arrives.
   void settle()
   {
      // Twenty passes with 2 ms pauses last at least 40 ms. An event that comes later than that
      // would go unnoticed, so this suits checks for absence and not waits for something expected.
      for (int i = 0; i < 20; ++i) {
         Net::process();
         game.processEvents();
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
   }

   // The framework builds a new fixture for each test, so the record starts empty.
   CapturingGame game;
};

// Asks the kernel which port a socket got, which turns a bind to port 0 into a number that can be
// used. The kernel stores it in network byte order, hence ntohs. If the query fails, the zeroed
// address gives 0.
U16 boundPort(int socket)
{
   sockaddr_in address{};
   socklen_t length = sizeof(address);
   ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
   return ntohs(address.sin_port);
}

// A plain datagram socket of the test's own on 127.0.0.1 and an ephemeral port.
int loopbackUdp()
{
   const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
   // Zero initialisation leaves the port at 0, which makes bind pick an ephemeral one. The caller
   // has to close the returned descriptor.
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   return s;
}

// A port that was free a moment ago (the kernel's choice, so parallel test
// processes do not collide).
U16 freshPort(int type)
{
   // The type has to match the later use, because TCP and UDP ports are separate: a number free
   // for datagrams may be taken for streams.
   const int s = ::socket(AF_INET, type, 0);
   sockaddr_in address{};
   address.sin_family = AF_INET;
   ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   const U16 port = boundPort(s);
   ::close(s);
   return port;
}

// Opens the game's datagram socket on a fresh port; 0 when none would open
// (another process may take a fresh port first).
U16 openDatagramPort()
{
   for (int attempt = 0; attempt < 5; ++attempt) {
      const U16 candidate = freshPort(SOCK_DGRAM);
      if (Net::openPort(candidate))
         return candidate;
   }
   return 0;
}

// The receiver sees the port of the given descriptor as the sender. An empty string still goes out
// as a datagram of zero bytes, which the test of dropped datagrams relies on.
void sendUdp(int from, U16 toPort, const std::string& bytes)
{
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   to.sin_port = htons(toPort);
   ::sendto(from, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

// Leaves the type and the two middle bytes to NetAddress's defaults; they have to be IP and zero
// for this to mean 127.0.0.1.
NetAddress loopbackAddress(U16 port)
{
   NetAddress a;
   a.netNum[0] = 127;
   a.netNum[3] = 1;
   a.port = port;
   return a;
}

std::string toText(const NetAddress& a)
{
   char text[Net::AddressStringSize];
   Net::addressToString(&a, text);
   return text;
}

// The directory iterator's own descriptor is counted as well, so a single result means little;
// comparing two calls cancels it out.
size_t openDescriptors()
{
   size_t n = 0;
   for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      ++n;
   return n;
}
} // namespace

TEST(NetAddressText, ParsesAndPrintsEveryForm)
{
   struct Case
   {
      const char* text;
      const char* printed; // nullptr: the text is refused
   };
   // Built outside the table because Case stores just a pointer, so the string has to outlive it.
   // With the prefix it is 259 characters long.
   const std::string tooLong = "ip:" + std::string(256, '1');
   // A missing port becomes 28000, a missing prefix means IP, and prefix and host words match in
   // either case. An IPX address needs both net and node, so the net number alone is refused.
   const Case cases[] = {
      {"ip:10.0.0.5", "IP:10.0.0.5:28000"},
      {"10.0.0.5:7777", "IP:10.0.0.5:7777"},
      {"IP:Broadcast:7777", "IP:Broadcast:7777"},
      {"broadcast", "IP:Broadcast:28000"},
      {"localhost:5", "IP:127.0.0.1:5"},
      {"IPX:broadcast", "IPX:00000000:FFFFFFFFFFFF:28000"},
      {"ipx:broadcast:99", "IPX:00000000:FFFFFFFFFFFF:99"},
      {"ipx:0A0B0C0D:010203040506:1234", "IPX:0A0B0C0D:010203040506:1234"},
      {"ipx:0a0b0c0d:a1b2c3d4e5f6", "IPX:0A0B0C0D:A1B2C3D4E5F6:28000"},
      {"ipx:0A0B0C0D", nullptr},
      {"quessa-no-such-host.invalid:80", nullptr},
      {tooLong.c_str(), nullptr},
   };
   for (const Case& c : cases) {
      NetAddress a;
      const bool parsed = Net::stringToAddress(c.text, &a);
      EXPECT_EQ(parsed, c.printed != nullptr) << c.text;
      // Both are tested so that a wrong outcome either way ends in the failure above, not in
      // printing an unfilled address or comparing with null.
      if (parsed && c.printed) {
         EXPECT_EQ(toText(a), c.printed) << c.text;
      }
   }
}

TEST(NetAddressText, ComparesNodeNumbersOnlyForIpx)
{
   NetAddress a = loopbackAddress(5), b = loopbackAddress(5);
   b.nodeNum[0] = 9;
   EXPECT_TRUE(Net::compareAddresses(&a, &b));
   b.port = 6;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));

   // Once the ports agree again, the 9 in nodeNum is the sole difference. It was ignored for IP
   // and decides the result for IPX.
   a.type = b.type = NetAddress::IPXAddress;
   b.port = 5;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
   b.nodeNum[0] = 0;
   EXPECT_TRUE(Net::compareAddresses(&a, &b));
   b.type = NetAddress::IPAddress;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
}

TEST_F(NetTest, DatagramsArriveAsPacketEventsExceptOurOwnAndEmptyOnes)
{
   ConCapture console;
   const U16 port = openDatagramPort();
   ASSERT_NE(port, 0);
   EXPECT_EQ(console.take().back(), "UDP initialized on port " + std::to_string(port));

   const int peer = loopbackUdp();
   const U16 peerPort = boundPort(peer);
   // Our own datagram coming back from 127.0.0.1 on our port, and an empty
   // one, are dropped; the peer's arrives with its sender.
   NetAddress self = loopbackAddress(port);
   EXPECT_EQ(Net::sendto(&self, reinterpret_cast<const U8*>("echo"), 4), Net::NoError);
   // A broadcast of ours comes back from an interface address, not 127.0.0.1.
   ifaddrs* interfaces = nullptr;
   if (::getifaddrs(&interfaces) == 0) {
      for (ifaddrs* walk = interfaces; walk; walk = walk->ifa_next)
         if (walk->ifa_addr && walk->ifa_addr->sa_family == AF_INET) {
            NetAddress own;
            std::memcpy(own.netNum, &reinterpret_cast<sockaddr_in*>(walk->ifa_addr)->sin_addr.s_addr, 4);
            own.port = port;
            // The result is not checked, because whether an interface takes the datagram depends
            // on the machine.
            Net::sendto(&own, reinterpret_cast<const U8*>("echo"), 4);
         }
      ::freeifaddrs(interfaces);
   }
   // The datagrams that must be dropped go out before "hello", and settle gives stragglers time to
   // appear. A final count of one therefore shows that none of them got through.
   sendUdp(peer, port, "");
   sendUdp(peer, port, "hello");
   ASSERT_TRUE(pumpUntil([&] { return !game.seen.empty(); }));
   settle();
   ASSERT_EQ(game.seen.size(), 1u);
   EXPECT_EQ(game.seen[0].type, PacketReceiveEventType);
   EXPECT_EQ(game.seen[0].data, "hello");
   EXPECT_EQ(toText(game.seen[0].address), "IP:127.0.0.1:" + std::to_string(peerPort));

   // The packet stream goes out as the bytes written so far.
   BitStream* stream = BitStream::getPacketStream();
   // The value leaves low byte first, as 61 62 63 64 in hex, which reads "abcd" on the other side.
   stream->write(U32(0x64636261));
   NetAddress peerAddress = loopbackAddress(peerPort);
   EXPECT_EQ(BitStream::sendPacketStream(&peerAddress), Net::NoError);
   // Zero filled and larger than the four expected bytes, so the text is terminated for the string
   // comparison.
   char buffer[16] = {};
   EXPECT_EQ(::recv(peer, buffer, sizeof(buffer), 0), 4);
   EXPECT_STREQ(buffer, "abcd");

   // There is no IPX on this platform.
   NetAddress ipx;
   ipx.type = NetAddress::IPXAddress;
   EXPECT_EQ(Net::sendto(&ipx, reinterpret_cast<const U8*>("x"), 1), Net::UnknownError);
   ::close(peer);
}

TEST_F(NetTest, AFloodOfDatagramsIsReadABoundedPartAPass)
{
   // A peer that sends faster than the game reads must not hold the main
   // loop: each pass takes its share, and later passes take the rest.
   ConCapture console;
   const U16 port = openDatagramPort();
   ASSERT_NE(port, 0);
   const int peer = loopbackUdp();
   // Few enough that the system's buffer for the socket holds them all.
   const U32 sent = Net::MaxDatagramReadsPerPass + 16;
   for (U32 i = 0; i < sent; ++i)
      sendUdp(peer, port, std::to_string(i));
   // A single pass by hand: pumpUntil could run several before the count is looked at and hide
   // where the first one stopped.
   Net::process();
   game.processEvents();
   EXPECT_EQ(game.seen.size(), size_t(Net::MaxDatagramReadsPerPass));
   ASSERT_TRUE(pumpUntil([&] { return game.seen.size() == sent; }));
   for (U32 i = 0; i < sent; ++i)
      EXPECT_EQ(game.seen[i].data, std::to_string(i));
   ::close(peer);
}

TEST_F(NetTest, PortInUseLeavesNoDatagramSocket)
{
   ConCapture console;
   const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
   // The zeroed address means all interfaces and port 0, so the kernel picks a port and the holder
   // occupies it on each local IPv4 address.
   sockaddr_in any{};
   any.sin_family = AF_INET;
   ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
   const U16 port = boundPort(holder);
   EXPECT_FALSE(Net::openPort(port));
   const std::vector<std::string> lines = console.take();
   ASSERT_GE(lines.size(), 2u);
   EXPECT_EQ(lines[lines.size() - 2], "Unable to initialize UDP - error 5");
   EXPECT_EQ(lines.back(), "UDP port " + std::to_string(port) + " is in use") << "the reason follows the status";
   NetAddress a = loopbackAddress(port);
   // After the failed open there is no socket to send through, and the call has to say so.
   EXPECT_EQ(Net::sendto(&a, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);
   ::close(holder);
}

TEST_F(NetTest, StreamEventsFollowAConnectionFromAcceptToDisconnect)
{
   const NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(listener, InvalidSocket);
   // A NetSocket serves as a plain descriptor here, which is what lets boundPort query it.
   const U16 port = boundPort(listener);
   const NetSocket client = Net::openConnectTo(("ip:127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_NE(client, InvalidSocket);

   NetSocket server = InvalidSocket;
   // The server's end is known only from the value of the accept event. Both ends are awaited,
   // because the accept and the client's notification may come in different passes.
   ASSERT_TRUE(pumpUntil([&] {
      for (const Seen& s : game.about(listener))
         if (s.type == ConnectedAcceptEventType)
            server = NetSocket(s.value);
      return server != InvalidSocket && game.notified(client, ConnectedNotifyEvent::Connected);
   }));
   const std::vector<Seen> accepted = game.about(listener);
   ASSERT_EQ(accepted.size(), 1u);
   // The client's port is ephemeral, so only the start of the text can be checked; rfind with
   // position 0 is a prefix test.
   EXPECT_EQ(toText(accepted[0].address).rfind("IP:127.0.0.1:", 0), 0u);

   EXPECT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("ping"), 4), Net::NoError);
   ASSERT_TRUE(pumpUntil([&] { return game.received(server) == "ping"; }));
   EXPECT_EQ(Net::sendtoSocket(server, reinterpret_cast<const U8*>("pong"), 4), Net::NoError);
   ASSERT_TRUE(pumpUntil([&] { return game.received(client) == "pong"; }));

   // The peer sends its last bytes and closes before we look: the bytes come
   // first, then the disconnect, once.
   EXPECT_EQ(Net::send(client, reinterpret_cast<const U8*>("bye"), 3), Net::NoError);
   Net::closeConnectTo(client);
   ASSERT_TRUE(pumpUntil([&] { return game.notified(server, ConnectedNotifyEvent::Disconnected); }));
   // Gives a second disconnect the chance to show up before the events are counted.
   settle();
   const std::vector<Seen> events = game.about(server);
   EXPECT_EQ(game.received(server), "pingbye");
   ASSERT_FALSE(events.empty());
   EXPECT_EQ(events.back().type, ConnectedNotifyEventType);
   // The last event is the notification and all before it must be data, so the disconnect came
   // once and no bytes followed it.
   for (size_t i = 0; i + 1 < events.size(); ++i)
      EXPECT_EQ(events[i].type, ConnectedReceiveEventType);

   // The client saw only "connected" and the reply.
   const std::vector<Seen> clientEvents = game.about(client);
   // Closing its own end gives the client no disconnect event; only the other side is told.
   ASSERT_EQ(clientEvents.size(), 2u);
   EXPECT_EQ(clientEvents[0].value, U32(ConnectedNotifyEvent::Connected));
   EXPECT_EQ(clientEvents[1].type, ConnectedReceiveEventType);

   // The disconnect event did not close the server's socket: this call still succeeds, so the
   // owner has to close it.
   EXPECT_EQ(Net::closeSocket(server), Net::NoError);
   EXPECT_EQ(Net::closeSocket(listener), Net::NoError);
   EXPECT_EQ(Net::closeSocket(InvalidSocket), Net::NotASocket);
}

// An owner that cannot keep up stops reading a connection: what the peer
// sends, and its end, wait until reading resumes, then arrive in order.
TEST_F(NetTest, ARestingConnectionIsReadOnceItsOwnerResumes)
{
   const NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(listener, InvalidSocket);
   const NetSocket client = Net::openConnectTo(("ip:127.0.0.1:" + std::to_string(boundPort(listener))).c_str());
   NetSocket server = InvalidSocket;
   ASSERT_TRUE(pumpUntil([&] {
      for (const Seen& s : game.about(listener))
         if (s.type == ConnectedAcceptEventType)
            server = NetSocket(s.value);
      return server != InvalidSocket && game.notified(client, ConnectedNotifyEvent::Connected);
   }));

   // Reading stops before anything is sent, so no byte can slip through ahead of the pause.
   Net::setReceiving(server, false);
   EXPECT_EQ(Net::send(client, reinterpret_cast<const U8*>("waits"), 5), Net::NoError);
   Net::closeConnectTo(client);
   settle();
   // Neither the bytes nor the disconnect may show while reading is off, although the peer has
   // already closed.
   EXPECT_TRUE(game.about(server).empty());

   Net::setReceiving(server, true);
   ASSERT_TRUE(pumpUntil([&] { return game.notified(server, ConnectedNotifyEvent::Disconnected); }));
   EXPECT_EQ(game.received(server), "waits");
   EXPECT_EQ(game.about(server).back().type, ConnectedNotifyEventType);

   Net::closeConnectTo(server);
   Net::closeConnectTo(listener);
}

TEST_F(NetTest, ConnectingToAClosedPortReportsConnectFailed)
{
   // freshPort closes its socket again, so nothing listens on the port and loopback refuses the
   // connection.
   const U16 port = freshPort(SOCK_STREAM);
   const NetSocket client = Net::openConnectTo(("127.0.0.1:" + std::to_string(port)).c_str());
   // The call itself still succeeds; the refusal arrives later as an event on this socket.
   ASSERT_NE(client, InvalidSocket);
   ASSERT_TRUE(pumpUntil([&] { return game.notified(client, ConnectedNotifyEvent::ConnectFailed); }));
   EXPECT_FALSE(game.notified(client, ConnectedNotifyEvent::Connected));
   Net::closeConnectTo(client);
}

TEST_F(NetTest, HostNamesAreLookedUpBeforeConnecting)
{
   const NetSocket listener = Net::openListenPort(0);
   const U16 port = boundPort(listener);
   const NetSocket named = Net::openConnectTo(("localhost:" + std::to_string(port)).c_str());
   // The .invalid top-level domain is reserved and never resolves, so the lookup has to fail.
   const NetSocket unknown = Net::openConnectTo("quessa-no-such-host.invalid:1");
   ASSERT_NE(named, InvalidSocket);
   ASSERT_NE(unknown, InvalidSocket);
   ASSERT_TRUE(pumpUntil([&] {
      return game.notified(named, ConnectedNotifyEvent::Connected) &&
             game.notified(unknown, ConnectedNotifyEvent::DNSFailed);
   }));
   // A host name adds a DNSResolved event ahead of Connected. The numeric address in the stream
   // test goes straight to Connected.
   const std::vector<Seen> events = game.about(named);
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].value, U32(ConnectedNotifyEvent::DNSResolved));
   EXPECT_EQ(events[1].value, U32(ConnectedNotifyEvent::Connected));

   // Refused without any socket: IPX, broadcast, over-long texts.
   EXPECT_EQ(Net::openConnectTo("ipx:broadcast"), InvalidSocket);
   EXPECT_EQ(Net::openConnectTo("IP:Broadcast:5"), InvalidSocket);
   EXPECT_EQ(Net::openConnectTo(std::string(300, 'a').c_str()), InvalidSocket);

   Net::closeConnectTo(named);
   Net::closeSocket(listener);
}

TEST_F(NetTest, ClosingDuringALookupDropsIt)
{
   const NetSocket pending = Net::openConnectTo("localhost:1");
   ASSERT_NE(pending, InvalidSocket);
   // No pass has run since the connect call, so the lookup's outcome cannot have been dispatched
   // yet. Closing now must discard it, whenever the lookup ends.
   Net::closeConnectTo(pending);
   settle();
   EXPECT_TRUE(game.about(pending).empty());
}

TEST_F(NetTest, JournalReplaysStreamResultsWithoutTouchingSockets)
{
   TempDir dir;
   const std::string journal = dir / "net.jrn";
   game.saveJournal(journal.c_str());
   const NetSocket listener = Net::openListenPort(0);
   const NetSocket client = Net::openConnectTo(("127.0.0.1:" + std::to_string(boundPort(listener))).c_str());
   ASSERT_TRUE(pumpUntil([&] { return game.notified(client, ConnectedNotifyEvent::Connected); }));
   // Counts the events dispatched while recording. Replay needs one journalProcess call for each
   // before the results of later calls are next in the journal.
   const size_t recordsBetween = game.seen.size();
   const Net::Error sent = Net::sendtoSocket(client, reinterpret_cast<const U8*>("x"), 1);
   Net::closeSocket(client);
   // Sending on the closed socket records a failure, so replay has two different results to return
   // in the right order.
   const Net::Error sentClosed = Net::sendtoSocket(client, reinterpret_cast<const U8*>("x"), 1);
   Net::closeSocket(listener);
   EXPECT_EQ(sent, Net::NoError);
   EXPECT_EQ(sentClosed, Net::NotASocket);

   game.playJournal(journal.c_str());
   // Counted after playback has started, so that whatever playJournal keeps open is in both
   // counts.
   const size_t descriptors = openDescriptors();
   EXPECT_EQ(Net::openListenPort(0), listener);
   // The port differs from the recorded call, yet the recorded socket comes back: the result is
   // read from the journal and no connection is made.
   EXPECT_EQ(Net::openConnectTo("127.0.0.1:1"), client);
   // The events posted while recording come next; the main loop replays
   // them before the following calls read their results.
   game.seen.clear();
   for (size_t i = 0; i < recordsBetween; ++i)
      game.journalProcess();
   EXPECT_EQ(game.seen.size(), recordsBetween);
   // Replay repeats the two sends without the close between them; the second still reports the
   // recorded failure.
   EXPECT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("x"), 1), sent);
   EXPECT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("x"), 1), sentClosed);
   NetAddress anywhere = loopbackAddress(1);
   // No datagram was sent while recording, so there is no result to read back; playback reports
   // success.
   EXPECT_EQ(Net::sendto(&anywhere, reinterpret_cast<const U8*>("x"), 1), Net::NoError);
   Net::closeConnectTo(client);
   EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(NetBind, BindsToTheConfiguredAddress)
{
   Con::init();
   ScriptLibraries::registerAll();
   // Created after the console is up, so start-up output is not among the captured lines.
   ConCapture console;
   struct Case
   {
      const char* setting;
      // Null when the setting should produce no warning, in which case a single line is expected.
      const char* warning;
      const char* line;
   };
   const Case cases[] = {
      {"", nullptr, "Binding server port to default IP"},
      {"127.0.0.1", nullptr, "Binding server port to 127.0.0.1"},
      {"not-an-address", "inet_addr() failed for not-an-address while binding!",
       "Binding server port to not-an-address"},
   };
   for (const Case& c : cases) {
      Con::setVariable("Pref::Net::BindAddress", c.setting);
      const NetSocket s = Net::openSocket();
      EXPECT_EQ(Net::bind(s, 0), Net::NoError) << c.setting;
      std::vector<std::string> lines = console.take();
      ASSERT_EQ(lines.size(), c.warning ? 2u : 1u) << c.setting;
      if (c.warning) {
         EXPECT_EQ(lines[0], c.warning);
      }
      EXPECT_EQ(lines.back(), c.line);
      sockaddr_in bound{};
      socklen_t length = sizeof(bound);
      ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
      // An empty and an unparsable setting both end in address 0, all interfaces, even though the
      // console line repeats the bad text. Comparing through std::string compares the text instead
      // of the pointers.
      EXPECT_EQ(bound.sin_addr.s_addr, c.setting == std::string("127.0.0.1") ? htonl(INADDR_LOOPBACK) : 0u);
      Net::closeSocket(s);
   }
   // The console stays up: the platform reads its settings through it, and
   // other tests in the process started it once.
   Con::setVariable("Pref::Net::BindAddress", "");
}
