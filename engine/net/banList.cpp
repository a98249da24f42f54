/*
 * Keeps the bans in a flat list searched by unique id, with one entry per id when they are added
 * through these methods. Relative bans are turned into absolute end times and pass through the
 * same add as absolute ones. Expired entries are removed lazily during lookups, and the export
 * writes one script call per entry.
 */
#include "net/banList.h"

#include <climits>
#include <cstring>

#include "base/str.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "script/scriptFiles.h"
#include "script/scriptScanner.h"

IMPLEMENT_CONOBJECT(BanList);

BanList* BanList::get()
{
   static BanList sList;
   return &sList;
}

void BanList::addBan(S32 uniqueId, const char* transportAddress, S32 banTime, U32 now)
{
   // Both times are widened to 64 bits, since comparing S32 with U32 directly would turn a
   // negative ban time into a huge one.
   if (banTime != 0 && S64(banTime) < S64(now))
      return;
   for (BanInfo& ban : mList)
      if (ban.uniqueId == uniqueId) {
         // A repeated ban changes only the end time, even to an earlier one; the address first
         // recorded stays.
         ban.bannedUntil = banTime;
         return;
      }

   BanInfo ban;
   ban.uniqueId = uniqueId;
   ban.bannedUntil = banTime;
   const U32 last = sizeof(ban.transportAddress) - 1;
   Str::copyN(ban.transportAddress, transportAddress, last);
   ban.transportAddress[last] = 0;
   // An IP address is banned from every port.
   if (Str::compareNoCaseN(ban.transportAddress, "ip:", 3) == 0) {
      if (char* colon = Str::findChar(ban.transportAddress + 3, ':')) {
         const U32 at = U32(colon - ban.transportAddress) + 1;
         if (at < last) {
            ban.transportAddress[at] = '*';
            ban.transportAddress[at + 1] = 0;
         }
      }
   }
   mList.push_back(ban);
}

void BanList::addBanRelative(S32 uniqueId, const char* transportAddress, S32 banLength, U32 now)
{
   S32 banTime = 0;
   if (banLength != -1) {
      // A length past the end of 32-bit time bans until that end.
      const S64 until = S64(now) + banLength;
      banTime = until > INT_MAX ? INT_MAX : until < INT_MIN ? INT_MIN : S32(until);
   }
   addBan(uniqueId, transportAddress, banTime, now);
}

void BanList::removeBan(S32 uniqueId, const char*)
{
   // The id alone decides; the address argument is ignored.
   for (U32 i = 0; i < mList.size(); ++i)
      if (mList[i].uniqueId == uniqueId) {
         mList.erase(i);
         return;
      }
}

bool BanList::isBanned(S32 uniqueId, const char*, U32 now)
{
   U32 i = 0;
   while (i < mList.size()) {
      if (mList[i].bannedUntil != 0 && S64(mList[i].bannedUntil) < S64(now)) {
         // The next entry moves into slot i, so the index must not advance.
         mList.erase(i);
         continue;
      }
      // The search stops at the match, so expired bans behind it stay listed until a later lookup
      // reaches them.
      if (mList[i].uniqueId == uniqueId)
         return true;
      ++i;
   }
   return false;
}

bool BanList::exportToFile(const char* fileName)
{
   char path[1024];
   FileStream stream;
   if (!ResourceManager || !ScriptFiles::confinedPath(path, sizeof(path), fileName) ||
       !ResourceManager->openFileForWrite(stream, path))
      return false;
   for (const BanInfo& ban : mList) {
      // The file is run as a script: the address must stay inside its quotes.
      const std::string address = scriptLiteral(ban.transportAddress);
      // Leaves room for four output characters per address byte, plus the call text and two
      // numbers.
      char line[sizeof(ban.transportAddress) * 4 + 64];
      Str::format(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %d);\r\n", ban.uniqueId, address.c_str(),
                  ban.bannedUntil);
      stream.write(U32(Str::length(line)), line);
   }
   return stream.close();
}
