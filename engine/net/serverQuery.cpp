// The server's side of the query protocol: the packet dispatch of the
// process's network interface, the master list, the answers to pings and
// detail requests, and the heartbeat.
#include "net/serverQuery.h"

#include <cstring>

#include "base/buildVersion.h"
#include "base/log.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformProcessor.h"
#include "platform/platformTime.h"
#include "script/console.h"
#include "sim/simDictionary.h"
#include "sim/simEvent.h"
#include "sim/simSet.h"

namespace
{
// The process's one interface.
DemoNetInterface sDemoNetInterface;

// Names the heartbeat chain that is live now. Starting, stopping and resetting each raise it, so
// an event posted under an earlier number finds a mismatch and ends its chain.
U32 sHeartbeatSequence = 0;

// Clamps instead of truncating: a variable holding 300 goes out as 255, where a bare cast would
// send 44, and -5 goes out as 0.
U8 byteVariable(const char* name)
{
   const S32 value = Con::getIntVariable(name, 0);
   return U8(value < 0 ? 0 : value > 255 ? 255 : value);
}

U32 processorMhz()
{
   // Tested while still signed, because a negative speed cast to U32 would become a huge one.
   const S32 mhz = Platform::processorInfo.mhz;
   return mhz > 0 ? U32(mhz) : 0;
}

U8 serverStatus()
{
   U8 status = 0;
   if (Con::getBoolVariable("Server::Dedicated"))
      status |= ServerQuery::ServerInfo::Status_Dedicated;
   // Only whether a password is set goes into the answer, judged by its first character; the text
   // itself is not sent.
   if (Con::getVariable("Pref::Server::Password")[0])
      status |= ServerQuery::ServerInfo::Status_Passworded;
   return status;
}

// --- Answer budgets per source -------------------------------------------------
AddressBudget sAnswerBudget(ServerQuery::AnswerBurst, ServerQuery::AnswerRefillMs, ServerQuery::AnswerSources);

/// Whether one more answer may go to the source's host now.
bool takeAnswerBudget(const NetAddress* address)
{
   // Pings, detail requests and master requests draw on this one budget, so a client that pings
   // and then asks for details spends two answers of its burst.
   return sAnswerBudget.take(address, Platform::getVirtualMilliseconds());
}

// --- Answers -------------------------------------------------------------------

bool isFromMaster(const NetAddress* address)
{
   // Compares the address type and the four address bytes but not the port, so a master matches
   // whichever port it sends from. The list is read afresh, so each call may also print that
   // function's complaints.
   for (const ServerQuery::MasterInfo& master : ServerQuery::loadMasterList())
      if (master.address.type == address->type && std::memcmp(master.address.netNum, address->netNum, 4) == 0)
         return true;
   return false;
}

void answerPing(const NetAddress* address, U8 flags, U32 key)
{
   // These refusals come before the budget is touched, so a request that gets no answer for these
   // reasons costs its source nothing.
   if (!GNet->doesAllowConnections() || (flags & ServerQuery::NoAnswer) ||
       Str::compareNoCase(Con::getVariable("Server::ServerType"), "SinglePlayer") == 0)
      return;
   if (!takeAnswerBudget(address))
      return;
   // The header echoes the flags, so the browser knows from the answer itself which of the two
   // text forms to read.
   const bool shortStrings = (flags & ServerQuery::ShortStrings) != 0;
   BitStream* out = BitStream::getPacketStream();
   ServerQuery::writeHeader(out, ServerQuery::GamePingResponse, flags, key);
   ServerQuery::writeText(out, "VER1", shortStrings);
   // The casts make each number a plain 32-bit value; the order of the fields is the wire format
   // and must match what the reader expects.
   out->write(U32(ServerQuery::CurrentProtocolVersion));
   out->write(U32(ServerQuery::MinRequiredProtocolVersion));
   out->write(U32(Build::VersionNumber));
   ServerQuery::writeText(out, Con::getVariable("Pref::Server::Name"), shortStrings, ServerQuery::MaxServerNameLength);
   // An answer that ran out of room is dropped whole, not sent cut short.
   if (!out->hasError())
      BitStream::sendPacketStream(address);
}

void answerInfo(const NetAddress* address, U8 flags, U32 key)
{
   if (!GNet->doesAllowConnections() || (flags & ServerQuery::NoAnswer))
      return;
   // Taken before the script call below, so requests beyond the budget never cost a script run.
   if (!takeAnswerBudget(address))
      return;
   // The script runs before the shared packet buffer is taken: it may send
   // packets of its own.
   const std::string extra = Con::evaluate("onServerInfoQuery();");

   const bool shortStrings = (flags & ServerQuery::ShortStrings) != 0;
   BitStream* out = BitStream::getPacketStream();
   ServerQuery::writeHeader(out, ServerQuery::GameInfoResponse, flags, key);
   ServerQuery::writeText(out, Con::getVariable("Server::GameType"), shortStrings);
   ServerQuery::writeText(out, Con::getVariable("Server::MissionType"), shortStrings);
   ServerQuery::writeText(out, Con::getVariable("Server::MissionName"), shortStrings);
   out->write(serverStatus());
   out->write(byteVariable("Server::PlayerCount"));
   out->write(byteVariable("Pref::Server::MaxPlayers"));
   out->write(byteVariable("Server::BotCount"));
   const U32 mhz = processorMhz();
   // The field has 16 bits. A reading of 70000 is sent as 65535; truncated it would read as 4464.
   out->write(U16(mhz > 0xFFFF ? 0xFFFF : mhz));
   ServerQuery::writeText(out, Con::getVariable("Pref::Server::Info"), shortStrings);
   // The script's text takes what room the packet has left.
   const S32 room = S32((BitStream::PacketSize * 8 - out->getBitPosition()) / 8) - 2;
   // The division drops a partly used byte and the 2 leaves space for the count that
   // writeLongString puts first. With 807 bits left, that is 100 bytes and so 98 characters. With
   // no room the limit is 0 and just the count is written.
   ServerQuery::writeLongString(out, extra.c_str(), room > 0 ? U32(room) : 0);
   if (!out->hasError())
      BitStream::sendPacketStream(address);
}

// Answers whoever asks, within the budget; isFromMaster only chooses the wording of the log line.
void answerMasterInfo(const NetAddress* address, U8 flags, U32 key)
{
   if (!GNet->doesAllowConnections())
      return;
   if (!takeAnswerBudget(address))
      return;
   char text[Net::AddressStringSize];
   Net::addressToString(address, text);
   Con::printf("Received info request from %s [%s].", isFromMaster(address) ? "a master server" : "a machine", text);

   const U8 playerCount = byteVariable("Server::PlayerCount");
   std::vector<U32> ids;
   const char* guids = Con::getVariable("Server::GuidList");
   // Reads tab-separated numbers until there is one per player or the list ends. With three
   // players and a list of 11 and 22, the second pass finds no further tab and leaves the loop
   // with two ids; the resize below adds a 0 for the third.
   while (ids.size() < playerCount && *guids) {
      ids.push_back(U32(Str::toInt(guids)));
      const char* tab = Str::findChar(guids, '\t');
      if (!tab)
         break;
      guids = tab + 1;
   }
   // The reader has only the player count to tell how many ids follow, so the two must agree.
   ids.resize(playerCount, 0);

   // Everything but the two texts has a fixed size; the texts share the rest
   // of the packet.
   const U32 fixed = ServerQuery::HeaderSize + 2 + 1 + 4 + 4 + 1 + 1 + 4 + 1 + 4 * U32(ids.size());
   const U32 textRoom = (BitStream::PacketSize - fixed) / 2;
   // Each text's length travels in one byte, so 255 is the ceiling even when half of the remaining
   // room is larger.
   const U32 textLimit = textRoom < 255 ? textRoom : 255;

   BitStream* out = BitStream::getPacketStream();
   ServerQuery::writeHeader(out, ServerQuery::GameMasterInfoResponse, flags, key);
   ServerQuery::writeShortString(out, Con::getVariable("Server::GameType"), textLimit);
   ServerQuery::writeShortString(out, Con::getVariable("Server::MissionType"), textLimit);
   out->write(byteVariable("Pref::Server::MaxPlayers"));
   out->write(U32(Con::getIntVariable("Pref::Server::RegionMask", 0)));
   out->write(U32(Build::VersionNumber));
   out->write(serverStatus());
   out->write(byteVariable("Server::BotCount"));
   // Sent as a full 32-bit number here, unlike the 16-bit field in answerInfo.
   out->write(processorMhz());
   out->write(playerCount);
   for (U32 id : ids)
      out->write(id);
   if (!out->hasError())
      BitStream::sendPacketStream(address);
}

// --- Heartbeat -------------------------------------------------------------------

void sendHeartbeats()
{
   // The query sequence fills the high half and the low half stays 0: sequence 5 gives 0x00050000.
   // All masters get the same key.
   const U32 key = U32(ServerQuery::getQuerySequence()) << 16;
   for (const ServerQuery::MasterInfo& master : ServerQuery::loadMasterList()) {
      char text[Net::AddressStringSize];
      Net::addressToString(&master.address, text);
      Con::printf("Sending heartbeat to master server [%s]", text);
      // Taken anew for each master, since the packet buffer is shared and the last heartbeat was
      // written into it.
      BitStream* out = BitStream::getPacketStream();
      ServerQuery::writeHeader(out, ServerQuery::GameHeartbeat, 0, key);
      BitStream::sendPacketStream(&master.address);
   }
}

void scheduleHeartbeat(U32 sequence);

// One link of the heartbeat chain: it sends to every usable master and posts its successor under
// the same number.
class HeartbeatEvent : public SimEvent
{
public:
   explicit HeartbeatEvent(U32 sequence) : mSequence(sequence) {}
   void process(SimObject*) override
   {
      // Without this test, a stop followed by a start within two minutes would leave two chains
      // sending side by side.
      if (mSequence != sHeartbeatSequence)
         return;
      sendHeartbeats();
      scheduleHeartbeat(mSequence);
   }

private:
   U32 mSequence;
};

void scheduleHeartbeat(U32 sequence)
{
   // The interval is counted from the simulation's current time, in milliseconds.
   Sim::postEvent(Sim::getRootGroup(), new HeartbeatEvent(sequence),
                  Sim::getCurrentTime() + ServerQuery::HeartbeatInterval);
}
}

