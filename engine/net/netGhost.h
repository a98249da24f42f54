#pragma once
// The records a server-side connection keeps for the objects it ghosts, and
// the references a packet keeps for the updates it carried.
#include "base/types.h"

class NetConnection;
class NetObject;
struct GhostRef;

struct GhostInfo
{
   enum Flags
   {
      InScope = 0x2,
      ScopeAlways = 0x4,
      NotYetGhosted = 0x8,
      Ghosting = 0x10,
      KillGhost = 0x20,
      KillingGhost = 0x40,
      ScopedEvent = 0x80,
      ScopeLocalAlways = 0x100,
   };

   NetObject* object = nullptr;
   /// Bits still to send; all ones for a new ghost.
   U32 updateMask = 0;
   U32 updateSkipCount = 0;
   U32 flags = 0;
   F32 priority = 0.0f;
   /// The references of this record in packets still in flight, newest first.
   GhostRef* updateChain = nullptr;
   GhostInfo* nextObjectRef = nullptr;
   GhostInfo* prevObjectRef = nullptr;
   NetConnection* connection = nullptr;
   GhostInfo* nextLookup = nullptr;
   /// Fixed: the record's place in the pool.
   U32 ghostIndex = 0;
   /// Its current place in the ghost array.
   U32 arrayIndex = 0;
};

/// One ghost written into one packet.
struct GhostRef
{
   U32 mask;
   /// GhostInfo::Ghosting for a creation, KillingGhost for a kill, else 0.
   U32 ghostInfoFlags;
   GhostInfo* ghost;
   GhostRef* nextRef;
   GhostRef* nextUpdateChain;
};
