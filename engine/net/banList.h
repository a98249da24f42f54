#pragma once
// The server's list of banned players: each ban names the player's unique id
// and the address the player came from, and lasts until a calendar time (in
// seconds) or, with 0, for good. Scripts reach the one list through the
// BanList namespace.
#include "base/tVector.h"
#include "sim/simObject.h"

class BanList : public SimObject
{
   typedef SimObject Parent;

public:
   struct BanInfo
   {
      S32 uniqueId;
      char transportAddress[128];
      S32 bannedUntil;
   };

   BanList() = default;
   DECLARE_CONOBJECT(BanList);

   /// The process's list.
   static BanList* get();

   /// Bans until `banTime` (0: for good); a time before `now` adds nothing.
   void addBan(S32 uniqueId, const char* transportAddress, S32 banTime, U32 now);
   /// Bans for `banLength` seconds from `now` (-1: for good).
   void addBanRelative(S32 uniqueId, const char* transportAddress, S32 banLength, U32 now);
   void removeBan(S32 uniqueId, const char* transportAddress);
   /// Drops the bans that have run out on the way.
   bool isBanned(S32 uniqueId, const char* transportAddress, U32 now);
   /// Writes the list as a script that restores it; false when the file
   /// cannot be opened.
   bool exportToFile(const char* fileName);

   const Vector<BanInfo>& entries() const { return mList; }
   void clear() { mList.clear(); }

private:
   Vector<BanInfo> mList;
};
