// A game connection and its server end in one process: rates, events under
// loss and latency, string slots, remote commands, ghosting and recording.
#include <algorithm>
#include <numeric>

#include "core/resManager.h"
#include "net/connectionStringTable.h"
#include "net/netObject.h"
#include "net/netTest.h"
#include "net/remoteCommand.h"
#include "support/tempDir.h"
#include "netFixture.h"

// --- Classes the tests send -------------------------------------------------
class CountingEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   // Both arguments have defaults so that an event can also be made without any; unpack then
   // supplies the number.
   CountingEvent(U32 number = 0, S32 guarantee = GuaranteedOrdered) : mNumber(number) { guaranteeType = guarantee; }
   // Sender and receiver share this process, so the count covers the posted events and the copies
   // made on arrival.
   ~CountingEvent() override { destroyed++; }
   DECLARE_CONOBJECT(CountingEvent);

   // Sixteen bits carry numbers from 0 to 65535; unpack must read the same width.
   void pack(NetConnection*, BitStream* stream) override { stream->writeInt(S32(mNumber), 16); }
   void unpack(NetConnection*, BitStream* stream) override { mNumber = U32(stream->readInt(16)); }
   // Records the order in which events are carried out, which for ordered events can differ from
   // the order in which they arrive.
   void process(NetConnection*) override { received.push_back(mNumber); }
   // Counts the fate of unguaranteed events only, since a lost one is not sent again and gets a
   // single verdict. The tests wait until delivered + lost equals the number posted.
   void notifyDelivered(NetConnection*, bool madeIt) override
   {
      if (guaranteeType == Unguaranteed)
         (madeIt ? delivered : lost)++;
   }

   // The counters are static and outlive a test, so they must be cleared before each batch whose
   // numbers are checked.
   static void reset()
   {
      received.clear();
      delivered = lost = destroyed = 0;
   }
   static inline std::vector<U32> received;
   static inline U32 delivered = 0;
   static inline U32 lost = 0;
   static inline U32 destroyed = 0;

private:
   U32 mNumber;
};
IMPLEMENT_CO_NETEVENT_V1(CountingEvent);

/// May travel only from a server to its clients.
class ClientBoundEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(ClientBoundEvent);
   void pack(NetConnection*, BitStream*) override {}
   void unpack(NetConnection*, BitStream*) override {}
   void process(NetConnection*) override {}
};
IMPLEMENT_CO_NETEVENT_DIR(ClientBoundEvent, NetEvent::ServerToClient);

/// Two fields, each with its own mask bit; records what was packed.
class TwoFieldGhost : public NetObject
{
   typedef NetObject Parent;

public:
   TwoFieldGhost() { netFlags |= Ghostable; }
   DECLARE_CONOBJECT(TwoFieldGhost);

   // Writes a flag for each field and the value only if its bit is set. A mask of 2 gives a clear
   // flag, a set flag and 16 bits. The result 0 says that no bits are left over for a later
   // packet.
   U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
   {
      // Noted for each call, including those whose packet is then lost, so the list shows what was
      // sent and not what arrived.
      packedMasks.push_back(mask);
      if (stream->writeFlag(mask & 1))
         stream->writeInt(S32(first), 16);
      if (stream->writeFlag(mask & 2))
         stream->writeInt(S32(second), 16);
      return 0;
   }
   // Reads in the exact order of packUpdate; a field whose flag is clear keeps its old value.
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      if (stream->readFlag())
         first = U32(stream->readInt(16));
      if (stream->readFlag())
         second = U32(stream->readInt(16));
      unpacked++;
   }
   // Compares before it stores, so an unchanged field is not marked. From (5, 6), set(5, 9) marks
   // bit 2 alone.
   void set(U32 a, U32 b)
   {
      if (a != first)
         setMaskBits(1);
      if (b != second)
         setMaskBits(2);
      first = a;
      second = b;
   }

   U32 first = 0;
   U32 second = 0;
   // Tells one whole creation apart from a creation followed by an update, which would leave the
   // same field values.
   U32 unpacked = 0;
   static inline std::vector<U32> packedMasks;
};
IMPLEMENT_CO_NETOBJECT_V1(TwoFieldGhost);

namespace
{
class ConnectionTest : public NetFixture
{
protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      CountingEvent::reset();
      TwoFieldGhost::packedMasks.clear();
   }

   /// The client's ghost of a server object, or null.
   template <class T>
   static T* ghostOf(NetConnection* client, NetObject* serverObject)
   {
      // Both ends use the same index for a ghost, so the server's index finds the client's object.
      // It is negative while the server has no ghost of the object, and the client may still have
      // none when it is not.
      const S32 index = serverEnd()->getGhostIndex(serverObject);
      return index < 0 ? nullptr : dynamic_cast<T*>(client->resolveGhost(index));
   }
};

