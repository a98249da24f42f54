#include "net/netRootGroups.h"
#include "net/netObject.h"

#include "net/netConnection.h"
#include "net/netGhost.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::sDirtyList = nullptr;

NetObject::NetObject() = default;

NetObject::~NetObject()
{
   leaveDirtyList();
}

void NetObject::leaveDirtyList()
{
   if (!dirtyMaskBits && !prevDirtyList && sDirtyList != this)
      return;
   if (prevDirtyList)
      prevDirtyList->nextDirtyList = nextDirtyList;
   else if (sDirtyList == this)
      sDirtyList = nextDirtyList;
   if (nextDirtyList)
      nextDirtyList->prevDirtyList = prevDirtyList;
   prevDirtyList = nextDirtyList = nullptr;
   dirtyMaskBits = 0;
}

bool NetObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if ((netFlags & ScopeAlways) && isGhostable() && !isGhost())
      setScopeAlways();
   return true;
}

void NetObject::onRemove()
{
   while (firstObjectRef)
      firstObjectRef->connection->detachObject(firstObjectRef);
   leaveDirtyList();
   // A ghost removed by script gives up its slot in the connection's table.
   if (isGhost())
      if (NetConnection* owner = dynamic_cast<NetConnection*>(getGroup()))
         owner->ghostRemoved(this);
   Parent::onRemove();
}

void NetObject::setMaskBits(U32 mask)
{
   if (!mask)
      return;
   if (!dirtyMaskBits) {
      prevDirtyList = nullptr;
      nextDirtyList = sDirtyList;
      if (sDirtyList)
         sDirtyList->prevDirtyList = this;
      sDirtyList = this;
   }
   dirtyMaskBits |= mask;
}

void NetObject::collapseDirtyList()
{
   // Taken off the list as it is walked: the records may be freed below.
   while (NetObject* object = sDirtyList) {
      const U32 mask = object->dirtyMaskBits;
      object->leaveDirtyList();
      if (object->isRemoved() || !mask)
         continue;
      for (GhostInfo* info = object->firstObjectRef; info; info = info->nextObjectRef) {
         if (!info->updateMask) {
            info->updateMask = mask;
            info->connection->ghostPushNonZero(info);
         }
         else
            info->updateMask |= mask;
      }
   }
}

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   netFlags |= ScopeAlways;
   if (SimSet* ghostAlways = NetRootGroups::ghostAlwaysSet())
      ghostAlways->addObject(this);
   SimGroup* clients = NetRootGroups::clientGroup();
   if (!clients)
      return;
   // Every connection that scopes takes it, also one still in its
   // ghost-always phase (a player whose ghosts are loading, or whose
   // onGhostAlwaysObjectsReceived made this object): the object goes to it
   // as a normal ghost once the phase ends.
   Vector<SimObject*> members;
   clients->snapshot(members);
   for (SimObject* member : members)
      if (NetConnection* connection = dynamic_cast<NetConnection*>(member))
         if (!connection->isRemoved() && connection->isScoping())
            connection->objectInScope(this);
}

F32 NetObject::getUpdatePriority(CameraScopeQuery*, U32, S32 updateSkips)
{
   return F32(updateSkips) * 0.1f;
}

U32 NetObject::packUpdate(NetConnection*, U32, BitStream*)
{
   return 0;
}

void NetObject::unpackUpdate(NetConnection*, BitStream*) {}

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*)
{
   SimGroup* root = Sim::getRootGroup();
   if (!root)
      return;
   for (SimSetIterator walk(root); *walk; ++walk)
      if (NetObject* object = dynamic_cast<NetObject*>(*walk))
         if (object->isGhostable() && !object->isGhostAlways())
            connection->objectInScope(object);
}
