#pragma once
// The process-wide dispatcher of datagrams. A packet whose first byte has
// bit 0 set belongs to an established connection; the others start with a
// type byte and are either steps of the connect handshake, handled here, or
// server-query packets. The interface also keeps the connections that are
// still handshaking, resends their packets, times out silent connections and
// lets every registered connection send each tick.
//
// The handshake is a stateless challenge: a server answers a challenge
// request with a digest of the client's address, its connect sequence, the
// time and a per-process secret, and creates a connection only for a connect
// request that echoes that digest while it is fresh, once. A connect sequence
// is drawn from the system's random source, so that no one but the two ends
// knows it.
//
// Whoever sends handshake packets may be a stranger with a forged address:
// each host gets a budget of them (an answer and a line each), and a host
// holds a bounded number of connections from one address, from one network
// (its /24) and in all; a game may lower the bounds.
#include "base/tVector.h"
#include "base/types.h"
#include "net/addressBudget.h"
#include "net/usedRequestTable.h"
#include "platform/netAddress.h"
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
      /// How long (ms) a challenge answers for: a client sends its connect
      /// request five times at most, 15 seconds in all.
      ChallengeLifetime = 20000,
      /// Requests taken within the lifetime, remembered so none is taken
      /// twice (past it the oldest are forgotten, and refused as stale).
      MaxUsedRequests = 16384,

      /// Handshake packets (challenge and connect requests) one host may send:
      /// a burst, then one per interval; over it they go unanswered and unlogged.
      HandshakeBurst = 16,
      HandshakeRefillMs = 100,
      HandshakeHosts = 4096,
      /// Lines about handshakes, from all hosts together.
      HandshakeLineBurst = 64,
      HandshakeLineRefillMs = 100,
      /// Least time (ms) between two lines summing up what went unanswered.
      BudgetReportInterval = 5000,

      /// Server connections from one address: in all (the default of
      /// "$Pref::Server::MaxConnectionsPerAddress"), and still joining (the
      /// peer has not yet acknowledged a packet); past these a request is
      /// refused with "CHR_ADDRESS_FULL".
      DefaultConnectionsPerAddress = 16,
      MaxJoiningPerAddress = 8,
      /// Server connections from the addresses of one /24 network (the
      /// default of "$Pref::Server::MaxConnectionsPerNetwork"): past it a
      /// request is refused with "CHR_NETWORK_FULL".
      DefaultConnectionsPerNetwork = 64,
      /// Server connections in all, at most ("$Pref::Server::MaxConnections"
      /// may lower it): past it a request is refused with "CHR_SERVER_FULL".
      /// Past the bound of those still joining, the one that has waited
      /// longest without a word makes room.
      MaxConnections = 256,
      MaxJoining = 64,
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

   /// Forgets the challenge secret, the time-out clock, the budgets and the
   /// requests taken (tests).
   virtual void reset();

   /// A random 32-bit value from the system's source (kept in the journal,
   /// so that a replay draws alike).
   static U32 drawRandomWord();

protected:
   void handleConnectChallengeRequest(const NetAddress* address, BitStream* stream);
   void handleConnectChallengeResponse(const NetAddress* address, BitStream* stream);
   void handleConnectRequest(const NetAddress* address, BitStream* stream);
   void handleConnectAccept(const NetAddress* address, BitStream* stream);
   void handleConnectReject(const NetAddress* address, BitStream* stream);
   void handleDisconnect(const NetAddress* address, BitStream* stream);
   NetConnection* findPendingConnection(const NetAddress* address, U32 sequence);
   /// The challenge for a request at `issued` (ms); its first word carries the time.
   void computeNetChallenge(const NetAddress* address, U32 sequence, U32 issued, U32 challenge[4]);
   /// Whether the words are a challenge of ours for the address and
   /// sequence, still fresh; `issued` gets the time it was issued.
   bool isFreshChallenge(const NetAddress* address, U32 sequence, const U32 challenge[4], U32* issued);
   /// "" when another connection from the address may be made, else the
   /// reason to refuse it; may drop a silent joiner to make room.
   const char* connectionRoomFor(const NetAddress* address, char* why, U32 whySize);
   void initRandomData();
   Net::Error sendPacket(const NetAddress* address);
   /// A line about a handshake, within the lines' budget.
   void handshakeLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
   /// Lines summing up what the budgets refused, at most one per interval.
   virtual void reportRefusals();

   Vector<NetConnection*> mPendingConnections;
   U32 lastTimeoutCheckTime = 0;
   U32 randomData[RandomDataWords] = {};
   bool randomDataInitialized = false;
   bool allowConnections = true;

   AddressBudget mHandshakeBudget{HandshakeBurst, HandshakeRefillMs, HandshakeHosts};
   TokenBucket mHandshakeLines;
   U32 mLinesLeftOut = 0;
   U32 mLastRefusalReport = 0;
   UsedRequestTable mUsedRequests{ChallengeLifetime, MaxUsedRequests};

public:
   /// The bounds a game may lower ("$Pref::Server::MaxConnectionsPerAddress",
   /// "...PerNetwork", "$Pref::Server::MaxConnections"), as they stand.
   static S32 sConnectionsPerAddress;
   static S32 sConnectionsPerNetwork;
   static S32 sMaxConnections;
};

/// The one interface of the process.
extern NetInterface* GNet;

namespace Net
{
/// The network side of game start: "MasterServerAddress".
void initNetVariables();
}
