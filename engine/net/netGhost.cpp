// Ghosting: the server side keeps a record per ghosted object and writes the
// updates that fit each packet, highest priority first; the client side
// keeps the table of local ghosts and the ghost-always load queue.
#include "net/netRootGroups.h"
#include "net/netGhost.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/log.h"
#include "base/memory.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "platform/platformPages.h"
#include "net/netConnection.h"
#include "net/netObject.h"
#include "script/console.h"

namespace
{
/// The bits needed to write the value (0 for 0).
U32 bitCount(U32 value)
{
   // Counts the shifts until nothing is left: 5 goes to 2, 1 and 0, so it needs 3 bits.
   U32 bits = 0;
   while (value) {
      bits++;
      value >>= 1;
   }
   return bits;
}

/// A client holds at most this many ghost-always objects waiting to load.
constexpr U32 MaxGhostAlwaysQueue = NetConnection::MaxGhostCount + 1;
}

/// Messages that drive ghosting and downloads: a sequence, a message number
/// and a count.
class ConnectionMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   ConnectionMessageEvent(U32 message = 0, U32 sequence = 0, U32 ghostCount = 0)
      : mSequence(sequence), mMessage(message), mGhostCount(ghostCount)
   {
   }
   DECLARE_CONOBJECT(ConnectionMessageEvent);

   void pack(NetConnection*, BitStream* stream) override
   {
      // unpack reads the fields in this same order and with these widths. The message number has 3
      // bits, so it must stay below 8. The count gets one bit more than a ghost index, since a
      // count can be one higher than the highest index.
      stream->write(mSequence);
      stream->writeInt(S32(mMessage), 3);
      stream->writeInt(S32(mGhostCount), NetConnection::GhostIdBitSize + 1);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      stream->read(&mSequence);
      mMessage = U32(stream->readInt(3));
      mGhostCount = U32(stream->readInt(NetConnection::GhostIdBitSize + 1));
   }
   void process(NetConnection* connection) override
   {
      connection->handleConnectionMessage(mMessage, mSequence, mGhostCount);
   }

private:
   // Holds the ghosting sequence for the ghosting messages, but the file size for
   // FileDownloadSizeMessage.
   U32 mSequence;
   U32 mMessage;
   U32 mGhostCount;
};

IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent);

/// A scope-always object sent whole, before normal ghosting starts.
class GhostAlwaysObjectEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   GhostAlwaysObjectEvent() = default;
   // Keeps the id and not the pointer, because the object may be deleted while the event waits to
   // be sent.
   GhostAlwaysObjectEvent(NetObject* object, U32 index) : mObjectId(object->getId()), mIndex(index) {}
   ~GhostAlwaysObjectEvent() override
   {
      // Created on arrival and never handed to the connection.
      delete mObject;
   }
   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);

   void pack(NetConnection* connection, BitStream* stream) override
   {
      stream->writeInt(S32(mIndex), NetConnection::GhostIdBitSize);
      // Looked up at packing time. When the object is gone only the index and a false flag are
      // sent, and the receiver makes a plain NetObject to stand in its place.
      NetObject* object = dynamic_cast<NetObject*>(Sim::findObject(mObjectId));
      if (stream->writeFlag(object != nullptr)) {
         const U32 group = connection->getNetClassGroup();
         writeClassId(*stream, U32(object->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeObject,
                      group);
         // The full mask makes the object write its whole state, as the peer has nothing of it
         // yet.
         object->packUpdate(connection, 0xFFFFFFFF, stream);
      }
   }
   void unpack(NetConnection* connection, BitStream* stream) override
   {
      mIndex = U32(stream->readInt(NetConnection::GhostIdBitSize));
      if (stream->readFlag()) {
         const U32 group = connection->getNetClassGroup();
         const S32 classId = readClassId(*stream, AbstractClassRep::NetClassTypeObject, group);
         // The class id comes from the peer: an unknown one gives null here, and one of a class
         // that is no NetObject fails the cast below. Both end as an invalid packet.
         ConsoleObject* created =
            classId < 0 ? nullptr : AbstractClassRep::create(group, AbstractClassRep::NetClassTypeObject, U32(classId));
         mObject = dynamic_cast<NetObject*>(created);
         if (!mObject) {
            delete created;
            NetConnection::setLastError("Invalid packet.");
            return;
         }
         // Set before unpackUpdate, so that the object already counts as a ghost and knows its
         // index while it reads its state.
         mObject->netFlags = NetObject::IsGhost;
         mObject->netIndex = S32(mIndex);
         mObject->unpackUpdate(connection, stream);
      }
      else
         mObject = new NetObject;
   }
   void process(NetConnection* connection) override
   {
      if (Con::isFunction("onGhostAlwaysObjectReceived"))
         Con::executef(1, "onGhostAlwaysObjectReceived");
      // The script function above may have removed the connection. The object then stays with the
      // event, whose destructor deletes it.
      if (connection->isRemoved())
         return;
      NetObject* object = mObject;
      // Ownership passes to the connection, which also deletes the object when it refuses it, so
      // the destructor must find null here.
      mObject = nullptr;
      connection->ghostAlwaysObjectReceived(object, S32(mIndex));
   }

private:
   // Used by the sender only. mObject is used by the receiver only, between unpack and process.
   SimObjectId mObjectId = 0;
   U32 mIndex = 0;
   NetObject* mObject = nullptr;
};

