/*
 * Runs one end of a connection: it is found by address, paired locally in memory, sends packets at
 * an agreed rate, reads what arrives, and records or replays the traffic. checkPacketSend writes
 * rates, events and ghosts into a packet and queues a PacketNotice; onDeliveryNotice later takes
 * the notices in the same order and hands on whether the packet arrived. Incoming packets go
 * through receiveRawPacket to processDataPacket, where parse errors travel in the shared
 * sErrorBuffer. The connection list, address hash and packet stream are shared too. Handlers may
 * remove the connection, so isRemoved is tested after calls that can run them.
 */
#include "net/netConnection.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "base/str.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "math/mRandom.h"
#include "net/connectionStringTable.h"
#include "net/netInterface.h"
#include "net/netObject.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(NetConnection);

// Registered connections form a doubly linked list, and network connections also sit in a hash
// bucket chained through nextInAddressHash. registerConnection and unlinkConnection keep the two
// in step.
NetConnection* NetConnection::sConnectionList = nullptr;
NetConnection* NetConnection::sAddressHash[AddressHashSize] = {};
NetConnection* NetConnection::sServerConnection = nullptr;
NetConnection* NetConnection::sLocalClientConnection = nullptr;
// Milliseconds between packets sent to a server. checkMaxRate derives it as 1024 /
// sPacketRateToServer, so the starting rate of 32 gives 32 and the lowest rate of 8 gives 128.
U32 NetConnection::sClientPacketPeriod = 32;
// One buffer serves all connections, and an empty string means no error. It is cleared before a
// packet or a start block is parsed and tested afterwards.
char NetConnection::sErrorBuffer[256] = {};
bool NetConnection::sFilesMayBeDownloaded = false;
S32 NetConnection::sNetBitsSent = 0;
S32 NetConnection::sNetGhostUpdates = 0;
S32 NetConnection::sPacketRateToServer = 32;
S32 NetConnection::sPacketRateToClient = 10;
S32 NetConnection::sPacketSize = 200;

namespace
{
/// A packet held back by the simulated latency; sent when it comes due.
class NetDelayEvent : public SimEvent
{
public:
   // The packet stream is shared and may be reused before the delay is over, so the bytes are
   // copied. `size` must not exceed BitStream::PacketSize, since the copy is not bounded here.
   NetDelayEvent(const U8* data, U32 size, U32 bufferSize) : mSize(size), mBufferSize(bufferSize)
   {
      std::memcpy(mBuffer, data, size);
   }
   void process(SimObject* object) override
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(object);
      if (!connection)
         return;
      BitStream stream(mBuffer, S32(mSize));
      // sendRawPacket takes the number of bytes to send from the stream position, so the position
      // is put at the end of the data.
      stream.setPosition(mSize);
      connection->sendDelayedPacket(stream, mBufferSize);
   }

private:
   U8 mBuffer[BitStream::PacketSize];
   U32 mSize;
   U32 mBufferSize;
};

U32 addressBucket(const NetAddress* address)
{
   const U8* n = address->netNum;
   const U32 word = U32(n[0]) | (U32(n[1]) << 8) | (U32(n[2]) << 16) | (U32(n[3]) << 24);
   return word % NetConnection::AddressHashSize;
}

// A static inside the function is built on first use, so a class can be entered during static
// initialization whatever the order of the source files.
Vector<const AbstractClassRep*>& remoteCreatableClasses()
{
   static Vector<const AbstractClassRep*> classes;
   return classes;
}

/// Changes whenever the set or the order of the network classes of a group does.
U32 classTableChecksum(U32 group)
{
   U32 crc = InitialCRC;
   for (U32 type = 0; type < AbstractClassRep::NetClassTypesCount; type++) {
      const U32 count = AbstractClassRep::getNetClassCount(group, type);
      // The count goes in as well, so moving a class from the end of one type to the start of the
      // next changes the checksum even though the sequence of names stays the same.
      crc = calculateCRC(&count, sizeof(count), crc);
      for (U32 id = 0; id < count; id++)
         for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->nextClass)
            if (rep->mClassType == S32(type) && (rep->mClassGroupMask & (1u << group)) &&
                rep->getClassId(group) == S32(id)) {
               // The terminator is included to keep names apart: without it "ab", "c" and "a",
               // "bc" would feed the same bytes.
               crc = calculateCRC(rep->getClassName(), Str::length(rep->getClassName()) + 1, crc);
               break;
            }
   }
   return crc;
}
}

// ==========================================================================
// Construction, script globals and removal
// ==========================================================================
NetConnection::NetConnection()
{
   // 102 ms is 1024 / 10, the delay for the default client rate of 10, and 200 bytes is the
   // default packet size. They hold until a packet brings other rates.
   currentRate = {102, 200, false};
   // Zero until checkMaxRate: the first packet always announces our maximum.
   maximumRate = {0, 0, false};
   checkMaxRate();
}