std::vector<S32> sCommandArgCounts;
void countArguments(SimObject*, S32 argc, const char**)
{
   sCommandArgCounts.push_back(argc);
}

// The numbers 0 to count - 1 in order, as upTo(3) gives 0, 1, 2: what a batch of events numbered
// from 0 should yield.
std::vector<U32> upTo(U32 count)
{
   std::vector<U32> out(count);
   std::iota(out.begin(), out.end(), 0u);
   return out;
}
}

// ==========================================================================
// Rates
// ==========================================================================
TEST_F(ConnectionTest, RatePreferencesAreClampedToWhatTheFieldsCarry)
{
   struct Case
   {
      S32 toServer, toClient, size;
      S32 wantToServer, wantToClient, wantSize;
      U32 wantPeriod;
   };
   // The cases hit both ends of each range: 8 to 32 packets a second to the server, 1 to 32 to the
   // client, and 100 to 450 bytes. The period is 1024 over the clamped rate to the server: 1024 /
   // 32 = 32, 1024 / 8 = 128, 1024 / 16 = 64.
   const Case cases[] = {
      {100, 10, 200, 32, 10, 200, 32},
      {5, 0, 50, 8, 1, 100, 128},
      {16, 40, 500, 16, 32, 450, 64},
   };
   for (const Case& c : cases) {
      NetConnection::sPacketRateToServer = c.toServer;
      NetConnection::sPacketRateToClient = c.toClient;
      NetConnection::sPacketSize = c.size;
      // Making a connection is what clamps the preferences and writes them back, so they are set
      // before this line and read after it.
      NetConnection connection;
      EXPECT_EQ(NetConnection::sPacketRateToServer, c.wantToServer);
      EXPECT_EQ(NetConnection::sPacketRateToClient, c.wantToClient);
      EXPECT_EQ(NetConnection::sPacketSize, c.wantSize);
      EXPECT_EQ(NetConnection::getClientPacketPeriod(), c.wantPeriod);
      EXPECT_EQ(connection.getMaximumRate().updateDelay, 1024u / U32(c.wantToClient));
      EXPECT_EQ(connection.getMaximumRate().packetSize, U32(c.wantSize));
   }
}

TEST_F(ConnectionTest, PeersSettleOnTheSlowerDelayAndTheSmallerPacket)
{
   // The client's end is made under these values and the server's end under the next pair, because
   // each takes the preferences when it is made. The delays are 1024 / 5 = 204 and 1024 / 10 =
   // 102, the sizes 300 and 150, so both ends must settle on 204 and 150.
   NetConnection::sPacketRateToClient = 5;
   NetConnection::sPacketSize = 300;
   GameConnection* client = make<GameConnection>();
   NetConnection::sPacketRateToClient = 10;
   NetConnection::sPacketSize = 150;
   ASSERT_STREQ(client->connectLocal(), "");
   run(1000);
   EXPECT_EQ(serverEnd()->getCurrentRate().updateDelay, 204u);
   EXPECT_EQ(serverEnd()->getCurrentRate().packetSize, 150u);
   EXPECT_EQ(client->getCurrentRate().updateDelay, 204u);
   EXPECT_EQ(client->getCurrentRate().packetSize, 150u);
}

TEST_F(ConnectionTest, ARateOfOneTravelsAsTheSlowestDelayNotAsZero)
{
   // A rate of 1 gives a delay of 1024, one more than ten bits can hold; cut to ten bits it would
   // read as 0, the fastest instead of the slowest. 1023 is the value that must arrive.
   NetConnection::sPacketRateToClient = 1;
   GameConnection* client = make<GameConnection>();
   NetConnection::sPacketRateToClient = 10;
   ASSERT_STREQ(client->connectLocal(), "");
   run(3000);
   EXPECT_EQ(serverEnd()->getCurrentRate().updateDelay, 1023u);
}

TEST_F(ConnectionTest, ALateSendEarnsACreditOfAtMostOneSecond)
{
   connectLocal();
   run(500);
   // The send is late by the 1500 ms on top of its normal delay, so an unlimited credit would be
   // at least 1500 and not 1000.
   Platform::advanceTime(1500 + serverEnd()->getCurrentRate().updateDelay);
   serverEnd()->checkPacketSend(false);
   EXPECT_EQ(serverEnd()->getSendDelayCredit(), 1000u);
}