IMPLEMENT_CO_NETEVENT_V1(GhostAlwaysObjectEvent);

// ==========================================================================
// Set-up and the three zones of the ghost array
// ==========================================================================
namespace
{
// A server connection's ghost tables, in one block of the system's pages: the
// record pool, the ghost array and the lookup hash. Made when ghosting starts
// and given back to the system with the connection.
constexpr dsize_t GhostPoolBytes = sizeof(GhostInfo) * NetConnection::MaxGhostCount;
constexpr dsize_t GhostArrayBytes = sizeof(GhostInfo*) * NetConnection::MaxGhostCount;
constexpr dsize_t GhostLookupBytes = sizeof(GhostInfo*) * NetConnection::GhostLookupTableSize;
constexpr dsize_t GhostTablesBytes = GhostPoolBytes + GhostArrayBytes + GhostLookupBytes;
// The ghost array starts right behind the pool, so the pool's size must be a multiple of a
// pointer's alignment. The lookup hash follows an array of pointers and is aligned by that.
static_assert(GhostPoolBytes % alignof(GhostInfo*) == 0, "the arrays follow the pool");
}

void NetConnection::setGhostFrom(bool ghostFrom)
{
   // Turning ghosting on only sets the flag; the tables are made by activateGhosting. Turning it
   // off gives the tables back at once.
   mGhostFrom = ghostFrom;
   if (ghostFrom || !mGhostArray)
      return;
   // Must come before the pages go: objects and packet notices still point to records inside the
   // block, and this unlinks them.
   clearGhostInfo();
   // The block starts with the record pool, so mGhostRefs is the address that was allocated, and
   // the other two pointers lie inside it.
   Platform::releasePages(mGhostRefs, GhostTablesBytes);
   mGhostArray = nullptr;
   mGhostRefs = nullptr;
   mGhostLookupTable = nullptr;
}

bool NetConnection::makeGhostTables()
{
   // Tables from an earlier activation are used again, so a second call neither allocates nor
   // resets anything.
   if (mGhostArray)
      return true;
   char* block = static_cast<char*>(Platform::allocatePages(GhostTablesBytes));
   if (!block) {
      Con::errorf("NetConnection %d: no memory for its ghost tables; nothing is ghosted to it.", S32(getId()));
      return false;
   }
   mGhostRefs = reinterpret_cast<GhostInfo*>(block);
   mGhostArray = reinterpret_cast<GhostInfo**>(block + GhostPoolBytes);
   // The pages come zeroed: the lookup hash is empty.
   mGhostLookupTable = reinterpret_cast<GhostInfo**>(block + GhostPoolBytes + GhostArrayBytes);
   // A record's ghostIndex is its place in the pool and stays fixed; it is the number sent to the
   // peer. Its arrayIndex is its current place in mGhostArray and changes with each swap.
   for (U32 i = 0; i < MaxGhostCount; i++) {
      new (&mGhostRefs[i]) GhostInfo;
      mGhostRefs[i].ghostIndex = i;
      mGhostRefs[i].arrayIndex = i;
      mGhostArray[i] = &mGhostRefs[i];
   }
   // The two bounds cut mGhostArray into three zones: records with update bits pending lie below
   // mGhostZeroUpdateIndex, those in use with nothing pending lie from there up to
   // mGhostFreeIndex, and the free ones follow. With both at 0 every record is free.
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
   return true;
}

void NetConnection::setGhostTo(bool ghostTo)
{
   // Asking for the state the connection is already in changes nothing, so a table in use is not
   // replaced by an empty one.
   if (ghostTo == (mLocalGhosts != nullptr))
      return;
   if (ghostTo) {
      mLocalGhosts = new NetObject*[MaxGhostCount]();
      mGhostsActive = 0;
      return;
   }
   // The ghosts themselves are members of the connection's group.
   delete[] mLocalGhosts;
   mLocalGhosts = nullptr;
   mGhostsActive = 0;
}

namespace
{
void swapGhosts(GhostInfo** array, U32 a, U32 b)
{
   // Also right when a and b are equal, which happens when a record already lies at the edge of
   // its zone.
   GhostInfo* first = array[a];
   array[a] = array[b];
   array[b] = first;
   array[a]->arrayIndex = a;
   array[b]->arrayIndex = b;
}
}

void NetConnection::ghostPushNonZero(GhostInfo* info)
{
   // The record trades places with the first one that has nothing pending, then the bound moves
   // past it. With the bound at 3, a record at 5 goes to 3, the one from 3 goes to 5, and the
   // bound becomes 4. The caller sets a nonzero updateMask, which has to agree with the zone.
   swapGhosts(mGhostArray, info->arrayIndex, mGhostZeroUpdateIndex);
   mGhostZeroUpdateIndex++;
}

void NetConnection::ghostPushToZero(GhostInfo* info)
{
   // The bound is lowered first so that it names the last pending record, which fills the gap. The
   // caller has cleared updateMask.
   mGhostZeroUpdateIndex--;
   swapGhosts(mGhostArray, info->arrayIndex, mGhostZeroUpdateIndex);
}

