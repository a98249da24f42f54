#pragma once
// The socket layer as start-up, the main loop and the script functions see
// it; the socket layer replaces the bodies.
#include "platform/types.h"

namespace NetHooks
{
/// False when the network cannot be used at all.
bool init();
void shutdown();
/// Turns what arrived on the sockets into events.
void process();
/// Opens the game's datagram port; true on success.
bool openPort(S32 port);
}
