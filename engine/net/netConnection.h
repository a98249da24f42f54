#pragma once
// One end of a connection between two engine processes (or two objects of
// one process). It decides when a packet may go (rates and send credit),
// fills data packets with rate fields, events and ghost updates, routes the
// protocol's delivery notices back to what each packet carried, measures the
// round trip, pings a silent peer and times it out, simulates loss and lag,
// and can record and replay its traffic.
//
// A connection may be deleted by script while packets or callbacks run: the
// dispatch passes hold a Sim::DeleteGuard, and every step that follows a
// callback checks isRemoved() before touching the connection again.
#include "net/connectionProtocol.h"
#include "net/netEvent.h"
#include "net/netStringTable.h"
#include "platform/netAddress.h"
#include "sim/simBase.h"

class BitStream;
class ConnectionStringTable;
class FileStream;
class NetObject;
class Stream;
struct GhostInfo;
struct GhostRef;

class NetConnection : public ConnectionProtocol, public SimGroup
{
   typedef SimGroup Parent;
   friend class NetInterface;
   friend class NetObject;

public:
   enum TypeFlags
   {
      ConnectionToServer = 1 << 0,
      LocalConnection = 1 << 2,
      NetworkConnection = 1 << 3,
   };
   enum HandshakeState
   {
      NotConnected = 0,
      AwaitingChallengeResponse = 1,
      AwaitingConnectResponse = 3,
   };
   enum
   {
      PingTimeout = 4500,
      DefaultPingRetryCount = 15,
      MaxSendDelayCredit = 1000,
      AddressHashSize = 127,
      /// Widest rate field on the wire.
      MaxRateFieldValue = 1023,
      /// Packets whose bodies do not parse, in a row with none that does,
      /// that end a connection: a forger who passes the header's checks by
      /// chance now and then never gets that many between two of the peer's.
      MaxBadPacketRun = 16,
      /// Least time between two lines about dropped packets (ms).
      BadPacketReportInterval = 10000,
      /// What a network connection may hold for its peer, posted and not yet
      /// acknowledged: past it the peer takes less than the game sends it,
      /// and the connection ends ("Fell behind: ...").
      MaxWaitingEventBytes = 1024 * 1024,
      /// How long (ms) a peer that answers may acknowledge none of what
      /// waits for it before the connection ends; a silent one times out.
      MaxEventStall = 30000,
   };
   enum ConnectionMessage
   {
      SendNextDownloadRequest = 4,
      FileDownloadSizeMessage = 5,
      GhostAlwaysDone = 0,
      ReadyForNormalGhosts = 1,
      EndGhosting = 2,
      GhostAlwaysStarting = 3,
   };
   enum GhostConstants
   {
      MaxGhostCount = 4096,
      GhostIdBitSize = 12,
      GhostLookupTableSize = 4096,
   };
   enum
   {
      /// A file announced as larger than this is not accepted.
      MaxDownloadFileSize = 16 * 1024 * 1024,
      MaxFileRequestCount = 31,
      FileChunkSize = 63,
      ChunksInFlight = 32,
   };
   enum RecordedBlockType
   {
      BlockTypePacket = 0,
      BlockTypeSendPacket = 1,
      MaxBlockType = 15,
      MaxBlockSize = 4095,
   };

   struct NetRate
   {
      U32 updateDelay;
      U32 packetSize;
      bool changed;
   };
   struct PacketNotice
   {
      bool rateChanged = false;
      bool maxRateChanged = false;
      U32 sendTime = 0;
      NetEventNote* eventList = nullptr;
      GhostRef* ghostList = nullptr;
      PacketNotice* nextPacket = nullptr;
   };

   NetConnection();
   ~NetConnection() override;
   DECLARE_CONOBJECT(NetConnection);
   static void bindClassVariables();

   void onRemove() override;

   // --- Identity and the connection list ----------------------------------
   U32 getTypeFlags() const { return typeFlags; }
   bool isConnectionToServer() const { return (typeFlags & ConnectionToServer) != 0; }
   bool isLocalConnection() const { return (typeFlags & LocalConnection) != 0; }
   bool isNetworkConnection() const { return (typeFlags & NetworkConnection) != 0; }
   const NetAddress* getNetAddress() const { return &netAddress; }
   void setNetAddress(const NetAddress* address) { netAddress = *address; }
   NetConnection* getRemoteConnection() const { return localPeer; }
   U32 getNetClassGroup() const { return netClassGroup; }