// ==========================================================================
// Events
// ==========================================================================
TEST_F(ConnectionTest, EveryGuaranteeHoldsUnderLossAndLatency)
{
   GameConnection* client = connectLocal();
   run(500);
   // Both directions lose packets, so acknowledgements go missing as well as events, and the
   // sender must not deliver an event twice because of that.
   client->setSimulatedNetParams(0.3f, 40);
   serverEnd()->setSimulatedNetParams(0.3f, 40);
   for (U32 i = 0; i < 50; i++)
      client->postNetEvent(new CountingEvent(i, NetEvent::GuaranteedOrdered));
   ASSERT_TRUE(runUntil([] { return CountingEvent::received.size() == 50; }, 60000));
   EXPECT_EQ(CountingEvent::received, upTo(50)) << "ordered: once each, in posting order";

   CountingEvent::reset();
   for (U32 i = 0; i < 50; i++)
      client->postNetEvent(new CountingEvent(i, NetEvent::Guaranteed));
   ASSERT_TRUE(runUntil([] { return CountingEvent::received.size() == 50; }, 60000));
   std::vector<U32> sorted = CountingEvent::received;
   // Plain guaranteed events may overtake each other. Sorting removes the order and still shows a
   // missing or repeated number.
   std::sort(sorted.begin(), sorted.end());
   EXPECT_EQ(sorted, upTo(50)) << "guaranteed: once each, in any order";

   // One per packet, so that some are surely lost.
   CountingEvent::reset();
   for (U32 i = 0; i < 50; i++) {
      client->postNetEvent(new CountingEvent(i, NetEvent::Unguaranteed));
      run(64);
   }
   // Waits for a verdict on each event, not for its arrival, since the lost ones never arrive.
   ASSERT_TRUE(runUntil([] { return CountingEvent::delivered + CountingEvent::lost == 50; }, 60000));
   // What the sender believes was delivered must agree with what the receiver carried out,
   // although acknowledgements are lost too.
   EXPECT_EQ(CountingEvent::received.size(), CountingEvent::delivered);
   // With independent losses of 30%, all 50 packets get through with a chance of 0.7 to the power
   // 50, about two in a hundred million.
   EXPECT_GT(CountingEvent::lost, 0u) << "30% loss over 50 events";
   sorted = CountingEvent::received;
   EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "never twice";
}

TEST_F(ConnectionTest, AtMost126OrderedEventsAreInFlight)
{
   GameConnection* client = connectLocal();
   run(500);
   // Only the server's packets are lost. The client's events still arrive, but it never learns of
   // it, so they all stay in flight.
   serverEnd()->setSimulatedNetParams(1.0f, 0); // no acknowledgement comes back
   for (U32 i = 0; i < 200; i++)
      client->postNetEvent(new CountingEvent(i));
   run(2000);
   // 200 posted less 126 in flight leaves 74 queued. Ordered events carry a 7-bit number, which
   // has 128 values, so the flight must stay below that for a number to be unambiguous.
   EXPECT_EQ(client->getOrderedSendQueueLength(), 200u - 126u);
   EXPECT_EQ(CountingEvent::received, upTo(126));

   // Once acknowledgements come back the window moves on, and the queued 74 follow in order
   // without a repeat of the first 126.
   serverEnd()->setSimulatedNetParams(0.0f, 0);
   ASSERT_TRUE(runUntil([] { return CountingEvent::received.size() == 200; }));
   EXPECT_EQ(CountingEvent::received, upTo(200));
}

TEST_F(ConnectionTest, WithEveryDataPacketLostNothingArrivesAndTheWindowFills)
{
   GameConnection* client = connectLocal();
   run(500);
   const U32 received = serverEnd()->getLastReceivedSeq();
   client->setSimulatedNetParams(1.0f, 0);
   client->postNetEvent(new CountingEvent(7));
   run(3000);
   EXPECT_EQ(serverEnd()->getLastReceivedSeq(), received);
   EXPECT_TRUE(CountingEvent::received.empty());
   // Each unacknowledged packet takes a place in the send window; after three seconds without an
   // answer none is left.
   EXPECT_TRUE(client->isSendWindowFull());
}

TEST_F(ConnectionTest, EventsPostedWhileSendingIsOffAreDestroyed)
{
   NetConnection connection;
   connection.setSendingEvents(false);
   // The connection takes over the event even when it refuses it, so a caller must not delete or
   // use it after the call.
   EXPECT_FALSE(connection.postNetEvent(new CountingEvent(1)));
   EXPECT_EQ(CountingEvent::destroyed, 1u);
}

