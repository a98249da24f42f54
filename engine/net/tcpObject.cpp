#include "net/tcpObject.h"

#include <cstring>

#include "base/str.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "script/console.h"
#include "sim/simDictionary.h"
#include "sim/simEvent.h"
#include "sim/simSet.h"

IMPLEMENT_CONOBJECT(TCPObject);

namespace
{
// Objects by socket, chained per bucket (socket AND 255).
TCPObject* sTable[TCPObject::TableSize] = {};

// The connection a connect request is offering to scripts right now; only
// that socket may be taken over, and only while its request is raised.
NetSocket sOffered = InvalidSocket;

U32 bucketOf(NetSocket tag)
{
   return U32(tag) & (TCPObject::TableSize - 1);
}
}

TCPObject::TCPObject() = default;

TCPObject::~TCPObject()
{
   disconnect();
}

TCPObject* TCPObject::find(NetSocket tag)
{
   if (tag == InvalidSocket)
      return nullptr;
   for (TCPObject* walk = sTable[bucketOf(tag)]; walk; walk = walk->mNext)
      if (walk->mTag == tag)
         return walk;
   return nullptr;
}

void TCPObject::addToTable(NetSocket tag)
{
   removeFromTable();
   mTag = tag;
   if (tag == InvalidSocket)
      return;
   TCPObject*& head = sTable[bucketOf(tag)];
   mNext = head;
   head = this;
}

void TCPObject::removeFromTable()
{
   if (mTag != InvalidSocket) {
      for (TCPObject** walk = &sTable[bucketOf(mTag)]; *walk; walk = &(*walk)->mNext)
         if (*walk == this) {
            *walk = mNext;
            break;
         }
   }
   mNext = nullptr;
   mTag = InvalidSocket;
}

// ==========================================================================
// Creation
// ==========================================================================
bool TCPObject::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc != 1)
      return false;
   // Only the connection being offered right now: any other number could be
   // a socket that belongs to someone else.
   const NetSocket tag = NetSocket(Str::toInt(argv[0]));
   if (tag == InvalidSocket || tag != sOffered) {
      Con::errorf("TCPObject: no connect request is offering socket %s.", argv[0]);
      return false;
   }
   sOffered = InvalidSocket;
   addToTable(tag);
   mState = Connected;
   return true;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A named object gets a namespace of its own, so its callbacks can be
   // written for it alone.
   const char* name = getName();
   if (name && *name && Con::linkNamespaces(getClassName(), name))
      setNamespace(Con::lookupNamespace(name));
   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::findRootGroup("TCPGroup")))
      group->addObject(this);
   return true;
}

void TCPObject::onRemove()
{
   // Deleted from one of its own callbacks it lingers until the pass ends:
   // it must not hear of its socket again.
   disconnect();
   Parent::onRemove();
}

// ==========================================================================
// Socket operations
// ==========================================================================
void TCPObject::connect(const char* address)
{
   disconnect();
   const NetSocket tag = Net::openConnectTo(address);
   if (tag == InvalidSocket) {
      // No socket, so no notice will ever come: say so now.
      onConnectFailed();
      return;
   }
   addToTable(tag);
}

void TCPObject::listen(U16 port)
{
   disconnect();
   const NetSocket tag = Net::openListenPort(port);
   if (tag == InvalidSocket) {
      Con::errorf("TCPObject: unable to listen on port %d.", S32(port));
      return;
   }
   mState = Listening;
   addToTable(tag);
}

void TCPObject::disconnect()
{
   // A connection closed for a refused send is heard of no more once the
   // object disconnects again, or connects or listens anew.
   if (mClosedEvent)
      Sim::cancelEvent(mClosedEvent);
   mClosedEvent = 0;
   // What waits to be sent still goes out; the socket closes after it.
   if (mTag != InvalidSocket)
      Net::closeConnectTo(mTag);
   removeFromTable();
   mState = Disconnected;
   // What was left of the last line belongs to that stream alone.
   mLine.clear();
   stopWaiting();
}

class TCPObject::ClosedEvent : public SimEvent
{
public:
   void process(SimObject* object) override
   {
      TCPObject* tcp = static_cast<TCPObject*>(object);
      tcp->mClosedEvent = 0;
      Sim::DeleteGuard guard;
      tcp->onDisconnect();
   }
};