void NetConnection::ghostPushZeroToFree(GhostInfo* info)
{
   // Works only from the middle zone: a record with bits pending must go through ghostPushToZero
   // first, or the zones would mix.
   mGhostFreeIndex--;
   swapGhosts(mGhostArray, info->arrayIndex, mGhostFreeIndex);
}

void NetConnection::ghostPushFreeToZero(GhostInfo* info)
{
   swapGhosts(mGhostArray, info->arrayIndex, mGhostFreeIndex);
   mGhostFreeIndex++;
}

// ==========================================================================
// Scoping, the server's records
// ==========================================================================
void NetConnection::objectInScope(NetObject* object)
{
   // mScoping is set by activateGhosting and cleared by resetGhosting; outside that span nothing
   // is scoped.
   if (!mScoping || !mGhostArray || object->isRemoved())
      return;
   if (object->isScopeLocal() && !isLocalConnection())
      return;
   // The mask picks the bucket from the low bits of the id, which needs a table size that is a
   // power of two.
   const U32 bucket = object->getId() & (GhostLookupTableSize - 1);
   for (GhostInfo* walk = mGhostLookupTable[bucket]; walk; walk = walk->nextLookup)
      if (walk->object == object) {
         // An object has at most one record in the lookup, so scoping it again only renews the
         // flag.
         walk->flags |= GhostInfo::InScope;
         return;
      }
   if (mGhostFreeIndex == MaxGhostCount) {
      // Said once an activation: a game may scope many objects in a loop.
      if (!mToldGhostsFull) {
         mToldGhostsFull = true;
         Con::warnf("NetConnection %d: a connection ghosts at most %u objects; %s %d and any more scoped to it do "
                    "not reach its peer until some of its ghosts go.",
                    S32(getId()), U32(MaxGhostCount), object->getClassName(), S32(object->getId()));
      }
      return;
   }

   // Takes the first free record. It has to cross both bounds, one after the other, to get from
   // the free zone to the pending one. All bits are set because the peer has no state of the
   // object yet.
   GhostInfo* info = mGhostArray[mGhostFreeIndex];
   ghostPushFreeToZero(info);
   info->updateMask = 0xFFFFFFFF;
   ghostPushNonZero(info);
   info->flags = GhostInfo::NotYetGhosted | GhostInfo::InScope;
   if (object->netFlags & NetObject::ScopeAlways)
      info->flags |= GhostInfo::ScopeAlways;
   info->object = object;
   info->updateChain = nullptr;
   info->updateSkipCount = 0;
   info->connection = this;
   // The record becomes the head of the object's own list, which links its records across
   // connections. detachObject relies on a null prevObjectRef to recognise the head.
   info->prevObjectRef = nullptr;
   info->nextObjectRef = object->firstObjectRef;
   if (object->firstObjectRef)
      object->firstObjectRef->prevObjectRef = info;
   object->firstObjectRef = info;
   info->nextLookup = mGhostLookupTable[bucket];
   mGhostLookupTable[bucket] = info;
}

namespace
{
GhostInfo* findRecord(GhostInfo** lookup, NetObject* object)
{
   // There is no lookup until makeGhostTables has run.
   if (!lookup)
      return nullptr;
   for (GhostInfo* walk = lookup[object->getId() & (NetConnection::GhostLookupTableSize - 1)]; walk;
        walk = walk->nextLookup)
      if (walk->object == object)
         return walk;
   return nullptr;
}
}

void NetConnection::objectLocalScopeAlways(NetObject* object)
{
   objectInScope(object);
   // Looked up again because objectInScope may have refused the object, for example when all
   // records are in use.
   if (GhostInfo* info = findRecord(mGhostLookupTable, object))
      info->flags |= GhostInfo::ScopeLocalAlways;
}

void NetConnection::objectLocalClearAlways(NetObject* object)
{
   if (GhostInfo* info = findRecord(mGhostLookupTable, object))
      info->flags &= ~U32(GhostInfo::ScopeLocalAlways);
}

S32 NetConnection::getGhostIndex(NetObject* object)
{
   // On the receiving side the ghost itself carries its index.
   if (!mGhostFrom)
      return object->netIndex;
   GhostInfo* info = findRecord(mGhostLookupTable, object);
   const U32 busy = GhostInfo::NotYetGhosted | GhostInfo::Ghosting | GhostInfo::KillGhost | GhostInfo::KillingGhost;
   // The index is given out only while the peer can be expected to know the ghost. A record whose
   // creation is unsent or unacknowledged, or which is being killed, gives -1.
   return info && !(info->flags & busy) ? S32(info->ghostIndex) : -1;
}

NetObject* NetConnection::resolveGhost(S32 id)
{
   return mLocalGhosts && id >= 0 && id < S32(MaxGhostCount) ? mLocalGhosts[id] : nullptr;
}

NetObject* NetConnection::resolveGhostParent(S32 id)
{
   // The pool is ordered by ghostIndex, so the id is used directly. A free or detached record
   // gives null.
   return mGhostRefs && id >= 0 && id < S32(MaxGhostCount) ? mGhostRefs[id].object : nullptr;
}

