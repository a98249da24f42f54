/*
 * Creates four root groups under fixed ids and keeps pointers to two of them, so NetObject reaches
 * the ghost-always set and the clients without looking them up by name.
 */
#include "net/netRootGroups.h"

#include "sim/simBase.h"

namespace
{
SimObjectPtr<SimSet> sGhostAlwaysSet;
SimObjectPtr<SimGroup> sClientGroup;
}

void NetRootGroups::add()
{
   sGhostAlwaysSet = Sim::addRootGroup<SimSet>("GhostAlwaysSet", 1028);
   sClientGroup = Sim::addRootGroup<SimGroup>("ClientGroup", 1034);
   Sim::addRootGroup<SimGroup>("TCPGroup", 1038);
   Sim::addRootGroup<SimGroup>("ClientConnectionGroup", 1039);
}

SimSet* NetRootGroups::ghostAlwaysSet()
{
   return sGhostAlwaysSet;
}

SimGroup* NetRootGroups::clientGroup()
{
   return sClientGroup;
}
