/*
 * Routes received datagrams to connections or handshake steps, and drives the connections from
 * tick to tick. A client attempt enters the pending list in startConnection, moves from the
 * challenge reply to the connect request as replies arrive, and leaves the list when it is
 * accepted, rejected or timed out. The server side keeps no connection object until a request has
 * passed the challenge, replay, class and room checks in handleConnectRequest. Resends and
 * time-outs depend on checkTimeouts being called regularly, sending on processClient and
 * processServer. Callbacks may remove connections at many points, so the code works under a delete
 * guard and tests isRemoved after them.
 */
#include "net/netInterface.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "base/log.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "net/netConnection.h"
#include "net/netObject.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformRandom.h"
#include "platform/platformTime.h"
#include "script/consoleTypes.h"

NetInterface* GNet = nullptr;
// These are plain signed integers that script can set to anything; connectionRoomFor clamps them
// each time it uses them, so a stored value may lie outside the allowed range.
S32 NetInterface::sConnectionsPerAddress = NetInterface::DefaultConnectionsPerAddress;
S32 NetInterface::sConnectionsPerNetwork = NetInterface::DefaultConnectionsPerNetwork;
S32 NetInterface::sMaxConnections = NetInterface::MaxConnections;

namespace
{
const char* sMasterServerAddress = "";

// --- The challenge digest ----------------------------------------------------
// One application of the MD5 compression function to a single 64-byte block,
// from the standard initial state, with no padding: a keyed digest whose key
// (the secret) is part of the block.
U32 rotateLeft(U32 x, U32 c)
{
   // The count must lie between 1 and 31, since a shift of a 32-bit value by 32 is undefined; the
   // shift table below uses 4 to 23.
   return (x << c) | (x >> (32 - c));
}

// Four rounds of sixteen steps mix the block into the state. The caller fills all sixteen words,
// because nothing here pads the block or records a length.
void md5Compress(const U32 block[16], U32 out[4])
{
   static const U32 k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
   static const U32 shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
   const U32 init[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
   U32 a = init[0], b = init[1], c = init[2], d = init[3];
   for (U32 i = 0; i < 64; i++) {
      U32 f, g;
      // Each round has its own mixing function and its own order of reading the block, and each
      // visits all sixteen words once. Round two, for example, starts at i = 16 with (5 * 16 + 1)
      // % 16 = 1 and goes on with 6, 11 and 0.
      if (i < 16) {
         f = (b & c) | (~b & d);
         g = i;
      }
      else if (i < 32) {
         f = (d & b) | (~d & c);
         g = (5 * i + 1) % 16;
      }
      else if (i < 48) {
         f = b ^ c ^ d;
         g = (3 * i + 5) % 16;
      }
      else {
         f = c ^ (b | ~d);
         g = (7 * i) % 16;
      }
      // The four state words rotate by one place per step. The old d is saved first because d is
      // overwritten before a can take its value.
      const U32 next = d;
      d = c;
      c = b;
      b = b + rotateLeft(a + f + k[i] + block[g], shifts[i]);
      a = next;
   }
   // Adding the starting state back is what keeps the steps from being run backwards from the
   // output.
   out[0] = init[0] + a;
   out[1] = init[1] + b;
   out[2] = init[2] + c;
   out[3] = init[3] + d;
}

// The one clock for budgets, challenge ages and resends, so that the times stored by one method
// can be compared in another.
U32 now()
{
   return Platform::getVirtualMilliseconds();
}
}

// The newest interface becomes the global one, replacing an earlier one without deleting it.
NetInterface::NetInterface()
{
   GNet = this;
}

NetInterface::~NetInterface()
{
   // An interface that has since been replaced must not clear its successor's pointer.
   if (GNet == this)
      GNet = nullptr;
}

void NetInterface::reset()
{
   // Only the list is emptied: the connections themselves are not deleted here.
   mPendingConnections.clear();
   lastTimeoutCheckTime = 0;
   // The next challenge request draws a new secret. Until then isFreshChallenge refuses
   // everything, and afterwards challenges made with the old secret no longer match.
   randomDataInitialized = false;
   allowConnections = true;
   mHandshakeBudget.clear();
   mHandshakeLines = TokenBucket();
   mLinesLeftOut = 0;
   mLastRefusalReport = 0;
   mUsedRequests.clear();
}

U32 NetInterface::drawRandomWord()
{
   U32 word = 0;
   // A replay takes the recorded word and never asks the system. Reads and writes must stay paired
   // one for one and in the same order, or later journal entries would be read as the wrong
   // values.
   if (Game && Game->isJournalReading()) {
      Game->journalRead(&word);
      return word;
   }
   if (!Platform::getSecureRandomBytes(&word, sizeof(word)))
      Con::errorf("NetInterface: no secure random source; a connect sequence is weak.");
   if (Game && Game->isJournalWriting())
      Game->journalWrite(word);
   return word;
}

void NetInterface::handshakeLine(const char* format, ...)
{
   // A line over the budget is counted before any formatting is done, and reportRefusals later
   // prints the count.
   if (!mHandshakeLines.take(now(), HandshakeLineBurst, HandshakeLineRefillMs)) {
      mLinesLeftOut++;
      return;
   }
   char line[512];
   va_list args;
   va_start(args, format);
   Str::formatV(line, sizeof(line), format, args);
   va_end(args);
   // The finished text is passed as an argument, not as the format, so that a percent sign in it
   // is not interpreted a second time.
   Con::printf("%s", line);
}

// Joins two counts into one line: packets refused by the host budgets and lines dropped by
// handshakeLine. With no refusals and 12 lines dropped it prints "NetInterface: 12 lines about
// handshakes were left out."; with both, a blank separates the two parts.
void NetInterface::reportRefusals()
{
   const std::string refused = mHandshakeBudget.takeRefusedLine("handshake packets");
   if (refused.empty() && !mLinesLeftOut)
      return;
   char leftOut[96] = "";
   if (mLinesLeftOut)
      Str::format(leftOut, sizeof(leftOut), "%s%u lines about handshakes were left out.", refused.empty() ? "" : " ",
                  mLinesLeftOut);
   Con::printf("NetInterface: %s%s", refused.c_str(), leftOut);
   // Cleared once printed, so each report covers only what was dropped since the last one.
   mLinesLeftOut = 0;
}

void Net::initNetVariables()
{
   // Script gets the addresses of the statics themselves, so a change takes effect at the next use
   // with no call back into this code.
   Con::addVariable("MasterServerAddress", TypeString, &sMasterServerAddress);
   Con::addVariable("Pref::Server::MaxConnectionsPerAddress", TypeS32, &NetInterface::sConnectionsPerAddress);
   Con::addVariable("Pref::Server::MaxConnectionsPerNetwork", TypeS32, &NetInterface::sConnectionsPerNetwork);
   Con::addVariable("Pref::Server::MaxConnections", TypeS32, &NetInterface::sMaxConnections);
}

// ==========================================================================
// Dispatch
// ==========================================================================
void NetInterface::processPacketReceiveEvent(PacketReceiveEvent* event)
{
   // The size counts the header too. Requiring at least one byte beyond it keeps the subtraction
   // below from wrapping and guarantees that data[0], read for the dispatch, was received.
   if (event->size <= PacketReceiveEvent::HeaderSize)
      return;
   const U32 dataSize = U32(event->size) - PacketReceiveEvent::HeaderSize;
   // The stream is told this length, so a size larger than the buffer would let reads run past its
   // end.
   if (dataSize > sizeof(event->data))
      return;
   // Callbacks below may delete connections; they are freed once the packet is done.
   Sim::DeleteGuard guard;
   BitStream stream(event->data, S32(dataSize));
   const NetAddress* address = &event->sourceAddress;

   // The handshake types are all even, which leaves bit 0 free to mark connection data. Data from
   // an address with no connection is dropped without an answer.
   if (event->data[0] & 1) {
      if (NetConnection* connection = NetConnection::lookup(address))
         connection->receiveRawPacket(stream);
      return;
   }
   U8 packetType = 0;
   stream.read(&packetType);
   // Requests may come from anyone, under any address: each host has a
   // budget of answers and lines, and what is over it goes unheard.
   if ((packetType == ConnectChallengeRequest || packetType == ConnectRequest) &&
       !mHandshakeBudget.take(address, now()))
      return;
   // Only the two request types were charged to the budget above. The other handshake types have
   // to match a pending attempt or a known connection by sequence before they change anything.
   switch (packetType) {
   case ConnectChallengeRequest:
      handleConnectChallengeRequest(address, &stream);
      break;
   case ConnectChallengeResponse:
      handleConnectChallengeResponse(address, &stream);
      break;
   case ConnectRequest:
      handleConnectRequest(address, &stream);
      break;
   case ConnectReject:
      handleConnectReject(address, &stream);
      break;
   case ConnectAccept:
      handleConnectAccept(address, &stream);
      break;
   case Disconnect:
      handleDisconnect(address, &stream);
      break;
   default:
      // Types above 22 that are not handshake steps, such as 24 or 40, are dropped here.
      if (packetType <= MaxInfoPacketType)
         handleInfoPacket(address, packetType, &stream);
      break;
   }
}

// Sends whatever was last written to the stream from getPacketStream, which is why no stream is
// passed. Nothing else may start a packet between filling that stream and this call.
Net::Error NetInterface::sendPacket(const NetAddress* address)
{
   return BitStream::sendPacketStream(address);
}

// ==========================================================================
// Pending connections
// ==========================================================================
bool NetInterface::isPending(const NetConnection* connection) const
{
   for (NetConnection* pending : mPendingConnections)
      if (pending == connection)
         return true;
   return false;
}

// Does nothing when the connection is not in the list.
void NetInterface::removePendingConnection(NetConnection* connection)
{
   for (U32 i = 0; i < mPendingConnections.size(); i++)
      if (mPendingConnections[i] == connection) {
         mPendingConnections.erase(i);
         return;
      }
}

// Both address and sequence must match, so two attempts to the same server are told apart and a
// reply to an abandoned attempt finds nothing. Connections already removed but not yet freed are
// passed over.
NetConnection* NetInterface::findPendingConnection(const NetAddress* address, U32 sequence)
{
   for (NetConnection* pending : mPendingConnections)
      if (!pending->isRemoved() && Net::compareAddresses(address, pending->getNetAddress()) &&
          pending->handshakeSequence == sequence)
         return pending;
   return nullptr;
}

// The connection must already have its network address, since the first packet goes out before
// this returns. The send count starts at zero and that first packet makes it one.
void NetInterface::startConnection(NetConnection* connection)
{
   Con::printf("Adding a pending connection");
   mPendingConnections.push_back(connection);
   connection->connectSendCount = 0;
   // Every attempt carries a sequence of its own, so that the server can
   // tell it from an earlier attempt of the same address and port, and one
   // no one else can guess: with it a forger could end the connection.
   connection->handshakeSequence = drawRandomWord();
   connection->setConnectSequence(connection->handshakeSequence);
   // Set before sending, because replies are accepted only in the state that expects them.
   connection->connectionState = NetConnection::AwaitingChallengeResponse;
   connection->typeFlags |= NetConnection::ConnectionToServer;
   // Without a socket every handshake packet is lost, and the attempt
   // would only time out, as if the host were not there.
   if (sendConnectChallengeRequest(connection) == Net::NotASocket)
      Con::errorf("NetConnection::connect - no network port is open: call setNetPort first");
}

// ==========================================================================
// The handshake packets
// ==========================================================================
Net::Error NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   Con::printf("Sending Connect challenge Request");
   BitStream* stream = BitStream::getPacketStream();
   stream->write(U8(ConnectChallengeRequest));
   stream->write(connection->handshakeSequence);
   // Counted and timed whether or not the send succeeds, so a failing socket still uses up the
   // attempt's tries instead of prolonging it for ever.
   connection->connectSendCount++;
   connection->connectLastSendTime = now();
   return sendPacket(connection->getNetAddress());
}

