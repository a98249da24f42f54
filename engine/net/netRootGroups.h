#pragma once
// The named root groups the network code owns: the objects every client is
// sent, the server's client connections, the TCP objects and the client-side
// connection.
class SimGroup;
class SimSet;

namespace NetRootGroups
{
/// Creates them under the root group (at start-up, after Sim::init).
void add();
/// Null before add().
SimSet* ghostAlwaysSet();
SimGroup* clientGroup();
}
