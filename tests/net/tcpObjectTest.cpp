#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <string>
#include <vector>

#include "net/tcpFixture.h"
#include "sim/simDictionary.h"

namespace
{
// Keeps the lines instead of raising them.
class LineRecorder : public TCPObject
{
public:
   std::vector<std::string> lines;
   bool disconnected = false;
   void onLine(const char* line) override { lines.push_back(line); }
   void onDisconnect() override { disconnected = true; }
};

std::string bytes(const char* text, size_t size)
{
   return std::string(text, size);
}
} // namespace

TEST(TCPObjectLines, EventsAreCutIntoLines)
{
   struct Case
   {
      const char* what;
      std::vector<std::string> events;
      std::vector<std::string> lines;
      std::string pending;
   };
   const Case cases[] = {
      {"CR LF and LF both end a line", {"abc\r\ndef\nghi"}, {"abc", "def"}, "ghi"},
      {"a line split over events arrives once, whole", {"hel", "lo wor", "ld\r\n"}, {"hello world"}, ""},
      {"CR and LF in different events", {"abc\r", "\n"}, {"abc"}, ""},
      {"an event starting with the line feed", {"abc", "\ndef\n"}, {"abc", "def"}, ""},
      {"a zero byte ends a line", {bytes("a\0b\n", 4)}, {"a", "b"}, ""},
      {"empty lines", {"\n\r\n"}, {"", ""}, ""},
      {"only the last CR goes", {"a\r\r\n"}, {"a\r"}, ""},
      {"nothing complete yet", {"par", "tial"}, {}, "partial"},
   };
   for (const Case& c : cases) {
      LineRecorder tcp;
      for (std::string event : c.events)
         tcp.receive(reinterpret_cast<U8*>(event.data()), U32(event.size()));
      EXPECT_EQ(tcp.lines, c.lines) << c.what;
      EXPECT_EQ(tcp.pendingLine(), c.pending) << c.what;
   }
}

TEST(TCPObjectLines, ALongLineArrivesWholeUpToTheBound)
{
   // A line fed in receives of a packet's size, then its end (a CR before
   // the line feed is no part of the line); one byte past the bound is
   // refused whole, and the connection ends.
   const U32 bound = TCPObject::MaxLineLength;
   for (const char* end : {"\n", "\r\n"}) {
      for (U32 length : {70000u, bound, bound + 1}) {
         // Without a socket nothing stops the bytes after a refusal: the
         // feed stops there, as a closed connection's would.
         LineRecorder tcp;
         std::string data = std::string(length, 'x') + end;
         for (U32 sent = 0; sent < data.size() && !tcp.disconnected; sent += 1500)
            tcp.receive(reinterpret_cast<U8*>(&data[sent]), std::min<U32>(1500, U32(data.size()) - sent));
         const bool whole = length <= bound;
         EXPECT_EQ(tcp.disconnected, !whole) << length;
         ASSERT_EQ(tcp.lines.size(), whole ? 1u : 0u) << length;
         if (whole) {
            EXPECT_EQ(tcp.lines[0].size(), length);
         }
         EXPECT_TRUE(tcp.pendingLine().empty());
      }
   }
}

class TCPObjectTest : public TcpTest
{
};

TEST_F(TCPObjectTest, AnObjectDeletedByItsLineHandlerHearsNoMore)
{
   TCPObject* tcp = make<TCPObject>("Eater");
   Con::evaluate("function Eater::onLine(%this, %line) { $events = $events @ %line; %this.delete(); }");
   std::string data = "a\nb\nc\n";
   {
      Sim::DeleteGuard guard;
      tcp->receive(reinterpret_cast<U8*>(data.data()), U32(data.size()));
      EXPECT_EQ(Sim::findObject("Eater"), nullptr);
   }
   EXPECT_EQ(events(), "a");
}