// Answers without remembering the sender: all that is needed to check the later connect request
// travels in the reply and comes back with it.
void NetInterface::handleConnectChallengeRequest(const NetAddress* address, BitStream* stream)
{
   char text[Net::AddressStringSize];
   Net::addressToString(address, text);
   handshakeLine("Got Connect challenge Request from %s", text);
   // Tested after the line is logged, so a host that takes no connections still shows who asked
   // but sends nothing back.
   if (!allowConnections)
      return;
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->hasError())
      return;
   // The secret is made on the first request that needs it and then kept until reset.
   if (!randomDataInitialized)
      initRandomData();

   U32 challenge[4];
   computeNetChallenge(address, sequence, now(), challenge);
   BitStream* out = BitStream::getPacketStream();
   out->write(U8(ConnectChallengeResponse));
   // The client finds its pending attempt by this echoed sequence, so it must go back unchanged
   // and ahead of the challenge words.
   out->write(sequence);
   for (U32 word : challenge)
      out->write(word);
   sendPacket(address);
}

void NetInterface::initRandomData()
{
   // A secret a remote host cannot work out: from the system's random
   // source, kept in the journal so that a replay answers alike.
   if (Game && Game->isJournalReading()) {
      for (U32& word : randomData)
         Game->journalRead(&word);
   }
   else {
      if (!Platform::getSecureRandomBytes(randomData, sizeof(randomData)))
         Con::errorf("NetInterface: no secure random source; the connect challenge is weak.");
      // Written word by word in the order in which the reading branch above takes them back.
      if (Game && Game->isJournalWriting())
         for (U32 word : randomData)
            Game->journalWrite(word);
   }
   randomDataInitialized = true;
}