   static NetConnection* getConnectionList() { return sConnectionList; }
   NetConnection* getNext() const { return nextConnection; }
   /// The registered network connection with that peer address, or null.
   static NetConnection* lookup(const NetAddress* address);
   void registerConnection();
   bool isRegistered() const { return mRegistered; }

   static NetConnection* getConnectionToServer() { return sServerConnection; }
   static NetConnection* getLocalClientConnection() { return sLocalClientConnection; }
   static void setConnectionToServer(NetConnection* connection) { sServerConnection = connection; }

   // --- Connecting ----------------------------------------------------------
   /// Starts the handshake with the peer at the address.
   void connect(const NetAddress* address);
   /// The empty text on success, else the reason.
   const char* connectLocal();
   /// May a peer's connect request create this class (checked on the class
   /// before anything is constructed, and on the object).
   virtual bool canRemoteCreate() { return false; }
   static bool isRemoteCreatable(const AbstractClassRep* rep);
   /// Called by classes whose peers may create them by name.
   static void allowRemoteCreation(const AbstractClassRep* rep);

   virtual void onTimedOut() {}
   virtual void onConnectTimedOut() {}
   virtual void onDisconnect(const char* reason) {}
   virtual void onConnectionRejected(const char* reason) {}
   virtual void onConnectionEstablished(bool isInitiator) {}
   virtual void onConnectAcceptFailed(const char* reason) {}
   virtual void writeConnectRequest(BitStream* stream);
   /// `errorBuffer` holds 256 bytes.
   virtual bool readConnectRequest(BitStream* stream, char* errorBuffer);
   virtual void writeConnectAccept(BitStream* stream) {}
   virtual bool readConnectAccept(BitStream* stream, char* errorBuffer) { return true; }
   virtual void onConnectionError(const char* errorString) {}
   /// The peer takes less than is sent to it (see MaxWaitingEventBytes);
   /// the caller deletes the connection. `detail` says what went past.
   virtual void onFellBehind(const char* detail) {}
   virtual void handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount);
   virtual void onFileDownloadComplete();
   virtual void onDemoPlaybackEnded() {}

   /// Sends a disconnect packet (network connections).
   void sendDisconnect(const char* reason);
   /// The reason the peer is told when this connection is removed (the
   /// classes that tell one keep it).
   virtual void setDisconnectReason(const char* reason) {}
   /// False when the datagram socket was reopened on another port since the
   /// connection was made: the peer would take what it sends now for the
   /// words of whatever connection it has at that port.
   bool canReachPeer();

   U32 getHandshakeSequence() const { return handshakeSequence; }
   void setHandshakeSequence(U32 sequence) { handshakeSequence = sequence; }
   U32 getHandshakeState() const { return connectionState; }

   // --- Rates, sending and time-outs -----------------------------------------
   void checkMaxRate();
   void checkPacketSend(bool force);
   /// True when the peer has been silent too long; pings it otherwise.
   bool checkTimeout(U32 time);
   /// What went past the bounds of what waits for the peer, or null while
   /// the connection may go on.
   const char* checkBacklog(U32 time);
   void setSimulatedNetParams(F32 packetLoss, U32 latency)
   {
      simulatedPacketLoss = packetLoss;
      simulatedLatency = latency;
   }
   S32 getRoundTripTime() const { return S32(roundTripTime); }
   F32 getPacketLoss() const { return packetLoss; }
   const NetRate& getCurrentRate() const { return currentRate; }
   const NetRate& getMaximumRate() const { return maximumRate; }
   U32 getPingSendCount() const { return pingSendCount; }
   U32 getSendDelayCredit() const { return sendDelayCredit; }
   U32 getPacketsInFlight() const;
   static U32 getClientPacketPeriod() { return sClientPacketPeriod; }

   void sendRawPacket(BitStream& stream) override;
   /// A packet held back by the simulated latency goes out now.
   void sendDelayedPacket(BitStream& stream, U32 bufferSize);
   void receiveRawPacket(BitStream& stream) override;
   void noteAlive() override;
   void onDeliveryNotice(bool delivered) override;
   bool processDataPacket(BitStream& stream) override;
   void writeDemoStartBlock(BitStream& stream) override;
   bool readDemoStartBlock(BitStream& stream) override;

   virtual PacketNotice* allocPacketNotice() { return new PacketNotice; }
   virtual void readPacketBody(BitStream* stream);
   virtual void writePacketBody(BitStream* stream, PacketNotice* notice);
   virtual void onPacketDelivered(PacketNotice* notice);
   virtual void onPacketDropped(PacketNotice* notice);

   /// Packets dropped because their bodies did not parse, in all and since
   /// the last one that did.
   U32 getBadPacketCount() const { return mBadPackets; }
   U32 getBadPacketRun() const { return mBadPacketRun; }

   /// The error text of the packet being read ("" when none); at most 255 characters.
   static void setLastError(const char* format, ...) __attribute__((format(printf, 1, 2)));
   static const char* getLastError() { return sErrorBuffer; }
   static void clearLastError() { sErrorBuffer[0] = 0; }

   // --- Events --------------------------------------------------------------
   /// Queues the event; false (and the event released) while events are off.
   bool postNetEvent(NetEvent* event);
   void setSendingEvents(bool on) { sendingEvents = on; }
   bool isSendingEvents() const { return sendingEvents; }
   void sendConnectionMessage(U32 message, U32 sequence = 0, U32 ghostCount = 0);
   /// Ordered events waiting to be written (tests and diagnostics).
   U32 getOrderedSendQueueLength() const;
   U32 getNextSendEventSeq() const { return nextSendEventSeq; }
   U32 getNextRecvEventSeq() const { return nextRecvEventSeq; }
   /// Ordered events received and waiting for their turn.
   U32 getWaitingReceivedEventCount() const;
   S32 getLastAckedEventSeq() const { return lastAckedEventSeq; }
   /// Events posted and not yet acknowledged (or given up), and about the
   /// memory they hold.
   U32 getEventsWaiting() const { return mEventsWaiting; }
   U32 getEventBytesWaiting() const { return mEventBytesWaiting; }

   // --- Tagged strings -------------------------------------------------------
   void setTranslatesStrings(bool on);
   bool translatesStrings() const { return mTranslatesStrings; }
   ConnectionStringTable* getStringTable() const { return stringTable; }
   void validateSendString(const char* argument);
   void packString(BitStream* stream, const char* argument);
   void unpackString(BitStream* stream, char buffer[256]);
   void packNetStringHandle(BitStream* stream, const NetStringRef& tag);
   NetStringRef unpackNetStringHandle(BitStream* stream);
   /// The local tag id the peer's slot stands for.
   U32 translateRemoteStringId(U32 slot) const;
   /// A tagged argument of the packet: its slot on this connection.
   U32 getNetSendId(U32 tagId);

   // --- Ghosting -------------------------------------------------------------
   /// Server side: a ghost array; client side: a table of local ghosts.
   void setGhostFrom(bool ghostFrom);
   void setGhostTo(bool ghostTo);
   bool doesGhostFrom() const { return mGhostFrom; }
   /// Whether the server side's ghost tables exist (made when ghosting starts).
   bool hasGhostTables() const { return mGhostArray != nullptr; }
   bool doesGhostTo() const { return mLocalGhosts != nullptr; }
   void activateGhosting();
   void resetGhosting();
   bool isGhosting() const { return mGhosting; }
   bool isScoping() const { return mScoping; }
   U32 getGhostingSequence() const { return mGhostingSequence; }
   void objectInScope(NetObject* object);
   void objectLocalScopeAlways(NetObject* object);
   void objectLocalClearAlways(NetObject* object);
   S32 getGhostIndex(NetObject* object);
   NetObject* resolveGhost(S32 id);
   NetObject* resolveGhostParent(S32 id);
   S32 getGhostsActive() const { return mGhostsActive; }
   /// Server: records in use.
   U32 getGhostRecordCount() const { return mGhostFreeIndex; }
   void ghostWritePacket(BitStream* stream, PacketNotice* notice);
   void ghostReadPacket(BitStream* stream);
   void ghostPacketDelivered(PacketNotice* notice);
   void ghostPacketDropped(PacketNotice* notice);
   void clearGhostInfo();
   /// The server's ghost tables, made on the first activation; false when
   /// there is no memory for them.
   bool makeGhostTables();
   void detachObject(GhostInfo* info);
   void freeGhostInfo(GhostInfo* info);
   void ghostAlwaysObjectReceived(NetObject* object, S32 index);
   void loadNextGhostAlwaysObject(bool hadNewFiles);
   /// A ghost leaving the Sim gives up its slot.
   void ghostRemoved(NetObject* ghost);
   /// The record joins the update list (its mask just became non-zero).
   void ghostPushNonZero(GhostInfo* info);
   /// The record leaves the update list (its mask is now zero).
   void ghostPushToZero(GhostInfo* info);
   void ghostPushZeroToFree(GhostInfo* info);
   void ghostPushFreeToZero(GhostInfo* info);
   /// While a ghost-always object registers: may files still be downloaded.
   static bool filesMayBeDownloaded() { return sFilesMayBeDownloaded; }

   // --- Files -----------------------------------------------------------------
   void sendNextFileDownloadRequest();
   /// Server: null for "none found".
   bool sendFile(const char* path);
   void sendNextFileChunk();
   void chunkReceived(const U8* data, U32 length);
   /// Message 5: the size of the file the server is about to send.
   void fileDownloadSizeReceived(U32 size);
   void setMissingFiles(const Vector<char*>& files);
   const Vector<char*>& getMissingFiles() const { return mMissingFileList; }
   U32 getFilesDownloaded() const { return mNumDownloadedFiles; }
   /// May a peer read this path, or may we save one there?
   static bool isTransferablePath(const char* path);

   // --- Recording -------------------------------------------------------------
   bool startDemoRecord(const char* fileName);
   void recordBlock(U32 type, U32 size, const void* data);
   void stopRecording();
   bool replayDemoRecord(const char* fileName);
   /// Plays the next block; false (and the connection deleted) at the end.
   bool processNextBlock();
   virtual void handleRecordedBlock(U32 type, U32 size, const void* data);
   bool isRecording() const { return demoWriteStream != nullptr; }
   bool isPlayingBack() const { return demoReadStream != nullptr; }

   // --- Statistics and settings -------------------------------------------------
   static S32 sNetBitsSent;
   static S32 sNetGhostUpdates;
   static S32 sPacketRateToServer;
   static S32 sPacketRateToClient;
   static S32 sPacketSize;

