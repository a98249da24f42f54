#pragma once
// Two small classes to try events and ghosting from script: a message event
// that the receiver prints, and an object ghosted to every client.
#include "net/netEvent.h"
#include "net/netObject.h"

class SimpleMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   SimpleMessageEvent(const char* message = nullptr);
   ~SimpleMessageEvent() override;
   DECLARE_CONOBJECT(SimpleMessageEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   U32 getMemorySize() const override;

private:
   char* mMessage = nullptr;
};

class SimpleNetObject : public NetObject
{
   typedef NetObject Parent;

public:
   SimpleNetObject();
   DECLARE_CONOBJECT(SimpleNetObject);

   /// Longer texts are cut to the 255 characters the field holds.
   void setMessage(const char* message);
   const char* getMessage() const { return message; }

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

private:
   char message[256];
};