// A pure function of its arguments and the secret: isFreshChallenge calls it again with the
// recovered time and compares the results. Changing the layout of the block changes both sides
// together, but challenges already sent out stop matching.
void NetInterface::computeNetChallenge(const NetAddress* address, U32 sequence, U32 issued, U32 challenge[4])
{
   // The time it was issued travels in the first word, masked by a word of
   // the secret; the digest, over the time too, fills the other three.
   U32 block[16];
   block[0] = U32(address->type);
   block[1] = (U32(address->netNum[0]) << 24) | (U32(address->netNum[1]) << 16) | (U32(address->netNum[2]) << 8) |
              U32(address->netNum[3]);
   block[2] = address->port;
   block[3] = sequence;
   block[4] = issued;
   // The first 11 of the 12 secret words fill block words 5 to 15, which completes the 16. The
   // twelfth stays out of the digest and only masks the time.
   for (U32 i = 0; i < RandomDataWords - 1; i++)
      block[5 + i] = randomData[i];
   U32 digest[4];
   md5Compress(block, digest);
   // The same exclusive-or recovers the time later, as (issued ^ word) ^ word gives issued again.
   challenge[0] = issued ^ randomData[RandomDataWords - 1];
   challenge[1] = digest[0];
   challenge[2] = digest[1];
   challenge[3] = digest[2];
}