// A packet whose body does not parse (here an event that may not travel this
// way) is dropped and counted, with a line now and then; only a run of them
// with none that parses between ends the connection.
TEST_F(ConnectionTest, PacketsThatDoNotParseAreDroppedAndOnlyARunOfThemEndsTheConnection)
{
   GameConnection* client = connectLocal();
   NetConnection* server = serverEnd();
   // Kept as text because the server's end is gone by the time the last messages are checked.
   const std::string serverId = std::to_string(server->getId());
   run(500);
   Con::evaluate("function GameConnection::onDrop(%c, %reason) { $Test::dropped = %reason; }");
   // The event is allowed only from server to client, so the client can send it but the server
   // refuses it while reading the packet.
   client->postNetEvent(new ClientBoundEvent);
   run(500);
   EXPECT_EQ(NetConnection::getLocalClientConnection(), server);
   EXPECT_GE(server->getBadPacketCount(), 1u);
   // This reason is spelt with a capital P, while reading past the end gives \"Invalid packet.\",
   // so the two texts show which check refused a packet.
   EXPECT_TRUE(wasPrinted("NetConnection " + serverId + ": dropped 1 packets that did not parse (the last: Invalid Packet.)."));
   EXPECT_FALSE(wasPrinted("packet error"));

   // An empty body reads past its end.
   U8 nothing[1];
   // Starts at 1 to stop one short of the limit: 15 bad packets here and the 16th below. It counts
   // on packets that parsed during the run above having ended any earlier run.
   for (U32 i = 1; i < NetConnection::MaxBadPacketRun; i++) {
      BitStream empty(nothing, 0);
      EXPECT_FALSE(server->processDataPacket(empty));
   }
   EXPECT_EQ(NetConnection::getLocalClientConnection(), server) << "one short of a run";
   BitStream empty(nothing, 0);
   server->processDataPacket(empty);
   // From here on the server pointer must not be used.
   EXPECT_EQ(NetConnection::getLocalClientConnection(), nullptr);
   EXPECT_TRUE(wasPrinted("NetConnection " + serverId + ": 16 packets in a row did not parse (Invalid packet.); the connection ends."));
   // The two full stops are expected: the reason brings its own and the line adds another.
   EXPECT_TRUE(wasPrinted("Client " + serverId + " packet error: Invalid packet.."));
   EXPECT_STREQ(Con::getVariable("$Test::dropped"), "Packet Error.");
}

// A packet dropped part way gives back what it made: the ghosts it created
// and the ordered events still waiting for their turn, which the peer sends
// again with the rest of the packet.
TEST_F(ConnectionTest, APacketDroppedPartWayGivesBackTheGhostsAndWaitingEventsItBrought)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));
   ASSERT_EQ(client->getGhostsActive(), 0);
   // Taken before the packet is read, so that a ghost left behind in the client's group would
   // raise it.
   const U32 objects = client->size();
   const U32 group = client->getNetClassGroup();

   // The packet is written by hand, bit by bit, in the order in which the client reads it. It has
   // to be valid up to its cut end, or it would be refused before it had made anything to give
   // back.
   U8 buffer[64] = {};
   BitStream body(buffer, sizeof(buffer));
   body.writeFlag(false); // no rate
   body.writeFlag(false); // no maximum rate
   body.writeFlag(false); // no unordered events
   body.writeFlag(true);  // an ordered event five ahead of its turn
   // A clear flag says that the event does not follow directly on the one before, so its number is
   // written out.
   body.writeFlag(false);
   // Numbers wrap at 128: if 125 is next, 125 + 5 = 130 is sent as 2. Being ahead of its turn, the
   // event has to wait and is still waiting when the packet fails.
   body.writeInt(S32((client->getNextRecvEventSeq() + 5) & 127), 7);
   writeClassId(body, U32(ClientBoundEvent::dynClassRep.getClassId(group)), AbstractClassRep::NetClassTypeEvent, group);
   // Ends the list of ordered events.
   body.writeFlag(false);
   body.writeFlag(true); // ghosts
   // The four bits hold the width of a ghost index less 3, so 0 means 3-bit indices, enough for 5
   // and 6.
   body.writeInt(0, 4);
   body.writeFlag(true); // ghost 5 made
   body.writeInt(5, 3);
   // Clear for an update, set for a kill. Slot 5 is empty, so the class has to follow.
   body.writeFlag(false);
   writeClassId(body, U32(TwoFieldGhost::dynClassRep.getClassId(group)), AbstractClassRep::NetClassTypeObject, group);
   // The two field flags of TwoFieldGhost, both clear: the ghost is made with its default values.
   body.writeFlag(false);
   body.writeFlag(false);
   body.writeFlag(true); // ghost 6, cut before its class
   body.writeInt(6, 3);
   body.writeFlag(false);
   // The stream ends at the last byte written, so reading the class of ghost 6 runs out of data
   // after ghost 5 already exists.
   BitStream read(buffer, S32(body.getPosition()));
   EXPECT_FALSE(client->processDataPacket(read));

   EXPECT_EQ(client->getBadPacketCount(), 1u);
   EXPECT_EQ(client->getGhostsActive(), 0);
   EXPECT_EQ(client->resolveGhost(5), nullptr);
   // Lets the connection run on before the objects are counted; a single bad packet must not end
   // it, as the last check confirms.
   run(100);
   EXPECT_EQ(client->size(), objects) << "the ghost it made is gone";
   EXPECT_EQ(client->getWaitingReceivedEventCount(), 0u);
   EXPECT_EQ(NetConnection::getConnectionToServer(), client);
}

