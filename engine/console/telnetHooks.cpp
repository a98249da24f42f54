#include "console/telnetHooks.h"

// No telnet service yet: nothing listens, so there is nothing to poll.
void TelnetHooks::createDebugger() {}
void TelnetHooks::processDebugger() {}
void TelnetHooks::destroyDebugger() {}