TEST_F(TCPObjectTest, ListenAcceptSendAndDisconnect)
{
   record("Server");
   record("Client");
   record("Peer");
   Con::evaluate("function Server::onConnectRequest(%this, %address, %tag) {"
                 "   $events = $events @ \"Server.onConnectRequest(\" @ %address @ \",\" @ %tag @ \")\\n\";"
                 "   new TCPObject(Peer, %tag);"
                 "}");
   TCPObject* server = make<TCPObject>("Server");
   TCPObject* client = make<TCPObject>("Client");
   server->listen(0);
   ASSERT_NE(server->getSocket(), InvalidSocket);
   EXPECT_EQ(server->getState(), TCPObject::Listening);
   const std::string port = std::to_string(boundPort(server->getSocket()));

   Con::evaluate(("Client.connect(\"127.0.0.1:" + port + "\");").c_str());
   ASSERT_TRUE(pumpUntil([] { return saw("Client.onConnected()") && Sim::findObject("Peer"); }));
   TCPObject* peer = dynamic_cast<TCPObject*>(Sim::findObject("Peer"));
   ASSERT_NE(peer, nullptr);
   EXPECT_EQ(client->getState(), TCPObject::Connected);
   EXPECT_TRUE(saw("Server.onConnectRequest(IP:127.0.0.1:"));
   EXPECT_TRUE(saw("," + std::to_string(peer->getSocket()) + ")"));
   // Every object, claimed connections too, is a member of the TCP group.
   SimSet* tcpGroup = rootGroup("TCPGroup");
   EXPECT_EQ(tcpGroup->size(), 3u);
   EXPECT_EQ(peer->getGroup(), tcpGroup);

   // Each argument is sent as it is, without separators.
   Con::evaluate("Client.send(\"hello\\r\\nwor\", \"ld\\n\");");
   ASSERT_TRUE(pumpUntil([] { return saw("Peer.onLine(world)"); }));
   EXPECT_TRUE(saw("Peer.onLine(hello)\nPeer.onLine(world)\n"));

   // The peer's last bytes end without a line feed: they arrive as a line
   // before the disconnect.
   Con::setVariable("$events", "");
   Con::evaluate("Peer.send(\"bye\\nlast\"); Peer.disconnect();");
   EXPECT_EQ(peer->getSocket(), InvalidSocket);
   ASSERT_TRUE(pumpUntil([] { return saw("Client.onDisconnect()"); }));
   EXPECT_EQ(events(), "Client.onLine(bye)\nClient.onLine(last)\nClient.onDisconnect()\n");
   EXPECT_EQ(client->getState(), TCPObject::Disconnected);
}