NetConnection::~NetConnection()
{
   // Removal normally took all of this; a connection that never registered
   // (a refused creation) still owns its queues.
   sendingEvents = false;
   if (sServerConnection == this)
      sServerConnection = nullptr;
   if (sLocalClientConnection == this)
      sLocalClientConnection = nullptr;
   unlinkConnection();
   // Packets still in flight count as lost, so eventsDropped and ghostPacketDropped see their
   // notices before clearEvents runs. Each call takes one notice off the queue, which ends the
   // loop.
   while (noticeQueueHead)
      onDeliveryNotice(false);
   clearEvents();
   for (NetEventNote* note = mReceiveQueueHead; note;) {
      NetEventNote* next = note->nextEvent;
      // The receive queue holds a reference to each waiting event and gives it up here. The next
      // pointer is saved beforehand because the note cannot be read once it is freed.
      note->event->decRef();
      NetEventNote::free(note);
      note = next;
   }
   mReceiveQueueHead = nullptr;
   for (GhostSave& save : mGhostAlwaysSaveList)
      delete save.ghost;
   mGhostAlwaysSaveList.clear();
   clearDownloadState();
   stopRecording();
   if (demoReadStream) {
      // A stream opened through the resource manager goes back to it; if the manager no longer
      // exists, the stream is deleted directly.
      if (ResourceManager)
         ResourceManager->closeStream(demoReadStream);
      else
         delete demoReadStream;
      demoReadStream = nullptr;
   }
   delete stringTable;
   setGhostFrom(false);
   setGhostTo(false);
}

// Script writes straight into the rate variables with no range check here, so a value may be out
// of bounds until the next checkMaxRate clamps it.
void NetConnection::bindClassVariables()
{
   Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &sPacketRateToServer);
   Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &sPacketRateToClient);
   Con::addVariable("pref::Net::PacketSize", TypeS32, &sPacketSize);
   Con::addVariable("Stats::netBitsSent", TypeS32, &sNetBitsSent);
   Con::addVariable("Stats::netBitsReceived", TypeS32, &ConnectionProtocol::sNetBitsReceived);
   Con::addVariable("Stats::netGhostUpdates", TypeS32, &sNetGhostUpdates);
}

// Cuts the connection's ties while it is being removed, with Parent::onRemove last. The destructor
// repeats much of this for connections that never registered, so the shared steps have to tolerate
// a second run on emptied state.
void NetConnection::onRemove()
{
   if (sServerConnection == this)
      sServerConnection = nullptr;
   if (sLocalClientConnection == this)
      sLocalClientConnection = nullptr;
   if (GNet)
      GNet->removePendingConnection(this);
   for (GhostSave& save : mGhostAlwaysSaveList)
      delete save.ghost;
   mGhostAlwaysSaveList.clear();
   unlinkConnection();
   while (noticeQueueHead)
      onDeliveryNotice(false);
   clearGhostInfo();
   clearEvents();
   clearDownloadState();
   Parent::onRemove();
}

// ==========================================================================
// The connection list and the address hash
// ==========================================================================
void NetConnection::registerConnection()
{
   // Linking the same object a second time would make the list point back into itself.
   if (mRegistered)
      return;
   mRegistered = true;
   nextConnection = sConnectionList;
   prevConnection = nullptr;
   if (sConnectionList)
      sConnectionList->prevConnection = this;
   sConnectionList = this;
   // A local connection is reached through localPeer, not by address, so it joins the list but not
   // the hash.
   if (isNetworkConnection()) {
      const U32 bucket = addressBucket(&netAddress);
      nextInAddressHash = sAddressHash[bucket];
      sAddressHash[bucket] = this;
   }
   // The peer was just heard from.
   lastPingSendTime = Platform::getVirtualMilliseconds();
}

// May be called repeatedly, as onRemove and the destructor both do: mRegistered lets the first
// call alone do the work. netAddress must not change while the connection is registered, because
// the bucket is computed from it again here.
void NetConnection::unlinkConnection()
{
   if (!mRegistered)
      return;
   mRegistered = false;
   if (prevConnection)
      prevConnection->nextConnection = nextConnection;
   else if (sConnectionList == this)
      sConnectionList = nextConnection;
   if (nextConnection)
      nextConnection->prevConnection = prevConnection;
   nextConnection = prevConnection = nullptr;
   // `walk` points at the link itself, so the head of the bucket and a later entry are unlinked
   // the same way. A local connection is not in the chain, and the walk then ends without a
   // change.
   for (NetConnection** walk = &sAddressHash[addressBucket(&netAddress)]; *walk; walk = &(*walk)->nextInAddressHash)
      if (*walk == this) {
         *walk = nextInAddressHash;
         break;
      }
   nextInAddressHash = nullptr;
}

// Returns null when no live connection has the address. One that is being removed may still be
// linked, so it is passed over.
NetConnection* NetConnection::lookup(const NetAddress* address)
{
   for (NetConnection* walk = sAddressHash[addressBucket(address)]; walk; walk = walk->nextInAddressHash)
      if (!walk->isRemoved() && Net::compareAddresses(address, &walk->netAddress))
         return walk;
   return nullptr;
}

// ==========================================================================
// Connecting
// ==========================================================================
void NetConnection::allowRemoteCreation(const AbstractClassRep* rep)
{
   remoteCreatableClasses().push_back(rep);
}

bool NetConnection::isRemoteCreatable(const AbstractClassRep* rep)
{
   // The class must be a connection class, and it or the connection class
   // it derives from must have said that peers may create it.
   bool allowed = false;
   for (const AbstractClassRep* walk = rep; walk; walk = walk->getParentClass()) {
      for (const AbstractClassRep* entry : remoteCreatableClasses())
         if (entry == walk)
            allowed = true;
      // Getting here proves that `rep` is a connection class. A class whose parents never lead to
      // NetConnection is refused even if one of them is on the list, and entries above
      // NetConnection do not count.
      if (walk == getStaticClassRep())
         return allowed;
   }
   return false;
}

