#pragma once
// What the game loop and the event handlers call in the networking layer;
// NetInterface, the network string table and the TCP objects replace the bodies.
struct PacketReceiveEvent;
struct ConnectedAcceptEvent;
struct ConnectedReceiveEvent;
struct ConnectedNotifyEvent;

namespace NetInterfaceHooks
{
/// Sends the due packets of the server-side connections.
void processServer();
/// Sends the due packets of the client-side connections.
void processClient();
/// Resends connect requests and times out silent connections.
void checkTimeouts();
void processPacket(PacketReceiveEvent* event);
void processConnectedAccept(ConnectedAcceptEvent* event);
void processConnectedReceive(ConnectedReceiveEvent* event);
void processConnectedNotify(ConnectedNotifyEvent* event);

void createStringTable();
void destroyStringTable();
/// Binds "MasterServerAddress" (text, empty at start).
void initNetVariables();
/// Adds the networking layer's named root groups (after Sim::init):
/// "GhostAlwaysSet", "ClientGroup", "TCPGroup" and "ClientConnectionGroup".
void addRootGroups();
}