// Recovers the time from the first word, checks its age and then computes the whole challenge
// anew. With the clock at 50000, a time of 35000 is 15000 old and passes the 20000 limit, while
// 50001 wraps to 4294967295 and fails.
bool NetInterface::isFreshChallenge(const NetAddress* address, U32 sequence, const U32 challenge[4], U32* issued)
{
   // Without a secret no challenge has been issued, so none can be valid.
   if (!randomDataInitialized)
      return false;
   *issued = challenge[0] ^ randomData[RandomDataWords - 1];
   // Unsigned: a time ahead of ours is as stale as an old one.
   if (now() - *issued > ChallengeLifetime)
      return false;
   U32 expected[4];
   // The first word always matches, since the time was taken from it. The three digest words
   // decide, and an altered time, address, port or sequence changes them.
   computeNetChallenge(address, sequence, *issued, expected);
   return std::memcmp(challenge, expected, sizeof(expected)) == 0;
}

// Counts the server's live network connections in one pass over the list, then tests the bounds
// from the narrowest to the widest. On a refusal, `why` gets the text for the log and the return
// value is the code sent to the peer.
const char* NetInterface::connectionRoomFor(const NetAddress* address, char* why, U32 whySize)
{
   U32 fromAddress = 0, fromNetwork = 0, joiningFromAddress = 0, all = 0, joining = 0;
   NetConnection* longestSilent = nullptr;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext()) {
      // Removed connections stay in the list until they are freed and must not take up room; this
      // includes one that handleConnectRequest has just replaced.
      if (walk->isRemoved() || !walk->isNetworkConnection() || walk->isConnectionToServer())
         continue;
      const NetAddress* peer = walk->getNetAddress();
      const bool sameNetwork = peer->type == address->type && std::memcmp(peer->netNum, address->netNum, 3) == 0;
      const bool sameHost = sameNetwork && peer->netNum[3] == address->netNum[3];
      all++;
      fromAddress += sameHost ? 1 : 0;
      fromNetwork += sameNetwork ? 1 : 0;
      if (walk->isEstablished())
         continue;
      joining++;
      joiningFromAddress += sameHost ? 1 : 0;
      // The list holds the newest first: the last silent one waited longest.
      longestSilent = walk;
   }
   // A game may lower the bounds, never raise the host's total.
   const U32 perAddress = U32(std::clamp<S32>(sConnectionsPerAddress, 1, MaxConnections));
   // Clamped to between 1 and 256: a setting of 0 still admits one connection, and a setting of
   // 1000 counts as 256.
   const U32 perNetwork = U32(std::clamp<S32>(sConnectionsPerNetwork, 1, MaxConnections));
   const U32 total = U32(std::clamp<S32>(sMaxConnections, 1, MaxConnections));
   if (fromAddress >= perAddress) {
      Str::format(why, whySize, "its address has %u connections", fromAddress);
      return "CHR_ADDRESS_FULL";
   }
   if (joiningFromAddress >= MaxJoiningPerAddress) {
      Str::format(why, whySize, "its address has %u connections still joining", joiningFromAddress);
      return "CHR_ADDRESS_FULL";
   }
   if (fromNetwork >= perNetwork) {
      Str::format(why, whySize, "its network %u.%u.%u.0/24 has %u connections", address->netNum[0], address->netNum[1],
                  address->netNum[2], fromNetwork);
      return "CHR_NETWORK_FULL";
   }
   if (all >= total) {
      Str::format(why, whySize, "the host has %u connections", all);
      return "CHR_SERVER_FULL";
   }
   // Reached only when no other bound refuses the newcomer, so a connection is not dropped for a
   // request that is turned down for lack of room. With 64 joining, one goes and the newcomer
   // brings the count back to 64. Established connections are never chosen.
   if (joining >= MaxJoining && longestSilent) {
      char text[Net::AddressStringSize];
      Net::addressToString(longestSilent->getNetAddress(), text);
      handshakeLine("Dropped connection %d from %s, silent since it was accepted: %u connections are still joining.",
                    S32(longestSilent->getId()), text, joining);
      longestSilent->setDisconnectReason("CHR_SERVER_FULL");
      longestSilent->deleteObject();
   }
   return "";
}