// ==========================================================================
// The interface
// ==========================================================================
void DemoNetInterface::handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   // The caller has already read the type byte, so the stream stands at the flags. The order of
   // the reads must match writeHeader.
   U8 flags = 0;
   U32 key = 0;
   stream->read(&flags);
   stream->read(&key);
   // A packet too short for its header is dropped before any handler sees it.
   if (stream->hasError())
      return;
   switch (packetType) {
   case ServerQuery::GameTypesResponse:
      ServerQuery::handleGameTypesResponse(address, key, stream);
      break;
   case ServerQuery::MasterServerListResponse:
      ServerQuery::handleServerListResponse(address, key, stream);
      break;
   case ServerQuery::GamePingResponse:
      ServerQuery::handlePingResponse(address, flags, key, stream);
      break;
   case ServerQuery::GameInfoResponse:
      ServerQuery::handleInfoResponse(address, flags, key, stream);
      break;
   case ServerQuery::GameMasterInfoRequest:
      answerMasterInfo(address, flags, key);
      break;
   case ServerQuery::GamePingRequest:
      answerPing(address, flags, key);
      break;
   case ServerQuery::GameInfoRequest:
      answerInfo(address, flags, key);
      break;
   // Types this program does not act on, such as another server's heartbeat, are ignored without
   // an answer.
   default:
      break;
   }
}