void NetConnection::detachObject(GhostInfo* info)
{
   // Parts the object from its record, while the record lives on until the peer has confirmed the
   // kill. Its index cannot be given to another object before that. An object scoped again in the
   // meantime gets a new record with another index, as the old one is no longer in the lookup.
   info->flags |= GhostInfo::KillGhost;
   if (!info->updateMask) {
      // Having bits pending brings the record into the zone that ghostWritePacket walks; otherwise
      // the kill would not be sent.
      info->updateMask = 0xFFFFFFFF;
      ghostPushNonZero(info);
   }
   NetObject* object = info->object;
   if (!object)
      return;
   if (info->prevObjectRef)
      info->prevObjectRef->nextObjectRef = info->nextObjectRef;
   else
      object->firstObjectRef = info->nextObjectRef;
   if (info->nextObjectRef)
      info->nextObjectRef->prevObjectRef = info->prevObjectRef;
   // The walk holds the address of the link, so the bucket's head needs no case of its own. It
   // needs the object's id, so it has to run before info->object is cleared.
   for (GhostInfo** walk = &mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)]; *walk;
        walk = &(*walk)->nextLookup)
      if (*walk == info) {
         *walk = info->nextLookup;
         break;
      }
   info->nextObjectRef = info->prevObjectRef = info->nextLookup = nullptr;
   info->object = nullptr;
}

void NetConnection::freeGhostInfo(GhostInfo* info)
{
   // Expects a record that detachObject has already unlinked; object lists and lookup are not
   // touched here. A record with bits pending first moves to the middle zone, since freeing works
   // only from there.
   if (info->arrayIndex < mGhostZeroUpdateIndex) {
      info->updateMask = 0;
      ghostPushToZero(info);
   }
   ghostPushZeroToFree(info);
   info->flags = 0;
   info->updateChain = nullptr;
}

void NetConnection::clearGhostInfo()
{
   // The refs of packets still under way point to records about to be reset. With the lists
   // emptied, a later notice for such a packet finds nothing to do.
   for (PacketNotice* notice = noticeQueueHead; notice; notice = notice->nextPacket) {
      while (GhostRef* ref = notice->ghostList) {
         notice->ghostList = ref->nextRef;
         delete ref;
      }
   }
   if (!mGhostArray)
      return;
   // detachObject may swap records during this walk, but what lands at place i has been visited
   // already, so none is skipped.
   for (U32 i = 0; i < mGhostFreeIndex; i++) {
      GhostInfo* info = mGhostArray[i];
      if (info->object)
         detachObject(info);
   }
   // Detaching left kill flags and full masks behind. They are wiped here without any kill being
   // sent, and setting both bounds to 0 frees all records at once.
   for (U32 i = 0; i < MaxGhostCount; i++) {
      GhostInfo& info = mGhostRefs[i];
      info.flags = 0;
      info.updateMask = 0;
      info.updateChain = nullptr;
      info.object = nullptr;
   }
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
}

void NetConnection::activateGhosting()
{
   // Running already: the client holds these ghosts; a reset comes first.
   if (!mGhostFrom || mScoping || !makeGhostTables())
      return;
   // Each activation has its own number, which the client's answer must repeat. A late answer to
   // an earlier one does not match.
   mGhostingSequence++;

   SimSet* ghostAlways = NetRootGroups::ghostAlwaysSet();
   Vector<SimObject*> members;
   // A copy of the set's members, so the loops below do not depend on the set staying unchanged.
   if (ghostAlways)
      ghostAlways->snapshot(members);
   const U32 alwaysCount = std::min<U32>(members.size(), MaxGhostCount);
   U32 ghostable = 0;
   for (SimObject* member : members)
      if (NetObject* object = dynamic_cast<NetObject*>(member))
         ghostable += object->isGhostable() ? 1 : 0;
   // When the set alone overfills the tables, the warning below has said so, and objectInScope
   // stays quiet.
   mToldGhostsFull = ghostable > MaxGhostCount;
   if (mToldGhostsFull)
      Con::warnf("NetConnection %d: %u objects are scoped always, but a connection ghosts at most %u: %u of them "
                 "never reach its peer.",
                 S32(getId()), ghostable, U32(MaxGhostCount), ghostable - U32(MaxGhostCount));

   // Ghost-always objects take the highest indices.
   U32 position = 0;
   // Reorders the array while all records are free. With three members, places 0 to 2 get the last
   // three records of the pool and place 3 gets record 0. Objects are scoped from place 0 on, so
   // later ghosts start at the low indices, and small indices cost fewer bits in each packet.
   for (U32 i = MaxGhostCount - alwaysCount; i < MaxGhostCount; i++, position++) {
      mGhostArray[position] = &mGhostRefs[i];
      mGhostRefs[i].arrayIndex = position;
   }
   for (U32 i = 0; position < MaxGhostCount; i++, position++) {
      mGhostArray[position] = &mGhostRefs[i];
      mGhostRefs[i].arrayIndex = position;
   }
   // Has to be set before the loop, as objectInScope returns at once without it.
   mScoping = true;

   for (SimObject* member : members)
      if (NetObject* object = dynamic_cast<NetObject*>(member))
         if (object->isGhostable())
            objectInScope(object);

   // Events are guaranteed and ordered unless they say otherwise, so the client sees this message,
   // then the objects, then GhostAlwaysDone.
   sendConnectionMessage(GhostAlwaysStarting, mGhostingSequence, alwaysCount);
   // Walking down, each record is the last of the pending zone and changes places only with
   // itself.
   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--) {
      GhostInfo* info = mGhostArray[i];
      info->updateMask = 0;
      ghostPushToZero(info);
      // The event creates the object on the client, so later packets must write it as an update
      // and not as a new ghost. ScopedEvent marks the record until the client reports that it has
      // loaded.
      info->flags &= ~U32(GhostInfo::NotYetGhosted);
      info->flags |= GhostInfo::ScopedEvent;
      postNetEvent(new GhostAlwaysObjectEvent(info->object, info->ghostIndex));
   }
   sendConnectionMessage(GhostAlwaysDone, mGhostingSequence, alwaysCount);
}