// ==========================================================================
// Tagged strings and remote commands
// ==========================================================================
TEST_F(ConnectionTest, The33rdTagReusesTheLeastRecentlyUsedSlotUnacknowledged)
{
   GameConnection* client = connectLocal();
   ConnectionStringTable* slots = client->getStringTable();
   ASSERT_NE(slots, nullptr);
   NetStringTable* table = NetStringTable::get();
   for (U32 i = 0; i < 32; i++) {
      // Set to true before each call, so a false afterwards must have been written by the call.
      bool acknowledged = true;
      const U32 tag = table->addString(("tag " + std::to_string(i)).c_str());
      EXPECT_EQ(slots->getNetSendId(tag, acknowledged), i);
      EXPECT_FALSE(acknowledged);
   }
   run(1000);
   EXPECT_TRUE(slots->isAcknowledged(0));
   // Both ends share one string table in this process, and adding a known string gives its
   // existing tag, so the two numbers can be compared directly.
   EXPECT_EQ(serverEnd()->translateRemoteStringId(31), table->addString("tag 31"));

   bool acknowledged = true;
   const U32 extra = table->addString("tag 32");
   // The slots were first used in the order 0 to 31, so slot 0 is the one left unused for longest.
   EXPECT_EQ(slots->getNetSendId(extra, acknowledged), 0u);
   EXPECT_FALSE(acknowledged);
   // The slot must lose its acknowledgement with its old string. Otherwise a command could name
   // slot 0 alone while the server still reads it as \"tag 0\".
   EXPECT_FALSE(slots->isAcknowledged(0));
   run(1000);
   EXPECT_TRUE(slots->isAcknowledged(0));
   EXPECT_EQ(serverEnd()->translateRemoteStringId(0), extra);
}

TEST_F(ConnectionTest, RemoteCommandsDropTrailingEmptiesAndExpandTagsWithLaterArguments)
{
   connectLocal();
   run(500);
   Con::evaluate("function serverCmdProbe(%client, %a, %b, %c) { $Test::probe = %a @ \"|\" @ %b @ \"|\" @ %c; "
                 "$Test::count = $Test::count + 1; }");
   sCommandArgCounts.clear();
   Con::addCommand("serverCmdCounted", countArguments, "", 1, 0);

   const char* command = Con::evaluate("return 'Counted';");
   // Copied out at once, so the tag does not depend on what later script calls do with the
   // returned text.
   std::string commandTag = command;
   // Four arguments are passed, the last two empty; they must be gone before the command is called
   // on the server.
   const char* withEmpties[] = {commandTag.c_str(), "a", "", ""};
   RemoteCommandEvent::sendRemoteCommand(NetConnection::getConnectionToServer(), 4, withEmpties);
   // The first argument holds the markers: %1 takes the argument after it, Ann, and %2 the next
   // one, which is itself tagged.
   Con::evaluate("commandToServer('Probe', 'Hello %1 and %2', \"Ann\", 'tagged Bob');");
   run(1000);
   EXPECT_EQ(sCommandArgCounts, (std::vector<S32>{3})) << "the function name, the client and \"a\"";
   std::string probe = Con::getVariable("$Test::probe");
   const size_t bar = probe.find('|');
   ASSERT_NE(bar, std::string::npos);
   const std::string first = probe.substr(0, bar);
   // The argument starts with its tag, which ends at the first space; the text comes after that.
   // Without such a prefix the cut would remove \"Hello\" and the check would fail.
   EXPECT_EQ(first.substr(first.find(' ') + 1), "Hello Ann and tagged Bob");

   const char* untagged[] = {"Probe"};
   RemoteCommandEvent::sendRemoteCommand(NetConnection::getConnectionToServer(), 1, untagged);
   EXPECT_TRUE(wasPrinted("Remote Command Error - command must be a tag."));
}

TEST_F(ConnectionTest, AnEventNoPacketCanHoldEndsTheConnectionInsteadOfStallingIt)
{
   GameConnection* client = connectLocal();
   // Kept because the client is deleted when the connection ends, and its pointer is then no
   // longer valid.
   const SimObjectId id = client->getId();
   run(500);
   std::string script = "commandToServer('Huge'";
   // 19 arguments of 255 letters make 4845 characters, while a packet holds at most 450 bytes.
   // Steps of 7 through 26 letters visit all of them before repeating (a, h, o, v, c, ...), and
   // each argument starts on another letter, so no two are equal.
   for (int i = 0; i < 19; i++) {
      script += ", \"";
      for (int c = 0; c < 255; c++)
         script += char('a' + (c * 7 + i) % 26);
      script += "\"";
   }
   Con::evaluate((script + ");").c_str());
   run(500);
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_TRUE(wasPrinted("Connection error: Event too large for a packet.."));
}

