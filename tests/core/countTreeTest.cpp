#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/countTree.h"

// Slots taken and freed, pushed and popped at random, and the tree built
// anew from a row: every taken slot is found by its rank, as a plain walk of
// the row finds it.
TEST(CountTree, SelectFindsTheKthTakenSlotThroughEveryChange)
{
   std::mt19937 random(11);
   std::vector<bool> row;
   CountTree<> tree;
   auto check = [&](int step) {
      ASSERT_EQ(tree.size(), row.size()) << "step " << step;
      U32 rank = 0;
      for (U32 slot = 0; slot < row.size(); slot++) {
         if (row[slot]) {
            ASSERT_EQ(tree.select(rank), slot) << "step " << step << ", rank " << rank;
            rank++;
         }
      }
   };
   for (int step = 0; step < 4000; step++) {
      const unsigned what = random() % 10;
      if (what < 4) {
         const bool taken = random() % 4 != 0;
         row.push_back(taken);
         tree.push(taken ? 1 : 0);
      } else if (what < 7 && !row.empty()) {
         const U32 slot = U32(random() % row.size());
         tree.add(slot, row[slot] ? -1 : 1);
         row[slot] = !row[slot];
      } else if (what == 7 && !row.empty()) {
         row.pop_back();
         tree.pop();
      } else if (what == 8 && step % 50 == 0) {
         tree.build(U32(row.size()), [&](U32 slot) { return bool(row[slot]); });
      }
      if (step % 37 == 0 || row.size() < 40)
         check(step);
   }
   check(-1);
   tree.clear();
   EXPECT_EQ(tree.size(), 0u);
}

// Lengths set, changed, pushed and popped at random, and the tree built anew
// from a row: what the slots before each one add up to is what a plain walk
// of the row sums.
TEST(CountTree, PrefixSumsTheSlotsBeforeThroughEveryChange)
{
   std::mt19937 random(23);
   std::vector<S64> row;
   CountTree<S64> tree;
   auto check = [&](int step) {
      S64 sum = 0;
      for (U32 slot = 0; slot <= row.size(); slot++) {
         ASSERT_EQ(tree.prefix(slot), sum) << "step " << step << ", slot " << slot;
         if (slot < row.size())
            sum += row[slot];
      }
   };
   for (int step = 0; step < 3000; step++) {
      const unsigned what = random() % 10;
      if (what < 4) {
         row.push_back(S64(random() % 3000000000u));
         tree.push(row.back());
      } else if (what < 8 && !row.empty()) {
         const U32 slot = U32(random() % row.size());
         const S64 now = S64(random() % 50);
         tree.add(slot, now - row[slot]);
         row[slot] = now;
      } else if (what == 8 && !row.empty()) {
         row.pop_back();
         tree.pop();
      } else if (step % 50 == 0) {
         tree.build(U32(row.size()), [&](U32 slot) { return row[slot]; });
      }
      if (step % 37 == 0 || row.size() < 40)
         check(step);
   }
   check(-1);
}