void DemoNetInterface::reset()
{
   NetInterface::reset();
   ServerQuery::reset();
}

void DemoNetInterface::reportRefusals()
{
   NetInterface::reportRefusals();
   const std::string refused = sAnswerBudget.takeRefusedLine("server queries");
   // An empty line means there is nothing to report, so nothing is printed.
   if (!refused.empty())
      Con::printf("ServerQuery: %s", refused.c_str());
}

void ServerQuery::reset()
{
   resetBrowser();
   sAnswerBudget.clear();
   // A heartbeat still scheduled belongs to the old sequence and does nothing.
   sHeartbeatSequence++;
}

// ==========================================================================
// Masters and heartbeat
// ==========================================================================
std::vector<ServerQuery::MasterInfo> ServerQuery::loadMasterList()
{
   std::vector<MasterInfo> masters;
   // Empty entries are passed over, so the numbering may have gaps.
   for (U32 n = 0; n < MaxMasterServers; n++) {
      char name[32];
      Str::format(name, sizeof(name), "Pref::Master%u", n);
      const char* value = Con::getVariable(name);
      if (!value[0])
         continue;
      const char* colon = Str::findChar(value, ':');
      MasterInfo master;
      // The region counts only if everything before the first colon is digits: "3:" gives region
      // 3, while "x:" or a leading colon keeps the default of 1.
      if (colon && colon > value) {
         const char* digit = value;
         while (digit < colon && Str::isDigit(*digit))
            digit++;
         if (digit == colon)
            master.region = U32(Str::toInt(value));
      }
      // All text after the first colon is parsed as the address, so it may hold further colons. A
      // bad entry is logged and skipped without losing the others.
      if (!colon || !Net::stringToAddress(colon + 1, &master.address)) {
         Con::printf("Bad master server address: %s", value);
         continue;
      }
      masters.push_back(master);
   }
   if (masters.empty())
      Con::printf("No master servers found");
   return masters;
}