void NetConnection::resetGhosting()
{
   if (!mGhostFrom)
      return;
   mGhosting = false;
   mScoping = false;
   // The client deletes all its ghosts on this message, so no kill per ghost is needed. The
   // sequence then moves on: after a reset at 1 and a new activation it stands at 3, and a late
   // ReadyForNormalGhosts for 1 is ignored.
   sendConnectionMessage(EndGhosting, mGhostingSequence, 0);
   mGhostingSequence++;
   clearGhostInfo();
}

void NetConnection::sendConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   postNetEvent(new ConnectionMessageEvent(message, sequence, ghostCount));
}

// ==========================================================================
// Writing ghost updates (server)
// ==========================================================================
void NetConnection::ghostWritePacket(BitStream* stream, PacketNotice* notice)
{
   // Not even a flag is written here, and ghostReadPacket reads none without a ghost table. Both
   // ends must agree on this or the rest of the packet is misread.
   if (!mGhostFrom)
      return;
   if (!stream->writeFlag(mGhosting && mGhostArray))
      return;

   for (U32 i = 0; i < mGhostZeroUpdateIndex; i++) {
      GhostInfo* walk = mGhostArray[i];
      walk->updateSkipCount++;
      if (!(walk->flags & (GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways)))
         walk->flags &= ~U32(GhostInfo::InScope);
   }
   for (U32 i = 0; i < mGhostZeroUpdateIndex; i++) {
      GhostInfo* walk = mGhostArray[i];
      if (!(walk->flags & GhostInfo::InScope) && walk->object)
         detachObject(walk);
   }

   CameraScopeQuery query;
   U32 maxIndex = 0;
   // Downward: freeing a record moves one from the end of the list into its place.
   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0; i--) {
      GhostInfo* walk = mGhostArray[i];
      // The peer has not been told of this ghost, so the record is freed directly and no kill is
      // sent.
      if ((walk->flags & GhostInfo::KillGhost) && (walk->flags & GhostInfo::NotYetGhosted)) {
         freeGhostInfo(walk);
         continue;
      }
      maxIndex = std::max(maxIndex, walk->ghostIndex);
      // The order of these tests matters: a record marked for killing has no object left, so only
      // the last case may call getUpdatePriority. Records awaiting an acknowledgement get 0 as
      // they are skipped when writing, and kills go near the front.
      if (walk->flags & (GhostInfo::KillingGhost | GhostInfo::Ghosting))
         walk->priority = 0.0f;
      else if (walk->flags & GhostInfo::KillGhost)
         walk->priority = 10000.0f;
      else
         walk->priority = walk->object->getUpdatePriority(&query, walk->updateMask, S32(walk->updateSkipCount));
   }

   std::stable_sort(mGhostArray, mGhostArray + mGhostZeroUpdateIndex,
                    [](const GhostInfo* a, const GhostInfo* b) { return a->priority < b->priority; });
   // The sort moved the pointers only. The push functions find a record by its arrayIndex, so it
   // must be right again before the write loop.
   for (U32 i = 0; i < mGhostZeroUpdateIndex; i++)
      mGhostArray[i]->arrayIndex = i;

   // The width covers the highest index in the list, but at least 3 bits. It is sent less 3: for a
   // highest index of 200 it is 8 and 5 is written, and the reader adds the 3 again.
   const U32 indexBits = std::max<U32>(bitCount(maxIndex), 3);
   stream->writeInt(S32(indexBits - 3), 4);

   GhostRef* packetRefs = nullptr;
   GhostRef** packetTail = &packetRefs;
   bool wroteAny = false;
   // The sort is ascending, so the walk starts at the highest priority. A record that becomes
   // clean swaps with the last pending one, which has been handled already.
   for (S32 i = S32(mGhostZeroUpdateIndex) - 1; i >= 0 && hasRoom(stream); i--) {
      GhostInfo* walk = mGhostArray[i];
      // A ghost gets no further updates until its creation is acknowledged, and a kill is not
      // repeated while the first is under way.
      if (walk->flags & (GhostInfo::KillingGhost | GhostInfo::Ghosting))
         continue;
      // Position and string buffer are kept so that an update that does not fit can be taken back
      // whole. Strings packed in it may have changed the buffer, and the reader will not see them.
      const U32 start = stream->getBitPosition();
      char savedStrings[256];
      if (char* strings = stream->getStringBuffer())
         std::memcpy(savedStrings, strings, sizeof(savedStrings));
      stream->writeFlag(true);
      stream->writeInt(S32(walk->ghostIndex), indexBits);

      GhostRef* ref = new GhostRef;
      ref->ghost = walk;
      ref->nextRef = nullptr;
      if (stream->writeFlag((walk->flags & GhostInfo::KillGhost) != 0)) {
         walk->flags &= ~U32(GhostInfo::KillGhost);
         walk->flags |= GhostInfo::KillingGhost;
         walk->updateMask = 0;
         ghostPushToZero(walk);
         // A full mask makes a lost kill bring the record back to the pending zone. It also covers
         // every bit of older updates, so losing one of those queues nothing more.
         ref->mask = 0xFFFFFFFF;
         ref->ghostInfoFlags = GhostInfo::KillingGhost;
      }
      else {
         const bool creating = (walk->flags & GhostInfo::NotYetGhosted) != 0;
         // Sent only for a new ghost; the reader expects a class id exactly when its slot for this
         // index is empty.
         if (creating)
            writeClassId(*stream, U32(walk->object->getClassRep()->getClassId(netClassGroup)),
                         AbstractClassRep::NetClassTypeObject, netClassGroup);
         const U32 startMask = walk->updateMask;
         // packUpdate returns the bits it did not write; they stay pending for a later packet.
         const U32 leftMask = walk->object->packUpdate(this, startMask, stream);
         if (stream->hasError()) {
            // Too big for what is left of the packet: it goes in a later one,
            // or never, when it would not even fit an empty packet.
            delete ref;
            stream->clearError();
            stream->setBitPosition(start);
            if (char* strings = stream->getStringBuffer())
               std::memcpy(strings, savedStrings, sizeof(savedStrings));
            if (!wroteAny)
               Con::errorf("NetConnection: update of ghost %u does not fit in a packet.", walk->ghostIndex);
            break;
         }
         if (creating) {
            walk->flags &= ~U32(GhostInfo::NotYetGhosted);
            walk->flags |= GhostInfo::Ghosting;
            ref->ghostInfoFlags = GhostInfo::Ghosting;
         }
         else
            ref->ghostInfoFlags = 0;
         walk->updateMask = leftMask;
         if (!leftMask)
            ghostPushToZero(walk);
         // Only the bits that went out are noted for a resend: starting from 0x7 with 0x4 left
         // over, the ref holds 0x3.
         ref->mask = startMask & ~leftMask;
      }
      wroteAny = true;
      walk->updateSkipCount = 0;
      // A ref is in two lists. nextRef links the refs of one packet and owns them; nextUpdateChain
      // links the refs of one record, newest first, so that a loss can be compared with what was
      // sent later.
      ref->nextUpdateChain = walk->updateChain;
      walk->updateChain = ref;
      *packetTail = ref;
      packetTail = &ref->nextRef;
   }
   // Ends the list for the reader, whose loop runs as long as it reads a true flag.
   stream->writeFlag(false);
   notice->ghostList = packetRefs;
}

