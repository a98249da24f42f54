// The event queues of a connection: what is posted, what each packet carries,
// and what its delivery notice does with it.
#include "net/netEvent.h"

#include <cstring>

#include "base/str.h"
#include "core/bitStream.h"
#include "net/netConnection.h"
#include "platform/platformTime.h"

namespace
{
/// What a waiting event costs its connection: the event and its note.
U32 waitingBytes(const NetEvent* event)
{
   return event->getMemorySize() + U32(sizeof(NetEventNote));
}

/// Inserts a note into a queue sorted by sequence, before the first note
/// whose sequence is at least its own.
void insertBySequence(NetEventNote** head, NetEventNote* note)
{
   NetEventNote** walk = head;
   while (*walk && (*walk)->seqCount < note->seqCount)
      walk = &(*walk)->nextEvent;
   note->nextEvent = *walk;
   *walk = note;
}

void release(NetEventNote* note)
{
   note->event->decRef();
   NetEventNote::free(note);
}
}

NetEventNote* NetEventNote::alloc()
{
   // Straight from the heap, whose per-thread caches serve a size asked for
   // this often without its lock: a list of freed notes kept here instead
   // would hold blocks all over the memory a flood of connections took, and
   // keep it from going back to the system.
   return new NetEventNote;
}

void NetEventNote::free(NetEventNote* note)
{
   delete note;
}

bool NetConnection::postNetEvent(NetEvent* event)
{
   const U32 bytes = waitingBytes(event);
   if (sendingEvents && !mBacklogDetail[0] && isNetworkConnection() &&
       mEventBytesWaiting + bytes > MaxWaitingEventBytes)
      Str::format(mBacklogDetail, sizeof(mBacklogDetail), "%u KB of commands and events waited to be sent",
                  U32(MaxWaitingEventBytes / 1024));
   // A connection that went past its bound takes nothing more: it ends at
   // the next look at the connections.
   if (!sendingEvents || mBacklogDetail[0]) {
      if (event->refCount <= 0)
         delete event;
      return false;
   }
   if (!mEventsWaiting)
      mLastEventProgress = Platform::getVirtualMilliseconds();
   mEventsWaiting++;
   mEventBytesWaiting += bytes;
   NetEventNote* note = NetEventNote::alloc();
   note->event = event;
   note->nextEvent = nullptr;
   event->incRef();
   if (event->guaranteeType == NetEvent::GuaranteedOrdered) {
      note->seqCount = S32(nextSendEventSeq++);
      if (mOrderedSendQueueTail)
         mOrderedSendQueueTail->nextEvent = note;
      else
         mOrderedSendQueueHead = note;
      mOrderedSendQueueTail = note;
   }
   else {
      note->seqCount = -1;
      if (mUnorderedSendQueueTail)
         mUnorderedSendQueueTail->nextEvent = note;
      else
         mUnorderedSendQueueHead = note;
      mUnorderedSendQueueTail = note;
   }
   return true;
}

U32 NetConnection::getOrderedSendQueueLength() const
{
   U32 count = 0;
   for (NetEventNote* note = mOrderedSendQueueHead; note; note = note->nextEvent)
      count++;
   return count;
}

U32 NetConnection::getWaitingReceivedEventCount() const
{
   U32 count = 0;
   for (NetEventNote* note = mReceiveQueueHead; note; note = note->nextEvent)
      count++;
   return count;
}

