#include "net/socketEvents.h"

#include "base/log.h"
#include "platform/event.h"
#include "platform/platformNet.h"

void SocketEvents::processConnectedAccept(ConnectedAcceptEvent* event)
{
   // Nobody listens for it: the new connection is closed rather than left open.
   Net::closeSocket(NetSocket(event->connectionTag));
}

void SocketEvents::processConnectedReceive(ConnectedReceiveEvent*)
{
   Con::printf("Got bad connected receive event.");
}

void SocketEvents::processConnectedNotify(ConnectedNotifyEvent*) {}
