/*
 * Exercises the ban list through its C++ calls and through the script functions that add, export
 * and reload bans. The list is one shared object, so the fixture empties it before and after each
 * test. Most checks pass the current time in, which lets a test step past the end of a ban without
 * waiting. The last test goes round the whole path: script adds, a file is written, the list is
 * cleared, and running the file must rebuild it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/resManager.h"
#include "net/banList.h"
#include "platform/platformTime.h"
#include "support/simFixture.h"

namespace fs = std::filesystem;

namespace
{
constexpr U32 kNow = 1000000;

class BanListTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      bans.clear();
   }
   void TearDown() override
   {
      bans.clear();
      SimTest::TearDown();
   }
   std::string addressOf(S32 id) const
   {
      for (const BanList::BanInfo& ban : bans.entries())
         if (ban.uniqueId == id)
            return ban.transportAddress;
      return "<none>";
   }
   // Gives -1 for an id that is not listed, because 0 is a real value here: a ban without an end.
   S32 untilOf(S32 id) const
   {
      for (const BanList::BanInfo& ban : bans.entries())
         if (ban.uniqueId == id)
            return ban.bannedUntil;
      return -1;
   }

   BanList& bans = *BanList::get();
};
} // namespace

TEST_F(BanListTest, AddingBansAnIpFromEveryPortAndRenewsById)
{
   bans.addBanRelative(5, "IP:10.1.2.3:28000", 60, kNow);
   EXPECT_EQ(addressOf(5), "IP:10.1.2.3:*");
   EXPECT_EQ(untilOf(5), S32(kNow + 60));
   // The second ban of the id only moves its end.
   bans.addBanRelative(5, "IP:10.9.9.9:1", 120, kNow);
   ASSERT_EQ(bans.entries().size(), 1u);
   EXPECT_EQ(addressOf(5), "IP:10.1.2.3:*");
   EXPECT_EQ(untilOf(5), S32(kNow + 120));

   struct Case
   {
      std::string address;
      std::string stored;
   };
   const std::string longName = "ip:" + std::string(200, '1');
   // 3 + 123 characters come before the colon, so it sits at index 126. The stored text is at most
   // 127 characters, which leaves the colon as the last one and no place for a star.
   const std::string colonAtEnd = "ip:" + std::string(123, '1') + ":9";
   const Case cases[] = {
      {"ip:1.2.3.4:5", "ip:1.2.3.4:*"},
      {"IP:1.2.3.4", "IP:1.2.3.4"},
      {"local", "local"},
      {"ipx:00000000:010203040506:28000", "ipx:00000000:010203040506:28000"},
      {longName, longName.substr(0, 127)},
      // No room for the star: nothing is written past the field.
      {colonAtEnd, colonAtEnd.substr(0, 127)},
   };
   S32 id = 100;
   for (const Case& c : cases) {
      bans.addBan(id, c.address.c_str(), 0, kNow);
      EXPECT_EQ(addressOf(id), c.stored) << c.address;
      ++id;
   }
}

TEST_F(BanListTest, BansEndWhenTheirTimeHasPassed)
{
   bans.addBan(1, "a", kNow - 1, kNow); // already over: nothing
   EXPECT_TRUE(bans.entries().empty());
   bans.addBanRelative(2, "b", -1, kNow); // for good
   bans.addBanRelative(3, "c", 10, kNow);
   bans.addBanRelative(4, "d", 20, kNow);
   // 1000000 + 2147483647 does not fit a signed 32-bit value; the end must stop at the largest one
   // instead of wrapping to a negative time.
   bans.addBanRelative(6, "f", 0x7FFFFFFF, kNow); // past the end of 32-bit time
   EXPECT_EQ(untilOf(2), 0);
   EXPECT_EQ(untilOf(6), 0x7FFFFFFF);

   // The last second still counts: a ban until kNow + 10 holds at kNow + 10 and is over at kNow +
   // 11.
   EXPECT_TRUE(bans.isBanned(3, "", kNow + 10));
   // Id 3 has run out: it is dropped on the way to id 4.
   EXPECT_TRUE(bans.isBanned(4, "", kNow + 11));
   EXPECT_EQ(untilOf(3), -1);
   EXPECT_FALSE(bans.isBanned(4, "", kNow + 21));
   EXPECT_EQ(untilOf(4), -1);
   EXPECT_TRUE(bans.isBanned(2, "", 0x7FFFFFFF));
   EXPECT_FALSE(bans.isBanned(7, "", kNow));

   // Removal goes by id; the address plays no part.
   bans.removeBan(2, "elsewhere");
   EXPECT_FALSE(bans.isBanned(2, "b", kNow));
}

TEST_F(BanListTest, TheExportRestoresTheSameBansWhenExecuted)
{
   ResourceManager::create();
   const std::string dir = "bantest" + std::to_string(getpid());
   fs::create_directories(dir);
   // Read before the bans are added, so it gives a lower bound for the end of ban 7 even if the
   // clock ticks in between.
   const U32 now = Platform::getTime();
   // An address that would end the script's string early and run its own code.
   const char* hostile = "x\"); $injected = 1; (\"";
   Con::setVariable("$hostile", hostile);
   Con::evaluate("BanList::add(7, \"IP:10.0.0.1:28000\", 3600); BanList::add(8, $hostile, -1); $injected = 0;");
   const std::vector<BanList::BanInfo> before(bans.entries().begin(), bans.entries().end());

   const std::string file = dir + "/bans.cs";
   Con::evaluate(("BanList::export(\"" + file + "\");").c_str());
   std::ifstream in(file, std::ios::binary);
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // The file holds absolute ends, so running it later does not lengthen a ban, and the quotes
   // inside the address come out escaped.
   EXPECT_EQ(text, "BanList::addAbsolute(7, \"IP:10.0.0.1:*\", " + std::to_string(untilOf(7)) +
                       ");\r\nBanList::addAbsolute(8, \"x\\\"); $injected = 1; (\\\"\", 0);\r\n");
   EXPECT_GE(untilOf(7), S32(now + 3600));

   bans.clear();
   Con::evaluate(("exec(\"" + file + "\");").c_str());
   // Still the 0 set before the export: the address was read back as text and its assignment did
   // not run.
   EXPECT_EQ(Con::getVariable("$injected"), std::string("0"));
   ASSERT_EQ(bans.entries().size(), before.size());
   for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(bans.entries()[U32(i)].uniqueId, before[i].uniqueId);
      EXPECT_STREQ(bans.entries()[U32(i)].transportAddress, before[i].transportAddress);
      EXPECT_EQ(bans.entries()[U32(i)].bannedUntil, before[i].bannedUntil);
   }

   // Writes stay inside the game's folders.
   EXPECT_FALSE(bans.exportToFile("../escaped.cs"));
   EXPECT_FALSE(bans.exportToFile("/tmp/escaped.cs"));
   ResourceManager::destroy();
   fs::remove_all(dir);
}