// ==========================================================================
// Ghosting
// ==========================================================================
TEST_F(ConnectionTest, AScopedObjectIsGhostedUpdatedByItsDirtyBitsAndKilled)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   // Ghosting starts only after an exchange between the two ends, so the test must wait before it
   // scopes anything.
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));

   TwoFieldGhost* object = make<TwoFieldGhost>();
   object->set(5, 6);
   serverEnd()->objectLocalScopeAlways(object);
   ASSERT_TRUE(runUntil([&] { return ghostOf<TwoFieldGhost>(client, object) != nullptr; }));
   TwoFieldGhost* ghost = ghostOf<TwoFieldGhost>(client, object);
   EXPECT_EQ(ghost->first, 5u);
   EXPECT_EQ(ghost->second, 6u);
   EXPECT_TRUE(ghost->isGhost());
   // Possible only because both ends live in one process.
   EXPECT_EQ(ghost->getServerObject(), object);
   EXPECT_EQ(ghost->getGroup(), client) << "a connection owns its ghosts";
   EXPECT_EQ(client->getGhostsActive(), 1);

   // Drops the masks of the creation, so that the list below holds the update alone.
   TwoFieldGhost::packedMasks.clear();
   object->set(5, 9);
   ASSERT_TRUE(runUntil([&] { return ghost->second == 9; }));
   EXPECT_EQ(TwoFieldGhost::packedMasks, (std::vector<U32>{2})) << "only the dirty field goes";

   // The ghost is deleted while the test waits, so it is looked up by id and not through its
   // pointer.
   const SimObjectId ghostId = ghost->getId();
   object->deleteObject();
   ASSERT_TRUE(runUntil([&] { return !Sim::findObject(ghostId); }));
   EXPECT_EQ(client->getGhostsActive(), 0);
}

// A connection ghosts at most 4096 objects. Past that the host says so,
// naming the bound, once an activation: for the objects scoped always when
// ghosting starts, and for the first scoped to it later.
TEST_F(ConnectionTest, ObjectsPastWhatAConnectionGhostsAreToldOfInALine)
{
   connectLocal();
   std::vector<SimpleNetObject*> always;
   // 4096 + 4 = 4100 objects, four more than fit, which is the number the message must give.
   for (U32 i = 0; i < NetConnection::MaxGhostCount + 4; i++)
      always.push_back(make<SimpleNetObject>());
   NetConnection* server = serverEnd();
   server->activateGhosting();
   EXPECT_EQ(server->getGhostRecordCount(), U32(NetConnection::MaxGhostCount));
   const std::string id = std::to_string(server->getId());
   EXPECT_TRUE(wasPrinted("NetConnection " + id + ": 4100 objects are scoped always, but a connection ghosts at "
                          "most 4096: 4 of them never reach its peer."));
   // Counts only the line for objects scoped after ghosting has started; the line printed at
   // activation is worded differently.
   auto laterLines = [] {
      U32 count = 0;
      for (const PrintedLine& line : printed())
         count += line.text.find("a connection ghosts at most 4096 objects;") != std::string::npos;
      return count;
   };
   // The activation above has already reported the overflow, so one more object that does not fit
   // adds no line.
   server->objectLocalScopeAlways(make<TwoFieldGhost>());
   EXPECT_EQ(laterLines(), 0u) << "told already";

   // Room for all of them: nothing to say, until objects scoped later overrun it.
   server->resetGhosting();
   for (U32 i = 0; i < 6; i++)
      always[i]->deleteObject();
   printed().clear();
   server->activateGhosting();
   EXPECT_EQ(server->getGhostRecordCount(), 4094u);
   EXPECT_EQ(laterLines(), 0u);
   std::vector<TwoFieldGhost*> later;
   // Two places are free. The first two objects fill them, the third is the one named in the line,
   // and the last two are covered by it without a line of their own.
   for (U32 i = 0; i < 5; i++) {
      later.push_back(make<TwoFieldGhost>());
      server->objectLocalScopeAlways(later.back());
   }
   EXPECT_EQ(laterLines(), 1u);
   EXPECT_TRUE(wasPrinted("NetConnection " + id + ": a connection ghosts at most 4096 objects; TwoFieldGhost " +
                          std::to_string(later[2]->getId()) +
                          " and any more scoped to it do not reach its peer until some of its ghosts go."));
}

TEST_F(ConnectionTest, AnObjectKilledBeforeItsCreationWentOutIsNeverSent)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));
   TwoFieldGhost* object = make<TwoFieldGhost>();
   serverEnd()->objectLocalScopeAlways(object);
   // No time runs between scoping and deleting, so no packet can have gone out. The record is
   // dropped at once instead of waiting for a kill to be acknowledged.
   object->deleteObject();
   run(1000);
   EXPECT_TRUE(TwoFieldGhost::packedMasks.empty());
   EXPECT_EQ(client->getGhostsActive(), 0);
   EXPECT_EQ(serverEnd()->getGhostRecordCount(), 0u);
}