TEST_F(TCPObjectTest, AConnectionNobodyClaimsIsClosed)
{
   TCPObject* server = make<TCPObject>("Unclaiming");
   server->listen(0);
   const int raw = ::socket(AF_INET, SOCK_STREAM, 0);
   timeval wait{0, 20000};
   ::setsockopt(raw, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   to.sin_port = htons(boundPort(server->getSocket()));
   ASSERT_EQ(::connect(raw, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
   bool closed = false;
   ASSERT_TRUE(pumpUntil([&] {
      char byte;
      closed = ::recv(raw, &byte, 1, 0) == 0;
      return closed;
   }));
   ::close(raw);
}

TEST_F(TCPObjectTest, OnlyTheOfferedConnectionCanBeTakenOver)
{
   TCPObject* server = make<TCPObject>("Guarded");
   server->listen(0);
   const std::string tag = std::to_string(server->getSocket());
   EXPECT_EQ(std::string(Con::evaluate(("return new TCPObject(Thief, " + tag + ");").c_str())), "0");
   EXPECT_EQ(Sim::findObject("Thief"), nullptr);
   EXPECT_TRUE(wasPrinted("TCPObject: no connect request is offering socket " + tag + "."));
   // The listener is untouched.
   EXPECT_EQ(TCPObject::find(server->getSocket()), server);
}

TEST_F(TCPObjectTest, FailedConnectsAreReportedAndLeaveNoSocket)
{
   struct Case
   {
      const char* address;
      const char* callback;
   };
   const U16 closedPort = [] {
      RawListener gone;
      return gone.port();
   }();
   const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
   const Case cases[] = {
      {closed.c_str(), "Failing.onConnectFailed()"},
      {"quessa-no-such-host.invalid:1", "Failing.onDNSFailed()"},
      // No socket can be made for these at all.
      {"ipx:broadcast", "Failing.onConnectFailed()"},
   };
   record("Failing");
   TCPObject* tcp = make<TCPObject>("Failing");
   for (const Case& c : cases) {
      Con::setVariable("$events", "");
      tcp->connect(c.address);
      ASSERT_TRUE(pumpUntil([&] { return saw(c.callback); })) << c.address << ": " << events();
      EXPECT_EQ(tcp->getSocket(), InvalidSocket) << c.address;
      EXPECT_EQ(tcp->getState(), TCPObject::Disconnected) << c.address;
   }
}

TEST_F(TCPObjectTest, ListeningOnAPortInUseFails)
{
   RawListener holder;
   TCPObject* tcp = make<TCPObject>();
   tcp->listen(holder.port());
   EXPECT_EQ(tcp->getSocket(), InvalidSocket);
   EXPECT_EQ(tcp->getState(), TCPObject::Disconnected);
   EXPECT_TRUE(wasPrinted("TCPObject: unable to listen on port " + std::to_string(holder.port()) + "."));
}

TEST_F(TCPObjectTest, ReceivingOnAnUnknownSocketIsReported)
{
   ConnectedReceiveEvent event;
   event.tag = 9999;
   event.size = ConnectedReceiveEvent::HeaderSize + 1;
   SocketEvents::processConnectedReceive(&event);
   EXPECT_TRUE(wasPrinted("Got bad connected receive event."));
}

TEST_F(TCPObjectTest, WhatWaitsForASlowPeerIsBoundedAndSentBeforeTheClose)
{
   // The peer reads nothing until the sender has given more than may wait:
   // the send past the bound, and every one after it, is not made; the
   // connection closes once what waited is sent, and the script hears of
   // it at the next step, not inside its send.
   RawListener peer;
   record("Sender");
   TCPObject* tcp = make<TCPObject>("Sender");
   tcp->connect(peer.address().c_str());
   ASSERT_TRUE(pumpUntil([&] { return peer.accept() && saw("Sender.onConnected()"); }));

   const std::string chunk(1 << 20, 'x');
   // More than the bound and all the system may hold besides.
   const U32 chunks = TCPObject::MaxWaitingBytes / chunk.size() + 16;
   for (U32 i = 0; i < chunks; ++i)
      tcp->send(reinterpret_cast<const U8*>(chunk.data()), U32(chunk.size()));
   EXPECT_EQ(tcp->getSocket(), InvalidSocket);
   EXPECT_FALSE(saw("Sender.onDisconnect()"));
   const std::string refusal = "TCPObject Sender: 1048576 bytes were not sent, nor is anything after them: ";
   U32 refusals = 0;
   for (const PrintedLine& line : printed())
      refusals += line.text.rfind(refusal, 0) == 0;
   EXPECT_EQ(refusals, 1u);

   Sim::advanceToTime(Sim::getCurrentTime() + 1);
   EXPECT_EQ(events(), "Sender.onConnected()\nSender.onDisconnect()\n");

   // Every chunk sent before the refusal arrives whole, then the end of
   // the stream.
   // Tens of megabytes through loopback take a starved machine a while: the
   // wait lasts while bytes still arrive, and fails only once they stop.
   size_t before = 0;
   bool ended = false;
   while (!ended) {
      if (!pumpUntil([&] {
             peer.read();
             return peer.ended() || peer.received().size() > before;
          }))
         break;
      before = peer.received().size();
      ended = peer.ended();
   }
   ASSERT_TRUE(ended) << peer.received().size() << " bytes arrived before they stopped";
   EXPECT_GE(peer.received().size(), size_t(TCPObject::MaxWaitingBytes));
   EXPECT_LT(peer.received().size(), chunks * chunk.size());
   EXPECT_EQ(peer.received().size() % chunk.size(), 0u);
}