void NetInterface::handleConnectChallengeResponse(const NetAddress* address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   U32 challenge[4] = {};
   for (U32& word : challenge)
      stream->read(&word);
   if (stream->hasError())
      return;
   // Said only of an answer to an attempt of ours: anyone may send the packet.
   NetConnection* connection = findPendingConnection(address, sequence);
   // A repeated reply is ignored here, because the first one has already moved the attempt to the
   // next state.
   if (!connection || connection->connectionState != NetConnection::AwaitingChallengeResponse)
      return;
   Con::printf("Got Connect challenge Response");
   // Kept as received, for the client cannot check it; each resend of the connect request echoes
   // these same words.
   std::memcpy(connection->connectChallenge, challenge, sizeof(challenge));
   // The connect request gets a full set of tries of its own, whatever the challenge request used
   // up.
   connection->connectSendCount = 0;
   connection->connectionState = NetConnection::AwaitingConnectResponse;
   Con::printf("Sending Connect Request");
   sendConnectRequest(connection);
}

// Used for the first request and for resends. The order of the fields is the order in which
// handleConnectRequest reads them: sequence, four challenge words, class name, then the
// connection's own data.
void NetInterface::sendConnectRequest(NetConnection* connection)
{
   BitStream* stream = BitStream::getPacketStream();
   stream->write(U8(ConnectRequest));
   stream->write(connection->handshakeSequence);
   for (U32 word : connection->connectChallenge)
      stream->write(word);
   stream->writeString(connection->getClassName(), MaxHandshakeString);
   connection->writeConnectRequest(stream);
   connection->connectSendCount++;
   connection->connectLastSendTime = now();
   sendPacket(connection->getNetAddress());
}

