#pragma once
// Per connection: which tags the peer already knows. A tag is sent once as
// text and afterwards as one of 32 slot numbers, the least recently used slot
// being reused. The peer's slots are kept in the remote map.
#include "net/netStringTable.h"

class BitStream;
class NetConnection;

class ConnectionStringTable
{
public:
   enum
   {
      EntryCount = 32,
      EntryBitSize = 5,
   };

   explicit ConnectionStringTable(NetConnection* owner);

   /// The slot that carries the tag to the peer; posts the mapping when the
   /// tag had none. `acknowledged` tells whether the peer confirmed the slot.
   U32 getNetSendId(const NetStringRef& tag, bool& acknowledged);
   U32 getNetSendId(U32 tagId, bool& acknowledged);
   void mapString(U32 slot, const NetStringRef& tag);
   /// The local tag id the peer put into that slot (0 when none).
   U32 lookupRemote(U32 slot) const { return slot < EntryCount ? mRemoteStringTable[slot].getId() : 0; }
   const NetStringRef& getRemote(U32 slot) const { return mRemoteStringTable[slot]; }
   /// A NetStringEvent for the slot arrived: the slot is confirmed when it still holds the tag.
   void confirmSlot(U32 slot, U32 tagId);
   bool isAcknowledged(U32 slot) const { return slot < EntryCount && mEntryTable[slot].acknowledged; }

   /// An argument in tag form gets a slot (and its mapping); others are left alone.
   void validateSendString(const char* argument);
   void packNetStringHandle(BitStream& stream, const NetStringRef& tag);
   /// The tag the peer meant (adding texts to the global table).
   NetStringRef unpackNetStringHandle(BitStream& stream);

private:
   struct Entry
   {
      NetStringRef string;
      U32 index;
      Entry* nextHash;
      Entry* nextLink;
      Entry* prevLink;
      bool acknowledged;
   };

   void unlinkHash(Entry* entry);

   NetConnection* mParent;
   Entry mEntryTable[EntryCount];
   Entry* mHashTable[EntryCount];
   // Least recently used first, between the two sentinels.
   Entry mLRUHead;
   Entry mLRUTail;
   NetStringRef mRemoteStringTable[EntryCount];
};

/// Remote-command arguments on a bit stream: a 2-bit kind, then the data.
namespace PackedString
{
enum Kind
{
   Empty = 0,
   Text = 1,
   Tag = 2,
   Integer = 3,
};
/// `argument` in tag form must already carry a slot number (sendRemoteCommand).
void pack(BitStream& stream, const char* argument);
/// Reads into a 256-byte buffer.
void unpack(BitStream& stream, char buffer[256]);
}
