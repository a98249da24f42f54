/*
 * Numbers outgoing data packets, acknowledges incoming ones and reports the fate of each sent
 * packet to the layer above. Sending builds a header from the current counters; receiving checks
 * the header in full, runs the body, then updates the mask, gives the delivery notices and moves
 * the counters. Sequences are kept as full 32-bit counters but travel as their low 9 bits. The
 * counters depend on each other, so the order of steps in the receive path matters.
 */
#include "net/connectionProtocol.h"

#include <cstring>

#include "base/log.h"
#include "core/bitStream.h"

bool ConnectionProtocol::sLogging = false;
S32 ConnectionProtocol::sNetBitsReceived = 0;

namespace
{
// Indexed by packet type; InvalidPacketType has no name here because it is rejected before the
// lookup.
const char* const sPacketTypeNames[] = {"DataPacket", "PingPacket", "AckPacket"};

/// A received 9-bit sequence placed in the 512-window around `reference`.
U32 expandSequence(U32 received, U32 reference)
{
   // With reference 510, a received 3 becomes 515. An older 509 becomes 1021, far enough ahead for
   // the caller's window check to reject it.
   U32 sequence = received | (reference & ~511u);
   if (sequence < reference)
      sequence += 512;
   return sequence;
}
}

ConnectionProtocol::ConnectionProtocol()
{
   std::memset(receivedAtSend, 0, sizeof(receivedAtSend));
   lastReceivedSeq = 0;
   highestAckedSeq = 0;
   lastSentSeq = 0;
   ackMask = 0;
   connectSequence = 0;
   lastAckedAckSeq = 0;
   established = false;
}

void ConnectionProtocol::buildHeader(BitStream& stream, S32 packetType)
{
   // Ping and ack packets repeat the last data sequence instead of taking a new one, so they never
   // need a delivery notice of their own.
   if (packetType == DataPacket)
      lastSentSeq++;
   // At most 32 sequences separate the two (see receiveRawPacket), so the mask fits 4 bytes.
   const U32 ackByteCount = (lastReceivedSeq - lastAckedAckSeq + 7) >> 3;
   stream.writeFlag(true);
   stream.writeInt(S32(connectSequence & 1), 1);
   stream.writeInt(S32(lastSentSeq & 511), 9);
   stream.writeInt(S32(lastReceivedSeq & 511), 9);
   stream.writeInt(packetType, 2);
   stream.writeInt(S32(ackByteCount), 3);
   if (ackByteCount)
      stream.writeInt(S32(ackMask), ackByteCount * 8);
   stream.writeInt(S32(connectSequence >> 1), ConnectProofBits);
   if (sLogging)
      Con::printf("build hdr %d %d", lastSentSeq, packetType);
   // Remembers how far this packet acknowledges, so that its delivery shows what the peer already
   // knows.
   if (packetType == DataPacket)
      receivedAtSend[lastSentSeq % SendHistorySize] = lastReceivedSeq;
}

void ConnectionProtocol::sendPingPacket()
{
   // A header with a full 32-bit mask takes 88 bits, or 11 bytes, so it fits the buffer.
   U8 buffer[HeaderOnlyPacketSize];
   BitStream stream(buffer, sizeof(buffer));
   buildHeader(stream, PingPacket);
   if (sLogging)
      Con::printf("send ping %d", lastSentSeq);
   sendRawPacket(stream);
}

void ConnectionProtocol::sendAckPacket()
{
   U8 buffer[HeaderOnlyPacketSize];
   BitStream stream(buffer, sizeof(buffer));
   buildHeader(stream, AckPacket);
   if (sLogging)
      Con::printf("send ack %d", lastSentSeq);
   sendRawPacket(stream);
}

