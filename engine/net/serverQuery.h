#pragma once
// Finding games: a connectionless protocol on the game's datagram socket.
// A hosting server answers pings and detail requests from clients and the
// detail request of a master server, and sends every master a heartbeat
// every two minutes. A client (the server browser) asks a master for its
// server list, or broadcasts a ping on the LAN, or names one server; it pings
// every candidate, asks each one that answers for its details, filters the
// answers and keeps ServerInfo records for scripts.
//
// Every info packet starts with a type byte, a flags byte and a 32-bit key.
// A request's key carries the client's query sequence in its high 16 bits and
// a request key in its low 16 bits; answers echo flags and key, so an answer
// to an older query or to no request of ours is recognised and ignored.
#include <memory>
#include <string>
#include <vector>

#include "net/netInterface.h"
#include "platform/netAddress.h"

class BitStream;

/// The process's network interface: the connection handshake of its base,
/// and the info packets here.
class DemoNetInterface : public NetInterface
{
public:
   void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) override;
   /// Also forgets every query, the heartbeat and the answer budgets (tests).
   void reset() override;

protected:
   void reportRefusals() override;
};

namespace ServerQuery
{
enum PacketType : U8
{
   GameTypesRequest = 2,
   GameTypesResponse = 4,
   MasterServerListRequest = 6,
   MasterServerListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22,
};

enum RequestFlags : U8
{
   /// Asks servers not to answer ping and detail requests.
   NoAnswer = 1,
   /// Asks for byte-counted texts instead of coded ones.
   ShortStrings = 2,
};

enum : U32
{
   CurrentProtocolVersion = 12,
   MinRequiredProtocolVersion = 12,
   HeaderSize = 6,
   MaxServerNameLength = 24,
   HeartbeatInterval = 120000,
   MaxMasterServers = 10,

   // Answers to one source address: a burst, then one per interval. Requests
   // arrive from addresses nobody has verified, so without a budget a forged
   // source would turn this server into an amplifier aimed at it.
   AnswerBurst = 16,
   AnswerRefillMs = 100,
   AnswerSources = 4096,

   // The browser's clock.
   MasterRetryTime = 2000,
   MasterTries = 3,
   PacketStepInterval = 30,
   PacketRetryTime = 1000,
   PacketTries = 4,
   PingRetryTime = 800,
   PingTries = 4,
   MaxConcurrentPings = 10,
   MaxConcurrentQueries = 2,
   /// Servers waiting for a ping at once: masters, favourites and servers
   /// answering a broadcast all add to the list, and none of them may grow
   /// it without end.
   MaxPingRecords = 4096,
   /// Seconds a query (or a refresh) takes at most, unless the game sets
   /// "$pref::Net::QueryTimeLimit": then whatever has not answered is given
   /// up and the query is done.
   DefaultQueryTimeLimit = 60,
};

struct MasterInfo
{
   NetAddress address;
   U32 region = 1;
};

/// The masters of "Pref::Master0" to "Pref::Master9" ("region:address"),
/// read afresh; prints what it cannot use.
std::vector<MasterInfo> loadMasterList();

// --- Server side -------------------------------------------------------------

void startHeartbeat();
void stopHeartbeat();
U32 getHeartbeatSequence();

// --- Client side (the server browser) ----------------------------------------

struct ServerInfo
{
   enum StatusFlags : U32
   {
      Status_Dedicated = 1u << 0,
      Status_Passworded = 1u << 1,
      Status_Querying = 0x10000000u,
      Status_Updating = 0x20000000u,
      Status_Responded = 0x40000000u,
      Status_TimedOut = 0x80000000u,
   };

   U8 numPlayers = 0;
   U8 maxPlayers = 0;
   U8 numBots = 0;
   std::string name;
   std::string gameType;
   std::string missionName;
   std::string missionType;
   std::string state;
   std::string info;
   NetAddress address;
   U32 version = 0;
   U32 ping = 0;
   U32 cpuSpeed = 0;
   bool isFavorite = false;
   U32 status = 0;

   bool isUpdating() const { return (status & Status_Updating) != 0; }
   bool hasResponded() const { return (status & Status_Responded) != 0; }
};

struct ServerFilter
{
   enum Type : U8
   {
      Normal = 0,
      Buddy = 1,
      Offline = 2,
   };
   enum Flags : U8
   {
      Dedicated = 1u << 0,
      NotPassworded = 1u << 1,
      CurrentVersion = 1u << 7,
   };

   U8 type = Normal;
   std::string gameType;
   std::string missionType;
   U8 queryFlags = 0;
   U8 minPlayers = 0;
   U8 maxPlayers = 255;
   U8 maxBots = 16;
   U32 regionMask = 0xFFFFFFFFu;
   U32 maxPing = 0;
   U8 filterFlags = 0;
   U16 minCPU = 0;
   std::vector<U32> buddyList;
};

void queryLanServers(U16 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                     U8 filterFlags);
void queryMasterServer(U8 flags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                       U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags,
                       const std::vector<U32>& buddies = {});
void querySingleServer(const NetAddress* address);
void cancelServerQuery();
void stopServerQuery();

bool isQueryActive();
U32 getQuerySequence();
U32 getServerCount();
/// Record `index`, or null.
const ServerInfo* getServer(U32 index);
const ServerFilter& getFilter();
/// Records still waiting for a ping or a detail answer.
U32 getPingCount();
/// The key this query's LAN broadcast carried (0 before it went out).
U32 getBroadcastKey();
U32 getQueryCount();

/// The info packets for the browser (types 4, 8, 16 and 20), after the header.
void handleGameTypesResponse(const NetAddress* address, U32 key, BitStream* stream);
void handleServerListResponse(const NetAddress* address, U32 key, BitStream* stream);
void handlePingResponse(const NetAddress* address, U8 flags, U32 key, BitStream* stream);
void handleInfoResponse(const NetAddress* address, U8 flags, U32 key, BitStream* stream);

/// Forgets every query, the heartbeat and the answer budgets.
void reset();
/// The browser's part of reset.
void resetBrowser();

// --- The wire helpers both sides share ---------------------------------------

void writeHeader(BitStream* stream, U8 type, U8 flags, U32 key);
/// A byte count and at most 255 characters (fewer when `limit` is smaller).
void writeShortString(BitStream* stream, const char* text, U32 limit = 255);
/// False (and "" read) when the bytes run out.
bool readShortString(BitStream* stream, char buffer[256]);
/// A short string or a coded one, as the request flags say.
void writeText(BitStream* stream, const char* text, bool shortStrings, U32 limit = 255);
bool readText(BitStream* stream, char buffer[256], bool shortStrings);
/// A 16-bit count and the characters.
void writeLongString(BitStream* stream, const char* text, U32 limit);
bool readLongString(BitStream* stream, std::string* text);
}
