#include "console/telnetHooks.h"

// No telnet service yet: nothing listens, so there is nothing to poll.
void TelnetHooks::createConsole() {}
void TelnetHooks::processConsole() {}
void TelnetHooks::destroyConsole() {}
