#pragma once
// The process-wide dispatcher of datagrams. A packet whose first byte has
// bit 0 set belongs to an established connection; the others start with a
// type byte and are either steps of the connect handshake, handled here, or
// server-query packets. The interface also keeps the connections that are
// still handshaking, resends their packets, times out silent connections and
// lets every registered connection send each tick.
//
// The handshake is a stateless challenge: a server answers a challenge
// request with a digest of the client's address, its connect sequence and a
// per-process secret, and creates a connection only for a connect request
// that echoes that digest.
#include "base/tVector.h"
#include "base/types.h"
#include "platform/platformNet.h"

class BitStream;
class NetConnection;
struct NetAddress;
struct PacketReceiveEvent;

class NetInterface
{
public:
   enum PacketType
   {
      MaxInfoPacketType = 22,
      ConnectChallengeRequest = 26,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38,
   };
   enum
   {
      ChallengeRetryTime = 2500,
      TimeoutCheckInterval = 1500,
      MaxConnectPacketResends = 4,
      MaxHandshakeString = 255,
      RandomDataWords = 12,
   };

   NetInterface();
   virtual ~NetInterface();
   NetInterface(const NetInterface&) = delete;
   NetInterface& operator=(const NetInterface&) = delete;

   virtual void processPacketReceiveEvent(PacketReceiveEvent* event);
   /// Server-query packets (even types up to 22).
   virtual void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) {}

   void startConnection(NetConnection* connection);
   void processClient();
   void processServer();
   void checkTimeouts();

   Net::Error sendConnectChallengeRequest(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);
   void sendConnectAccept(NetConnection* connection);
   void sendConnectReject(NetConnection* connection, const char* reason);
   void sendDisconnectPacket(NetConnection* connection, const char* reason);

   bool doesAllowConnections() const { return allowConnections; }
   void setAllowsConnections(bool on) { allowConnections = on; }

   /// Connections still handshaking (client side).
   const Vector<NetConnection*>& getPendingConnections() const { return mPendingConnections; }
   void removePendingConnection(NetConnection* connection);
   bool isPending(const NetConnection* connection) const;

   /// Forgets the challenge secret and the time-out clock (tests).
   virtual void reset();

protected:
   void handleConnectChallengeRequest(const NetAddress* address, BitStream* stream);
   void handleConnectChallengeResponse(const NetAddress* address, BitStream* stream);
   void handleConnectRequest(const NetAddress* address, BitStream* stream);
   void handleConnectAccept(const NetAddress* address, BitStream* stream);
   void handleConnectReject(const NetAddress* address, BitStream* stream);
   void handleDisconnect(const NetAddress* address, BitStream* stream);
   NetConnection* findPendingConnection(const NetAddress* address, U32 sequence);
   void computeNetChallenge(const NetAddress* address, U32 sequence, U32 challenge[4]);
   void initRandomData();
   Net::Error sendPacket(const NetAddress* address);

   Vector<NetConnection*> mPendingConnections;
   U32 lastTimeoutCheckTime = 0;
   U32 randomData[RandomDataWords] = {};
   bool randomDataInitialized = false;
   bool allowConnections = true;
};

/// The one interface of the process.
extern NetInterface* GNet;

namespace Net
{
/// The network side of game start: "MasterServerAddress".
void initNetVariables();
}