void NetConnection::writeEvents(BitStream* stream, PacketNotice* notice)
{
   NetEventNote* packetHead = nullptr;
   NetEventNote** packetTail = &packetHead;
   bool wroteAny = false;

   // Writes one event; on overflow the stream is put back and the event is
   // left for a later packet (or, when even an empty packet cannot hold it,
   // the connection is told it cannot go on).
   auto writeOne = [&](NetEventNote* note, bool ordered, S32& previous) {
      const U32 start = stream->getBitPosition();
      const S32 savedPrevious = previous;
      char savedStrings[256];
      if (char* strings = stream->getStringBuffer())
         std::memcpy(savedStrings, strings, sizeof(savedStrings));
      stream->writeFlag(true);
      if (ordered) {
         if (!stream->writeFlag(note->seqCount == previous + 1))
            stream->writeInt(note->seqCount & 127, 7);
         previous = note->seqCount;
      }
      writeClassId(*stream, U32(note->event->getClassRep()->getClassId(netClassGroup)),
                   AbstractClassRep::NetClassTypeEvent, netClassGroup);
      note->event->pack(this, stream);
      if (!stream->hasError())
         return true;
      stream->clearError();
      stream->setBitPosition(start);
      if (char* strings = stream->getStringBuffer())
         std::memcpy(strings, savedStrings, sizeof(savedStrings));
      previous = savedPrevious;
      if (!wroteAny)
         mEventTooLarge = true;
      return false;
   };

   S32 unused = 0;
   while (mUnorderedSendQueueHead && hasRoom(stream) && !mEventTooLarge) {
      NetEventNote* note = mUnorderedSendQueueHead;
      if (!writeOne(note, false, unused))
         break;
      wroteAny = true;
      mUnorderedSendQueueHead = note->nextEvent;
      if (!mUnorderedSendQueueHead)
         mUnorderedSendQueueTail = nullptr;
      note->nextEvent = nullptr;
      *packetTail = note;
      packetTail = &note->nextEvent;
   }
   if (mEventTooLarge)
      return;
   stream->writeFlag(false);

   S32 previous = -2;
   while (mOrderedSendQueueHead && hasRoom(stream) && mOrderedSendQueueHead->seqCount <= lastAckedEventSeq + 126 &&
          !mEventTooLarge) {
      NetEventNote* note = mOrderedSendQueueHead;
      if (!writeOne(note, true, previous))
         break;
      wroteAny = true;
      mOrderedSendQueueHead = note->nextEvent;
      if (!mOrderedSendQueueHead)
         mOrderedSendQueueTail = nullptr;
      note->nextEvent = nullptr;
      *packetTail = note;
      packetTail = &note->nextEvent;
   }
   if (mEventTooLarge)
      return;

   for (NetEventNote* note = packetHead; note; note = note->nextEvent)
      note->event->notifySent(this);
   notice->eventList = packetHead;
   stream->writeFlag(false);
}

bool NetConnection::readOneEvent(BitStream* stream, NetEvent*& event)
{
   event = nullptr;
   const S32 classId = readClassId(*stream, AbstractClassRep::NetClassTypeEvent, netClassGroup);
   ConsoleObject* created =
      classId < 0 ? nullptr : AbstractClassRep::create(netClassGroup, AbstractClassRep::NetClassTypeEvent, U32(classId));
   event = dynamic_cast<NetEvent*>(created);
   if (!event) {
      delete created;
      setLastError("Invalid packet.");
      return false;
   }
   const S32 direction = event->getClassRep()->mNetEventDir;
   if ((direction == NetEvent::ServerToClient && !isConnectionToServer()) ||
       (direction == NetEvent::ClientToServer && isConnectionToServer())) {
      delete event;
      event = nullptr;
      setLastError("Invalid Packet.");
      return false;
   }
   event->sourceConnectionId = getId();
   event->unpack(this, stream);
   if (getLastError()[0]) {
      delete event;
      event = nullptr;
      return false;
   }
   return true;
}

