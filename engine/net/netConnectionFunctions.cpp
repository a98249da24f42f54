// Script methods of connections and ghostable objects, and the global
// switches of the network interface and the packet log.
#include "base/str.h"
#include "net/netConnection.h"
#include "net/netInterface.h"
#include "net/netObject.h"
#include "platform/platformNet.h"
#include "script/consoleConstructor.h"

// Gives scripts a thin layer over connections, networked objects and the network interface. Text
// arguments are turned into numbers, addresses or objects and passed to the engine, and a result
// goes back as an integer or text. In methods the script's own arguments start at argv[2], in
// plain functions at argv[1], and the declared argument counts include the entries before them.
// Objects named by a script are looked up and type-checked before use, so a bad name ends in a
// console error.
DefineConsoleLibrary(netConnectionFunctions)

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "Returns the address we're connected to.")
{
   // A local connection is answered before any address is formatted, so scripts must expect a word
   // here that is not an address.
   if (object->isLocalConnection())
      return "local";
   // The text must outlive this call, so it goes into the console's return buffer and not into a
   // local array.
   char* buffer = Con::getReturnBuffer(Net::AddressStringSize);
   Net::addressToString(object->getNetAddress(), buffer);
   return buffer;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "(float packetLoss, int delay)")
{
   object->setSimulatedNetParams(Str::toFloat(argv[2]), U32(Str::toInt(argv[3])));
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "conn.getPing()")
{
   return object->getRoundTripTime();
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "conn.getPacketLoss()")
{
   // The loss is scaled from a fraction to whole percent and the cast cuts off the rest: 0.058
   // gives 5, not 6.
   return S32(object->getPacketLoss() * 100.0f);
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "conn.checkMaxRate()")
{
   object->checkMaxRate();
}

ConsoleMethod(NetConnection, connect, void, 3, 3,
              "(string remoteAddress) Connects this NC object to the remote address.")
{
   NetAddress address;
   // Parsing comes first, so text that gives no address is reported and the connection is left
   // untouched.
   if (Net::stringToAddress(argv[2], &address))
      object->connect(&address);
   else
      Con::errorf("NetConnection::connect: invalid address - %s", argv[2]);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2,
              "Connects a connection to the server running in the same process.")
{
   const char* reason = object->connectLocal();
   const dsize_t length = Str::length(reason);
   char* buffer = Con::getReturnBuffer(length + 1);
   Str::copy(buffer, reason);
   return buffer;
}

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3,
              "( S32 ghostID ) Convert a ghost id from this connection to a real id.")
{
   NetObject* ghost = object->resolveGhost(Str::toInt(argv[2]));
   // 0 stands for no ghost, so scripts can test the result as a truth value.
   return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3,
              "( S32 ghostIdx) Convert a ghost index from this connection to a real id.")
{
   NetObject* parent = object->resolveGhostParent(Str::toInt(argv[2]));
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(NetConnection, getGhostID, S32, 3, 3,
              "( S32 realID ) Convert a real id to the ghost id for this connection.")
{
   // The cast gives null both for an unknown object and for one that is not a NetObject, so one
   // test covers both.
   NetObject* target = dynamic_cast<NetObject*>(Sim::findObject(argv[2]));
   if (!target) {
      Con::errorf("NetConnection::serverToGhostID - could not find specified object");
      // Failure is -1 here, while the two lookups above answer 0.
      return -1;
   }
   return object->getGhostIndex(target);
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "()Returns number of ghosts active.")
{
   return object->getGhostsActive();
}

ConsoleMethod(NetObject, scopeToClient, void, 3, 3,
              "(NetConnection %client)Cause the NetObject to be forced as scoped on the specified NetConnection.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[2]));
   if (!connection) {
      Con::errorf("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->objectLocalScopeAlways(object);
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3,
              "clearScopeToClient(%client)Undo the effects of a scopeToClient() call.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[2]));
   if (!connection) {
      Con::errorf("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->objectLocalClearAlways(object);
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "Always scope this object on all connections.")
{
   object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2,
              "() For a ghost (the copy a client gets of a server's object), its index on the connection; -1 for any "
              "other object.")
{
   return object->getNetIndex();
}

ConsoleFunction(XNetSetLogging, void, 2, 2,
                "(on) While on, prints a line for every packet header built or read and for every ping and "
                "acknowledgement sent, to follow the connection protocol.")
{
   ConnectionProtocol::setLogging(Str::toBool(argv[1]));
}

ConsoleFunctionGroupBegin(NetInterface, "Global control functions for the netInterfaces.");

ConsoleFunction(allowConnections, void, 2, 2, "allowConnections(bool);")
{
   // Without a network interface the call does nothing, and the setting is not kept for later.
   if (GNet)
      GNet->setAllowsConnections(Str::toBool(argv[1]));
}

ConsoleFunctionGroupEnd(NetInterface);
