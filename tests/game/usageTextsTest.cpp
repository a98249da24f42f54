// Every script function and method a call with the wrong number of
// arguments can reach says how it is called: the warning's "usage: " line
// is never left empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scriptLibraries.h"
#include "script/console.h"
#include "script/consoleInternal.h"

TEST(UsageTexts, EveryEntryAWrongCountReachesHasAUsage)
{
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   std::vector<std::string> bare;
   U32 entries = 0;
   for (Namespace* ns = Namespace::firstNamespace(); ns; ns = ns->mNext)
      for (Namespace::Entry* e = ns->entries(); e; e = e->mNext) {
         if (e->mType < Namespace::Entry::StringCallbackType || e->mType > Namespace::Entry::BoolCallbackType)
            continue;
         entries++;
         // A count is wrong below the least or above the most (0: no most).
         const bool reachable = e->mMinArgs > 1 || e->mMaxArgs > 0;
         if (reachable && (!e->mUsage || !*e->mUsage))
            bare.push_back(std::string(ns->getName()) + "::" + e->mFunctionName + " " +
                           std::to_string(e->mMinArgs) + "-" + std::to_string(e->mMaxArgs));
      }
   EXPECT_GT(entries, 1000u) << "the libraries were registered";
   std::string list;
   for (const std::string& name : bare)
      list += name + "\n";
   EXPECT_TRUE(bare.empty()) << bare.size() << " entries have no usage text:\n" << list;
   Con::shutdown();
}
