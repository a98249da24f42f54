#pragma once
// A Sim object that can be ghosted: copies of it ("ghosts") live on clients
// and receive only what changed. State is marked dirty with mask bits, which
// every connection that ghosts the object folds into its ghost record.
#include "sim/simBase.h"

class BitStream;
class NetConnection;
class NetObject;
struct GhostInfo;

/// The camera of a scope query; nothing in the engine reads it yet.
struct CameraScopeQuery
{
   NetObject* camera = nullptr;
   F32 pos[3] = {0.0f, 0.0f, 0.0f};
   F32 orientation[3] = {0.0f, 1.0f, 0.0f};
   F32 fov = 0.785375f;
   F32 sinFov = 0.7071f;
   F32 cosFov = 0.7071f;
   F32 visibleDistance = 1.0f;
};

class NetObject : public SimObject
{
   typedef SimObject Parent;
   friend class NetConnection;
   friend class GhostAlwaysObjectEvent;

public:
   enum NetFlags
   {
      IsGhost = 0x2,
      ScopeAlways = 0x40,
      ScopeLocal = 0x80,
      Ghostable = 0x100,
   };

   NetObject();
   ~NetObject() override;
   DECLARE_CONOBJECT(NetObject);

   bool onAdd() override;
   void onRemove() override;

   /// Marks state to send; the object joins the dirty list.
   void setMaskBits(U32 mask);
   U32 getDirtyMaskBits() const { return dirtyMaskBits; }
   /// Ghostable objects that are not ghosts only: every client gets one.
   void setScopeAlways();

   bool isGhost() const { return (netFlags & IsGhost) != 0; }
   bool isGhostable() const { return (netFlags & Ghostable) != 0; }
   bool isScopeLocal() const { return (netFlags & ScopeLocal) != 0; }
   bool isGhostAlways() const { return (netFlags & ScopeAlways) != 0; }
   U32 getNetFlags() const { return netFlags; }
   S32 getNetIndex() const { return netIndex; }
   NetObject* getServerObject() const { return serverObject; }

   virtual F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips);
   /// Writes the state of `mask`; returns the bits still to send.
   virtual U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   virtual void unpackUpdate(NetConnection* connection, BitStream* stream);
   virtual void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query);

   /// Folds every dirty object's bits into its ghost records.
   static void collapseDirtyList();

protected:
   U32 dirtyMaskBits = 0;
   NetObject* prevDirtyList = nullptr;
   NetObject* nextDirtyList = nullptr;
   SimObjectPtr<NetObject> serverObject;
   U32 netFlags = 0;
   S32 netIndex = -1;
   /// The ghost records of this object, one per connection ghosting it.
   GhostInfo* firstObjectRef = nullptr;

private:
   void leaveDirtyList();
   static NetObject* sDirtyList;
};
