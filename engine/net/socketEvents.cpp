/*
 * Forwards each stream-socket event to the static TCPObject handler of the same name, which looks
 * up the owning object by its socket.
 */
#include "net/socketEvents.h"

#include "net/tcpObject.h"

// Connected sockets belong to the TCP objects.
void SocketEvents::processConnectedAccept(ConnectedAcceptEvent* event)
{
   TCPObject::processConnectedAccept(event);
}

void SocketEvents::processConnectedReceive(ConnectedReceiveEvent* event)
{
   TCPObject::processConnectedReceive(event);
}

void SocketEvents::processConnectedNotify(ConnectedNotifyEvent* event)
{
   TCPObject::processConnectedNotify(event);
}
