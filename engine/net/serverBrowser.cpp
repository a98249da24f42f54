// The client's side of the query protocol: master, LAN and single-server
// queries, the pings and detail requests that follow them, the filter, and
// the ServerInfo records scripts read. Everything is driven by Sim events
// that carry the query sequence they were made for; a new query retires them
// all by moving the sequence on.
//
// Answers are taken only from the addresses asked, with the key sent them
// (its low bits drawn at random), or, for a LAN broadcast, with the key the
// broadcast carried. A query pings at most MaxPingRecords servers and says
// "done" within its time limit ("$pref::Net::QueryTimeLimit" seconds),
// whatever a master lists.
#include <cstring>

#include "base/buildVersion.h"
#include "base/log.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "net/serverQuery.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "script/console.h"
#include "sim/simDictionary.h"
#include "sim/simEvent.h"
#include "sim/simSet.h"

using namespace ServerQuery;

namespace
{
// One server waiting in sState.pings or, once its ping has been answered, in sState.queries. Both
// lists share the type, so pushQuery can carry a record over with its address and its unfiltered
// mark.
struct PingRecord
{
   NetAddress address;
   U32 session = 0;
   // Drawn anew at each send, so an answer to an earlier try no longer matches and is dropped.
   U32 key = 0;
   U32 time = 0;
   // Sends still allowed, not sends made. A record with tries at 2 is sent twice and gives up once
   // the wait after the second send has run out.
   U32 tries = 0;
   bool sent = false;
   bool broadcast = false;
   /// A server named by a single-server query is shown whatever the filter
   /// of the last query says.
   bool unfiltered = false;
};

// A server list packet that the master announced but that has not arrived yet. The record goes
// away when the packet comes, or when its tries or the query's time run out.
struct PacketRecord
{
   // Zero-based packet number as it travels on the wire; console messages print it plus one.
   U8 index = 0;
   // Starts as the key of the first list packet, so the rest of the same answer is accepted, and
   // changes once the packet is asked for again.
   U32 key = 0;
   U32 time = 0;
   U32 tries = 0;
};

// The request to the master being asked now. pickMaster replaces it whole, which also clears
// `requested` and so lets processMasterStep send at once.
struct CurrentMaster
{
   // Position in sState.masters, or -1 when no master is chosen. It refers to the vector as it
   // stands, so erasing a master calls for a new pick.
   S32 index = -1;
   U32 key = 0;
   U32 time = 0;
   U32 tries = 0;
   bool requested = false;
};

// Everything the browser remembers between calls. startSequence empties the per-query lists but
// keeps the filter and the masters; resetBrowser replaces the lot.
struct BrowserState
{
   bool queryActive = false;
   // Number of the current query. Step events carry a copy and do nothing once it differs, so
   // raising it is enough to retire them. A refresh of one server does not raise it.
   U32 querySequence = 0;
   U32 keyCounter = 0;
   // Splits a master query in two: before it is set, answers are checked against the current
   // master's request; afterwards, against the records in `packets`.
   bool gotFirstListPacket = false;
   // Pings added so far, broadcasts not counted. It does not shrink as records leave the list, so
   // progress is this total against what is left.
   U32 pingTotal = 0;
   U32 queryTotal = 0;
   // Masters still worth trying in this query. One that stays silent through all its tries is
   // erased, so switching masters must come to an end.
   std::vector<MasterInfo> masters;
   CurrentMaster master;
   /// A master query of this sequence is still waiting for its first list
   /// packet (and has masters left to ask).
   bool waitingForList = false;
   // The master that sent the first list packet. Later packets and repeat requests are tied to
   // this address.
   NetAddress listMaster;
   std::vector<PacketRecord> packets;
   std::vector<PingRecord> pings;
   std::vector<PingRecord> queries;
   // Addresses whose ping has been settled in this query, answered or given up. They keep a list
   // packet or a LAN broadcast answer from starting another ping of the same server.
   std::vector<NetAddress> finished;
   // Held by pointer so that a ServerInfo stays where it is while the vector grows. A pointer to
   // one still dies when that record is removed or a new query clears the list.
   std::vector<std::unique_ptr<ServerInfo>> servers;
   ServerFilter filter;
   /// The sequence whose ping step is scheduled, so that a second start in the
   /// same query does not run a second chain beside it.
   bool pingStepLive = false;
   // Means something only together with pingStepLive: a live flag left over from an older query is
   // ignored because this number no longer matches.
   U32 pingStepSequence = 0;
   /// The key of this query's LAN broadcast, once it went out: answers from
   /// addresses not asked by name are taken only with it.
   bool broadcastAsked = false;
   U32 broadcastKey = 0;
   /// When the query (or the refresh of one server) started, and how long
   /// it may take (ms).
   U32 started = 0;
   // In milliseconds, while the constant and the preference it comes from are in seconds.
   U32 timeLimit = DefaultQueryTimeLimit * 1000;
   /// Servers listed past those a query pings.
   U32 leftOut = 0;
};
BrowserState sState;

U32 now()
{
   return Platform::getVirtualMilliseconds();
}

/// The wire key of a new request of the current query; its low bits are
/// drawn at random, so that only whoever got the request can answer it.
U32 newKey()
{
   // Keeps 16 random bits; the query sequence fills the upper half. In query 3 a draw of 0x1A2B
   // gives the key 0x00031A2B, so requests of neighbouring queries cannot share a key.
   sState.keyCounter = NetInterface::drawRandomWord() & 0xFFFF;
   return (sState.querySequence << 16) | sState.keyCounter;
}

/// A query (or a refresh) starts now, with the time limit the game set.
void startClock()
{
   sState.started = Platform::getVirtualMilliseconds();
   const S32 seconds = Con::getIntVariable("$pref::Net::QueryTimeLimit", DefaultQueryTimeLimit);
   // Clamped to between one second and one hour before the conversion, so a preference of 0 gives
   // 1000 ms and one of 5000 gives 3600000 ms. A negative value would otherwise turn into a huge
   // unsigned limit.
   sState.timeLimit = U32(seconds < 1 ? 1 : seconds > 3600 ? 3600 : seconds) * 1000;
}

// The text lives in one static buffer that the next call overwrites. Use it before asking for
// another address, and never twice in one printf.
const char* addressText(const NetAddress* address)
{
   static char text[Net::AddressStringSize];
   Net::addressToString(address, text);
   return text;
}

// Runs the script callback right away, if the game defines one. The script may start, cancel or
// replace a query inside it, so callers must recheck the sequence, or look their records up again,
// before they go on.
void raiseStatus(const char* status, const char* message, F32 progress)
{
   if (!Con::isFunction("onServerQueryStatus"))
      return;
   char value[32];
   Str::format(value, sizeof(value), "%g", progress);
   Con::executef(4, "onServerQueryStatus", status, message, value);
}

// Calls a script function by name with one argument or none; a function the scripts do not define
// is skipped silently.
void callScript(const char* name, const char* argument = nullptr)
{
   if (!Con::isFunction(name))
      return;
   if (argument)
      Con::executef(2, name, argument);
   else
      Con::executef(1, name);
}

// --- Lists -----------------------------------------------------------------------

S32 findRecord(const std::vector<PingRecord>& list, const NetAddress* address)
{
   // A linear search that returns an index, since callers go on to erase by position. The index
   // holds only until the list next changes.
   for (U32 i = 0; i < list.size(); i++)
      if (Net::compareAddresses(&list[i].address, address))
         return S32(i);
   return -1;
}

bool isFinished(const NetAddress* address)
{
   for (const NetAddress& done : sState.finished)
      if (Net::compareAddresses(&done, address))
         return true;
   return false;
}

void removeFinished(const NetAddress* address)
{
   for (U32 i = 0; i < sState.finished.size(); i++)
      if (Net::compareAddresses(&sState.finished[i], address)) {
         sState.finished.erase(sState.finished.begin() + i);
         return;
      }
}

// Returns null for an address without a record, which is normal: the LAN broadcast has none, and a
// listed server gets one only once its ping passes the filter.
ServerInfo* findServer(const NetAddress* address)
{
   for (auto& server : sState.servers)
      if (Net::compareAddresses(&server->address, address))
         return server.get();
   return nullptr;
}

// The returned pointer belongs to sState.servers. A new record has only its address filled in; the
// rest comes from favourites and from the answers.
ServerInfo* findOrCreateServer(const NetAddress* address)
{
   if (ServerInfo* found = findServer(address))
      return found;
   sState.servers.push_back(std::make_unique<ServerInfo>());
   sState.servers.back()->address = *address;
   return sState.servers.back().get();
}

// Destroys the record, so a ServerInfo pointer for this address must not be used afterwards. An
// unknown address is ignored.
void removeServer(const NetAddress* address)
{
   for (U32 i = 0; i < sState.servers.size(); i++)
      if (Net::compareAddresses(&sState.servers[i]->address, address)) {
         sState.servers.erase(sState.servers.begin() + i);
         return;
      }
}

/// A new ping record, unless the server already has one or the list is full.
bool pushPing(const NetAddress* address, bool broadcast, bool unfiltered = false)
{
   if (sState.pings.size() >= MaxPingRecords) {
      // The count goes up for every refused server, but the message is printed only for the first,
      // when leftOut is still 0.
      if (!sState.leftOut++)
         Con::printf("ServerQuery: a query pings at most %u servers at once; the rest of the list is left out.",
                     U32(MaxPingRecords));
      return false;
   }
   if (findRecord(sState.pings, address) >= 0)
      return false;
   PingRecord record;
   record.address = *address;
   record.session = sState.querySequence;
   // A broadcast goes out once. Its record then stays for one retry period, which keeps the query
   // open while LAN servers answer.
   record.tries = broadcast ? 1u : U32(PingTries);
   record.broadcast = broadcast;
   record.unfiltered = unfiltered;
   sState.pings.push_back(record);
   if (!broadcast)
      sState.pingTotal++;
   return true;
}

// Moves a server that passed its ping on to the detail request. The copy starts unsent and with a
// full set of tries, so the time and tries of the ping do not count against it.
void pushQuery(const PingRecord& ping)
{
   if (findRecord(sState.queries, &ping.address) >= 0)
      return;
   PingRecord record = ping;
   record.sent = false;
   record.tries = PingTries;
   sState.queries.push_back(record);
   sState.queryTotal++;
}

void startSequence()
{
   // Step events of the previous query now carry an old number and end themselves. pingStepLive
   // needs no reset here, because it counts only when pingStepSequence matches too.
   sState.querySequence++;
   sState.packets.clear();
   sState.pings.clear();
   sState.queries.clear();
   sState.finished.clear();
   sState.servers.clear();
   sState.pingTotal = 0;
   sState.queryTotal = 0;
   sState.waitingForList = false;
   sState.broadcastAsked = false;
   sState.leftOut = 0;
   startClock();
}

/// Only a master query that is still asking its masters holds the other
/// steps back: a single-server query after a cancelled master query, or as
/// the first query of all, must not wait for a list nobody asks for.
bool waitingForMaster()
{
   return sState.filter.type == ServerFilter::Normal && !sState.gotFirstListPacket && sState.queryActive &&
          sState.waitingForList;
}

// --- Progress ----------------------------------------------------------------------

void reportPingProgress()
{
   U32 left = 0;
   // The broadcast is left out because it stands for no particular server and was not counted in
   // pingTotal either.
   for (const PingRecord& record : sState.pings)
      if (!record.broadcast)
         left++;
   char message[64];
   if (sState.pings.size() == 1 && sState.pings[0].broadcast)
      Str::copy(message, "Waiting for lan servers...");
   else
      Str::format(message, sizeof(message), "Pinging servers: %u left...", left);
   // More can be left than the total says: querySingleServer sets the totals to zero while older
   // records are still waiting. The check stops the unsigned subtraction from wrapping.
   const U32 done = sState.pingTotal > left ? sState.pingTotal - left : 0;
   // Pings fill the first half of the progress bar. With 10 pinged and 4 left, 6 are done and the
   // value is 6 / 20 = 0.3.
   const F32 progress = sState.pingTotal ? F32(done) / F32(2 * sState.pingTotal) : 0.0f;
   raiseStatus("ping", message, progress);
}

void reportQueryProgress()
{
   const U32 left = U32(sState.queries.size());
   char message[64];
   Str::format(message, sizeof(message), "Querying servers: %u left...", left);
   const U32 done = sState.queryTotal > left ? sState.queryTotal - left : 0;
   // Queries fill the second half. With 8 to query and 2 left, the value is 0.5 + 6 / 16 = 0.875.
   const F32 progress = sState.queryTotal ? 0.5f + F32(done) / F32(2 * sState.queryTotal) : 0.5f;
   raiseStatus("query", message, progress);
}

// --- Sending -----------------------------------------------------------------------

void sendRequest(U8 type, const NetAddress* address, U32 key)
{
   BitStream* out = BitStream::getPacketStream();
   writeHeader(out, type, 0, key);
   BitStream::sendPacketStream(address);
}

/// A server list request; a repeat of one packet asks with no filter at all.
void sendListRequest(const NetAddress* address, U32 key, U8 index, const ServerFilter* filter)
{
   // Built once and used when no filter is passed. The maximums and the region mask are cleared
   // explicitly instead of relying on what ServerFilter starts with.
   static const ServerFilter empty = [] {
      ServerFilter blank;
      blank.maxPlayers = 0;
      blank.maxBots = 0;
      blank.regionMask = 0;
      return blank;
   }();
   const ServerFilter& f = filter ? *filter : empty;
   BitStream* out = BitStream::getPacketStream();
   // The writes from here to the buddy ids form the packet layout, so their order and widths must
   // stay as they are.
   writeHeader(out, MasterServerListRequest, f.queryFlags, key);
   out->write(index);
   writeShortString(out, f.gameType.c_str());
   writeShortString(out, f.missionType.c_str());
   out->write(f.minPlayers);
   out->write(f.maxPlayers);
   out->write(f.regionMask);
   out->write(U32((f.filterFlags & ServerFilter::CurrentVersion) ? Build::VersionNumber : 0));
   out->write(f.filterFlags);
   out->write(f.maxBots);
   out->write(f.minCPU);
   // The count is a byte: the ids that fit it, and the packet.
   U32 buddies = U32(f.buddyList.size());
   // Takes off one byte for the count itself, then four for each id. With 41 bytes left in the
   // packet, (41 - 1) / 4 = 10 ids fit, and longer lists are cut to that.
   const U32 room = (BitStream::PacketSize - out->getPosition() - 1) / 4;
   if (buddies > 255)
      buddies = 255;
   if (buddies > room)
      buddies = room;
   out->write(U8(buddies));
   for (U32 i = 0; i < buddies; i++)
      out->write(f.buddyList[i]);
   BitStream::sendPacketStream(address);
}

// --- Steps -------------------------------------------------------------------------

void schedule(SimEvent* event, U32 time)
{
   Sim::postEvent(Sim::getRootGroup(), event, time);
}

/// The time of the next Sim tick.
U32 nextTick()
{
   return Sim::getTargetTime() + 1;
}

void processPingStep(U32 sequence);

// Carries the sequence it was made for, so a step that fires after a new query has begun ends in
// processPingStep without touching the new state.
class PingStepEvent : public SimEvent
{
public:
   explicit PingStepEvent(U32 sequence) : mSequence(sequence) {}
   void process(SimObject*) override { processPingStep(mSequence); }

private:
   U32 mSequence;
};

// Starts the chain of ping steps, or leaves the running one to it. A second chain would walk the
// same lists twice per tick.
void runPingStep()
{
   if (sState.pingStepLive && sState.pingStepSequence == sState.querySequence)
      return; // already running for this query; it picks the new records up
   processPingStep(sState.querySequence);
}

/// Pings (or queries) the first `most` records that are due; times out those
/// with no tries left. Returns nothing; the lists tell the rest.
void processRecords(std::vector<PingRecord>& list, U32 most, bool pinging, bool waiting)
{
   const U32 time = now();
   // The window is the first `most` records, counting those that only wait for an answer, so it
   // limits how many requests are open at once. When a record is erased, the next one moves into
   // the window.
   for (U32 i = 0; i < list.size() && i < most;) {
      PingRecord& record = list[i];
      // Unsigned subtraction gives the right age even when the millisecond clock wraps round to
      // zero.
      if (record.sent && time - record.time <= PingRetryTime) {
         i++;
         continue;
      }
      ServerInfo* server = findServer(&record.address);
      // A query whose server record is gone has nowhere to put its answer, so it is dropped
      // without a message. The check also makes `server` valid for the status change further down.
      if (!pinging && !server) {
         list.erase(list.begin() + i);
         continue;
      }
      if (!record.tries) {
         if (pinging && !record.broadcast)
            Con::printf("Ping to server %s timed out.", addressText(&record.address));
         else if (!pinging)
            Con::printf("Query to server %s timed out.", addressText(&record.address));
         if (server)
            server->status = ServerInfo::Status_TimedOut;
         // Queries are not added here, because their address was marked finished when the ping was
         // answered.
         if (pinging)
            sState.finished.push_back(record.address);
         // Ends the life of the `record` reference, so the address has to be printed and stored
         // before this. `i` stays put, as the next record now has its position.
         list.erase(list.begin() + i);
         if (pinging && !waiting)
            reportPingProgress();
         continue;
      }
      record.tries--;
      record.time = time;
      record.sent = true;
      record.key = newKey();
      if (pinging) {
         if (record.broadcast) {
            sState.broadcastAsked = true;
            // Kept outside the record, so that handlePingResponse can still check an answer after
            // the broadcast record has timed out.
            sState.broadcastKey = record.key;
            Con::printf("LAN server ping: %s...", addressText(&record.address));
         }
         else
            Con::printf("Pinging Server %s (%u)...", addressText(&record.address), record.tries);
         sendRequest(GamePingRequest, &record.address, record.key);
      }
      else {
         Con::printf("Querying Server %s (%u)...", addressText(&record.address), record.tries);
         sendRequest(GameInfoRequest, &record.address, record.key);
         server->status |= ServerInfo::Status_Querying;
      }
      i++;
   }
}

/// The query ran out of time: what has not answered is given up at once.
void endAtTimeLimit()
{
   U32 silent = 0;
   for (std::vector<PingRecord>* list : {&sState.pings, &sState.queries})
      for (const PingRecord& record : *list) {
         // A broadcast asks no particular server, so it is neither counted as silent nor marked
         // finished.
         if (record.broadcast)
            continue;
         silent++;
         // A server that has answered at some point keeps its status and details; the others are
         // shown as timed out.
         if (ServerInfo* server = findServer(&record.address))
            if (!server->hasResponded())
               server->status = ServerInfo::Status_TimedOut;
         sState.finished.push_back(record.address);
      }
   sState.pings.clear();
   sState.queries.clear();
   sState.packets.clear();
   Con::printf("ServerQuery: the query took all of its %u seconds; %u servers never answered.",
               sState.timeLimit / 1000, silent);
}

// One tick of the ping and query stage. It posts itself again while pings, queries or the wait for
// a first list packet remain, and otherwise declares the query done.
void processPingStep(U32 sequence)
{
   if (sequence != sState.querySequence)
      return;
   if (now() - sState.started > sState.timeLimit && (!sState.pings.empty() || !sState.queries.empty()))
      endAtTimeLimit();
   const bool waiting = waitingForMaster();
   processRecords(sState.pings, MaxConcurrentPings, true, waiting);
   // The progress callbacks may have started another query.
   if (sequence != sState.querySequence)
      return;
   // Detail requests start only when the last ping is settled, so answered servers collect in
   // sState.queries until then.
   if (sState.pings.empty() && !waiting)
      processRecords(sState.queries, MaxConcurrentQueries, false, waiting);

   if (!sState.pings.empty() || !sState.queries.empty() || waiting) {
      sState.pingStepLive = true;
      sState.pingStepSequence = sequence;
      schedule(new PingStepEvent(sequence), nextTick());
      return;
   }
   // Both flags are cleared before "done" is raised, so a script that starts a new query from the
   // callback gets a chain of its own and is not undone afterwards.
   sState.pingStepLive = false;
   sState.queryActive = false;
   char message[64];
   const U32 found = U32(sState.servers.size());
   if (found == 0)
      Str::copy(message, "No servers found.");
   else if (found == 1)
      Str::copy(message, "One server found.");
   else
      Str::format(message, sizeof(message), "%u servers found.", found);
   raiseStatus("done", message, 1.0f);
}

void processPacketStep(U32 sequence);

class PacketStepEvent : public SimEvent
{
public:
   explicit PacketStepEvent(U32 sequence) : mSequence(sequence) {}
   void process(SimObject*) override { processPacketStep(mSequence); }

private:
   U32 mSequence;
};

// Watches over the list packets still missing. Pings start only once none is missing, whether they
// arrived, timed out or ran into the time limit.
void processPacketStep(U32 sequence)
{
   if (sequence != sState.querySequence)
      return;
   const U32 time = now();
   // Out of time: the packets that have not come are given up with the rest.
   if (time - sState.started > sState.timeLimit)
      sState.packets.clear();
   for (U32 i = 0; i < sState.packets.size();) {
      PacketRecord& record = sState.packets[i];
      if (time - record.time <= PacketRetryTime) {
         i++;
         continue;
      }
      if (!record.tries) {
         Con::printf("Server list packet #%u timed out.", U32(record.index) + 1);
         sState.packets.erase(sState.packets.begin() + i);
         continue;
      }
      record.tries--;
      record.time = time;
      // The repeat gets its own key, so from now on a late copy of the original packet is refused.
      record.key = newKey();
      Con::printf("Rerequesting server list packet #%u...", U32(record.index) + 1);
      sendListRequest(&sState.listMaster, record.key, record.index, nullptr);
      i++;
   }
   if (sState.packets.empty()) {
      runPingStep();
      return;
   }
   schedule(new PacketStepEvent(sequence), Sim::getCurrentTime() + PacketStepInterval);
}

/// Makes the next master (from a start that moves with the clock) the current
/// one, preferring one of the player's region. False when none is left.
bool pickMaster()
{
   // Resets the request even when no master is left. The index is then -1, which makes
   // isCurrentMaster refuse any answer.
   sState.master = CurrentMaster();
   sState.master.tries = MasterTries;
   if (sState.masters.empty())
      return false;
   const U32 count = U32(sState.masters.size());
   const U32 start = Sim::getCurrentTime() % count;
   const U32 region = U32(Con::getIntVariable("$pref::Net::RegionMask", 0));
   for (U32 i = 0; i < count; i++) {
      // Goes once round the list from `start`. With 5 masters and a clock at 1003, start is 3 and
      // the order is 3, 4, 0, 1, 2; if 0 and 4 are in the player's region, 4 is taken.
      const U32 index = (start + i) % count;
      if (sState.masters[index].region == region) {
         sState.master.index = S32(index);
         Con::printf("Found master server %s in same region.", addressText(&sState.masters[index].address));
         return true;
      }
   }
   sState.master.index = S32(start);
   Con::printf("No master servers found in this region, trying %s.", addressText(&sState.masters[start].address));
   return true;
}

void processMasterStep(U32 sequence);

class MasterStepEvent : public SimEvent
{
public:
   explicit MasterStepEvent(U32 sequence) : mSequence(sequence) {}
   void process(SimObject*) override { processMasterStep(mSequence); }

private:
   U32 mSequence;
};

// Asks the current master until its tries are used up, then moves to the next. It stops posting
// itself once the first list packet is in, from where processPacketStep carries on.
void processMasterStep(U32 sequence)
{
   if (sequence != sState.querySequence || !sState.queryActive || sState.gotFirstListPacket)
      return;
   // Stays valid across pickMaster, which assigns into sState.master, so after a switch the lines
   // below send to the new master.
   CurrentMaster& master = sState.master;
   const U32 time = now();
   if (!master.requested || time - master.time > MasterRetryTime) {
      if (!master.tries) {
         Con::printf("Server list request to %s timed out.", addressText(&sState.masters[master.index].address));
         // The index is stale from here until pickMaster chooses again, so the address has to be
         // printed first.
         sState.masters.erase(sState.masters.begin() + master.index);
         if (!pickMaster()) {
            Con::printf("There are no more master servers to try!");
            sState.queryActive = false;
            sState.waitingForList = false;
            raiseStatus("done", "No master servers found.", 0.0f);
            return;
         }
         raiseStatus("update", "Switching master servers...", 0.0f);
         if (sequence != sState.querySequence || !sState.queryActive)
            return; // the callback cancelled or replaced the query
      }
      master.tries--;
      master.time = time;
      master.requested = true;
      master.key = newKey();
      const MasterInfo& info = sState.masters[master.index];
      // Only this request carries the player's filter. Its index of 255 cannot be confused with a
      // packet number, because a one-byte count reaches at most packet 254.
      sendListRequest(&info.address, master.key, 255, &sState.filter);
      Con::printf("Requesting the server list from master server %s (%u tries left)...", addressText(&info.address),
                  master.tries);
      if (master.tries < 2)
         raiseStatus("update", "Retrying the master server...", 0.0f);
   }
   schedule(new MasterStepEvent(sequence), nextTick());
}

// Tests the index before using it, since answers can arrive when no master is chosen or the list
// has become shorter.
bool isCurrentMaster(const NetAddress* address)
{
   const CurrentMaster& master = sState.master;
   return master.index >= 0 && U32(master.index) < sState.masters.size() &&
          Net::compareAddresses(&sState.masters[master.index].address, address);
}

/// Reads a short string into `out`; false when the packet ends first.
bool readShort(BitStream* stream, std::string* out)
{
   char buffer[256];
   if (!readShortString(stream, buffer))
      return false;
   *out = buffer;
   return true;
}
}

