/*
 * Gives query tests an engine with an open UDP port and scripted remote ends whose traffic is
 * asymmetric: a peer's packet goes straight into GNet by a function call, while the engine's
 * packets travel over real loopback sockets. SetUp must have opened the engine's port before a
 * peer can expect an answer. From there the helpers tick virtual time until a request reaches a
 * peer, take the key out of its header and build the reply around that key. Progress of a client
 * query is collected by a script callback in one console variable, which the tests read back as
 * text.
 */
#pragma once
// The engine on a datagram port of the loopback interface and any number of
// hand-driven peers (masters, servers, clients): each peer is a plain socket
// of the test that reads what the engine sends it, and hands the engine the
// packets it writes as datagrams from its own address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/serverQuery.h"
#include "netFixture.h"

struct QueryPacket
{
   // The datagram as received, header included. Byte 0 is the type, byte 1 the flags and bytes 2
   // to 5 the key; an accessor returns 0 when the packet is too short for its field.
   std::vector<U8> bytes;
   U8 type() const { return bytes.empty() ? 0 : bytes[0]; }
   U8 flags() const { return bytes.size() > 1 ? bytes[1] : 0; }
   U32 key() const
   {
      U32 value = 0;
      // The key is little-endian: 0x00070003 arrives as the bytes 03 00 07 00.
      if (bytes.size() >= 6)
         value = U32(bytes[2]) | U32(bytes[3]) << 8 | U32(bytes[4]) << 16 | U32(bytes[5]) << 24;
      return value;
   }
   /// A reader positioned after the header.
   BitStream body()
   {
      // The stream reads from this packet's own bytes, so the packet must outlive the returned
      // reader.
      BitStream stream(bytes.data(), S32(bytes.size()));
      stream.setPosition(ServerQuery::HeaderSize);
      return stream;
   }
};

/// A packet the test writes.
struct QueryWriter
{
   // Declared before the stream, which points into it, so the zero fill is done before the
   // constructor writes the header. Fields are then appended through `stream` in wire order.
   U8 buffer[1500] = {};
   BitStream stream{buffer, sizeof(buffer)};
   QueryWriter(U8 type, U8 flags, U32 key) { ServerQuery::writeHeader(&stream, type, flags, key); }
};

class QueryPeer
{
public:
   /// On 127.0.0.`host`.
   explicit QueryPeer(U8 host = 1)
   {
      // The port in `bound` stays 0, so the system picks a free one and getsockname reads it back.
      // That lets several peers exist at once without agreeing on port numbers.
      fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in bound{};
      bound.sin_family = AF_INET;
      bound.sin_addr.s_addr = htonl(0x7F000000u | host);
      ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof(bound));
      socklen_t length = sizeof(bound);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
      // The engine's form of the same address; sendBytes presents it as the source, so answers
      // find their way back to this socket.
      address.netNum[0] = 127;
      address.netNum[3] = host;
      address.port = ntohs(bound.sin_port);
   }
   ~QueryPeer() { ::close(fd); }
   // A copy would close the same descriptor a second time.
   QueryPeer(const QueryPeer&) = delete;
   QueryPeer& operator=(const QueryPeer&) = delete;

   /// "IP:127.0.0.1:port".
   std::string text() const
   {
      char buffer[Net::AddressStringSize];
      Net::addressToString(&address, buffer);
      return buffer;
   }

   /// Everything the engine sent this peer so far.
   std::vector<QueryPacket> take()
   {
      std::vector<QueryPacket> out;
      // The zero time-out makes this a drain of what has already arrived; it does not wait and
      // does not advance the virtual clock.
      pollfd poller{fd, POLLIN, 0};
      while (::poll(&poller, 1, 0) > 0) {
         QueryPacket packet;
         // Larger than the 1500 bytes the tests allow, because recv cuts a datagram to the buffer:
         // an answer of 1600 bytes shows its real size instead of passing as a smaller one.
         packet.bytes.resize(2000);
         const ssize_t got = ::recv(fd, packet.bytes.data(), packet.bytes.size(), 0);
         if (got <= 0)
            break;
         packet.bytes.resize(size_t(got));
         out.push_back(packet);
      }
      return out;
   }
   // Drains the whole socket, so packets of other types are gone afterwards. Use take() when more
   // than one type matters.
   std::vector<QueryPacket> takeOfType(U8 type)
   {
      std::vector<QueryPacket> out;
      for (QueryPacket& packet : take())
         if (packet.type() == type)
            out.push_back(packet);
      return out;
   }

   /// Hands the written bytes to the engine as a datagram from this peer.
   void send(QueryWriter& writer) { sendBytes(writer.buffer, writer.stream.getPosition()); }
   void sendBytes(const U8* bytes, U32 size) const
   {
      // Bypasses the socket and runs the engine's handler before returning, so a test can call
      // take() right after send() without a tick. `size` must fit in event.data.
      PacketReceiveEvent event;
      event.sourceAddress = address;
      std::memcpy(event.data, bytes, size);
      // The event's size counts its own header as well as the payload.
      event.size = U16(PacketReceiveEvent::HeaderSize + size);
      GNet->processPacketReceiveEvent(&event);
   }

   int fd = -1;
   NetAddress address;
};

/// What a server's detail answer says.
struct QueryDetails
{
   const char* gameType = "Race";
   const char* missionType = "Laps";
   const char* missionName = "hills.mis";
   U8 status = 0;
   U8 players = 2;
   U8 maxPlayers = 8;
   U8 bots = 1;
   // The C++ types of these fields set their width on the wire: cpu takes two bytes, the four
   // fields above it one each.
   U16 cpu = 1000;
   const char* info = "a friendly race";
   const char* state = "lap 3 of 5";
};