TEST_F(ConnectionTest, ALostUpdateResendsOnlyTheBitsNoLaterPacketCarried)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));
   TwoFieldGhost* object = make<TwoFieldGhost>();
   serverEnd()->objectLocalScopeAlways(object);
   ASSERT_TRUE(runUntil([&] { return ghostOf<TwoFieldGhost>(client, object) != nullptr; }));
   TwoFieldGhost* ghost = ghostOf<TwoFieldGhost>(client, object);
   // Lets the creation be acknowledged and its follow-up traffic settle; a resend of it would add
   // masks to the list.
   run(500);
   TwoFieldGhost::packedMasks.clear();

   // Packet A carries both fields and is lost; packet B carries the first
   // again and arrives; the client's answer reports A lost, B delivered.
   object->set(1, 2);
   // The sends below are forced without running the simulation, so the test itself has to pass the
   // dirty bits on to the ghost records before each one.
   NetObject::collapseDirtyList();
   serverEnd()->setSimulatedNetParams(1.0f, 0);
   serverEnd()->checkPacketSend(true);
   serverEnd()->setSimulatedNetParams(0.0f, 0);
   // Only the first field changes, so packet B has mask 1, while the lost packet A had mask 3.
   object->set(3, 2);
   NetObject::collapseDirtyList();
   serverEnd()->checkPacketSend(true);
   // Carries the client's report on A and B back; without it the server has no reason to resend.
   client->checkPacketSend(true);
   serverEnd()->checkPacketSend(true);
   // Bits lost with A are 3; B has carried bit 1 since, so 3 without 1 leaves 2 for the third
   // packet. Sending 3 again would repeat a field that has arrived.
   EXPECT_EQ(TwoFieldGhost::packedMasks, (std::vector<U32>{3, 1, 2}));
   EXPECT_EQ(ghost->first, 3u);
   EXPECT_EQ(ghost->second, 2u);
}

TEST_F(ConnectionTest, ALostCreationIsSentAgainWhole)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));
   TwoFieldGhost* object = make<TwoFieldGhost>();
   object->set(4, 8);
   serverEnd()->objectLocalScopeAlways(object);
   NetObject::collapseDirtyList();
   // All loss applies to this one forced packet, the one with the creation, and is lifted before
   // the simulation runs again.
   serverEnd()->setSimulatedNetParams(1.0f, 0);
   serverEnd()->checkPacketSend(true);
   serverEnd()->setSimulatedNetParams(0.0f, 0);
   ASSERT_TRUE(runUntil([&] { return ghostOf<TwoFieldGhost>(client, object) != nullptr; }));
   TwoFieldGhost* ghost = ghostOf<TwoFieldGhost>(client, object);
   EXPECT_EQ(ghost->first, 4u);
   EXPECT_EQ(ghost->second, 8u);
   // The ghost was built from one update. A mask with only some bits would have left fields at
   // their defaults, so the second packing must have all of them set.
   EXPECT_EQ(ghost->unpacked, 1u);
   EXPECT_EQ(TwoFieldGhost::packedMasks.size(), 2u);
   EXPECT_EQ(TwoFieldGhost::packedMasks[1], 0xFFFFFFFFu);
}

TEST_F(ConnectionTest, GhostReadsAreBoundedAndAKillOfAnEmptySlotChangesNothing)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));
   ASSERT_EQ(client->getGhostsActive(), 0);

   U8 buffer[32] = {};
   // A kill for slot 5, which holds nothing: the ghosts flag, 3-bit indices, one entry with its
   // index and the kill flag, then the end of the list.
   BitStream kill(buffer, sizeof(buffer));
   kill.writeFlag(true);
   kill.writeInt(0, 4);
   kill.writeFlag(true);
   kill.writeInt(5, 3);
   kill.writeFlag(true);
   kill.writeFlag(false);
   BitStream readKill(buffer, S32(kill.getPosition()));
   // The last error is shared by all connections and stays until cleared, so an old text would
   // spoil the check.
   NetConnection::clearLastError();
   client->ghostReadPacket(&readKill);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(client->getGhostsActive(), 0);

   std::memset(buffer, 0, sizeof(buffer));
   BitStream wide(buffer, sizeof(buffer));
   wide.writeFlag(true);
   // 15 + 3 = 18 bits can name slots up to 262143, far more than the 4096 there are. Index 5000
   // therefore has to be refused by its value, before it is used to look up a slot.
   wide.writeInt(15, 4); // 18-bit indices
   wide.writeFlag(true);
   wide.writeInt(5000, 18);
   wide.writeFlag(false);
   BitStream readWide(buffer, S32(wide.getPosition()));
   client->ghostReadPacket(&readWide);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
   // Leaves no error behind for whatever runs next in this process.
   NetConnection::clearLastError();
}