void NetConnection::readEvents(BitStream* stream)
{
   // Unordered events run as they arrive.
   while (stream->readFlag()) {
      if (stream->hasError())
         return;
      NetEvent* event;
      if (!readOneEvent(stream, event))
         return;
      event->incRef();
      event->process(this);
      event->decRef();
      if (isRemoved())
         return;
      if (getLastError()[0]) {
         mBodyRunFailed = true;
         return;
      }
   }

   S32 previous = -2;
   while (stream->readFlag()) {
      if (stream->hasError())
         return;
      S32 sequence;
      if (stream->readFlag())
         sequence = (previous + 1) & 127;
      else
         sequence = stream->readInt(7);
      previous = sequence;
      NetEvent* event;
      if (!readOneEvent(stream, event))
         return;
      U32 expanded = U32(sequence) | (nextRecvEventSeq & ~127u);
      if (expanded < nextRecvEventSeq)
         expanded += 128;
      // A peer of ours sends each sequence once; a second copy is not queued,
      // so the queue never holds more than one window of events.
      bool duplicate = false;
      for (NetEventNote* walk = mReceiveQueueHead; walk; walk = walk->nextEvent)
         if (walk->seqCount == S32(expanded))
            duplicate = true;
      if (duplicate) {
         delete event;
         continue;
      }
      NetEventNote* note = NetEventNote::alloc();
      note->event = event;
      event->incRef();
      note->seqCount = S32(expanded);
      insertBySequence(&mReceiveQueueHead, note);
      mBodyQueuedEvents.push_back(expanded);
   }

   while (mReceiveQueueHead && U32(mReceiveQueueHead->seqCount) == nextRecvEventSeq) {
      NetEventNote* note = mReceiveQueueHead;
      mReceiveQueueHead = note->nextEvent;
      nextRecvEventSeq++;
      note->event->process(this);
      release(note);
      if (isRemoved())
         return;
      if (getLastError()[0]) {
         mBodyRunFailed = true;
         return;
      }
   }
}

void NetConnection::releaseWaiting(NetEventNote* note)
{
   mEventsWaiting--;
   mEventBytesWaiting -= waitingBytes(note->event);
   release(note);
}

const char* NetConnection::checkBacklog(U32 time)
{
   if (!isNetworkConnection())
      return nullptr;
   // Only a peer that answers: a silent one times out on its own.
   if (!mBacklogDetail[0] && mEventsWaiting && !pingSendCount && time - mLastEventProgress > MaxEventStall)
      Str::format(mBacklogDetail, sizeof(mBacklogDetail), "nothing sent was acknowledged for %u seconds",
                  U32(MaxEventStall / 1000));
   return mBacklogDetail[0] ? mBacklogDetail : nullptr;
}

void NetConnection::eventsDelivered(PacketNotice* notice)
{
   NetEventNote* note = notice->eventList;
   notice->eventList = nullptr;
   if (note)
      mLastEventProgress = Platform::getVirtualMilliseconds();
   while (note) {
      NetEventNote* next = note->nextEvent;
      if (note->seqCount < 0) {
         note->event->notifyDelivered(this, true);
         releaseWaiting(note);
      }
      else
         insertBySequence(&mAckQueueHead, note);
      note = next;
   }
   while (mAckQueueHead && mAckQueueHead->seqCount == lastAckedEventSeq + 1) {
      NetEventNote* head = mAckQueueHead;
      mAckQueueHead = head->nextEvent;
      lastAckedEventSeq++;
      head->event->notifyDelivered(this, true);
      releaseWaiting(head);
   }
}

void NetConnection::eventsDropped(PacketNotice* notice)
{
   NetEventNote* note = notice->eventList;
   notice->eventList = nullptr;
   while (note) {
      NetEventNote* next = note->nextEvent;
      if (note->seqCount >= 0) {
         insertBySequence(&mOrderedSendQueueHead, note);
         if (!note->nextEvent)
            mOrderedSendQueueTail = note;
      }
      else if (note->event->guaranteeType == NetEvent::Guaranteed) {
         note->nextEvent = mUnorderedSendQueueHead;
         mUnorderedSendQueueHead = note;
         if (!mUnorderedSendQueueTail)
            mUnorderedSendQueueTail = note;
      }
      else {
         note->event->notifyDelivered(this, false);
         releaseWaiting(note);
      }
      note = next;
   }
}

void NetConnection::clearEvents()
{
   NetEventNote** queues[] = {&mAckQueueHead, &mUnorderedSendQueueHead, &mOrderedSendQueueHead};
   for (NetEventNote** queue : queues) {
      while (NetEventNote* note = *queue) {
         *queue = note->nextEvent;
         note->event->notifyDelivered(this, true);
         releaseWaiting(note);
      }
   }
   mUnorderedSendQueueTail = nullptr;
   mOrderedSendQueueTail = nullptr;
   // Received events that never got their turn are dropped unrun.
   while (NetEventNote* note = mReceiveQueueHead) {
      mReceiveQueueHead = note->nextEvent;
      release(note);
   }
}