void NetConnection::connect(const NetAddress* address)
{
   // A connection that is connected or connecting already keeps its peer.
   if (mRegistered || (GNet && GNet->isPending(this)) || !GNet)
      return;
   // The address is stored first because startConnection is given nothing but the connection.
   netAddress = *address;
   GNet->startConnection(this);
}

// Returns an empty string on success, or else the reason in a static buffer that the next call
// overwrites. On failure this connection has been deleted too, so the caller must not touch it
// again.
const char* NetConnection::connectLocal()
{
   static char reason[256];
   Str::copy(reason, "Unknown Error");

   // The server end is made from this object's own class, under the same permission a remote peer
   // would need.
   ConsoleObject* created = isRemoteCreatable(getClassRep()) ? AbstractClassRep::create(getClassName()) : nullptr;
   NetConnection* server = dynamic_cast<NetConnection*>(created);
   if (!server || !server->canRemoteCreate()) {
      delete created;
      deleteObject();
      return reason;
   }
   // Until it is registered, the server end is a plain allocation and is freed with delete; from
   // here on it has to go through deleteObject.
   if (!server->registerObject()) {
      delete server;
      deleteObject();
      return reason;
   }
   server->typeFlags |= LocalConnection;
   typeFlags |= LocalConnection;
   handshakeSequence = server->handshakeSequence = 0;
   // Each end now knows the other: sendRawPacket hands local packets straight to localPeer instead
   // of the network.
   localPeer = server;
   server->localPeer = this;

   // The handshake runs in memory; a buffer of its own keeps script run by
   // the checks from disturbing it.
   U8 buffer[BitStream::PacketSize];
   BitStream stream(buffer, sizeof(buffer));
   char error[256] = "";
   writeConnectRequest(&stream);
   // One buffer serves for writing and reading, so the stream is rewound between the two and again
   // before the answer is written.
   stream.setPosition(0);
   // The checks can run script that removes either end, so success also requires that both are
   // still there.
   bool ok = server->readConnectRequest(&stream, error) && !server->isRemoved() && !isRemoved();
   if (ok) {
      stream.setPosition(0);
      server->writeConnectAccept(&stream);
      stream.setPosition(0);
      ok = readConnectAccept(&stream, error) && !isRemoved();
   }
   if (!ok) {
      if (error[0])
         Str::copy(reason, error);
      server->deleteObject();
      deleteObject();
      return reason;
   }

   onConnectionEstablished(true);
   // The first callback may have removed the server end, and either callback may remove this one,
   // so each end is tested again before it is used or registered.
   if (!server->isRemoved())
      server->onConnectionEstablished(false);
   if (!isRemoved()) {
      registerConnection();
      connectSequence = 0;
   }
   if (!server->isRemoved()) {
      server->registerConnection();
      server->connectSequence = 0;
      sLocalClientConnection = server;
      server->assignName("LocalClientConnection");
   }
   return "";
}

void NetConnection::writeConnectRequest(BitStream* stream)
{
   stream->write(netClassGroup);
   // The reader takes the group and the checksum in this order, so readConnectRequest has to
   // change along with this.
   stream->write(classTableChecksum(netClassGroup));
}

bool NetConnection::readConnectRequest(BitStream* stream, char* errorBuffer)
{
   U32 classGroup = ~0u;
   U32 checksum = 0;
   stream->read(&classGroup);
   stream->read(&checksum);
   // Class ids travel as bare numbers. If the two ends had different network classes, or the same
   // ones in another order, an id would create the wrong class, so the connection is refused at
   // the start.
   if (stream->hasError() || classGroup != netClassGroup || checksum != classTableChecksum(netClassGroup)) {
      Str::copy(errorBuffer, "CHR_INVALID");
      return false;
   }
   return true;
}

void NetConnection::sendDisconnect(const char* reason)
{
   if (GNet && isNetworkConnection() && canReachPeer())
      GNet->sendDisconnectPacket(this, reason);
}

bool NetConnection::canReachPeer()
{
   // The peer finds a connection by our address: after the port changed,
   // what this one sends goes to whatever connection the peer has from the
   // new port, which drops it (its connect sequence differs), or to none;
   // nothing of it arrives, so nothing is sent.
   const U16 port = Net::getBoundPort();
   // With no port noted for this connection, or none bound now, there is nothing to compare and
   // the peer counts as reachable. The warning below is given once per connection, although this
   // runs for each packet.
   if (!mLocalPort || !port || port == mLocalPort)
      return true;
   if (!mToldPortChanged) {
      mToldPortChanged = true;
      char address[Net::AddressStringSize];
      Net::addressToString(&netAddress, address);
      Con::warnf("NetConnection %d: the network port changed from %d to %d, which %s does not know; the connection "
                 "falls silent and will time out",
                 S32(getId()), S32(mLocalPort), S32(port), address);
   }
   return false;
}

