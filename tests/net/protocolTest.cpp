#include <cstring>
#include <vector>

#include "core/bitStream.h"
#include "net/connectionProtocol.h"
#include "support/consoleFixture.h"

namespace
{
// One end of a protocol pair whose transport is a function call; a packet
// "lost" on the way is simply not handed over.
class Endpoint : public ConnectionProtocol
{
public:
   Endpoint* peer = nullptr;
   bool loseNext = false;
   std::vector<bool> notices;
   U32 alive = 0;
   U32 bodies = 0;
   U32 established = 0;
   std::vector<U32> sentTypes;

   void sendRawPacket(BitStream& stream) override
   {
      U8 copy[64];
      const U32 size = stream.getPosition();
      std::memcpy(copy, stream.getBuffer(), size);
      BitStream probe(copy, S32(size));
      probe.readInt(20);
      sentTypes.push_back(U32(probe.readInt(2)));
      if (loseNext) {
         loseNext = false;
         return;
      }
      if (peer) {
         BitStream received(copy, S32(size));
         peer->receiveRawPacket(received);
      }
   }
   void onDeliveryNotice(bool delivered) override { notices.push_back(delivered); }
   void noteAlive() override { alive++; }
   void onProtocolEstablished() override { established++; }
   bool processDataPacket(BitStream&) override
   {
      if (refuseBodies)
         return false;
      bodies++;
      return true;
   }
   bool refuseBodies = false;

   void sendData()
   {
      U8 buffer[64];
      BitStream stream(buffer, sizeof(buffer));
      buildHeader(stream, DataPacket);
      sendRawPacket(stream);
   }
   /// Feeds a hand-made header; `proof` is what it claims of the connect
   /// sequence's high bits (by default what this end knows).
   void receive(U32 parity, U32 sequence, U32 ack, U32 type, U32 ackBytes, U32 mask = 0, S64 proof = -1)
   {
      U8 buffer[16] = {};
      BitStream stream(buffer, sizeof(buffer));
      stream.writeFlag(true);
      stream.writeInt(S32(parity), 1);
      stream.writeInt(S32(sequence & 511), 9);
      stream.writeInt(S32(ack & 511), 9);
      stream.writeInt(S32(type), 2);
      stream.writeInt(S32(ackBytes), 3);
      if (ackBytes && ackBytes <= 4)
         stream.writeInt(S32(mask), ackBytes * 8);
      stream.writeInt(S32(proof < 0 ? getConnectSequence() >> 1 : U32(proof)), ConnectProofBits);
      BitStream received(buffer, S32(stream.getPosition()));
      receiveRawPacket(received);
   }
};

class ProtocolTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      a.peer = &b;
      b.peer = &a;
   }
   void TearDown() override
   {
      ConnectionProtocol::setLogging(false);
      ConsoleTest::TearDown();
   }
   Endpoint a, b;
};
}

TEST_F(ProtocolTest, EveryDataPacketIsReportedOnceDeliveredOrLostInOrder)
{
   a.sendData();
   a.loseNext = true;
   a.sendData();
   a.sendData();
   EXPECT_EQ(b.bodies, 2u);
   EXPECT_TRUE(a.notices.empty()); // nothing is known until the peer answers
   b.sendData();
   EXPECT_EQ(a.notices, (std::vector<bool>{true, false, true}));
   EXPECT_EQ(a.established, 1u);
   // A later answer repeats nothing.
   b.sendData();
   EXPECT_EQ(a.notices.size(), 3u);
   EXPECT_EQ(a.getHighestAckedSeq(), 3u);
}

TEST_F(ProtocolTest, HeaderWithNothingReceivedIs56BitsAndTheWindowHolds30)
{
   U8 buffer[16];
   BitStream stream(buffer, sizeof(buffer));
   a.buildHeader(stream, ConnectionProtocol::DataPacket);
   EXPECT_EQ(stream.getBitPosition(), 25u + ConnectionProtocol::ConnectProofBits);

   a.peer = nullptr;
   for (int i = 1; i < 29; i++)
      a.sendData();
   EXPECT_FALSE(a.isSendWindowFull()); // 29 in flight
   a.sendData();
   EXPECT_TRUE(a.isSendWindowFull());
}