void NetConnection::ghostPacketDelivered(PacketNotice* notice)
{
   GhostRef* ref = notice->ghostList;
   notice->ghostList = nullptr;
   while (ref) {
      GhostRef* next = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // Cuts this ref and whatever lies behind it out of the record's chain. Nothing is freed by
      // that, since each ref is deleted through the list of its own packet.
      for (GhostRef** walk = &info->updateChain; *walk; walk = &(*walk)->nextUpdateChain)
         if (*walk == ref) {
            *walk = nullptr;
            break;
         }
      // A confirmed creation opens the ghost for updates and for getGhostIndex. A confirmed kill
      // is the moment when the index may be used again.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags &= ~U32(GhostInfo::Ghosting);
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
         freeGhostInfo(info);
      delete ref;
      ref = next;
   }
}

void NetConnection::ghostPacketDropped(PacketNotice* notice)
{
   GhostRef* ref = notice->ghostList;
   notice->ghostList = nullptr;
   while (ref) {
      GhostRef* next = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // Bits a newer packet carries again need no resend.
      U32 newer = 0;
      GhostRef** walk = &info->updateChain;
      // The refs ahead of this one were sent later. If this packet carried 0x5 and a newer one
      // 0x4, only 0x1 is sent again.
      while (*walk && *walk != ref) {
         newer |= (*walk)->mask;
         walk = &(*walk)->nextUpdateChain;
      }
      if (*walk)
         *walk = nullptr;
      const U32 resend = ref->mask & ~newer;
      if (resend) {
         // A record with nothing pending has to change zones as it gets its bits back; one that is
         // already pending only gains them.
         if (!info->updateMask) {
            info->updateMask = resend;
            ghostPushNonZero(info);
         }
         else
            info->updateMask |= resend;
      }
      // The peer does not have the ghost, so the next update must create it again, class id
      // included. Bits sent in the lost packet join those left over then, and the mask is complete
      // once more.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting) {
         info->flags &= ~U32(GhostInfo::Ghosting);
         info->flags |= GhostInfo::NotYetGhosted;
      }
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost) {
         info->flags &= ~U32(GhostInfo::KillingGhost);
         info->flags |= GhostInfo::KillGhost;
      }
      delete ref;
      ref = next;
   }
}

