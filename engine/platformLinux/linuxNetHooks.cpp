#include "platform/platformNetHooks.h"

// No sockets yet: the network starts (there is nothing that can fail) and
// no port can be opened.
bool NetHooks::init()
{
   return true;
}

void NetHooks::shutdown() {}
void NetHooks::process() {}

bool NetHooks::openPort(S32)
{
   return false;
}