// ==========================================================================
// Starting and ending queries
// ==========================================================================
void ServerQuery::queryMasterServer(U8 flags, const char* gameType, const char* missionType, U8 minPlayers,
                                    U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                                    U8 filterFlags, const std::vector<U32>& buddies)
{
   sState.queryActive = true;
   sState.gotFirstListPacket = false;
   startSequence();
   raiseStatus("start", "Querying master server", 0.0f);

   ServerFilter& filter = sState.filter;
   filter = ServerFilter();
   // With buddies given, the type is not Normal, and the ping and info handlers then drop no
   // server for failing the filter.
   filter.type = buddies.empty() ? ServerFilter::Normal : ServerFilter::Buddy;
   filter.queryFlags = flags;
   filter.gameType = gameType ? gameType : "";
   filter.missionType = missionType ? missionType : "";
   filter.minPlayers = minPlayers;
   filter.maxPlayers = maxPlayers;
   filter.maxBots = maxBots;
   filter.regionMask = regionMask;
   filter.maxPing = maxPing;
   filter.minCPU = minCPU;
   filter.filterFlags = filterFlags;
   filter.buddyList = buddies;

   sState.masters = loadMasterList();
   if (!pickMaster()) {
      Con::printf("No master servers found!");
      sState.queryActive = false;
      return;
   }
   // Set only once there is a master to ask. Until the first list packet comes, it keeps a ping
   // step from declaring the query done.
   sState.waitingForList = true;
   processMasterStep(sState.querySequence);
}