TEST_F(ProtocolTest, MalformedStaleAndForeignHeadersChangeNothing)
{
   // b has received a's packets 1 to 5; a has sent nothing of b's.
   for (int i = 0; i < 5; i++)
      a.sendData();
   ASSERT_EQ(b.getLastReceivedSeq(), 5u);
   const U32 alive = b.alive;

   struct Case
   {
      const char* what;
      U32 parity, sequence, ack, type, ackBytes;
   };
   const Case dropped[] = {
      {"the other connect attempt's parity", 1, 6, 0, 0, 0},
      {"an ack byte count of 5", 0, 6, 0, 0, 5},
      {"an ack byte count of 7", 0, 6, 0, 0, 7},
      {"packet type 3", 0, 6, 0, 3, 0},
      {"32 ahead", 0, 5 + 32, 0, 0, 0},
      {"older than the last (expands to 508 ahead)", 0, 4, 0, 0, 0},
      {"an ack of a packet never sent", 0, 6, 1, 0, 0},
   };
   for (const Case& c : dropped) {
      b.receive(c.parity, c.sequence, c.ack, c.type, c.ackBytes);
      EXPECT_EQ(b.alive, alive) << c.what;
      EXPECT_EQ(b.getLastReceivedSeq(), 5u) << c.what;
      EXPECT_EQ(b.bodies, 5u) << c.what;
   }

   // 31 ahead is taken; the skipped ones are missing from the mask.
   b.receive(0, 5 + 31, 0, ConnectionProtocol::DataPacket, 0);
   EXPECT_EQ(b.alive, alive + 1);
   EXPECT_EQ(b.getLastReceivedSeq(), 36u);
   EXPECT_EQ(b.getAckMask(), 0x80000001u);
}

// Packets forged from off the path know at most the lowest bit of the connect
// sequence: whatever their header says (pings and acks of no body, data of
// an empty one that parses, every sequence of the window), they change
// nothing, and the peer's own packets go on as before.
TEST_F(ProtocolTest, PacketsWithoutTheConnectSequenceChangeNothing)
{
   a.setConnectSequence(0x9E3779B9u);
   b.setConnectSequence(0x9E3779B9u);
   a.sendData();
   b.sendData();
   a.sendData();
   ASSERT_EQ(b.getLastReceivedSeq(), 2u);
   ASSERT_EQ(a.notices.size(), 1u);
   const U32 alive = b.alive, bodies = b.bodies, sent = U32(b.sentTypes.size()), notices = U32(b.notices.size());

   struct Case
   {
      const char* what;
      U32 type, ackBytes, mask;
      S64 proof;
   };
   const Case forged[] = {
      {"a ping with no proof", ConnectionProtocol::PingPacket, 0, 0, 0},
      {"an ack acknowledging all as lost", ConnectionProtocol::AckPacket, 1, 0, 0},
      {"data of an empty body", ConnectionProtocol::DataPacket, 0, 0, 0},
      {"a ping with the proof's lowest bit off", ConnectionProtocol::PingPacket, 0, 0, (0x9E3779B9u >> 1) ^ 1},
      {"an ack with every proof bit set", ConnectionProtocol::AckPacket, 4, 0xFFFFFFFFu, 0x7FFFFFFF},
   };
   for (const Case& c : forged)
      for (U32 sequence = 0; sequence < 512; sequence += 7)
         for (U32 ack : {0u, 1u, 2u}) {
            b.receive(1, sequence, ack, c.type, c.ackBytes, c.mask, c.proof);
            ASSERT_EQ(b.getLastReceivedSeq(), 2u) << c.what << " " << sequence;
            ASSERT_EQ(b.getHighestAckedSeq(), 1u) << c.what;
            ASSERT_EQ(b.alive, alive) << c.what;
         }
   EXPECT_EQ(b.bodies, bodies);
   EXPECT_EQ(b.sentTypes.size(), sent) << "no forged ping is answered";
   EXPECT_EQ(b.notices.size(), notices);

   // The two ends carry on.
   a.sendData();
   b.sendData();
   EXPECT_EQ(b.bodies, bodies + 1);
   EXPECT_EQ(a.notices, (std::vector<bool>{true, true, true}));
   // The same headers with the sequence's own bits are taken.
   b.receive(1, 4, 2, ConnectionProtocol::PingPacket, 0);
   EXPECT_EQ(b.getLastReceivedSeq(), 4u);
}