void ConnectionProtocol::receiveRawPacket(BitStream& stream)
{
   // Set before any check, so rejected packets are counted as well.
   sNetBitsReceived = S32(stream.getStreamSize());

   stream.readFlag();
   const U32 parity = U32(stream.readInt(1));
   const U32 sequenceBits = U32(stream.readInt(9));
   const U32 ackBits = U32(stream.readInt(9));
   const U32 packetType = U32(stream.readInt(2));
   const U32 ackByteCount = U32(stream.readInt(3));
   if (stream.hasError() || parity != (connectSequence & 1) || ackByteCount > 4 || packetType == InvalidPacketType)
      return;
   const U32 receivedMask = ackByteCount ? U32(stream.readInt(ackByteCount * 8)) : 0;
   // The rest of the connect sequence: what a forger off the path cannot know.
   const U32 proof = U32(stream.readInt(ConnectProofBits));
   if (stream.hasError() || proof != connectSequence >> 1)
      return;

   const U32 sequence = expandSequence(sequenceBits, lastReceivedSeq);
   // An equal sequence passes, as pings and acks repeat the last one. The limit also keeps the
   // shift below under 32.
   if (sequence > lastReceivedSeq + 31)
      return;
   const U32 highestAck = expandSequence(ackBits, highestAckedSeq);
   // The peer cannot acknowledge a sequence that was not sent yet.
   if (highestAck > lastSentSeq)
      return;

   if (sLogging) {
      for (U32 missed = lastReceivedSeq + 1; missed < sequence; missed++)
         Con::printf("Not recv %d", missed);
      Con::printf("Recv %d %s", sequence, sPacketTypeNames[packetType]);
   }

   // A repeated data packet is a sign of life, but its body is not run again.
   if (packetType == DataPacket && sequence != lastReceivedSeq && !processDataPacket(stream))
      return;

   // Bit n of the mask stands for sequence lastReceivedSeq - n. With mask 1 at sequence 5, data
   // packet 7 gives binary 101: 7 and 5 arrived, 6 did not.
   const U32 shift = sequence - lastReceivedSeq;
   ackMask = shift >= 32 ? 0 : ackMask << shift;
   if (packetType == DataPacket)
      ackMask |= 1;

   for (U32 notified = highestAckedSeq + 1; notified <= highestAck; notified++) {
      // With highestAckedSeq 10, highestAck 13 and mask binary 101, 11 and 13 are reported
      // delivered and 12 lost. Anything 32 or more back has no bit and counts as lost.
      const U32 back = highestAck - notified;
      const bool delivered = back < 32 && ((receivedMask >> back) & 1) != 0;
      onDeliveryNotice(delivered);
      if (sLogging)
         Con::printf("Ack %d %d", notified, delivered ? 1 : 0);
      if (delivered) {
         // The peer now has the acknowledgements this packet carried, so later masks need not
         // reach back beyond them.
         lastAckedAckSeq = receivedAtSend[notified % SendHistorySize];
         if (!established) {
            established = true;
            onProtocolEstablished();
         }
      }
   }
   // Keeps the distance at 32 or less even when nothing of ours gets through, so the mask length
   // stays within 4 bytes.
   if (sequence - lastAckedAckSeq > 32)
      lastAckedAckSeq = sequence - 32;
   highestAckedSeq = highestAck;

   // Must be updated before the ack is sent, or the reply would still carry the previous sequence.
   lastReceivedSeq = sequence;
   if (packetType == PingPacket)
      sendAckPacket();
   noteAlive();
}

void ConnectionProtocol::writeDemoStartBlock(BitStream& stream)
{
   // The field order and widths here must match readDemoStartBlock exactly.
   for (U32 i = 0; i < SendHistorySize; i++)
      stream.write(receivedAtSend[i]);
   stream.write(lastReceivedSeq);
   stream.write(highestAckedSeq);
   stream.write(lastSentSeq);
   stream.write(ackMask);
   stream.write(connectSequence);
   stream.write(lastAckedAckSeq);
   stream.write(U8(established ? 1 : 0));
}

bool ConnectionProtocol::readDemoStartBlock(BitStream& stream)
{
   for (U32 i = 0; i < SendHistorySize; i++)
      stream.read(&receivedAtSend[i]);
   stream.read(&lastReceivedSeq);
   stream.read(&highestAckedSeq);
   stream.read(&lastSentSeq);
   stream.read(&ackMask);
   stream.read(&connectSequence);
   stream.read(&lastAckedAckSeq);
   U8 isEstablished = 0;
   stream.read(&isEstablished);
   established = isEstablished != 0;
   // Errors are checked once at the end, so on false the fields have already been overwritten.
   return !stream.hasError();
}
