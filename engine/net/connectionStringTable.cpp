/*
 * Saves bandwidth by sending a tagged string's text once and a short slot number afterwards. The
 * sending side keeps a fixed set of slots, found through a hash by tag id and reused in least
 * recently used order; giving a slot to a tag posts an event that carries the text to the peer.
 * The peer stores its own tag under that slot, and the delivery notice marks the slot as
 * acknowledged on the sender. Until then handles travel as full text. The packed argument format
 * and the connection's wrappers around the table are also defined here.
 */
#include "net/connectionStringTable.h"

#include <climits>
#include <cstring>

#include "base/log.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "net/netConnection.h"

/// Tells the peer which tag a slot now stands for.
class NetStringEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   NetStringEvent() = default;
   NetStringEvent(U32 slot, const NetStringRef& tag) : mSlot(slot), mTag(tag) {}
   DECLARE_CONOBJECT(NetStringEvent);

   void pack(NetConnection*, BitStream* stream) override
   {
      stream->writeInt(S32(mSlot), ConnectionStringTable::EntryBitSize);
      // The 255 character limit matches the 256 byte buffer that unpack reads into, terminator
      // included.
      stream->writeString(mTag.getString(), 255);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      char text[256];
      mSlot = U32(stream->readInt(ConnectionStringTable::EntryBitSize));
      stream->readString(text);
      // The text is entered in this process's own string table, so the tag id here may differ from
      // the sender's.
      if (NetStringTable* table = NetStringTable::get())
         mTag.adopt(table->addString(text));
   }
   void process(NetConnection* connection) override
   {
      const char* text = mTag.getString();
      Con::printf("Mapping string: %s to index: %d", text ? text : "", S32(mSlot));
      // Slots of the remote table follow the sender's numbering, which is why the sender's slot is
      // stored under as received.
      if (ConnectionStringTable* table = connection->getStringTable())
         table->mapString(mSlot, mTag);
   }
   void notifyDelivered(NetConnection* connection, bool madeIt) override
   {
      // A lost event confirms nothing, and a connection being removed is left alone.
      if (madeIt && !connection->isRemoved())
         if (ConnectionStringTable* table = connection->getStringTable())
            table->confirmSlot(mSlot, mTag.getId());
   }

private:
   U32 mSlot = 0;
   NetStringRef mTag;
};

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent);

// ==========================================================================
// ConnectionStringTable
// ==========================================================================
ConnectionStringTable::ConnectionStringTable(NetConnection* owner) : mParent(owner)
{
   // All slots start on the usage list in index order, so slot 0 is handed out first. The head and
   // tail sentinels give each entry two neighbours, so moving one needs no null checks.
   for (U32 i = 0; i < EntryCount; i++) {
      mEntryTable[i].index = i;
      mEntryTable[i].nextHash = nullptr;
      mEntryTable[i].nextLink = i + 1 < EntryCount ? &mEntryTable[i + 1] : &mLRUTail;
      mEntryTable[i].prevLink = i ? &mEntryTable[i - 1] : &mLRUHead;
      mEntryTable[i].acknowledged = false;
      mHashTable[i] = nullptr;
   }
   mLRUHead.nextLink = &mEntryTable[0];
   mLRUHead.prevLink = nullptr;
   mLRUTail.prevLink = &mEntryTable[EntryCount - 1];
   mLRUTail.nextLink = nullptr;
}

void ConnectionStringTable::unlinkHash(Entry* entry)
{
   // An entry without a string was never put in a bucket.
   if (entry->string.isNull())
      return;
   // The bucket comes from the tag id, so this must run before the entry's string is replaced.
   // Masking with EntryCount - 1 requires a power of two. Walking by pointer to link removes the
   // first entry of a chain like any other.
   for (Entry** walk = &mHashTable[entry->string.getId() & (EntryCount - 1)]; *walk; walk = &(*walk)->nextHash)
      if (*walk == entry) {
         *walk = entry->nextHash;
         break;
      }
   entry->nextHash = nullptr;
}

U32 ConnectionStringTable::getNetSendId(const NetStringRef& tag, bool& acknowledged)
{
   return getNetSendId(tag.getId(), acknowledged);
}