void ServerQuery::startHeartbeat()
{
   // Raised first, so that calling this while a heartbeat runs replaces the old chain instead of
   // adding a second. The first heartbeat goes out at once, not after the interval.
   sHeartbeatSequence++;
   sendHeartbeats();
   scheduleHeartbeat(sHeartbeatSequence);
}

void ServerQuery::stopHeartbeat()
{
   // The pending event stays queued; when it runs it sees the new number and returns without
   // sending.
   sHeartbeatSequence++;
}

U32 ServerQuery::getHeartbeatSequence()
{
   return sHeartbeatSequence;
}

// ==========================================================================
// The wire
// ==========================================================================
void ServerQuery::writeHeader(BitStream* stream, U8 type, U8 flags, U32 key)
{
   // One byte, one byte and four bytes make up HeaderSize, which the room calculation in
   // answerMasterInfo relies on.
   stream->write(type);
   stream->write(flags);
   stream->write(key);
}

void ServerQuery::writeShortString(BitStream* stream, const char* text, U32 limit)
{
   if (!text)
      text = "";
   U32 length = U32(Str::length(text));
   if (limit > 255)
      limit = 255;
   if (length > limit)
      length = limit;
   // Characters follow without a terminator. A name of 300 characters with a limit of 24 is sent
   // as the byte 24 and its first 24 characters.
   stream->write(U8(length));
   stream->write(length, text);
}

bool ServerQuery::readShortString(BitStream* stream, char buffer[256])
{
   U8 length = 0;
   stream->read(&length);
   // The count is a byte, so at most 255 characters land in the buffer and its last place stays
   // free for the terminator.
   stream->read(length, buffer);
   if (stream->hasError()) {
      buffer[0] = 0;
      return false;
   }
   buffer[length] = 0;
   return true;
}

void ServerQuery::writeText(BitStream* stream, const char* text, bool shortStrings, U32 limit)
{
   if (shortStrings)
      writeShortString(stream, text, limit);
   else
      stream->writeString(text, S32(limit > 255 ? 255 : limit));
}

// The bytes do not say which form they are in, so shortStrings must be the value the writer used.
bool ServerQuery::readText(BitStream* stream, char buffer[256], bool shortStrings)
{
   if (shortStrings)
      return readShortString(stream, buffer);
   stream->readString(buffer);
   return !stream->hasError();
}

void ServerQuery::writeLongString(BitStream* stream, const char* text, U32 limit)
{
   if (!text)
      text = "";
   U32 length = U32(Str::length(text));
   // The count has 16 bits, so a larger limit could produce a length that does not fit it.
   if (limit > 0xFFFF)
      limit = 0xFFFF;
   if (length > limit)
      length = limit;
   stream->write(U16(length));
   stream->write(length, text);
}

bool ServerQuery::readLongString(BitStream* stream, std::string* text)
{
   U16 length = 0;
   stream->read(&length);
   // Never more than the packet holds, whatever the count says.
   if (stream->hasError() || S32(length) > stream->getRemainingBytes()) {
      stream->setErrorFlag();
      text->clear();
      return false;
   }
   // Sized first, because the read writes straight into the string's own storage.
   text->assign(length, '\0');
   stream->read(length, text->data());
   return !stream->hasError();
}