TEST_F(ProtocolTest, RepeatedDataPacketIsASignOfLifeButNotProcessedTwice)
{
   a.sendData();
   ASSERT_EQ(b.bodies, 1u);
   b.receive(0, 1, 0, ConnectionProtocol::DataPacket, 0);
   EXPECT_EQ(b.alive, 2u);
   EXPECT_EQ(b.bodies, 1u);
}

TEST_F(ProtocolTest, PingIsAnsweredWithAnAckThatCarriesTheAcknowledgements)
{
   a.sendData();
   a.sendPingPacket();
   EXPECT_EQ(b.sentTypes, (std::vector<U32>{ConnectionProtocol::AckPacket}));
   EXPECT_EQ(a.notices, (std::vector<bool>{true}));
   EXPECT_EQ(b.bodies, 1u);
}

// The ack answering a ping covers the ping's sequence: a data packet that got
// through before a lost one is reported delivered, the lost one lost.
TEST_F(ProtocolTest, APingAfterALostPacketIsAnsweredWithTheRightAcknowledgements)
{
   a.sendData();
   a.loseNext = true;
   a.sendData();
   a.sendPingPacket();
   EXPECT_EQ(a.notices, (std::vector<bool>{true, false}));
}

// A data packet whose header passes but whose body does not parse (a forged
// one, or a damaged one) is dropped whole: it acknowledges nothing, moves no
// window and is no sign of life, and the peer's real packet of the same
// sequence is taken when it comes.
TEST_F(ProtocolTest, ADataPacketWhoseBodyIsRefusedChangesNothing)
{
   b.sendData();
   ASSERT_EQ(a.bodies, 1u);
   b.refuseBodies = true;
   a.sendData();
   EXPECT_EQ(b.alive, 0u);
   EXPECT_EQ(b.bodies, 0u);
   EXPECT_EQ(b.getLastReceivedSeq(), 0u);
   EXPECT_EQ(b.getAckMask(), 0u);
   EXPECT_TRUE(b.notices.empty()) << "its acknowledgement of b's packet is not taken";
   EXPECT_EQ(b.getHighestAckedSeq(), 0u);

   // The same sequence again, now with a body that parses.
   b.refuseBodies = false;
   b.receive(0, 1, 1, ConnectionProtocol::DataPacket, 1, 1);
   EXPECT_EQ(b.bodies, 1u);
   EXPECT_EQ(b.alive, 1u);
   EXPECT_EQ(b.notices, (std::vector<bool>{true}));
   EXPECT_EQ(b.getLastReceivedSeq(), 1u);
}

TEST_F(ProtocolTest, LoggingNamesMissedReceivedAndAcknowledgedPackets)
{
   ConnectionProtocol::setLogging(true);
   a.sendData();
   a.loseNext = true;
   a.sendData();
   a.sendData();
   b.sendData();
   EXPECT_TRUE(wasPrinted("build hdr 1 0"));
   EXPECT_TRUE(wasPrinted("Recv 1 DataPacket"));
   EXPECT_TRUE(wasPrinted("Not recv 2"));
   EXPECT_TRUE(wasPrinted("Recv 3 DataPacket"));
   EXPECT_TRUE(wasPrinted("Ack 2 0"));
   EXPECT_TRUE(wasPrinted("Ack 3 1"));
}

TEST_F(ProtocolTest, StartBlockKeepsTheWholeProtocolState)
{
   a.sendData();
   a.sendData();
   b.sendData();
   a.setConnectSequence(77);
   U8 buffer[256];
   BitStream out(buffer, sizeof(buffer));
   a.writeDemoStartBlock(out);
   EXPECT_EQ(out.getPosition(), 32u * 4 + 6 * 4 + 1);

   Endpoint copy;
   BitStream in(buffer, S32(out.getPosition()));
   EXPECT_TRUE(copy.readDemoStartBlock(in));
   EXPECT_EQ(copy.getLastSentSeq(), 2u);
   EXPECT_EQ(copy.getLastReceivedSeq(), 1u);
   EXPECT_EQ(copy.getHighestAckedSeq(), 2u);
   EXPECT_EQ(copy.getConnectSequence(), 77u);
   EXPECT_TRUE(copy.isEstablished());
}