// Cheap checks come first: a known sequence, then the challenge and the replay table, then the
// class and the room. An object is created only after all of them, and from there each failure has
// to dispose of it.
void NetInterface::handleConnectRequest(const NetAddress* address, BitStream* stream)
{
   if (!allowConnections)
      return;
   handshakeLine("Got Connect Request");
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->hasError())
      return;

   NetConnection* existing = NetConnection::lookup(address);
   // Tested before the challenge, because a resent request is already marked as spent and would
   // otherwise be dropped, leaving a client whose accept was lost to time out.
   if (existing && existing->handshakeSequence == sequence) {
      // Our accept was lost: say it again.
      sendConnectAccept(existing);
      return;
   }
   U32 received[4] = {};
   for (U32& word : received)
      stream->read(&word);
   // A request answers a challenge of ours, fresh, and is taken once: one
   // seen on the way, sent again later, makes nothing.
   U32 issued = 0;
   if (stream->hasError() || !isFreshChallenge(address, sequence, received, &issued) ||
       mUsedRequests.isSpent(address, sequence, issued, now()))
      return;

   // A fresh request from the same address and port is a new attempt of
   // that peer's (sequences are random, so their order says nothing): it
   // takes the place of the old connection.
   if (existing)
      existing->deleteObject();

   // Holds the longest handshake string, 255 characters, and its terminator.
   char className[256];
   stream->readString(className);
   if (stream->hasError())
      return;
   // Only a class that says peers may create it is ever constructed.
   const AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   if (!rep || !NetConnection::isRemoteCreatable(rep))
      return;
   char text[Net::AddressStringSize];
   Net::addressToString(address, text);
   char why[96];
   if (const char* refusal = connectionRoomFor(address, why, sizeof(why)); refusal[0]) {
      handshakeLine("Refused a connection from %s: %s (%s).", text, why, refusal);
      BitStream* out = BitStream::getPacketStream();
      // Written out here because sendConnectReject needs a connection, and none exists yet.
      out->write(U8(ConnectReject));
      out->write(sequence);
      out->writeString(refusal, MaxHandshakeString);
      sendPacket(address);
      return;
   }
   ConsoleObject* created = rep->create();
   // The cast gives null when the class is not a connection, so the object is deleted through the
   // pointer it was created with.
   NetConnection* connection = dynamic_cast<NetConnection*>(created);
   if (!connection || !connection->canRemoteCreate()) {
      delete created;
      return;
   }
   // Before registration succeeds the object is freed with a plain delete; after it, every exit
   // goes through deleteObject.
   if (!connection->registerObject()) {
      delete connection;
      return;
   }
   // The address and the sequence are set before the request is read, since a rejection sent from
   // there uses both.
   connection->setNetAddress(address);
   connection->typeFlags |= NetConnection::NetworkConnection;
   // The peer knows the connection by the port this request came in on; the
   // script run from here on may reopen it elsewhere.
   connection->mLocalPort = Net::getBoundPort();
   connection->handshakeSequence = sequence;

   char error[256] = "";
   // A failure without an error text sends nothing back, and neither does one in which the
   // connection was removed meanwhile.
   if (!connection->readConnectRequest(stream, error)) {
      if (error[0] && !connection->isRemoved())
         sendConnectReject(connection, error);
      connection->deleteObject();
      return;
   }
   if (connection->isRemoved())
      return;
   // Taken: the same request again makes nothing (a refused one is judged
   // again, so that a client whose refusal was lost hears it once more).
   mUsedRequests.remember(address, sequence, issued, now());
   connection->setConnectSequence(sequence);
   connection->onConnectionEstablished(false);
   // The callback may have removed the connection, which must then be neither registered nor
   // accepted.
   if (connection->isRemoved())
      return;
   connection->registerConnection();
   sendConnectAccept(connection);
}