void TCPObject::send(const U8* buffer, U32 size)
{
   if (mTag == InvalidSocket || !size)
      return;
   const U64 waiting = Net::waitingBytes(mTag);
   if (waiting + size > MaxWaitingBytes) {
      refuseSend(size, waiting);
      return;
   }
   Net::sendtoSocket(mTag, buffer, S32(size));
}

void TCPObject::refuseSend(U32 size, U64 waiting)
{
   const char* name = getName();
   Con::errorf("%s %s: %u bytes were not sent, nor is anything after them: %llu bytes already wait for the peer to "
               "take them; the connection closes once they are sent.",
               getClassName(), name && *name ? name : getIdString(), size, static_cast<unsigned long long>(waiting));
   // Called from the script's own send: the script hears of the close at the
   // next step, not in the middle of its call.
   disconnect();
   mClosedEvent = Sim::postCurrentEvent(this, new ClosedEvent);
}

// ==========================================================================
// Receiving
// ==========================================================================
void TCPObject::receive(U8* buffer, U32 size)
{
   if (mWaiting) {
      mHeld.append(reinterpret_cast<const char*>(buffer), size);
      return;
   }
   // Once the connection is closed (by a handler, or for a line too long),
   // the rest of what it sent is dropped; so is everything once the game was
   // asked to quit, which no script should hear of after asking.
   const NetSocket from = mTag;
   while (size && !isDeleted() && mTag == from && !Platform::quitRequested()) {
      U32 used = onReceive(buffer, size);
      if (used > size)
         used = size;
      buffer += used;
      size -= used;
      if (mWaiting) {
         mHeld.append(reinterpret_cast<const char*>(buffer), size);
         return;
      }
      if (!used)
         break;
   }
}

// ==========================================================================
// Waiting for the next step
// ==========================================================================
class TCPObject::NextStepEvent : public SimEvent
{
public:
   void process(SimObject* object) override { static_cast<TCPObject*>(object)->resume(); }
};

void TCPObject::waitForNextStep()
{
   if (mWaiting)
      return;
   mWaiting = true;
   if (mTag != InvalidSocket)
      Net::setReceiving(mTag, false);
   // Posted for now during a step, an event runs at the start of the next.
   mNextStepEvent = Sim::postCurrentEvent(this, new NextStepEvent);
}

void TCPObject::stopWaiting()
{
   if (mNextStepEvent)
      Sim::cancelEvent(mNextStepEvent);
   mNextStepEvent = 0;
   mWaiting = false;
   mEndHeld = false;
   std::string().swap(mHeld);
}

void TCPObject::resume()
{
   Sim::DeleteGuard guard;
   mNextStepEvent = 0;
   mWaiting = false;
   const NetSocket from = mTag;
   onNextStep();
   if (mWaiting || isDeleted() || mTag != from)
      return;
   std::string held;
   held.swap(mHeld);
   receive(reinterpret_cast<U8*>(held.data()), U32(held.size()));
   if (mWaiting || isDeleted() || mTag != from)
      return;
   if (mEndHeld) {
      mEndHeld = false;
      onDisconnect();
   }
   else if (mTag != InvalidSocket)
      Net::setReceiving(mTag, true);
}

U32 TCPObject::onReceive(U8* buffer, U32 size)
{
   return parseLine(buffer, size);
}

U32 TCPObject::parseLine(U8* buffer, U32 size)
{
   if (!size)
      return 0;
   U32 end = 0;
   while (end < size && buffer[end] != '\n' && buffer[end] != 0)
      ++end;
   const bool reachedEnd = end == size;

   if (reachedEnd || !mLine.empty()) {
      // A CR that ends the line is no part of it, but may still wait here.
      const size_t length = mLine.size() + end;
      const bool crLast = end ? buffer[end - 1] == '\r' : !mLine.empty() && mLine.back() == '\r';
      if (length > MaxLineLength + (crLast ? 1 : 0)) {
         refuseLongLine();
         return size;
      }
      mLine.append(reinterpret_cast<const char*>(buffer), end);
      if (reachedEnd)
         return size;
      // Taken out before delivery: the line's handler may start a new one.
      std::string line;
      line.swap(mLine);
      if (!line.empty() && line.back() == '\r')
         line.pop_back();
      onLine(line.c_str());
      return end + 1;
   }

   buffer[end] = 0;
   if (end && buffer[end - 1] == '\r')
      buffer[end - 1] = 0;
   onLine(reinterpret_cast<const char*>(buffer));
   return end + 1;
}