// ==========================================================================
// Rates and sending
// ==========================================================================
void NetConnection::checkMaxRate()
{
   sPacketRateToServer = std::clamp<S32>(sPacketRateToServer, 8, 32);
   if (sPacketRateToClient < 1)
      sPacketRateToClient = 1;
   if (sPacketRateToClient > 32)
      sPacketRateToClient = 32;
   sPacketSize = std::clamp<S32>(sPacketSize, 100, 450);

   // Both delays divide 1024 by packets per second, rounded down: 32 gives 32 ms, 10 gives 102 ms
   // and 1 gives 1024 ms. The clamps above keep the divisors from being zero.
   sClientPacketPeriod = 1024 / U32(sPacketRateToServer);
   const U32 delay = 1024 / U32(sPacketRateToClient);
   const U32 size = U32(sPacketSize);
   // The maximum is marked for sending only when it differs, so repeated calls with the same
   // settings add nothing to the packets.
   if (delay != maximumRate.updateDelay || size != maximumRate.packetSize) {
      maximumRate.updateDelay = delay;
      maximumRate.packetSize = size;
      maximumRate.changed = true;
   }
}

// A stream that ends exactly at the limit still fits. The limit is set by checkPacketSend for the
// packet being written: 200 bytes give 1600 bits.
bool NetConnection::hasRoom(const BitStream* stream) const
{
   return stream->getBitPosition() <= mWriteSizeBits;
}

U32 NetConnection::getPacketsInFlight() const
{
   U32 count = 0;
   for (PacketNotice* notice = noticeQueueHead; notice; notice = notice->nextPacket)
      count++;
   return count;
}

void NetConnection::checkPacketSend(bool force)
{
   const U32 now = Platform::getVirtualMilliseconds();
   const U32 period = isConnectionToServer() ? sClientPacketPeriod : currentRate.updateDelay;
   if (!force) {
      // Lateness is credited to the next packet so that the average rate holds. With a period of
      // 32 and a last send at 1000, a packet is due at 1032; if it goes at 1040, the credit of 8
      // makes the next one due at 1064 instead of 1072. MaxSendDelayCredit bounds the credit.
      const U32 due = lastSendTime + period - sendDelayCredit;
      if (now < due)
         return;
      sendDelayCredit = std::min<U32>(now - due, MaxSendDelayCredit);
      // Marks the moment in the recording, so that playback calls checkPacketSend at the same
      // point between the received packets. It comes before the window test because playback
      // repeats that test itself.
      if (demoWriteStream)
         recordBlock(BlockTypeSendPacket, 0, nullptr);
   }
   if (isSendWindowFull())
      return;

   BitStream* stream = BitStream::getPacketStream();
   const U32 packetSize = std::min<U32>(currentRate.packetSize, BitStream::PacketSize);
   // Set before anything is written, as hasRoom measures the body against it.
   mWriteSizeBits = packetSize * 8;
   buildHeader(*stream, DataPacket);
   lastSendTime = now;

   // Notices are queued in the order the packets are numbered, because onDeliveryNotice carries no
   // number and takes the oldest.
   PacketNotice* notice = allocPacketNotice();
   notice->nextPacket = nullptr;
   if (noticeQueueTail)
      noticeQueueTail->nextPacket = notice;
   else
      noticeQueueHead = notice;
   noticeQueueTail = notice;
   notice->sendTime = now;
   // Noted before the flags are cleared below: if this packet is lost, onDeliveryNotice sets them
   // again and the rates go out with a later packet.
   notice->rateChanged = currentRate.changed;
   notice->maxRateChanged = maximumRate.changed;

   // A rate of 1 per second is 1024 ms, one more than the field holds: the
   // slowest rate that travels is sent instead of a delay of 0.
   if (stream->writeFlag(currentRate.changed)) {
      stream->writeInt(S32(std::min<U32>(currentRate.updateDelay, MaxRateFieldValue)), 10);
      stream->writeInt(S32(std::min<U32>(currentRate.packetSize, MaxRateFieldValue)), 10);
      currentRate.changed = false;
   }
   if (stream->writeFlag(maximumRate.changed)) {
      stream->writeInt(S32(std::min<U32>(maximumRate.updateDelay, MaxRateFieldValue)), 10);
      stream->writeInt(S32(std::min<U32>(maximumRate.packetSize, MaxRateFieldValue)), 10);
      maximumRate.changed = false;
   }

   writePacketBody(stream, notice);
   if (mEventTooLarge) {
      // Nothing would ever carry the event, and the peer would wait for it
      // forever: the connection ends here instead of stalling.
      mEventTooLarge = false;
      onConnectionError("Event too large for a packet.");
      return;
   }

   // The notice is queued already, so a packet discarded here looks to the protocol just like one
   // lost on the way.
   if (simulatedPacketLoss > 0.0f && Platform::getRandom() < simulatedPacketLoss)
      return;
   if (simulatedLatency) {
      Sim::postEvent(this, new NetDelayEvent(stream->getBuffer(), stream->getPosition(), packetSize),
                     Sim::getCurrentTime() + simulatedLatency);
      return;
   }
   // Passes the size to sendRawPacket for this one packet; the value is cleared there.
   mSendBufferSize = packetSize;
   sendRawPacket(*stream);
}

void NetConnection::sendDelayedPacket(BitStream& stream, U32 bufferSize)
{
   mSendBufferSize = bufferSize;
   sendRawPacket(stream);
}

