// What strangers may cost a host, however many addresses they send from: the
// budgets of answers per address, and the table of connect requests taken.
#include <gtest/gtest.h>

#include "net/addressBudget.h"
#include "net/usedRequestTable.h"
#include "platform/netAddress.h"

namespace
{
NetAddress addressOf(U32 n, U16 port = 28000)
{
   NetAddress address;
   address.netNum[0] = 10;
   address.netNum[1] = U8(n >> 16);
   address.netNum[2] = U8(n >> 8);
   address.netNum[3] = U8(n);
   address.port = port;
   return address;
}

/// Rounds in which every one of `addresses` asks `asks` times at `now`; how
/// many were let through.
U32 flood(AddressBudget& budget, U32 addresses, U32 asks, U32 now)
{
   U32 taken = 0;
   for (U32 ask = 0; ask < asks; ask++)
      for (U32 n = 0; n < addresses; n++) {
         const NetAddress address = addressOf(n);
         taken += budget.take(&address, now) ? 1 : 0;
      }
   return taken;
}
}

// More addresses than the budget remembers gain nothing by taking turns: a
// host is forgotten only once its budget has refilled, and the addresses
// past those remembered share one budget.
TEST(AddressBudgetTest, MoreAddressesThanRememberedShareOneBudget)
{
   struct Case
   {
      const char* what;
      U32 addresses;
      U32 expected;
   };
   // A burst of 4 for each of 8 remembered hosts, and 4 for all the others.
   const Case cases[] = {
      {"as many as remembered", 8, 8 * 4},
      {"one more", 9, 8 * 4 + 4},
      {"many more", 300, 8 * 4 + 4},
   };
   for (const Case& c : cases) {
      AddressBudget budget(4, 100, 8);
      EXPECT_EQ(flood(budget, c.addresses, 10, 1000), c.expected) << c.what;
      EXPECT_EQ(budget.getHostCount(), std::min<U32>(c.addresses, 8)) << c.what;
      EXPECT_EQ(budget.getRefused(), c.addresses * 10 - c.expected) << c.what;
   }
}

TEST(AddressBudgetTest, AHostIsForgottenOnlyOnceItsBudgetRefilled)
{
   AddressBudget budget(4, 100, 8);
   ASSERT_EQ(flood(budget, 8, 4, 1000), 32u);
   const NetAddress stranger = addressOf(500);
   // 300 ms: every remembered host has earned 3 of its 4 back, not all.
   EXPECT_TRUE(budget.take(&stranger, 1300)) << "the shared budget";
   const NetAddress first = addressOf(0);
   EXPECT_TRUE(budget.take(&first, 1300)) << "still remembered, with what it earned";
   // 400 ms after their last: the others are as good as new and give way.
   const NetAddress another = addressOf(501);
   for (U32 i = 0; i < 4; i++)
      EXPECT_TRUE(budget.take(&another, 1400)) << i;
   EXPECT_FALSE(budget.take(&another, 1400));
   EXPECT_EQ(budget.getHostCount(), 8u);
   EXPECT_EQ(budget.takeRefusedLine("requests"),
             "1 requests from 1 address went unanswered, over their budget; the most, 1, from 10.0.1.245.");
}

TEST(AddressBudgetTest, TheLineSaysWhatAddressesPastTheRememberedWereRefused)
{
   AddressBudget budget(4, 100, 8);
   flood(budget, 20, 10, 1000);
   EXPECT_EQ(budget.takeRefusedLine("requests"),
             "164 requests from 8 addresses (116 of them from addresses past the 8 a budget is kept for) went "
             "unanswered, over their budget; the most, 6, from 10.0.0.0.");
   EXPECT_EQ(budget.takeRefusedLine("requests"), "");
}

// A request is taken once while its challenge is fresh. Past the table's
// size the oldest are forgotten, and so is every request issued no later
// than they were: those are refused from then on, never taken twice.
TEST(UsedRequestTableTest, ARequestIsSpentOnceAndForgottenOnesAreRefused)
{
   UsedRequestTable table(20000, 4);
   const NetAddress a = addressOf(1), b = addressOf(2);
   EXPECT_FALSE(table.isSpent(&a, 7, 1000, 1000));
   table.remember(&a, 7, 1000, 1000);
   EXPECT_TRUE(table.isSpent(&a, 7, 1000, 1500));
   EXPECT_FALSE(table.isSpent(&b, 7, 1000, 1500)) << "another address";
   EXPECT_FALSE(table.isSpent(&a, 8, 1000, 1500)) << "another attempt";
   const NetAddress otherPort = addressOf(1, 28001);
   EXPECT_FALSE(table.isSpent(&otherPort, 7, 1000, 1500)) << "another port";

   for (U32 n = 0; n < 4; n++)
      table.remember(&b, 100 + n, 2000 + n, 3000);
   EXPECT_EQ(table.size(), 4u);
   EXPECT_TRUE(table.isSpent(&a, 7, 1000, 3000)) << "forgotten, so refused";
   EXPECT_TRUE(table.isSpent(&a, 9, 1000, 3000)) << "issued no later than a forgotten one";
   EXPECT_FALSE(table.isSpent(&a, 9, 1001, 3000)) << "issued after every forgotten one";
   EXPECT_TRUE(table.isSpent(&b, 103, 2003, 3000));

   // A lifetime on, everything it held is stale by age, and it starts over.
   EXPECT_FALSE(table.isSpent(&a, 7, 30000, 30000));
   EXPECT_EQ(table.size(), 0u);
}