// ==========================================================================
// Reading ghost updates (client)
// ==========================================================================
void NetConnection::ghostReadPacket(BitStream* stream)
{
   if (!mLocalGhosts)
      return;
   if (!stream->readFlag())
      return;
   // The other half of the width sent by ghostWritePacket: 5 in the stream means 8 bits per index.
   const U32 indexBits = U32(stream->readInt(4)) + 3;
   while (stream->readFlag()) {
      if (stream->hasError())
         return;
      sNetGhostUpdates++;
      const U32 index = U32(stream->readInt(indexBits));
      // The width is chosen by the sender and may allow numbers beyond the table.
      if (index >= MaxGhostCount) {
         setLastError("Invalid packet.");
         return;
      }
      if (stream->readFlag()) {
         // A kill of an empty slot changes nothing; a ghost that leaves
         // gives up its slot and count itself (ghostRemoved).
         if (NetObject* ghost = mLocalGhosts[index])
            ghost->deleteObject();
      }
      else if (NetObject* ghost = mLocalGhosts[index])
         ghost->unpackUpdate(this, stream);
      else {
         // An empty slot means a new ghost, whose class id comes before its state.
         const S32 classId = readClassId(*stream, AbstractClassRep::NetClassTypeObject, netClassGroup);
         ConsoleObject* created = classId < 0 ? nullptr
                                              : AbstractClassRep::create(netClassGroup, AbstractClassRep::NetClassTypeObject,
                                                                         U32(classId));
         NetObject* object = dynamic_cast<NetObject*>(created);
         if (!object) {
            delete created;
            setLastError("Invalid packet.");
            return;
         }
         object->netFlags = NetObject::IsGhost;
         object->netIndex = S32(index);
         object->unpackUpdate(this, stream);
         // The object enters the table only after it has been read without error and registered.
         // Until then nothing else holds it and it is deleted here, keeping an error text that was
         // set earlier.
         if (getLastError()[0] || stream->hasError() || !object->registerObject()) {
            delete object;
            if (!getLastError()[0])
               setLastError("Invalid packet.");
            return;
         }
         mLocalGhosts[index] = object;
         mGhostsActive++;
         mBodyGhostsMade.push_back(S32(index));
         // On a local connection the ghost is linked straight to the object it mirrors, found
         // through the peer's record with the same index.
         if (isLocalConnection())
            if (NetConnection* peer = localPeer)
               object->serverObject = peer->resolveGhostParent(S32(index));
         addObject(object);
      }
      // Handling a ghost may have ended the connection or set an error; the rest of the packet is
      // then left alone.
      if (isRemoved() || getLastError()[0])
         return;
   }
}

void NetConnection::ghostRemoved(NetObject* ghost)
{
   const S32 index = ghost->netIndex;
   // The slot must hold this very ghost. One that was still queued for loading, or was refused for
   // a taken slot, shares the index but was not counted, so mGhostsActive must not go down for it.
   if (mLocalGhosts && index >= 0 && index < S32(MaxGhostCount) && mLocalGhosts[index] == ghost) {
      mLocalGhosts[index] = nullptr;
      mGhostsActive--;
   }
}

// ==========================================================================
// Connection messages and the ghost-always phase (client)
// ==========================================================================
void NetConnection::handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   // These messages act on the receiving side's ghosts or downloads, so an end without a ghost
   // table rejects them.
   const bool clientOnly = message == GhostAlwaysDone || message == EndGhosting || message == GhostAlwaysStarting ||
                           message == SendNextDownloadRequest || message == FileDownloadSizeMessage;
   if (clientOnly && !mLocalGhosts) {
      setLastError("Invalid packet.");
      return;
   }
   switch (message) {
   case GhostAlwaysDone:
      // Kept so that loadNextGhostAlwaysObject can send the same number back with
      // ReadyForNormalGhosts.
      mGhostingSequence = sequence;
      if (mGhostAlwaysSaveList.size() >= MaxGhostAlwaysQueue) {
         setLastError("Invalid packet.");
         return;
      }
      // An entry without a ghost marks the end of the phase. It waits its turn in the queue, so
      // the answer goes out only after the objects before it have loaded.
      mGhostAlwaysSaveList.push_back({nullptr, -1});
      // A longer queue means an earlier object is still waiting, for example for a download; its
      // loading goes on to this entry later.
      if (mGhostAlwaysSaveList.size() == 1)
         loadNextGhostAlwaysObject(true);
      break;
   case ReadyForNormalGhosts:
      // Ignores answers that belong to an activation that has since been reset.
      if (!mGhostArray || sequence != mGhostingSequence)
         return;
      Con::executefObject(this, 1, "onGhostAlwaysObjectsReceived");
      if (isRemoved())
         return;
      Con::printf("Ghost Always objects received.");
      // From here on ghostWritePacket writes updates.
      mGhosting = true;
      for (U32 i = 0; i < mGhostFreeIndex; i++)
         if (mGhostArray[i]->flags & GhostInfo::ScopedEvent)
            mGhostArray[i]->flags &= ~U32(GhostInfo::ScopedEvent | GhostInfo::Ghosting);
      break;
   case EndGhosting:
      // The table is tested on each turn, so the loop ends if a deletion takes it away.
      // ghostRemoved clears the slots.
      for (U32 i = 0; i < MaxGhostCount && mLocalGhosts; i++)
         if (NetObject* ghost = mLocalGhosts[i])
            ghost->deleteObject();
      for (GhostSave& save : mGhostAlwaysSaveList)
         delete save.ghost;
      mGhostAlwaysSaveList.clear();
      break;
   case GhostAlwaysStarting: {
      if (Con::isFunction("onGhostAlwaysStarted")) {
         char count[16];
         Str::format(count, sizeof(count), "%u", ghostCount);
         Con::executef(2, "onGhostAlwaysStarted", count);
      }
      break;
   }
   case SendNextDownloadRequest:
      sendNextFileDownloadRequest();
      break;
   case FileDownloadSizeMessage:
      fileDownloadSizeReceived(sequence);
      break;
   default:
      break;
   }
}