// Returns the tag's slot and makes it the most recently used. An unknown tag takes over the least
// recently used slot, which discards that slot's old tag and posts a new mapping to the peer. This
// is therefore more than a lookup: each call can change the table.
U32 ConnectionStringTable::getNetSendId(U32 tagId, bool& acknowledged)
{
   Entry* entry = nullptr;
   for (Entry* walk = mHashTable[tagId & (EntryCount - 1)]; walk; walk = walk->nextHash)
      if (walk->string.getId() == tagId) {
         entry = walk;
         break;
      }
   const bool found = entry != nullptr;
   // The entry right after the head is the one unused for longest, whether empty or still holding
   // a tag.
   if (!found)
      entry = mLRUHead.nextLink;

   // To the most recently used end.
   entry->prevLink->nextLink = entry->nextLink;
   entry->nextLink->prevLink = entry->prevLink;
   entry->prevLink = mLRUTail.prevLink;
   entry->nextLink = &mLRUTail;
   mLRUTail.prevLink->nextLink = entry;
   mLRUTail.prevLink = entry;

   if (found) {
      acknowledged = entry->acknowledged;
      return entry->index;
   }
   // Unlink first, while the old tag id still leads to the right bucket.
   unlinkHash(entry);
   entry->string.set(tagId);
   // The peer may still hold the slot's former tag, so the slot must not be used in handles until
   // the new mapping is confirmed.
   entry->acknowledged = false;
   Entry** bucket = &mHashTable[tagId & (EntryCount - 1)];
   entry->nextHash = *bucket;
   *bucket = entry;
   mParent->postNetEvent(new NetStringEvent(entry->index, entry->string));
   acknowledged = false;
   return entry->index;
}

void ConnectionStringTable::mapString(U32 slot, const NetStringRef& tag)
{
   // The slot number came from the peer, so it is checked before indexing.
   if (slot < EntryCount)
      mRemoteStringTable[slot] = tag;
}

void ConnectionStringTable::confirmSlot(U32 slot, U32 tagId)
{
   // The slot may have been reused while the event was under way. If slot 5 went from tag 40 to
   // tag 72, the late notice for 40 finds 72 and must not confirm it.
   if (slot < EntryCount && mEntryTable[slot].string.getId() == tagId)
      mEntryTable[slot].acknowledged = true;
}

void ConnectionStringTable::validateSendString(const char* argument)
{
   // An id of 0 means the argument is not a tag, and nothing is done.
   const U32 id = NetStringTable::tagIdOf(argument);
   if (!id)
      return;
   bool acknowledged;
   // Called for its effect alone: it assigns a slot and posts the mapping if the tag has none. The
   // acknowledged state is not needed.
   getNetSendId(id, acknowledged);
}

void ConnectionStringTable::packNetStringHandle(BitStream& stream, const NetStringRef& tag)
{
   // The first flag tells a null tag from a real one; the second chooses between slot number and
   // text.
   if (!stream.writeFlag(!tag.isNull()))
      return;
   bool acknowledged = false;
   // Asking for the slot also starts the mapping, so the text sent now can give way to the slot
   // number once the peer confirms it.
   const U32 slot = getNetSendId(tag, acknowledged);
   if (stream.writeFlag(acknowledged))
      stream.writeInt(S32(slot), EntryBitSize);
   else
      stream.writeString(tag.getString(), 255);
}

NetStringRef ConnectionStringTable::unpackNetStringHandle(BitStream& stream)
{
   NetStringRef tag;
   if (!stream.readFlag())
      return tag;
   if (stream.readFlag())
      tag = mRemoteStringTable[stream.readInt(EntryBitSize)];
   else {
      char text[256];
      stream.readString(text);
      // Text sent in full yields a local tag but fills no remote slot; only the mapping event does
      // that.
      if (NetStringTable* table = NetStringTable::get())
         tag.adopt(table->addString(text));
   }
   return tag;
}

// ==========================================================================
// Packed remote-command arguments
// ==========================================================================
namespace
{
/// True when the text is exactly the "%d" form of an integer that the
/// packing can carry (31 bits of magnitude and a sign).
bool asPackableInteger(const char* text, S32& value)
{
   if (!(text[0] == '-' || Str::isDigit(text[0])))
      return false;
   value = Str::toInt(text);
   // The magnitude of INT_MIN needs 32 bits and cannot be formed by negating an S32.
   if (value == INT_MIN)
      return false;
   char printed[16];
   // Printing the value back ensures the receiver rebuilds the same text. "007" prints as "7" and
   // "-0" as "0", so both are sent as text instead.
   Str::format(printed, sizeof(printed), "%d", value);
   return !std::strcmp(printed, text);
}
}