class QueryFixture : public NetFixture
{
protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      // The probe finds a free port and gives it up again for the engine. Another process may grab
      // it in between, hence up to 20 tries; mEnginePort stays 0 until one succeeds.
      for (int attempt = 0; attempt < 20 && !mEnginePort; attempt++) {
         QueryPeer probe;
         const U16 candidate = probe.address.port;
         ::close(probe.fd);
         // Keeps the probe's destructor from closing a descriptor number that openPort may have
         // been given by then.
         probe.fd = -1;
         if (Net::openPort(candidate))
            mEnginePort = candidate;
      }
      ASSERT_NE(mEnginePort, 0);
      // The console outlives the tests: every variable the query reads starts out empty.
      for (int n = 0; n < 10; n++)
         Con::setVariable(("Pref::Master" + std::to_string(n)).c_str(), "");
      for (const char* name :
           {"Server::ServerType", "Server::GameType", "Server::MissionType", "Server::MissionName", "Server::Dedicated",
            "Server::PlayerCount", "Server::BotCount", "Server::GuidList", "Pref::Server::Name", "Pref::Server::Info",
            "Pref::Server::MaxPlayers", "Pref::Server::RegionMask", "Pref::Server::Password", "pref::Net::RegionMask",
            "pref::Client::ServerFavoriteCount", "Q::status"})
         Con::setVariable(name, "");
      // The first function is an empty stub that a test may redefine. The second appends to
      // $Q::status, so the variable holds the full history since SetUp.
      Con::evaluate("function onServerInfoQuery() { return \"\"; }"
                    "function onServerQueryStatus(%s, %m, %p) { $Q::status = $Q::status @ %s @ \"|\" @ %m @ \"|\" @ %p @ \"\\n\"; }");
   }

   /// Every "onServerQueryStatus" so far, one "status|message|progress" line each.
   static std::string statuses() { return Con::getVariable("Q::status"); }
   static bool printedStartingWith(const std::string& prefix)
   {
      for (const std::string& line : lines())
         if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
      return false;
   }
   static U32 countPrinted(const std::string& text)
   {
      U32 count = 0;
      for (const std::string& line : lines())
         count += line == text;
      return count;
   }

   /// Ticks until the peer has been sent a packet of the type; that packet.
   QueryPacket waitFor(QueryPeer& peer, U8 type, U32 ms = 10000)
   {
      // Stays empty if time runs out, and then its type() is 0; callers compare the type before
      // using the key.
      QueryPacket found;
      runUntil(
         [&] {
            // The check runs before the first tick, so a packet already waiting is found at once.
            // Each check drains the socket, and whatever else was in it is dropped.
            for (QueryPacket& packet : peer.take())
               if (packet.type() == type) {
                  found = packet;
                  return true;
               }
            return false;
         },
         ms);
      return found;
   }

   // Writes two texts around three four-byte numbers. The key has to be the one from the engine's
   // ping, as pingAnswer does it.
   static void answerPing(QueryPeer& peer, U32 key, const char* version = "VER1", U32 protocol = 12,
                          U32 minProtocol = 12, U32 build = 1420, const char* name = "Peer Game")
   {
      QueryWriter writer(ServerQuery::GamePingResponse, 0, key);
      writer.stream.writeString(version);
      writer.stream.write(protocol);
      writer.stream.write(minProtocol);
      writer.stream.write(build);
      writer.stream.writeString(name);
      peer.send(writer);
   }

   static void answerDetails(QueryPeer& peer, U32 key, const QueryDetails& d)
   {
      QueryWriter writer(ServerQuery::GameInfoResponse, 0, key);
      writer.stream.writeString(d.gameType);
      writer.stream.writeString(d.missionType);
      writer.stream.writeString(d.missionName);
      writer.stream.write(d.status);
      writer.stream.write(d.players);
      writer.stream.write(d.maxPlayers);
      writer.stream.write(d.bots);
      writer.stream.write(d.cpu);
      writer.stream.writeString(d.info);
      ServerQuery::writeLongString(&writer.stream, d.state, 0xFFFF);
      peer.send(writer);
   }

   /// Answers the peer's next ping as a well-behaved server.
   void pingAnswer(QueryPeer& peer)
   {
      const QueryPacket ping = waitFor(peer, ServerQuery::GamePingRequest);
      // A failed assertion leaves just this helper; the calling test, or serveOnce, carries on.
      ASSERT_EQ(ping.type(), ServerQuery::GamePingRequest);
      answerPing(peer, ping.key());
   }
   /// Answers the peer's next detail request.
   void detailAnswer(QueryPeer& peer, const QueryDetails& details = QueryDetails())
   {
      const QueryPacket query = waitFor(peer, ServerQuery::GameInfoRequest);
      ASSERT_EQ(query.type(), ServerQuery::GameInfoRequest);
      answerDetails(peer, query.key(), details);
   }
   void serveOnce(QueryPeer& peer, const QueryDetails& details = QueryDetails())
   {
      pingAnswer(peer);
      detailAnswer(peer, details);
   }

   // Searches the whole history, so an earlier "done" line also counts. Clear Q::status before
   // waiting for a second query.
   bool queryDone(U32 ms = 20000)
   {
      return runUntil([] { return statuses().find("done|") != std::string::npos; }, ms);
   }

   U16 mEnginePort = 0;
};
