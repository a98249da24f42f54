// libFuzzer target: the query packets a server answers and a browser reads.
// Each input starts a master query (one master) and a single-server query
// (one server), so that the browser has a master request, a ping record and,
// once a ping answer passes, a detail record to match answers against; then
// it delivers up to eight packets, each as
//   [source] [length] [bytes...]
// where the source picks the sender: 0 a stranger, 1 the master, 2 the
// server. A packet of a browser type (4, 8, 16, 20) of at least six bytes gets
// the current query sequence written into the high half of its key, so that
// the fuzzer only has to find the request key. Between packets the clock and
// the Sim move on, so pings time out and detail requests go out. No socket is
// open: nothing the engine sends leaves the process.
#include <cstdint>
#include <cstring>

#include "base/stringTable.h"
#include "core/bitStream.h"
#include "game/scriptLibraries.h"
#include "net/netInterface.h"
#include "net/serverQuery.h"
#include "platform/event.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "script/console.h"
#include "sim/simBase.h"

namespace
{
NetAddress sStranger, sMaster, sServer;

void start()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
   Con::evaluate("function onServerInfoQuery() { return \"state\"; }");
   Con::setVariable("Pref::Master0", "1:IP:10.0.0.1:28002");
   Con::setVariable("Server::GuidList", "1\t2\t3");
   Net::stringToAddress("IP:10.0.0.9:4000", &sStranger);
   Net::stringToAddress("IP:10.0.0.1:28002", &sMaster);
   Net::stringToAddress("IP:10.0.0.2:28000", &sServer);
}

bool isBrowserType(U8 type)
{
   return type == ServerQuery::GameTypesResponse || type == ServerQuery::MasterServerListResponse ||
          type == ServerQuery::GamePingResponse || type == ServerQuery::GameInfoResponse;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started) {
      start();
      started = true;
   }
   GNet->reset();
   Con::setIntVariable("Server::PlayerCount", size % 300);
   ServerQuery::queryMasterServer(0, "any", "any", 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   ServerQuery::querySingleServer(&sServer);

   size_t at = 0;
   for (int packets = 0; packets < 8 && at + 2 <= size; packets++) {
      const U8 source = data[at] % 3;
      U32 length = data[at + 1];
      at += 2;
      if (length > size - at)
         length = U32(size - at);
      if (length) {
         PacketReceiveEvent event;
         event.sourceAddress = source == 0 ? sStranger : source == 1 ? sMaster : sServer;
         std::memcpy(event.data, data + at, length);
         if (length >= ServerQuery::HeaderSize && isBrowserType(event.data[0])) {
            const U32 session = ServerQuery::getQuerySequence();
            event.data[4] = U8(session);
            event.data[5] = U8(session >> 8);
         }
         event.size = U16(PacketReceiveEvent::HeaderSize + length);
         GNet->processPacketReceiveEvent(&event);
      }
      at += length;
      Platform::advanceTime(300);
      Sim::advanceTime(300);
   }
   ServerQuery::cancelServerQuery();
   return 0;
}
