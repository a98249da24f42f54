#pragma once
// A message that one end of a connection posts and the other end recreates
// (by network class id) and runs. Delivery rides on the packet notices of
// the protocol: an event is acknowledged only as part of the packet that
// carried it.
#include "script/consoleObject.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
public:
   enum GuaranteeType
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2,
   };
   /// Which connections may receive an event class (its registration).
   enum Direction
   {
      EitherDirection = 0,
      ServerToClient = 1,
      ClientToServer = 2,
   };

   /// Destroyed when the last note holding it releases it.
   S32 refCount = 0;
   S32 guaranteeType = GuaranteedOrdered;
   /// On the receiver: the Sim id of the connection that delivered it.
   U32 sourceConnectionId = 0;

   ~NetEvent() override = default;

   void incRef() { refCount++; }
   void decRef()
   {
      if (--refCount <= 0)
         delete this;
   }

   /// For recording start blocks; the packed form by default.
   virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   virtual void process(NetConnection* connection) = 0;
   virtual void notifySent(NetConnection* connection) {}
   virtual void notifyDelivered(NetConnection* connection, bool madeIt) {}
   /// About what the event holds in memory while it waits on a connection:
   /// what a connection may hold for a peer that takes nothing is bounded by it.
   virtual U32 getMemorySize() const { return 128; }
};

/// One posting of an event on a connection: in a send queue, in a packet, or
/// waiting in a receive or acknowledgement queue.
struct NetEventNote
{
   NetEvent* event;
   /// -1 for events that are not ordered.
   S32 seqCount;
   NetEventNote* nextEvent;

   static NetEventNote* alloc();
   static void free(NetEventNote* note);
};

// Registration of an event class: network class group "game", type "event",
// and the direction it may travel.
#define IMPLEMENT_CO_NETEVENT_DIR(className, direction)                                        \
   AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }       \
   AbstractClassRep* className::getStaticClassRep() { return &dynClassRep; }                  \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); } \
   ConcreteClassRep<className> className::dynClassRep(#className, 1, AbstractClassRep::NetClassTypeEvent, \
                                                      direction, className::getParentStaticClassRep())