void NetConnection::ghostAlwaysObjectReceived(NetObject* object, S32 index)
{
   // This function owns the object from the call on, so a refusal deletes it.
   if (!mLocalGhosts || mGhostAlwaysSaveList.size() >= MaxGhostAlwaysQueue) {
      delete object;
      setLastError("Invalid packet.");
      return;
   }
   // Repeated here for the plain NetObject that stands in for a vanished object, which the event
   // does not mark.
   object->netFlags = NetObject::IsGhost;
   object->netIndex = index;
   if (isLocalConnection())
      if (NetConnection* peer = localPeer)
         object->serverObject = peer->resolveGhostParent(index);
   mGhostAlwaysSaveList.push_back({object, index});
   if (mGhostAlwaysSaveList.size() == 1)
      loadNextGhostAlwaysObject(true);
}

void NetConnection::loadNextGhostAlwaysObject(bool hadNewFiles)
{
   // The global variable ResourceManager hides the type of the same name, so the type needs the
   // word class and the variable the leading colons.
   class ResourceManager* resources = ::ResourceManager;
   while (mGhostAlwaysSaveList.size()) {
      if (resources) {
         if (hadNewFiles)
            resources->setMissingFileLogging(true);
         // Emptied for each object, so that the list names only the files this one misses.
         resources->clearMissingFileList();
      }
      // A copy, because the entry is erased while its values are still needed.
      GhostSave save = mGhostAlwaysSaveList[0];
      // The end marker was reached: all objects before it are loaded, and the server may start
      // normal updates.
      if (!save.ghost) {
         mGhostAlwaysSaveList.erase(U32(0));
         sendConnectionMessage(ReadyForNormalGhosts, mGhostingSequence);
         break;
      }
      // Set only while the object registers, and true only when missing files would lead to a
      // download below.
      sFilesMayBeDownloaded = hadNewFiles;
      const bool added = save.ghost->registerObject();
      sFilesMayBeDownloaded = false;
      if (added && !mLocalGhosts[save.index]) {
         if (resources)
            resources->setMissingFileLogging(false);
         mGhostAlwaysSaveList.erase(U32(0));
         mLocalGhosts[save.index] = save.ghost;
         mGhostsActive++;
         addObject(save.ghost);
         // The next object has not been tried yet, so it may ask for downloads even if this one
         // was a retry.
         hadNewFiles = true;
         continue;
      }
      if (added) {
         // The slot is taken: a server of ours never sends that.
         mGhostAlwaysSaveList.erase(U32(0));
         // The object is registered by now, so it goes through deleteObject and not a plain
         // delete.
         save.ghost->deleteObject();
         setLastError("Invalid packet.");
         break;
      }
      if (!getLastError()[0])
         setLastError("Invalid packet.");
      Vector<char*> missing;
      // Files are asked for only if this try could have gained from new ones. A retry after a
      // round that brought none falls through and fails for good.
      if (hadNewFiles && resources && resources->getMissingFileList(missing)) {
         setMissingFiles(missing);
         for (char* name : missing)
            Memory::release(name);
         // The error is put aside while files are fetched, since a pending error stops the reading
         // of ghosts. If the retry fails too, the text is restored below.
         Str::copy(mSavedErrorText, getLastError());
         clearLastError();
         mNumDownloadedFiles = 0;
         resources->setMissingFileLogging(false);
         sendNextFileDownloadRequest();
         // The object stays at the head of the queue, and onFileDownloadComplete tries it again.
         return;
      }
      if (mSavedErrorText[0])
         setLastError("%s", mSavedErrorText);
      break;
   }
   if (resources)
      resources->setMissingFileLogging(false);
}

void NetConnection::onFileDownloadComplete()
{
   // mNumDownloadedFiles was set to 0 when the round began. If it is still 0 the retry may not ask
   // again, which keeps a file the server lacks from being requested forever.
   loadNextGhostAlwaysObject(mNumDownloadedFiles > 0);
}