TEST_F(ConnectionTest, AGhostDeletedOnTheClientGivesUpItsSlotOnce)
{
   GameConnection* client = connectLocal();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([] { return serverEnd()->isGhosting(); }));
   TwoFieldGhost* object = make<TwoFieldGhost>();
   serverEnd()->objectLocalScopeAlways(object);
   ASSERT_TRUE(runUntil([&] { return ghostOf<TwoFieldGhost>(client, object) != nullptr; }));
   // Asked for now, because the server's object is deleted further down and the slot is still to
   // be checked.
   const S32 index = serverEnd()->getGhostIndex(object);
   ghostOf<TwoFieldGhost>(client, object)->deleteObject();
   EXPECT_EQ(client->getGhostsActive(), 0);
   EXPECT_EQ(client->resolveGhost(index), nullptr);
   // The server now kills a ghost the client has already dropped. Its slot is empty, so the count
   // must stay at 0 and not fall to -1.
   object->deleteObject();
   run(1000);
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(ConnectionTest, ResettingGhostingDeletesTheClientsGhosts)
{
   GameConnection* client = connectLocal();
   // Made before ghosting starts and never scoped by hand: this class is scoped always, so
   // activation alone brings it to the client.
   make<SimpleNetObject>();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([&] { return client->getGhostsActive() == 1; }));
   serverEnd()->resetGhosting();
   ASSERT_TRUE(runUntil([&] { return client->getGhostsActive() == 0; }));
   EXPECT_FALSE(serverEnd()->isGhosting());
   // A reset is not final: the object still exists on the server and must reach the client again
   // as a new ghost.
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([&] { return client->getGhostsActive() == 1; }));
}

// ==========================================================================
// Recording and playback
// ==========================================================================
TEST_F(ConnectionTest, ARecordingPlaysBackTheEventsAndGhostsItHeld)
{
   TempDir dir;
   ResourceManager::create();
   const std::string file = dir / "demo/session.rec";

   GameConnection* client = connectLocal();
   SimpleNetObject* sign = make<SimpleNetObject>();
   serverEnd()->activateGhosting();
   ASSERT_TRUE(runUntil([&] { return client->getGhostsActive() == 1; }));
   // Starts after the ghost exists, so the recording must open with the client's present state;
   // the later packets alone would never create the sign.
   ASSERT_TRUE(client->startDemoRecord(file.c_str()));
   // Posted by the server, because the recording holds what the client receives.
   for (U32 i = 0; i < 5; i++)
      serverEnd()->postNetEvent(new CountingEvent(i));
   sign->setMessage("recorded words");
   ASSERT_TRUE(runUntil([] { return CountingEvent::received.size() == 5; }));
   // The wait above ends with the events; this gives the sign's new message time to arrive while
   // recording is still on.
   run(500);
   client->stopRecording();

   // Clears what the live session left in the counters and the printed lines, so the checks below
   // can be met only by the playback.
   CountingEvent::reset();
   printed().clear();
   GameConnection* replay = make<GameConnection>();
   const SimObjectId replayId = replay->getId();
   ASSERT_TRUE(replay->replayDemoRecord(file.c_str()));
   // Checked before the first block is processed, so the ghost can come only from the opening
   // state.
   EXPECT_EQ(replay->getGhostsActive(), 1) << "the ghost of the start block";
   U32 blocks = 0;
   // Processing ends with false when the recording runs out, and the connection is deleted with
   // it. After the loop only the saved id may be used.
   while (replay->processNextBlock())
      blocks++;
   EXPECT_GT(blocks, 5u);
   EXPECT_EQ(CountingEvent::received, upTo(5));
   EXPECT_TRUE(wasPrinted("Got message: recorded words"));
   EXPECT_EQ(Sim::findObject(replayId), nullptr) << "the connection ends with its recording";
   ResourceManager::destroy();
}

TEST_F(ConnectionTest, BlocksThatDoNotFitTheHeaderAreNotRecorded)
{
   TempDir dir;
   ResourceManager::create();
   const std::string file = dir / "demo/blocks.rec";
   GameConnection* connection = make<GameConnection>();
   ASSERT_TRUE(connection->startDemoRecord(file.c_str()));
   std::vector<U8> big(4096, 0xAB);
   // A block's header is two bytes, four bits of type and twelve of size, so types end at 15 and
   // sizes at 4095. The first block fails on its type, the second on its size by one byte, and the
   // third just fits.
   connection->recordBlock(16, 1, big.data());
   connection->recordBlock(2, 4096, big.data());
   connection->recordBlock(2, 4095, big.data());
   connection->stopRecording();
   const std::string bytes = dir.get("demo/blocks.rec");
   U32 startLength = 0;
   // The length of the opening state is stored at offset 4. It is copied out because the text's
   // bytes need not be aligned for a U32.
   std::memcpy(&startLength, bytes.data() + 4, 4);
   // 8 bytes before the opening state, the state itself, then one block of 2 + 4095 bytes. A
   // refused block that had left even its header would make the file longer.
   EXPECT_EQ(bytes.size(), 8u + startLength + 2 + 4095);
   ResourceManager::destroy();
}
