// The script face of the server query: starting and ending queries, the
// heartbeat, and the found servers as script globals.
#include "base/str.h"
#include "net/serverQuery.h"
#include "platform/platformNet.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(serverQueryFunctions)

namespace
{
// Keeps script numbers within the byte: 300 becomes 255 rather than 44, and negative numbers
// become 0.
U8 toByte(const char* text)
{
   const S32 value = Str::toInt(text);
   return U8(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The same clamp for 16 bits, so 70000 becomes 65535.
U16 toU16(const char* text)
{
   const S32 value = Str::toInt(text);
   return U16(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

/// Masks are often written as -1 or as 4294967295; both mean all bits.
U32 toU32(const char* text)
{
   // Read as a floating-point number because 4294967295 does not fit a signed 32-bit integer,
   // while a double holds every 32-bit value exactly.
   const F64 value = Str::toDouble(text);
   // Converting a negative double to an unsigned type is undefined in C++. Going through the
   // signed integer is well defined and turns -1 into all bits set.
   if (value < 0.0)
      return U32(Str::toInt(text));
   // Values past the top are caught before the cast for the same reason.
   return value >= 4294967295.0 ? 0xFFFFFFFFu : U32(value);
}
}

ConsoleFunctionGroupBegin(ServerQuery, "Functions which allow you to query the LAN or a master server for online games.");

// argv[0] is the function's own name, so the fixed count of 12 means eleven script arguments.
// Positions 2 to 4 must still be passed, or the later ones would shift.
ConsoleFunction(queryLanServers, void, 12, 12, "queryLanServers(...);")
{
   // The flags, game type and mission type arguments are not used: a LAN
   // query lists every game it finds.
   ServerQuery::queryLanServers(toU16(argv[1]), toByte(argv[5]), toByte(argv[6]), toByte(argv[7]), toU32(argv[8]),
                                toU32(argv[9]), toU16(argv[10]), toByte(argv[11]));
}

// Passes no buddy list, so the default empty one applies.
ConsoleFunction(queryMasterServer, void, 11, 11, "queryMasterServer(...);")
{
   ServerQuery::queryMasterServer(toByte(argv[1]), argv[2], argv[3], toByte(argv[4]), toByte(argv[5]), toByte(argv[6]),
                                  toU32(argv[7]), toU32(argv[8]), toU16(argv[9]), toByte(argv[10]));
}

ConsoleFunction(querySingleServer, void, 3, 3, "querySingleServer(address, flags);")
{
   NetAddress address;
   // Returns before the browser is called, so a mistyped address does not disturb a query already
   // under way.
   if (!Net::stringToAddress(argv[1], &address)) {
      Con::errorf("querySingleServer: bad address - %s", argv[1]);
      return;
   }
   ServerQuery::querySingleServer(&address);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "cancelServerQuery()")
{
   ServerQuery::cancelServerQuery();
}

ConsoleFunction(stopServerQuery, void, 1, 1, "stopServerQuery()")
{
   ServerQuery::stopServerQuery();
}

ConsoleFunction(startHeartbeat, void, 1, 1, "startHeartbeat()")
{
   // A repeated call sends again at once and restarts the two-minute interval.
   ServerQuery::startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "stopHeartbeat();")
{
   ServerQuery::stopHeartbeat();
}

ConsoleFunction(getServerCount, S32, 1, 1, "getServerCount();")
{
   return S32(ServerQuery::getServerCount());
}

// Copies one record into the ServerInfo globals, which keep these values until the next successful
// call. On failure they still hold the record chosen before, so scripts must check the result.
ConsoleFunction(setServerInfo, bool, 2, 2, "setServerInfo(index);")
{
   const S32 index = Str::toInt(argv[1]);
   // The sign is tested before the cast, which would turn -1 into index 4294967295. An index
   // without a record comes back as null and gives false.
   const ServerQuery::ServerInfo* info = index >= 0 ? ServerQuery::getServer(U32(index)) : nullptr;
   if (!info)
      return false;
   char address[Net::AddressStringSize];
   Net::addressToString(&info->address, address);
   // The cast keeps the bits but not the sign: a status with Status_TimedOut, the top bit, reaches
   // scripts as a negative number.
   Con::setIntVariable("ServerInfo::Status", S32(info->status));
   Con::setVariable("ServerInfo::Address", address);
   Con::setVariable("ServerInfo::Name", info->name.c_str());
   Con::setVariable("ServerInfo::GameType", info->gameType.c_str());
   Con::setVariable("ServerInfo::MissionName", info->missionName.c_str());
   Con::setVariable("ServerInfo::MissionType", info->missionType.c_str());
   Con::setVariable("ServerInfo::State", info->state.c_str());
   Con::setVariable("ServerInfo::Info", info->info.c_str());
   Con::setIntVariable("ServerInfo::PlayerCount", info->numPlayers);
   Con::setIntVariable("ServerInfo::MaxPlayers", info->maxPlayers);
   Con::setIntVariable("ServerInfo::BotCount", info->numBots);
   Con::setIntVariable("ServerInfo::Version", S32(info->version));
   Con::setIntVariable("ServerInfo::Ping", S32(info->ping));
   Con::setIntVariable("ServerInfo::CPUSpeed", S32(info->cpuSpeed));
   Con::setBoolVariable("ServerInfo::Favorite", info->isFavorite);
   // This flag and the password flag are also given as booleans, so scripts need not pick bits out
   // of the status.
   Con::setBoolVariable("ServerInfo::Dedicated", (info->status & ServerQuery::ServerInfo::Status_Dedicated) != 0);
   Con::setBoolVariable("ServerInfo::Password", (info->status & ServerQuery::ServerInfo::Status_Passworded) != 0);
   return true;
}

ConsoleFunctionGroupEnd(ServerQuery);