// May run more than once for a connection, as a repeated request brings a repeated accept;
// writeConnectAccept must therefore bear being called again.
void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* stream = BitStream::getPacketStream();
   stream->write(U8(ConnectAccept));
   stream->write(connection->handshakeSequence);
   connection->writeConnectAccept(stream);
   sendPacket(connection->getNetAddress());
}

void NetInterface::handleConnectAccept(const NetAddress* address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->hasError())
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   if (!connection || connection->connectionState != NetConnection::AwaitingConnectResponse)
      return;
   char error[256] = "";
   // The stream is tested as well, so a packet cut short fails even if the connection's own reader
   // reports success.
   if (!connection->readConnectAccept(stream, error) || stream->hasError()) {
      removePendingConnection(connection);
      connection->onConnectAcceptFailed(error);
      connection->deleteObject();
      return;
   }
   // Taken off the list before the callback, so that checkTimeouts no longer treats it as an
   // attempt and a second accept finds nothing.
   removePendingConnection(connection);
   connection->typeFlags |= NetConnection::NetworkConnection;
   connection->mLocalPort = Net::getBoundPort();
   connection->setConnectSequence(sequence);
   connection->onConnectionEstablished(true);
   if (connection->isRemoved())
      return;
   connection->registerConnection();
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   // With no reason nothing is sent, and the client goes on resending until its tries run out.
   if (!reason || !reason[0])
      return;
   BitStream* stream = BitStream::getPacketStream();
   stream->write(U8(ConnectReject));
   stream->write(connection->handshakeSequence);
   stream->writeString(reason, MaxHandshakeString);
   sendPacket(connection->getNetAddress());
}

void NetInterface::handleConnectReject(const NetAddress* address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   if (stream->hasError())
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   // A server may refuse at either step, so both waiting states are accepted; any other state
   // means that the attempt is already settled.
   if (!connection || (connection->connectionState != NetConnection::AwaitingChallengeResponse &&
                       connection->connectionState != NetConnection::AwaitingConnectResponse))
      return;
   removePendingConnection(connection);
   char reason[256];
   stream->readString(reason);
   connection->onConnectionRejected(reason);
   connection->deleteObject();
}

void NetInterface::sendDisconnectPacket(NetConnection* connection, const char* reason)
{
   Con::printf("Issuing Disconnect packet.");
   BitStream* stream = BitStream::getPacketStream();
   stream->write(U8(Disconnect));
   // The receiver compares this with its own sequence before it believes the packet.
   stream->write(connection->handshakeSequence);
   stream->writeString(reason ? reason : "", MaxHandshakeString);
   sendPacket(connection->getNetAddress());
}

