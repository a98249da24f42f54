#pragma once
// The telnet script debugger as start-up, the main loop and shut-down see
// it; its own code replaces the bodies.
namespace TelnetHooks
{
void createDebugger();
void processDebugger();
void destroyDebugger();
}
