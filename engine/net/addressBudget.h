#pragma once
// What packets from strangers may cost: a budget per host, a burst and then
// one more every so often. Packets from an address nobody has verified may
// bear a forged source, and each answer or log line they earn costs the host
// (and, for an answer, whoever the source really is); over its budget a host
// gets nothing, and what it was refused is counted and summed up in one line
// now and then.
//
// The budget holds however many addresses send: a host is forgotten only
// once its budget has refilled (when it is as good as new), and while every
// host remembered is still spending, the addresses past them share one
// budget of the same size.
#include <list>
#include <string>
#include <unordered_map>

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
   /// Whether it holds its whole burst again at `now`, as a new one would.
   bool isFullAt(U32 now, U32 burst, U32 refillMs) const;
};

class AddressBudget
{
public:
   /// `burst` at once, then one per `refillMs`; at most `hosts` remembered.
   AddressBudget(U32 burst, U32 refillMs, U32 hosts);

   /// Whether one more may go to the address's host at `now` (ms); counted
   /// as refused when not.
   bool take(const NetAddress* address, U32 now);
   /// The line for what was refused since the last one, "<count> <what>
   /// from <hosts> addresses ...", or "" when nothing was.
   std::string takeRefusedLine(const char* what);
   U32 getRefused() const { return mRefused; }
   U32 getHostCount() const { return U32(mHosts.size()); }
   void clear();

private:
   struct Host
   {
      U64 key;
      U8 netNum[4];
      TokenBucket bucket;
      /// Refused since the last line.
      U32 refused;
   };
   /// The host's entry, made or taken over from one whose budget refilled;
   /// null when every entry is still spending.
   Host* find(const NetAddress* address, U32 now);

   U32 mBurst;
   U32 mRefillMs;
   U32 mHostLimit;
   /// Least recently heard first.
   std::list<Host> mHosts;
   std::unordered_map<U64, std::list<Host>::iterator> mByKey;
   /// The budget the addresses past those remembered share.
   TokenBucket mOthers;
   U32 mOthersRefused = 0;
   /// Refused since the last line, also by hosts since forgotten.
   U32 mRefused = 0;
   U32 mForgottenHosts = 0;
};
