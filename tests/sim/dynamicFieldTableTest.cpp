#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/dynamicFieldTable.h"

namespace
{
/// The table as its order is defined: one list per bucket of the name's
/// text, each in the order its fields came.
struct Model
{
   struct Field
   {
      InternedString name;
      std::string value;
   };
   std::vector<Field> buckets[DynamicFieldTable::HashTableSize];

   void set(InternedString name, const std::string& value)
   {
      std::vector<Field>& bucket = buckets[DynamicFieldTable::bucketOf(name)];
      auto at = std::find_if(bucket.begin(), bucket.end(), [&](const Field& f) { return f.name == name; });
      if (value.empty()) {
         if (at != bucket.end())
            bucket.erase(at);
      }
      else if (at != bucket.end())
         at->value = value;
      else
         bucket.push_back({name, value});
   }
   std::vector<Field> ordered() const
   {
      std::vector<Field> all;
      for (const std::vector<Field>& bucket : buckets)
         all.insert(all.end(), bucket.begin(), bucket.end());
      return all;
   }
};

void expectSameAsModel(DynamicFieldTable& table, const Model& model, const std::vector<InternedString>& names,
                       const char* when)
{
   const std::vector<Model::Field> all = model.ordered();
   ASSERT_EQ(table.getCount(), all.size()) << when;
   // By index one after another, then from the end back and at random.
   for (U32 i = 0; i < all.size(); i++) {
      DynamicFieldTable::Entry* e = table.getEntry(i);
      ASSERT_TRUE(e) << when << ", index " << i;
      ASSERT_EQ(e->slotName, all[i].name) << when << ", index " << i;
      ASSERT_EQ(e->text(), all[i].value) << when << ", index " << i;
   }
   EXPECT_EQ(table.getEntry(U32(all.size())), nullptr) << when;
   for (U32 i = U32(all.size()); i-- > 0;)
      ASSERT_EQ(table.getEntry(i)->slotName, all[i].name) << when << ", index " << i << " going back";
   for (U32 i = 0; i < all.size(); i += 7)
      ASSERT_EQ(table.getEntry((i * 31) % all.size())->slotName, all[(i * 31) % all.size()].name) << when;
   std::vector<Model::Field> walked;
   table.forEach([&](DynamicFieldTable::Entry* e) { walked.push_back({e->slotName, e->text()}); });
   ASSERT_EQ(walked.size(), all.size()) << when;
   for (size_t i = 0; i < all.size(); i++)
      ASSERT_EQ(walked[i].name, all[i].name) << when;
   // Every name is found, or not, as the model has it.
   for (InternedString name : names) {
      const std::vector<Model::Field>& bucket = model.buckets[DynamicFieldTable::bucketOf(name)];
      auto at = std::find_if(bucket.begin(), bucket.end(), [&](const Model::Field& f) { return f.name == name; });
      const char* value = table.getFieldValue(name);
      if (at == bucket.end())
         ASSERT_EQ(value, nullptr) << when << ", " << name;
      else
         ASSERT_EQ(std::string(value ? value : "<none>"), at->value) << when << ", " << name;
   }
}
} // namespace

TEST(DynamicFieldTable, KeepsBucketThenArrivalOrderAsItGrowsAndShrinks)
{
   std::vector<InternedString> names;
   for (int i = 0; i < 600; i++)
      names.push_back(StringTable->insert(("field" + std::to_string(i)).c_str(), false));
   DynamicFieldTable table;
   Model model;
   U32 seed = 99;
   auto next = [&seed]() {
      seed = seed * 1103515245u + 12345u;
      return seed >> 8;
   };
   // Phases that fill the table past the size it indexes from, empty it
   // down to a few fields and fill it again, with names replaced, removed
   // and given back all along.
   struct Phase
   {
      U32 namesUsed;
      U32 steps;
      U32 removeOneIn;
      const char* what;
   };
   const Phase phases[] = {
      {20, 200, 5, "a few fields"},
      {600, 3000, 4, "growing"},
      {600, 4000, 2, "churning"},
      {600, 6000, 1, "emptying"},
      {40, 400, 3, "a few again"},
      {600, 3000, 5, "growing again"},
   };
   for (const Phase& phase : phases) {
      for (U32 step = 0; step < phase.steps; step++) {
         InternedString name = names[next() % phase.namesUsed];
         const std::string value = next() % phase.removeOneIn == 0 ? "" : std::to_string(next() % 1000 + 1);
         table.setFieldValue(name, value.c_str());
         model.set(name, value);
         if (step % 500 == 0)
            expectSameAsModel(table, model, names, phase.what);
      }
      expectSameAsModel(table, model, names, phase.what);
   }

   // A copy sets every field in table order into a table that has others.
   DynamicFieldTable copy;
   Model copied;
   for (int i = 0; i < 50; i++) {
      copy.setFieldValue(names[i * 3], "own");
      copied.set(names[i * 3], "own");
   }
   copy.copyFrom(&table);
   for (const Model::Field& f : model.ordered())
      copied.set(f.name, f.value);
   expectSameAsModel(copy, copied, names, "copied");
}
