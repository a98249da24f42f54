/*
 * Sends short texts through both network paths. SimpleMessageEvent owns a copy of its text, which
 * the receiver prints with its connection's id. SimpleNetObject marks itself dirty when its text
 * changes, and its ghosts print each update.
 */
#include "net/netTest.h"

#include "base/log.h"
#include "base/memory.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent);
IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);

SimpleMessageEvent::SimpleMessageEvent(const char* message)
{
   if (message)
      mMessage = Str::duplicate(message);
}

SimpleMessageEvent::~SimpleMessageEvent()
{
   if (mMessage)
      Memory::release(mMessage);
}

U32 SimpleMessageEvent::getMemorySize() const
{
   return U32(sizeof(*this)) + (mMessage ? U32(Str::length(mMessage)) + 1 + 16 : 0);
}

void SimpleMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeString(mMessage ? mMessage : "", 255);
}

void SimpleMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   // Room for the 255 characters pack writes at most, plus the terminator.
   char text[256];
   stream->readString(text);
   mMessage = Str::duplicate(text);
}

void SimpleMessageEvent::process(NetConnection* connection)
{
   Con::printf("RMSG %d  %s", S32(connection->getId()), mMessage ? mMessage : "");
}

SimpleNetObject::SimpleNetObject()
{
   Str::copy(message, "Hello World!");
   // Set before registration, because NetObject::onAdd reads these flags to put the object in
   // scope for the clients.
   netFlags |= Ghostable | ScopeAlways;
}

void SimpleNetObject::setMessage(const char* text)
{
   Str::copyN(message, text ? text : "", sizeof(message) - 1);
   message[sizeof(message) - 1] = 0;
   setMaskBits(1);
}

U32 SimpleNetObject::packUpdate(NetConnection*, U32, BitStream* stream)
{
   stream->writeString(message, 255);
   // The whole text is written whatever the mask says, so no bits remain to be sent.
   return 0;
}

void SimpleNetObject::unpackUpdate(NetConnection*, BitStream* stream)
{
   stream->readString(message);
   Con::printf("Got message: %s", message);
}