// Pings the favourites and the LAN broadcast address in one query, without any master. Favourites
// get their server record at once, so they are listed even if they never answer.
void ServerQuery::queryLanServers(U16 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing,
                                  U16 minCPU, U8 filterFlags)
{
   sState.queryActive = true;
   startSequence();

   // Favourites are pinged with the LAN.
   S32 count = Con::getIntVariable("$pref::Client::ServerFavoriteCount", 0);
   if (count < 0) {
      count = 0;
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
   }
   if (count > S32(MaxPingRecords))
      count = S32(MaxPingRecords);
   for (S32 i = 0; i < count; i++) {
      char name[64];
      Str::format(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
      const char* value = Con::getVariable(name);
      const char* tab = Str::findChar(value, '\t');
      // A favourite is stored as name, tab, address. An entry without a tab, with an empty name or
      // with an address that cannot be parsed is skipped.
      if (!tab || tab == value)
         continue;
      NetAddress address;
      if (!Net::stringToAddress(tab + 1, &address))
         continue;
      // The name is cut to MaxServerNameLength. It also outlives the ping answer, which sets a
      // name only where there is none.
      const U32 nameLength = U32(tab - value) < MaxServerNameLength ? U32(tab - value) : U32(MaxServerNameLength);
      ServerInfo* server = findOrCreateServer(&address);
      server->name.assign(value, nameLength);
      server->isFavorite = true;
      pushPing(&address, false);
   }

   ServerFilter& filter = sState.filter;
   filter = ServerFilter();
   // Offline switches filtering off in both answer handlers, so the limits stored below drop no
   // LAN server. It also means there is no waiting for a master.
   filter.type = ServerFilter::Offline;
   filter.gameType = "Any";
   filter.missionType = "Any";
   filter.minPlayers = minPlayers;
   filter.maxPlayers = maxPlayers;
   filter.maxBots = maxBots;
   filter.regionMask = regionMask;
   filter.maxPing = maxPing;
   filter.minCPU = minCPU;
   filter.filterFlags = filterFlags;

   char text[64];
   Str::format(text, sizeof(text), "IP:BROADCAST:%u", U32(port));
   NetAddress broadcast;
   if (Net::stringToAddress(text, &broadcast))
      pushPing(&broadcast, true);
   raiseStatus("start", "Querying LAN servers", 0.0f);
   runPingStep();
}

// Refreshes one server without starting a new sequence: the server list, the filter and any
// records still waiting stay. The clock does restart, which gives those records more time as well.
void ServerQuery::querySingleServer(const NetAddress* address)
{
   sState.queryActive = true;
   if (ServerInfo* server = findServer(address))
      server->status = ServerInfo::Status_Updating;
   removeFinished(address);
   raiseStatus("start", "Refreshing server...", 0.0f);
   sState.pingTotal = 0;
   sState.queryTotal = 0;
   startClock();
   const S32 existing = findRecord(sState.pings, address);
   // The server is already waiting for a ping, so its record is reused and only marked to pass the
   // filter.
   if (existing >= 0)
      sState.pings[existing].unfiltered = true;
   else
      pushPing(address, false, true);
   runPingStep();
}

// Gives up everything at once. Servers that have answered stay in the list as they are; the others
// waiting are marked timed out.
void ServerQuery::cancelServerQuery()
{
   if (!sState.queryActive)
      return;
   Con::printf("Server query canceled.");
   sState.packets.clear();
   for (const std::vector<PingRecord>* list : {&sState.pings, &sState.queries})
      for (const PingRecord& record : *list)
         if (ServerInfo* server = findServer(&record.address))
            if (!server->hasResponded())
               server->status = ServerInfo::Status_TimedOut;
   sState.pings.clear();
   sState.queries.clear();
   sState.queryActive = false;
   sState.waitingForList = false;
}

// Gentler than a cancel: the remaining pings are dropped, but servers that already answered one
// still get their detail requests. With no pings left there is nothing to cut short, so it becomes
// a full cancel.
void ServerQuery::stopServerQuery()
{
   if (!sState.queryActive)
      return;
   sState.packets.clear();
   if (sState.pings.empty()) {
      cancelServerQuery();
      return;
   }
   for (const PingRecord& record : sState.pings)
      sState.finished.push_back(record.address);
   sState.pings.clear();
}

// ==========================================================================
// Answers
// ==========================================================================
void ServerQuery::handleGameTypesResponse(const NetAddress* address, U32 key, BitStream* stream)
{
   // Only the master we asked, answering our request.
   if (!isCurrentMaster(address) || !sState.master.requested || key != sState.master.key)
      return;
   // Both lists are read to the end before any script is called, so a packet that is cut short
   // leaves the lists the scripts hold untouched.
   std::vector<std::string> gameTypes, missionTypes;
   for (std::vector<std::string>* list : {&gameTypes, &missionTypes}) {
      U8 count = 0;
      stream->read(&count);
      for (U32 i = 0; i < count && !stream->hasError(); i++) {
         std::string text;
         if (readShort(stream, &text))
            list->push_back(text);
      }
   }
   if (stream->hasError())
      return;
   Con::printf("Received game type list from the master server.");
   callScript("onClearGameTypes");
   for (const std::string& type : gameTypes)
      callScript("onAddGameType", type.c_str());
   callScript("onClearMissionTypes");
   for (const std::string& type : missionTypes)
      callScript("onAddMissionType", type.c_str());
}

// Takes one packet of the master's list. The first to arrive, whichever it is, settles how many
// there are and who sent them; the others must match a record in sState.packets.
void ServerQuery::handleServerListResponse(const NetAddress* address, U32 key, BitStream* stream)
{
   if (!sState.queryActive)
      return;
   U8 index = 0, count = 0;
   U16 serverCount = 0;
   stream->read(&index);
   stream->read(&count);
   stream->read(&serverCount);
   if (stream->hasError())
      return;

   // Keys are a counter, so the sender must be the master asked as well.
   S32 record = -1;
   if (!sState.gotFirstListPacket) {
      if (!isCurrentMaster(address) || !sState.master.requested || key != sState.master.key)
         return;
   }
   else {
      for (U32 i = 0; i < sState.packets.size(); i++)
         if (sState.packets[i].index == index)
            record = S32(i);
      if (record < 0 || key != sState.packets[record].key || !Net::compareAddresses(address, &sState.listMaster))
         return;
   }

   // What the packet holds, however many servers its count claims.
   std::vector<NetAddress> listed;
   // Each entry takes four address bytes and a two-byte port. Reading stops at the first one that
   // is incomplete, and the servers before it are still used.
   for (U32 i = 0; i < serverCount; i++) {
      NetAddress server;
      stream->read(4, server.netNum);
      stream->read(&server.port);
      if (stream->hasError())
         break;
      listed.push_back(server);
   }
   Con::printf("Received server list packet %u of %u from the master server (%u servers).", U32(index) + 1, U32(count),
               U32(listed.size()));
   for (const NetAddress& server : listed)
      if (!isFinished(&server))
         pushPing(&server, false);

   if (!sState.gotFirstListPacket) {
      sState.listMaster = *address;
      // Must be set before processPacketStep runs: with a single packet that leads straight to the
      // ping step, which would otherwise still wait for the master.
      sState.gotFirstListPacket = true;
      sState.waitingForList = false;
      const U32 time = now();
      // Records every packet but the one just read. If packet 2 of a count of 4 comes first, 0, 1
      // and 3 are recorded as missing.
      for (U32 i = 0; i < count; i++) {
         if (i == index)
            continue;
         PacketRecord missing;
         missing.index = U8(i);
         missing.key = key;
         missing.time = time;
         missing.tries = PacketTries;
         sState.packets.push_back(missing);
      }
      processPacketStep(sState.querySequence);
   }
   else
      sState.packets.erase(sState.packets.begin() + record);
}

// Settles one ping: the server is refused, filtered out, or passed on for a detail request. In all
// three cases its ping record goes and its address is marked finished.
void ServerQuery::handlePingResponse(const NetAddress* address, U8 flags, U32 key, BitStream* stream)
{
   if (sState.pings.empty())
      return;
   const S32 at = findRecord(sState.pings, address);
   if (at < 0) {
      // A server answering our LAN broadcast (with its key): it gets a ping
      // of its own. Any other address was not asked.
      if (sState.broadcastAsked && key == sState.broadcastKey && !isFinished(address))
         pushPing(address, false);
      return;
   }
   if (sState.pings[at].key != key)
      return;

   char version[256], name[256];
   U32 protocol = 0, minProtocol = 0, build = 0;
   const bool shortStrings = (flags & ShortStrings) != 0;
   readText(stream, version, shortStrings);
   stream->read(&protocol);
   stream->read(&minProtocol);
   stream->read(&build);
   readText(stream, name, shortStrings);
   if (stream->hasError())
      return; // cut short: the record waits for a whole answer

   // A copy, because the record is still needed for the ping time and for pushQuery.
   const PingRecord record = sState.pings[at];
   const char* text = addressText(address);
   ServerInfo* server = findServer(address);
   const bool filtering =
      sState.filter.type == ServerFilter::Normal && !(server && server->isUpdating()) && !record.unfiltered;

   bool refused = true;
   if (Str::compare(version, "VER1") != 0)
      Con::printf("Server %s is a different version.", text);
   else if (protocol < CurrentProtocolVersion)
      Con::printf("Protocol for server %s does not meet minimum protocol.", text);
   else if (minProtocol > CurrentProtocolVersion)
      Con::printf("You do not meet the minimum protocol for server %s.", text);
   else
      refused = false;

   if (refused) {
      if (server)
         server->status = ServerInfo::Status_TimedOut;
   }
   else {
      // The matching key proves that the answer belongs to the latest send, the one record.time
      // was set by. A late answer to an earlier try cannot pass for a very short ping.
      const U32 ping = now() - record.time;
      // A maxPing of 0 means no limit.
      if (filtering && sState.filter.maxPing && sState.filter.maxPing < ping) {
         Con::printf("Server %s filtered out by maximum ping.", text);
         removeServer(address);
      }
      else if (filtering && (sState.filter.filterFlags & ServerFilter::CurrentVersion) &&
               build != U32(Build::VersionNumber)) {
         Con::printf("Server %s filtered out by version number.", text);
         removeServer(address);
      }
      else {
         server = findOrCreateServer(address);
         server->ping = ping;
         server->version = build;
         if (server->name.empty())
            server->name = name;
         pushQuery(record);
      }
   }

   sState.finished.push_back(*address);
   // `at` still points at the right record, since nothing since the lookup has changed
   // sState.pings.
   sState.pings.erase(sState.pings.begin() + at);
   if (!waitingForMaster())
      reportPingProgress();
}

// Fills in the details of a server that passed its ping and applies the rest of the filter. Each
// rejection destroys the server record, so each must return at once.
void ServerQuery::handleInfoResponse(const NetAddress* address, U8 flags, U32 key, BitStream* stream)
{
   const S32 at = findRecord(sState.queries, address);
   if (at < 0 || sState.queries[at].key != key)
      return;

   const bool shortStrings = (flags & ShortStrings) != 0;
   char gameType[256], missionType[256], missionName[256], info[256];
   U8 status = 0, players = 0, maxPlayers = 0, bots = 0;
   U16 cpu = 0;
   std::string state;
   readText(stream, gameType, shortStrings);
   readText(stream, missionType, shortStrings);
   readText(stream, missionName, shortStrings);
   stream->read(&status);
   stream->read(&players);
   stream->read(&maxPlayers);
   stream->read(&bots);
   stream->read(&cpu);
   readText(stream, info, shortStrings);
   readLongString(stream, &state);
   if (stream->hasError())
      return; // cut short: the record waits for a whole answer

   // Copied because the record is erased next, while its unfiltered mark is needed later.
   const PingRecord record = sState.queries[at];
   sState.queries.erase(sState.queries.begin() + at);
   reportQueryProgress();
   // Looked up only after the progress callback, since a script may have started a new query there
   // and cleared the servers.
   ServerInfo* server = findServer(address);
   if (!server)
      return;

   const ServerFilter& filter = sState.filter;
   // Read now, because the status from the packet soon overwrites the Updating state.
   const bool updating = server->isUpdating();
   const bool filtering = filter.type == ServerFilter::Normal && !updating && !record.unfiltered;
   const char* text = addressText(address);
   // `why` is used as the format string and must hold exactly one %s, for the address. The
   // `server` pointer is dead after the call.
   auto filteredOut = [&](const char* why) {
      Con::printf(why, text);
      removeServer(address);
   };

   // The rules check runs only when the type is new or has changed. A filter type of "any" lets
   // every type through.
   if (server->gameType.empty() || Str::compareNoCase(server->gameType.c_str(), gameType) != 0) {
      server->gameType = gameType;
      if (filtering && Str::compareNoCase(filter.gameType.c_str(), "any") != 0 &&
          Str::compareNoCase(filter.gameType.c_str(), gameType) != 0) {
         Con::printf("Server %s filtered out by rules set. (%s:%s)", text, filter.gameType.c_str(), gameType);
         removeServer(address);
         return;
      }
   }
   if (server->missionType.empty() || Str::compare(server->missionType.c_str(), missionType) != 0) {
      server->missionType = missionType;
      if (filtering && Str::compareNoCase(filter.missionType.c_str(), "any") != 0 &&
          Str::compareNoCase(filter.missionType.c_str(), missionType) != 0) {
         Con::printf("Server %s filtered out by mission type. (%s:%s)", text, filter.missionType.c_str(), missionType);
         removeServer(address);
         return;
      }
   }
   // Ends the name in place at the first ".mis", so "Desert.mis" is shown as "Desert".
   if (char* extension = Str::findSubstring(missionName, ".mis"))
      *extension = 0;
   if (server->missionName != missionName)
      server->missionName = missionName;

   // Replaces all status bits, which also ends Querying and Updating. Responded is added further
   // down, once the two flag filters have passed.
   server->status = status;
   if (filtering && (filter.filterFlags & ServerFilter::Dedicated) && !(status & ServerInfo::Status_Dedicated))
      return filteredOut("Server %s filtered out by dedicated flag.");
   if (filtering && (filter.filterFlags & ServerFilter::NotPassworded) && (status & ServerInfo::Status_Passworded))
      return filteredOut("Server %s filtered out by no-password flag.");
   server->status |= ServerInfo::Status_Responded;

   server->numPlayers = players;
   // Both limits are inclusive. With a range of 2 to 16, a server with 1 player is dropped and one
   // with exactly 16 stays.
   if (filtering && (players < filter.minPlayers || players > filter.maxPlayers))
      return filteredOut("Server %s filtered out by player count.");
   server->maxPlayers = maxPlayers;
   server->numBots = bots;
   if (filtering && bots > filter.maxBots)
      return filteredOut("Server %s filtered out by maximum bot count.");
   server->cpuSpeed = cpu;
   if (filtering && cpu < filter.minCPU)
      return filteredOut("Server %s filtered out by minimum CPU speed.");

   // Info and state are filled in once and then kept; only a refresh of this server replaces them.
   if (server->info.empty() || (updating && server->info != info))
      server->info = info;
   if (server->state.empty() || (updating && server->state != state))
      server->state = state;
}

// ==========================================================================
// State for scripts and tests
// ==========================================================================
bool ServerQuery::isQueryActive()
{
   return sState.queryActive;
}

U32 ServerQuery::getQuerySequence()
{
   return sState.querySequence;
}

U32 ServerQuery::getServerCount()
{
   return U32(sState.servers.size());
}

// The pointer is borrowed and null for an index out of range. It must not be kept across a new
// query, a reset or any answer that may remove the server.
const ServerInfo* ServerQuery::getServer(U32 index)
{
   return index < sState.servers.size() ? sState.servers[index].get() : nullptr;
}

const ServerFilter& ServerQuery::getFilter()
{
   return sState.filter;
}

U32 ServerQuery::getPingCount()
{
   return U32(sState.pings.size());
}

// Gives 0 when the current query has sent no broadcast, even if an older key is still stored.
U32 ServerQuery::getBroadcastKey()
{
   return sState.broadcastAsked ? sState.broadcastKey : 0;
}

U32 ServerQuery::getQueryCount()
{
   return U32(sState.queries.size());
}

void ServerQuery::resetBrowser()
{
   // Pending steps carry the old sequence, which the new state never reaches.
   const U32 sequence = sState.querySequence + 1;
   // Frees the server records along with everything else, so pointers from getServer end here.
   sState = BrowserState();
   sState.querySequence = sequence;
}