void TCPObject::refuseLongLine()
{
   const char* name = getName();
   Con::errorf("%s %s: a line longer than %u bytes arrived; the connection is closed.", getClassName(),
               name && *name ? name : getIdString(), U32(MaxLineLength));
   mLine.clear();
   disconnect();
   onDisconnect();
}

// ==========================================================================
// Notices
// ==========================================================================
void TCPObject::onLine(const char* line)
{
   Con::executefObject(this, 2, "onLine", line);
}

void TCPObject::onDNSResolved()
{
   mState = DNSResolved;
   Con::executefObject(this, 1, "onDNSResolved");
}

void TCPObject::onDNSFailed()
{
   // The socket is of no further use; the script may connect again at once.
   disconnect();
   Con::executefObject(this, 1, "onDNSFailed");
}

void TCPObject::onConnected()
{
   mState = Connected;
   Con::executefObject(this, 1, "onConnected");
}

void TCPObject::onConnectFailed()
{
   // The socket is of no further use; the script may connect again at once.
   disconnect();
   Con::executefObject(this, 1, "onConnectFailed");
}

void TCPObject::onConnectRequest(const NetAddress* address, NetSocket socket)
{
   char addressText[Net::AddressStringSize];
   Net::addressToString(address, addressText);
   char tagText[16];
   Str::format(tagText, sizeof(tagText), "%d", S32(socket));
   Con::executefObject(this, 3, "onConnectRequest", addressText, tagText);
}

void TCPObject::onDisconnect()
{
   if (!mLine.empty()) {
      std::string line;
      line.swap(mLine);
      onLine(line.c_str());
   }
   mState = Disconnected;
   if (!isDeleted())
      Con::executefObject(this, 1, "onDisconnect");
}

// ==========================================================================
// Socket events
// ==========================================================================
void TCPObject::processConnectedReceive(ConnectedReceiveEvent* event)
{
   Sim::DeleteGuard guard;
   TCPObject* object = find(NetSocket(event->tag));
   if (!object) {
      // What arrived before its owner closed the socket is simply dropped.
      if (!Net::isClosing(NetSocket(event->tag)))
         Con::printf("Got bad connected receive event.");
      return;
   }
   if (event->size <= ConnectedReceiveEvent::HeaderSize)
      return;
   U32 size = U32(event->size - ConnectedReceiveEvent::HeaderSize);
   if (size > sizeof(event->data))
      size = sizeof(event->data);
   object->receive(event->data, size);
}

void TCPObject::processConnectedAccept(ConnectedAcceptEvent* event)
{
   Sim::DeleteGuard guard;
   const NetSocket incoming = NetSocket(event->connectionTag);
   if (incoming == InvalidSocket)
      return;
   sOffered = incoming;
   if (TCPObject* listener = find(NetSocket(event->portTag)))
      listener->onConnectRequest(&event->address, incoming);
   const bool claimed = sOffered != incoming;
   sOffered = InvalidSocket;
   // Nobody took the connection: it would stay open, unread, for good.
   if (!claimed)
      Net::closeConnectTo(incoming);
}

void TCPObject::processConnectedNotify(ConnectedNotifyEvent* event)
{
   Sim::DeleteGuard guard;
   TCPObject* object = find(NetSocket(event->tag));
   if (!object)
      return;
   switch (event->state) {
   case ConnectedNotifyEvent::DNSResolved:
      object->onDNSResolved();
      break;
   case ConnectedNotifyEvent::DNSFailed:
      object->onDNSFailed();
      break;
   case ConnectedNotifyEvent::Connected:
      object->onConnected();
      break;
   case ConnectedNotifyEvent::ConnectFailed:
      object->onConnectFailed();
      break;
   case ConnectedNotifyEvent::Disconnected:
      // The end comes after all that was sent before it.
      if (object->mWaiting)
         object->mEndHeld = true;
      else
         object->onDisconnect();
      break;
   default:
      break;
   }
}
