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
   const U32 earned = (now - lastRefill) / refillMs;
   if (earned) {
      tokens = earned >= burst - tokens ? burst : tokens + earned;
      lastRefill += earned * refillMs;
   }
   if (!tokens)
      return false;
   tokens--;
   return true;
}

AddressBudget::AddressBudget(U32 burst, U32 refillMs, U32 hosts) : mBurst(burst), mRefillMs(refillMs), mHostLimit(hosts)
{
}

void AddressBudget::clear()
{
   mHosts.clear();
   mRefused = 0;
   mForgottenHosts = 0;
}

AddressBudget::Host* AddressBudget::find(const NetAddress* address, U32 now)
{
   for (Host& host : mHosts)
      if (host.type == address->type && std::memcmp(host.netNum, address->netNum, 4) == 0)
         return &host;
   Host* host;
   if (mHosts.size() < mHostLimit)
      host = &mHosts.emplace_back();
   else {
      host = &mHosts[0];
      for (Host& h : mHosts)
         if (now - h.lastUsed > now - host->lastUsed)
            host = &h;
      if (host->refused)
         mForgottenHosts++;
   }
   host->type = address->type;
   std::memcpy(host->netNum, address->netNum, 4);
   host->bucket = TokenBucket();
   host->refused = 0;
   return host;
}

bool AddressBudget::take(const NetAddress* address, U32 now)
{
   Host* host = find(address, now);
   host->lastUsed = now;
   if (host->bucket.take(now, mBurst, mRefillMs))
      return true;
   host->refused++;
   mRefused++;
   return false;
}

std::string AddressBudget::takeRefusedLine(const char* what)
{
   if (!mRefused)
      return "";
   U32 hosts = mForgottenHosts;
   const Host* most = nullptr;
   for (Host& host : mHosts)
      if (host.refused) {
         hosts++;
         if (!most || host.refused > most->refused)
            most = &host;
      }
   char line[256];
   if (most)
      Str::format(line, sizeof(line), "%u %s from %u address%s went unanswered, over their budget; the most, %u, from %u.%u.%u.%u.",
                  mRefused, what, hosts, hosts == 1 ? "" : "es", most->refused, most->netNum[0], most->netNum[1],
                  most->netNum[2], most->netNum[3]);
   else
      Str::format(line, sizeof(line), "%u %s from %u address%s went unanswered, over their budget.", mRefused, what,
                  hosts, hosts == 1 ? "" : "es");
   for (Host& host : mHosts)
      host.refused = 0;
   mRefused = 0;
   mForgottenHosts = 0;
   return line;
}