void PackedString::pack(BitStream& stream, const char* argument)
{
   // A null argument and an empty one are packed alike, and both arrive as an empty string.
   if (!argument || !argument[0]) {
      stream.writeInt(Empty, 2);
      return;
   }
   if (argument[0] == NetStringTable::TagMarker) {
      stream.writeInt(Tag, 2);
      // The number after the marker is written as it stands, with no table lookup, so it must
      // already fit in EntryBitSize bits.
      stream.writeInt(Str::toInt(argument + 1), ConnectionStringTable::EntryBitSize);
      return;
   }
   S32 value;
   if (asPackableInteger(argument, value)) {
      stream.writeInt(Integer, 2);
      const U32 magnitude = U32(value < 0 ? -value : value);
      stream.writeFlag(value < 0);
      // Small numbers get short forms. After the 2-bit kind and the sign, 100 takes one flag and 7
      // bits, 11 bits in all; 300 takes two flags and 15 bits, 20 in all.
      if (stream.writeFlag(magnitude < 128))
         stream.writeInt(S32(magnitude), 7);
      else if (stream.writeFlag(magnitude < 32768))
         stream.writeInt(S32(magnitude), 15);
      else
         stream.writeInt(S32(magnitude), 31);
      return;
   }
   stream.writeInt(Text, 2);
   stream.writeString(argument, 255);
}

void PackedString::unpack(BitStream& stream, char buffer[256])
{
   // Cleared first, so the empty kind needs no further work.
   buffer[0] = 0;
   switch (stream.readInt(2)) {
   case Empty:
      break;
   case Text:
      stream.readString(buffer);
      break;
   case Tag:
      // Rebuilds the marker and the sender's number; turning that into a local tag is a separate
      // step.
      Str::format(buffer, 256, "%c%d", NetStringTable::TagMarker, stream.readInt(ConnectionStringTable::EntryBitSize));
      break;
   case Integer: {
      const bool negative = stream.readFlag();
      S32 magnitude;
      // The flags must be read in the order pack wrote them, as they decide how many bits follow.
      if (stream.readFlag())
         magnitude = stream.readInt(7);
      else if (stream.readFlag())
         magnitude = stream.readInt(15);
      else
         magnitude = stream.readInt(31);
      // The magnitude has at most 31 bits, so negating it cannot overflow.
      Str::format(buffer, 256, "%d", negative ? -magnitude : magnitude);
      break;
   }
   }
}

// ==========================================================================
// The connection's face of the table
// ==========================================================================
void NetConnection::setTranslatesStrings(bool on)
{
   mTranslatesStrings = on;
   // The table is created once and kept: switching translation off, or on again, leaves the
   // existing slots in place.
   if (on && !stringTable)
      stringTable = new ConnectionStringTable(this);
}

void NetConnection::validateSendString(const char* argument)
{
   if (stringTable)
      stringTable->validateSendString(argument);
}

void NetConnection::packString(BitStream* stream, const char* argument)
{
   PackedString::pack(*stream, argument);
}

void NetConnection::unpackString(BitStream* stream, char buffer[256])
{
   PackedString::unpack(*stream, buffer);
}

void NetConnection::packNetStringHandle(BitStream* stream, const NetStringRef& tag)
{
   // Without a table a single false flag is written, which the other end reads as a null tag.
   if (stringTable)
      stringTable->packNetStringHandle(*stream, tag);
   else
      stream->writeFlag(false);
}

NetStringRef NetConnection::unpackNetStringHandle(BitStream* stream)
{
   if (stringTable)
      return stringTable->unpackNetStringHandle(*stream);
   // Consumes the one flag a sender without a table writes, so the reads that follow stay aligned.
   stream->readFlag();
   return NetStringRef();
}

U32 NetConnection::translateRemoteStringId(U32 slot) const
{
   return stringTable ? stringTable->lookupRemote(slot) : 0;
}

U32 NetConnection::getNetSendId(U32 tagId)
{
   if (!stringTable)
      return 0;
   // The acknowledged state is dropped here, so the caller cannot tell from the result whether the
   // peer knows the slot yet.
   bool acknowledged;
   return stringTable->getNetSendId(tagId, acknowledged);
}