void NetConnection::sendRawPacket(BitStream& stream)
{
   // Packets that do not come from checkPacketSend leave no size behind, and the size of their
   // stream is used instead.
   const U32 bufferSize = mSendBufferSize ? mSendBufferSize : stream.getStreamSize();
   mSendBufferSize = 0;
   // During playback packets are still built, which keeps sequences and notices in step with the
   // recording, but none leaves the machine.
   if (demoReadStream)
      return;
   sNetBitsSent = S32(bufferSize);
   const U32 bytes = stream.getPosition();
   if (isLocalConnection()) {
      NetConnection* peer = localPeer;
      if (!peer || peer->isRemoved())
         return;
      // The peer may send while it reads (an ack, a reply through the
      // shared packet stream), so it reads a copy.
      U8 copy[BitStream::PacketSize];
      const U32 size = std::min<U32>(bytes, sizeof(copy));
      std::memcpy(copy, stream.getBuffer(), size);
      BitStream received(copy, S32(size));
      peer->receiveRawPacket(received);
      return;
   }
   if (canReachPeer())
      Net::sendto(&netAddress, stream.getBuffer(), S32(bytes));
}

void NetConnection::receiveRawPacket(BitStream& stream)
{
   // The whole packet is recorded before parsing moves the stream position, so playback can feed
   // the same bytes through this method.
   if (demoWriteStream)
      recordBlock(BlockTypePacket, stream.getStreamSize(), stream.getBuffer());
   ConnectionProtocol::receiveRawPacket(stream);
}

// Hearing from the peer gives back the full number of ping retries and restarts the wait in
// checkTimeout.
void NetConnection::noteAlive()
{
   pingSendCount = 0;
   lastPingSendTime = Platform::getVirtualMilliseconds();
}

void NetConnection::onDeliveryNotice(bool delivered)
{
   PacketNotice* notice = noticeQueueHead;
   if (!notice)
      return;
   // The notice leaves the queue before the handlers run, so a nested call, such as one from
   // onRemove, cannot process it twice.
   noticeQueueHead = notice->nextPacket;
   if (!noticeQueueHead)
      noticeQueueTail = nullptr;
   if (!delivered) {
      if (notice->rateChanged)
         currentRate.changed = true;
      if (notice->maxRateChanged)
         maximumRate.changed = true;
      onPacketDropped(notice);
   }
   else {
      // The new sample counts for half: an average of 100 ms and a sample of 60 ms give 80 ms, so
      // old samples fade quickly.
      roundTripTime = (roundTripTime + F32(Platform::getVirtualMilliseconds() - notice->sendTime)) * 0.5f;
      onPacketDelivered(notice);
   }
   delete notice;
}

bool NetConnection::processDataPacket(BitStream& stream)
{
   clearLastError();
   // These lists gather what this packet alone brings in, for takeBackPacket to undo if the packet
   // does not parse.
   mBodyQueuedEvents.clear();
   mBodyGhostsMade.clear();
   mBodyRunFailed = false;
   // The rates take effect with the packet, once its body has parsed.
   const bool rateSent = stream.readFlag();
   NetRate rate = currentRate;
   if (rateSent) {
      rate.updateDelay = U32(stream.readInt(10));
      rate.packetSize = U32(stream.readInt(10));
   }
   // The flags and fields mirror the order in checkPacketSend: our send rate, the peer's maximum,
   // then the body. Each optional pair is present only when its flag is set.
   const bool maximumSent = stream.readFlag();
   U32 peerDelay = 0;
   U32 peerSize = 0;
   if (maximumSent) {
      peerDelay = U32(stream.readInt(10));
      peerSize = U32(stream.readInt(10));
   }
   readPacketBody(&stream);
   if (isRemoved())
      return false;
   // A body that reads past its packet was not written by a peer of ours.
   if (!sErrorBuffer[0] && stream.hasError())
      setLastError("Invalid packet.");
   if (sErrorBuffer[0]) {
      char error[sizeof(sErrorBuffer)];
      Str::copy(error, sErrorBuffer);
      // An error of an event's own work, or a packet that cannot be given
      // back, ends the connection at once; one that merely did not parse is
      // dropped.
      if (mBodyRunFailed || !takeBackPacket())
         onConnectionError(error);
      else if (!isRemoved())
         countBadPacket(error);
      return false;
   }
   // The run counts consecutive failures, so one packet that parses starts it again from zero. The
   // total in mBadPackets stays.
   mBadPacketRun = 0;
   if (rateSent) {
      currentRate.updateDelay = rate.updateDelay;
      currentRate.packetSize = rate.packetSize;
   }
   if (maximumSent) {
      // Neither side's maximum is exceeded: the longer delay and the smaller size win. A peer that
      // announces 32 ms and 450 bytes against our 102 ms and 200 bytes is sent 200 bytes every 102
      // ms.
      if (peerDelay < maximumRate.updateDelay)
         peerDelay = maximumRate.updateDelay;
      if (peerSize > maximumRate.packetSize)
         peerSize = maximumRate.packetSize;
      if (peerDelay != currentRate.updateDelay || peerSize != currentRate.packetSize) {
         currentRate.updateDelay = peerDelay;
         currentRate.packetSize = peerSize;
         // The adjusted rate goes out with the next packet, so that the peer learns it.
         currentRate.changed = true;
      }
   }
   return true;
}

