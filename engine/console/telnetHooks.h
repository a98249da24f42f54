#pragma once
// The telnet console and the telnet script debugger as start-up, the main
// loop and shut-down see them; their own code replaces the bodies.
namespace TelnetHooks
{
void createConsole();
void processConsole();
void destroyConsole();
}
