#pragma once
// The lowest layer of a game connection: a sequence-and-acknowledgement
// header in front of every packet. It drops stale, malformed and foreign
// packets and tells the layer above, exactly once per data packet sent and in
// sequence order, whether that packet arrived. It owns no socket and no clock:
// the connection above decides when to send and supplies the transport.
// A data packet's header takes effect only once its body has been read: a
// forged or damaged packet that passes the header's checks but whose body
// does not parse changes nothing, so it can neither move the window nor
// acknowledge packets the peer never received.
//
// Every header ends with the connect sequence's 31 high bits (its lowest
// rides near the front): the sequence is drawn at random for each connect
// attempt and known only to the two ends, so a packet forged from off the
// path, header only or not, is dropped before anything of it is taken, and
// cannot move a window, acknowledge a packet or keep a silent peer alive.
#include "base/types.h"

class BitStream;

class ConnectionProtocol
{
public:
   enum PacketType
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3,
   };
   enum
   {
      /// Data packets that may be unacknowledged at once.
      MaxPacketWindowSize = 30,
      /// receivedAtSend is indexed by sequence modulo this.
      SendHistorySize = 32,
      /// Ping and ack packets are the header alone.
      HeaderOnlyPacketSize = 16,
      /// The connect sequence's bits above the lowest, at the end of a header.
      ConnectProofBits = 31,
   };

   ConnectionProtocol();
   virtual ~ConnectionProtocol() = default;

   /// Writes the header; a data packet takes the next sequence number first.
   void buildHeader(BitStream& stream, S32 packetType);
   void sendPingPacket();
   void sendAckPacket();
   bool isSendWindowFull() const { return lastSentSeq - highestAckedSeq >= MaxPacketWindowSize; }

   /// The protocol state, at the start of a connection recording.
   virtual void writeDemoStartBlock(BitStream& stream);
   virtual bool readDemoStartBlock(BitStream& stream);
   /// Parses the header and dispatches; malformed and stale packets change nothing.
   virtual void receiveRawPacket(BitStream& stream);
   virtual void sendRawPacket(BitStream& stream) = 0;
   virtual void noteAlive() {}
   virtual void onProtocolEstablished() {}
   virtual void onDeliveryNotice(bool delivered) {}
   /// The body of a new data packet, before anything of its header takes
   /// effect; false drops the packet whole (a body that does not parse, or
   /// a connection that ended while it ran): unacknowledged, no sign of
   /// life, as if it never came.
   virtual bool processDataPacket(BitStream& stream) { return true; }

   /// The packet log of XNetSetLogging.
   static void setLogging(bool on) { sLogging = on; }
   static bool isLogging() { return sLogging; }
   /// "Stats::netBitsReceived": the byte size of the last packet received.
   static S32 sNetBitsReceived;

   U32 getLastSentSeq() const { return lastSentSeq; }
   U32 getLastReceivedSeq() const { return lastReceivedSeq; }
   U32 getHighestAckedSeq() const { return highestAckedSeq; }
   U32 getAckMask() const { return ackMask; }
   U32 getConnectSequence() const { return connectSequence; }
   void setConnectSequence(U32 sequence) { connectSequence = sequence; }
   bool isEstablished() const { return established; }

protected:
   U32 receivedAtSend[SendHistorySize];
   U32 lastReceivedSeq;
   U32 highestAckedSeq;
   U32 lastSentSeq;
   U32 ackMask;
   U32 connectSequence;
   U32 lastAckedAckSeq;
   bool established;

private:
   static bool sLogging;
};
