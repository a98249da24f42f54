#pragma once
// Slows password guessing on the remote consoles: every wrong password from
// an address makes that address wait before its next try is looked at, and
// the wait doubles with each further failure. Nothing sleeps: a connection
// from an address that must wait is simply not read until its time comes.
#include "platform/netAddress.h"
#include "platform/platformNet.h"
#include "base/types.h"
#include "base/tVector.h"

class LoginThrottle
{
public:
   enum : U32
   {
      FirstDelayMs = 250,
      MaxDelayMs = 30000,
      /// Addresses remembered; the one that failed longest ago is forgotten
      /// first.
      MaxAddresses = 256,
   };

   /// Counts a wrong password from `address` at `now`.
   void failed(const NetAddress& address, U32 now);
   /// A right password ends the address's waiting.
   void succeeded(const NetAddress& address);
   /// How long `address` must still wait at `now`.
   U32 waitLeft(const NetAddress& address, U32 now) const;
   /// Main thread: true when the connection on `socket` from `address` may
   /// be read at `now`. Until then its input, unread, must not end the main
   /// loop's idle wait, and the next wait ends no later than this one.
   bool admit(NetSocket socket, const NetAddress& address, U32 now) const;

private:
   struct Entry
   {
      U8 netNum[4];
      U32 failures;
      U32 lastFailure;
      U32 nextTry;
   };
   S32 findEntry(const NetAddress& address) const;
   Vector<Entry> mEntries;
};