protected:
   void writeEvents(BitStream* stream, PacketNotice* notice);
   void readEvents(BitStream* stream);
   void eventsDelivered(PacketNotice* notice);
   void eventsDropped(PacketNotice* notice);
   void clearEvents();
   /// A note of ours leaves the connection: delivered, given up or cleared.
   void releaseWaiting(NetEventNote* note);
   bool readOneEvent(BitStream* stream, NetEvent*& event);
   /// Room left in the packet being written.
   bool hasRoom(const BitStream* stream) const;
   void unlinkConnection();
   void clearDownloadState();
   void saveDownloadedFile();
   /// A body did not parse: gives back what its packet took where that can
   /// be done, and says whether the packet may be dropped (false: it left
   /// the connection in a state no resend can mend).
   bool takeBackPacket();
   void countBadPacket(const char* error);

   // The connection list and the address hash.
   NetConnection* nextConnection = nullptr;
   NetConnection* prevConnection = nullptr;
   NetConnection* nextInAddressHash = nullptr;
   bool mRegistered = false;

   U32 typeFlags = 0;
   U32 netClassGroup = 0;
   U32 lastSendTime = 0;
   F32 roundTripTime = 0.0f;
   F32 packetLoss = 0.0f;
   U32 simulatedLatency = 0;
   F32 simulatedPacketLoss = 0.0f;
   U32 protocolVersion = 0;
   U32 sendDelayCredit = 0;
   U32 handshakeSequence = 0;
   U32 connectChallenge[4] = {};
   NetRate currentRate;
   NetRate maximumRate;
   SimObjectPtr<NetConnection> localPeer;
   NetAddress netAddress;
   /// The port of ours that the peer knows this connection by (0: not known).
   U16 mLocalPort = 0;
   /// Whether the author was told that the port changed under it.
   bool mToldPortChanged = false;
   U32 pingSendCount = 0;
   U32 pingRetryCount = DefaultPingRetryCount;
   U32 lastPingSendTime = 0;
   U32 connectSendCount = 0;
   U32 connectLastSendTime = 0;
   U32 connectionState = NotConnected;
   PacketNotice* noticeQueueHead = nullptr;
   PacketNotice* noticeQueueTail = nullptr;
   /// The soft size of the packet being written, in bits.
   U32 mWriteSizeBits = 0;
   /// The buffer size of the data packet being sent, for the statistics.
   U32 mSendBufferSize = 0;

   // Events.
   NetEventNote* mOrderedSendQueueHead = nullptr;
   NetEventNote* mOrderedSendQueueTail = nullptr;
   NetEventNote* mUnorderedSendQueueHead = nullptr;
   NetEventNote* mUnorderedSendQueueTail = nullptr;
   NetEventNote* mReceiveQueueHead = nullptr;
   NetEventNote* mAckQueueHead = nullptr;
   bool sendingEvents = true;
   U32 nextSendEventSeq = 0;
   U32 nextRecvEventSeq = 0;
   S32 lastAckedEventSeq = -1;
   /// An event too large for any packet: the connection cannot go on.
   bool mEventTooLarge = false;
   // What waits for the peer (posted, not yet acknowledged): how many, about
   // the memory it holds, when the peer last acknowledged one (or the first
   // began to wait), and, once the bound was passed, what passed it.
   U32 mEventsWaiting = 0;
   U32 mEventBytesWaiting = 0;
   U32 mLastEventProgress = 0;
   char mBacklogDetail[128] = {};

   // What the body being read took: the ordered events it queued (their
   // sequences), the ghosts it made (their indices), and whether an error
   // came from running an event rather than from reading one.
   Vector<U32> mBodyQueuedEvents;
   Vector<S32> mBodyGhostsMade;
   bool mBodyRunFailed = false;
   U32 mBadPackets = 0;
   U32 mBadPacketRun = 0;
   U32 mBadPacketsReported = 0;
   U32 mLastBadPacketReport = 0;

   // Strings.
   bool mTranslatesStrings = false;
   ConnectionStringTable* stringTable = nullptr;

   // Ghosting, server side.
   bool mGhostFrom = false;
   GhostInfo** mGhostArray = nullptr;
   GhostInfo* mGhostRefs = nullptr;
   GhostInfo** mGhostLookupTable = nullptr;
   U32 mGhostZeroUpdateIndex = 0;
   U32 mGhostFreeIndex = 0;
   bool mScoping = false;
   bool mGhosting = false;
   /// Whether the author was told, since ghosting started, that objects
   /// scoped to this connection went past what it ghosts.
   bool mToldGhostsFull = false;
   U32 mGhostingSequence = 0;
   // Ghosting, client side.
   NetObject** mLocalGhosts = nullptr;
   S32 mGhostsActive = 0;
   struct GhostSave
   {
      NetObject* ghost;
      S32 index;
   };
   Vector<GhostSave> mGhostAlwaysSaveList;

   // Files.
   Vector<char*> mMissingFileList;
   char mSavedErrorText[256] = {};
   U32 mNumDownloadedFiles = 0;
   Stream* mCurrentDownloadingFile = nullptr;
   U8* mCurrentFileBuffer = nullptr;
   U32 mCurrentFileBufferSize = 0;
   U32 mCurrentFileBufferOffset = 0;

   // Recording.
   FileStream* demoWriteStream = nullptr;
   Stream* demoReadStream = nullptr;
   U32 mDemoNextBlockType = 0;
   U32 mDemoNextBlockSize = 0;

   static NetConnection* sConnectionList;
   static NetConnection* sAddressHash[AddressHashSize];
   // Cleared when their connection is removed (plain pointers: they may
   // outlive the Sim's notify storage at exit).
   static NetConnection* sServerConnection;
   static NetConnection* sLocalClientConnection;
   static U32 sClientPacketPeriod;
   static char sErrorBuffer[256];
   static bool sFilesMayBeDownloaded;
};
