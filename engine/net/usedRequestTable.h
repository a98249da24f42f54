#pragma once
// The connect requests a host took while their challenges are fresh, so that
// none is taken twice: one seen on the way and sent again, by anyone, makes
// nothing. The table is bounded; past its size the oldest entry is forgotten
// and, with it, every request whose challenge was issued no later than that
// one's: those are refused as stale from then on, so a forgotten request can
// never be taken again, and a host that takes connections as fast as anyone
// can make them never has to refuse a new player for want of room.
#include <deque>
#include <unordered_set>

#include "base/types.h"
#include "platform/netAddress.h"

class UsedRequestTable
{
public:
   /// Entries older than `lifetime` ms are dropped; at most `capacity` kept.
   UsedRequestTable(U32 lifetime, U32 capacity) : mLifetime(lifetime), mCapacity(capacity) {}

   /// Whether a request of that address and sequence, whose challenge was
   /// issued at `issued`, may not be taken (taken already, or too old to tell).
   bool isSpent(const NetAddress* address, U32 sequence, U32 issued, U32 now);
   /// The request was taken.
   void remember(const NetAddress* address, U32 sequence, U32 issued, U32 now);
   U32 size() const { return U32(mEntries.size()); }
   void clear();

private:
   struct Entry
   {
      U64 key;
      U32 issued;
      U32 usedAt;
   };
   struct Hash
   {
      size_t operator()(U64 key) const { return size_t(key ^ (key >> 29) * 0x9E3779B97F4A7C15ull); }
   };
   static U64 keyOf(const NetAddress* address, U32 sequence);
   void expire(U32 now);
   void forgetOldest();

   U32 mLifetime;
   U32 mCapacity;
   std::deque<Entry> mEntries;
   /// The keys of the entries; keys repeat only for a sequence reused by a
   /// port (its entries come and go together).
   std::unordered_multiset<U64, Hash> mKeys;
   /// Requests whose challenge was issued no later than this were forgotten.
   bool mForgot = false;
   U32 mHorizon = 0;
};
