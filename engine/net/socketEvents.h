#pragma once
// The three stream-socket events of the platform (accept, receive, notify).
// Each socket belongs to the TCP object that opened or took it.
struct ConnectedAcceptEvent;
struct ConnectedReceiveEvent;
struct ConnectedNotifyEvent;

namespace SocketEvents
{
void processConnectedAccept(ConnectedAcceptEvent* event);
void processConnectedReceive(ConnectedReceiveEvent* event);
void processConnectedNotify(ConnectedNotifyEvent* event);
}