bool NetConnection::takeBackPacket()
{
   // Ordered events it brought that have run cannot be taken back, and the
   // peer would send them again; those still waiting for their turn go, and
   // come again with the peer's resend.
   for (U32 sequence : mBodyQueuedEvents)
      if (sequence < nextRecvEventSeq)
         return false;
   for (NetEventNote** walk = &mReceiveQueueHead; *walk;) {
      NetEventNote* note = *walk;
      bool brought = false;
      for (U32 sequence : mBodyQueuedEvents)
         brought = brought || U32(note->seqCount) == sequence;
      // Only a note that stays moves `walk` on. After a removal the link already holds the
      // following note, and stepping on would skip it.
      if (!brought) {
         walk = &note->nextEvent;
         continue;
      }
      *walk = note->nextEvent;
      note->event->decRef();
      NetEventNote::free(note);
   }
   // Ghosts it made go, so the peer's resend makes them anew.
   for (S32 index : mBodyGhostsMade)
      if (NetObject* ghost = resolveGhost(index))
         ghost->deleteObject();
   mBodyQueuedEvents.clear();
   mBodyGhostsMade.clear();
   return !isRemoved();
}

void NetConnection::countBadPacket(const char* error)
{
   mBadPackets++;
   mBadPacketRun++;
   const U32 now = Platform::getVirtualMilliseconds();
   if (mBadPacketRun >= MaxBadPacketRun) {
      Con::printf("NetConnection %d: %u packets in a row did not parse (%s); the connection ends.", S32(getId()),
                  mBadPacketRun, error);
      onConnectionError(error);
      return;
   }
   // A line now and then, not one a packet: forged packets may come by the thousand.
   if (mBadPacketsReported && now - mLastBadPacketReport < BadPacketReportInterval)
      return;
   // The first bad packet is reported at once, because mBadPacketsReported is still 0. Later lines
   // give the number since the last one: with 1 reported and 40 in total, the line says 39.
   Con::printf("NetConnection %d: dropped %u packets that did not parse (the last: %s).", S32(getId()),
               mBadPackets - mBadPacketsReported, error);
   mBadPacketsReported = mBadPackets;
   mLastBadPacketReport = now;
}

void NetConnection::readPacketBody(BitStream* stream)
{
   // Events and ghosts share one bit stream without a marker between them, so the order must match
   // writePacketBody, and ghosts cannot be read once the events have failed.
   readEvents(stream);
   if (isRemoved() || sErrorBuffer[0])
      return;
   ghostReadPacket(stream);
}

void NetConnection::writePacketBody(BitStream* stream, PacketNotice* notice)
{
   writeEvents(stream, notice);
   if (!mEventTooLarge)
      ghostWritePacket(stream, notice);
}

void NetConnection::onPacketDelivered(PacketNotice* notice)
{
   eventsDelivered(notice);
   ghostPacketDelivered(notice);
}

void NetConnection::onPacketDropped(PacketNotice* notice)
{
   eventsDropped(notice);
   ghostPacketDropped(notice);
}

void NetConnection::setLastError(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   Str::formatV(sErrorBuffer, sizeof(sErrorBuffer), format, args);
   va_end(args);
}

// Returns true when the peer has been silent too long; closing is left to the caller. With a
// pingRetryCount of N, N pings go out PingTimeout apart, and the result turns true one more
// PingTimeout after the last, about N + 1 timeouts in all.
bool NetConnection::checkTimeout(U32 time)
{
   if (!isNetworkConnection())
      return false;
   if (time > lastPingSendTime + PingTimeout) {
      if (pingSendCount >= pingRetryCount)
         return true;
      pingSendCount++;
      lastPingSendTime = time;
      sendPingPacket();
   }
   return false;
}

// ==========================================================================
// Recording and playback
// ==========================================================================
namespace
{
// A start block beyond this is not a recording of ours.
constexpr U32 MaxStartBlockSize = 16 * 1024 * 1024;
}

bool NetConnection::startDemoRecord(const char* fileName)
{
   // A recording already running is closed first, since there is one write stream per connection.
   stopRecording();
   FileStream* file = new FileStream;
   // A recording is written as it goes: a stop at any moment keeps it.
   if (!ResourceManager || !ResourceManager->openFileForWrite(*file, fileName, File::Write)) {
      delete file;
      return false;
   }
   demoWriteStream = file;
   // The file starts with the protocol version, the size of the start block and the block itself;
   // replayDemoRecord reads them in that order, and the recorded blocks follow.
   file->write(protocolVersion);
   InfiniteBitStream block;
   writeDemoStartBlock(block);
   // One byte past the position is written along with the block, so room for it is made first.
   block.validate(1);
   const U32 size = block.getPosition() + 1;
   file->write(size);
   file->write(size, block.getBuffer());
   return true;
}

void NetConnection::recordBlock(U32 type, U32 size, const void* data)
{
   if (!demoWriteStream || type > MaxBlockType || size > MaxBlockSize)
      return;
   // The header packs the type above the low 12 bits and the size into them: type 1 with 100 bytes
   // gives 0x1064. A type or size beyond its field would spill into the other, so such a block is
   // left out.
   demoWriteStream->write(U16((type << 12) | size));
   if (size)
      demoWriteStream->write(size, data);
}

void NetConnection::stopRecording()
{
   if (!demoWriteStream)
      return;
   demoWriteStream->close();
   delete demoWriteStream;
   demoWriteStream = nullptr;
}

