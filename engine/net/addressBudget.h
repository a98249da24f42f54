#pragma once
// What packets from strangers may cost: a budget per host, a burst and then
// one more every so often. Packets from an address nobody has verified may
// bear a forged source, and each answer or log line they earn costs the host
// (and, for an answer, whoever the source really is); over its budget a host
// gets nothing, and what it was refused is counted and summed up in one line
// now and then.
#include <string>
#include <vector>

#include "base/types.h"

struct NetAddress;

/// A burst, then one more every so often.
struct TokenBucket
{
   U32 tokens = 0;
   U32 lastRefill = 0;
   bool started = false;

   /// Whether one more may go at `now` (ms).
   bool take(U32 now, U32 burst, U32 refillMs);
};

class AddressBudget
{
public:
   /// `burst` at once, then one per `refillMs`; at most `hosts` remembered
   /// (the one heard from longest ago is forgotten for a new one).
   AddressBudget(U32 burst, U32 refillMs, U32 hosts);

   /// Whether one more may go to the address's host at `now` (ms); counted
   /// as refused when not.
   bool take(const NetAddress* address, U32 now);
   /// The line for what was refused since the last one, "<count> <what>
   /// from <hosts> addresses ...", or "" when nothing was.
   std::string takeRefusedLine(const char* what);
   U32 getRefused() const { return mRefused; }
   void clear();

private:
   struct Host
   {
      S32 type;
      U8 netNum[4];
      U32 lastUsed;
      TokenBucket bucket;
      /// Refused since the last line.
      U32 refused;
   };
   Host* find(const NetAddress* address, U32 now);

   U32 mBurst;
   U32 mRefillMs;
   U32 mHostLimit;
   std::vector<Host> mHosts;
   /// Refused since the last line, also by hosts since forgotten.
   U32 mRefused = 0;
   U32 mForgottenHosts = 0;
};
