/*
 * Limits how many answers each remote host may draw, using one token bucket per host and one
 * shared bucket for hosts that get no entry. A take looks up or creates the host's entry, spends a
 * token from its bucket, and counts a refusal when none is left. The list is kept in order of last
 * use and the map points into it, so both must change together. The refusal counters build up
 * until the summary line is taken, which resets them without touching the buckets.
 */
#include "net/addressBudget.h"

#include <cstring>

#include "base/str.h"
#include "platform/netAddress.h"

bool TokenBucket::take(U32 now, U32 burst, U32 refillMs)
{
   if (!started) {
      started = true;
      tokens = burst;
      lastRefill = now;
   }
   // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps. refillMs
   // must not be 0.
   const U32 earned = (now - lastRefill) / refillMs;
   if (earned) {
      // Comparing with the missing amount avoids overflow in tokens + earned and keeps tokens at
      // or below burst.
      tokens = earned >= burst - tokens ? burst : tokens + earned;
      // Only whole intervals are consumed: with refillMs 1000, lastRefill 5000 and now 7500, two
      // tokens are earned and lastRefill becomes 7000, so the other 500 ms still count.
      lastRefill += earned * refillMs;
   }
   if (!tokens)
      return false;
   tokens--;
   return true;
}

bool TokenBucket::isFullAt(U32 now, U32 burst, U32 refillMs) const
{
   return !started || (now - lastRefill) / refillMs >= burst - tokens;
}

AddressBudget::AddressBudget(U32 burst, U32 refillMs, U32 hosts) : mBurst(burst), mRefillMs(refillMs), mHostLimit(hosts)
{
}

void AddressBudget::clear()
{
   mHosts.clear();
   mByKey.clear();
   mOthers = TokenBucket();
   mOthersRefused = 0;
   mRefused = 0;
   mForgottenHosts = 0;
}

AddressBudget::Host* AddressBudget::find(const NetAddress* address, U32 now)
{
   U32 ip;
   std::memcpy(&ip, address->netNum, sizeof(ip));
   // The port is not part of the key, so changing ports does not earn a host a new budget.
   const U64 key = U64(U32(address->type)) << 32 | ip;
   if (auto found = mByKey.find(key); found != mByKey.end()) {
      // Splicing moves the entry to the recent end without invalidating the iterator held in
      // mByKey.
      mHosts.splice(mHosts.end(), mHosts, found->second);
      return &*found->second;
   }
   if (mHosts.size() >= mHostLimit) {
      // Only a host whose budget refilled is forgotten: it would start anew
      // with a full one anyway, so forgetting it gives no one more.
      Host& oldest = mHosts.front();
      if (!oldest.bucket.isFullAt(now, mBurst, mRefillMs))
         return nullptr;
      if (oldest.refused)
         mForgottenHosts++;
      mByKey.erase(oldest.key);
      mHosts.pop_front();
   }
   mHosts.push_back(Host{key, {}, TokenBucket(), 0});
   Host& host = mHosts.back();
   std::memcpy(host.netNum, address->netNum, sizeof(host.netNum));
   mByKey.emplace(key, std::prev(mHosts.end()));
   return &host;
}

bool AddressBudget::take(const NetAddress* address, U32 now)
{
   Host* host = find(address, now);
   if (host ? host->bucket.take(now, mBurst, mRefillMs) : mOthers.take(now, mBurst, mRefillMs))
      return true;
   if (host)
      host->refused++;
   else
      mOthersRefused++;
   mRefused++;
   return false;
}

std::string AddressBudget::takeRefusedLine(const char* what)
{
   if (!mRefused)
      return "";
   U32 hosts = mForgottenHosts;
   const Host* most = nullptr;
   // On a tie the strict comparison keeps the host heard from least recently.
   for (Host& host : mHosts)
      if (host.refused) {
         hosts++;
         if (!most || host.refused > most->refused)
            most = &host;
      }
   char others[96] = "";
   if (mOthersRefused)
      Str::format(others, sizeof(others), " (%u of them from addresses past the %u a budget is kept for)",
                  mOthersRefused, mHostLimit);
   char line[384];
   if (most)
      Str::format(line, sizeof(line), "%u %s from %u address%s%s went unanswered, over their budget; the most, %u, "
                  "from %u.%u.%u.%u.",
                  mRefused, what, hosts, hosts == 1 ? "" : "es", others, most->refused, most->netNum[0],
                  most->netNum[1], most->netNum[2], most->netNum[3]);
   else
      Str::format(line, sizeof(line), "%u %s from %u address%s%s went unanswered, over their budget.", mRefused, what,
                  hosts, hosts == 1 ? "" : "es", others);
   for (Host& host : mHosts)
      host.refused = 0;
   mRefused = 0;
   mOthersRefused = 0;
   mForgottenHosts = 0;
   return line;
}
