#include "net/usedRequestTable.h"

U64 UsedRequestTable::keyOf(const NetAddress* address, U32 sequence)
{
   // The address (type, IP and port) folded into 32 bits, beside the
   // sequence: a fold that meets another address's only makes a request of
   // that address look taken, which a real peer answers with a new attempt.
   const U32 ip = U32(address->netNum[0]) << 24 | U32(address->netNum[1]) << 16 | U32(address->netNum[2]) << 8 |
                  U32(address->netNum[3]);
   const U32 where = ip * 0x9E3779B1u ^ U32(address->port) << 1 ^ U32(address->type);
   return U64(where) << 32 | sequence;
}

void UsedRequestTable::expire(U32 now)
{
   while (!mEntries.empty() && now - mEntries.front().usedAt > mLifetime) {
      mKeys.erase(mKeys.find(mEntries.front().key));
      mEntries.pop_front();
   }
   // Past a lifetime, whatever was forgotten is stale by its age alone.
   if (mForgot && now - mHorizon > mLifetime)
      mForgot = false;
}

void UsedRequestTable::forgetOldest()
{
   const Entry& oldest = mEntries.front();
   if (!mForgot || S32(oldest.issued - mHorizon) > 0)
      mHorizon = oldest.issued;
   mForgot = true;
   mKeys.erase(mKeys.find(oldest.key));
   mEntries.pop_front();
}

bool UsedRequestTable::isSpent(const NetAddress* address, U32 sequence, U32 issued, U32 now)
{
   expire(now);
   if (mForgot && S32(issued - mHorizon) <= 0)
      return true;
   return mKeys.count(keyOf(address, sequence)) != 0;
}

void UsedRequestTable::remember(const NetAddress* address, U32 sequence, U32 issued, U32 now)
{
   expire(now);
   while (mEntries.size() >= mCapacity)
      forgetOldest();
   const U64 key = keyOf(address, sequence);
   mEntries.push_back({key, issued, now});
   mKeys.insert(key);
}

void UsedRequestTable::clear()
{
   mEntries.clear();
   mKeys.clear();
   mForgot = false;
   mHorizon = 0;
}
