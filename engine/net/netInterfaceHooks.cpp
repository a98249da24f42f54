/*
 * Connects the engine's event and start-up calls to the networking layer. The three connected
 * events pass unchanged to TCPObject, while the connection, packet and string table hooks do
 * nothing. The two set-up calls give scripts a master server variable and create four root groups
 * under fixed ids.
 */
#include "net/netInterfaceHooks.h"

#include "net/tcpObject.h"
#include "script/console.h"
#include "sim/simSet.h"
#include "sim/simDictionary.h"

// No connections exist yet, so there is nothing to send, dispatch or time out.
namespace
{
const char* sMasterServerAddress = "";
}

void NetInterfaceHooks::processServer() {}
void NetInterfaceHooks::processClient() {}
void NetInterfaceHooks::checkTimeouts() {}
void NetInterfaceHooks::processPacket(PacketReceiveEvent*) {}
void NetInterfaceHooks::processConnectedAccept(ConnectedAcceptEvent* event)
{
   TCPObject::processConnectedAccept(event);
}
void NetInterfaceHooks::processConnectedReceive(ConnectedReceiveEvent* event)
{
   TCPObject::processConnectedReceive(event);
}
void NetInterfaceHooks::processConnectedNotify(ConnectedNotifyEvent* event)
{
   TCPObject::processConnectedNotify(event);
}
void NetInterfaceHooks::createStringTable() {}
void NetInterfaceHooks::destroyStringTable() {}

void NetInterfaceHooks::initNetVariables()
{
   // The console gets the address of the pointer, not of the text, so the pointer needs static
   // storage.
   Con::addVariable("MasterServerAddress", TypeString, &sMasterServerAddress);
}

void NetInterfaceHooks::addRootGroups()
{
   Sim::addRootGroup<SimSet>("GhostAlwaysSet", 1028);
   Sim::addRootGroup<SimGroup>("ClientGroup", 1034);
   Sim::addRootGroup<SimGroup>("TCPGroup", 1038);
   Sim::addRootGroup<SimGroup>("ClientConnectionGroup", 1039);
}