// Looks among known connections, not pending ones, and sends no reply.
void NetInterface::handleDisconnect(const NetAddress* address, BitStream* stream)
{
   NetConnection* connection = NetConnection::lookup(address);
   if (!connection)
      return;
   U32 sequence = 0;
   char reason[256];
   stream->read(&sequence);
   stream->readString(reason);
   // A late packet from an earlier connection at the same address carries another sequence and
   // cannot end the present one.
   if (stream->hasError() || sequence != connection->handshakeSequence)
      return;
   connection->onDisconnect(reason);
   connection->deleteObject();
}

// ==========================================================================
// Ticks and time-outs
// ==========================================================================
void NetInterface::processClient()
{
   Sim::DeleteGuard guard;
   NetObject::collapseDirtyList();
   // Sending can run callbacks that change the connection list, so the connections are gathered
   // first and each is tested again just before its turn.
   Vector<NetConnection*> due;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      if (walk->isConnectionToServer() && (walk->isLocalConnection() || walk->isNetworkConnection()))
         due.push_back(walk);
   for (NetConnection* connection : due)
      if (!connection->isRemoved())
         connection->checkPacketSend(false);
}

// The same pass as processClient for the connections that do not lead to a server; between them
// the two cover each local or network connection once.
void NetInterface::processServer()
{
   Sim::DeleteGuard guard;
   NetObject::collapseDirtyList();
   Vector<NetConnection*> due;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      if (!walk->isConnectionToServer() && (walk->isLocalConnection() || walk->isNetworkConnection()))
         due.push_back(walk);
   for (NetConnection* connection : due)
      if (!connection->isRemoved())
         connection->checkPacketSend(false);
}

void NetInterface::checkTimeouts()
{
   const U32 time = now();
   // Limits the work to once per 1500 ms, which also makes resends coarser: a packet sent at 0 and
   // looked at around 1501 and 3002 is sent again at 3002, not at 2500.
   if (time <= lastTimeoutCheckTime + TimeoutCheckInterval)
      return;
   Sim::DeleteGuard guard;

   // Time-out callbacks may start or drop attempts, so the loop walks a copy and asks the real
   // list whether each entry still belongs to it.
   Vector<NetConnection*> pending = mPendingConnections;
   for (NetConnection* connection : pending) {
      if (!isPending(connection) || connection->isRemoved())
         continue;
      const U32 state = connection->connectionState;
      if (state != NetConnection::AwaitingChallengeResponse && state != NetConnection::AwaitingConnectResponse)
         continue;
      if (time <= connection->connectLastSendTime + ChallengeRetryTime)
         continue;
      // The first send makes the count 1, and counts 1 to 4 each allow another, so a step is sent
      // five times. At 5 the attempt is given up.
      if (connection->connectSendCount <= MaxConnectPacketResends) {
         if (state == NetConnection::AwaitingChallengeResponse)
            sendConnectChallengeRequest(connection);
         else
            sendConnectRequest(connection);
         continue;
      }
      removePendingConnection(connection);
      connection->onConnectTimedOut();
      connection->deleteObject();
   }
   lastTimeoutCheckTime = time;
   if (time - mLastRefusalReport >= BudgetReportInterval) {
      mLastRefusalReport = time;
      reportRefusals();
   }

   // Copied after the pending attempts are dealt with, and for the same reason: the callbacks
   // below may remove other connections.
   Vector<NetConnection*> registered;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      registered.push_back(walk);
   for (NetConnection* connection : registered) {
      if (connection->isRemoved())
         continue;
      // A non-null result is the text explaining the backlog. It is tested before silence, so a
      // connection that fails on both counts is reported as having fallen behind.
      if (const char* detail = connection->checkBacklog(time)) {
         connection->onFellBehind(detail);
         connection->deleteObject();
         continue;
      }
      if (!connection->checkTimeout(time))
         continue;
      connection->onTimedOut();
      connection->deleteObject();
   }
}