bool NetConnection::replayDemoRecord(const char* fileName)
{
   if (!ResourceManager || demoReadStream)
      return false;
   Stream* stream = ResourceManager->openStream(fileName);
   if (!stream)
      return false;
   U32 version = 0;
   U32 size = 0;
   stream->read(&version);
   stream->read(&size);
   // The size comes from the file and is bounded before memory is allocated for it.
   if (stream->getStatus() != Stream::Ok || size == 0 || size > MaxStartBlockSize) {
      ResourceManager->closeStream(stream);
      return false;
   }
   protocolVersion = version;
   U8* block = new U8[size];
   const bool read = stream->read(size, block);
   BitStream startBlock(block, S32(size));
   clearLastError();
   const bool ok = read && readDemoStartBlock(startBlock) && !sErrorBuffer[0];
   // startBlock reads from this memory, so it is freed only after parsing, and the stream is not
   // used again.
   delete[] block;
   if (!ok) {
      ResourceManager->closeStream(stream);
      return false;
   }
   demoReadStream = stream;
   // The header of the next block is read ahead here, and processNextBlock does the same after
   // each block. The return value is therefore false as well when no block follows the start
   // block.
   U16 header = 0;
   stream->read(&header);
   mDemoNextBlockType = header >> 12;
   mDemoNextBlockSize = header & MaxBlockSize;
   return stream->getStatus() == Stream::Ok;
}

// Plays the block whose header was read ahead, then reads the next header. False means that
// playback is over and this connection may be deleted, so the caller must stop using it.
bool NetConnection::processNextBlock()
{
   if (!demoReadStream)
      return false;
   U8 buffer[BitStream::PacketSize];
   // Nothing recorded is larger than a packet; a bigger block means the file
   // is not ours, and reading on would run out of step with it.
   bool ok = demoReadStream->getStatus() == Stream::Ok && mDemoNextBlockSize <= sizeof(buffer);
   // Reaching the end of the file with the last block's bytes is no failure, so only an IOError
   // counts here; the end shows when the next header cannot be read.
   if (ok && mDemoNextBlockSize)
      ok = demoReadStream->read(mDemoNextBlockSize, buffer) && demoReadStream->getStatus() != Stream::IOError;
   if (ok) {
      handleRecordedBlock(mDemoNextBlockType, mDemoNextBlockSize, buffer);
      // The block may have removed the connection or ended the playback, and then the stream must
      // not be read again.
      if (isRemoved() || !demoReadStream)
         return false;
      U16 header = 0;
      ok = demoReadStream->read(&header) && demoReadStream->getStatus() == Stream::Ok;
      mDemoNextBlockType = header >> 12;
      mDemoNextBlockSize = header & MaxBlockSize;
   }
   if (ok)
      return true;
   if (mDemoNextBlockSize > sizeof(buffer))
      Con::errorf("NetConnection: recording block of %u bytes is not a packet; playback stopped.", mDemoNextBlockSize);
   onDemoPlaybackEnded();
   deleteObject();
   return false;
}

void NetConnection::handleRecordedBlock(U32 type, U32 size, const void* data)
{
   // A received packet goes through the normal receive path from a copy of its own. A send mark
   // forces a send, because the recording decides the moment and not the clock. Other types are
   // passed over.
   if (type == BlockTypePacket) {
      U8 copy[BitStream::PacketSize];
      std::memcpy(copy, data, std::min<U32>(size, sizeof(copy)));
      BitStream stream(copy, S32(std::min<U32>(size, sizeof(copy))));
      receiveRawPacket(stream);
   }
   else if (type == BlockTypeSendPacket)
      checkPacketSend(true);
}

void NetConnection::writeDemoStartBlock(BitStream& stream)
{
   // The order of the fields is the format: readDemoStartBlock has to read the same values in the
   // same sequence.
   ConnectionProtocol::writeDemoStartBlock(stream);
   stream.write(roundTripTime);
   stream.write(packetLoss);

   for (U32 slot = 0; slot < ConnectionStringTable::EntryCount; slot++) {
      const U32 tag = stringTable ? stringTable->lookupRemote(slot) : 0;
      const char* text = tag && NetStringTable::get() ? NetStringTable::get()->lookupString(tag) : nullptr;
      if (stream.writeFlag(text != nullptr))
         stream.writeString(text, 255);
   }

   // Only the number of packets in flight is kept, not what they carried.
   stream.write(getPacketsInFlight());

   stream.write(nextRecvEventSeq);
   // A set flag comes before each waiting event and a clear one ends the list, so no count is
   // needed. The ghost list below works the same way.
   for (NetEventNote* note = mReceiveQueueHead; note; note = note->nextEvent) {
      stream.writeFlag(true);
      writeClassId(stream, U32(note->event->getClassRep()->getClassId(netClassGroup)), AbstractClassRep::NetClassTypeEvent,
                   netClassGroup);
      note->event->write(this, &stream);
   }
   stream.writeFlag(false);

   stream.write(mGhostingSequence);
   if (mLocalGhosts) {
      for (U32 i = 0; i < MaxGhostCount; i++)
         if (NetObject* ghost = mLocalGhosts[i]) {
            stream.writeFlag(true);
            stream.writeInt(S32(i), GhostIdBitSize);
            writeClassId(stream, U32(ghost->getClassRep()->getClassId(netClassGroup)),
                         AbstractClassRep::NetClassTypeObject, netClassGroup);
         }
   }
   stream.writeFlag(false);
   // The ghosts are listed first and their states written in a second pass, so that playback can
   // create them all before an update refers to another. The mask with all bits set asks for the
   // full state.
   if (mLocalGhosts)
      for (U32 i = 0; i < MaxGhostCount; i++)
         if (NetObject* ghost = mLocalGhosts[i])
            ghost->packUpdate(this, 0xFFFFFFFF, &stream);
}

