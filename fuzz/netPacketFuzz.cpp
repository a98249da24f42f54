// libFuzzer target: packets from a peer. The first byte picks what receives
// the rest:
//   0: the client end of a fresh local connection, raw (protocol header,
//      rates, events, string mappings, ghost updates);
//   1: the same, behind a valid data-packet header (the body only);
//   2: the server end, behind a valid header;
//   3: the network interface, as a datagram from a stranger (the handshake);
//   4: a connection's recording start block.
#include <cstdint>
#include <cstring>

#include "core/bitStream.h"
#include "game/scriptLibraries.h"
#include "net/gameConnection.h"
#include "net/netInterface.h"
#include "net/netStringTable.h"
#include "net/netTest.h"
#include "platform/event.h"
#include "base/stringTable.h"
#include "script/console.h"
#include "sim/simBase.h"

namespace
{
void start()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
   NetStringTable::create();
}

void deleteIfLeft(SimObjectPtr<NetConnection>& connection)
{
   if (NetConnection* left = connection)
      left->deleteObject();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started) {
      start();
      started = true;
   }
   if (size < 1 || size > BitStream::PacketSize)
      return 0;
   const U8 mode = data[0] % 5;
   const U8* body = data + 1;
   // Room for a header in front within one packet.
   const U32 length = U32(size - 1) < BitStream::PacketSize - 12 ? U32(size - 1) : BitStream::PacketSize - 12;

   if (mode == 3) {
      PacketReceiveEvent event;
      event.sourceAddress.netNum[0] = 10;
      event.sourceAddress.netNum[3] = 7;
      event.sourceAddress.port = 4000;
      std::memcpy(event.data, body, length);
      event.size = U16(PacketReceiveEvent::HeaderSize + length);
      GNet->processPacketReceiveEvent(&event);
      return 0;
   }

   Sim::DeleteGuard guard;
   GameConnection* created = new GameConnection;
   created->registerObject();
   SimObjectPtr<NetConnection> client = created;
   if (mode == 4) {
      U8 copy[BitStream::PacketSize];
      std::memcpy(copy, body, length);
      BitStream stream(copy, S32(length));
      NetConnection::clearLastError();
      client->readDemoStartBlock(stream);
      deleteIfLeft(client);
      return 0;
   }

   created->connectLocal();
   SimObjectPtr<NetConnection> server = NetConnection::getLocalClientConnection();
   if (!client || !server)
      return 0;
   // Something to update and an event of each kind in flight.
   SimpleNetObject* object = new SimpleNetObject;
   object->registerObject();
   server->activateGhosting();

   NetConnection* target = mode == 2 ? server.getObject() : client.getObject();
   NetConnection* sender = mode == 2 ? client.getObject() : server.getObject();
   U8 packet[BitStream::PacketSize];
   BitStream stream(packet, sizeof(packet));
   if (mode != 0)
      sender->buildHeader(stream, ConnectionProtocol::DataPacket);
   const U32 headerBits = stream.getBitPosition();
   stream.writeBits(length * 8, body);
   BitStream received(packet, S32((headerBits + length * 8 + 7) / 8));
   target->receiveRawPacket(received);

   object->deleteObject();
   deleteIfLeft(server);
   deleteIfLeft(client);
   NetConnection::clearLastError();
   return 0;
}
