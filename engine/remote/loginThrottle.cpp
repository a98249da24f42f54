/*
 * Keeps one entry for each four-byte address; the port is not compared, so connections from one
 * address share a count and a wait. A failure creates or updates the entry, and a success erases
 * it with its count. Between the two, admit only reads the entry and sets the socket's wake-up and
 * the idle wait to match.
 */
#include "remote/loginThrottle.h"

#include <cstring>

#include "platform/platformGame.h"

S32 LoginThrottle::findEntry(const NetAddress& address) const
{
   for (U32 i = 0; i < mEntries.size(); i++)
      if (!std::memcmp(mEntries[i].netNum, address.netNum, sizeof(address.netNum)))
         return S32(i);
   return -1;
}

U32 LoginThrottle::waitLeft(const NetAddress& address, U32 now) const
{
   const S32 index = findEntry(address);
   if (index < 0)
      return 0;
   // Compared as a signed difference so a wrapped clock still works.
   const S32 left = S32(mEntries[index].nextTry - now);
   return left > 0 ? U32(left) : 0;
}

bool LoginThrottle::admit(NetSocket socket, const NetAddress& address, U32 now) const
{
   const U32 wait = waitLeft(address, now);
   Net::setWakesIdleWait(socket, wait == 0);
   if (wait)
      Platform::limitIdleWait(wait);
   return wait == 0;
}

void LoginThrottle::failed(const NetAddress& address, U32 now)
{
   S32 index = findEntry(address);
   if (index < 0) {
      if (mEntries.size() >= MaxAddresses) {
         U32 oldest = 0;
         for (U32 i = 1; i < mEntries.size(); i++)
            if (S32(mEntries[i].lastFailure - mEntries[oldest].lastFailure) < 0)
               oldest = i;
         mEntries.erase(oldest);
      }
      Entry entry = {};
      std::memcpy(entry.netNum, address.netNum, sizeof(entry.netNum));
      mEntries.push_back(entry);
      index = S32(mEntries.size()) - 1;
   }
   Entry& entry = mEntries[index];
   U32 delay = FirstDelayMs;
   // The first failure gives 250 ms, the second 500, the seventh 16000; the eighth doubles to
   // 32000 and is cut to 30000. Stopping at the limit also keeps delay from overflowing.
   for (U32 i = 0; i < entry.failures && delay < MaxDelayMs; i++)
      delay *= 2;
   if (delay > MaxDelayMs)
      delay = MaxDelayMs;
   entry.failures++;
   entry.lastFailure = now;
   entry.nextTry = now + delay;
}

void LoginThrottle::succeeded(const NetAddress& address)
{
   const S32 index = findEntry(address);
   if (index >= 0)
      mEntries.erase(U32(index));
}