bool NetConnection::readDemoStartBlock(BitStream& stream)
{
   if (!ConnectionProtocol::readDemoStartBlock(stream))
      return false;
   stream.read(&roundTripTime);
   stream.read(&packetLoss);

   for (U32 slot = 0; slot < ConnectionStringTable::EntryCount; slot++)
      if (stream.readFlag()) {
         // Room for the 255 characters the writer allows and the terminator.
         char text[256];
         stream.readString(text);
         if (!stringTable)
            setTranslatesStrings(true);
         NetStringRef tag;
         tag.adopt(NetStringTable::get()->addString(text));
         stringTable->mapString(slot, tag);
      }

   U32 inFlight = 0;
   stream.read(&inFlight);
   // The count comes from the file, and a notice is allocated for each, so more than the send
   // history can hold is refused.
   if (stream.hasError() || inFlight > SendHistorySize)
      return false;
   for (U32 i = 0; i < inFlight; i++) {
      // A bare notice stands in for each packet sent before the recording began. Without them, the
      // first acknowledgements played back would be matched to later packets.
      PacketNotice* notice = allocPacketNotice();
      notice->nextPacket = nullptr;
      if (noticeQueueTail)
         noticeQueueTail->nextPacket = notice;
      else
         noticeQueueHead = notice;
      noticeQueueTail = notice;
   }

   // The recording does not keep the sequences of the waiting ordered
   // events: they are taken to follow the next one due, in their order.
   stream.read(&nextRecvEventSeq);
   // `tail` is the link after the last note, so events are appended in recorded order without
   // walking the queue again.
   NetEventNote** tail = &mReceiveQueueHead;
   while (*tail)
      tail = &(*tail)->nextEvent;
   for (U32 waiting = 0; stream.readFlag(); waiting++) {
      NetEvent* event = nullptr;
      if (waiting >= 128 || !readOneEvent(&stream, event))
         return false;
      NetEventNote* note = NetEventNote::alloc();
      note->event = event;
      // The queue's own reference, given up when the note is removed.
      event->incRef();
      // The event due next is the missing one that the others wait for, so numbering starts one
      // above it: with 40 due, the waiting events become 41, 42 and so on.
      note->seqCount = S32(nextRecvEventSeq + 1 + waiting);
      note->nextEvent = nullptr;
      *tail = note;
      tail = &note->nextEvent;
   }

   stream.read(&mGhostingSequence);
   // Every ghost is created before any is unpacked: their updates follow
   // the list in the same index order.
   struct Restored
   {
      S32 index;
      NetObject* ghost;
   };
   Vector<Restored> restored;
   // For failures while ghosts are still being created: none is registered or in mLocalGhosts yet,
   // so plain deletes undo them all.
   auto discard = [&restored]() {
      for (Restored& r : restored)
         delete r.ghost;
      setLastError("Invalid packet.");
      return false;
   };
   bool taken[MaxGhostCount] = {};
   while (stream.readFlag()) {
      const S32 index = stream.readInt(GhostIdBitSize);
      const S32 classId = readClassId(stream, AbstractClassRep::NetClassTypeObject, netClassGroup);
      // An index listed twice, or one that already has a ghost, is refused before an object is
      // created; otherwise two ghosts would claim one slot.
      ConsoleObject* created = classId < 0 || stream.hasError() || taken[index] || (mLocalGhosts && mLocalGhosts[index])
                                  ? nullptr
                                  : AbstractClassRep::create(netClassGroup, AbstractClassRep::NetClassTypeObject,
                                                             U32(classId));
      NetObject* ghost = dynamic_cast<NetObject*>(created);
      if (!ghost) {
         delete created;
         return discard();
      }
      taken[index] = true;
      // The ghost flag and index are set before unpackUpdate and registerObject, so both already
      // see the object as a ghost.
      ghost->netFlags = NetObject::IsGhost;
      ghost->netIndex = index;
      restored.push_back({index, ghost});
   }
   // The ghost table has to exist before the loop below stores into mLocalGhosts.
   if (!restored.empty())
      setGhostTo(true);
   for (U32 i = 0; i < restored.size(); i++) {
      NetObject* ghost = restored[i].ghost;
      ghost->unpackUpdate(this, &stream);
      if (stream.hasError() || !ghost->registerObject()) {
         // An error set while unpacking says more than the general one, so it is kept.
         if (!sErrorBuffer[0])
            setLastError("Invalid packet.");
         // Ghosts before `i` are registered and belong to the connection by now. This one and
         // those after it are in no table yet and would leak unless deleted here.
         for (U32 rest = i; rest < restored.size(); rest++)
            delete restored[rest].ghost;
         return false;
      }
      mLocalGhosts[restored[i].index] = ghost;
      mGhostsActive++;
      addObject(ghost);
   }
   return !stream.hasError();
}
